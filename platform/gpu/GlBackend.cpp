/*
 * Implements the OpenGL 4.5 backend on top of SDL. Initialize starts SDL video, takes the caller's
 * window or makes a hidden one, creates the context, and sets up the fixed pipeline object, vertex
 * array, back buffer textures and helper framebuffers before ChooseTarget decides where frames
 * draw. Every created object shares m_Life, through which it can tell whether the context still
 * exists. Shaders are separable programs, reflected for their vertex inputs and uniform blocks.
 * Present either blits the offscreen back buffer into the window, letterboxed, or swaps directly,
 * then re-checks the target and paces to about 60 frames a second.
 */
#include "platform/gpu/GlBackend.h"

#include "platform/Window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace tessera::gpu {

namespace {

// Fills kind and component count from a GL attribute type. Any type not listed here, such as a
// matrix, double or bool, returns false, and ReadVertexInputs then rejects the whole shader.
bool ReadInputType(GLint type, ShaderInput& input) {
    switch (type) {
    case GL_FLOAT:
        input.kind = ScalarKind::Float, input.components = 1;
        return true;
    case GL_FLOAT_VEC2:
        input.kind = ScalarKind::Float, input.components = 2;
        return true;
    case GL_FLOAT_VEC3:
        input.kind = ScalarKind::Float, input.components = 3;
        return true;
    case GL_FLOAT_VEC4:
        input.kind = ScalarKind::Float, input.components = 4;
        return true;
    case GL_INT:
        input.kind = ScalarKind::Int, input.components = 1;
        return true;
    case GL_INT_VEC2:
    case GL_INT_VEC3:
    case GL_INT_VEC4:
        // The three vector enums are consecutive GL values, so the offset gives the count:
        // GL_INT_VEC3 - GL_INT_VEC2 + 2 = 3.
        input.kind = ScalarKind::Int, input.components = static_cast<std::uint32_t>(type - GL_INT_VEC2 + 2);
        return true;
    case GL_UNSIGNED_INT:
        input.kind = ScalarKind::Uint, input.components = 1;
        return true;
    case GL_UNSIGNED_INT_VEC2:
    case GL_UNSIGNED_INT_VEC3:
    case GL_UNSIGNED_INT_VEC4:
        input.kind = ScalarKind::Uint,
        input.components = static_cast<std::uint32_t>(type - GL_UNSIGNED_INT_VEC2 + 2);
        return true;
    default:
        return false;
    }
}

// Debug callback, installed only when MORROWGATE_GL_DEBUG is set. Only errors and high-severity
// messages are printed; everything else is dropped.
void GLAPIENTRY ReportGlMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message,
                                const void*) {
    if (type == GL_DEBUG_TYPE_ERROR || severity == GL_DEBUG_SEVERITY_HIGH) {
        std::fprintf(stderr, "GL: %s\n", message);
    }
}

} // namespace

// Every GL object this backend creates holds this same GlLife, so each can see when the backend
// and context are gone.
GlBackend::GlBackend() : m_Life(std::make_shared<GlLife>()) {}

