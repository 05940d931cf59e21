// The GL backend's pipeline side: state application, draws, clears and read-back.

#include "platform/gpu/GlBackend.h"

#include <algorithm>
#include <cstring>

namespace tessera::gpu {

GLenum ComparisonToGl(ComparisonFunc func); // GlObjects.cpp

namespace {

// BlendFactor and InvBlendFactor map to the constant colour, which ApplyBlend sets from
// state.blendFactor.
GLenum BlendToGl(Blend blend) {
    switch (blend) {
    case Blend::Zero:
        return GL_ZERO;
    case Blend::One:
        return GL_ONE;
    case Blend::SrcColor:
        return GL_SRC_COLOR;
    case Blend::InvSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case Blend::SrcAlpha:
        return GL_SRC_ALPHA;
    case Blend::InvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::DestAlpha:
        return GL_DST_ALPHA;
    case Blend::InvDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case Blend::DestColor:
        return GL_DST_COLOR;
    case Blend::InvDestColor:
        return GL_ONE_MINUS_DST_COLOR;
    case Blend::SrcAlphaSat:
        return GL_SRC_ALPHA_SATURATE;
    case Blend::BlendFactor:
        return GL_CONSTANT_COLOR;
    case Blend::InvBlendFactor:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    }
    // Reached only for a value outside the enumeration.
    return GL_ONE;
}

GLenum BlendOpToGl(BlendOp op) {
    switch (op) {
    case BlendOp::Subtract:
        return GL_FUNC_SUBTRACT;
    case BlendOp::RevSubtract:
        return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOp::Min:
        return GL_MIN;
    case BlendOp::Max:
        return GL_MAX;
    case BlendOp::Add:
    default:
        return GL_FUNC_ADD;
    }
}

// The saturating engine ops map to GL_INCR and GL_DECR, which clamp. The plain Incr and Decr map
// to the wrapping forms.
GLenum StencilOpToGl(StencilOp op) {
    switch (op) {
    case StencilOp::Zero:
        return GL_ZERO;
    case StencilOp::Replace:
        return GL_REPLACE;
    case StencilOp::IncrSat:
        return GL_INCR;
    case StencilOp::DecrSat:
        return GL_DECR;
    case StencilOp::Invert:
        return GL_INVERT;
    case StencilOp::Incr:
        return GL_INCR_WRAP;
    case StencilOp::Decr:
        return GL_DECR_WRAP;
    case StencilOp::Keep:
    default:
        return GL_KEEP;
    }
}

// Inverse of ComparisonToGl, used for read-back. Anything unrecognised, GL_ALWAYS included,
// reports as Always.
ComparisonFunc ComparisonFromGl(GLint func) {
    switch (func) {
    case GL_NEVER:
        return ComparisonFunc::Never;
    case GL_LESS:
        return ComparisonFunc::Less;
    case GL_EQUAL:
        return ComparisonFunc::Equal;
    case GL_LEQUAL:
        return ComparisonFunc::LessEqual;
    case GL_GREATER:
        return ComparisonFunc::Greater;
    case GL_NOTEQUAL:
        return ComparisonFunc::NotEqual;
    case GL_GEQUAL:
        return ComparisonFunc::GreaterEqual;
    default:
        return ComparisonFunc::Always;
    }
}

// Inverse of the sampler address mapping. Clamp-to-edge and any unrecognised value report as
// Clamp.
AddressMode AddressFromGl(GLint mode) {
    switch (mode) {
    case GL_REPEAT:
        return AddressMode::Wrap;
    case GL_MIRRORED_REPEAT:
        return AddressMode::Mirror;
    case GL_CLAMP_TO_BORDER:
        return AddressMode::Border;
    case GL_MIRROR_CLAMP_TO_EDGE:
        return AddressMode::MirrorOnce;
    default:
        return AddressMode::Clamp;
    }
}

// How a vertex element format reaches GL: components, type, normalised, integer.
struct AttributeFormat {
    GLint components = 0;
    GLenum type = 0;
    bool normalized = false;
    // When integer is set, glVertexArrayAttribIFormat is used and values reach the shader
    // unconverted; normalized applies only to the float path.
    bool integer = false;
};

// Only the listed formats can feed vertex attributes. Any other format returns zero components,
// which makes PrepareVertexInput refuse the draw.
AttributeFormat AttributeFormatFor(Format format) {
    switch (format) {
    case Format::R32G32B32A32_FLOAT:
        return {4, GL_FLOAT};
    case Format::R32G32B32_FLOAT:
        return {3, GL_FLOAT};
    case Format::R32G32_FLOAT:
        return {2, GL_FLOAT};
    case Format::R32_FLOAT:
        return {1, GL_FLOAT};
    case Format::R32G32B32A32_UINT:
        return {4, GL_UNSIGNED_INT, false, true};
    case Format::R32G32B32_UINT:
        return {3, GL_UNSIGNED_INT, false, true};
    case Format::R32G32_UINT:
        return {2, GL_UNSIGNED_INT, false, true};
    case Format::R32_UINT:
        return {1, GL_UNSIGNED_INT, false, true};
    case Format::R32G32B32A32_SINT:
        return {4, GL_INT, false, true};
    case Format::R32_SINT:
        return {1, GL_INT, false, true};
    case Format::R8G8B8A8_UNORM:
        return {4, GL_UNSIGNED_BYTE, true};
    case Format::R8G8B8A8_UINT:
        return {4, GL_UNSIGNED_BYTE, false, true};
    case Format::B8G8R8A8_UNORM:
        // GL accepts GL_BGRA as the component count, meaning four normalised unsigned bytes read
        // in BGRA order.
        return {GL_BGRA, GL_UNSIGNED_BYTE, true};
    case Format::R16G16_FLOAT:
        return {2, GL_HALF_FLOAT};
    case Format::R16G16B16A16_FLOAT:
        return {4, GL_HALF_FLOAT};
    default:
        return {};
    }
}

// Topologies not listed here come back as 0, which Draw treats as nothing to draw.
GLenum TopologyToGl(PrimitiveTopology topology) {
    switch (topology) {
    case PrimitiveTopology::PointList:
        return GL_POINTS;
    case PrimitiveTopology::LineList:
        return GL_LINES;
    case PrimitiveTopology::LineStrip:
        return GL_LINE_STRIP;
    case PrimitiveTopology::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case PrimitiveTopology::TriangleList:
        return GL_TRIANGLES;
    default:
        return 0;
    }
}

// Bound objects stay bound until the context unbinds them, so a name can't be deleted and
// reused while it is still recorded here.
template <typename Bind> void BindIfChanged(GLuint& bound, GLuint name, Bind&& bind) {
    if (bound != name) {
        bind(name);
        bound = name;
    }
}

} // namespace

// Called before a texture name is deleted. Every cached framebuffer that attaches the name in any
// colour or depth slot is deleted and removed from the cache, and pending clears on the name are
// discarded. A later texture given the same name therefore inherits neither.
void GlBackend::ForgetTexture(GLuint name) {
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();) {
        const auto& key = it->first;
        bool uses = false;
        // Even indices of the key hold texture names and odd indices hold mip levels, so only the
        // even ones are compared.
        for (std::size_t i = 0; i < key.size(); i += 2) {
            uses = uses || key[i] == name;
        }
        if (uses) {
            // ~0u marks the bound framebuffer as unknown, so the next BindDrawFramebuffer binds
            // again instead of trusting a deleted name.
            if (m_BoundFramebuffer == it->second) {
                m_BoundFramebuffer = ~0u;
            }
            glDeleteFramebuffers(1, &it->second);
            it = m_Framebuffers.erase(it);
        } else {
            ++it;
        }
    }
    m_PendingClears.erase(std::remove_if(m_PendingClears.begin(), m_PendingClears.end(),
                                         [name](const PendingClear& clear) { return clear.texture == name; }),
                          m_PendingClears.end());
}

