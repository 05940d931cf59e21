#include "platform/gpu/GlBackend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace tessera::gpu {

GLenum ComparisonToGl(ComparisonFunc func); // GlObjects.cpp

namespace {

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
    bool integer = false;
};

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
        return {GL_BGRA, GL_UNSIGNED_BYTE, true};
    case Format::R16G16_FLOAT:
        return {2, GL_HALF_FLOAT};
    case Format::R16G16B16A16_FLOAT:
        return {4, GL_HALF_FLOAT};
    default:
        return {};
    }
}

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

void GLAPIENTRY ReportGlMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message,
                                const void*) {
    if (type == GL_DEBUG_TYPE_ERROR || severity == GL_DEBUG_SEVERITY_HIGH) {
        std::fprintf(stderr, "GL: %s\n", message);
    }
}

} // namespace

GlBackend::GlBackend() : m_Life(std::make_shared<GlLife>()) {}

GlBackend::~GlBackend() {
    if (m_GlContext && CanCallGl(m_Life)) {
        m_BackBuffer.reset();
        for (const auto& entry : m_Framebuffers) {
            glDeleteFramebuffers(1, &entry.second);
        }
        m_Framebuffers.clear();
        glDeleteFramebuffers(1, &m_BackBufferRead);
        glDeleteVertexArrays(1, &m_VertexArray);
        glDeleteProgramPipelines(1, &m_Pipeline);
    }
    // Whatever still holds GL objects now only forgets them.
    m_Life->backend = nullptr;
    m_Life->context = nullptr;
    if (m_GlContext) {
        // The window may be gone already; with no context SDL doesn't look at it.
        SDL_GL_MakeCurrent(m_Window, nullptr);
        SDL_GL_DeleteContext(m_GlContext);
    }
    if (m_OwnsWindow && m_Window) {
        SDL_DestroyWindow(m_Window);
    }
    if (m_VideoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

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
        m_Window = SDL_CreateWindow("MORROWGATE", 0, 0, static_cast<int>(options.backBufferWidth),
                                    static_cast<int>(options.backBufferHeight),
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!m_Window) {
            return E_FAIL;
        }
        m_OwnsWindow = true;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    const bool debug = std::getenv("MORROWGATE_GL_DEBUG") != nullptr;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, debug ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
    m_GlContext = SDL_GL_CreateContext(m_Window);
    if (!m_GlContext) {
        std::fprintf(stderr, "OpenGL 4.5 context: %s\n", SDL_GetError());
        return E_FAIL;
    }
    if (SDL_GL_MakeCurrent(m_Window, m_GlContext) != 0 || epoxy_gl_version() < 45) {
        return E_FAIL;
    }
    m_Life->backend = this;
    m_Life->context = m_GlContext;
    m_VsyncRefused = SDL_GL_SetSwapInterval(1) != 0;
    m_HasS3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    if (debug) {
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(ReportGlMessage, nullptr);
    }

    // Depth 0..1 and a top-left origin, so framebuffer row 0 is the top of the picture.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glCreateProgramPipelines(1, &m_Pipeline);
    glBindProgramPipeline(m_Pipeline);
    glCreateVertexArrays(1, &m_VertexArray);
    glBindVertexArray(m_VertexArray);

    TextureDesc back;
    back.dimension = TextureDimension::Texture2D;
    back.width = options.backBufferWidth;
    back.height = options.backBufferHeight;
    back.format = Format::R8G8B8A8_UNORM;
    back.bindFlags = BindFlag::RenderTarget | BindFlag::ShaderResource;
    m_BackBuffer = std::make_shared<GlTexture>(back, m_Life);
    glCreateFramebuffers(1, &m_BackBufferRead);
    glNamedFramebufferTexture(m_BackBufferRead, GL_COLOR_ATTACHMENT0, m_BackBuffer->m_Name, 0);
    glNamedFramebufferReadBuffer(m_BackBufferRead, GL_COLOR_ATTACHMENT0);

    // The pipeline starts in the state a fresh context has.
    static const BoundState empty{};
    for (StateChange change : {StateChange::Blend, StateChange::DepthStencil, StateChange::Rasterizer}) {
        ApplyState(empty, change);
    }
    m_NextFrame = std::chrono::steady_clock::now();
    return S_OK;
}

bool GlBackend::IsFormatSupported(Format format) const {
    const GlFormat* entry = FindGlFormat(format, false);
    return entry && (!entry->needsS3tc || m_HasS3tc);
}

HRESULT GlBackend::CreateBuffer(const BufferDesc& desc, const SubresourceData* initialData,
                                std::shared_ptr<Buffer>& out) {
    auto buffer = std::make_shared<GlBuffer>(desc, m_Life);
    if (initialData) {
        std::memcpy(buffer->Contents().data(), initialData->data, desc.byteWidth);
    }
    const GLenum usage = desc.usage == Usage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glNamedBufferData(buffer->m_Name, desc.byteWidth, buffer->Contents().data(), usage);
    out = std::move(buffer);
    return S_OK;
}

HRESULT GlBackend::CreateTexture(const TextureDesc& desc, const SubresourceData* initialData,
                                 std::shared_ptr<Texture>& out) {
    while (glGetError() != GL_NO_ERROR) {
    }
    auto texture = std::make_shared<GlTexture>(desc, m_Life);
    if (glGetError() != GL_NO_ERROR) {
        return E_OUTOFMEMORY;
    }
    if (initialData) {
        for (std::uint32_t slice = 0; slice < desc.arraySize; ++slice) {
            for (std::uint32_t mip = 0; mip < desc.mipLevels; ++mip) {
                const SubresourceData& data = initialData[mip + slice * desc.mipLevels];
                Box box;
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
    out = std::make_shared<GlSampler>(desc, m_Life);
    return S_OK;
}

GLuint GlBackend::CompileProgram(GLenum stage, const std::string& source) {
    const char* text = source.c_str();
    const GLuint program = glCreateShaderProgramv(stage, 1, &text);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        if (std::getenv("MORROWGATE_GL_DEBUG")) {
            char log[2048] = {};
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
    inputs.clear();
    GLint count = 0;
    glGetProgramInterfaceiv(program, GL_PROGRAM_INPUT, GL_ACTIVE_RESOURCES, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[128] = {};
        glGetProgramResourceName(program, GL_PROGRAM_INPUT, static_cast<GLuint>(i), sizeof(name), nullptr,
                                 name);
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
        ConstantBlock block;
        char name[128] = {};
        glGetProgramResourceName(program, GL_UNIFORM_BLOCK, static_cast<GLuint>(b), sizeof(name), nullptr,
                                 name);
        block.name = name;
        const GLenum properties[2] = {GL_BUFFER_BINDING, GL_BUFFER_DATA_SIZE};
        GLint values[2] = {0, 0};
        glGetProgramResourceiv(program, GL_UNIFORM_BLOCK, static_cast<GLuint>(b), 2, properties, 2, nullptr,
                               values);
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
        std::sort(block.members.begin(), block.members.end(),
                  [](const ConstantMember& a, const ConstantMember& b) { return a.offset < b.offset; });
    }
    return S_OK;
}

void GlBackend::ForgetTexture(GLuint name) {
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();) {
        const auto& key = it->first;
        bool uses = false;
        for (std::size_t i = 0; i < key.size(); i += 2) {
            uses = uses || key[i] == name;
        }
        if (uses) {
            glDeleteFramebuffers(1, &it->second);
            it = m_Framebuffers.erase(it);
        } else {
            ++it;
        }
    }
}

GLuint GlBackend::FramebufferFor(const std::array<RenderTargetView*, kRenderTargetSlots>& colors,
                                 DepthStencilView* depth) {
    std::array<GLuint, 2 * kRenderTargetSlots + 2> key{};
    for (std::uint32_t i = 0; i < kRenderTargetSlots; ++i) {
        if (colors[i]) {
            key[2 * i] = static_cast<GlTexture*>(colors[i]->GetTexture())->m_Name;
            key[2 * i + 1] = colors[i]->GetDesc().mipSlice;
        }
    }
    if (depth) {
        key[2 * kRenderTargetSlots] = static_cast<GlTexture*>(depth->GetTexture())->m_Name;
        key[2 * kRenderTargetSlots + 1] = depth->GetDesc().mipSlice;
    }
    auto found = m_Framebuffers.find(key);
    if (found != m_Framebuffers.end()) {
        return found->second;
    }
    GLuint framebuffer = 0;
    glCreateFramebuffers(1, &framebuffer);
    std::array<GLenum, kRenderTargetSlots> drawBuffers{};
    for (std::uint32_t i = 0; i < kRenderTargetSlots; ++i) {
        drawBuffers[i] = GL_NONE;
        if (colors[i]) {
            glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0 + i, key[2 * i],
                                      static_cast<GLint>(key[2 * i + 1]));
            drawBuffers[i] = GL_COLOR_ATTACHMENT0 + i;
        }
    }
    glNamedFramebufferDrawBuffers(framebuffer, kRenderTargetSlots, drawBuffers.data());
    glNamedFramebufferReadBuffer(framebuffer, colors[0] ? GL_COLOR_ATTACHMENT0 : GL_NONE);
    if (depth) {
        const Format format = depth->GetDesc().format;
        const GLenum attachment =
            format == Format::D24_UNORM_S8_UINT || format == Format::D32_FLOAT_S8X24_UINT
                ? GL_DEPTH_STENCIL_ATTACHMENT
                : GL_DEPTH_ATTACHMENT;
        glNamedFramebufferTexture(framebuffer, attachment, key[2 * kRenderTargetSlots],
                                  static_cast<GLint>(key[2 * kRenderTargetSlots + 1]));
    }
    m_Framebuffers.emplace(key, framebuffer);
    return framebuffer;
}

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
        glColorMaski(i, (mask & ColorWrite::Red) != 0, (mask & ColorWrite::Green) != 0,
                     (mask & ColorWrite::Blue) != 0, (mask & ColorWrite::Alpha) != 0);
    }
    if (desc.alphaToCoverageEnable) {
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    } else {
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    }
    glBlendColor(state.blendFactor[0], state.blendFactor[1], state.blendFactor[2], state.blendFactor[3]);
}

void GlBackend::ApplyDepthStencil(const BoundState& state) {
    const DepthStencilDesc& desc =
        state.depthStencilState ? state.depthStencilState->GetDesc() : DefaultDepthStencilDesc();
    if (desc.depthEnable) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(desc.depthWriteMask == DepthWriteMask::All ? GL_TRUE : GL_FALSE);
    glDepthFunc(ComparisonToGl(desc.depthFunc));
    if (desc.stencilEnable) {
        glEnable(GL_STENCIL_TEST);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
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
        glPolygonOffset(desc.slopeScaledDepthBias, static_cast<float>(desc.depthBias));
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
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

void GlBackend::ApplyRenderTargets(const BoundState& state) {
    std::array<RenderTargetView*, kRenderTargetSlots> colors{};
    bool any = state.depthStencil != nullptr;
    for (std::uint32_t i = 0; i < kRenderTargetSlots; ++i) {
        colors[i] = state.renderTargets[i].get();
        any = any || colors[i];
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, any ? FramebufferFor(colors, state.depthStencil.get()) : 0);
}

void GlBackend::ApplyViewports(const BoundState& state) {
    for (std::size_t i = 0; i < state.viewports.size(); ++i) {
        const Viewport& v = state.viewports[i];
        glViewportIndexedf(static_cast<GLuint>(i), v.topLeftX, v.topLeftY, v.width, v.height);
        glDepthRangeIndexed(static_cast<GLuint>(i), v.minDepth, v.maxDepth);
    }
}

void GlBackend::ApplyState(const BoundState& state, StateChange change) {
    m_Bound = &state;
    switch (change) {
    case StateChange::ConstantBuffers:
        for (GLuint i = 0; i < kConstantBufferSlots; ++i) {
            const auto& vs = state.ConstantBuffer(ShaderStage::Vertex, i);
            const auto& ps = state.ConstantBuffer(ShaderStage::Pixel, i);
            glBindBufferBase(GL_UNIFORM_BUFFER, i, vs ? static_cast<GlBuffer*>(vs.get())->m_Name : 0);
            glBindBufferBase(GL_UNIFORM_BUFFER, kPixelBlockBase + i,
                             ps ? static_cast<GlBuffer*>(ps.get())->m_Name : 0);
        }
        break;
    case StateChange::ShaderResources:
        for (GLuint i = 0; i < kGlTextureUnits; ++i) {
            const auto& view = state.pixelResources[i];
            glBindTextureUnit(i, view ? static_cast<GlShaderView*>(view.get())->m_Name : 0);
        }
        break;
    case StateChange::Samplers:
        for (GLuint i = 0; i < kSamplerSlots; ++i) {
            const auto& sampler = state.pixelSamplers[i];
            glBindSampler(i, sampler ? static_cast<GlSampler*>(sampler.get())->m_Name : 0);
        }
        break;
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

void GlBackend::UploadBuffer(Buffer& buffer, std::uint32_t offset, std::uint32_t size, bool discard) {
    auto& gl = static_cast<GlBuffer&>(buffer);
    if (discard) {
        glNamedBufferData(gl.m_Name, buffer.GetDesc().byteWidth, buffer.GetContents().data(),
                          GL_DYNAMIC_DRAW);
    } else {
        glNamedBufferSubData(gl.m_Name, offset, size, buffer.GetContents().data() + offset);
    }
}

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
    if (format.compressed) {
        const std::uint32_t blockBytes = FormatElementBytes(desc.format);
        const std::uint32_t blocksWide = (box.right - box.left + 3) / 4;
        const std::uint32_t blockRows = (box.bottom - box.top + 3) / 4;
        const std::uint32_t tightRow = blocksWide * blockBytes;
        const std::uint32_t layers = static_cast<std::uint32_t>(d);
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
        default:
            glCompressedTextureSubImage3D(texture.m_Name, level, x, y, layer, w, h, 1, format.internalFormat,
                                          bytes, pixels);
            break;
        }
        return;
    }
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
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
}

void GlBackend::UploadTexture(Texture& texture, std::uint32_t subresource, const Box& box, const void* data,
                              std::uint32_t rowPitch, std::uint32_t depthPitch) {
    const std::uint32_t mips = texture.GetDesc().mipLevels;
    WriteTexture(static_cast<GlTexture&>(texture), subresource % mips, subresource / mips, box, data,
                 rowPitch, depthPitch);
}

bool GlBackend::PrepareVertexInput(const BoundState& state) {
    if (!state.inputLayout) {
        return false;
    }
    std::uint32_t enabled = 0;
    for (const LayoutElement& element : state.inputLayout->GetElements()) {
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
    glVertexArrayElementBuffer(
        m_VertexArray, state.indexBuffer ? static_cast<GlBuffer*>(state.indexBuffer.get())->m_Name : 0);
    return true;
}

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
    const std::size_t offset = state.indexOffset + static_cast<std::size_t>(start) * (wide ? 4 : 2);
    glDrawElementsBaseVertex(mode, static_cast<GLsizei>(count), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(offset), baseVertex);
}

void GlBackend::ClearRenderTarget(RenderTargetView& view, const float color[4]) {
    std::array<RenderTargetView*, kRenderTargetSlots> colors{};
    colors[0] = &view;
    const GLuint framebuffer = FramebufferFor(colors, nullptr);
    // Clears ignore the write mask and the scissor.
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glClearNamedFramebufferfv(framebuffer, GL_COLOR, 0, color);
    static const BoundState empty{};
    const BoundState& bound = m_Bound ? *m_Bound : empty;
    ApplyBlend(bound);
    ApplyRasterizer(bound);
}

void GlBackend::ClearDepthStencil(DepthStencilView& view, std::uint32_t flags, float depth,
                                  std::uint8_t stencil) {
    const GLuint framebuffer = FramebufferFor({}, &view);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glDisable(GL_SCISSOR_TEST);
    const float clamped = std::clamp(depth, 0.0f, 1.0f);
    const bool hasStencil = view.GetDesc().format == Format::D24_UNORM_S8_UINT ||
                            view.GetDesc().format == Format::D32_FLOAT_S8X24_UINT;
    if ((flags & ClearFlag::Depth) != 0 && (flags & ClearFlag::Stencil) != 0 && hasStencil) {
        glClearNamedFramebufferfi(framebuffer, GL_DEPTH_STENCIL, 0, clamped, stencil);
    } else if ((flags & ClearFlag::Depth) != 0) {
        glClearNamedFramebufferfv(framebuffer, GL_DEPTH, 0, &clamped);
    } else if ((flags & ClearFlag::Stencil) != 0 && hasStencil) {
        const GLint value = stencil;
        glClearNamedFramebufferiv(framebuffer, GL_STENCIL, 0, &value);
    }
    static const BoundState empty{};
    const BoundState& bound = m_Bound ? *m_Bound : empty;
    ApplyDepthStencil(bound);
    ApplyRasterizer(bound);
}

HRESULT GlBackend::ReadPixels(RenderTargetView& view, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                              std::uint32_t height, std::vector<std::uint8_t>& rgba) {
    std::array<RenderTargetView*, kRenderTargetSlots> colors{};
    colors[0] = &view;
    const GLuint framebuffer = FramebufferFor(colors, nullptr);
    rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadPixels(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR ? S_OK : E_FAIL;
}

HRESULT GlBackend::ReadDepth(DepthStencilView& view, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                             std::uint32_t height, std::vector<float>& depth) {
    auto* texture = static_cast<GlTexture*>(view.GetTexture());
    depth.assign(static_cast<std::size_t>(width) * height, 0.0f);
    glGetTextureSubImage(texture->m_Name, static_cast<GLint>(view.GetDesc().mipSlice), static_cast<GLint>(x),
                         static_cast<GLint>(y), 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
                         1, GL_DEPTH_COMPONENT, GL_FLOAT, static_cast<GLsizei>(depth.size() * sizeof(float)),
                         depth.data());
    return glGetError() == GL_NO_ERROR ? S_OK : E_FAIL;
}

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
    report.depthWriteEnabled = report.depthTestEnabled && depthWrite == GL_TRUE;
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    report.depthFunc = ComparisonFromGl(value);
    report.stencilEnabled = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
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
        out.filter = static_cast<Filter>((minLinear ? 0x10u : 0u) | (magLinear ? 0x4u : 0u) |
                                         (mipLinear ? 0x1u : 0u) | (comparison ? 0x80u : 0u));
        out.addressU = AddressFromGl(s);
        out.addressV = AddressFromGl(t);
        out.addressW = AddressFromGl(r);
        out.comparison = comparison ? ComparisonFromGl(compareFunc) : ComparisonFunc::Never;
    }
    glActiveTexture(GL_TEXTURE0);
    GLint program = 0;
    glGetProgramPipelineiv(m_Pipeline, GL_VERTEX_SHADER, &program);
    report.vertexShaderBound = program != 0;
    glGetProgramPipelineiv(m_Pipeline, GL_FRAGMENT_SHADER, &program);
    report.pixelShaderBound = program != 0;
    for (GLuint i = 0; i < kConstantBufferSlots; ++i) {
        GLint buffer = 0;
        glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, i, &buffer);
        report.vertexConstants[i] = buffer != 0;
        glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, kPixelBlockBase + i, &buffer);
        report.pixelConstants[i] = buffer != 0;
    }
    return report;
}

HRESULT GlBackend::Present(std::uint32_t, std::uint32_t) {
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(m_Window, &drawableWidth, &drawableHeight);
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
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glClearNamedFramebufferfv(0, GL_COLOR, 0, black);
    // Row 0 of the back buffer is the top of the picture; the window's row 0 is its bottom.
    glBlitNamedFramebuffer(m_BackBufferRead, 0, 0, 0, width, height, left, bottom + outHeight,
                           left + outWidth, bottom, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    SDL_GL_SwapWindow(m_Window);
    static const BoundState empty{};
    const BoundState& bound = m_Bound ? *m_Bound : empty;
    ApplyRenderTargets(bound);
    ApplyBlend(bound);
    ApplyRasterizer(bound);

    if (m_Pacing) {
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
    if (SDL_SetWindowFullscreen(m_Window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        return E_FAIL;
    }
    m_FullScreen = fullScreen;
    return S_OK;
}

HRESULT CreateGlBackend(const DeviceOptions& options, std::shared_ptr<Backend>& out) {
    auto backend = std::make_shared<GlBackend>();
    const HRESULT hr = backend->Initialize(options);
    if (Failed(hr)) {
        return hr;
    }
    out = std::move(backend);
    return S_OK;
}

} // namespace tessera::gpu