GlBackend::~GlBackend() {
    // GL objects are deleted only while a context exists and CanCallGl allows it. Dropping the
    // back buffer first lets its texture be deleted while the context is still usable, if nothing
    // else holds it.
    if (m_GlContext && CanCallGl(m_Life)) {
        m_BackBuffer.reset();
        for (const auto& entry : m_Framebuffers) {
            glDeleteFramebuffers(1, &entry.second);
        }
        m_Framebuffers.clear();
        glDeleteFramebuffers(1, &m_BackBufferRead);
        glDeleteFramebuffers(1, &m_NoTargets);
        m_BackBufferDepth.reset();
        glDeleteVertexArrays(1, &m_VertexArray);
        glDeleteProgramPipelines(1, &m_Pipeline);
    }
    // Whatever still holds GL objects now only forgets them.
    m_Life->backend = nullptr;
    // With backend and context cleared, textures and buffers released later only forget their
    // names instead of calling into a dead context.
    m_Life->context = nullptr;
    if (m_GlContext) {
        // The window may be gone already; with no context SDL doesn't look at it.
        SDL_GL_MakeCurrent(m_Window, nullptr);
        // The context is released from being current before it is deleted.
        SDL_GL_DeleteContext(m_GlContext);
    }
    if (m_OwnsWindow && m_Window) {
        SDL_DestroyWindow(m_Window);
    }
    if (m_VideoStarted) {
        // Balances the SDL_InitSubSystem in Initialize. The flag is set only after that call
        // succeeded, so a failed start is not quit twice.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// Zero back-buffer sizes are rejected before anything is started. On later failures the partial
// state (video started, window, context) stays recorded, and the destructor releases it.
HRESULT GlBackend::Initialize(const DeviceOptions& options) {
    if (options.backBufferWidth == 0 || options.backBufferHeight == 0) {
        return E_INVALIDARG;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return E_FAIL;
    }
    m_VideoStarted = true;
    m_Window = static_cast<SDL_Window*>(options.window);
    if (!m_Window) {
        // The depth and stencil sizes must be requested before the window exists. A window passed
        // in by the caller gets the window path only if it was made the same way; otherwise
        // m_WindowHasDepthStencil is false and frames go offscreen.
        RequestWindowBuffers();
        m_Window = SDL_CreateWindow("MORROWGATE", 0, 0, static_cast<int>(options.backBufferWidth),
                                    static_cast<int>(options.backBufferHeight),
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!m_Window) {
            return E_FAIL;
        }
        m_OwnsWindow = true;
    }
    // Context attributes apply to the next SDL_GL_CreateContext, so they must come before it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // The same variable also prints shader link logs in CompileProgram.
    const bool debug = std::getenv("MORROWGATE_GL_DEBUG") != nullptr;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, debug ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
    m_GlContext = SDL_GL_CreateContext(m_Window);
    if (!m_GlContext) {
        std::fprintf(stderr, "OpenGL 4.5 context: %s\n", SDL_GetError());
        return E_FAIL;
    }
    // epoxy_gl_version reports major*10+minor, so 45 means 4.5.
    if (SDL_GL_MakeCurrent(m_Window, m_GlContext) != 0 || epoxy_gl_version() < 45) {
        return E_FAIL;
    }
    // m_Life is published only once the context is current, so objects never see a context that
    // cannot be used.
    m_Life->backend = this;
    m_Life->context = m_GlContext;
    // A refused vsync is only recorded; the sleep pacing in Present is controlled separately by
    // m_Pacing.
    m_VsyncRefused = SDL_GL_SetSwapInterval(1) != 0;
    m_HasS3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    if (debug) {
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(ReportGlMessage, nullptr);
    }

    // Depth 0..1 and a top-left origin, so framebuffer row 0 is the top of the picture.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    // Alignment 1 means rows are tightly packed in both directions: a 5-texel RGB row is 15 bytes
    // with no padding to 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // One pipeline and one vertex array stay bound for the backend's whole life. Shader stages are
    // attached to this pipeline rather than linked together.
    glCreateProgramPipelines(1, &m_Pipeline);
    glBindProgramPipeline(m_Pipeline);
    glCreateVertexArrays(1, &m_VertexArray);
    glBindVertexArray(m_VertexArray);

    m_BackBuffer = std::make_shared<GlTexture>(
        BackBufferDesc(options.backBufferWidth, options.backBufferHeight), m_Life);
    m_BackBufferDepth = std::make_shared<GlTexture>(
        BackBufferDepthDesc(options.backBufferWidth, options.backBufferHeight), m_Life);
    // Read framebuffer over the back buffer texture; Present uses it as the blit source.
    glCreateFramebuffers(1, &m_BackBufferRead);
    glNamedFramebufferTexture(m_BackBufferRead, GL_COLOR_ATTACHMENT0, m_BackBuffer->m_Name, 0);
    glNamedFramebufferReadBuffer(m_BackBufferRead, GL_COLOR_ATTACHMENT0);
    glCreateFramebuffers(1, &m_NoTargets);
    // A framebuffer with no attachments needs a default size, given here as the back buffer's, to
    // be complete for draws.
    glNamedFramebufferParameteri(m_NoTargets, GL_FRAMEBUFFER_DEFAULT_WIDTH,
                                 static_cast<GLint>(options.backBufferWidth));
    glNamedFramebufferParameteri(m_NoTargets, GL_FRAMEBUFFER_DEFAULT_HEIGHT,
                                 static_cast<GLint>(options.backBufferHeight));
    // The window can hold the back buffer only with a depth-stencil buffer like its own.
    GLint depthBits = 0, stencilBits = 0;
    glGetNamedFramebufferAttachmentParameteriv(0, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    glGetNamedFramebufferAttachmentParameteriv(0, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                               &stencilBits);
    // Only exactly 24-bit depth with 8-bit stencil matches the back buffer depth texture; any
    // other combination keeps frames offscreen.
    m_WindowHasDepthStencil = depthBits == 24 && stencilBits == 8;
    // Needs m_BackBuffer and m_WindowHasDepthStencil set above. m_Bound is still null here, so the
    // empty state's targets are applied.
    ChooseTarget();

    // The pipeline starts in the state a fresh context has.
    static const BoundState empty{};
    // Applying the default state once makes the tracked state and GL agree from the start.
    for (StateChange change : {StateChange::Blend, StateChange::DepthStencil, StateChange::Rasterizer}) {
        ApplyState(empty, change);
    }
    m_NextFrame = std::chrono::steady_clock::now();
    return S_OK;
}

bool GlBackend::IsFormatSupported(Format format) const {
    const GlFormat* entry = FindGlFormat(format, false);
    // Formats needing S3TC count as supported only when the driver has the extension.
    return entry && (!entry->needsS3tc || m_HasS3tc);
}

HRESULT GlBackend::CreateBuffer(const BufferDesc& desc, const SubresourceData* initialData,
                                std::shared_ptr<Buffer>& out) {
    auto buffer = std::make_shared<GlBuffer>(desc, m_Life);
    if (initialData) {
        // The CPU-side copy is filled first and then uploaded whole, so initialData must supply at
        // least byteWidth bytes.
        std::memcpy(buffer->Contents().data(), initialData->data, desc.byteWidth);
    }
    // Only Dynamic gets GL_DYNAMIC_DRAW; every other usage is uploaded as static.
    const GLenum usage = desc.usage == Usage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glNamedBufferData(buffer->m_Name, desc.byteWidth, buffer->Contents().data(), usage);
    out = std::move(buffer);
    return S_OK;
}

HRESULT GlBackend::CreateTexture(const TextureDesc& desc, const SubresourceData* initialData,
                                 std::shared_ptr<Texture>& out) {
    // Drains errors left by earlier calls, so the check below sees only errors from making this
    // texture. Any such error is reported as out of memory.
    while (glGetError() != GL_NO_ERROR) {
    }
    auto texture = std::make_shared<GlTexture>(desc, m_Life);
    if (glGetError() != GL_NO_ERROR) {
        return E_OUTOFMEMORY;
    }
    if (initialData) {
        for (std::uint32_t slice = 0; slice < desc.arraySize; ++slice) {
            for (std::uint32_t mip = 0; mip < desc.mipLevels; ++mip) {
                // Initial data is ordered slice by slice, each slice holding all its mips: with 3
                // mips, slice 1 mip 2 is entry 5.
                const SubresourceData& data = initialData[mip + slice * desc.mipLevels];
                Box box;
                // Each mip halves the size, floored but never below 1: width 100 at mip 3 is 12,
                // and width 1 at mip 2 stays 1.
                box.right = std::max(1u, desc.width >> mip);
                box.bottom = std::max(1u, desc.height >> mip);
                box.back = std::max(1u, desc.depth >> mip);
                WriteTexture(*texture, mip, slice, box, data.data, data.rowPitch, data.slicePitch);
            }
        }
    }
    out = std::move(texture);
    return S_OK;
}

HRESULT GlBackend::CreateShaderView(const std::shared_ptr<Texture>& texture, const ShaderViewDesc& desc,
                                    std::shared_ptr<ShaderView>& out) {
    out = std::make_shared<GlShaderView>(texture, desc, m_Life);
    return S_OK;
}

HRESULT GlBackend::CreateRenderTargetView(const std::shared_ptr<Texture>& texture,
                                          const RenderTargetViewDesc& desc,
                                          std::shared_ptr<RenderTargetView>& out) {
    // Render-target, depth-stencil and state objects only keep their descriptions; no GL object is
    // made until they are bound.
    out = std::make_shared<RenderTargetView>(texture, desc);
    return S_OK;
}

HRESULT GlBackend::CreateDepthStencilView(const std::shared_ptr<Texture>& texture,
                                          const DepthStencilViewDesc& desc,
                                          std::shared_ptr<DepthStencilView>& out) {
    out = std::make_shared<DepthStencilView>(texture, desc);
    return S_OK;
}

HRESULT GlBackend::CreateBlendState(const BlendDesc& desc, std::shared_ptr<BlendState>& out) {
    out = std::make_shared<BlendState>(desc);
    return S_OK;
}

HRESULT GlBackend::CreateDepthStencilState(const DepthStencilDesc& desc,
                                           std::shared_ptr<DepthStencilState>& out) {
    out = std::make_shared<DepthStencilState>(desc);
    return S_OK;
}

HRESULT GlBackend::CreateRasterizerState(const RasterizerDesc& desc, std::shared_ptr<RasterizerState>& out) {
    out = std::make_shared<RasterizerState>(desc);
    return S_OK;
}

HRESULT GlBackend::CreateSamplerState(const SamplerDesc& desc, std::shared_ptr<SamplerState>& out) {
    // Samplers, like shader views, hold a real GL object and so take m_Life.
    out = std::make_shared<GlSampler>(desc, m_Life);
    return S_OK;
}

GLuint GlBackend::CompileProgram(GLenum stage, const std::string& source) {
    const char* text = source.c_str();
    // glCreateShaderProgramv compiles and links a separable program in one step, so the link
    // status also covers compile errors.
    const GLuint program = glCreateShaderProgramv(stage, 1, &text);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        if (std::getenv("MORROWGATE_GL_DEBUG")) {
            char log[2048] = {};
            // The log is cut to 2047 characters plus the terminator.
            glGetProgramInfoLog(program, sizeof(log), nullptr, log);
            std::fprintf(stderr, "GL shader: %s\n", log);
        }
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

HRESULT GlBackend::CreateVertexShader(const std::string& source, std::shared_ptr<VertexShader>& out) {
    std::vector<ShaderInput> inputs;
    // The source is compiled twice: once here for reflection, where the program is thrown away,
    // and again below for the program that is kept.
    const HRESULT hr = ReadVertexInputs(source, inputs);
    if (Failed(hr)) {
        return E_FAIL;
    }
    const GLuint program = CompileProgram(GL_VERTEX_SHADER, source);
    if (program == 0) {
        return E_FAIL;
    }
    out = std::make_shared<GlVertexShader>(source, std::move(inputs), program, m_Life);
    return S_OK;
}

HRESULT GlBackend::CreatePixelShader(const std::string& source, std::shared_ptr<PixelShader>& out) {
    const GLuint program = CompileProgram(GL_FRAGMENT_SHADER, source);
    if (program == 0) {
        return E_FAIL;
    }
    // The pixel stage's constant slots sit above the vertex stage's.
    GLint blocks = 0;
    glGetProgramInterfaceiv(program, GL_UNIFORM_BLOCK, GL_ACTIVE_RESOURCES, &blocks);
    for (GLint i = 0; i < blocks; ++i) {
        const GLenum property = GL_BUFFER_BINDING;
        GLint binding = 0;
        glGetProgramResourceiv(program, GL_UNIFORM_BLOCK, static_cast<GLuint>(i), 1, &property, 1, nullptr,
                               &binding);
        // Example: a pixel block declared at binding 2 is moved to binding 18, out of the vertex
        // stage's range; ReflectConstantBlocks subtracts the base again.
        glUniformBlockBinding(program, static_cast<GLuint>(i),
                              static_cast<GLuint>(binding) + kPixelBlockBase);
    }
    out = std::make_shared<GlPixelShader>(source, program, m_Life);
    return S_OK;
}

HRESULT GlBackend::ReadVertexInputs(const std::string& source, std::vector<ShaderInput>& inputs) {
    const GLuint program = CompileProgram(GL_VERTEX_SHADER, source);
    if (program == 0) {
        return E_INVALIDARG;
    }
    // The output is cleared only after compiling succeeds; a failed compile leaves the caller's
    // vector as it was.
    inputs.clear();
    GLint count = 0;
    glGetProgramInterfaceiv(program, GL_PROGRAM_INPUT, GL_ACTIVE_RESOURCES, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[128] = {};
        // Names longer than 127 characters are truncated by the fixed buffer.
        glGetProgramResourceName(program, GL_PROGRAM_INPUT, static_cast<GLuint>(i), sizeof(name), nullptr,
                                 name);
        // Built-in inputs such as gl_VertexID have no vertex buffer source and are skipped.
        if (std::strncmp(name, "gl_", 3) == 0) {
            continue;
        }
        const GLenum properties[2] = {GL_TYPE, GL_LOCATION};
        GLint values[2] = {0, -1};
        glGetProgramResourceiv(program, GL_PROGRAM_INPUT, static_cast<GLuint>(i), 2, properties, 2, nullptr,
                               values);
        ShaderInput input;
        if (!ReadInputType(values[0], input)) {
            glDeleteProgram(program);
            return E_INVALIDARG;
        }
        input.location = values[1];
        std::string semantic = name;
        std::size_t digits = semantic.size();
        // Trailing digits become the semantic index: TEXCOORD1 gives TEXCOORD with index 1, while
        // POSITION keeps the default index. A name made only of digits is kept whole, because the
        // split needs at least one leading non-digit.
        while (digits > 0 && semantic[digits - 1] >= '0' && semantic[digits - 1] <= '9') {
            --digits;
        }
        if (digits > 0 && digits < semantic.size()) {
            input.semanticIndex = static_cast<std::uint32_t>(std::stoul(semantic.substr(digits)));
            semantic.resize(digits);
        }
        input.semanticName = semantic;
        inputs.push_back(input);
    }
    glDeleteProgram(program);
    return S_OK;
}

HRESULT GlBackend::ReflectConstantBlocks(DeviceObject& shader, std::vector<ConstantBlock>& blocks) {
    GLuint program = 0;
    bool pixel = false;
    // Only this backend's vertex and pixel shaders carry a program; any other object is rejected.
    if (auto* vs = dynamic_cast<GlVertexShader*>(&shader)) {
        program = vs->m_Program;
    } else if (auto* ps = dynamic_cast<GlPixelShader*>(&shader)) {
        program = ps->m_Program;
        pixel = true;
    } else {
        return E_INVALIDARG;
    }
    GLint blockCount = 0;
    glGetProgramInterfaceiv(program, GL_UNIFORM_BLOCK, GL_ACTIVE_RESOURCES, &blockCount);
    for (GLint b = 0; b < blockCount; ++b) {
        // Members are later filed by their program block index into this vector, so it is expected
        // to arrive empty.
        ConstantBlock block;
        char name[128] = {};
        glGetProgramResourceName(program, GL_UNIFORM_BLOCK, static_cast<GLuint>(b), sizeof(name), nullptr,
                                 name);
        block.name = name;
        const GLenum properties[2] = {GL_BUFFER_BINDING, GL_BUFFER_DATA_SIZE};
        GLint values[2] = {0, 0};
        glGetProgramResourceiv(program, GL_UNIFORM_BLOCK, static_cast<GLuint>(b), 2, properties, 2, nullptr,
                               values);
        // Pixel-stage bindings are shifted back by the base, so the reported slot matches the slot
        // the framework uses.
        block.slot = static_cast<std::uint32_t>(values[0]) - (pixel ? kPixelBlockBase : 0);
        block.size = static_cast<std::uint32_t>(values[1]);
        blocks.push_back(block);
    }
    GLint uniformCount = 0;
    glGetProgramInterfaceiv(program, GL_UNIFORM, GL_ACTIVE_RESOURCES, &uniformCount);
    for (GLint u = 0; u < uniformCount; ++u) {
        const GLenum properties[4] = {GL_BLOCK_INDEX, GL_OFFSET, GL_ARRAY_STRIDE, GL_MATRIX_STRIDE};
        GLint values[4] = {-1, 0, 0, 0};
        glGetProgramResourceiv(program, GL_UNIFORM, static_cast<GLuint>(u), 4, properties, 4, nullptr,
                               values);
        // Uniforms outside any block report index -1 and are skipped, as are indices past the
        // block count.
        if (values[0] < 0 || values[0] >= blockCount) {
            continue;
        }
        ConstantMember member;
        char name[128] = {};
        glGetProgramResourceName(program, GL_UNIFORM, static_cast<GLuint>(u), sizeof(name), nullptr, name);
        member.name = name;
        member.offset = static_cast<std::uint32_t>(values[1]);
        member.arrayStride = static_cast<std::uint32_t>(values[2]);
        member.matrixStride = static_cast<std::uint32_t>(values[3]);
        blocks[static_cast<std::size_t>(values[0])].members.push_back(member);
    }
    for (ConstantBlock& block : blocks) {
        // Members end up ordered by byte offset within each block, whatever order GL listed them
        // in.
        std::sort(block.members.begin(), block.members.end(),
                  [](const ConstantMember& a, const ConstantMember& b) { return a.offset < b.offset; });
    }
    return S_OK;
}

void GlBackend::ChooseTarget() {
    int drawableWidth = 0, drawableHeight = 0;
    platform::GetRealDrawableSize(m_Window, &drawableWidth, &drawableHeight);
    // Drawing into the window needs three things: it is allowed, the window has 24/8
    // depth-stencil, and the real drawable equals the back buffer size exactly. A 960x540 back
    // buffer in a 1920x1080 full-screen window therefore goes offscreen.
    const bool intoWindow = m_WindowAllowed && m_WindowHasDepthStencil &&
                            drawableWidth == static_cast<int>(m_BackBuffer->GetDesc().width) &&
                            drawableHeight == static_cast<int>(m_BackBuffer->GetDesc().height);
    if (intoWindow == m_IntoWindow) {
        return;
    }
    // Owed clears stay with the textures; the window's buffers start the next frame cleared anew.
    m_IntoWindow = intoWindow;
    // Marking the bound framebuffer unknown forces the render targets to be rebound for the new
    // target.
    m_BoundFramebuffer = ~0u;
    static const BoundState empty{};
    ApplyRenderTargets(m_Bound ? *m_Bound : empty);
}

void GlBackend::SetDrawIntoWindow(bool allowed) {
    m_WindowAllowed = allowed;
    ChooseTarget();
}

HRESULT GlBackend::Present(std::uint32_t, std::uint32_t) {
    // The back buffer gets its owed clears before the blit or swap shows it.
    SettleClears(m_BackBuffer->m_Name);
    if (!m_IntoWindow) {
        int drawableWidth = 0, drawableHeight = 0;
        platform::GetRealDrawableSize(m_Window, &drawableWidth, &drawableHeight);
        const auto width = static_cast<int>(m_BackBuffer->GetDesc().width);
        const auto height = static_cast<int>(m_BackBuffer->GetDesc().height);
        // Scale to the drawable, keeping the aspect; bars stay black.
        int outWidth = drawableWidth, outHeight = drawableWidth * height / std::max(1, width);
        if (outHeight > drawableHeight) {
            outHeight = drawableHeight;
            outWidth = drawableHeight * width / std::max(1, height);
        }
        const int left = (drawableWidth - outWidth) / 2;
        const int bottom = (drawableHeight - outHeight) / 2;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The window framebuffer is bound outside the tracking, so the tracked binding is marked
        // unknown.
        m_BoundFramebuffer = ~0u;
        // Scissor off and full colour mask let the black clear reach the whole window, bars
        // included.
        glDisable(GL_SCISSOR_TEST);
        glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        glClearNamedFramebufferfv(0, GL_COLOR, 0, black);
        // Row 0 of the back buffer is the top of the picture; the window's row 0 is its bottom.
        glBlitNamedFramebuffer(m_BackBufferRead, 0, 0, 0, width, height, left, bottom + outHeight,
                               left + outWidth, bottom, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    SDL_GL_SwapWindow(m_Window);
    // The drawable may have changed size since the last frame, so the target is re-chosen after
    // every swap. The targets are reapplied whenever the binding became unknown, through the blit
    // or a switch of target.
    ChooseTarget();
    static const BoundState empty{};
    const BoundState& bound = m_Bound ? *m_Bound : empty;
    if (m_BoundFramebuffer == ~0u) {
        ApplyRenderTargets(bound);
    }
    // Puts back the masks forced above for the letterbox clear.
    RestoreMasks();

    if (m_Pacing) {
        // 16667 µs is one frame at 60 Hz.
        const auto period = std::chrono::microseconds(16667);
        auto now = std::chrono::steady_clock::now();
        if (m_NextFrame > now) {
            std::this_thread::sleep_until(m_NextFrame);
            now = m_NextFrame;
        }
        // After a long stall the cadence starts again rather than racing to catch up.
        m_NextFrame = now - m_NextFrame > 4 * period ? now + period : m_NextFrame + period;
    }
    return S_OK;
}

HRESULT GlBackend::SetFullscreenState(bool fullScreen) {
    if (!platform::SetDesktopFullscreen(m_Window, fullScreen)) {
        return E_FAIL;
    }
    // The state is recorded only when SDL accepted the change; the drawable size changes with it,
    // so the target is re-chosen.
    m_FullScreen = fullScreen;
    ChooseTarget();
    return S_OK;
}

void RequestWindowBuffers() {
    // These attributes apply only to windows created after this call.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

HRESULT CreateGlBackend(const DeviceOptions& options, std::shared_ptr<Backend>& out) {
    auto backend = std::make_shared<GlBackend>();
    const HRESULT hr = backend->Initialize(options);
    // On failure the partly set-up backend is destroyed here, and its destructor releases whatever
    // Initialize got; out is left untouched.
    if (Failed(hr)) {
        return hr;
    }
    out = std::move(backend);
    return S_OK;
}

} // namespace tessera::gpu