// The key holds one pair per colour slot, texture name then mip, followed by a depth pair at
// kDepthKey; empty slots stay zero. Example: a single target in slot 0 on texture 7 at mip 2, with
// no depth, gives 7, 2 and zeros everywhere else.
GlBackend::AttachmentKey GlBackend::KeyFor(const std::array<RenderTargetView*, kRenderTargetSlots>& colors,
                                           DepthStencilView* depth) {
    AttachmentKey key{};
    for (std::uint32_t i = 0; i < kRenderTargetSlots; ++i) {
        if (colors[i]) {
            key[2 * i] = static_cast<GlTexture*>(colors[i]->GetTexture())->m_Name;
            key[2 * i + 1] = colors[i]->GetDesc().mipSlice;
        }
    }
    if (depth) {
        key[kDepthKey] = static_cast<GlTexture*>(depth->GetTexture())->m_Name;
        key[kDepthKey + 1] = depth->GetDesc().mipSlice;
    }
    return key;
}

// True only while drawing into the window is enabled and the key names the back buffer in slot 0,
// the window's depth texture at mip 0, or both. Every other colour slot, and the slot-0 mip, must
// be zero. Such a key is drawn through the default framebuffer 0 instead of a cached object.
bool GlBackend::IsWindowKey(const AttachmentKey& key) const {
    if (!m_IntoWindow) {
        return false;
    }
    const bool color = key[0] != 0;
    const bool depth = key[kDepthKey] != 0;
    for (std::size_t i = 1; i < kDepthKey; ++i) {
        if (key[i] != 0) {
            return false;
        }
    }
    return (color || depth) && (!color || key[0] == m_BackBuffer->m_Name) &&
           (!depth || (key[kDepthKey] == m_BackBufferDepth->m_Name && key[kDepthKey + 1] == 0));
}

// Results are cached by key, so each combination of attachments is built once and reused until
// ForgetTexture deletes it. depthHasStencil matters only on first creation, where it chooses
// between the depth-stencil and the depth-only attachment point.
GLuint GlBackend::FramebufferFor(const AttachmentKey& key, bool depthHasStencil) {
    if (IsWindowKey(key)) {
        return 0;
    }
    auto found = m_Framebuffers.find(key);
    if (found != m_Framebuffers.end()) {
        return found->second;
    }
    GLuint framebuffer = 0;
    glCreateFramebuffers(1, &framebuffer);
    std::array<GLenum, kRenderTargetSlots> drawBuffers{};
    // Draw buffers line up with slots. A slot without a texture gets GL_NONE, so fragment output
    // for that slot is dropped; a slot 3 with a texture writes colour attachment 3.
    for (std::uint32_t i = 0; i < kRenderTargetSlots; ++i) {
        drawBuffers[i] = GL_NONE;
        if (key[2 * i] != 0) {
            glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0 + i, key[2 * i],
                                      static_cast<GLint>(key[2 * i + 1]));
            drawBuffers[i] = GL_COLOR_ATTACHMENT0 + i;
        }
    }
    glNamedFramebufferDrawBuffers(framebuffer, kRenderTargetSlots, drawBuffers.data());
    // Reads come from slot 0 when it has a texture. ReadPixels relies on this by putting its view
    // in slot 0.
    glNamedFramebufferReadBuffer(framebuffer, key[0] != 0 ? GL_COLOR_ATTACHMENT0 : GL_NONE);
    if (key[kDepthKey] != 0) {
        glNamedFramebufferTexture(framebuffer,
                                  depthHasStencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  key[kDepthKey], static_cast<GLint>(key[kDepthKey + 1]));
    }
    m_Framebuffers.emplace(key, framebuffer);
    return framebuffer;
}

