// Cameras: following a target inside the border, clamped to the room and
// limited by speed; the visible area and matrices that Apply hands to the
// back end; the camera table's slots and room lifecycle; the saved form.
#include <gtest/gtest.h>

#include <cmath>

#include "library/buffer/Buffer_Standard.h"
#include "platform/Gfx_DeviceRecorder.h"
#include "render/GR_Device.h"
#include "render/Graphics_DisplayM.h"
#include "render/Matrix_Main.h"
#include "render/StateManagerM.h"
#include "render/VertexBuilderM.h"
#include "world/Instance.h"
#include "world/Instance_Map.h"
#include "runtime/RValue.h"
#include "world/Camera_Manager.h"
#include "world/Room_Main.h"

namespace {

struct CameraTest : ::testing::Test {
    CRoom* room = nullptr;
    void SetUp() override
    {
        CameraManager_Clear();
        room = new CRoom;
        Room_SetCurrent(room);
    }
    void TearDown() override
    {
        CameraManager_Clear();
        Room_SetCurrent(nullptr);
        delete room;
        Instance_FreeAllInMap();
    }
    CInstance* Target(int32_t id, float x, float y)
    {
        auto* inst = new CInstance(x, y, id, -1, false);
        inst->m_instFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;
        Instance_AddToMap(inst);
        return inst;
    }
};

struct FollowCase {
    const char* what;
    float border, viewW, speed, viewX, targetX;
    int32_t roomW;
    float wantX;
};

TEST_F(CameraTest, FollowingKeepsTheTargetInsideTheBorderWithinTheRoomAtTheSpeed)
{
    const FollowCase cases[] = {
        {"inside the border: no move", 32, 640, -1, 100, 400, 4000, 100},
        {"at the left border edge: no move", 32, 640, -1, 100, 132, 4000, 100},
        {"at the right border edge: no move", 32, 640, -1, 100, 708, 4000, 100},
        {"past the left border", 32, 640, -1, 100, 120, 4000, 88},
        {"past the right border", 32, 640, -1, 100, 720, 4000, 112},
        {"fractional x is floored", 32, 640, -1, 100, 720.9f, 4000, 112},
        {"border of half the view centres", 320, 640, -1, 100, 1000, 4000, 680},
        {"clamped at the left of the room", 32, 640, -1, 10, 5, 4000, 0},
        {"clamped at the right of the room", 32, 640, -1, 3300, 3990, 4000, 3360},
        {"view wider than the room", 32, 800, -1, 0, 300, 640, -160},
        {"speed limits the move", 32, 640, 4, 100, 820, 4000, 104},
        {"speed limits leftwards", 32, 640, 4, 100, 20, 4000, 96},
        {"speed 0 never moves", 32, 640, 0, 100, 820, 4000, 100},
        {"speed above the distance", 32, 640, 500, 100, 820, 4000, 212},
    };
    for (const FollowCase& c : cases) {
        room->m_width = c.roomW;
        room->m_height = 4000;
        CInstance* inst = Target(100001, c.targetX, 200);
        CCamera* cam = g_CameraManager.CreateCamera();
        cam->m_viewX = c.viewX;
        cam->m_viewY = 0;
        cam->m_viewWidth = c.viewW;
        cam->m_viewHeight = 480;
        cam->m_borderX = c.border;
        cam->m_borderY = 32;
        cam->m_speedX = c.speed;
        cam->m_speedY = -1;
        cam->m_target = 100001;
        cam->Update();
        EXPECT_EQ(cam->GetViewX(), c.wantX) << c.what;
        EXPECT_EQ(cam->GetViewY(), 0.0f) << c.what;
        EXPECT_FALSE(cam->IsViewDirty()) << c.what;
        // The view matrix was rebuilt around the new rectangle's centre.
        Matrix inv;
        cam->GetInvViewProjMat(&inv);
        EXPECT_NEAR(inv.m[12], c.wantX + c.viewW / 2, 1e-2) << c.what;
        g_CameraManager.DestroyById(cam->GetID());
        Instance_RemoveFromMap(inst);
        delete inst;
    }
}

TEST_F(CameraTest, FollowingAnObjectSkipsDeactivatedAndMarkedInstancesAndAMissingTargetStays)
{
    room->m_width = room->m_height = 4000;
    CInstance* gone = Target(100002, 1000, 1000);
    gone->m_instFlags |= INSTANCE_FLAG_DEACTIVATED;
    CCamera* cam = g_CameraManager.CreateCamera();
    cam->m_viewWidth = 100;
    cam->m_viewHeight = 100;
    cam->m_borderX = cam->m_borderY = 10;
    cam->m_speedX = cam->m_speedY = -1;
    cam->m_target = 100002;
    cam->Update();
    EXPECT_EQ(cam->GetViewX(), 0.0f);
    cam->m_target = 100077;  // no such instance
    cam->Update();
    EXPECT_EQ(cam->GetViewX(), 0.0f);
    gone->m_instFlags &= ~INSTANCE_FLAG_DEACTIVATED;
    cam->m_target = 100002;
    cam->Update();
    EXPECT_EQ(cam->GetViewX(), 910.0f);
    EXPECT_EQ(cam->GetViewY(), 910.0f);
}

TEST_F(CameraTest, ADirtyViewIsRebuiltByUpdateWithoutATarget)
{
    CCamera* cam = g_CameraManager.CreateCamera();
    cam->m_viewWidth = 200;
    cam->m_viewHeight = 100;
    cam->RebuildView();
    cam->SetViewX(50);
    cam->MarkViewDirty();
    cam->Update();
    EXPECT_FALSE(cam->IsViewDirty());
    Matrix inv;
    cam->GetInvViewProjMat(&inv);
    EXPECT_NEAR(inv.m[12], 150, 1e-3);
    EXPECT_TRUE(cam->Is2D());
}

// The back end on the recording device, so that matrices reach GR_SetMatrices.
struct CameraApplyTest : CameraTest {
    static gfx::Device* Make(SDL_Window*, const char**) { return new gfx::RecordingDevice(); }
    void SetUp() override
    {
        CameraTest::SetUp();
        GR_SetDeviceFactory(Make);
        ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 48, 0));
    }
    void TearDown() override
    {
        GR_Shutdown();
        GR_SetDeviceFactory(nullptr);
        CameraTest::TearDown();
    }
};

