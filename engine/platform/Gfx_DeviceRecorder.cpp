#include "platform/Gfx_DeviceRecorder.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

namespace gfx {

struct RecordingDevice::Impl {
    struct Obj {
        std::string kind;
        std::vector<uint8_t> memory;
        uint32_t pitch = 0;
    };
    std::map<Handle, Obj> objects;
    Handle next = 1;
    std::map<std::string, Result> failures;
    Handle backBuffer = 0;
};

RecordingDevice::RecordingDevice() : m(new Impl) {}
RecordingDevice::~RecordingDevice() { delete m; }

void RecordingDevice::Log(const char* fmt, ...)
{
    char line[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    calls.emplace_back(line);
}

void RecordingDevice::FailNext(const char* call, Result result) { m->failures[call] = result; }

bool RecordingDevice::Injected(const char* call, Result* result)
{
    auto it = m->failures.find(call);
    if (it == m->failures.end()) return false;
    *result = it->second;
    m->failures.erase(it);
    return true;
}

std::vector<std::string> RecordingDevice::Find(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
}

int RecordingDevice::LiveObjects() const { return int(m->objects.size()); }

std::vector<uint8_t>* RecordingDevice::Memory(Handle h)
{
    auto it = m->objects.find(h);
    return it == m->objects.end() ? nullptr : &it->second.memory;
}

std::vector<RecordingDevice::DrawnVertices> RecordingDevice::Drawn()
{
    std::vector<DrawnVertices> out;
    unsigned buffer = 0, stride = 0, offset = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        const char* line = calls[i].c_str();
        unsigned b = 0, s = 0, o = 0, n = 0, first = 0;
        if (std::sscanf(line, "IASetVertexBuffer %u %u %u", &b, &s, &o) == 3) {
            buffer = b, stride = s, offset = o;
            continue;
        }
        if (std::sscanf(line, "Draw %u %u", &n, &first) != 2) continue;
        DrawnVertices d;
        d.line = i, d.count = n, d.first = first, d.stride = stride;
        const std::vector<uint8_t>* memory = Memory(buffer);
        const size_t from = offset + size_t(first) * stride;
        if (memory && from + d.size() <= memory->size()) d.bytes = memory->data() + from;
        out.push_back(d);
    }
    return out;
}

Result RecordingDevice::Create(const char* call, std::vector<uint8_t> memory, uint32_t pitch, Handle* out)
{
    *out = 0;
    Result r;
    if (Injected(call, &r)) {
        Log("%s -> %s", call, ResultText(r));
        return r;
    }
    Handle h = m->next++;
    m->objects[h] = {call, std::move(memory), pitch};
    *out = h;
    return Result::Ok;
}

Result RecordingDevice::CreateBuffer(const BufferDesc& d, const void* initial, Handle* out)
{
    std::vector<uint8_t> mem(d.bytes);
    if (initial) std::memcpy(mem.data(), initial, d.bytes);
    Result r = Create("CreateBuffer", std::move(mem), d.bytes, out);
    if (*out) Log("CreateBuffer %u usage=%u bind=%u -> %u", d.bytes, unsigned(d.usage), d.bind, *out);
    return r;
}

Result RecordingDevice::CreateTexture2D(const Texture2DDesc& d, const SubresourceData* initial, Handle* out)
{
    uint32_t pitch = d.width * BytesPerPixel(d.format);
    std::vector<uint8_t> mem;
    if (d.usage == Usage::Staging) mem.assign(size_t(pitch) * d.height, 0);
    if (!mem.empty() && initial && initial[0].data)
        for (uint32_t r = 0; r < d.height; ++r)
            std::memcpy(mem.data() + size_t(r) * pitch,
                        static_cast<const uint8_t*>(initial[0].data) + size_t(r) * initial[0].rowPitch, pitch);
    Result r = Create("CreateTexture2D", std::move(mem), pitch, out);
    if (*out)
        Log("CreateTexture2D %ux%u levels=%u format=%u samples=%u usage=%u bind=%u init=%d -> %u", d.width, d.height,
            d.mipLevels, unsigned(d.format), d.samples, unsigned(d.usage), d.bind, initial ? 1 : 0, *out);
    return r;
}

#define LX_REC_VIEW(Name)                                           \
    Result RecordingDevice::Name(Handle texture, Handle* out)       \
    {                                                               \
        Result r = Create(#Name, {}, 0, out);                       \
        if (*out) Log(#Name " %u -> %u", texture, *out);            \
        return r;                                                   \
    }
LX_REC_VIEW(CreateShaderResourceView)
LX_REC_VIEW(CreateRenderTargetView)
LX_REC_VIEW(CreateDepthStencilView)
#undef LX_REC_VIEW

Result RecordingDevice::CreateBlendState(const BlendDesc& d, Handle* out)
{
    Result r = Create("CreateBlendState", {}, 0, out);
    if (*out)
        Log("CreateBlendState enable=%d src=%u dest=%u srcAlpha=%u destAlpha=%u mask=%u -> %u", d.enable ? 1 : 0,
            unsigned(d.src), unsigned(d.dest), unsigned(d.srcAlpha), unsigned(d.destAlpha), d.writeMask, *out);
    return r;
}

Result RecordingDevice::CreateDepthStencilState(const DepthStencilDesc& d, Handle* out)
{
    Result r = Create("CreateDepthStencilState", {}, 0, out);
    if (*out)
        Log("CreateDepthStencilState depth=%d write=%d func=%u stencil=%d read=%u write=%u fail=%u zfail=%u pass=%u "
            "sfunc=%u -> %u",
            d.depthEnable, d.depthWrite, unsigned(d.depthFunc), d.stencilEnable, d.stencilReadMask,
            d.stencilWriteMask, unsigned(d.front.fail), unsigned(d.front.depthFail), unsigned(d.front.pass),
            unsigned(d.front.func), *out);
    return r;
}

Result RecordingDevice::CreateRasterizerState(const RasterizerDesc& d, Handle* out)
{
    Result r = Create("CreateRasterizerState", {}, 0, out);
    if (*out)
        Log("CreateRasterizerState fill=%u cull=%u ccw=%d clip=%d scissor=%d -> %u", unsigned(d.fill), unsigned(d.cull),
            d.frontCounterClockwise, d.depthClip, d.scissor, *out);
    return r;
}

Result RecordingDevice::CreateSamplerState(const SamplerDesc& d, Handle* out)
{
    Result r = Create("CreateSamplerState", {}, 0, out);
    if (*out)
        Log("CreateSamplerState min=%d mag=%d mip=%d aniso=%d u=%u v=%u bias=%g maxAniso=%u lod=%g..%g -> %u",
            d.minLinear, d.magLinear, d.mipLinear, d.anisotropic, unsigned(d.u), unsigned(d.v), double(d.mipBias),
            d.maxAnisotropy, double(d.minLod), double(d.maxLod), *out);
    return r;
}

Result RecordingDevice::CreateVertexShader(const void* code, uint32_t bytes, Handle* out)
{
    *out = 0;
    if (!code || bytes < 8 || std::memcmp(code, "#version", 8) != 0) {
        Log("CreateVertexShader -> not compatible");
        return Result::NotCompatible;
    }
    Result r = Create("CreateVertexShader", {}, 0, out);
    if (*out) Log("CreateVertexShader %u -> %u", bytes, *out);
    return r;
}

Result RecordingDevice::CreatePixelShader(const void* code, uint32_t bytes, Handle* out)
{
    *out = 0;
    if (!code || bytes < 8 || std::memcmp(code, "#version", 8) != 0) {
        Log("CreatePixelShader -> not compatible");
        return Result::NotCompatible;
    }
    Result r = Create("CreatePixelShader", {}, 0, out);
    if (*out) Log("CreatePixelShader %u -> %u", bytes, *out);
    return r;
}

Result RecordingDevice::CreateInputLayout(const InputElement* elements, uint32_t count, Handle vs, Handle* out)
{
    Result r = Create("CreateInputLayout", {}, 0, out);
    if (*out) {
        std::string text;
        for (uint32_t i = 0; i < count; ++i) {
            char part[96];
            snprintf(part, sizeof part, " %s%u:%u@%u", elements[i].semantic, elements[i].semanticIndex,
                     unsigned(elements[i].format), elements[i].offset);
            text += part;
        }
        Log("CreateInputLayout vs=%u%s -> %u", vs, text.c_str(), *out);
    }
    return r;
}

void RecordingDevice::Release(Handle h)
{
    if (!h) return;
    m->objects.erase(h);
    if (h == m->backBuffer) m->backBuffer = 0;
    Log("Release %u", h);
}

uint32_t RecordingDevice::CheckMultisampleQualityLevels(Format f, uint32_t samples)
{
    Log("CheckMultisampleQualityLevels %u %u", unsigned(f), samples);
    return samples <= 4 ? 1 : 0;
}

uint32_t RecordingDevice::MaxTextureSize() { return 16384; }

void RecordingDevice::IASetInputLayout(Handle h) { Log("IASetInputLayout %u", h); }
void RecordingDevice::IASetVertexBuffer(Handle b, uint32_t stride, uint32_t offset)
{
    Log("IASetVertexBuffer %u %u %u", b, stride, offset);
}
void RecordingDevice::IASetPrimitiveTopology(Topology t) { Log("IASetPrimitiveTopology %u", unsigned(t)); }
void RecordingDevice::VSSetShader(Handle h) { Log("VSSetShader %u", h); }
void RecordingDevice::PSSetShader(Handle h) { Log("PSSetShader %u", h); }

namespace {
std::string List(uint32_t count, const Handle* h)
{
    std::string s;
    for (uint32_t i = 0; i < count; ++i) s += " " + std::to_string(h ? h[i] : 0);
    return s;
}
}  // namespace

void RecordingDevice::VSSetConstantBuffers(uint32_t slot, uint32_t count, const Handle* b)
{
    Log("VSSetConstantBuffers %u%s", slot, List(count, b).c_str());
}
void RecordingDevice::PSSetConstantBuffers(uint32_t slot, uint32_t count, const Handle* b)
{
    Log("PSSetConstantBuffers %u%s", slot, List(count, b).c_str());
}
void RecordingDevice::PSSetShaderResources(uint32_t slot, uint32_t count, const Handle* v)
{
    Log("PSSetShaderResources %u%s", slot, List(count, v).c_str());
}
void RecordingDevice::PSSetSamplers(uint32_t slot, uint32_t count, const Handle* s)
{
    Log("PSSetSamplers %u%s", slot, List(count, s).c_str());
}
void RecordingDevice::OMSetRenderTargets(uint32_t count, const Handle* views, Handle depth)
{
    Log("OMSetRenderTargets%s depth=%u", List(count, views).c_str(), depth);
}
void RecordingDevice::OMSetBlendState(Handle s, const float f[4], uint32_t mask)
{
    Log("OMSetBlendState %u %g %g %g %g %x", s, double(f ? f[0] : 1), double(f ? f[1] : 1), double(f ? f[2] : 1),
        double(f ? f[3] : 1), mask);
}
void RecordingDevice::OMSetDepthStencilState(Handle s, uint32_t ref) { Log("OMSetDepthStencilState %u %u", s, ref); }
void RecordingDevice::RSSetState(Handle s) { Log("RSSetState %u", s); }
void RecordingDevice::RSSetViewport(const Viewport& v)
{
    Log("RSSetViewport %g %g %g %g %g %g", double(v.x), double(v.y), double(v.width), double(v.height),
        double(v.minDepth), double(v.maxDepth));
}
void RecordingDevice::RSSetScissorRect(const Rect& r)
{
    Log("RSSetScissorRect %d %d %d %d", r.left, r.top, r.right, r.bottom);
}

Result RecordingDevice::Map(Handle h, uint32_t sub, MapMode mode, Mapped* out)
{
    *out = Mapped();
    Result r;
    if (Injected("Map", &r)) {
        Log("Map %u -> %s", h, ResultText(r));
        return r;
    }
    Log("Map %u %u %u", h, sub, unsigned(mode));
    auto it = m->objects.find(h);
    if (it == m->objects.end() || it->second.memory.empty()) return Result::InvalidArg;
    out->data = it->second.memory.data();
    out->rowPitch = it->second.pitch;
    return Result::Ok;
}

void RecordingDevice::Unmap(Handle h, uint32_t sub) { Log("Unmap %u %u", h, sub); }

void RecordingDevice::UpdateSubresource(Handle h, uint32_t sub, const Box* box, const void* data, uint32_t rowPitch)
{
    if (box)
        Log("UpdateSubresource %u %u box=%u,%u,%u,%u pitch=%u", h, sub, box->left, box->top, box->right, box->bottom,
            rowPitch);
    else
        Log("UpdateSubresource %u %u pitch=%u", h, sub, rowPitch);
    auto it = m->objects.find(h);
    if (it == m->objects.end() || it->second.memory.empty() || !data) return;
    std::vector<uint8_t>& mem = it->second.memory;
    if (it->second.kind == "CreateBuffer") {
        uint32_t b = box ? box->left : 0, e = box ? box->right : uint32_t(mem.size());
        if (e > mem.size()) e = uint32_t(mem.size());
        if (b < e) std::memcpy(mem.data() + b, data, e - b);
    }
}

void RecordingDevice::CopyResource(Handle d, Handle s) { Log("CopyResource %u %u", d, s); }
void RecordingDevice::CopySubresourceRegion(Handle d, uint32_t ds, uint32_t x, uint32_t y, Handle s, uint32_t ss,
                                            const Box* b)
{
    if (b)
        Log("CopySubresourceRegion %u %u %u %u %u %u box=%u,%u,%u,%u", d, ds, x, y, s, ss, b->left, b->top, b->right,
            b->bottom);
    else
        Log("CopySubresourceRegion %u %u %u %u %u %u", d, ds, x, y, s, ss);
}
void RecordingDevice::ResolveSubresource(Handle d, uint32_t ds, Handle s, uint32_t ss, Format f)
{
    Log("ResolveSubresource %u %u %u %u %u", d, ds, s, ss, unsigned(f));
}
void RecordingDevice::ClearRenderTargetView(Handle v, const float c[4])
{
    Log("ClearRenderTargetView %u %g %g %g %g", v, double(c[0]), double(c[1]), double(c[2]), double(c[3]));
}
void RecordingDevice::ClearDepthStencilView(Handle v, uint32_t flags, float depth, uint8_t stencil)
{
    Log("ClearDepthStencilView %u %u %g %u", v, flags, double(depth), unsigned(stencil));
}
void RecordingDevice::Draw(uint32_t count, uint32_t first) { Log("Draw %u %u", count, first); }
void RecordingDevice::Flush() { Log("Flush"); }
void RecordingDevice::Finish() { Log("Finish"); }

Result RecordingDevice::CreateSwapChain(uint32_t w, uint32_t h, bool windowed)
{
    Result r;
    if (Injected("CreateSwapChain", &r)) {
        Log("CreateSwapChain -> %s", ResultText(r));
        return r;
    }
    Log("CreateSwapChain %u %u windowed=%d", w, h, windowed ? 1 : 0);
    Create("BackBuffer", {}, 0, &m->backBuffer);
    return Result::Ok;
}

#define LX_REC_RESULT(call, ...)                                 \
    Result r;                                                    \
    if (Injected(call, &r)) {                                    \
        Log("%s -> %s", call, ResultText(r));                    \
        return r;                                                \
    }                                                            \
    Log(__VA_ARGS__);

Result RecordingDevice::ResizeBuffers(uint32_t count, uint32_t w, uint32_t h)
{
    LX_REC_RESULT("ResizeBuffers", "ResizeBuffers %u %u %u", count, w, h)
    return Result::Ok;
}
Result RecordingDevice::SetFullscreenState(bool on)
{
    LX_REC_RESULT("SetFullscreenState", "SetFullscreenState %d", on ? 1 : 0)
    return Result::Ok;
}
Result RecordingDevice::GetBuffer(Handle* out)
{
    *out = m->backBuffer;
    Log("GetBuffer -> %u", *out);
    return *out ? Result::Ok : Result::InvalidCall;
}
Result RecordingDevice::Present(uint32_t sync)
{
    LX_REC_RESULT("Present", "Present %u", sync)
    return Result::Ok;
}
Result RecordingDevice::GetContainingOutput()
{
    LX_REC_RESULT("GetContainingOutput", "GetContainingOutput")
    return Result::NotFound;
}
Result RecordingDevice::WaitForVBlank(int64_t* microseconds)
{
    *microseconds = 0;
    LX_REC_RESULT("WaitForVBlank", "WaitForVBlank")
    *microseconds = vblankWait;
    return Result::Ok;
}
void RecordingDevice::ReleaseSwapChain()
{
    Log("ReleaseSwapChain");
    if (m->backBuffer) m->objects.erase(m->backBuffer);
    m->backBuffer = 0;
}

}  // namespace gfx
