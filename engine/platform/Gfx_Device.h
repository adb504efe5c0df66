#pragma once
// The graphics device layer: the device, immediate-context and swap-chain
// operations the renderer uses, behind one interface with two
// implementations: the OpenGL device (Gfx_DeviceGL) and a recording device for
// tests (Gfx_DeviceRecorder).
//
// Conventions of every implementation:
// - Objects are numbered handles (0 = none); one Release frees any kind.
// - Textures are top row first; viewport and scissor rectangles have their
//   origin at the top-left corner of the target; clip-space depth runs 0..1.
// - Shader "bytecode" is GLSL source text beginning with "#version". Any other
//   blob is answered NotCompatible. Vertex inputs are named "in_" + semantic +
//   semantic index ("in_POSITION0", "in_TEXCOORD0"; index 0 may be left off).
//   Uniform blocks bind to constant-buffer slot N of the vertex or pixel stage
//   by a name ending in "_vsN" or "_psN"; sampler uniforms bind to pixel stage
//   N (its shader-resource view and its sampler) by a name ending in "_sN".
// - Clears ignore the scissor rectangle and the write masks.
#include <cstdint>

namespace gfx {

using Handle = uint32_t;

enum class Result : int32_t {
    Ok = 0,
    Failed,          // the call could not be carried out
    InvalidArg,      // the arguments are not acceptable
    NotCompatible,   // shader text this device cannot use
    DeviceRemoved,   // the device was lost; re-create it
    DeviceReset,
    InvalidCall,     // present or resize at a time it is not allowed
    Occluded,        // success: the window is not visible
    NotFound,        // no such output
    NotAvailable,    // full screen not currently available
};
inline bool Succeeded(Result r) { return r == Result::Ok || r == Result::Occluded; }
const char* ResultText(Result r);

enum class Format : uint32_t {
    Unknown = 0,
    RGBA8,       // R, G, B, A bytes
    BGRA8,       // the back buffer
    B5G6R5,
    R16F,
    R32F,
    D24S8,
    BC1,
    BC2,
    BC3,
    // vertex element formats
    Float1,
    Float2,
    Float3,
    Float4,
    UByte4Norm,
    UByte4,
};
uint32_t BytesPerPixel(Format f);

enum class Usage : uint32_t { Default, Dynamic, Staging };
enum BindFlags : uint32_t {
    BindVertexBuffer = 1,
    BindIndexBuffer = 2,
    BindConstantBuffer = 4,
    BindShaderResource = 8,
    BindRenderTarget = 16,
    BindDepthStencil = 32,
};
enum CpuAccess : uint32_t { CpuWrite = 1, CpuRead = 2 };

struct BufferDesc {
    uint32_t bytes = 0;
    Usage usage = Usage::Default;
    uint32_t bind = 0;
    uint32_t cpuAccess = 0;
};

struct Texture2DDesc {
    uint32_t width = 0, height = 0;
    uint32_t mipLevels = 1;
    Format format = Format::RGBA8;
    uint32_t samples = 1;
    Usage usage = Usage::Default;
    uint32_t bind = BindShaderResource;
    uint32_t cpuAccess = 0;
};

// Initial contents of one sub-resource (mip level).
struct SubresourceData {
    const void* data = nullptr;
    uint32_t rowPitch = 0;
};

struct Box {
    uint32_t left, top, right, bottom;
};

// Blend factors and comparisons carry the renderer's numbering.
enum class Blend : uint32_t {
    Zero = 1, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha, DestColor,
    InvDestColor, SrcAlphaSat, BlendFactor = 14, InvBlendFactor
};
enum class Compare : uint32_t { Never = 1, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class StencilOp : uint32_t { Keep = 1, Zero, Replace, IncrSat, DecrSat, Invert, Incr, Decr };

struct BlendDesc {
    bool enable = false;
    Blend src = Blend::One, dest = Blend::Zero;
    Blend srcAlpha = Blend::One, destAlpha = Blend::Zero;
    uint8_t writeMask = 0xF;  // bit 0 red .. bit 3 alpha
};

struct StencilFace {
    StencilOp fail = StencilOp::Keep, depthFail = StencilOp::Keep, pass = StencilOp::Keep;
    Compare func = Compare::Always;
};
struct DepthStencilDesc {
    bool depthEnable = true;
    bool depthWrite = true;
    Compare depthFunc = Compare::Less;
    bool stencilEnable = false;
    uint8_t stencilReadMask = 0xFF, stencilWriteMask = 0xFF;
    StencilFace front, back;
};

enum class Fill : uint32_t { Solid, Wireframe };
enum class Cull : uint32_t { None, Front, Back };
struct RasterizerDesc {
    Fill fill = Fill::Solid;
    Cull cull = Cull::Back;
    bool frontCounterClockwise = false;
    bool depthClip = true;
    bool scissor = false;
};

enum class Address : uint32_t { Wrap, Clamp };
struct SamplerDesc {
    bool minLinear = true, magLinear = true, mipLinear = true;
    bool anisotropic = false;
    Address u = Address::Wrap, v = Address::Wrap, w = Address::Clamp;
    float mipBias = 0.0f;
    uint32_t maxAnisotropy = 1;
    float border[4] = {0, 0, 0, 0};
    float minLod = 0.0f, maxLod = 3.402823466e+38f;
};

struct InputElement {
    const char* semantic;  // "POSITION", "COLOR", "TEXCOORD", "NORMAL", ...
    uint32_t semanticIndex;
    Format format;
    uint32_t offset;
};

enum class Topology : uint32_t { PointList, LineList, LineStrip, TriangleList, TriangleStrip };
enum class MapMode : uint32_t { Read, Write, WriteDiscard, WriteNoOverwrite };
enum ClearFlags : uint32_t { ClearDepth = 1, ClearStencil = 2 };

struct Viewport {
    float x, y, width, height, minDepth, maxDepth;
};
struct Rect {
    int32_t left, top, right, bottom;
};
struct Mapped {
    void* data = nullptr;
    uint32_t rowPitch = 0;
};

constexpr int kMaxRenderTargets = 4;
constexpr int kMaxConstantSlots = 14;
constexpr int kMaxStages = 16;

class Device {
public:
    virtual ~Device() = default;

