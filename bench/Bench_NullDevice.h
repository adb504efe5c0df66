#pragma once
// A graphics device for benchmarks of the engine's own overhead: it answers
// every call, counts them, and keeps no vertex memory.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/Gfx_Device.h"

namespace bench {

// A device that answers every call and keeps no vertex memory: every map of a
// vertex buffer hands out the same scratch block, as a driver's staging area.
class NullDevice final : public gfx::Device {
public:
    uint64_t calls = 0;
    std::vector<uint32_t> bytes{0};
    std::vector<uint8_t> scratch;
    gfx::Handle next = 1;
    gfx::Handle New() { ++calls; return next++; }
    gfx::Result CreateBuffer(const gfx::BufferDesc& d, const void*, gfx::Handle* out) override
    {
        *out = New();
        if (bytes.size() <= *out) bytes.resize(*out + 1);
        if (d.bind & gfx::BindVertexBuffer) {
            bytes[*out] = d.bytes;
            if (scratch.size() < d.bytes) scratch.resize(d.bytes);
        }
        return gfx::Result::Ok;
    }
    gfx::Result CreateTexture2D(const gfx::Texture2DDesc&, const gfx::SubresourceData*, gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    gfx::Result CreateShaderResourceView(gfx::Handle, gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    gfx::Result CreateRenderTargetView(gfx::Handle, gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    gfx::Result CreateDepthStencilView(gfx::Handle, gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    gfx::Result CreateBlendState(const gfx::BlendDesc&, gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    gfx::Result CreateDepthStencilState(const gfx::DepthStencilDesc&, gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    gfx::Result CreateRasterizerState(const gfx::RasterizerDesc&, gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    gfx::Result CreateSamplerState(const gfx::SamplerDesc&, gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    gfx::Result CreateVertexShader(const void*, uint32_t, gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    gfx::Result CreatePixelShader(const void*, uint32_t, gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    gfx::Result CreateInputLayout(const gfx::InputElement*, uint32_t, gfx::Handle, gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    void Release(gfx::Handle) override { ++calls; }
    uint32_t CheckMultisampleQualityLevels(gfx::Format, uint32_t) override { return 0; }
    uint32_t MaxTextureSize() override { return 16384; }
    void IASetInputLayout(gfx::Handle) override { ++calls; }
    void IASetVertexBuffer(gfx::Handle, uint32_t, uint32_t) override { ++calls; }
    void IASetPrimitiveTopology(gfx::Topology) override { ++calls; }
    void VSSetShader(gfx::Handle) override { ++calls; }
    void PSSetShader(gfx::Handle) override { ++calls; }
    void VSSetConstantBuffers(uint32_t, uint32_t, const gfx::Handle*) override { ++calls; }
    void PSSetConstantBuffers(uint32_t, uint32_t, const gfx::Handle*) override { ++calls; }
    void PSSetShaderResources(uint32_t, uint32_t, const gfx::Handle*) override { ++calls; }
    void PSSetSamplers(uint32_t, uint32_t, const gfx::Handle*) override { ++calls; }
    void OMSetRenderTargets(uint32_t, const gfx::Handle*, gfx::Handle) override { ++calls; }
    void OMSetBlendState(gfx::Handle, const float*, uint32_t) override { ++calls; }
    void OMSetDepthStencilState(gfx::Handle, uint32_t) override { ++calls; }
    void RSSetState(gfx::Handle) override { ++calls; }
    void RSSetViewport(const gfx::Viewport&) override { ++calls; }
    void RSSetScissorRect(const gfx::Rect&) override { ++calls; }
    gfx::Result Map(gfx::Handle h, uint32_t, gfx::MapMode, gfx::Mapped* out) override
    {
        ++calls;
        if (h >= bytes.size() || !bytes[h]) return gfx::Result::InvalidArg;
        out->data = scratch.data();
        out->rowPitch = bytes[h];
        return gfx::Result::Ok;
    }
    void Unmap(gfx::Handle, uint32_t) override { ++calls; }
    void UpdateSubresource(gfx::Handle, uint32_t, const gfx::Box*, const void*, uint32_t) override { ++calls; }
    void CopyResource(gfx::Handle, gfx::Handle) override { ++calls; }
    void CopySubresourceRegion(gfx::Handle, uint32_t, uint32_t, uint32_t, gfx::Handle, uint32_t, const gfx::Box*) override { ++calls; }
    void ResolveSubresource(gfx::Handle, uint32_t, gfx::Handle, uint32_t, gfx::Format) override { ++calls; }
    void ClearRenderTargetView(gfx::Handle, const float*) override { ++calls; }
    void ClearDepthStencilView(gfx::Handle, uint32_t, float, uint8_t) override { ++calls; }
    void Draw(uint32_t, uint32_t) override { ++calls; }
    void Flush() override { ++calls; }
    gfx::Result CreateSwapChain(uint32_t, uint32_t, bool) override { ++calls; return gfx::Result::Ok; }
    gfx::Result ResizeBuffers(uint32_t, uint32_t, uint32_t) override { ++calls; return gfx::Result::Ok; }
    gfx::Result SetFullscreenState(bool) override { ++calls; return gfx::Result::Ok; }
    gfx::Result GetBuffer(gfx::Handle* o) override { *o = New(); return gfx::Result::Ok; }
    gfx::Result Present(uint32_t) override { ++calls; return gfx::Result::Ok; }
    gfx::Result GetContainingOutput() override { return gfx::Result::NotFound; }
    gfx::Result WaitForVBlank(int64_t* us) override { *us = 0; return gfx::Result::NotFound; }
    void ReleaseSwapChain() override { ++calls; }
};

inline gfx::Device* MakeNull(SDL_Window*, const char**) { return new NullDevice(); }

}  // namespace bench
