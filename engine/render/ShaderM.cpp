#include "render/ShaderM.h"

#include <algorithm>
#include <cstring>

#include "platform/Gfx_DeviceGL.h"
#include "render/GR_Device.h"
#include "render/VertexBuilderM.h"
#include "render/VertexFormat.h"
#include "runtime/Console.h"

namespace {
std::vector<Shader*> s_shaders;

// ---------------------------------------------------------------- container

uint32_t Word(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A table of `count` entries of `size` bytes at `offset`, inside the bytes.
bool TableFits(uint32_t offset, uint32_t count, uint32_t size, size_t available)
{
    if (count == 0) return true;
    if (offset == 0) return false;
    return uint64_t(offset) + uint64_t(count) * size <= available;
}

// A name at `offset`: its text up to the NUL, which must come before the end.
bool NameAt(const uint8_t* data, size_t available, uint32_t offset, std::string* out)
{
    if (offset == 0) {
        out->clear();
        return true;
    }
    if (offset >= available) return false;
    const void* end = std::memchr(data + offset, 0, available - offset);
    if (!end) return false;
    out->assign(reinterpret_cast<const char*>(data + offset), static_cast<const uint8_t*>(end) - (data + offset));
    return true;
}

const char* const kSemantics[] = {"INVALID",  "POSITION",   "COLOR", "NORMAL",    "TEXCOORD",
                                  "BLENDWEIGHT", "BLENDINDICES", "PSIZE", "TANGENT", "BINORMAL",
                                  "TESSFACTOR", "POSITIONT",  "FOG",   "DEPTH"};

// Semantic names compare without regard to case.
bool SameName(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        const char x = (*a >= 'a' && *a <= 'z') ? char(*a - 32) : *a;
        if (x != *b) return false;
    }
    return *a == *b;
}

// ---------------------------------------------------------------- device objects

void Release(gfx::Handle* h)
{
    if (*h && GR_D3D_Device) GR_D3D_Device->Release(*h);
    *h = 0;
}

void ReleaseObjects(Shader* s)
{
    for (ShaderConstantBuffer& b : s->buffers) Release(&b.buffer);
    for (ShaderLayout& l : s->layouts) Release(&l.layout);
    Release(&s->vs);
    Release(&s->ps);
    s->buffers.clear();
    s->samplers.clear();
    s->uniforms.clear();
    s->attributes.clear();
    s->layouts.clear();
    s->lastLayout = -1;
}

void AddBuffers(Shader* s, const ShaderContainer& c, int32_t stage)
{
    for (const ShaderContainer::Buffer& b : c.buffers)
        s->buffers.push_back({b.slot, b.bytes, stage, {}, 0, true});
}

void AddUniforms(Shader* s, const ShaderContainer& c, uint32_t bufferBase, uint32_t bufferEnd)
{
    for (const ShaderContainer::Uniform& u : c.uniforms) {
        const uint32_t buffer = bufferBase + u.buffer;
        if (u.buffer >= bufferEnd - bufferBase) continue;
        s->uniforms.push_back({u.name, int32_t(buffer), u.offset, u.bytes, u.cls, u.columns, u.rows, u.elements});
    }
}

// The linked program decides where each member lives: its offset and its
// block's size replace the container's, so the CPU copies match what the
// program reads.
void PlaceUniforms(Shader* s)
{
    gfx::Device* dev = GR_D3D_Device;
    for (ShaderUniform& u : s->uniforms) {
        gfx::UniformPlacement at;
        if (gfx::FindUniform(dev, s->vs, s->ps, u.name.c_str(), &at) != gfx::Result::Ok) continue;
        for (size_t i = 0; i < s->buffers.size(); ++i) {
            ShaderConstantBuffer& b = s->buffers[i];
            if (b.stage != int32_t(at.stage) || b.slot != at.slot) continue;
            u.buffer = int32_t(i);
            u.offset = at.offset;
            b.bytes = std::max(b.bytes, at.blockBytes);
            break;
        }
    }
}

// Makes the device objects and tables of a shader from its containers.
int32_t Build(Shader* s, uint32_t flags)
{
    (void)flags;
    gfx::Device* dev = GR_D3D_Device;
    if (!dev) return -1;
    const ShaderContainer& vc = s->vertex;
    const ShaderContainer& pc = s->pixel;
    if (!Succeeded(dev->CreateVertexShader(vc.code.data(), uint32_t(vc.code.size()), &s->vs))) {
        ReleaseObjects(s);
        return -1;
    }
    if (!Succeeded(dev->CreatePixelShader(pc.code.data(), uint32_t(pc.code.size()), &s->ps))) {
        ReleaseObjects(s);
        return -2;
    }
    AddBuffers(s, vc, 0);
    AddBuffers(s, pc, 1);
    for (const ShaderContainer::Sampler& x : vc.samplers) s->samplers.push_back({x.name, x.slot, 0});
    for (const ShaderContainer::Sampler& x : pc.samplers) s->samplers.push_back({x.name, x.slot, 1});
    const uint32_t vertexBuffers = uint32_t(vc.buffers.size());
    AddUniforms(s, vc, 0, vertexBuffers);
    AddUniforms(s, pc, vertexBuffers, uint32_t(s->buffers.size()));
    PlaceUniforms(s);
    for (ShaderConstantBuffer& b : s->buffers) {
        // Device constant buffers hold whole 16-byte registers.
        b.bytes = (std::max(b.bytes, 16u) + 15u) & ~15u;
        b.cpu.assign(b.bytes, 0);
        b.dirty = true;
        gfx::BufferDesc desc;
        desc.bytes = b.bytes;
        desc.usage = gfx::Usage::Default;
        desc.bind = gfx::BindConstantBuffer;
        const gfx::Result r = dev->CreateBuffer(desc, nullptr, &b.buffer);
        GR_CHECK(r, "GR_D3D_Device->CreateBuffer");
        if (!Succeeded(r)) {
            ReleaseObjects(s);
            return -1;
        }
    }
    // A member reaching past its buffer keeps only what lies inside.
    for (ShaderUniform& u : s->uniforms) {
        const uint32_t size = s->buffers[size_t(u.buffer)].bytes;
        u.bytes = u.offset >= size ? 0 : std::min(u.bytes, size - u.offset);
    }
    for (const ShaderContainer::Attribute& a : vc.attributes)
        s->attributes.push_back({Shader_UsageOf(a.semantic.c_str()), a.index});
    return 0;
}

// ---------------------------------------------------------------- input layouts

void BuiltinElement(int32_t kind, const ShaderAttribute& a, std::vector<gfx::InputElement>* out)
{
    const char* name = Shader_SemanticOf(a.usage);
    struct Place {
        int32_t usage;
        gfx::Format format;
        uint32_t offset;
    };
    static const Place kColour[] = {{SU_Position, gfx::Format::Float3, 0}, {SU_Colour, gfx::Format::UByte4Norm, 12}};
    static const Place kTextured[] = {{SU_Position, gfx::Format::Float3, 12},
                                      {SU_Colour, gfx::Format::UByte4Norm, 8},
                                      {SU_TexCoord, gfx::Format::Float2, 0}};
    static const Place kNormal[] = {{SU_Position, gfx::Format::Float3, 0},
                                    {SU_Normal, gfx::Format::Float3, 12},
                                    {SU_Colour, gfx::Format::UByte4Norm, 24},
                                    {SU_TexCoord, gfx::Format::Float2, 28}};
    const Place* places = kind == kVertexColour ? kColour : kind == kVertexTextured ? kTextured : kNormal;
    const size_t n = kind == kVertexColour ? 2 : kind == kVertexTextured ? 3 : 4;
    for (size_t i = 0; i < n; ++i)
        if (places[i].usage == a.usage) out->push_back({name, a.index, places[i].format, places[i].offset});
}

bool ElementsFor(const Shader* s, int32_t kind, std::vector<gfx::InputElement>* out)
{
    if (kind & kVertexFormatBit) {
        const VertexFormat* f = VertexFormat_Get(kind);
        if (!f) return false;
        for (const ShaderAttribute& a : s->attributes)
            for (int32_t j = 0; j < f->elementCount; ++j)
                if (f->elements[j].usage == a.usage && f->inputs[j].semanticIndex == a.index) {
                    out->push_back({Shader_SemanticOf(a.usage), a.index, f->inputs[j].format, f->inputs[j].offset});
                    break;
                }
        return true;
    }
    if (kind != kVertexColour && kind != kVertexTextured && kind != kVertexNormal) return false;
    for (const ShaderAttribute& a : s->attributes) BuiltinElement(kind, a, out);
    return true;
}
}  // namespace