TEST_F(CameraApplyTest, ApplyReportsTheRectangleAndAngleAndSetsTheFlippedProjection)
{
    struct Case {
        float x, y, w, h, angle;
    } cases[] = {{10, 20, 320, 240, 0}, {-50, 300, 640, 480, 0}, {0, 0, 100, 100, 90}, {100, 100, 200, 100, 30}};
    for (const Case& c : cases) {
        CCamera* cam = g_CameraManager.CreateCamera();
        cam->SetViewX(c.x);
        cam->SetViewY(c.y);
        cam->SetViewWidth(c.w);
        cam->SetViewHeight(c.h);
        cam->SetViewAngle(c.angle);
        cam->MarkViewDirty();
        cam->Apply();
        EXPECT_FALSE(cam->IsViewDirty());
        GRRect want;
        {
            GR_SetVisibleArea(c.x, c.y, c.w, c.h, c.angle);
            want = GR_GetVisibleArea();
        }
        cam->Apply();
        const GRRect got = GR_GetVisibleArea();
        EXPECT_NEAR(got.left, want.left, 1) << c.x << "," << c.angle;
        EXPECT_NEAR(got.top, want.top, 1);
        EXPECT_NEAR(got.right, want.right, 1);
        EXPECT_NEAR(got.bottom, want.bottom, 1);
        Matrix view, proj;
        GR_GetMatrix(kMatrixView, &view);
        GR_GetMatrix(kMatrixProjection, &proj);
        Matrix camView, camProj;
        cam->GetViewMat(&camView);
        cam->GetProjMat(&camProj);
        for (int i = 0; i < 16; ++i) {
            EXPECT_FLOAT_EQ(view.m[i], camView.m[i]) << i;
            const float flipped = (i % 4 == 1) ? -camProj.m[i] : camProj.m[i];
            EXPECT_FLOAT_EQ(proj.m[i], flipped) << i;
        }
        g_CameraManager.DestroyById(cam->GetID());
    }
}

TEST_F(CameraTest, TableSlotsViewSlotsAndTheRoomLifecycle)
{
    CCamera* a = g_CameraManager.CreateCamera();
    CCamera* b = g_CameraManager.CreateCamera();
    CCamera* c = g_CameraManager.CreateCamera();
    EXPECT_EQ(a->GetID(), 0);
    EXPECT_EQ(b->GetID(), 1);
    EXPECT_EQ(c->GetID(), 2);
    EXPECT_EQ(g_CameraManager.Capacity(), 4);
    // A freed slot is reused from the search start.
    g_CameraManager.DestroyById(1);
    EXPECT_EQ(g_CameraManager.GetCamera(1), nullptr);
    EXPECT_EQ(g_CameraManager.CreateCamera()->GetID(), 1);
    // Placing far past the end grows to the slot plus 16.
    auto* far = new CCamera();
    g_CameraManager.PlaceAt(far, 40);
    EXPECT_EQ(far->GetID(), 40);
    EXPECT_EQ(g_CameraManager.Capacity(), 56);
    EXPECT_EQ(g_CameraManager.GetCamera(40), far);

    // Views bound to cameras; destroying one clears its view slot and the
    // active camera.
    g_DefaultCamera = 0;
    room->m_views[0].cameraId = 2;
    room->m_views[3].cameraId = 40;
    g_CameraManager.StartRoom();
    EXPECT_NE(g_CameraManager.ScriptInstance(), nullptr);
    EXPECT_EQ(g_CameraManager.ViewSlot(0), a);
    EXPECT_EQ(g_CameraManager.ViewSlot(1), c);
    EXPECT_EQ(g_CameraManager.ViewSlot(4), far);
    g_CameraManager.SetActiveCamera(40);
    EXPECT_EQ(g_CameraManager.GetActiveCamera(), far);
    g_CameraManager.DestroyById(40);
    EXPECT_EQ(g_CameraManager.ViewSlot(4), nullptr);
    EXPECT_EQ(g_CameraManager.GetActiveCamera(), nullptr);
    EXPECT_EQ(g_CameraManager.GetCamera(40), nullptr);

    // Room cameras go at room end unless kept.
    c->m_viewX = 7;
    c->m_target = 12;
    c->m_endScript = 3;
    CCamera* clone = g_CameraManager.CloneCamera(2);
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->m_roomCamera);
    EXPECT_EQ(clone->GetViewX(), 7.0f);
    EXPECT_EQ(clone->m_target, 12);
    EXPECT_EQ(clone->m_endScript, 3);
    CCamera* kept = g_CameraManager.CloneCamera(2);
    kept->m_keep = true;
    const int32_t cloneId = clone->GetID(), keptId = kept->GetID();
    EXPECT_EQ(g_CameraManager.CloneCamera(99), nullptr);
    g_CameraManager.EndRoom();
    EXPECT_EQ(g_CameraManager.ScriptInstance(), nullptr);
    EXPECT_EQ(g_CameraManager.GetCamera(cloneId), nullptr);
    EXPECT_EQ(g_CameraManager.GetCamera(keptId), kept);
    EXPECT_EQ(g_CameraManager.GetCamera(2), c);
    EXPECT_EQ(g_CameraManager.ViewSlot(1), nullptr);
}

