#include <gtest/gtest.h>

#include <cstring>

#include "platform/Gfx_DeviceRecorder.h"
#include "render/StateManagerM.h"

using namespace gfx;

TEST(RecordingDevice, RecordsCallsAndKeepsMemory)
{
    RecordingDevice dev;
    BufferDesc bd;
    bd.bytes = 16;
    bd.usage = Usage::Dynamic;
    bd.bind = BindVertexBuffer;
    Handle b;
    ASSERT_EQ(dev.CreateBuffer(bd, nullptr, &b), Result::Ok);
    Mapped m;
    ASSERT_EQ(dev.Map(b, 0, MapMode::WriteDiscard, &m), Result::Ok);
    std::memcpy(m.data, "abcdefghijklmnop", 16);
    dev.Unmap(b, 0);
    Box box{4, 0, 8, 1};
    dev.UpdateSubresource(b, 0, &box, "WXYZ", 4);
    EXPECT_EQ(0, std::memcmp(dev.Memory(b)->data(), "abcdWXYZijklmnop", 16));
    dev.IASetVertexBuffer(b, 16, 0);
    dev.Draw(3, 0);
    EXPECT_EQ(dev.calls.back(), "Draw 3 0");
    EXPECT_EQ(dev.Count("Map "), 1u);
    dev.Release(b);
    EXPECT_EQ(dev.LiveObjects(), 0);
}

TEST(RecordingDevice, InjectedResultsDriveRecoveryPaths)
{
    RecordingDevice dev;
    ASSERT_EQ(dev.CreateSwapChain(640, 480, true), Result::Ok);
    dev.FailNext("Present", Result::DeviceRemoved);
    EXPECT_EQ(dev.Present(1), Result::DeviceRemoved);
    EXPECT_EQ(dev.Present(1), Result::Ok);  // once only
    dev.FailNext("CreateTexture2D", Result::Failed);
    Texture2DDesc td;
    td.width = td.height = 4;
    Handle t = 99;
    EXPECT_EQ(dev.CreateTexture2D(td, nullptr, &t), Result::Failed);
    EXPECT_EQ(t, 0u);
    const char dxbc[] = "DXBC";
    EXPECT_EQ(dev.CreateVertexShader(dxbc, 4, &t), Result::NotCompatible);
    dev.FailNext("SetFullscreenState", Result::NotAvailable);
    EXPECT_EQ(dev.SetFullscreenState(true), Result::NotAvailable);
    EXPECT_EQ(dev.GetContainingOutput(), Result::NotFound);
}

namespace {
RecordingDevice* g_dev = nullptr;
// A stand-in for the state manager: every flushed blend factor rebuilds a
// blend state on the device, as the real one does for dirty groups.
void ToDevice(int id, uint32_t value)
{
    if (id != RS_SrcBlend && id != RS_DestBlend) return;
    BlendDesc bd;
    bd.enable = true;
    bd.src = id == RS_SrcBlend ? Blend(value) : Blend::SrcAlpha;
    Handle h;
    g_dev->CreateBlendState(bd, &h);
    g_dev->OMSetBlendState(h, nullptr, 0xFFFFFFFF);
}
}  // namespace

TEST(RecordingDevice, StateStackReachesTheDeviceOnlyAtFlush)
{
    RecordingDevice dev;
    g_dev = &dev;
    static const GPUStateFlushTarget target = {ToDevice, nullptr};
    GPUState_SetFlushTarget(&target);
    GPUState_Reset();
    GPUState_Flush();
    dev.calls.clear();

    GPUState_Push();
    GR_SetBlendMode(1);  // add: dest factor changes, source stays
    EXPECT_TRUE(dev.calls.empty());
    GPUState_Pop();       // back before any flush: nothing left to send
    GPUState_Flush();
    EXPECT_TRUE(dev.calls.empty());
    GR_SetBlendModeExt(2, 2);
    GPUState_Flush();
    EXPECT_EQ(dev.Count("CreateBlendState"), 2u);
    EXPECT_EQ(dev.Count("OMSetBlendState"), 2u);
    GPUState_SetFlushTarget(nullptr);
    g_dev = nullptr;
}