    // ---- device
    virtual Result CreateBuffer(const BufferDesc& desc, const void* initial, Handle* out) = 0;
    // initial: one entry per mip level, or null.
    virtual Result CreateTexture2D(const Texture2DDesc& desc, const SubresourceData* initial, Handle* out) = 0;
    // Views of a texture: every mip level (shader resource), level 0 (targets).
    virtual Result CreateShaderResourceView(Handle texture, Handle* out) = 0;
    virtual Result CreateRenderTargetView(Handle texture, Handle* out) = 0;
    virtual Result CreateDepthStencilView(Handle texture, Handle* out) = 0;
    virtual Result CreateBlendState(const BlendDesc& desc, Handle* out) = 0;
    virtual Result CreateDepthStencilState(const DepthStencilDesc& desc, Handle* out) = 0;
    virtual Result CreateRasterizerState(const RasterizerDesc& desc, Handle* out) = 0;
    virtual Result CreateSamplerState(const SamplerDesc& desc, Handle* out) = 0;
    virtual Result CreateVertexShader(const void* code, uint32_t bytes, Handle* out) = 0;
    virtual Result CreatePixelShader(const void* code, uint32_t bytes, Handle* out) = 0;
    // Fails when the vertex shader has an input that no element supplies.
    virtual Result CreateInputLayout(const InputElement* elements, uint32_t count, Handle vertexShader,
                                     Handle* out) = 0;
    virtual void Release(Handle object) = 0;
    // Quality levels of a sample count for a format (0: not supported).
    virtual uint32_t CheckMultisampleQualityLevels(Format format, uint32_t samples) = 0;
    // Largest texture side.
    virtual uint32_t MaxTextureSize() = 0;

