/*
 * Declares the device objects. A common base gives each one a serial number and shared-pointer
 * access to itself. Buffers keep a CPU-side copy of their bytes and a mapped flag, and textures
 * and the three view kinds each tie a view to its texture by shared pointer. State objects only
 * store their descriptions, shaders keep their GLSL source (vertex shaders also their parsed
 * inputs), and input layouts hold resolved elements. After construction, only buffers and
 * placeholders offer anything that changes their state.
 */
#pragma once
// The objects a gpu device creates. Each is held by shared pointer; the context keeps a
// reference to whatever is bound, so an object outlives its last binding.

#include "platform/gpu/GpuTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tessera::gpu {

class DeviceObject : public std::enable_shared_from_this<DeviceObject> {
public:
    DeviceObject();
    DeviceObject(const DeviceObject&) = delete;
    DeviceObject& operator=(const DeviceObject&) = delete;
    virtual ~DeviceObject() = default;

    // Unique for the process; never reused.
    std::uint64_t GetSerial() const { return m_Serial; }

    // Works only on an object already owned by a std::shared_ptr; otherwise shared_from_this
    // throws std::bad_weak_ptr. The cast is an unchecked static_pointer_cast, so T must be the
    // object's real type or one of its bases.
    template <typename T> std::shared_ptr<T> SharedAs() {
        return std::static_pointer_cast<T>(shared_from_this());
    }

private:
    std::uint64_t m_Serial = 0;
};

class Buffer : public DeviceObject {
public:
    explicit Buffer(const BufferDesc& desc);
    const BufferDesc& GetDesc() const { return m_Desc; }
    // The buffer's bytes as last written from the CPU side (initial data, updates, maps).
    const std::vector<std::uint8_t>& GetContents() const { return m_Contents; }
    // Mutable access to the same vector GetContents returns, so bytes written through it are what
    // later reads see; this class does not tie the vector's length to the description's size.
    std::vector<std::uint8_t>& Contents() { return m_Contents; }
    bool IsMapped() const { return m_Mapped; }
    // Only stores the flag; nothing in this class refuses access to the contents while it is set.
    void SetMapped(bool mapped) { m_Mapped = mapped; }

private:
    BufferDesc m_Desc{};
    std::vector<std::uint8_t> m_Contents{};
    bool m_Mapped = false;
};

class Texture : public DeviceObject {
public:
    explicit Texture(const TextureDesc& desc);
    const TextureDesc& GetDesc() const { return m_Desc; }
    // Number of subresources: mip levels times array slices.
    std::uint32_t GetSubresourceCount() const { return m_Desc.mipLevels * m_Desc.arraySize; }

private:
    TextureDesc m_Desc{};
};

class ShaderView : public DeviceObject {
public:
    ShaderView(std::shared_ptr<Texture> texture, const ShaderViewDesc& desc);
    Texture* GetTexture() const { return m_Texture.get(); }
    const ShaderViewDesc& GetDesc() const { return m_Desc; }

private:
    // Shared ownership keeps the texture alive as long as any view of it exists, even after every
    // other pointer to the texture is dropped.
    std::shared_ptr<Texture> m_Texture{};
    ShaderViewDesc m_Desc{};
};

// Same ownership rule as ShaderView: the view keeps its texture alive.
class RenderTargetView : public DeviceObject {
public:
    RenderTargetView(std::shared_ptr<Texture> texture, const RenderTargetViewDesc& desc);
    Texture* GetTexture() const { return m_Texture.get(); }
    const RenderTargetViewDesc& GetDesc() const { return m_Desc; }

private:
    std::shared_ptr<Texture> m_Texture{};
    RenderTargetViewDesc m_Desc{};
};

class DepthStencilView : public DeviceObject {
public:
    DepthStencilView(std::shared_ptr<Texture> texture, const DepthStencilViewDesc& desc);
    Texture* GetTexture() const { return m_Texture.get(); }
    const DepthStencilViewDesc& GetDesc() const { return m_Desc; }

private:
    std::shared_ptr<Texture> m_Texture{};
    DepthStencilViewDesc m_Desc{};
};

