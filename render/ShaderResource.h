#pragma once
// Compiled shaders and constant buffers: one process-wide holder per shader file or buffer
// layout, made on its first Instance call; its gpu objects are made on first use and kept for
// the run. Shader files are read from the shader folder the application names.

#include "platform/gpu/GpuDevice.h"
#include "render/ConstantBuffers.h"
#include "render/VertexFormats.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace tessera {

// A slot filled at most once: lock-free readers see either nothing or the finished object.
template <typename T> class OnceSlot {
public:
    T* Get() const { return m_Raw.load(std::memory_order_acquire); }
    const std::shared_ptr<T>& GetShared() const { return m_Owner; }
    void Store(std::shared_ptr<T> object) {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        m_Raw.store(object.get(), std::memory_order_release);
        m_Owner = std::move(object); // Releases whatever the slot held.
    }
    void Reset() {
        m_Raw.store(nullptr, std::memory_order_release);
        m_Owner.reset();
    }

private:
    std::shared_ptr<T> m_Owner{};
    std::atomic<T*> m_Raw{nullptr};
};

// Test, lock, test again, create, store. An exception from create leaves the slot empty and
// the mutex unlocked.
template <typename T, typename Create> T* CreateOnce(OnceSlot<T>& slot, std::mutex& mutex, Create&& create) {
    if (T* existing = slot.Get()) {
        return existing;
    }
    std::lock_guard<std::mutex> lock(mutex);
    if (T* existing = slot.Get()) {
        return existing;
    }
    std::shared_ptr<T> made = create();
    slot.Store(made);
    return made.get();
}

// The relative shader prefix ("media\Shaders\" or "..\media\Shaders\"): the application sets
// it once it knows its media folder; holders take it when they are constructed.
void SetRelativeShadersDirectory(const std::wstring& prefix);
std::wstring GetRelativeShadersDirectory();

class ShaderResource {
public:
    ShaderResource() = default;
    ShaderResource(const ShaderResource&) = delete;
    ShaderResource& operator=(const ShaderResource&) = delete;
    virtual ~ShaderResource() = default;

    static void ReadBinaryFile(const std::wstring& fileName, std::unique_ptr<std::uint8_t[]>& data,
                               std::uint32_t& size);
    static std::shared_ptr<gpu::VertexShader> CreateVertexShader(const std::uint8_t* code,
                                                                 std::uint32_t size);
    static std::shared_ptr<gpu::InputLayout> CreateInputLayout(const std::uint8_t* code, std::uint32_t size,
                                                               const gpu::InputElementDesc* elements,
                                                               std::uint32_t count);
    static std::shared_ptr<gpu::PixelShader> CreatePixelShader(const std::uint8_t* code, std::uint32_t size);
    static std::shared_ptr<gpu::Buffer> CreateConstantBuffer(std::uint32_t byteWidth);

protected:
    // The process-wide holder of one shader or buffer, made on the first call.
    template <typename Holder> static std::unique_ptr<Holder>& HolderInstance() {
        static std::unique_ptr<Holder> holder;
        if (!holder) {
            holder.reset(new Holder());
        }
        return holder;
    }

    // Gpu objects belong to one device. The game makes one, but tests make several: a holder
    // asked for its objects under another device than the one that made them starts afresh.
    bool IsForOtherDevice();

    // Vertex shaders, input layouts and constant buffers; pixel shaders.
    std::mutex m_Mutex{};
    std::mutex m_PixelMutex{};

private:
    std::atomic<std::uint64_t> m_DeviceSerial{0};
};

template <typename Holder, typename Vertex> class VertexShader : public ShaderResource {
public:
    static std::unique_ptr<Holder>& Instance() { return HolderInstance<Holder>(); }

    gpu::VertexShader* GetShader() {
        Refresh();
        return CreateOnce(m_Shader, m_Mutex, [this] {
            std::unique_ptr<std::uint8_t[]> code;
            std::uint32_t size = 0;
            ReadBinaryFile(m_FileName, code, size);
            return CreateVertexShader(code.get(), size);
        });
    }

    gpu::InputLayout* GetInputLayout() {
        Refresh();
        return CreateOnce(m_InputLayout, m_Mutex, [this] {
            std::unique_ptr<std::uint8_t[]> code;
            std::uint32_t size = 0;
            ReadBinaryFile(m_FileName, code, size);
            return CreateInputLayout(code.get(), size, Vertex::GetInputElements(), Vertex::GetNumElements());
        });
    }

    const std::wstring& GetFileName() const { return m_FileName; }

protected:
    explicit VertexShader(const std::wstring& fileName)
        : m_FileName(GetRelativeShadersDirectory() + fileName) {}

private:
    void Refresh() {
        if (IsForOtherDevice()) {
            m_Shader.Reset();
            m_InputLayout.Reset();
        }
    }

    std::wstring m_FileName{};
    OnceSlot<gpu::VertexShader> m_Shader{};
    OnceSlot<gpu::InputLayout> m_InputLayout{};
};