// Binds the framebuffer for drawing and records its key, then brings dependent state into line:
// the clip origin, the viewports, the window's depth and stencil enables, and any pending clears
// on attached textures. The GL bind is skipped when the same name is already bound, but the
// follow-up steps still run.
void GlBackend::BindDrawFramebuffer(GLuint framebuffer, const AttachmentKey& key) {
    const bool wasWindow = m_BoundFramebuffer == 0;
    // True when the old and new keys differ in whether they have depth. This decides whether
    // window depth testing must be worked out again.
    const bool depthChanged = (m_BoundKey[kDepthKey] == 0) != (key[kDepthKey] == 0);
    if (framebuffer != m_BoundFramebuffer) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        m_BoundFramebuffer = framebuffer;
    }
    m_BoundKey = key;
    static const BoundState empty{};
    // Before any ApplyState call m_Bound is null, so a default-constructed state stands in.
    const BoundState& bound = m_Bound ? *m_Bound : empty;
    // Framebuffer objects use an upper-left origin and the window a lower-left one. Switching
    // between them changes how ApplyViewports computes y, so the viewports are applied again.
    if ((framebuffer == 0) != m_ClipLowerLeft) {
        // The window's row 0 is its bottom.
        m_ClipLowerLeft = framebuffer == 0;
        glClipControl(m_ClipLowerLeft ? GL_LOWER_LEFT : GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        ApplyViewports(bound);
    }
    // ApplyDepthStencil turns the tests off for the window when no depth view is bound. It
    // therefore runs again whenever the window is entered or its depth presence changes.
    if (framebuffer == 0 && (depthChanged || !wasWindow)) {
        ApplyDepthStencil(bound); // The window's depth buffer stays out of colour-only drawing.
    }
    if (m_PendingClears.empty()) {
        return;
    }
    // Clears owed to any texture and mip in the new key are moved out of the pending list and
    // issued at once; clears for textures not attached stay deferred. Example: a pending clear of
    // texture 7 at mip 0 is issued when slot 2 holds 7 at mip 0, but not when it holds 7 at mip 1.
    std::vector<PendingClear> owed;
    for (auto it = m_PendingClears.begin(); it != m_PendingClears.end();) {
        bool attached = false;
        for (std::size_t i = 0; i < key.size(); i += 2) {
            attached = attached || (key[i] == it->texture && key[i + 1] == it->mip);
        }
        if (attached) {
            owed.push_back(*it);
            it = m_PendingClears.erase(it);
        } else {
            ++it;
        }
    }
    IssueClears(framebuffer, key, owed);
}

