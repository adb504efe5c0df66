#include "platform/Gfx_DeviceGL.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Gfx_GL.h"
#include "platform/Platform_Time.h"

namespace gfx {

namespace gl {
bool LoadFunctions(Functions* f, const char** missing)
{
#define LX_GL_LOAD(ret, name, args)                                                           \
    f->name = reinterpret_cast<ret(*) args>(SDL_GL_GetProcAddress("gl" #name));               \
    if (!f->name) {                                                                           \
        if (missing) *missing = "gl" #name;                                                   \
        return false;                                                                         \
    }
    LX_GL_FUNCTIONS(LX_GL_LOAD)
#undef LX_GL_LOAD
    f->ClearTexImage = reinterpret_cast<void (*)(GLuint, GLint, GLenum, GLenum, const void*)>(
        SDL_GL_GetProcAddress("glClearTexImage"));
    return true;
}
}  // namespace gl

const char* ResultText(Result r)
{
    switch (r) {
    case Result::Ok: return "ok";
    case Result::Failed: return "failed";
    case Result::InvalidArg: return "invalid argument";
    case Result::NotCompatible: return "not compatible";
    case Result::DeviceRemoved: return "device removed";
    case Result::DeviceReset: return "device reset";
    case Result::InvalidCall: return "invalid call";
    case Result::Occluded: return "occluded";
    case Result::NotFound: return "not found";
    case Result::NotAvailable: return "not currently available";
    }
    return "unknown";
}

uint32_t BytesPerPixel(Format f)
{
    switch (f) {
    case Format::RGBA8:
    case Format::BGRA8:
    case Format::R32F:
    case Format::D24S8:
    case Format::Float1:
    case Format::UByte4Norm:
    case Format::UByte4: return 4;
    case Format::B5G6R5:
    case Format::R16F: return 2;
    case Format::Float2: return 8;
    case Format::Float3: return 12;
    case Format::Float4: return 16;
    default: return 1;
    }
}

namespace {
using namespace gl;

enum class Kind : uint8_t {
    Free, Buffer, Texture, ShaderResourceView, RenderTargetView, DepthStencilView, BlendState,
    DepthStencilState, RasterizerState, SamplerState, VertexShader, PixelShader, InputLayout
};

struct Object {
    Kind kind = Kind::Free;
    GLuint name = 0;  // buffer, texture, sampler or shader object
    BufferDesc buffer;
    Texture2DDesc texture;
    bool backBuffer = false;
    std::vector<uint8_t> cpu;  // staging textures: level 0 pixels
    Handle of = 0;             // views: the texture
    // Render targets of one level and sample: every texel holds this colour
    // (a clear of the whole view, nothing written since).
    bool uniform = false;
    float uniformColour[4] = {0, 0, 0, 0};
    BlendDesc blend;
    DepthStencilDesc depthStencil;
    RasterizerDesc rasterizer;
    SamplerDesc sampler;
    std::vector<std::string> inputs;  // vertex shader: the names of its inputs
    std::vector<InputElement> elements;
    std::vector<std::string> semantics;  // copies of the element names
};

struct Program {
    GLuint name = 0;
    GLint flipLocation = -1;
    struct Attribute {
        std::string name;
        GLint location;
    };
    std::vector<Attribute> attributes;
};

struct TexFormat {
    GLenum internal, format, type;
};
bool GLFormat(Format f, TexFormat* out)
{
    switch (f) {
    case Format::RGBA8: *out = {RGBA8, RGBA, UNSIGNED_BYTE}; return true;
    case Format::BGRA8: *out = {RGBA8, BGRA, UNSIGNED_BYTE}; return true;
    case Format::B5G6R5: *out = {RGB565, RGB, UNSIGNED_SHORT_5_6_5}; return true;
    case Format::R16F: *out = {R16F, RED, HALF_FLOAT}; return true;
    case Format::R32F: *out = {R32F, RED, FLOAT}; return true;
    case Format::D24S8: *out = {DEPTH24_STENCIL8, DEPTH_STENCIL, UNSIGNED_INT_24_8}; return true;
    default: return false;
    }
}

GLenum GLBlend(Blend b)
{
    switch (b) {
    case Blend::Zero: return ZERO;
    case Blend::One: return ONE;
    case Blend::SrcColor: return SRC_COLOR;
    case Blend::InvSrcColor: return ONE_MINUS_SRC_COLOR;
    case Blend::SrcAlpha: return SRC_ALPHA;
    case Blend::InvSrcAlpha: return ONE_MINUS_SRC_ALPHA;
    case Blend::DestAlpha: return DST_ALPHA;
    case Blend::InvDestAlpha: return ONE_MINUS_DST_ALPHA;
    case Blend::DestColor: return DST_COLOR;
    case Blend::InvDestColor: return ONE_MINUS_DST_COLOR;
    case Blend::SrcAlphaSat: return SRC_ALPHA_SATURATE;
    case Blend::BlendFactor: return CONSTANT_COLOR;
    case Blend::InvBlendFactor: return ONE_MINUS_CONSTANT_COLOR;
    }
    return ZERO;
}

GLenum GLCompare(Compare c)
{
    uint32_t v = uint32_t(c);
    return (v >= 1 && v <= 8) ? GLenum(NEVER + v - 1) : GLenum(NEVER + 7);
}

GLenum GLStencilOp(StencilOp op)
{
    switch (op) {
    case StencilOp::Keep: return KEEP;
    case StencilOp::Zero: return ZERO;
    case StencilOp::Replace: return REPLACE;
    case StencilOp::IncrSat: return INCR;
    case StencilOp::DecrSat: return DECR;
    case StencilOp::Invert: return INVERT;
    case StencilOp::Incr: return INCR_WRAP;
    case StencilOp::Decr: return DECR_WRAP;
    }
    return KEEP;
}

bool IsGLSL(const void* code, uint32_t bytes)
{
    const char* p = static_cast<const char*>(code);
    uint32_t i = 0;
    while (i < bytes && (p[i] == ' ' || p[i] == '\t' || p[i] == '\r' || p[i] == '\n')) ++i;
    if (bytes - i < 8 || std::memcmp(p + i, "#version", 8) != 0) return false;
    for (uint32_t k = i; k < bytes; ++k)
        if (p[k] == 0) return false;  // text only, no terminator inside
    return true;
}

// The names of the global `in` declarations of a vertex shader.
std::vector<std::string> ScanInputs(const std::string& src)
{
    std::vector<std::string> names;
    size_t i = 0, n = src.size();
    int depth = 0;
    auto ident = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; };
    while (i < n) {
        char c = src[i];
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            while (i < n && src[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            size_t e = src.find("*/", i + 2);
            i = e == std::string::npos ? n : e + 2;
            continue;
        }
        if (c == '#') {
            while (i < n && src[i] != '\n') ++i;
            continue;
        }
        if (c == '{') ++depth;
        if (c == '}') --depth;
        if (depth == 0 && ident(c) && (i == 0 || !ident(src[i - 1]))) {
            size_t s = i;
            while (i < n && ident(src[i])) ++i;
            if (src.compare(s, i - s, "in") == 0) {
                // "in" [qualifiers] type name ;
                size_t semi = src.find(';', i);
                if (semi == std::string::npos) break;
                size_t e = semi;
                while (e > i && !ident(src[e - 1])) --e;
                size_t b = e;
                while (b > i && ident(src[b - 1])) --b;
                if (b < e) names.push_back(src.substr(b, e - b));
                i = semi + 1;
            }
            continue;
        }
        ++i;
    }
    return names;
}

// "in_POSITION0" or "in_POSITION" for index 0.
bool InputMatches(const std::string& input, const char* semantic, uint32_t index)
{
    std::string base = std::string("in_") + semantic;
    if (input == base + std::to_string(index)) return true;
    return index == 0 && input == base;
}

// The number after a suffix such as "_vs" at the end of a name, or -1.
int SuffixSlot(const char* name, const char* tag)
{
    std::string s(name);
    size_t bracket = s.find('[');
    if (bracket != std::string::npos) s.resize(bracket);
    size_t p = s.rfind(tag);
    if (p == std::string::npos) return -1;
    size_t d = p + std::strlen(tag);
    if (d >= s.size()) return -1;
    int v = 0;
    for (size_t k = d; k < s.size(); ++k) {
        if (s[k] < '0' || s[k] > '9') return -1;
        v = v * 10 + (s[k] - '0');
        if (v > 64) return -1;
    }
    return v;
}

class DeviceGL final : public Device {
public:
    DeviceGL(SDL_Window* window, SDL_GLContext context, const Functions& f) : m_window(window), m_context(context), gl(f)
    {
        m_objects.resize(1);  // handle 0 is none
        gl.GenVertexArrays(1, &m_vao);
        gl.BindVertexArray(m_vao);
        gl.GenFramebuffers(1, &m_drawFbo);
        gl.GenFramebuffers(1, &m_scratchFbo);
        gl.GenFramebuffers(1, &m_scratchFbo2);
        GLint v = 0;
        gl.GetIntegerv(MAX_TEXTURE_SIZE, &v);
        m_maxTexture = uint32_t(v > 0 ? v : 2048);
        gl.GetIntegerv(MAX_SAMPLES, &v);
        m_maxSamples = uint32_t(v > 0 ? v : 1);
        GLint count = 0;
        bool clearTexture = false;
        gl.GetIntegerv(NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i) {
            const char* e = reinterpret_cast<const char*>(gl.GetStringi(EXTENSIONS, GLuint(i)));
            if (e && (std::strcmp(e, "GL_EXT_texture_filter_anisotropic") == 0 ||
                      std::strcmp(e, "GL_ARB_texture_filter_anisotropic") == 0))
                m_anisotropy = true;
            if (e && std::strcmp(e, "GL_ARB_clear_texture") == 0) clearTexture = true;
        }
        // An address is handed out for any name; only the extension says the
        // call is there.
        if (!clearTexture) gl.ClearTexImage = nullptr;
        gl.PixelStorei(UNPACK_ALIGNMENT, 1);
        gl.PixelStorei(PACK_ALIGNMENT, 1);
        // The window is read from the buffer it is drawn into (back or front,
        // as the surface was made).
        GLint drawBuffer = 0;
        gl.GetIntegerv(DRAW_BUFFER, &drawBuffer);
        m_windowBuffer = drawBuffer ? GLenum(drawBuffer) : GLenum(BACK_LEFT);
        m_stateDirty = true;
    }

    ~DeviceGL() override
    {
        gl.Finish();
        for (const HeldPass& p : m_held) LetGo(p);
        for (Handle h = 1; h < m_objects.size(); ++h) Release(h);
        for (auto& p : m_programs) gl.DeleteProgram(p.second.name);
        gl.DeleteFramebuffers(1, &m_drawFbo);
        gl.DeleteFramebuffers(1, &m_scratchFbo);
        gl.DeleteFramebuffers(1, &m_scratchFbo2);
        gl.DeleteVertexArrays(1, &m_vao);
        SDL_GL_DeleteContext(m_context);
    }

    std::string m_shaderLog;
    // Colour clears of whole textures by the texture (where the context can);
    // off, every clear goes through a framebuffer.
    bool m_textureClears = true;
    // Vertices drawn between hand-overs to the rasteriser; 0 never hands over.
    uint32_t m_submitVertices = 4080;
    HandOverCount HandOvers() const { return {m_handOvers, m_held.size()}; }

    // ------------------------------------------------------------ objects
    Handle NewObject(Kind kind)
    {
        Handle h;
        if (!m_free.empty()) {
            h = m_free.back();
            m_free.pop_back();
        } else {
            h = Handle(m_objects.size());
            m_objects.emplace_back();
        }
        m_objects[h] = Object();
        m_objects[h].kind = kind;
        return h;
    }
    Object* Get(Handle h, Kind kind)
    {
        if (h == 0 || h >= m_objects.size() || m_objects[h].kind != kind) return nullptr;
        return &m_objects[h];
    }
    Object* GetAny(Handle h)
    {
        if (h == 0 || h >= m_objects.size() || m_objects[h].kind == Kind::Free) return nullptr;
        return &m_objects[h];
    }

    Result CreateBuffer(const BufferDesc& desc, const void* initial, Handle* out) override
    {
        *out = 0;
        if (desc.bytes == 0) return Result::InvalidArg;
        Handle h = NewObject(Kind::Buffer);
        Object& o = m_objects[h];
        o.buffer = desc;
        gl.GenBuffers(1, &o.name);
        GLenum target = Target(o);
        gl.BindBuffer(target, o.name);
        gl.BufferData(target, GLsizeiptr(desc.bytes), initial, desc.usage == Usage::Dynamic ? DYNAMIC_DRAW : STATIC_DRAW);
        gl.BindBuffer(target, 0);
        m_boundVertexBuffer = 0;
        if (gl.GetError() != NO_ERROR_) {
            Release(h);
            return Result::Failed;
        }
        *out = h;
        return Result::Ok;
    }

    GLenum Target(const Object& o) const
    {
        if (o.buffer.bind & BindConstantBuffer) return UNIFORM_BUFFER;
        if (o.buffer.bind & BindIndexBuffer) return ELEMENT_ARRAY_BUFFER;
        return ARRAY_BUFFER;
    }

    Result CreateTexture2D(const Texture2DDesc& desc, const SubresourceData* initial, Handle* out) override
    {
        *out = 0;
        if (desc.width == 0 || desc.height == 0 || desc.width > m_maxTexture || desc.height > m_maxTexture ||
            desc.mipLevels == 0)
            return Result::InvalidArg;
        TexFormat tf{};
        if (!GLFormat(desc.format, &tf)) return Result::InvalidArg;
        if (desc.format == Format::RGBA8 && (desc.bind & BindRenderTarget) && desc.samples <= 1) tf = TargetRGBA8();
        Handle h = NewObject(Kind::Texture);
        Object& o = m_objects[h];
        o.texture = desc;
        uint32_t bpp = BytesPerPixel(desc.format);
        if (desc.usage == Usage::Staging) {
            o.cpu.assign(size_t(desc.width) * desc.height * bpp, 0);
            if (initial && initial[0].data) CopyRows(o.cpu.data(), desc.width * bpp, initial[0].data,
                                                     initial[0].rowPitch, desc.width * bpp, desc.height);
            *out = h;
            return Result::Ok;
        }
        gl.GenTextures(1, &o.name);
        if (desc.samples > 1) {
            gl.BindTexture(TEXTURE_2D_MULTISAMPLE, o.name);
            gl.TexImage2DMultisample(TEXTURE_2D_MULTISAMPLE, GLsizei(desc.samples), tf.internal, GLsizei(desc.width),
                                     GLsizei(desc.height), 1);
            gl.BindTexture(TEXTURE_2D_MULTISAMPLE, 0);
        } else {
            gl.ActiveTexture(TEXTURE0);
            gl.BindTexture(TEXTURE_2D, o.name);
            uint32_t w = desc.width, hgt = desc.height;
            for (uint32_t level = 0; level < desc.mipLevels; ++level) {
                const void* data = nullptr;
                if (initial && initial[level].data) {
                    data = initial[level].data;
                    gl.PixelStorei(UNPACK_ROW_LENGTH, GLint(initial[level].rowPitch / bpp));
                }
                gl.TexImage2D(TEXTURE_2D, GLint(level), GLint(tf.internal), GLsizei(w), GLsizei(hgt), 0, tf.format,
                              tf.type, data);
                gl.PixelStorei(UNPACK_ROW_LENGTH, 0);
                w = w > 1 ? w / 2 : 1;
                hgt = hgt > 1 ? hgt / 2 : 1;
            }
            // Every texture knows its last level, so a texture of one level is
            // complete under any filter.
            gl.TexParameteri(TEXTURE_2D, TEXTURE_BASE_LEVEL, 0);
            gl.TexParameteri(TEXTURE_2D, TEXTURE_MAX_LEVEL, GLint(desc.mipLevels - 1));
            gl.BindTexture(TEXTURE_2D, 0);
            m_boundUnitsDirty = true;
        }
        if (gl.GetError() != NO_ERROR_) {
            Release(h);
            return Result::Failed;
        }
        *out = h;
        return Result::Ok;
    }

    // An RGBA8 render target is stored in blue-green-red-alpha order (the
    // unsized format with BGRA data picks that storage): the software
    // rasteriser draws screen-aligned rectangles, in place of two triangles
    // each, only into such a target. Uploads and read-backs of RGBA data
    // convert, copies go through the framebuffer, so the texels are the same.
    static TexFormat TargetRGBA8() { return TexFormat{RGBA, BGRA, UNSIGNED_BYTE}; }

    static void CopyRows(uint8_t* dst, uint32_t dstPitch, const void* src, uint32_t srcPitch, uint32_t rowBytes,
                         uint32_t rows)
    {
        const uint8_t* s = static_cast<const uint8_t*>(src);
        if (srcPitch == 0) srcPitch = rowBytes;
        for (uint32_t r = 0; r < rows; ++r) std::memcpy(dst + size_t(r) * dstPitch, s + size_t(r) * srcPitch, rowBytes);
    }

    Result MakeView(Handle texture, Kind kind, uint32_t bindNeeded, Handle* out)
    {
        *out = 0;
        Object* t = Get(texture, Kind::Texture);
        if (!t || t->texture.usage == Usage::Staging) return Result::InvalidArg;
        if (!t->backBuffer && !(t->texture.bind & bindNeeded)) return Result::InvalidArg;
        if (t->backBuffer && kind != Kind::RenderTargetView) return Result::InvalidArg;
        Handle h = NewObject(kind);
        m_objects[h].of = texture;
        *out = h;
        return Result::Ok;
    }
    Result CreateShaderResourceView(Handle texture, Handle* out) override
    {
        Object* t = Get(texture, Kind::Texture);
        if (t && t->texture.samples > 1) return Result::InvalidArg;
        return MakeView(texture, Kind::ShaderResourceView, BindShaderResource, out);
    }
    Result CreateRenderTargetView(Handle texture, Handle* out) override
    {
        return MakeView(texture, Kind::RenderTargetView, BindRenderTarget, out);
    }
    Result CreateDepthStencilView(Handle texture, Handle* out) override
    {
        Object* t = Get(texture, Kind::Texture);
        if (t && t->texture.format != Format::D24S8) return Result::InvalidArg;
        return MakeView(texture, Kind::DepthStencilView, BindDepthStencil, out);
    }

    Result CreateBlendState(const BlendDesc& desc, Handle* out) override
    {
        *out = NewObject(Kind::BlendState);
        m_objects[*out].blend = desc;
        return Result::Ok;
    }
    Result CreateDepthStencilState(const DepthStencilDesc& desc, Handle* out) override
    {
        *out = NewObject(Kind::DepthStencilState);
        m_objects[*out].depthStencil = desc;
        return Result::Ok;
    }
    Result CreateRasterizerState(const RasterizerDesc& desc, Handle* out) override
    {
        *out = NewObject(Kind::RasterizerState);
        m_objects[*out].rasterizer = desc;
        return Result::Ok;
    }
    Result CreateSamplerState(const SamplerDesc& desc, Handle* out) override
    {
        Handle h = NewObject(Kind::SamplerState);
        Object& o = m_objects[h];
        o.sampler = desc;
        gl.GenSamplers(1, &o.name);
        GLenum minf, magf = desc.magLinear ? LINEAR : NEAREST;
        if (desc.anisotropic) {
            minf = LINEAR_MIPMAP_LINEAR;
            magf = LINEAR;
        } else if (desc.minLinear) {
            minf = desc.mipLinear ? LINEAR_MIPMAP_LINEAR : LINEAR_MIPMAP_NEAREST;
        } else {
            minf = desc.mipLinear ? NEAREST_MIPMAP_LINEAR : NEAREST_MIPMAP_NEAREST;
        }
        gl.SamplerParameteri(o.name, TEXTURE_MIN_FILTER, GLint(minf));
        gl.SamplerParameteri(o.name, TEXTURE_MAG_FILTER, GLint(magf));
        auto wrap = [](Address a) { return GLint(a == Address::Wrap ? REPEAT : CLAMP_TO_EDGE); };
        gl.SamplerParameteri(o.name, TEXTURE_WRAP_S, wrap(desc.u));
        gl.SamplerParameteri(o.name, TEXTURE_WRAP_T, wrap(desc.v));
        gl.SamplerParameteri(o.name, TEXTURE_WRAP_R, wrap(desc.w));
        gl.SamplerParameterf(o.name, TEXTURE_LOD_BIAS, desc.mipBias);
        gl.SamplerParameterf(o.name, TEXTURE_MIN_LOD, desc.minLod);
        gl.SamplerParameterf(o.name, TEXTURE_MAX_LOD, desc.maxLod);
        gl.SamplerParameterfv(o.name, TEXTURE_BORDER_COLOR, desc.border);
        gl.SamplerParameteri(o.name, TEXTURE_COMPARE_MODE, 0);
        if (m_anisotropy)
            gl.SamplerParameterf(o.name, TEXTURE_MAX_ANISOTROPY,
                                 desc.anisotropic ? float(desc.maxAnisotropy < 1 ? 1 : desc.maxAnisotropy) : 1.0f);
        *out = h;
        return Result::Ok;
    }

    Result CompileShader(GLenum type, const std::string& text, GLuint* out)
    {
        GLuint s = gl.CreateShader(type);
        const char* src = text.c_str();
        GLint len = GLint(text.size());
        gl.ShaderSource(s, 1, &src, &len);
        gl.CompileShader(s);
        GLint ok = 0;
        gl.GetShaderiv(s, COMPILE_STATUS, &ok);
        if (!ok) {
            GLint n = 0;
            gl.GetShaderiv(s, INFO_LOG_LENGTH, &n);
            m_shaderLog.assign(size_t(n > 0 ? n : 1), '\0');
            gl.GetShaderInfoLog(s, GLsizei(m_shaderLog.size()), nullptr, m_shaderLog.data());
            m_shaderLog.resize(std::strlen(m_shaderLog.c_str()));
            gl.DeleteShader(s);
            return Result::NotCompatible;
        }
        *out = s;
        return Result::Ok;
    }

    Result CreateVertexShader(const void* code, uint32_t bytes, Handle* out) override
    {
        *out = 0;
        if (!code || !IsGLSL(code, bytes)) return Result::NotCompatible;
        std::string src(static_cast<const char*>(code), bytes);
        // The vertex program runs inside a wrapper that turns its clip-space
        // output into this device's: y flipped for texture targets (rows stay
        // top first) and depth 0..1 mapped onto -1..1.
        size_t eol = src.find('\n');
        std::string head = eol == std::string::npos ? src + "\n" : src.substr(0, eol + 1);
        std::string body = eol == std::string::npos ? "" : src.substr(eol + 1);
        std::string wrapped = head + "#define main lx_program_main\n#line 2\n" + body +
                              "\n#undef main\nuniform float lx_FlipY;\nvoid main() {\n    lx_program_main();\n"
                              "    gl_Position.y *= lx_FlipY;\n    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;\n}\n";
        GLuint s = 0;
        Result r = CompileShader(VERTEX_SHADER, wrapped, &s);
        if (r != Result::Ok) return r;
        Handle h = NewObject(Kind::VertexShader);
        m_objects[h].name = s;
        m_objects[h].inputs = ScanInputs(body);
        *out = h;
        return Result::Ok;
    }

    Result CreatePixelShader(const void* code, uint32_t bytes, Handle* out) override
    {
        *out = 0;
        if (!code || !IsGLSL(code, bytes)) return Result::NotCompatible;
        GLuint s = 0;
        Result r = CompileShader(FRAGMENT_SHADER, std::string(static_cast<const char*>(code), bytes), &s);
        if (r != Result::Ok) return r;
        Handle h = NewObject(Kind::PixelShader);
        m_objects[h].name = s;
        *out = h;
        return Result::Ok;
    }

    Result CreateInputLayout(const InputElement* elements, uint32_t count, Handle vertexShader, Handle* out) override
    {
        *out = 0;
        Object* vs = Get(vertexShader, Kind::VertexShader);
        if (!vs || (count > 0 && !elements)) return Result::InvalidArg;
        for (const std::string& input : vs->inputs) {
            bool found = false;
            for (uint32_t i = 0; i < count && !found; ++i)
                found = InputMatches(input, elements[i].semantic, elements[i].semanticIndex);
            if (!found) return Result::InvalidArg;
        }
        Handle h = NewObject(Kind::InputLayout);
        Object& o = m_objects[h];
        o.semantics.reserve(count);
        for (uint32_t i = 0; i < count; ++i) o.semantics.emplace_back(elements[i].semantic ? elements[i].semantic : "");
        for (uint32_t i = 0; i < count; ++i) {
            InputElement e = elements[i];
            e.semantic = o.semantics[i].c_str();
            o.elements.push_back(e);
        }
        *out = h;
        return Result::Ok;
    }

    void Release(Handle h) override
    {
        Object* o = GetAny(h);
        if (!o) return;
        // State objects come and go between draws; only the cleared view or
        // its texture ends the waiting clear.
        for (int i = 0; i < m_pendingCount; ++i) {
            const Object* pending = Get(m_pending[i].view, Kind::RenderTargetView);
            if (pending && (h == m_pending[i].view || h == pending->of)) MakePendingClearAt(i--);
        }
        for (int i = 0; i < m_depthCount; ++i) {
            const Object* pending = Get(m_depths[i].view, Kind::DepthStencilView);
            if (pending && (h == m_depths[i].view || h == pending->of)) MakePendingDepthClearAt(i--);
        }
        o = GetAny(h);
        switch (o->kind) {
        case Kind::Buffer: gl.DeleteBuffers(1, &o->name); break;
        case Kind::Texture:
            if (o->name) gl.DeleteTextures(1, &o->name);
            break;
        case Kind::SamplerState: gl.DeleteSamplers(1, &o->name); break;
        case Kind::VertexShader:
        case Kind::PixelShader: {
            gl.DeleteShader(o->name);
            for (auto it = m_programs.begin(); it != m_programs.end();) {
                if (it->first.first == h || it->first.second == h) {
                    gl.DeleteProgram(it->second.name);
                    it = m_programs.erase(it);
                } else {
                    ++it;
                }
            }
            m_currentProgram = nullptr;
            break;
        }
        default: break;
        }
        *o = Object();
        m_free.push_back(h);
        m_stateDirty = true;
        m_boundUnitsDirty = true;
        m_targetsDirty = true;
        m_boundVertexBuffer = 0;
    }

    uint32_t CheckMultisampleQualityLevels(Format format, uint32_t samples) override
    {
        TexFormat tf{};
        if (!GLFormat(format, &tf) || format == Format::B5G6R5) return 0;
        return (samples >= 1 && samples <= m_maxSamples) ? 1 : 0;
    }
    uint32_t MaxTextureSize() override { return m_maxTexture; }

    // ------------------------------------------------------------ context
    void IASetInputLayout(Handle layout) override { m_layout = layout; m_attribsDirty = true; }
    void IASetVertexBuffer(Handle buffer, uint32_t stride, uint32_t offset) override
    {
        m_vb = buffer;
        m_stride = stride;
        m_vbOffset = offset;
        m_attribsDirty = true;
    }
    void IASetPrimitiveTopology(Topology t) override { m_topology = t; }
    void VSSetShader(Handle s) override { m_vs = s; }
    void PSSetShader(Handle s) override { m_ps = s; }
    void VSSetConstantBuffers(uint32_t slot, uint32_t count, const Handle* b) override
    {
        for (uint32_t i = 0; i < count && slot + i < kMaxConstantSlots; ++i) m_vsCB[slot + i] = b ? b[i] : 0;
    }
    void PSSetConstantBuffers(uint32_t slot, uint32_t count, const Handle* b) override
    {
        for (uint32_t i = 0; i < count && slot + i < kMaxConstantSlots; ++i) m_psCB[slot + i] = b ? b[i] : 0;
    }
    void PSSetShaderResources(uint32_t slot, uint32_t count, const Handle* v) override
    {
        for (uint32_t i = 0; i < count && slot + i < kMaxStages; ++i) m_srv[slot + i] = v ? v[i] : 0;
        m_boundUnitsDirty = true;
    }
    void PSSetSamplers(uint32_t slot, uint32_t count, const Handle* s) override
    {
        for (uint32_t i = 0; i < count && slot + i < kMaxStages; ++i) m_samplers[slot + i] = s ? s[i] : 0;
        m_boundUnitsDirty = true;
    }
    void OMSetRenderTargets(uint32_t count, const Handle* views, Handle depth) override
    {
        for (int i = 0; i < kMaxRenderTargets; ++i) m_rtv[i] = (views && uint32_t(i) < count) ? views[i] : 0;
        m_dsv = depth;
        m_targetsDirty = true;
    }
    void OMSetBlendState(Handle state, const float factor[4], uint32_t) override
    {
        m_blend = state;
        for (int i = 0; i < 4; ++i) m_blendFactor[i] = factor ? factor[i] : 1.0f;
        m_stateDirty = true;
    }
    void OMSetDepthStencilState(Handle state, uint32_t ref) override
    {
        m_depthStencil = state;
        m_stencilRef = ref;
        m_stateDirty = true;
    }
    void RSSetState(Handle state) override { m_raster = state; m_stateDirty = true; }
    void RSSetViewport(const Viewport& vp) override { m_viewport = vp; m_stateDirty = true; }
    void RSSetScissorRect(const Rect& r) override { m_scissor = r; m_stateDirty = true; }

    Result Map(Handle resource, uint32_t subresource, MapMode mode, Mapped* out) override
    {
        *out = Mapped();
        Object* o = GetAny(resource);
        if (!o) return Result::InvalidArg;
        if (o->kind == Kind::Texture) {
            if (o->texture.usage != Usage::Staging || subresource != 0) return Result::InvalidArg;
            out->data = o->cpu.data();
            out->rowPitch = o->texture.width * BytesPerPixel(o->texture.format);
            return Result::Ok;
        }
        if (o->kind != Kind::Buffer) return Result::InvalidArg;
        GLbitfield access = 0;
        switch (mode) {
        case MapMode::Read: access = MAP_READ_BIT; break;
        case MapMode::Write: access = MAP_WRITE_BIT; break;
        case MapMode::WriteDiscard: access = MAP_WRITE_BIT | MAP_INVALIDATE_BUFFER_BIT; break;
        case MapMode::WriteNoOverwrite: access = MAP_WRITE_BIT | MAP_UNSYNCHRONIZED_BIT; break;
        }
        GLenum target = Target(*o);
        gl.BindBuffer(target, o->name);
        void* p = gl.MapBufferRange(target, 0, GLsizeiptr(o->buffer.bytes), access);
        if (target == ARRAY_BUFFER) m_boundVertexBuffer = o->name;
        if (!p) return Result::Failed;
        out->data = p;
        out->rowPitch = o->buffer.bytes;
        return Result::Ok;
    }

    void Unmap(Handle resource, uint32_t) override
    {
        Object* o = Get(resource, Kind::Buffer);
        if (!o) return;
        GLenum target = Target(*o);
        gl.BindBuffer(target, o->name);
        gl.UnmapBuffer(target);
        if (target == ARRAY_BUFFER) m_boundVertexBuffer = o->name;
    }

    static uint32_t LevelSize(uint32_t size, uint32_t level)
    {
        size >>= level;
        return size ? size : 1;
    }

    void UpdateSubresource(Handle resource, uint32_t sub, const Box* box, const void* data, uint32_t rowPitch) override
    {
        Object* o = GetAny(resource);
        if (!o || !data) return;
        if (o->kind == Kind::Buffer) {
            uint32_t begin = box ? box->left : 0, end = box ? box->right : o->buffer.bytes;
            if (end > o->buffer.bytes) end = o->buffer.bytes;
            if (begin >= end) return;
            GLenum target = Target(*o);
            gl.BindBuffer(target, o->name);
            gl.BufferSubData(target, GLintptr(begin), GLsizeiptr(end - begin), data);
            if (target == ARRAY_BUFFER) m_boundVertexBuffer = o->name;
            return;
        }
        if (o->kind != Kind::Texture || o->backBuffer || o->texture.samples > 1) return;
        if (sub >= o->texture.mipLevels) return;
        MakePendingClearsOf(resource, 0);
        o->uniform = false;
        uint32_t w = LevelSize(o->texture.width, sub), h = LevelSize(o->texture.height, sub);
        Box b = box ? *box : Box{0, 0, w, h};
        if (b.right > w) b.right = w;
        if (b.bottom > h) b.bottom = h;
        if (b.left >= b.right || b.top >= b.bottom) return;
        uint32_t bpp = BytesPerPixel(o->texture.format);
        if (rowPitch == 0) rowPitch = (b.right - b.left) * bpp;
        if (o->texture.usage == Usage::Staging) {
            uint32_t pitch = o->texture.width * bpp;
            CopyRows(o->cpu.data() + size_t(b.top) * pitch + size_t(b.left) * bpp, pitch, data, rowPitch,
                     (b.right - b.left) * bpp, b.bottom - b.top);
            return;
        }
        TexFormat tf{};
        GLFormat(o->texture.format, &tf);
        gl.ActiveTexture(TEXTURE0);
        gl.BindTexture(TEXTURE_2D, o->name);
        gl.PixelStorei(UNPACK_ROW_LENGTH, GLint(rowPitch / bpp));
        gl.TexSubImage2D(TEXTURE_2D, GLint(sub), GLint(b.left), GLint(b.top), GLsizei(b.right - b.left),
                         GLsizei(b.bottom - b.top), tf.format, tf.type, data);
        gl.PixelStorei(UNPACK_ROW_LENGTH, 0);
        m_boundUnitsDirty = true;
    }

    // Attaches level `level` of a texture (or nothing) to the read side of a scratch framebuffer.
    void AttachRead(GLuint fbo, Object* t, uint32_t level)
    {
        gl.BindFramebuffer(READ_FRAMEBUFFER, fbo);
        GLenum attach = t->texture.format == Format::D24S8 ? DEPTH_STENCIL_ATTACHMENT : COLOR_ATTACHMENT0;
        gl.FramebufferTexture2D(READ_FRAMEBUFFER, attach, t->texture.samples > 1 ? TEXTURE_2D_MULTISAMPLE : TEXTURE_2D,
                                t->name, GLint(level));
        gl.ReadBuffer(attach == COLOR_ATTACHMENT0 ? COLOR_ATTACHMENT0 : NONE);
    }
    void DetachRead(GLuint fbo, Object* t)
    {
        GLenum attach = t->texture.format == Format::D24S8 ? DEPTH_STENCIL_ATTACHMENT : COLOR_ATTACHMENT0;
        gl.BindFramebuffer(READ_FRAMEBUFFER, fbo);
        gl.FramebufferTexture2D(READ_FRAMEBUFFER, attach, TEXTURE_2D, 0, 0);
        gl.BindFramebuffer(READ_FRAMEBUFFER, 0);
    }

    void CopyResource(Handle dest, Handle source) override
    {
        MakePendingClearsOf(dest, source);
        Object* s = Get(source, Kind::Texture);
        if (s) {
            for (uint32_t l = 0; l < s->texture.mipLevels; ++l) CopySubresourceRegion(dest, l, 0, 0, source, l, nullptr);
            return;
        }
        Object* sb = Get(source, Kind::Buffer);
        Object* db = Get(dest, Kind::Buffer);
        if (!sb || !db) return;
        uint32_t n = sb->buffer.bytes < db->buffer.bytes ? sb->buffer.bytes : db->buffer.bytes;
        Mapped m;
        if (Map(source, 0, MapMode::Read, &m) != Result::Ok) return;
        std::vector<uint8_t> tmp(static_cast<uint8_t*>(m.data), static_cast<uint8_t*>(m.data) + n);
        Unmap(source, 0);
        Box b{0, 0, n, 1};
        UpdateSubresource(dest, 0, &b, tmp.data(), n);
    }

    void CopySubresourceRegion(Handle dest, uint32_t destSub, uint32_t x, uint32_t y, Handle source, uint32_t sourceSub,
                               const Box* box) override
    {
        MakePendingClearsOf(dest, source);
        Object* d = Get(dest, Kind::Texture);
        Object* s = Get(source, Kind::Texture);
        if (d) d->uniform = false;
        if (d && s && d->backBuffer && !s->backBuffer) return CopyToWindow(*s, sourceSub, x, y, box);
        if (!d || !s || d == s || d->texture.format != s->texture.format || s->texture.samples > 1) return;
        if (sourceSub >= s->texture.mipLevels || destSub >= d->texture.mipLevels) return;
        uint32_t sw = s->backBuffer ? m_swapW : LevelSize(s->texture.width, sourceSub);
        uint32_t sh = s->backBuffer ? m_swapH : LevelSize(s->texture.height, sourceSub);
        Box b = box ? *box : Box{0, 0, sw, sh};
        if (b.right > sw) b.right = sw;
        if (b.bottom > sh) b.bottom = sh;
        uint32_t dw = LevelSize(d->texture.width, destSub), dh = LevelSize(d->texture.height, destSub);
        if (x >= dw || y >= dh || b.left >= b.right || b.top >= b.bottom) return;
        uint32_t w = b.right - b.left, h = b.bottom - b.top;
        if (w > dw - x) w = dw - x;
        if (h > dh - y) h = dh - y;
        TexFormat tf{};
        GLFormat(s->texture.format, &tf);
        uint32_t bpp = BytesPerPixel(s->texture.format);
        if (s->texture.usage == Usage::Staging) {
            // From CPU memory: an upload into the destination.
            uint32_t pitch = s->texture.width * bpp;
            Box db{x, y, x + w, y + h};
            UpdateSubresource(dest, destSub, &db, s->cpu.data() + size_t(b.top) * pitch + size_t(b.left) * bpp, pitch);
            return;
        }
        if (s->backBuffer) {
            gl.BindFramebuffer(READ_FRAMEBUFFER, 0);
            gl.ReadBuffer(m_windowBuffer);
        } else {
            AttachRead(m_scratchFbo, s, sourceSub);
        }
        DriverPass();
        if (d->texture.usage == Usage::Staging) {
            uint32_t pitch = d->texture.width * bpp;
            uint8_t* base = d->cpu.data() + size_t(y) * pitch + size_t(x) * bpp;
            if (s->backBuffer) {
                // The window's rows run bottom up.
                for (uint32_t r = 0; r < h; ++r)
                    gl.ReadPixels(GLint(b.left), GLint(m_drawableH - 1 - (b.top + r)), GLsizei(w), 1, tf.format, tf.type,
                                  base + size_t(r) * pitch);
            } else {
                gl.PixelStorei(PACK_ROW_LENGTH, GLint(d->texture.width));
                gl.ReadPixels(GLint(b.left), GLint(b.top), GLsizei(w), GLsizei(h), tf.format, tf.type, base);
                gl.PixelStorei(PACK_ROW_LENGTH, 0);
            }
        } else if (!s->backBuffer) {
            gl.ActiveTexture(TEXTURE0);
            gl.BindTexture(TEXTURE_2D, d->name);
            gl.CopyTexSubImage2D(TEXTURE_2D, GLint(destSub), GLint(x), GLint(y), GLint(b.left), GLint(b.top), GLsizei(w),
                                 GLsizei(h));
            DriverPassDone();
            m_boundUnitsDirty = true;
        }
        if (!s->backBuffer) DetachRead(m_scratchFbo, s);
        gl.BindFramebuffer(READ_FRAMEBUFFER, 0);
        m_targetsDirty = true;
    }

    // A region of a colour texture of 8-bit channels into the window at
    // (x, y), texel for pixel, through the framebuffers: the software
    // rasteriser copies the rows (on the calling thread) where a draw of the
    // same texels would send every pixel through its rasterising threads.
    // The window's rows run bottom up, so the destination is given flipped.
    void CopyToWindow(Object& s, uint32_t sourceSub, uint32_t x, uint32_t y, const Box* box)
    {
        const bool colour8 = s.texture.format == Format::RGBA8 || s.texture.format == Format::BGRA8;
        if (!colour8 || s.texture.samples > 1 || s.texture.usage == Usage::Staging || sourceSub >= s.texture.mipLevels)
            return;
        const uint32_t sw = LevelSize(s.texture.width, sourceSub), sh = LevelSize(s.texture.height, sourceSub);
        Box b = box ? *box : Box{0, 0, sw, sh};
        if (b.right > sw) b.right = sw;
        if (b.bottom > sh) b.bottom = sh;
        if (x >= m_swapW || y >= m_swapH || b.left >= b.right || b.top >= b.bottom) return;
        uint32_t w = b.right - b.left, h = b.bottom - b.top;
        if (w > m_swapW - x) w = m_swapW - x;
        if (h > m_swapH - y) h = m_swapH - y;
        AttachRead(m_scratchFbo, &s, sourceSub);
        gl.BindFramebuffer(DRAW_FRAMEBUFFER, 0);
        // Every pixel of the region and every channel, whatever the scissor
        // and the mask left by the last draw (both are set again before the next).
        gl.Disable(SCISSOR_TEST);
        gl.ColorMask(1, 1, 1, 1);
        const GLint top = GLint(m_drawableH) - GLint(y);
        DriverPass();
        gl.BlitFramebuffer(GLint(b.left), GLint(b.top), GLint(b.left + w), GLint(b.top + h), GLint(x), top,
                           GLint(x + w), top - GLint(h), COLOR_BUFFER_BIT, NEAREST);
        DriverPassDone();
        DetachRead(m_scratchFbo, &s);
        m_targetsDirty = true;
        m_stateDirty = true;
    }

    void ResolveSubresource(Handle dest, uint32_t, Handle source, uint32_t, Format) override
    {
        MakePendingClearsOf(dest, source);
        Object* d = Get(dest, Kind::Texture);
        Object* s = Get(source, Kind::Texture);
        if (d) d->uniform = false;
        if (!d || !s || s->texture.samples <= 1 || d->texture.samples > 1) return;
        AttachRead(m_scratchFbo, s, 0);
        gl.BindFramebuffer(DRAW_FRAMEBUFFER, m_scratchFbo2);
        gl.FramebufferTexture2D(DRAW_FRAMEBUFFER, COLOR_ATTACHMENT0, TEXTURE_2D, d->name, 0);
        GLenum db = COLOR_ATTACHMENT0;
        gl.DrawBuffers(1, &db);
        gl.Disable(SCISSOR_TEST);
        GLint w = GLint(s->texture.width), h = GLint(s->texture.height);
        DriverPass();
        gl.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, COLOR_BUFFER_BIT, NEAREST);
        DriverPassDone();
        gl.FramebufferTexture2D(DRAW_FRAMEBUFFER, COLOR_ATTACHMENT0, TEXTURE_2D, 0, 0);
        DetachRead(m_scratchFbo, s);
        m_targetsDirty = true;
        m_stateDirty = true;
    }

    // Binds a scratch framebuffer with just this view (or the window) for a clear.
    bool BindForClear(Handle view, Kind kind)
    {
        Object* v = Get(view, kind);
        if (!v) return false;
        Object* t = Get(v->of, Kind::Texture);
        if (!t) return false;
        m_boundKey = TargetKey{};
        if (t->backBuffer) {
            m_boundKey.window = true;
            gl.BindFramebuffer(DRAW_FRAMEBUFFER, 0);
        } else {
            (kind == Kind::RenderTargetView ? m_boundKey.colour[0] : m_boundKey.depth) = t->name;
            gl.BindFramebuffer(DRAW_FRAMEBUFFER, m_scratchFbo2);
            GLenum target = t->texture.samples > 1 ? TEXTURE_2D_MULTISAMPLE : TEXTURE_2D;
            gl.FramebufferTexture2D(DRAW_FRAMEBUFFER, COLOR_ATTACHMENT0, target, kind == Kind::RenderTargetView ? t->name : 0, 0);
            gl.FramebufferTexture2D(DRAW_FRAMEBUFFER, DEPTH_STENCIL_ATTACHMENT, target,
                                    kind == Kind::DepthStencilView ? t->name : 0, 0);
            GLenum db = kind == Kind::RenderTargetView ? COLOR_ATTACHMENT0 : NONE;
            gl.DrawBuffers(1, &db);
        }
        // Clears reach every pixel and channel whatever the masks and scissor.
        gl.Disable(SCISSOR_TEST);
        gl.ColorMask(1, 1, 1, 1);
        gl.DepthMask(1);
        gl.StencilMaskSeparate(FRONT_AND_BACK, 0xFF);
        m_stateDirty = true;
        m_targetsDirty = true;
        return true;
    }
    void UnbindClear()
    {
        gl.BindFramebuffer(DRAW_FRAMEBUFFER, m_scratchFbo2);
        gl.FramebufferTexture2D(DRAW_FRAMEBUFFER, COLOR_ATTACHMENT0, TEXTURE_2D, 0, 0);
        gl.FramebufferTexture2D(DRAW_FRAMEBUFFER, DEPTH_STENCIL_ATTACHMENT, TEXTURE_2D, 0, 0);
        gl.BindFramebuffer(DRAW_FRAMEBUFFER, 0);
    }

    // A colour clear waits for the next draw: when that draw goes to the
    // cleared view alone, the clear is made just before it, on the texture
    // itself where it can be (below) and otherwise on the draw's own
    // framebuffer, where the software rasteriser folds it into the tiles of
    // the same pass instead of writing the whole target in a pass of its own.
    // Every call that could see or change the target's texels otherwise
    // (copies, updates, reads, presents, the release of the view or its
    // texture, flushes, a draw that samples it or draws into it beside other
    // targets) makes the waiting clear first. Clears of a few targets wait
    // side by side, so a target cleared every frame and never drawn into (an
    // application surface holding only its colour) is never cleared at all;
    // a later clear of the same texture hides an earlier one that waits.
    void ClearRenderTargetView(Handle view, const float colour[4]) override
    {
        Object* v = Get(view, Kind::RenderTargetView);
        Object* t = v ? Get(v->of, Kind::Texture) : nullptr;
        if (!t) return;
        t->uniform = !t->backBuffer && t->texture.mipLevels == 1 && t->texture.samples <= 1;
        for (int i = 0; i < 4; ++i) t->uniformColour[i] = colour[i];
        for (int i = 0; i < m_pendingCount; ++i)
            if (PendingTexture(i) == v->of) DropPending(i--);
        if (m_pendingCount == kPendingClears) MakePendingClearAt(0);
        PendingClear& p = m_pending[m_pendingCount++];
        p.view = view;
        for (int i = 0; i < 4; ++i) p.colour[i] = colour[i];
    }
    // The texture a waiting clear's view is of (0 when the view is gone).
    Handle PendingTexture(int i)
    {
        const Object* v = Get(m_pending[i].view, Kind::RenderTargetView);
        return v ? v->of : 0;
    }
    void DropPending(int i)
    {
        for (int k = i + 1; k < m_pendingCount; ++k) m_pending[k - 1] = m_pending[k];
        --m_pendingCount;
    }
    // Every waiting colour clear, in the order they were asked for.
    void MakePendingClear()
    {
        while (m_pendingCount > 0) MakePendingClearAt(0);
    }
    void MakePendingClearAt(int i)
    {
        const PendingClear p = m_pending[i];
        DropPending(i);
        if (ClearByTexture(p.view, p.colour)) return;
        if (!BindForClear(p.view, Kind::RenderTargetView)) return;
        PlainClear(p.colour);
        UnbindClear();
    }
    // A colour clear of a texture of 8-bit channels made on the texture itself
    // rather than through a framebuffer: the software rasteriser then fills
    // the rows in one pass on the calling thread, where a framebuffer clear
    // sends every 64x64 tile of the target through its rasterising threads
    // (about ten times as long for 1920x1080, and on the frame's critical
    // path when the clear is folded into the first draw). Only colours whose
    // channels lie on whole steps of 1/255 go this way: those give the same
    // bytes under any rounding, so the texels are the ones a framebuffer
    // clear writes. The texture's level 0 is the whole of what a render
    // target view clears; clears ignore the scissor and masks either way.
    bool CanClearTextures() const { return gl.ClearTexImage != nullptr; }
    bool ClearByTexture(Handle view, const float colour[4])
    {
        if (!m_textureClears || !gl.ClearTexImage) return false;
        const Object* v = Get(view, Kind::RenderTargetView);
        const Object* t = v ? Get(v->of, Kind::Texture) : nullptr;
        if (!t || t->backBuffer || t->texture.samples > 1 || t->texture.usage == Usage::Staging ||
            (t->texture.format != Format::RGBA8 && t->texture.format != Format::BGRA8))
            return false;
        uint8_t bytes[4];
        for (int i = 0; i < 4; ++i) {
            const float scaled = colour[i] * 255.0f;
            if (!(scaled >= 0.0f && scaled <= 255.0f)) return false;
            const int k = int(scaled + 0.5f);
            if (std::fabs(scaled - float(k)) > 1.0f / 1024.0f) return false;
            bytes[i] = uint8_t(k);
        }
        gl.ClearTexImage(t->name, 0, RGBA, UNSIGNED_BYTE, bytes);
        return true;
    }
    // A plain clear: some drivers drop a buffer clear of the window.
    void PlainClear(const float colour[4])
    {
        Rendering();
        gl.ClearColor(colour[0], colour[1], colour[2], colour[3]);
        gl.Clear(COLOR_BUFFER_BIT);
    }
    // Whether the draw's targets or textures include a waiting clear's texture.
    bool TouchesPendingTexture(int i)
    {
        const Object* pending = Get(m_pending[i].view, Kind::RenderTargetView);
        if (!pending) return true;
        const auto ofPending = [&](Handle view, Kind kind) {
            const Object* v = Get(view, kind);
            return v && v->of == pending->of;
        };
        for (Handle v : m_rtv)
            if (ofPending(v, Kind::RenderTargetView)) return true;
        for (Handle v : m_srv)
            if (ofPending(v, Kind::ShaderResourceView)) return true;
        return false;
    }
    // The waiting clear of the view the draw goes to alone, on the
    // framebuffer the draw has bound; clears reach every pixel and channel.
    // A draw that neither samples nor writes another waiting clear's texture
    // leaves that clear waiting (the window's clear under a frame drawn first
    // into a surface); one that does has it made first.
    void ClearBeforeDraw()
    {
        if (m_pendingCount == 0) return;
        bool alone = true;
        for (int i = 1; i < kMaxRenderTargets; ++i) alone = alone && m_rtv[i] == 0;
        Handle own = 0;
        bool made = false;
        for (int i = 0; i < m_pendingCount; ++i) {
            if (alone && m_pending[i].view == m_rtv[0]) {
                own = m_rtv[0];
            } else if (TouchesPendingTexture(i)) {
                MakePendingClearAt(i--);
                made = true;
            }
        }
        if (made) ApplyTargets();
        for (int i = 0; i < m_pendingCount && own; ++i) {
            if (m_pending[i].view != own) continue;
            const PendingClear p = m_pending[i];
            DropPending(i);
            if (ClearByTexture(p.view, p.colour)) break;
            gl.Disable(SCISSOR_TEST);
            gl.ColorMask(1, 1, 1, 1);
            PlainClear(p.colour);
            m_stateDirty = true;
            break;
        }
    }
    // A waiting colour clear stays waiting: clears of depth and of colour
    // touch different textures, so their order does not matter. A clear of
    // both depth and stencil waits in the same way for the first draw that
    // attaches its view, and is made on that draw's framebuffer; draws that
    // do not attach it leave it waiting.
    void ClearDepthStencilView(Handle view, uint32_t flags, float depth, uint8_t stencil) override
    {
        const Object* v = Get(view, Kind::DepthStencilView);
        const Object* vt = v ? Get(v->of, Kind::Texture) : nullptr;
        if (!vt || vt->backBuffer) return;
        if ((flags & (ClearDepth | ClearStencil)) == (ClearDepth | ClearStencil)) {
            // Clears of a few depth textures wait side by side, as colour
            // clears do; a later one of the same texture hides an earlier.
            for (int i = 0; i < m_depthCount; ++i)
                if (PendingDepthTexture(i) == v->of) DropPendingDepth(i--);
            if (m_depthCount == kPendingClears) MakePendingDepthClearAt(0);
            m_depths[m_depthCount++] = {view, depth, stencil};
            return;
        }
        MakePendingDepthClear();
        ClearDepthStencilNow(view, flags, depth, stencil);
    }
    Handle PendingDepthTexture(int i)
    {
        const Object* v = Get(m_depths[i].view, Kind::DepthStencilView);
        return v ? v->of : 0;
    }
    void DropPendingDepth(int i)
    {
        for (int k = i + 1; k < m_depthCount; ++k) m_depths[k - 1] = m_depths[k];
        --m_depthCount;
    }
    void MakePendingDepthClear()
    {
        while (m_depthCount > 0) MakePendingDepthClearAt(0);
    }
    void MakePendingDepthClearAt(int i)
    {
        const PendingDepth p = m_depths[i];
        DropPendingDepth(i);
        ClearDepthStencilNow(p.view, ClearDepth | ClearStencil, p.depth, p.stencil);
    }
    void MakePendingClears()
    {
        MakePendingClear();
        MakePendingDepthClear();
    }
    // The waiting clears of two textures (0: none), for a copy, an update or
    // a present that sees or changes them alone: the clears of other
    // targets wait on, and a target that is cleared every frame and read by
    // no copy (the application surface holding only its colour, the
    // screen's depth) is not cleared at all.
    void MakePendingClearsOf(Handle a, Handle b)
    {
        for (int i = 0; i < m_pendingCount; ++i) {
            const Handle t = PendingTexture(i);
            if (!t || t == a || t == b) MakePendingClearAt(i--);
        }
        for (int i = 0; i < m_depthCount; ++i) {
            const Handle t = PendingDepthTexture(i);
            if (!t || t == a || t == b) MakePendingDepthClearAt(i--);
        }
    }
    // The waiting depth clear on the draw's framebuffer when the draw attaches
    // its view and tests depth or stencil; made first when such a draw
    // attaches another view of its texture. A draw that tests neither reads
    // and writes neither (blended draws attach the view all the same), so the
    // clear waits on: a frame whose draws never test them then never pays
    // for a clear of every pixel's depth.
    void DepthClearBeforeDraw()
    {
        if (m_depthCount == 0 || !TestsDepthOrStencil()) return;
        const Object* dv = m_depthAttached && !m_windowTarget ? Get(m_dsv, Kind::DepthStencilView) : nullptr;
        if (!dv) return;
        int i = 0;
        while (i < m_depthCount && PendingDepthTexture(i) != dv->of) ++i;
        if (i == m_depthCount) return;
        if (m_dsv != m_depths[i].view) {
            MakePendingDepthClearAt(i);
            ApplyTargets();
            return;
        }
        const PendingDepth p = m_depths[i];
        DropPendingDepth(i);
        gl.Disable(SCISSOR_TEST);
        gl.DepthMask(1);
        gl.StencilMaskSeparate(FRONT_AND_BACK, 0xFF);
        Rendering();
        gl.ClearBufferfi(DEPTH_STENCIL_BUF, 0, p.depth, p.stencil);
        m_stateDirty = true;
    }
    bool TestsDepthOrStencil()
    {
        const Object* dso = Get(m_depthStencil, Kind::DepthStencilState);
        return !dso || dso->depthStencil.depthEnable || dso->depthStencil.stencilEnable;
    }
    void ClearDepthStencilNow(Handle view, uint32_t flags, float depth, uint8_t stencil)
    {
        if (!BindForClear(view, Kind::DepthStencilView)) return;
        Object* t = Get(Get(view, Kind::DepthStencilView)->of, Kind::Texture);
        if (t->backBuffer) return;
        Rendering();
        if ((flags & (ClearDepth | ClearStencil)) == (ClearDepth | ClearStencil)) {
            gl.ClearBufferfi(DEPTH_STENCIL_BUF, 0, depth, stencil);
        } else if (flags & ClearDepth) {
            gl.StencilMaskSeparate(FRONT_AND_BACK, 0);
            gl.ClearBufferfi(DEPTH_STENCIL_BUF, 0, depth, 0);
        } else if (flags & ClearStencil) {
            gl.DepthMask(0);
            gl.ClearBufferfi(DEPTH_STENCIL_BUF, 0, 0.0f, stencil);
        }
        UnbindClear();
    }

    // ------------------------------------------------------------ draw
    Program* CurrentProgram() { return ProgramFor(m_vs, m_ps); }

    // The program of a shader pair, linked and set up on first use.
    Program* ProgramFor(Handle vsHandle, Handle psHandle)
    {
        Object* vs = Get(vsHandle, Kind::VertexShader);
        Object* ps = Get(psHandle, Kind::PixelShader);
        if (!vs || !ps) return nullptr;
        auto key = std::make_pair(vsHandle, psHandle);
        auto it = m_programs.find(key);
        if (it != m_programs.end()) return &it->second;
        GLuint p = gl.CreateProgram();
        gl.AttachShader(p, vs->name);
        gl.AttachShader(p, ps->name);
        gl.LinkProgram(p);
        GLint ok = 0;
        gl.GetProgramiv(p, LINK_STATUS, &ok);
        if (!ok) {
            GLint n = 0;
            gl.GetProgramiv(p, INFO_LOG_LENGTH, &n);
            m_shaderLog.assign(size_t(n > 0 ? n : 1), '\0');
            gl.GetProgramInfoLog(p, GLsizei(m_shaderLog.size()), nullptr, m_shaderLog.data());
            gl.DeleteProgram(p);
            return nullptr;
        }
        Program prog;
        prog.name = p;
        gl.UseProgram(p);
        prog.flipLocation = gl.GetUniformLocation(p, "lx_FlipY");
        char name[256];
        GLint count = 0;
        gl.GetProgramiv(p, ACTIVE_ATTRIBUTES, &count);
        for (GLint i = 0; i < count; ++i) {
            GLint size = 0;
            GLenum type = 0;
            gl.GetActiveAttrib(p, GLuint(i), sizeof name, nullptr, &size, &type, name);
            GLint loc = gl.GetAttribLocation(p, name);
            if (loc >= 0) prog.attributes.push_back({name, loc});
        }
        gl.GetProgramiv(p, ACTIVE_UNIFORM_BLOCKS, &count);
        for (GLint i = 0; i < count; ++i) {
            gl.GetActiveUniformBlockName(p, GLuint(i), sizeof name, nullptr, name);
            int slot = SuffixSlot(name, "_vs");
            int binding = slot;
            if (slot < 0) {
                slot = SuffixSlot(name, "_ps");
                binding = slot < 0 ? -1 : kMaxConstantSlots + slot;
            }
            if (slot >= kMaxConstantSlots) binding = -1;
            if (binding >= 0) gl.UniformBlockBinding(p, GLuint(i), GLuint(binding));
        }
        gl.GetProgramiv(p, ACTIVE_UNIFORMS, &count);
        for (GLint i = 0; i < count; ++i) {
            GLint size = 0;
            GLenum type = 0;
            gl.GetActiveUniform(p, GLuint(i), sizeof name, nullptr, &size, &type, name);
            if (type != SAMPLER_2D) continue;
            int unit = SuffixSlot(name, "_s");
            if (unit < 0 || unit >= kMaxStages) unit = 0;
            gl.Uniform1i(gl.GetUniformLocation(p, name), unit);
        }
        m_currentProgramName = 0;
        auto res = m_programs.emplace(key, std::move(prog));
        return &res.first->second;
    }

    Result FindUniform(Handle vsHandle, Handle psHandle, const char* name, UniformPlacement* out)
    {
        Program* prog = name && out ? ProgramFor(vsHandle, psHandle) : nullptr;
        if (!prog) return Result::NotFound;
        const GLuint p = prog->name;
        GLint count = 0;
        gl.GetProgramiv(p, ACTIVE_UNIFORMS, &count);
        char member[256], block[256];
        for (GLint i = 0; i < count; ++i) {
            GLint size = 0;
            GLenum type = 0;
            gl.GetActiveUniform(p, GLuint(i), sizeof member, nullptr, &size, &type, member);
            if (!MemberNameMatches(member, name)) continue;
            const GLuint index = GLuint(i);
            GLint blockIndex = -1, offset = 0, bytes = 0;
            gl.GetActiveUniformsiv(p, 1, &index, UNIFORM_BLOCK_INDEX, &blockIndex);
            if (blockIndex < 0) continue;
            gl.GetActiveUniformsiv(p, 1, &index, UNIFORM_OFFSET, &offset);
            gl.GetActiveUniformBlockiv(p, GLuint(blockIndex), UNIFORM_BLOCK_DATA_SIZE, &bytes);
            gl.GetActiveUniformBlockName(p, GLuint(blockIndex), sizeof block, nullptr, block);
            int slot = SuffixSlot(block, "_vs");
            uint32_t stage = 0;
            if (slot < 0) {
                slot = SuffixSlot(block, "_ps");
                stage = 1;
            }
            if (slot < 0 || slot >= kMaxConstantSlots) continue;
            *out = {stage, uint32_t(slot), uint32_t(offset), uint32_t(bytes)};
            return Result::Ok;
        }
        return Result::NotFound;
    }

    // GL names a block member by itself, by "<instance>.<member>" in a block
    // with an instance name, and an array by its first element.
    static bool MemberNameMatches(const char* member, const char* name)
    {
        const char* dot = std::strrchr(member, '.');
        const char* m = dot ? dot + 1 : member;
        const size_t n = std::strlen(name);
        if (std::strncmp(m, name, n) != 0) return false;
        return m[n] == '\0' || std::strcmp(m + n, "[0]") == 0;
    }

    bool TargetIsWindow()
    {
        for (Handle v : m_rtv) {
            Object* o = Get(v, Kind::RenderTargetView);
            if (o) return Get(o->of, Kind::Texture) && Get(o->of, Kind::Texture)->backBuffer;
        }
        return false;
    }

    void ApplyTargets()
    {
        if (!m_targetsDirty) return;
        m_targetsDirty = false;
        m_windowTarget = TargetIsWindow();
        m_boundKey = TargetKey{};
        if (m_windowTarget) {
            m_boundKey.window = true;
            gl.BindFramebuffer(FRAMEBUFFER, 0);
            return;
        }
        gl.BindFramebuffer(FRAMEBUFFER, m_drawFbo);
        GLenum buffers[kMaxRenderTargets];
        for (int i = 0; i < kMaxRenderTargets; ++i) {
            Object* v = Get(m_rtv[i], Kind::RenderTargetView);
            Object* t = v ? Get(v->of, Kind::Texture) : nullptr;
            GLenum target = (t && t->texture.samples > 1) ? TEXTURE_2D_MULTISAMPLE : TEXTURE_2D;
            gl.FramebufferTexture2D(FRAMEBUFFER, COLOR_ATTACHMENT0 + GLenum(i), target, t ? t->name : 0, 0);
            buffers[i] = t ? COLOR_ATTACHMENT0 + GLenum(i) : NONE;
            m_boundKey.colour[i] = t ? t->name : 0;
        }
        gl.DrawBuffers(kMaxRenderTargets, buffers);
        Object* dv = Get(m_dsv, Kind::DepthStencilView);
        Object* dt = dv && m_depthAttached ? Get(dv->of, Kind::Texture) : nullptr;
        gl.FramebufferTexture2D(FRAMEBUFFER, DEPTH_STENCIL_ATTACHMENT,
                                (dt && dt->texture.samples > 1) ? TEXTURE_2D_MULTISAMPLE : TEXTURE_2D, dt ? dt->name : 0, 0);
        m_boundKey.depth = dt ? dt->name : 0;
        m_stateDirty = true;
    }

    // A draw that neither tests depth or stencil nor blends goes to the
    // target without its depth-stencil view: the test would pass anyway, the
    // view's contents stay as they are for the next draw that attaches it,
    // and the software rasteriser draws screen-aligned quads as rectangles
    // only into a target without depth. Blended draws keep the view: without
    // it that rasteriser rounds some blended edges differently.
    void ChooseDepthAttachment()
    {
        static const DepthStencilDesc kDepth;
        Object* dso = Get(m_depthStencil, Kind::DepthStencilState);
        const DepthStencilDesc& d = dso ? dso->depthStencil : kDepth;
        Object* bo = Get(m_blend, Kind::BlendState);
        const bool blending = bo && bo->blend.enable;
        const bool wanted = d.depthEnable || d.stencilEnable || blending;
        if (wanted != m_depthAttached) {
            m_depthAttached = wanted;
            m_targetsDirty = true;
        }
    }

    void ApplyState()
    {
        if (!m_stateDirty && m_appliedWindowTarget == m_windowTarget) return;
        m_stateDirty = false;
        m_appliedWindowTarget = m_windowTarget;
        static const BlendDesc kBlend;
        static const DepthStencilDesc kDepth;
        static const RasterizerDesc kRaster;
        Object* bo = Get(m_blend, Kind::BlendState);
        const BlendDesc& b = bo ? bo->blend : kBlend;
        if (b.enable) gl.Enable(BLEND); else gl.Disable(BLEND);
        gl.BlendFuncSeparate(GLBlend(b.src), GLBlend(b.dest), GLBlend(b.srcAlpha), GLBlend(b.destAlpha));
        gl.BlendEquation(FUNC_ADD);
        gl.BlendColor(m_blendFactor[0], m_blendFactor[1], m_blendFactor[2], m_blendFactor[3]);
        gl.ColorMask(b.writeMask & 1, (b.writeMask >> 1) & 1, (b.writeMask >> 2) & 1, (b.writeMask >> 3) & 1);

        Object* dso = Get(m_depthStencil, Kind::DepthStencilState);
        const DepthStencilDesc& d = dso ? dso->depthStencil : kDepth;
        // A depth test with nothing to test against passes, as it does without a depth view.
        if (d.depthEnable || d.stencilEnable) gl.Enable(DEPTH_TEST); else gl.Disable(DEPTH_TEST);
        gl.DepthFunc(d.depthEnable ? GLCompare(d.depthFunc) : GLCompare(Compare::Always));
        gl.DepthMask(d.depthEnable && d.depthWrite ? 1 : 0);
        if (d.stencilEnable) gl.Enable(STENCIL_TEST); else gl.Disable(STENCIL_TEST);
        gl.StencilFuncSeparate(FRONT, GLCompare(d.front.func), GLint(m_stencilRef & 0xFF), d.stencilReadMask);
        gl.StencilFuncSeparate(BACK, GLCompare(d.back.func), GLint(m_stencilRef & 0xFF), d.stencilReadMask);
        gl.StencilOpSeparate(FRONT, GLStencilOp(d.front.fail), GLStencilOp(d.front.depthFail), GLStencilOp(d.front.pass));
        gl.StencilOpSeparate(BACK, GLStencilOp(d.back.fail), GLStencilOp(d.back.depthFail), GLStencilOp(d.back.pass));
        gl.StencilMaskSeparate(FRONT_AND_BACK, d.stencilWriteMask);

        Object* ro = Get(m_raster, Kind::RasterizerState);
        const RasterizerDesc& r = ro ? ro->rasterizer : kRaster;
        gl.PolygonMode(FRONT_AND_BACK, r.fill == Fill::Wireframe ? LINE : FILL);
        if (r.cull == Cull::None) {
            gl.Disable(CULL_FACE);
        } else {
            gl.Enable(CULL_FACE);
            gl.CullFace(r.cull == Cull::Front ? FRONT : BACK);
        }
        // A texture target is drawn upside down in GL's terms, which turns the winding.
        bool ccw = r.frontCounterClockwise;
        if (!m_windowTarget) ccw = !ccw;
        gl.FrontFace(ccw ? CCW : CW);
        if (r.depthClip) gl.Disable(DEPTH_CLAMP); else gl.Enable(DEPTH_CLAMP);
        if (r.scissor) gl.Enable(SCISSOR_TEST); else gl.Disable(SCISSOR_TEST);

        // Rectangles are given from the top; the window counts rows from the bottom.
        int vy = int(m_viewport.y), vh = int(m_viewport.height);
        if (m_windowTarget) vy = m_drawableH - (vy + vh);
        gl.Viewport(GLint(m_viewport.x), vy, GLsizei(m_viewport.width), vh);
        gl.DepthRange(m_viewport.minDepth, m_viewport.maxDepth);
        int sy = m_scissor.top, sh = m_scissor.bottom - m_scissor.top;
        if (m_windowTarget) sy = m_drawableH - m_scissor.bottom;
        gl.Scissor(m_scissor.left, sy, m_scissor.right - m_scissor.left > 0 ? m_scissor.right - m_scissor.left : 0,
                   sh > 0 ? sh : 0);
    }

    void ApplyUnits()
    {
        if (!m_boundUnitsDirty) return;
        m_boundUnitsDirty = false;
        for (int u = 0; u < kMaxStages; ++u) {
            Object* v = Get(m_srv[u], Kind::ShaderResourceView);
            Object* t = v ? Get(v->of, Kind::Texture) : nullptr;
            gl.ActiveTexture(TEXTURE0 + GLenum(u));
            gl.BindTexture(TEXTURE_2D, t ? t->name : 0);
            Object* s = Get(m_samplers[u], Kind::SamplerState);
            gl.BindSampler(GLuint(u), s ? s->name : m_defaultSampler);
        }
        gl.ActiveTexture(TEXTURE0);
    }

    bool ApplyAttributes(Program* prog)
    {
        Object* layout = Get(m_layout, Kind::InputLayout);
        Object* vb = Get(m_vb, Kind::Buffer);
        if (!layout || !vb) return false;
        if (!m_attribsDirty && m_attribProgram == prog->name) return true;
        m_attribsDirty = false;
        m_attribProgram = prog->name;
        gl.BindBuffer(ARRAY_BUFFER, vb->name);
        m_boundVertexBuffer = vb->name;
        for (GLuint i = 0; i < 16; ++i) gl.DisableVertexAttribArray(i);
        for (const Program::Attribute& a : prog->attributes) {
            const InputElement* e = nullptr;
            for (const InputElement& el : layout->elements)
                if (InputMatches(a.name, el.semantic, el.semanticIndex)) e = &el;
            if (!e) continue;
            const void* off = reinterpret_cast<const void*>(uintptr_t(m_vbOffset + e->offset));
            GLuint loc = GLuint(a.location);
            gl.EnableVertexAttribArray(loc);
            switch (e->format) {
            case Format::Float1: gl.VertexAttribPointer(loc, 1, FLOAT, 0, GLsizei(m_stride), off); break;
            case Format::Float2: gl.VertexAttribPointer(loc, 2, FLOAT, 0, GLsizei(m_stride), off); break;
            case Format::Float3: gl.VertexAttribPointer(loc, 3, FLOAT, 0, GLsizei(m_stride), off); break;
            case Format::Float4: gl.VertexAttribPointer(loc, 4, FLOAT, 0, GLsizei(m_stride), off); break;
            case Format::UByte4Norm:
            case Format::RGBA8: gl.VertexAttribPointer(loc, 4, UNSIGNED_BYTE, 1, GLsizei(m_stride), off); break;
            case Format::UByte4: gl.VertexAttribIPointer(loc, 4, UNSIGNED_BYTE, GLsizei(m_stride), off); break;
            default: gl.DisableVertexAttribArray(loc); break;
            }
        }
        return true;
    }

    void Draw(uint32_t count, uint32_t first) override
    {
        if (count == 0) return;
        for (Handle view : m_rtv)
            if (Object* v = Get(view, Kind::RenderTargetView))
                if (Object* t = Get(v->of, Kind::Texture)) t->uniform = false;
        ChooseDepthAttachment();
        ApplyTargets();
        Program* prog = CurrentProgram();
        if (!prog) return;
        ClearBeforeDraw();
        DepthClearBeforeDraw();
        if (m_currentProgramName != prog->name) {
            gl.UseProgram(prog->name);
            m_currentProgramName = prog->name;
        }
        if (prog->flipLocation >= 0) gl.Uniform1f(prog->flipLocation, m_windowTarget ? 1.0f : -1.0f);
        if (!m_defaultSampler) {
            SamplerDesc def;
            def.u = def.v = Address::Clamp;
            Handle h;
            CreateSamplerState(def, &h);
            m_defaultSampler = m_objects[h].name;
            m_defaultSamplerHandle = h;
        }
        ApplyState();
        ApplyUnits();
        for (int i = 0; i < kMaxConstantSlots; ++i) {
            Object* vb = Get(m_vsCB[i], Kind::Buffer);
            Object* pb = Get(m_psCB[i], Kind::Buffer);
            gl.BindBufferBase(UNIFORM_BUFFER, GLuint(i), vb ? vb->name : 0);
            gl.BindBufferBase(UNIFORM_BUFFER, GLuint(kMaxConstantSlots + i), pb ? pb->name : 0);
        }
        if (!ApplyAttributes(prog)) return;
        GLenum mode = POINTS;
        switch (m_topology) {
        case Topology::LineList: mode = LINES; break;
        case Topology::LineStrip: mode = LINE_STRIP; break;
        case Topology::TriangleList: mode = TRIANGLES; break;
        case Topology::TriangleStrip: mode = TRIANGLE_STRIP; break;
        default: break;
        }
        Rendering();
        if (mode == TRIANGLES) {
            DrawTriangleRuns(first, count);
            return;
        }
        gl.DrawArrays(mode, GLint(first), GLsizei(count));
        Queued(count);
    }

    // The software rasteriser frees a finished pass's fence as soon as it
    // finds the pass done and nothing else holds the fence, and the thread
    // that marked it done may not have left the fence's lock yet: now and then
    // the heap is corrupted under it. So the device holds every pass it hands
    // over and lets one go only once a later pass is complete: each of the
    // rasteriser's threads finishes with a pass's fence before it starts the
    // next pass, so by then nothing touches the earlier fence. A pass ends
    // where the driver would end it anyway (a change of target, a copy, a
    // read, a flush, the present), so holding adds no pass.
    void Rendering()
    {
        if (m_work && !(m_boundKey == m_workKey)) HandOver();
        m_work = true;
        m_workKey = m_boundKey;
    }
    // A copy or read the driver makes on its own: what was drawn before it is
    // handed over first; a copy that draws leaves a pass of its own.
    void DriverPass()
    {
        if (m_work) HandOver();
    }
    void DriverPassDone()
    {
        m_work = true;
        m_workKey = TargetKey{};
        m_workKey.depth = ~GLuint(0);  // no draw's target: the next draw hands the copy over
    }
    bool Complete(GLsync s)
    {
        const GLenum r = gl.ClientWaitSync(s, 0, 0);
        return r == ALREADY_SIGNALED || r == CONDITION_SATISFIED || r == WAIT_FAILED;
    }
    void HandOver()
    {
        m_work = false;
        ++m_handOvers;
        // The second sync's flush finds nothing new: both are on this pass.
        HeldPass pass{gl.FenceSync(SYNC_GPU_COMMANDS_COMPLETE, 0), gl.FenceSync(SYNC_GPU_COMMANDS_COMPLETE, 0)};
        gl.Flush();
        if (!pass.polled || !pass.holder) {
            LetGo(pass);
            return;
        }
        m_held.push_back(pass);
        // The newest complete hand-over lets go of every one before it; the
        // newest is always held, for the next to be measured against.
        size_t complete = 0;
        for (size_t k = m_held.size() - 1; k >= 1 && complete == 0; --k)
            if (Complete(m_held[k].polled)) complete = k;
        // The driver keeps only a few passes queued, so this bound is not
        // met; past it the oldest but one is waited for (a second at most).
        if (complete == 0 && m_held.size() > kMaxHeld) {
            gl.ClientWaitSync(m_held[1].polled, SYNC_FLUSH_COMMANDS_BIT, 1000000000u);
            complete = 1;
        }
        for (size_t k = 0; k < complete; ++k) {
            LetGo(m_held.front());
            m_held.pop_front();
        }
    }
    static constexpr size_t kMaxHeld = 64;

    // The software rasteriser starts on what a frame has drawn only when it
    // is handed over (a flush, a copy, a read, the present), and meanwhile
    // its threads wait. Handing over every few thousand vertices lets them
    // draw while the frame's later batches are built. A flush neither
    // waits nor changes what is drawn.
    void Queued(uint32_t vertices)
    {
        m_queuedVertices += vertices;
        if (m_submitVertices == 0 || m_queuedVertices < m_submitVertices) return;
        m_queuedVertices = 0;
        HandOver();
    }

    // Triangle lists go in runs of 1020 vertices (170 quads): the software
    // rasteriser splits a longer draw at 1023 vertices, and only a run that
    // holds whole pairs of triangles has its screen-aligned quads drawn as
    // rectangles. A run costs a GPU driver next to nothing.
    void DrawTriangleRuns(uint32_t first, uint32_t count)
    {
        constexpr uint32_t kRun = 1020;
        for (uint32_t at = 0; at < count; at += kRun) {
            const uint32_t n = count - at < kRun ? count - at : kRun;
            gl.DrawArrays(TRIANGLES, GLint(first + at), GLsizei(n));
            Queued(n);
        }
    }

    bool KnownUniformColour(Handle texture, float colour[4]) override
    {
        const Object* t = Get(texture, Kind::Texture);
        if (!t || !t->uniform) return false;
        for (int i = 0; i < 4; ++i) colour[i] = t->uniformColour[i];
        return true;
    }

    void Flush() override
    {
        MakePendingClears();
        if (m_work) HandOver();
        else gl.Flush();
    }

    // The window's waiting clear is made as the present would make it; the
    // clears of other targets wait on, as they would at the present.
    void Finish() override
    {
        MakePendingClearsOf(m_backBuffer, 0);
        if (m_work) HandOver();
        gl.Finish();
    }

    // ------------------------------------------------------------ swap chain
    void UpdateDrawable()
    {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(m_window, &w, &h);
        m_drawableH = h;
    }

    Result CreateSwapChain(uint32_t width, uint32_t height, bool windowed) override
    {
        MakePendingClears();
        if (m_backBuffer) return Result::InvalidCall;
        m_swapW = width;
        m_swapH = height;
        m_backBuffer = NewObject(Kind::Texture);
        Object& o = m_objects[m_backBuffer];
        o.backBuffer = true;
        o.texture.width = width;
        o.texture.height = height;
        o.texture.format = Format::BGRA8;
        o.texture.bind = BindRenderTarget;
        UpdateDrawable();
        if (!windowed) return SetFullscreenState(true);
        return Result::Ok;
    }

    Result ResizeBuffers(uint32_t, uint32_t width, uint32_t height) override
    {
        MakePendingClears();
        if (!m_backBuffer) return Result::InvalidCall;
        Object& o = m_objects[m_backBuffer];
        m_swapW = o.texture.width = width;
        m_swapH = o.texture.height = height;
        UpdateDrawable();
        m_stateDirty = true;
        return Result::Ok;
    }

    Result SetFullscreenState(bool fullscreen) override
    {
        MakePendingClears();
        if (!m_backBuffer) return Result::InvalidCall;
        // A window in full screen already keeps the mode the window layer chose.
        const bool already = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0;
        if (fullscreen != already &&
            SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            return Result::NotAvailable;
        UpdateDrawable();
        m_stateDirty = true;
        return Result::Ok;
    }

    Result GetBuffer(Handle* out) override
    {
        *out = m_backBuffer;
        return m_backBuffer ? Result::Ok : Result::InvalidCall;
    }

    Result Present(uint32_t syncInterval) override
    {
        // What the window shows; clears of other targets wait on.
        MakePendingClearsOf(m_backBuffer, 0);
        if (!m_backBuffer) return Result::InvalidCall;
        int interval = syncInterval ? 1 : 0;
        if (interval != m_swapInterval) {
            m_swapSynced = SDL_GL_SetSwapInterval(interval) == 0 && interval == 1;
            m_swapInterval = interval;
        }
        if (!Presentable()) return Result::Occluded;
        const int64_t start = Time_MonotonicMicroseconds();
        m_queuedVertices = 0;
        if (m_work) HandOver();
        SDL_GL_SwapWindow(m_window);
        m_lastSwapWait = Time_MonotonicMicroseconds() - start;
        UpdateDrawable();
        m_stateDirty = true;
        return Result::Ok;
    }

    // The display the window is on stands for the output while it tells its
    // refresh rate; without one there is nothing to time blanks by.
    Result GetContainingOutput() override { return RefreshPeriod() > 0 ? Result::Ok : Result::NotFound; }

    Result WaitForVBlank(int64_t* microseconds) override
    {
        *microseconds = 0;
        const int64_t period = RefreshPeriod();
        if (period <= 0) return Result::NotFound;
        // A synced swap of a visible window waits for the blank itself.
        if (m_swapSynced && Presentable()) {
            *microseconds = m_lastSwapWait;
            return Result::Ok;
        }
        // Nothing will be shown, or the driver does not sync its swaps: the
        // blanks are kept as a clock of refresh periods and slept to.
        const int64_t now = Time_MonotonicMicroseconds();
        if (m_blankOrigin < 0) m_blankOrigin = now;
        Time_SleepUntilMicroseconds(Time_NextTick(m_blankOrigin, period, now));
        *microseconds = Time_MonotonicMicroseconds() - now;
        return Result::Ok;
    }

    void ReleaseSwapChain() override
    {
        MakePendingClears();
        if (m_backBuffer) Release(m_backBuffer);
        m_backBuffer = 0;
    }

private:
    SDL_Window* m_window;
    SDL_GLContext m_context;
    Functions gl;
    std::vector<Object> m_objects;
    std::vector<Handle> m_free;
    std::map<std::pair<Handle, Handle>, Program> m_programs;
    Program* m_currentProgram = nullptr;
    GLuint m_currentProgramName = 0;
    GLuint m_vao = 0, m_drawFbo = 0, m_scratchFbo = 0, m_scratchFbo2 = 0;
    GLuint m_defaultSampler = 0;
    Handle m_defaultSamplerHandle = 0;
    uint32_t m_maxTexture = 2048, m_maxSamples = 1;
    bool m_anisotropy = false;
    // pipeline
    Handle m_layout = 0, m_vb = 0;
    uint32_t m_stride = 0, m_vbOffset = 0;
    Topology m_topology = Topology::PointList;
    Handle m_vs = 0, m_ps = 0;
    Handle m_vsCB[kMaxConstantSlots] = {}, m_psCB[kMaxConstantSlots] = {};
    Handle m_srv[kMaxStages] = {}, m_samplers[kMaxStages] = {};
    Handle m_rtv[kMaxRenderTargets] = {}, m_dsv = 0;
    Handle m_blend = 0, m_depthStencil = 0, m_raster = 0;
    float m_blendFactor[4] = {1, 1, 1, 1};
    uint32_t m_stencilRef = 0;
    Viewport m_viewport = {0, 0, 0, 0, 0, 1};
    Rect m_scissor = {0, 0, 0, 0};
    bool m_stateDirty = true, m_targetsDirty = true, m_boundUnitsDirty = true, m_attribsDirty = true;
    bool m_windowTarget = false, m_appliedWindowTarget = false;
    bool m_depthAttached = true;
    uint32_t m_queuedVertices = 0;  // drawn since the last hand-over
    // What the driver draws into: the window, or a framebuffer's textures.
    struct TargetKey {
        bool window = false;
        GLuint colour[kMaxRenderTargets] = {};
        GLuint depth = 0;
        bool operator==(const TargetKey&) const = default;
    };
    TargetKey m_boundKey;        // of the draw framebuffer as last bound
    TargetKey m_workKey;         // of the work drawn since the last hand-over
    bool m_work = false;         // something was drawn or copied since the last hand-over
    // A hand-over is held by two sync objects on its pass: the state tracker
    // lets go of a sync's fence the moment a wait or a query finds it
    // complete (itself a free under the signalling thread when nothing else
    // holds it), so one is only asked, and the other holds.
    struct HeldPass {
        GLsync polled = nullptr;
        GLsync holder = nullptr;
    };
    std::deque<HeldPass> m_held;  // the hand-overs still held, oldest first
    void LetGo(const HeldPass& pass)
    {
        if (pass.polled) gl.DeleteSync(pass.polled);
        if (pass.holder) gl.DeleteSync(pass.holder);
    }
    uint64_t m_handOvers = 0;    // made since the device was
    struct PendingClear {
        Handle view = 0;
        float colour[4] = {0, 0, 0, 0};
    };
    static constexpr int kPendingClears = 4;
    PendingClear m_pending[kPendingClears];  // the first m_pendingCount wait, oldest first
    int m_pendingCount = 0;
    struct PendingDepth {
        Handle view = 0;  // 0: none waiting
        float depth = 1.0f;
        uint8_t stencil = 0;
    };
    PendingDepth m_depths[kPendingClears];  // the first m_depthCount wait, oldest first
    int m_depthCount = 0;
    GLuint m_attribProgram = 0, m_boundVertexBuffer = 0;
    // swap chain
    Handle m_backBuffer = 0;
    uint32_t m_swapW = 0, m_swapH = 0;
    int m_drawableH = 0;
    GLenum m_windowBuffer = BACK_LEFT;
    int m_swapInterval = -1;
    bool m_swapSynced = false;    // swaps wait for a vertical blank
    int64_t m_lastSwapWait = 0;   // microseconds the last swap took
    int64_t m_blankOrigin = -1;   // the clock of blanks kept while nothing is shown

    bool Presentable() const { return !(SDL_GetWindowFlags(m_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)); }

    // Microseconds between the blanks of the window's display; 0 when the
    // display does not tell its refresh rate.
    int64_t RefreshPeriod() const
    {
        SDL_DisplayMode mode;
        const int display = SDL_GetWindowDisplayIndex(m_window);
        if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return 0;
        return 1000000 / mode.refresh_rate;
    }
};

}  // namespace

void PrepareWindowAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

Device* CreateDeviceGL(SDL_Window* window, const char** error)
{
    const char* dummy;
    if (!error) error = &dummy;
    *error = "";
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
        *error = "the window was not made for OpenGL";
        return nullptr;
    }
    PrepareWindowAttributes();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        *error = "no OpenGL 3.3 core context could be made";
        return nullptr;
    }
    gl::Functions f;
    const char* missing = nullptr;
    if (!gl::LoadFunctions(&f, &missing)) {
        SDL_GL_DeleteContext(context);
        *error = "an OpenGL entry point is missing";
        return nullptr;
    }
    return new DeviceGL(window, context, f);
}

const char* LastShaderLog(Device* device)
{
    auto* d = dynamic_cast<DeviceGL*>(device);
    return d ? d->m_shaderLog.c_str() : "";
}

bool SetTextureClears(Device* device, bool on)
{
    auto* d = dynamic_cast<DeviceGL*>(device);
    if (!d) return false;
    d->m_textureClears = on;
    return d->CanClearTextures();
}

HandOverCount HandOvers(Device* device)
{
    auto* d = dynamic_cast<DeviceGL*>(device);
    return d ? d->HandOvers() : HandOverCount{};
}

void SetSubmitVertices(Device* device, uint32_t vertices)
{
    if (auto* d = dynamic_cast<DeviceGL*>(device)) d->m_submitVertices = vertices;
}

Result FindUniform(Device* device, Handle vertexShader, Handle pixelShader, const char* name, UniformPlacement* out)
{
    auto* d = dynamic_cast<DeviceGL*>(device);
    return d ? d->FindUniform(vertexShader, pixelShader, name, out) : Result::NotFound;
}

}  // namespace gfx