template <typename Holder> class PixelShader : public ShaderResource {
public:
    static std::unique_ptr<Holder>& Instance() { return HolderInstance<Holder>(); }

    gpu::PixelShader* GetShader() {
        if (IsForOtherDevice()) {
            m_Shader.Reset();
        }
        return CreateOnce(m_Shader, m_PixelMutex, [this] {
            std::unique_ptr<std::uint8_t[]> code;
            std::uint32_t size = 0;
            ReadBinaryFile(m_FileName, code, size);
            return CreatePixelShader(code.get(), size);
        });
    }

    const std::wstring& GetFileName() const { return m_FileName; }

protected:
    explicit PixelShader(const std::wstring& fileName)
        : m_FileName(GetRelativeShadersDirectory() + fileName) {}

private:
    std::wstring m_FileName{};
    OnceSlot<gpu::PixelShader> m_Shader{};
};

template <typename Holder, typename Struct> class ConstantBuffer : public ShaderResource {
public:
    static std::unique_ptr<Holder>& Instance() { return HolderInstance<Holder>(); }

    gpu::Buffer* GetBuffer() {
        if (IsForOtherDevice()) {
            m_Buffer.Reset();
        }
        return CreateOnce(m_Buffer, m_Mutex,
                          [] { return CreateConstantBuffer(static_cast<std::uint32_t>(sizeof(Struct))); });
    }

protected:
    ConstantBuffer() = default;

private:
    OnceSlot<gpu::Buffer> m_Buffer{};
};

#define TESSERA_VERTEX_SHADER(Name, Vertex)                                                                  \
    class Name : public VertexShader<Name, Vertex> {                                                         \
    public:                                                                                                  \
        Name() : VertexShader(L## #Name L".cso") {}                                                          \
    }
#define TESSERA_PIXEL_SHADER(Name)                                                                           \
    class Name : public PixelShader<Name> {                                                                  \
    public:                                                                                                  \
        Name() : PixelShader(L## #Name L".cso") {}                                                           \
    }
#define TESSERA_CONSTANT_BUFFER(Name, Struct)                                                                \
    class Name : public ConstantBuffer<Name, Struct> {                                                       \
    public:                                                                                                  \
        Name() = default;                                                                                    \
    }

TESSERA_CONSTANT_BUFFER(CBShadow, ShadowConstantBuffer);
TESSERA_VERTEX_SHADER(VSShadowmap, VertexPositionNormalTexture);
TESSERA_VERTEX_SHADER(VSShadowmapBone, VertexPositionNormalTextureSkinning);
TESSERA_CONSTANT_BUFFER(CBSprite, SpriteConstantBuffer);
TESSERA_VERTEX_SHADER(VSSpritePCT, VertexPositionColorTexture);
TESSERA_PIXEL_SHADER(PSSpritePCT);
TESSERA_CONSTANT_BUFFER(CBSimple, SimpleConstantBuffer);
TESSERA_VERTEX_SHADER(VSSimplePNT, VertexPositionNormalTexture);
TESSERA_PIXEL_SHADER(PSSimplePNT);
TESSERA_PIXEL_SHADER(PSSimplePNT2);
TESSERA_CONSTANT_BUFFER(CBSimpleDirect, SimpleDirectConstantBuffer);
TESSERA_VERTEX_SHADER(VSSimpleDirect, VertexPosition);
TESSERA_PIXEL_SHADER(PSSimpleDirect);
TESSERA_CONSTANT_BUFFER(CBBasic, BasicConstantBuffer);
TESSERA_VERTEX_SHADER(VSBasicPNT, VertexPositionNormalTexture);
TESSERA_PIXEL_SHADER(PSBasicPNT);
TESSERA_PIXEL_SHADER(PSBasicPNT2);

} // namespace tessera