// Blend, depth-stencil, rasterizer and sampler states all copy their description at construction
// and offer no way to change it, so a different setting needs a new object.
class BlendState : public DeviceObject {
public:
    explicit BlendState(const BlendDesc& desc) : m_Desc(desc) {}
    const BlendDesc& GetDesc() const { return m_Desc; }

private:
    BlendDesc m_Desc{};
};

class DepthStencilState : public DeviceObject {
public:
    explicit DepthStencilState(const DepthStencilDesc& desc) : m_Desc(desc) {}
    const DepthStencilDesc& GetDesc() const { return m_Desc; }

private:
    DepthStencilDesc m_Desc{};
};

class RasterizerState : public DeviceObject {
public:
    explicit RasterizerState(const RasterizerDesc& desc) : m_Desc(desc) {}
    const RasterizerDesc& GetDesc() const { return m_Desc; }

private:
    RasterizerDesc m_Desc{};
};

class SamplerState : public DeviceObject {
public:
    explicit SamplerState(const SamplerDesc& desc) : m_Desc(desc) {}
    const SamplerDesc& GetDesc() const { return m_Desc; }

private:
    SamplerDesc m_Desc{};
};

// One input a vertex shader reads, named after its semantic ("NORMAL", "TEXCOORD1").
enum class ScalarKind : std::uint32_t { Float, Int, Uint };
// CreateInputLayout matches these by semantic name and index, and an element's format must have
// the same scalar kind as this input.
struct ShaderInput {
    std::string semanticName{};
    std::uint32_t semanticIndex = 0;
    std::int32_t location = -1;
    ScalarKind kind = ScalarKind::Float;
    std::uint32_t components = 0;
};

class VertexShader : public DeviceObject {
public:
    VertexShader(std::string source, std::vector<ShaderInput> inputs)
        : m_Source(std::move(source)), m_Inputs(std::move(inputs)) {}
    const std::string& GetSource() const { return m_Source; }
    const std::vector<ShaderInput>& GetInputs() const { return m_Inputs; }

private:
    std::string m_Source{};
    std::vector<ShaderInput> m_Inputs{};
};

class PixelShader : public DeviceObject {
public:
    explicit PixelShader(std::string source) : m_Source(std::move(source)) {}
    const std::string& GetSource() const { return m_Source; }

private:
    std::string m_Source{};
};

// One element of an input layout, resolved against the shader it was made for.
struct LayoutElement {
    std::string semanticName{};
    std::uint32_t semanticIndex = 0;
    Format format = Format::UNKNOWN;
    std::uint32_t inputSlot = 0;
    std::uint32_t offset = 0;
    std::int32_t location = -1; // -1: the shader does not read it
};

class InputLayout : public DeviceObject {
public:
    // Elements are moved in, and GetElements returns them in the order given.
    explicit InputLayout(std::vector<LayoutElement> elements) : m_Elements(std::move(elements)) {}
    const std::vector<LayoutElement>& GetElements() const { return m_Elements; }

private:
    std::vector<LayoutElement> m_Elements{};
};

// Stands in for the 2D drawing and text objects the framework creates but never draws through.
class Placeholder : public DeviceObject {
public:
    explicit Placeholder(std::string kind) : m_Kind(std::move(kind)) {}
    const std::string& GetKind() const { return m_Kind; }
    // The target is held by shared pointer, so setting it keeps that placeholder alive; passing
    // null releases it.
    void SetTarget(std::shared_ptr<Placeholder> target) { m_Target = std::move(target); }
    Placeholder* GetTarget() const { return m_Target.get(); }
    void SetTextAntialiasGrayscale(bool on) { m_TextAntialiasGrayscale = on; }
    bool IsTextAntialiasGrayscale() const { return m_TextAntialiasGrayscale; }

private:
    std::string m_Kind{};
    std::shared_ptr<Placeholder> m_Target{};
    bool m_TextAntialiasGrayscale = false;
};

} // namespace tessera::gpu
