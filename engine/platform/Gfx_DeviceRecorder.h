#pragma once
// A device that draws nothing and records every call as one line of text
// ("Draw 3 0"), for tests of the layers above the device. Buffers and staging
// textures have memory, so Map and UpdateSubresource behave; any call can be
// made to answer a chosen result once.
#include <string>
#include <vector>

#include "platform/Gfx_Device.h"

namespace gfx {

class RecordingDevice final : public Device {
public:
    RecordingDevice();
    ~RecordingDevice() override;

    std::vector<std::string> calls;
    // The next call of that name answers `result` (and creates nothing).
    void FailNext(const char* call, Result result);
    // Lines that start with `prefix`.
    std::vector<std::string> Find(const std::string& prefix) const;
    size_t Count(const std::string& prefix) const { return Find(prefix).size(); }
    int LiveObjects() const;  // created and not released
    // What WaitForVBlank tells it waited (it waits for nothing); it answers
    // NotFound only when made to, and GetContainingOutput answers NotFound
    // unless made to answer otherwise.
    int64_t vblankWait = 0;

    Result CreateBuffer(const BufferDesc& desc, const void* initial, Handle* out) override;
    Result CreateTexture2D(const Texture2DDesc& desc, const SubresourceData* initial, Handle* out) override;
    Result CreateShaderResourceView(Handle texture, Handle* out) override;
    Result CreateRenderTargetView(Handle texture, Handle* out) override;
    Result CreateDepthStencilView(Handle texture, Handle* out) override;
    Result CreateBlendState(const BlendDesc& desc, Handle* out) override;
    Result CreateDepthStencilState(const DepthStencilDesc& desc, Handle* out) override;
    Result CreateRasterizerState(const RasterizerDesc& desc, Handle* out) override;
    Result CreateSamplerState(const SamplerDesc& desc, Handle* out) override;
    Result CreateVertexShader(const void* code, uint32_t bytes, Handle* out) override;
    Result CreatePixelShader(const void* code, uint32_t bytes, Handle* out) override;
    Result CreateInputLayout(const InputElement* elements, uint32_t count, Handle vertexShader, Handle* out) override;
    void Release(Handle object) override;
    uint32_t CheckMultisampleQualityLevels(Format format, uint32_t samples) override;
    uint32_t MaxTextureSize() override;

    void IASetInputLayout(Handle layout) override;
    void IASetVertexBuffer(Handle buffer, uint32_t stride, uint32_t offset) override;
    void IASetPrimitiveTopology(Topology topology) override;
    void VSSetShader(Handle shader) override;
    void PSSetShader(Handle shader) override;
    void VSSetConstantBuffers(uint32_t slot, uint32_t count, const Handle* buffers) override;
    void PSSetConstantBuffers(uint32_t slot, uint32_t count, const Handle* buffers) override;
    void PSSetShaderResources(uint32_t slot, uint32_t count, const Handle* views) override;
    void PSSetSamplers(uint32_t slot, uint32_t count, const Handle* samplers) override;
    void OMSetRenderTargets(uint32_t count, const Handle* views, Handle depthView) override;
    void OMSetBlendState(Handle state, const float factor[4], uint32_t sampleMask) override;
    void OMSetDepthStencilState(Handle state, uint32_t stencilRef) override;
    void RSSetState(Handle state) override;
    void RSSetViewport(const Viewport& viewport) override;
    void RSSetScissorRect(const Rect& rect) override;
    Result Map(Handle resource, uint32_t subresource, MapMode mode, Mapped* out) override;
    void Unmap(Handle resource, uint32_t subresource) override;
    void UpdateSubresource(Handle resource, uint32_t subresource, const Box* box, const void* data,
                           uint32_t rowPitch) override;
    void CopyResource(Handle dest, Handle source) override;
    void CopySubresourceRegion(Handle dest, uint32_t destSub, uint32_t x, uint32_t y, Handle source,
                               uint32_t sourceSub, const Box* box) override;
    void ResolveSubresource(Handle dest, uint32_t destSub, Handle source, uint32_t sourceSub,
                            Format format) override;
    void ClearRenderTargetView(Handle view, const float colour[4]) override;
    void ClearDepthStencilView(Handle view, uint32_t flags, float depth, uint8_t stencil) override;
    void Draw(uint32_t vertexCount, uint32_t firstVertex) override;
    void Flush() override;
    void Finish() override;

    Result CreateSwapChain(uint32_t width, uint32_t height, bool windowed) override;
    Result ResizeBuffers(uint32_t count, uint32_t width, uint32_t height) override;
    Result SetFullscreenState(bool fullscreen) override;
    Result GetBuffer(Handle* out) override;
    Result Present(uint32_t syncInterval) override;
    Result GetContainingOutput() override;
    Result WaitForVBlank(int64_t* microseconds) override;
    void ReleaseSwapChain() override;

    // Memory behind a buffer or staging texture (null for other objects).
    std::vector<uint8_t>* Memory(Handle h);

    // Every Draw recorded, in order: its line in `calls`, its counts, and the
    // vertices it took from the vertex buffer bound before it, as that
    // buffer holds them now (null when they lie outside it).
    struct DrawnVertices {
        size_t line = 0;
        uint32_t count = 0, first = 0, stride = 0;
        const uint8_t* bytes = nullptr;
        size_t size() const { return size_t(count) * stride; }
    };
    std::vector<DrawnVertices> Drawn();

private:
    struct Impl;
    Impl* m;
    void Log(const char* fmt, ...);
    bool Injected(const char* call, Result* result);
    Result Create(const char* call, std::vector<uint8_t> memory, uint32_t pitch, Handle* out);
};

}  // namespace gfx
