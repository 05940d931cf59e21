/*
 * Wraps GL buffers, textures, texture views, samplers and linked programs in the engine's device
 * object types, and creates each GL name with the direct-state-access calls so nothing has to be
 * bound. Every object holds the shared GlLife record. Each destructor deletes its name only when
 * CanCallGl shows the backend is still attached and its context is current; otherwise the name is
 * simply dropped. Textures pick a target from dimension, cube flag and array size, and allocate
 * immutable storage from the format table. Shader views either reuse the texture's name or build a
 * GL texture view over part of it.
 */
#include "platform/gpu/GlObjects.h"

#include "platform/gpu/GlBackend.h"

namespace tessera::gpu {

namespace {

GLenum AddressToGl(AddressMode mode) {
    switch (mode) {
    case AddressMode::Wrap:
        return GL_REPEAT;
    case AddressMode::Mirror:
        return GL_MIRRORED_REPEAT;
    case AddressMode::Border:
        return GL_CLAMP_TO_BORDER;
    case AddressMode::MirrorOnce:
        return GL_MIRROR_CLAMP_TO_EDGE;
    case AddressMode::Clamp:
    default:
        return GL_CLAMP_TO_EDGE;
    }
}

} // namespace

// All three checks must pass. A null record, a cleared backend pointer or a different current
// context each makes this false, so the destructors skip their GL calls.
bool CanCallGl(const std::shared_ptr<GlLife>& life) {
    return life && life->backend != nullptr && SDL_GL_GetCurrentContext() == life->context;
}

GLenum ComparisonToGl(ComparisonFunc func) {
    switch (func) {
    case ComparisonFunc::Never:
        return GL_NEVER;
    case ComparisonFunc::Less:
        return GL_LESS;
    case ComparisonFunc::Equal:
        return GL_EQUAL;
    case ComparisonFunc::LessEqual:
        return GL_LEQUAL;
    case ComparisonFunc::Greater:
        return GL_GREATER;
    case ComparisonFunc::NotEqual:
        return GL_NOTEQUAL;
    case ComparisonFunc::GreaterEqual:
        return GL_GEQUAL;
    case ComparisonFunc::Always:
    default:
        return GL_ALWAYS;
    }
}

GlBuffer::GlBuffer(const BufferDesc& desc, std::shared_ptr<GlLife> life)
    : Buffer(desc), m_Life(std::move(life)) {
    glCreateBuffers(1, &m_Name);
}

GlBuffer::~GlBuffer() {
    if (CanCallGl(m_Life)) {
        glDeleteBuffers(1, &m_Name);
    }
}

GlTexture::GlTexture(const TextureDesc& desc, std::shared_ptr<GlLife> life)
    : Texture(desc), m_Life(std::move(life)) {
    // The cube flag only matters in the 2D case. For cubes, arraySize counts faces: 6 gives a cube
    // map, and 12 gives a cube map array of two cubes.
    const bool cube = (desc.miscFlags & MiscFlag::TextureCube) != 0;
    switch (desc.dimension) {
    case TextureDimension::Texture1D:
        m_Target = desc.arraySize > 1 ? GL_TEXTURE_1D_ARRAY : GL_TEXTURE_1D;
        break;
    case TextureDimension::Texture3D:
        m_Target = GL_TEXTURE_3D;
        break;
    default:
        m_Target = cube ? (desc.arraySize > 6 ? GL_TEXTURE_CUBE_MAP_ARRAY : GL_TEXTURE_CUBE_MAP)
                        : (desc.arraySize > 1 ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D);
        break;
    }
    // A depth-stencil binding asks for depth storage, so an R32_TYPELESS texture bound that way
    // becomes DEPTH_COMPONENT32F rather than R32F.
    m_Format = FindGlFormat(desc.format, (desc.bindFlags & BindFlag::DepthStencil) != 0);
    glCreateTextures(m_Target, 1, &m_Name);
    const GLsizei levels = static_cast<GLsizei>(desc.mipLevels);
    const GLenum internal = m_Format->internalFormat;
    const auto w = static_cast<GLsizei>(desc.width);
    const auto h = static_cast<GLsizei>(desc.height);
    // The storage is immutable, so size, level count and format cannot change afterwards. A 1D
    // array stores its layers as the height and a cube map takes only width and height. 2D arrays
    // and cube arrays fall to the default and pass the array size as the depth.
    switch (m_Target) {
    case GL_TEXTURE_1D:
        glTextureStorage1D(m_Name, levels, internal, w);
        break;
    case GL_TEXTURE_1D_ARRAY:
        glTextureStorage2D(m_Name, levels, internal, w, static_cast<GLsizei>(desc.arraySize));
        break;
    case GL_TEXTURE_2D:
    case GL_TEXTURE_CUBE_MAP:
        glTextureStorage2D(m_Name, levels, internal, w, h);
        break;
    case GL_TEXTURE_3D:
        glTextureStorage3D(m_Name, levels, internal, w, h, static_cast<GLsizei>(desc.depth));
        break;
    default:
        glTextureStorage3D(m_Name, levels, internal, w, h, static_cast<GLsizei>(desc.arraySize));
        break;
    }
    // The swizzle makes A8 sample as (0, 0, 0, red), and makes the X8 formats read alpha as 1
    // whatever the stored byte holds.
    if (m_Format->swizzle != GlSwizzle::None) {
        const GLint alphaOnly[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
        const GLint opaque[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ONE};
        glTextureParameteriv(m_Name, GL_TEXTURE_SWIZZLE_RGBA,
                             m_Format->swizzle == GlSwizzle::AlphaOnly ? alphaOnly : opaque);
    }
}

GlTexture::~GlTexture() {
    if (CanCallGl(m_Life)) {
        // The backend drops the cached framebuffers and pending clears for this name before the
        // name is deleted, because GL may hand the same name to a new texture.
        m_Life->backend->ForgetTexture(m_Name);
        glDeleteTextures(1, &m_Name);
    }
}

GlShaderView::GlShaderView(std::shared_ptr<Texture> texture, const ShaderViewDesc& desc,
                           std::shared_ptr<GlLife> life)
    : ShaderView(std::move(texture), desc), m_Life(std::move(life)) {
    auto* gl = static_cast<GlTexture*>(GetTexture());
    const TextureDesc& tex = gl->GetDesc();
    GLenum target = gl->m_Target;
    switch (desc.dimension) {
    case ViewDimension::Texture1D:
        target = GL_TEXTURE_1D;
        break;
    case ViewDimension::Texture1DArray:
        target = GL_TEXTURE_1D_ARRAY;
        break;
    case ViewDimension::Texture2D:
        target = GL_TEXTURE_2D;
        break;
    case ViewDimension::Texture2DArray:
        target = GL_TEXTURE_2D_ARRAY;
        break;
    case ViewDimension::TextureCube:
        target = GL_TEXTURE_CUBE_MAP;
        break;
    case ViewDimension::TextureCubeArray:
        target = GL_TEXTURE_CUBE_MAP_ARRAY;
        break;
    case ViewDimension::Texture3D:
        target = GL_TEXTURE_3D;
        break;
    default:
        break;
    }
    const bool cube = target == GL_TEXTURE_CUBE_MAP || target == GL_TEXTURE_CUBE_MAP_ARRAY;
    // In a view, arraySize counts cubes, so a cube view with arraySize 2 spans 12 layers. A 3D
    // view always covers one layer.
    const std::uint32_t layers = target == GL_TEXTURE_3D ? 1 : (cube ? desc.arraySize * 6 : desc.arraySize);
    // A view with the texture's own target that covers every mip and every layer needs no GL
    // object of its own. It reuses the texture's name and owns nothing.
    const bool whole = target == gl->m_Target && desc.mostDetailedMip == 0 &&
                       desc.mipLevels == tex.mipLevels &&
                       (target == GL_TEXTURE_3D || (desc.firstArraySlice == 0 && layers == tex.arraySize));
    if (whole) {
        m_Name = gl->m_Name;
        return;
    }
    // Uses glGenTextures rather than glCreateTextures because glTextureView needs a name that has
    // never been given a target.
    glGenTextures(1, &m_Name);
    glTextureView(m_Name, target, gl->m_Name, gl->m_Format->internalFormat, desc.mostDetailedMip,
                  desc.mipLevels, target == GL_TEXTURE_3D ? 0 : desc.firstArraySlice, std::max(1u, layers));
    // Only a name made here is deleted with this object; a reused name belongs to the texture.
    m_OwnsName = true;
}

GlShaderView::~GlShaderView() {
    if (m_OwnsName && CanCallGl(m_Life)) {
        glDeleteTextures(1, &m_Name);
    }
}

GlSampler::GlSampler(const SamplerDesc& desc, std::shared_ptr<GlLife> life)
    : SamplerState(desc), m_Life(std::move(life)) {
    glCreateSamplers(1, &m_Name);
    // The filter is read as bit flags: bit 4 means linear minification, bit 2 linear magnification
    // and bit 0 linear mip blending. 0x40 marks anisotropic filtering and forces all three to
    // linear, and 0x80 marks comparison. Example: 0x14 gives GL_LINEAR_MIPMAP_NEAREST for
    // minification and GL_LINEAR for magnification.
    const auto bits = static_cast<std::uint32_t>(desc.filter);
    const bool anisotropic = (bits & 0x40u) != 0;
    const bool minLinear = anisotropic || ((bits >> 4) & 1u) != 0;
    const bool magLinear = anisotropic || ((bits >> 2) & 1u) != 0;
    const bool mipLinear = anisotropic || (bits & 1u) != 0;
    const GLenum minFilter = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                       : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(m_Name, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glSamplerParameteri(m_Name, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(m_Name, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressToGl(desc.addressU)));
    glSamplerParameteri(m_Name, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressToGl(desc.addressV)));
    glSamplerParameteri(m_Name, GL_TEXTURE_WRAP_R, static_cast<GLint>(AddressToGl(desc.addressW)));
    glSamplerParameterf(m_Name, GL_TEXTURE_LOD_BIAS, desc.mipLodBias);
    glSamplerParameterf(m_Name, GL_TEXTURE_MIN_LOD, desc.minLod);
    glSamplerParameterf(m_Name, GL_TEXTURE_MAX_LOD, desc.maxLod);
    glSamplerParameterfv(m_Name, GL_TEXTURE_BORDER_COLOR, desc.borderColor.data());
    if ((bits & 0x80u) != 0) {
        glSamplerParameteri(m_Name, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glSamplerParameteri(m_Name, GL_TEXTURE_COMPARE_FUNC,
                            static_cast<GLint>(ComparisonToGl(desc.comparisonFunc)));
    }
    // Max anisotropy is set only when the driver reports the extension; without it, the sampler is
    // still linear in all three respects.
    if (anisotropic && epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
        glSamplerParameterf(m_Name, GL_TEXTURE_MAX_ANISOTROPY, static_cast<float>(desc.maxAnisotropy));
    }
}

GlSampler::~GlSampler() {
    if (CanCallGl(m_Life)) {
        glDeleteSamplers(1, &m_Name);
    }
}

// Takes an already-linked program name and owns it from here on. The pixel shader class below
// takes its program the same way.
GlVertexShader::GlVertexShader(std::string source, std::vector<ShaderInput> inputs, GLuint program,
                               std::shared_ptr<GlLife> life)
    : VertexShader(std::move(source), std::move(inputs)), m_Program(program), m_Life(std::move(life)) {}

GlVertexShader::~GlVertexShader() {
    if (CanCallGl(m_Life)) {
        glDeleteProgram(m_Program);
    }
}

GlPixelShader::GlPixelShader(std::string source, GLuint program, std::shared_ptr<GlLife> life)
    : PixelShader(std::move(source)), m_Program(program), m_Life(std::move(life)) {}

GlPixelShader::~GlPixelShader() {
    if (CanCallGl(m_Life)) {
        glDeleteProgram(m_Program);
    }
}

} // namespace tessera::gpu