bool ShaderContainer_Parse(const uint8_t* data, size_t available, ShaderContainer* out)
{
    if (!data || available < 52) return false;
    uint32_t h[13];
    for (int i = 0; i < 13; ++i) h[i] = Word(data + 4 * i);
    const uint32_t buffers = h[1], uniforms = h[2], samplers = h[3], fourth = h[4], attributes = h[5];
    const uint32_t codeBytes = h[6];
    if (!TableFits(h[7], buffers, 20, available) || !TableFits(h[8], uniforms, 32, available) ||
        !TableFits(h[9], samplers, 12, available) || !TableFits(h[10], fourth, 12, available) ||
        !TableFits(h[11], attributes, 20, available) || !TableFits(h[12], codeBytes, 1, available))
        return false;
    ShaderContainer c;
    c.firstWord = h[0];
    c.buffers.resize(buffers);
    for (uint32_t i = 0; i < buffers; ++i) {
        const uint8_t* e = data + h[7] + 20 * size_t(i);
        if (!NameAt(data, available, Word(e), &c.buffers[i].name)) return false;
        c.buffers[i].slot = Word(e + 4);
        c.buffers[i].bytes = Word(e + 16);
    }
    c.uniforms.resize(uniforms);
    for (uint32_t i = 0; i < uniforms; ++i) {
        const uint8_t* e = data + h[8] + 32 * size_t(i);
        ShaderContainer::Uniform& u = c.uniforms[i];
        if (!NameAt(data, available, Word(e), &u.name)) return false;
        u.buffer = Word(e + 4);
        u.offset = Word(e + 8);
        u.bytes = Word(e + 12);
        u.cls = Word(e + 16);
        u.columns = Word(e + 20);
        u.rows = Word(e + 24);
        u.elements = Word(e + 28);
    }
    c.samplers.resize(samplers);
    for (uint32_t i = 0; i < samplers; ++i) {
        const uint8_t* e = data + h[9] + 12 * size_t(i);
        if (!NameAt(data, available, Word(e), &c.samplers[i].name)) return false;
        c.samplers[i].slot = Word(e + 4);
    }
    c.attributes.resize(attributes);
    for (uint32_t i = 0; i < attributes; ++i) {
        const uint8_t* e = data + h[11] + 20 * size_t(i);
        if (!NameAt(data, available, Word(e), &c.attributes[i].semantic)) return false;
        c.attributes[i].index = Word(e + 4);
    }
    if (codeBytes) c.code.assign(data + h[12], data + h[12] + codeBytes);
    *out = std::move(c);
    return true;
}

