#pragma once
// The background fixture on OpenGL (offscreen driver): a 64 x 64 hidden
// window, the graphics built-ins registered, crisp texels, and frames begun
// on black and read back.
#include <SDL.h>

#include <string>
#include <vector>

#include "support/Backgrounds_Support.h"
#include "render/Draw_State.h"
#include "draw/Graphics_Builtins.h"
#include "render/StateManagerM.h"
#include "runtime/Array_Ref.h"
#include "runtime/Value_Convert.h"
#include "render/Window_Views.h"
#include "support/GL_Window.h"

namespace bgtest {

constexpr int W = 64, H = 64;

// 0xRRGGBB of a read-back pixel.
inline uint32_t At(const std::vector<uint8_t>& px, int x, int y)
{
    const uint8_t* p = &px[(size_t(y) * W + x) * 4];
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// The numbers of row 0 of an array value (empty for any other value).
inline std::vector<double> Numbers(const RValue& v)
{
    std::vector<double> out;
    if (v.Kind() != VALUE_ARRAY) return out;
    for (int i = 0; i < v.pArr->m_rows[0].length; ++i)
        out.push_back(RValue_GetReal(RValue_ArrayElementPtr(const_cast<RValue*>(&v), i)));
    return out;
}

struct BackgroundGLTest : BackgroundsTest {
    gfx::Handle staging = 0;

    void SetUp() override
    {
        width = W, height = H;
        window = gltest::OpenWindow("backgrounds", W, H);
        ASSERT_NE(window, nullptr);
        BackgroundsTest::SetUp();
        Graphics_RegisterBuiltins();
        GR_SetTextureFilter(false);
        Draw_ResetDefaults();
        staging = gltest::MakeStaging(W, H);
        ASSERT_NE(staging, 0u);
    }
    void TearDown() override
    {
        if (GR_D3D_Device && staging) GR_D3D_Device->Release(staging);
        staging = 0;
        BackgroundsTest::TearDown();
        gltest::CloseWindow(window);
        window = nullptr;
        Draw_ResetDefaults();
    }
    // A frame on black with the whole window as the 2-D view.
    void Begin()
    {
        gltest::BeginFrame(W, H, 0xFF000000u);
        GR_SetVisibleArea(0, 0, float(W), float(H), 0);
        GR_MarkViewChanged();
    }
    std::vector<uint8_t> End() { return gltest::EndFrame(staging, W, H); }
};

}  // namespace bgtest