TEST_F(CameraTest, SavedCamerasComeBackAtTheirIdsAndLaterOnesAreGone)
{
    CCamera* a = g_CameraManager.CreateCamera();
    g_CameraManager.CreateCamera();
    CCamera* c = g_CameraManager.CreateCamera();
    g_CameraManager.DestroyById(1);
    a->m_viewX = 12;
    a->m_viewWidth = 320;
    a->m_viewHeight = 200;
    a->m_target = 100004;
    a->m_updateScript = 6;
    a->RebuildView();
    c->m_speedX = 3;
    c->m_borderY = 9;
    c->m_angle = 45;
    c->MarkViewDirty();
    Matrix savedView;
    a->GetViewMat(&savedView);

    Buffer_Standard buf(16, eBuffer_Grow, 1);
    g_CameraManager.SaveState(&buf);
    const int32_t size = buf.m_UsedSize;
    g_CameraManager.CreateCamera();  // made after the save: slot 1
    a->m_viewX = 999;

    buf.Seek(eBuffer_SeekStart, 0);
    ASSERT_TRUE(g_CameraManager.LoadState(&buf));
    EXPECT_EQ(g_CameraManager.GetCamera(1), nullptr);
    CCamera* la = g_CameraManager.GetCamera(0);
    CCamera* lc = g_CameraManager.GetCamera(2);
    ASSERT_NE(la, nullptr);
    ASSERT_NE(lc, nullptr);
    EXPECT_EQ(la->GetViewX(), 12.0f);
    EXPECT_EQ(la->m_target, 100004);
    EXPECT_EQ(la->m_updateScript, 6);
    Matrix view;
    la->GetViewMat(&view);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(view.m[i], savedView.m[i]);
    EXPECT_EQ(lc->m_speedX, 3.0f);
    EXPECT_EQ(lc->m_borderY, 9.0f);
    EXPECT_EQ(lc->GetViewAngle(), 45.0f);
    EXPECT_TRUE(lc->IsViewDirty());
    EXPECT_FALSE(lc->m_roomCamera);

    // Every shorter read fails without a crash.
    for (int32_t cut : {0, 3, 4, 8, 12, 100, size - 4, size - 1}) {
        Buffer_Standard part(cut > 0 ? cut : 1, eBuffer_Fixed, 1);
        part.WriteBytes(buf.m_pData, 1, cut);
        part.Seek(eBuffer_SeekStart, 0);
        EXPECT_FALSE(g_CameraManager.LoadState(&part)) << cut;
    }
    // A count that the bytes cannot hold is refused before anything is made.
    Buffer_Standard lie(16, eBuffer_Grow, 1);
    RValue v;
    RValue_InitReal(&v, 1e9);
    lie.Write(eBuffer_S32, &v);
    lie.Seek(eBuffer_SeekStart, 0);
    EXPECT_FALSE(g_CameraManager.LoadState(&lie));
    for (int32_t i = 0; i < g_CameraManager.Capacity(); ++i) EXPECT_EQ(g_CameraManager.Slot(i), nullptr) << i;
}

TEST(CameraColour, AlphaBytesAndBlends)
{
    EXPECT_EQ(Alpha_ToByte(-1.0f), 0u);
    EXPECT_EQ(Alpha_ToByte(0.5f), 127u);
    EXPECT_EQ(Alpha_ToByte(2.0f), 255u);
    EXPECT_EQ(Colour_WithAlphaByte(0xAA123456u, 0x80), 0x80123456u);
    EXPECT_EQ(Colour_Blend(0x000000, 0xFFFFFF, 0.5f), 0x808080u);  // 127.5 rounds to even
    EXPECT_EQ(Colour_Blend(0x0000FF, 0xFF0000, 0.25f), 0x4000BFu);
}

}  // namespace