int32_t Shader_UsageOf(const char* semantic)
{
    for (int32_t u = SU_Position; u <= SU_Fog; ++u)
        if (semantic && SameName(semantic, kSemantics[u])) return u;
    return SU_TexCoord;
}

const char* Shader_SemanticOf(int32_t usage)
{
    return usage >= 0 && usage <= SU_Depth ? kSemantics[usage] : kSemantics[SU_TexCoord];
}

int32_t Shader_Create(const ShaderContainer& vertex, const ShaderContainer& pixel, uint32_t flags)
{
    auto* s = new Shader;
    s->vertex = vertex;
    s->pixel = pixel;
    const int32_t r = Build(s, flags);
    if (r < 0) {
        delete s;
        return r;
    }
    s_shaders.push_back(s);
    return int32_t(s_shaders.size()) - 1;
}

Shader* Shader_At(int32_t index)
{
    return index >= 0 && size_t(index) < s_shaders.size() ? s_shaders[size_t(index)] : nullptr;
}

int32_t Shader_Count() { return int32_t(s_shaders.size()); }

bool Shader_SetUniform(Shader* shader, int32_t index, const void* data, uint32_t bytes, bool matrixTranspose)
{
    if (!shader || index < 0 || size_t(index) >= shader->uniforms.size() || !data) return false;
    const ShaderUniform& u = shader->uniforms[size_t(index)];
    ShaderConstantBuffer& b = shader->buffers[size_t(u.buffer)];
    uint8_t* to = b.cpu.data() + u.offset;
    const auto* from = static_cast<const uint8_t*>(data);
    const uint32_t size = u.bytes;
    if (u.columns != 4 && u.elements != 0 && u.rows == 1) {
        // An array of short vectors: each element starts a 16-byte register.
        const uint32_t length = 4 * u.columns;
        const uint32_t count = length ? bytes / length : 0;
        if (count == 0) {
            g_MainConsole->Output("Trying to set too little data for shader uniform %s...\n", u.name.c_str());
            return false;
        }
        if (uint64_t(size) < uint64_t(count) * 16 + length - 16) {
            g_MainConsole->Output("Trying to set too much data for shader uniform %s...\n", u.name.c_str());
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) std::memcpy(to + 16 * size_t(i), from + size_t(length) * i, length);
        const uint32_t end = 16 * (count - 1) + length;
        const uint32_t rest = std::min(bytes - count * length, size - end);
        std::memcpy(to + end, from + size_t(count) * length, rest);
    } else if (matrixTranspose && u.columns == 4 && u.rows == 4 && u.cls == 5) {
        const uint32_t matrices = std::min(bytes / 64, size / 64);
        for (uint32_t m = 0; m < matrices; ++m) {
            float in[16], out[16];
            std::memcpy(in, from + 64 * size_t(m), 64);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) out[c * 4 + r] = in[r * 4 + c];
            std::memcpy(to + 64 * size_t(m), out, 64);
        }
    } else {
        std::memcpy(to, from, std::min(bytes, size));
    }
    b.dirty = true;
    return true;
}