    // ---- immediate context
    virtual void IASetInputLayout(Handle layout) = 0;
    virtual void IASetVertexBuffer(Handle buffer, uint32_t stride, uint32_t offset) = 0;
    virtual void IASetPrimitiveTopology(Topology topology) = 0;
    virtual void VSSetShader(Handle shader) = 0;
    virtual void PSSetShader(Handle shader) = 0;
    virtual void VSSetConstantBuffers(uint32_t slot, uint32_t count, const Handle* buffers) = 0;
    virtual void PSSetConstantBuffers(uint32_t slot, uint32_t count, const Handle* buffers) = 0;
    virtual void PSSetShaderResources(uint32_t slot, uint32_t count, const Handle* views) = 0;
    virtual void PSSetSamplers(uint32_t slot, uint32_t count, const Handle* samplers) = 0;
    virtual void OMSetRenderTargets(uint32_t count, const Handle* views, Handle depthView) = 0;
    virtual void OMSetBlendState(Handle state, const float factor[4], uint32_t sampleMask) = 0;
    virtual void OMSetDepthStencilState(Handle state, uint32_t stencilRef) = 0;
    virtual void RSSetState(Handle state) = 0;
    virtual void RSSetViewport(const Viewport& viewport) = 0;
    virtual void RSSetScissorRect(const Rect& rect) = 0;
    virtual Result Map(Handle resource, uint32_t subresource, MapMode mode, Mapped* out) = 0;
    virtual void Unmap(Handle resource, uint32_t subresource) = 0;
    // box null: the whole sub-resource.
    virtual void UpdateSubresource(Handle resource, uint32_t subresource, const Box* box, const void* data,
                                   uint32_t rowPitch) = 0;
    virtual void CopyResource(Handle dest, Handle source) = 0;
    virtual void CopySubresourceRegion(Handle dest, uint32_t destSub, uint32_t x, uint32_t y, Handle source,
                                       uint32_t sourceSub, const Box* box) = 0;
    virtual void ResolveSubresource(Handle dest, uint32_t destSub, Handle source, uint32_t sourceSub,
                                    Format format) = 0;
    virtual void ClearRenderTargetView(Handle view, const float colour[4]) = 0;
    virtual void ClearDepthStencilView(Handle view, uint32_t flags, float depth, uint8_t stencil) = 0;
    virtual void Draw(uint32_t vertexCount, uint32_t firstVertex) = 0;
    virtual void Flush() = 0;
    // Returns once the drawing and copying asked for so far is done (a flush
    // only starts it), so that a present after it has only the image to put.
    // A device that does its work inside the calls has nothing to wait for.
    virtual void Finish() {}
    // True, with the colour, when every texel of the texture is known to hold
    // one colour: the texture was cleared whole and nothing has written to
    // it since. A device that does not keep track answers false.
    virtual bool KnownUniformColour(Handle texture, float colour[4])
    {
        (void)texture, (void)colour;
        return false;
    }

    // ---- swap chain (one per device, on the window the device was made for)
    virtual Result CreateSwapChain(uint32_t width, uint32_t height, bool windowed) = 0;
    virtual Result ResizeBuffers(uint32_t count, uint32_t width, uint32_t height) = 0;
    virtual Result SetFullscreenState(bool fullscreen) = 0;
    // The back buffer as a texture (render-target views only).
    virtual Result GetBuffer(Handle* out) = 0;
    virtual Result Present(uint32_t syncInterval) = 0;
    // The output that would time vertical blanks; NotFound when there is none.
    virtual Result GetContainingOutput() = 0;
    // Waits for the output's next vertical blank and tells how long that took.
    // Where the next present itself waits for the blank, it returns at once and
    // tells how long the last present waited instead. NotFound without an output.
    virtual Result WaitForVBlank(int64_t* microseconds) = 0;
    virtual void ReleaseSwapChain() = 0;
};

}  // namespace gfx
