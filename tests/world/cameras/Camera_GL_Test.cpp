// Two viewports of a 1000 x 1000 room on the OpenGL device (offscreen
// driver): each camera follows its own instance, is applied with its
// viewport, and the room-space quads drawn through the batch land where the
// cameras say.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "render/VertexBuilderM.h"
#include "world/Instance.h"
#include "world/Instance_Map.h"
#include "gamedata/Game_Header.h"
#include "world/Camera_Manager.h"
#include "support/GL_Window.h"
#include "support/Kept_Pacing.h"
#include "world/Room_Main.h"

namespace {
constexpr int W = 64, H = 64;

void Quad(float x0, float y0, float x1, float y1, uint32_t c)
{
    auto* v = static_cast<VertexColour*>(GR_Batch_Alloc(PR_TRIANGLELIST, nullptr, kVertexColour, 6));
    v[0] = {x0, y0, 0, c}, v[1] = {x1, y0, 0, c}, v[2] = {x0, y1, 0, c};
    v[3] = {x1, y0, 0, c}, v[4] = {x1, y1, 0, c}, v[5] = {x0, y1, 0, c};
}

TEST(CameraGL, TwoViewportsFollowTwoInstances)
{
    // The frames it presents have no output to time blanks by.
    KeptPacing keptPacing;
    SDL_Window* window = gltest::OpenWindow("cameras", W, H);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(gltest::StartDevice(window, W, H));
    const gfx::Handle staging = gltest::MakeStaging(W, H);
    ASSERT_NE(staging, 0u);

    CameraManager_Clear();
    auto* room = new CRoom;
    room->m_width = room->m_height = 1000;
    Room_SetCurrent(room);
    auto* hero = new CInstance(200, 300, 100001, -1, false);
    auto* other = new CInstance(800, 700, 100002, -1, false);
    for (CInstance* i : {hero, other}) {
        i->m_instFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
        Instance_AddToMap(i);
    }
    // Views of 100 x 200 room units in ports of 32 x 64 pixels; a border of
    // half the view keeps the target centred.
    CCamera* cams[2];
    for (int k = 0; k < 2; ++k) {
        cams[k] = g_CameraManager.CreateCamera();
        cams[k]->m_viewWidth = 100;
        cams[k]->m_viewHeight = 200;
        cams[k]->m_borderX = 50;
        cams[k]->m_borderY = 100;
        cams[k]->m_speedX = cams[k]->m_speedY = -1;
        cams[k]->m_target = 100001 + k;
        cams[k]->Update();
    }
    EXPECT_EQ(cams[0]->GetViewX(), 150.0f);
    EXPECT_EQ(cams[0]->GetViewY(), 200.0f);
    EXPECT_EQ(cams[1]->GetViewX(), 750.0f);
    EXPECT_EQ(cams[1]->GetViewY(), 600.0f);

    gltest::BeginFrame(W, H, 0xFF000000u);
    for (int k = 0; k < 2; ++k) {
        GR_SetViewport(32 * k, 0, 32, 64);
        cams[k]->Apply();
        Quad(190, 290, 210, 310, 0xFF0000FFu);  // red around the hero
        Quad(790, 690, 810, 710, 0xFF00FF00u);  // green around the other
        Quad(150, 200, 165, 230, 0xFFFF0000u);  // blue at the first view's top left
        GR_Batch_Flush();
    }
    const std::vector<uint8_t> px = gltest::EndFrame(staging, W, H);
    auto at = [&](int x, int y) {
        const uint8_t* p = &px[(size_t(y) * W + x) * 4];
        return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];  // 0xRRGGBB
    };
    EXPECT_EQ(at(16, 32), 0xFF0000u) << "the hero at the centre of the left port";
    EXPECT_EQ(at(48, 32), 0x00FF00u) << "the other at the centre of the right port";
    EXPECT_EQ(at(1, 2), 0x0000FFu) << "the first view's top left";
    EXPECT_EQ(at(30, 62), 0x000000u);
    EXPECT_EQ(at(33, 2), 0x000000u) << "nothing of the first view in the second";

    GR_D3D_Device->Release(staging);
    CameraManager_Clear();
    Room_SetCurrent(nullptr);
    delete room;
    Instance_FreeAllInMap();
    GR_Shutdown();
    gltest::CloseWindow(window);
}
}  // namespace
