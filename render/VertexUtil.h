#pragma once
// Geometry helpers: device buffers from vertex and index vectors, and the builders of the
// primitive shapes and regular polyhedra the default meshes are made of.
//
// Every builder appends to the lists it is given. Front faces end up wound clockwise as seen
// from outside (left-handed), which the back-face culling state keeps.

#include "framework/MathTypes.h"
#include "platform/gpu/GpuDevice.h"
#include "render/ShaderResource.h"
#include "render/VertexFormats.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace tessera {

class VertexUtil {
public:
    using Vertices = std::vector<VertexPositionNormalTexture>;
    using Indices = std::vector<std::uint16_t>;

    // A dynamic vertex buffer the CPU rewrites whole. An empty list is refused, as the device
    // refuses a buffer of no bytes: BaseException.
    template <typename T>
    static void CreateDynamicVertexBuffer(gpu::Device* device, const std::vector<T>& vertices,
                                          std::shared_ptr<gpu::Buffer>& buffer) {
        buffer = MakeBuffer(device, vertices.data(), ByteWidth(vertices), gpu::Usage::Dynamic,
                            gpu::BindFlag::VertexBuffer, gpu::CpuAccess::Write,
                            L"VertexUtil::CreateDynamicVertexBuffer()");
    }

    // A buffer filled once: an index buffer for 16-bit indices, a vertex buffer otherwise.
    template <typename T>
    static void CreatePrimitiveBuffer(gpu::Device* device, const std::vector<T>& elements,
                                      std::shared_ptr<gpu::Buffer>& buffer) {
        const std::uint32_t bind =
            std::is_same_v<T, std::uint16_t> ? gpu::BindFlag::IndexBuffer : gpu::BindFlag::VertexBuffer;
        buffer = MakeBuffer(device, elements.data(), ByteWidth(elements), gpu::Usage::Default, bind, 0,
                            L"VertexUtil::CreatePrimitiveBuffer()");
    }

    // The once-only forms: the buffer in the slot, made under the mutex when the slot is empty.
    template <typename T>
    static gpu::Buffer* CreateDynamicVertexBuffer(OnceSlot<gpu::Buffer>& slot, std::mutex& mutex,
                                                  gpu::Device* device, const std::vector<T>& vertices) {
        return CreateOnce(slot, mutex, [&] {
            std::shared_ptr<gpu::Buffer> buffer;
            CreateDynamicVertexBuffer(device, vertices, buffer);
            return buffer;
        });
    }
    template <typename T>
    static gpu::Buffer* CreatePrimitiveBuffer(OnceSlot<gpu::Buffer>& slot, std::mutex& mutex,
                                              gpu::Device* device, const std::vector<T>& elements) {
        return CreateOnce(slot, mutex, [&] {
            std::shared_ptr<gpu::Buffer> buffer;
            CreatePrimitiveBuffer(device, elements, buffer);
            return buffer;
        });
    }

    // Primitive shapes. The sphere, capsule, cylinder, cone and torus number their vertices from
    // 0, so they expect empty lists; the cube and the cap number from the current vertex count.
    static void CreateCube(Vertices& vertices, Indices& indices);
    static void CreateSphere(Vertices& vertices, Indices& indices);
    static void CreateCapsule(const Vector3& pointA, const Vector3& pointB, Vertices& vertices,
                              Indices& indices);
    static void CreateCylinder(float height, float diameter, Vertices& vertices, Indices& indices);
    static void CreateCone(Vertices& vertices, Indices& indices);
    static void CreateTorus(Vertices& vertices, Indices& indices);
    // A flat disc of 18 rim vertices at height +halfHeight (top) or -halfHeight.
    static void AddCircleCap(Vertices& vertices, Indices& indices, float halfHeight, float radius, bool top);
    // Swaps the first and third index of every triangle and mirrors u. An index count that is
    // not a multiple of 3 throws before anything changes.
    static void ReverseWinding(Indices& indices, Vertices& vertices);

    // Regular polyhedra with flat faces, each face with its own corners. Lists that are not
    // empty on entry get the whole shape appended and then fail the size check.
    static void CreateTetrahedron(Vertices& vertices, Indices& indices);
    static void CreateOctahedron(Vertices& vertices, Indices& indices);
    static void CreateDodecahedron(Vertices& vertices, Indices& indices);
    static void CreateIcosahedron(Vertices& vertices, Indices& indices);

private:
    template <typename T> static std::size_t ByteWidth(const std::vector<T>& elements) {
        return elements.size() * sizeof(T);
    }
    static std::shared_ptr<gpu::Buffer> MakeBuffer(gpu::Device* device, const void* data,
                                                   std::size_t byteWidth, gpu::Usage usage,
                                                   std::uint32_t bindFlags, std::uint32_t cpuAccessFlags,
                                                   const wchar_t* function);
};

} // namespace tessera