// Opens every colour, depth and stencil write mask and turns scissoring off first, because GL
// clears honour both. The bound state's values are put back afterwards through RestoreMasks. A
// colour clear is applied to each slot holding its texture and mip, so a target placed in two
// slots is cleared twice.
void GlBackend::IssueClears(GLuint framebuffer, const AttachmentKey& key, std::vector<PendingClear>& clears) {
    if (clears.empty()) {
        return;
    }
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    for (GLuint i = 1; i < kRenderTargetSlots; ++i) {
        glColorMaski(i, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glDisable(GL_SCISSOR_TEST);
    for (const PendingClear& clear : clears) {
        if (clear.color) {
            for (GLint slot = 0; slot < static_cast<GLint>(kRenderTargetSlots); ++slot) {
                if (key[2 * static_cast<std::size_t>(slot)] == clear.texture &&
                    key[2 * static_cast<std::size_t>(slot) + 1] == clear.mip) {
                    glClearNamedFramebufferfv(framebuffer, GL_COLOR, slot, clear.rgba.data());
                }
            }
        }
        // The depth and stencil parts apply only when the clear's texture and mip sit in the key's
        // depth pair.
        if (key[kDepthKey] != clear.texture || key[kDepthKey + 1] != clear.mip) {
            continue;
        }
        // Depth and stencil together hit llvmpipe's fast clear; depth alone of a depth-stencil
        // buffer does not.
        if (clear.depth && clear.stencil) {
            glClearNamedFramebufferfi(framebuffer, GL_DEPTH_STENCIL, 0, clear.depthValue, clear.stencilValue);
        } else if (clear.depth) {
            glClearNamedFramebufferfv(framebuffer, GL_DEPTH, 0, &clear.depthValue);
        } else if (clear.stencil) {
            glClearNamedFramebufferiv(framebuffer, GL_STENCIL, 0, &clear.stencilValue);
        }
    }
    RestoreMasks();
}

// Re-applies blend, depth-stencil and rasterizer state. Together these restore the colour masks,
// the depth and stencil write masks and the scissor enable that IssueClears changed.
void GlBackend::RestoreMasks() {
    static const BoundState empty{};
    const BoundState& bound = m_Bound ? *m_Bound : empty;
    ApplyBlend(bound);
    ApplyDepthStencil(bound);
    ApplyRasterizer(bound);
}

// Clears are merged per texture and mip, so a depth clear followed by a stencil clear of the same
// view update one record. The returned reference points into m_PendingClears and stays valid only
// until that vector next changes size.
GlBackend::PendingClear& GlBackend::PendingFor(GLuint texture, GLuint mip) {
    for (PendingClear& clear : m_PendingClears) {
        if (clear.texture == texture && clear.mip == mip) {
            return clear;
        }
    }
    PendingClear clear;
    clear.texture = texture;
    clear.mip = mip;
    m_PendingClears.push_back(clear);
    return m_PendingClears.back();
}

// Issues every pending clear for one texture right away, each through a framebuffer holding only
// that texture, so that uploads, reads and sampling see the cleared contents. The index is not
// advanced after an erase, because the next element has moved into that position.
void GlBackend::SettleClears(GLuint texture) {
    for (std::size_t i = 0; i < m_PendingClears.size();) {
        if (m_PendingClears[i].texture != texture) {
            ++i;
            continue;
        }
        // The clear is copied into a list of its own because IssueClears takes a vector.
        std::vector<PendingClear> owed{m_PendingClears[i]};
        m_PendingClears.erase(m_PendingClears.begin() + static_cast<std::ptrdiff_t>(i));
        const PendingClear& clear = owed.front();
        // A colour clear puts the texture in slot 0; any other clear puts it in the depth pair.
        AttachmentKey key{};
        if (clear.color) {
            key[0] = clear.texture;
            key[1] = clear.mip;
        } else {
            key[kDepthKey] = clear.texture;
            key[kDepthKey + 1] = clear.mip;
        }
        IssueClears(FramebufferFor(key, clear.hasStencil), key, owed);
    }
}

// A null blend state uses DefaultBlendDesc. When independentBlendEnable is off, every slot takes
// renderTarget[0]; when it is on, slot i takes renderTarget[i].
void GlBackend::ApplyBlend(const BoundState& state) {
    const BlendDesc& desc = state.blendState ? state.blendState->GetDesc() : DefaultBlendDesc();
    for (GLuint i = 0; i < kRenderTargetSlots; ++i) {
        const RenderTargetBlendDesc& target = desc.renderTarget[desc.independentBlendEnable ? i : 0];
        if (target.blendEnable) {
            glEnablei(GL_BLEND, i);
        } else {
            glDisablei(GL_BLEND, i);
        }
        glBlendFuncSeparatei(i, BlendToGl(target.srcBlend), BlendToGl(target.destBlend),
                             BlendToGl(target.srcBlendAlpha), BlendToGl(target.destBlendAlpha));
        glBlendEquationSeparatei(i, BlendOpToGl(target.blendOp), BlendOpToGl(target.blendOpAlpha));
        const std::uint8_t mask = target.renderTargetWriteMask;
        // Each write-mask bit enables one channel, so a mask of 0 blocks all colour writes to that
        // slot.
        glColorMaski(i, (mask & ColorWrite::Red) != 0, (mask & ColorWrite::Green) != 0,
                     (mask & ColorWrite::Blue) != 0, (mask & ColorWrite::Alpha) != 0);
    }
    if (desc.alphaToCoverageEnable) {
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    } else {
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    }
    // The blend factor comes from the bound state rather than from the blend object, so it is set
    // on every apply.
    glBlendColor(state.blendFactor[0], state.blendFactor[1], state.blendFactor[2], state.blendFactor[3]);
}

void GlBackend::ApplyDepthStencil(const BoundState& state) {
    const DepthStencilDesc& desc =
        state.depthStencilState ? state.depthStencilState->GetDesc() : DefaultDepthStencilDesc();
    // Without a depth view the window's own depth buffer takes no part.
    const bool windowWithoutDepth = m_BoundFramebuffer == 0 && m_BoundKey[kDepthKey] == 0;
    // GL writes depth only while the depth test is on, so disabling the test here also stops depth
    // writes, whatever mask is set below.
    if (desc.depthEnable && !windowWithoutDepth) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(desc.depthWriteMask == DepthWriteMask::All ? GL_TRUE : GL_FALSE);
    glDepthFunc(ComparisonToGl(desc.depthFunc));
    if (desc.stencilEnable && !windowWithoutDepth) {
        glEnable(GL_STENCIL_TEST);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    // The reference, read mask and write mask are shared by both faces; only the functions and ops
    // differ per face.
    const auto ref = static_cast<GLint>(state.stencilRef);
    const std::pair<GLenum, const StencilFaceDesc*> faces[2] = {{GL_FRONT, &desc.frontFace},
                                                                {GL_BACK, &desc.backFace}};
    for (const auto& [face, stencil] : faces) {
        glStencilFuncSeparate(face, ComparisonToGl(stencil->func), ref, desc.stencilReadMask);
        glStencilOpSeparate(face, StencilOpToGl(stencil->failOp), StencilOpToGl(stencil->depthFailOp),
                            StencilOpToGl(stencil->passOp));
        glStencilMaskSeparate(face, desc.stencilWriteMask);
    }
}

void GlBackend::ApplyRasterizer(const BoundState& state) {
    const RasterizerDesc& desc =
        state.rasterizerState ? state.rasterizerState->GetDesc() : DefaultRasterizerDesc();
    glPolygonMode(GL_FRONT_AND_BACK, desc.fillMode == FillMode::Wireframe ? GL_LINE : GL_FILL);
    if (desc.cullMode == CullMode::None) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(desc.cullMode == CullMode::Front ? GL_FRONT : GL_BACK);
    }
    // With the upper-left origin GL sees windings as they appear on screen.
    glFrontFace(desc.frontCounterClockwise ? GL_CCW : GL_CW);
    if (desc.depthBias != 0 || desc.slopeScaledDepthBias != 0.0f) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // GL takes the slope factor first and the constant units second, so slopeScaledDepthBias
        // goes to the factor and the integer depthBias to the units.
        glPolygonOffset(desc.slopeScaledDepthBias, static_cast<float>(desc.depthBias));
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    // Turning depth clipping off is done with depth clamping, which keeps fragments beyond the
    // near and far planes and clamps their depth.
    if (desc.depthClipEnable) {
        glDisable(GL_DEPTH_CLAMP);
    } else {
        glEnable(GL_DEPTH_CLAMP);
    }
    if (desc.scissorEnable) {
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

// Turns the bound views into an attachment key and binds the matching draw framebuffer.
void GlBackend::ApplyRenderTargets(const BoundState& state) {
    std::array<RenderTargetView*, kRenderTargetSlots> colors{};
    for (std::uint32_t i = 0; i < kRenderTargetSlots; ++i) {
        colors[i] = state.renderTargets[i].get();
    }
    const AttachmentKey key = KeyFor(colors, state.depthStencil.get());
    // With no colour or depth view at all, m_NoTargets is bound instead of a key-cached object.
    if (key == AttachmentKey{}) {
        BindDrawFramebuffer(m_NoTargets, key);
        return;
    }
    const DepthStencilView* depth = state.depthStencil.get();
    // Only the two combined depth-stencil formats attach at the depth-stencil point.
    const bool hasStencil = depth && (depth->GetDesc().format == Format::D24_UNORM_S8_UINT ||
                                      depth->GetDesc().format == Format::D32_FLOAT_S8X24_UINT);
    GLuint framebuffer = FramebufferFor(key, hasStencil);
    // A result of zero with no colour means the key named only the window's depth texture. Turning
    // off m_IntoWindow for one call makes IsWindowKey fail, so FramebufferFor builds and caches an
    // object for that texture. Later calls find it in the cache directly.
    if (framebuffer == 0 && key[0] == 0) {
        // The window's depth buffer without its colour: the copy in the texture takes the drawing.
        const auto found = m_Framebuffers.find(key);
        if (found == m_Framebuffers.end()) {
            m_IntoWindow = false;
            framebuffer = FramebufferFor(key, hasStencil);
            m_IntoWindow = true;
        } else {
            framebuffer = found->second;
        }
    }
    BindDrawFramebuffer(framebuffer, key);
}

// Example: with a window height of 600, topLeftY 100 and height 200, y is 300 while the window is
// bound, and 100 for a framebuffer object.
void GlBackend::ApplyViewports(const BoundState& state) {
    const auto windowHeight = static_cast<float>(m_BackBuffer->GetDesc().height);
    for (std::size_t i = 0; i < state.viewports.size(); ++i) {
        const Viewport& v = state.viewports[i];
        // The window counts rows from its bottom.
        const float y = m_ClipLowerLeft ? windowHeight - v.topLeftY - v.height : v.topLeftY;
        glViewportIndexedf(static_cast<GLuint>(i), v.topLeftX, y, v.width, v.height);
        glDepthRangeIndexed(static_cast<GLuint>(i), v.minDepth, v.maxDepth);
    }
}

// Applies only the category named by change. The state pointer is kept in m_Bound and read later
// by BindDrawFramebuffer and RestoreMasks, so the caller's object must stay valid until the next
// call.
void GlBackend::ApplyState(const BoundState& state, StateChange change) {
    m_Bound = &state;
    switch (change) {
    case StateChange::ConstantBuffers:
        // Vertex blocks bind at uniform binding i and pixel blocks at kPixelBlockBase + i, so the
        // two stages never share a binding point.
        for (GLuint i = 0; i < kConstantBufferSlots; ++i) {
            const auto& vs = state.ConstantBuffer(ShaderStage::Vertex, i);
            const auto& ps = state.ConstantBuffer(ShaderStage::Pixel, i);
            BindIfChanged(m_BoundBlocks[i], vs ? static_cast<GlBuffer*>(vs.get())->m_Name : 0,
                          [i](GLuint name) { glBindBufferBase(GL_UNIFORM_BUFFER, i, name); });
            BindIfChanged(
                m_BoundBlocks[kPixelBlockBase + i], ps ? static_cast<GlBuffer*>(ps.get())->m_Name : 0,
                [i](GLuint name) { glBindBufferBase(GL_UNIFORM_BUFFER, kPixelBlockBase + i, name); });
        }
        break;
    case StateChange::ShaderResources:
        for (GLuint i = 0; i < kGlTextureUnits; ++i) {
            const auto& view = state.pixelResources[i];
            // Pending clears on a texture about to be sampled are issued first, so the shader
            // reads the cleared contents.
            if (view && !m_PendingClears.empty()) {
                SettleClears(static_cast<GlTexture*>(view->GetTexture())->m_Name);
            }
            BindIfChanged(m_BoundTextures[i], view ? static_cast<GlShaderView*>(view.get())->m_Name : 0,
                          [i](GLuint name) { glBindTextureUnit(i, name); });
        }
        break;
    case StateChange::Samplers:
        for (GLuint i = 0; i < kSamplerSlots; ++i) {
            const auto& sampler = state.pixelSamplers[i];
            BindIfChanged(m_BoundSamplers[i], sampler ? static_cast<GlSampler*>(sampler.get())->m_Name : 0,
                          [i](GLuint name) { glBindSampler(i, name); });
        }
        break;
    // Both stages go into one program pipeline object. A null shader binds program 0 to its stage.
    case StateChange::Shaders:
        glUseProgramStages(
            m_Pipeline, GL_VERTEX_SHADER_BIT,
            state.vertexShader ? static_cast<GlVertexShader*>(state.vertexShader.get())->m_Program : 0);
        glUseProgramStages(m_Pipeline, GL_FRAGMENT_SHADER_BIT,
                           state.pixelShader ? static_cast<GlPixelShader*>(state.pixelShader.get())->m_Program
                                             : 0);
        break;
    case StateChange::InputAssembly:
        break; // Set up at the draw, where layout and buffers meet.
    case StateChange::Blend:
        ApplyBlend(state);
        break;
    case StateChange::DepthStencil:
        ApplyDepthStencil(state);
        break;
    case StateChange::Rasterizer:
        ApplyRasterizer(state);
        break;
    case StateChange::Viewports:
        ApplyViewports(state);
        break;
    case StateChange::RenderTargets:
        ApplyRenderTargets(state);
        break;
    }
}

// The source is the buffer's CPU-side contents. Discard re-specifies the whole store, byteWidth
// bytes from the start of those contents; otherwise only size bytes from offset are copied.
// Example: offset 64 and size 16 copy bytes 64 to 79.
void GlBackend::UploadBuffer(Buffer& buffer, std::uint32_t offset, std::uint32_t size, bool discard) {
    auto& gl = static_cast<GlBuffer&>(buffer);
    if (discard) {
        glNamedBufferData(gl.m_Name, buffer.GetDesc().byteWidth, buffer.GetContents().data(),
                          GL_DYNAMIC_DRAW);
    } else {
        glNamedBufferSubData(gl.m_Name, offset, size, buffer.GetContents().data() + offset);
    }
}

// Writes one box of one mip and, for array and cube targets, of one layer, honouring the caller's
// row and depth pitch.
void GlBackend::WriteTexture(GlTexture& texture, std::uint32_t mip, std::uint32_t slice, const Box& box,
                             const void* data, std::uint32_t rowPitch, std::uint32_t depthPitch) {
    const GlFormat& format = *texture.m_Format;
    const TextureDesc& desc = texture.GetDesc();
    const auto x = static_cast<GLint>(box.left), y = static_cast<GLint>(box.top),
               z = static_cast<GLint>(box.front);
    const auto w = static_cast<GLsizei>(box.right - box.left), h = static_cast<GLsizei>(box.bottom - box.top);
    const auto d = static_cast<GLsizei>(box.back - box.front);
    const auto level = static_cast<GLint>(mip);
    const auto layer = static_cast<GLint>(slice);
    std::vector<std::uint8_t> packed;
    const void* pixels = data;
    // Compressed data is addressed in 4x4 blocks. Example: a box 10 texels wide and 6 tall with
    // 8-byte blocks covers 3 by 2 blocks, so a tight row is 24 bytes and a layer is 48.
    if (format.compressed) {
        const std::uint32_t blockBytes = FormatElementBytes(desc.format);
        const std::uint32_t blocksWide = (box.right - box.left + 3) / 4;
        const std::uint32_t blockRows = (box.bottom - box.top + 3) / 4;
        const std::uint32_t tightRow = blocksWide * blockBytes;
        const std::uint32_t layers = static_cast<std::uint32_t>(d);
        // The compressed calls take no pitch, so data whose rows or layers are not exactly tight
        // is first copied row by row into packed.
        if (rowPitch != tightRow || (layers > 1 && depthPitch != tightRow * blockRows)) {
            packed.resize(static_cast<std::size_t>(tightRow) * blockRows * layers);
            for (std::uint32_t l = 0; l < layers; ++l) {
                for (std::uint32_t r = 0; r < blockRows; ++r) {
                    std::memcpy(packed.data() + (static_cast<std::size_t>(l) * blockRows + r) * tightRow,
                                static_cast<const std::uint8_t*>(data) +
                                    static_cast<std::size_t>(l) * depthPitch +
                                    static_cast<std::size_t>(r) * rowPitch,
                                tightRow);
                }
            }
            pixels = packed.data();
        }
        // The byte count handed to GL is always the tight size, whether or not a copy was made.
        const auto bytes = static_cast<GLsizei>(static_cast<std::size_t>(tightRow) * blockRows * layers);
        switch (texture.m_Target) {
        case GL_TEXTURE_2D:
            glCompressedTextureSubImage2D(texture.m_Name, level, x, y, w, h, format.internalFormat, bytes,
                                          pixels);
            break;
        case GL_TEXTURE_3D:
            glCompressedTextureSubImage3D(texture.m_Name, level, x, y, z, w, h, d, format.internalFormat,
                                          bytes, pixels);
            break;
        case GL_TEXTURE_1D:
        case GL_TEXTURE_1D_ARRAY:
            break; // Block-compressed 1D textures don't exist.
        // Array and cube targets are written one layer at a time: the slice picks the layer and
        // the depth is 1.
        default:
            glCompressedTextureSubImage3D(texture.m_Name, level, x, y, layer, w, h, 1, format.internalFormat,
                                          bytes, pixels);
            break;
        }
        return;
    }
    // For uncompressed data the pitch goes through the unpack state when it is a whole number of
    // texels. Otherwise, or when the format reports 0 bytes per texel, the rows are copied tight
    // first.
    const std::uint32_t texel = FormatElementBytes(desc.format);
    if (texel == 0 || rowPitch % texel != 0) {
        // Rows that don't end on a texel are copied tight first.
        const std::uint32_t tight = texel * static_cast<std::uint32_t>(w);
        packed.resize(static_cast<std::size_t>(tight) * static_cast<std::size_t>(h) *
                      static_cast<std::size_t>(d));
        for (GLsizei l = 0; l < d; ++l) {
            for (GLsizei r = 0; r < h; ++r) {
                std::memcpy(packed.data() + (static_cast<std::size_t>(l) * static_cast<std::size_t>(h) +
                                             static_cast<std::size_t>(r)) *
                                                tight,
                            static_cast<const std::uint8_t*>(data) +
                                static_cast<std::size_t>(l) * depthPitch +
                                static_cast<std::size_t>(r) * rowPitch,
                            tight);
            }
        }
        pixels = packed.data();
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
    } else {
        // Example: a rowPitch of 1024 with 4-byte texels gives a row length of 256, and a
        // depthPitch of 262144 over that row pitch gives an image height of 256 rows.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(rowPitch / texel));
        glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, rowPitch != 0 && depthPitch >= rowPitch
                                                  ? static_cast<GLint>(depthPitch / rowPitch)
                                                  : 0);
    }
    switch (texture.m_Target) {
    case GL_TEXTURE_1D:
        glTextureSubImage1D(texture.m_Name, level, x, w, format.pixelFormat, format.pixelType, pixels);
        break;
    case GL_TEXTURE_1D_ARRAY:
        glTextureSubImage2D(texture.m_Name, level, x, layer, w, 1, format.pixelFormat, format.pixelType,
                            pixels);
        break;
    case GL_TEXTURE_2D:
        glTextureSubImage2D(texture.m_Name, level, x, y, w, h, format.pixelFormat, format.pixelType, pixels);
        break;
    case GL_TEXTURE_3D:
        glTextureSubImage3D(texture.m_Name, level, x, y, z, w, h, d, format.pixelFormat, format.pixelType,
                            pixels);
        break;
    default:
        glTextureSubImage3D(texture.m_Name, level, x, y, layer, w, h, 1, format.pixelFormat, format.pixelType,
                            pixels);
        break;
    }
    // The unpack state is reset so that later uploads start from tight defaults.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
}

// Subresources number the mips first within each slice, so with 5 mips subresource 12 is mip 2 of
// slice 2. Pending clears on the texture are issued before the write, or a deferred clear would
// later overwrite the uploaded data.
void GlBackend::UploadTexture(Texture& texture, std::uint32_t subresource, const Box& box, const void* data,
                              std::uint32_t rowPitch, std::uint32_t depthPitch) {
    SettleClears(static_cast<GlTexture&>(texture).m_Name);
    const std::uint32_t mips = texture.GetDesc().mipLevels;
    WriteTexture(static_cast<GlTexture&>(texture), subresource % mips, subresource / mips, box, data,
                 rowPitch, depthPitch);
}

// Describes each layout element to the single vertex array object. Returns false, which cancels
// the draw, when there is no input layout, when an element's slot has no buffer, or when its
// format has no attribute mapping.
bool GlBackend::PrepareVertexInput(const BoundState& state) {
    if (!state.inputLayout) {
        return false;
    }
    std::uint32_t enabled = 0;
    for (const LayoutElement& element : state.inputLayout->GetElements()) {
        // Only locations 0 to 31 fit the enabled mask; elements outside that range are skipped
        // rather than failing the draw.
        if (element.location < 0 || element.location >= 32) {
            continue;
        }
        const auto location = static_cast<GLuint>(element.location);
        const VertexBufferBinding& binding = state.vertexBuffers[element.inputSlot];
        const AttributeFormat format = AttributeFormatFor(element.format);
        if (!binding.buffer || format.components == 0) {
            return false;
        }
        if (format.integer) {
            glVertexArrayAttribIFormat(m_VertexArray, location, format.components, format.type,
                                       element.offset);
        } else {
            glVertexArrayAttribFormat(m_VertexArray, location, format.components, format.type,
                                      format.normalized ? GL_TRUE : GL_FALSE, element.offset);
        }
        glVertexArrayAttribBinding(m_VertexArray, location, element.inputSlot);
        glVertexArrayVertexBuffer(m_VertexArray, element.inputSlot,
                                  static_cast<GlBuffer*>(binding.buffer.get())->m_Name, binding.offset,
                                  static_cast<GLsizei>(binding.stride));
        enabled |= 1u << location;
    }
    // The new enables are compared with the previous draw's mask, and only the differences are
    // touched. Example: a previous mask of 0b0111 and a new one of 0b0101 disable location 1 and
    // leave the rest alone.
    for (GLuint location = 0; location < 32; ++location) {
        const bool want = (enabled >> location) & 1u;
        const bool have = (m_EnabledAttributes >> location) & 1u;
        if (want && !have) {
            glEnableVertexArrayAttrib(m_VertexArray, location);
        } else if (!want && have) {
            glDisableVertexArrayAttrib(m_VertexArray, location);
        }
    }
    m_EnabledAttributes = enabled;
    // The element buffer is set on every draw and becomes 0 when there is no index buffer.
    glVertexArrayElementBuffer(
        m_VertexArray, state.indexBuffer ? static_cast<GlBuffer*>(state.indexBuffer.get())->m_Name : 0);
    return true;
}

// Does nothing without a vertex shader, with an unmapped topology, with a zero count, or when
// vertex input cannot be prepared. Non-indexed draws ignore baseVertex.
void GlBackend::Draw(const BoundState& state, bool indexed, std::uint32_t count, std::uint32_t start,
                     std::int32_t baseVertex) {
    const GLenum mode = TopologyToGl(state.topology);
    if (!state.vertexShader || mode == 0 || count == 0 || !PrepareVertexInput(state)) {
        return;
    }
    if (!indexed) {
        glDrawArrays(mode, static_cast<GLint>(start), static_cast<GLsizei>(count));
        return;
    }
    if (!state.indexBuffer) {
        return;
    }
    const bool wide = state.indexFormat == Format::R32_UINT;
    // The start index becomes a byte offset into the bound element buffer: indexOffset 64, start
    // 10 and 16-bit indices give 84. Any format other than R32_UINT is read as 16-bit.
    const std::size_t offset = state.indexOffset + static_cast<std::size_t>(start) * (wide ? 4 : 2);
    glDrawElementsBaseVertex(mode, static_cast<GLsizei>(count), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(offset), baseVertex);
}

// Records the clear instead of issuing it. A second clear of the same view before it is issued
// replaces the colour.
void GlBackend::ClearRenderTarget(RenderTargetView& view, const float color[4]) {
    PendingClear& clear =
        PendingFor(static_cast<GlTexture*>(view.GetTexture())->m_Name, view.GetDesc().mipSlice);
    clear.color = true;
    clear.rgba = {color[0], color[1], color[2], color[3]};
    // Owed to the bound framebuffer: issued now, at the start of its work or after it.
    if (m_BoundFramebuffer != ~0u) {
        // Rebinding the current framebuffer makes BindDrawFramebuffer issue the clear at once if
        // the view is attached. Otherwise the clear waits for a bind, read, upload or sampling of
        // the texture. It is skipped while the bound framebuffer is unknown (~0u).
        BindDrawFramebuffer(m_BoundFramebuffer, m_BoundKey);
    }
}

void GlBackend::ClearDepthStencil(DepthStencilView& view, std::uint32_t flags, float depth,
                                  std::uint8_t stencil) {
    // Stencil requests on a depth-only format are dropped, and the call returns early when nothing
    // is left to clear.
    const bool hasStencil = view.GetDesc().format == Format::D24_UNORM_S8_UINT ||
                            view.GetDesc().format == Format::D32_FLOAT_S8X24_UINT;
    const bool clearDepth = (flags & ClearFlag::Depth) != 0;
    const bool clearStencil = (flags & ClearFlag::Stencil) != 0 && hasStencil;
    if (!clearDepth && !clearStencil) {
        return;
    }
    PendingClear& clear =
        PendingFor(static_cast<GlTexture*>(view.GetTexture())->m_Name, view.GetDesc().mipSlice);
    clear.hasStencil = hasStencil;
    if (clearDepth) {
        clear.depth = true;
        // The depth value is clamped into 0 to 1, so 1.5 is stored as 1.
        clear.depthValue = std::clamp(depth, 0.0f, 1.0f);
    }
    if (clearStencil) {
        clear.stencil = true;
        clear.stencilValue = stencil;
    }
    if (m_BoundFramebuffer != ~0u) {
        BindDrawFramebuffer(m_BoundFramebuffer, m_BoundKey);
    }
}

// Reads from the window's back buffer and returns the rows top first. Example: with a window
// height of 600, y 10 and height 50 read GL rows 540 to 589, which are then reversed in place.
void GlBackend::ReadWindow(GLenum format, GLenum type, std::size_t texelBytes, std::uint32_t x,
                           std::uint32_t y, std::uint32_t width, std::uint32_t height, void* out) {
    // The window's rows run bottom to top.
    const auto windowHeight = m_BackBuffer->GetDesc().height;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(static_cast<GLint>(x), static_cast<GLint>(windowHeight - y - height),
                 static_cast<GLsizei>(width), static_cast<GLsizei>(height), format, type, out);
    const std::size_t row = texelBytes * width;
    std::vector<std::uint8_t> swap(row);
    auto* bytes = static_cast<std::uint8_t*>(out);
    for (std::uint32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::memcpy(swap.data(), bytes + top * row, row);
        std::memcpy(bytes + top * row, bytes + bottom * row, row);
        std::memcpy(bytes + bottom * row, swap.data(), row);
    }
}

// Reads RGBA bytes from a colour view after issuing its pending clears. The view goes into slot 0
// of a key, so the result comes from colour attachment 0, or from the window when the view is the
// back buffer. Returns E_FAIL when GL reports an error.
HRESULT GlBackend::ReadPixels(RenderTargetView& view, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                              std::uint32_t height, std::vector<std::uint8_t>& rgba) {
    SettleClears(static_cast<GlTexture*>(view.GetTexture())->m_Name);
    std::array<RenderTargetView*, kRenderTargetSlots> colors{};
    colors[0] = &view;
    const GLuint framebuffer = FramebufferFor(KeyFor(colors, nullptr), false);
    rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    if (framebuffer == 0) {
        ReadWindow(GL_RGBA, GL_UNSIGNED_BYTE, 4, x, y, width, height, rgba.data());
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glReadPixels(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(width),
                     static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR ? S_OK : E_FAIL;
}

HRESULT GlBackend::ReadDepth(DepthStencilView& view, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                             std::uint32_t height, std::vector<float>& depth) {
    auto* texture = static_cast<GlTexture*>(view.GetTexture());
    SettleClears(texture->m_Name);
    depth.assign(static_cast<std::size_t>(width) * height, 0.0f);
    // A result of 0 marks the window's depth. For any other view the texture is read directly, and
    // this call still finds or builds a cached framebuffer for it.
    if (FramebufferFor(KeyFor({}, &view), true) == 0) {
        ReadWindow(GL_DEPTH_COMPONENT, GL_FLOAT, sizeof(float), x, y, width, height, depth.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    } else {
        // glGetTextureSubImage takes the output size, here width × height floats, and reads the
        // mip slice straight from the texture.
        glGetTextureSubImage(texture->m_Name, static_cast<GLint>(view.GetDesc().mipSlice),
                             static_cast<GLint>(x), static_cast<GLint>(y), 0, static_cast<GLsizei>(width),
                             static_cast<GLsizei>(height), 1, GL_DEPTH_COMPONENT, GL_FLOAT,
                             static_cast<GLsizei>(depth.size() * sizeof(float)), depth.data());
    }
    return glGetError() == GL_NO_ERROR ? S_OK : E_FAIL;
}

// Reads the live GL state back into a report; the bound-state argument is not used. Texture unit 0
// is left active at the end.
DriverState GlBackend::QueryDriverState(const BoundState&) {
    DriverState report;
    GLint value = 0;
    report.blendEnabled = glIsEnabledi(GL_BLEND, 0) == GL_TRUE;
    report.cullEnabled = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    report.cullFace = value == GL_FRONT ? CullMode::Front : CullMode::Back;
    glGetIntegerv(GL_FRONT_FACE, &value);
    report.frontCounterClockwise = value == GL_CCW;
    GLint polygon[2] = {GL_FILL, GL_FILL};
    glGetIntegerv(GL_POLYGON_MODE, polygon);
    report.fillMode = polygon[0] == GL_LINE ? FillMode::Wireframe : FillMode::Solid;
    report.depthTestEnabled = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    GLboolean depthWrite = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    // Depth writes count as on only while the depth test is enabled, since GL writes depth only
    // then.
    report.depthWriteEnabled = report.depthTestEnabled && depthWrite == GL_TRUE;
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    report.depthFunc = ComparisonFromGl(value);
    report.stencilEnabled = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
    // Switches the active unit to query per-unit bindings. Only 2D, 3D, cube and 2D-array bindings
    // count as a bound texture.
    for (GLuint unit = 0; unit < kSamplerSlots; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint sampler = 0;
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
        GLint bound2d = 0, bound3d = 0, boundCube = 0, bound2dArray = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound2d);
        glGetIntegerv(GL_TEXTURE_BINDING_3D, &bound3d);
        glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &boundCube);
        glGetIntegerv(GL_TEXTURE_BINDING_2D_ARRAY, &bound2dArray);
        report.textures[unit] = bound2d != 0 || bound3d != 0 || boundCube != 0 || bound2dArray != 0;
        SamplerReport& out = report.samplers[unit];
        out.bound = sampler != 0;
        if (!out.bound) {
            continue;
        }
        const auto name = static_cast<GLuint>(sampler);
        GLint minFilter = 0, magFilter = 0, s = 0, t = 0, r = 0, compareMode = 0, compareFunc = 0;
        glGetSamplerParameteriv(name, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetSamplerParameteriv(name, GL_TEXTURE_MAG_FILTER, &magFilter);
        glGetSamplerParameteriv(name, GL_TEXTURE_WRAP_S, &s);
        glGetSamplerParameteriv(name, GL_TEXTURE_WRAP_T, &t);
        glGetSamplerParameteriv(name, GL_TEXTURE_WRAP_R, &r);
        glGetSamplerParameteriv(name, GL_TEXTURE_COMPARE_MODE, &compareMode);
        glGetSamplerParameteriv(name, GL_TEXTURE_COMPARE_FUNC, &compareFunc);
        const bool minLinear = minFilter == GL_LINEAR_MIPMAP_LINEAR ||
                               minFilter == GL_LINEAR_MIPMAP_NEAREST || minFilter == GL_LINEAR;
        const bool mipLinear = minFilter == GL_LINEAR_MIPMAP_LINEAR || minFilter == GL_NEAREST_MIPMAP_LINEAR;
        const bool magLinear = magFilter == GL_LINEAR;
        const bool comparison = compareMode == GL_COMPARE_REF_TO_TEXTURE;
        // Rebuilds the filter from the same bits GlSampler reads. Example:
        // GL_LINEAR_MIPMAP_NEAREST with GL_LINEAR magnification gives 0x14. The anisotropic bit is
        // never set, so an anisotropic sampler reads back as fully linear, 0x15.
        out.filter = static_cast<Filter>((minLinear ? 0x10u : 0u) | (magLinear ? 0x4u : 0u) |
                                         (mipLinear ? 0x1u : 0u) | (comparison ? 0x80u : 0u));
        out.addressU = AddressFromGl(s);
        out.addressV = AddressFromGl(t);
        out.addressW = AddressFromGl(r);
        // Without compare mode, the comparison is reported as Never.
        out.comparison = comparison ? ComparisonFromGl(compareFunc) : ComparisonFunc::Never;
    }
    glActiveTexture(GL_TEXTURE0);
    GLint program = 0;
    // The program bindings come from the backend's pipeline object, not from glUseProgram.
    glGetProgramPipelineiv(m_Pipeline, GL_VERTEX_SHADER, &program);
    report.vertexShaderBound = program != 0;
    glGetProgramPipelineiv(m_Pipeline, GL_FRAGMENT_SHADER, &program);
    report.pixelShaderBound = program != 0;
    // Uses the same binding split as ApplyState: vertex blocks at i, pixel blocks at
    // kPixelBlockBase + i.
    for (GLuint i = 0; i < kConstantBufferSlots; ++i) {
        GLint buffer = 0;
        glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, i, &buffer);
        report.vertexConstants[i] = buffer != 0;
        glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, kPixelBlockBase + i, &buffer);
        report.pixelConstants[i] = buffer != 0;
    }
    return report;
}

} // namespace tessera::gpu
