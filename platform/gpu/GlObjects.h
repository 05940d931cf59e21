#pragma once
// The GL backend's objects: each owns one GL name and gives it back while the context lives.
// Objects can outlive the device (holders released at process exit); they then only forget.

#include "platform/gpu/GlFormats.h"
#include "platform/gpu/GpuObjects.h"

#include <epoxy/gl.h>

#include <memory>

namespace tessera::gpu {

class GlBackend;

// Shared by the backend and every object it made; the backend clears it when the GL context goes.
struct GlLife {
    GlBackend* backend = nullptr;
    void* context = nullptr;
};

// Whether GL calls can still reach the backend's context: it exists and is current (it stops
// being current when its window is destroyed before the device).
bool CanCallGl(const std::shared_ptr<GlLife>& life);

class GlBuffer : public Buffer {
public:
    GlBuffer(const BufferDesc& desc, std::shared_ptr<GlLife> life);
    ~GlBuffer() override;
    GLuint m_Name = 0;

private:
    std::shared_ptr<GlLife> m_Life{};
};

class GlTexture : public Texture {
public:
    GlTexture(const TextureDesc& desc, std::shared_ptr<GlLife> life);
    ~GlTexture() override;
    GLuint m_Name = 0;
    GLenum m_Target = 0;
    const GlFormat* m_Format = nullptr;

private:
    std::shared_ptr<GlLife> m_Life{};
};

class GlShaderView : public ShaderView {
public:
    GlShaderView(std::shared_ptr<Texture> texture, const ShaderViewDesc& desc, std::shared_ptr<GlLife> life);
    ~GlShaderView() override;
    GLuint m_Name = 0; // the texture's own name, or a view of part of it
    bool m_OwnsName = false;

private:
    std::shared_ptr<GlLife> m_Life{};
};

class GlSampler : public SamplerState {
public:
    GlSampler(const SamplerDesc& desc, std::shared_ptr<GlLife> life);
    ~GlSampler() override;
    GLuint m_Name = 0;

private:
    std::shared_ptr<GlLife> m_Life{};
};

class GlVertexShader : public VertexShader {
public:
    GlVertexShader(std::string source, std::vector<ShaderInput> inputs, GLuint program,
                   std::shared_ptr<GlLife> life);
    ~GlVertexShader() override;
    GLuint m_Program = 0;

private:
    std::shared_ptr<GlLife> m_Life{};
};

class GlPixelShader : public PixelShader {
public:
    GlPixelShader(std::string source, GLuint program, std::shared_ptr<GlLife> life);
    ~GlPixelShader() override;
    GLuint m_Program = 0;

private:
    std::shared_ptr<GlLife> m_Life{};
};

} // namespace tessera::gpu