void Shader_BindConstants(Shader* shader)
{
    gfx::Device* dev = GR_D3D_Device;
    if (!dev || !shader) return;
    for (ShaderConstantBuffer& b : shader->buffers) {
        if (b.dirty && b.buffer) {
            dev->UpdateSubresource(b.buffer, 0, nullptr, b.cpu.data(), 0);
            b.dirty = false;
        }
        if (b.stage == 0) dev->VSSetConstantBuffers(b.slot, 1, &b.buffer);
        else dev->PSSetConstantBuffers(b.slot, 1, &b.buffer);
    }
}

gfx::Handle Shader_GetInputLayout(Shader* shader, int32_t kind)
{
    if (!shader) return 0;
    std::vector<ShaderLayout>& cache = shader->layouts;
    const int32_t last = shader->lastLayout;
    if (last >= 0 && size_t(last) < cache.size() && cache[size_t(last)].kind == kind) return cache[size_t(last)].layout;
    for (size_t i = 0; i < cache.size(); ++i)
        if (cache[i].kind == kind) {
            shader->lastLayout = int32_t(i);
            return cache[i].layout;
        }
    std::vector<gfx::InputElement> elements;
    gfx::Handle layout = 0;
    if (ElementsFor(shader, kind, &elements) && GR_D3D_Device) {
        const gfx::Result r = GR_D3D_Device->CreateInputLayout(elements.data(), uint32_t(elements.size()), shader->vs,
                                                                 &layout);
        if (!Succeeded(r)) {
            g_DebugConsole->Output(
                "Could not generate input layout (is there a mismatch between your shader and vertex format?)\n");
            layout = 0;
        }
    }
    cache.push_back({kind, layout});
    shader->lastLayout = int32_t(cache.size()) - 1;
    return layout;
}

void Shader_ReleaseAll()
{
    for (Shader* s : s_shaders) ReleaseObjects(s);
}

void Shader_RecreateAll()
{
    for (Shader* s : s_shaders) {
        ReleaseObjects(s);
        Build(s, 0);
    }
}

void Shader_DestroyAll()
{
    for (Shader* s : s_shaders) {
        ReleaseObjects(s);
        delete s;
    }
    s_shaders.clear();
}
