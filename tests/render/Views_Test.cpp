#include <gtest/gtest.h>

#include <cstring>

#include "gamedata/Game_Header.h"
#include "world/IO_Main.h"
#include "render/Window_Views.h"
#include "world/Room_WindowMap.h"
#include "world/Room_Main.h"

namespace {
bool g_room = true;
bool g_visible[8];
int32_t g_surface[8];
bool HasRoom() { return g_room; }
int32_t RoomW() { return 1000; }
int32_t RoomH() { return 500; }
bool Visible(int v) { return g_visible[v]; }
int32_t Surface(int v) { return g_surface[v]; }
bool NotV2() { return false; }
bool NoCamera(int32_t, float*) { return false; }
const ViewRoomSource kRoom = {HasRoom, RoomW, RoomH, Visible, Surface, NotV2, NoCamera};

class ViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        View_ResetMappings();
        View_SetRoomSource(&kRoom);
        g_room = true;
        for (int i = 0; i < 8; ++i) {
            g_visible[i] = false;
            g_surface[i] = -1;
        }
        ViewDisplayInfo d;
        d.backBufferW = 640;
        d.backBufferH = 480;
        d.surfaceW = 640;
        d.surfaceH = 480;
        View_SetDisplayInfo(d);
    }
    void TearDown() override
    {
        View_SetRoomSource(nullptr);
        View_ResetMappings();
        View_SetDisplayInfo(ViewDisplayInfo{});
    }
    void Show(int v, float px, float py, float pw, float ph, float vx, float vy, float vw, float vh, float angle = 0)
    {
        g_visible[v] = true;
        View_SetMapping(v, px, py, pw, ph, vx, vy, vw, vh, angle, 0, -1);
    }
};
}  // namespace

TEST_F(ViewsTest, DrawRectKeepsTheSurfaceAspect)
{
    ViewDisplayInfo d = View_GetDisplayInfo();
    d.backBufferW = 800;  // 4:3 surface in a wider window: bars of 80 on each side
    d.backBufferH = 480;
    View_SetDisplayInfo(d);
    DrawRect r = AppSurface_GetDrawRect();
    EXPECT_EQ(r.left, 80);
    EXPECT_EQ(r.right, 720);
    EXPECT_EQ(r.top, 0);
    AppSurface_SetKeepAspect(false);
    EXPECT_EQ(AppSurface_GetDrawRect().left, 0);
    AppSurface_SetKeepAspect(true);
    // With no visible view the room fills the drawn rectangle.
    int rx, ry;
    Window_ToRoomCoords(80, 0, &rx, &ry);
    EXPECT_EQ(rx, 0);
    Window_ToRoomCoords(720, 240, &rx, &ry);
    EXPECT_EQ(rx, 1000);
    EXPECT_EQ(ry, 250);
}

TEST_F(ViewsTest, HigherViewWinsAndSurfaceViewsNeverMap)
{
    Show(0, 0, 0, 640, 480, 0, 0, 640, 480);
    Show(1, 0, 0, 320, 240, 500, 100, 160, 120);  // half scale
    int rx, ry;
    Window_ToRoomCoords(100, 100, &rx, &ry);
    EXPECT_EQ(rx, 550);
    EXPECT_EQ(ry, 150);
    EXPECT_EQ(View_FindAtWindowPoint(100, 100), 1);
    g_surface[1] = 3;  // drawn into a surface
    Window_ToRoomCoords(100, 100, &rx, &ry);
    EXPECT_EQ(rx, 100);
    EXPECT_EQ(View_FindAtWindowPoint(100, 100), 0);
    // Outside every view: the mapping of the lowest counting view.
    g_surface[1] = -1;
    View_ClearMapping(0);
    Window_ToRoomCoords(600, 400, &rx, &ry);
    EXPECT_EQ(rx, 500 + 300);
    EXPECT_EQ(View_FindAtWindowPoint(600, 400), -1);
    EXPECT_EQ(View_ActiveMappingCount(), 1);
}

TEST_F(ViewsTest, RotatedViewMapsAndInverts)
{
    Show(0, 0, 0, 640, 480, 100, 100, 640, 480, 90);
    int rx, ry;
    ASSERT_TRUE(View_WindowToRoom(0, 320, 240, &rx, &ry));  // the centre stays
    EXPECT_EQ(rx, 420);
    EXPECT_EQ(ry, 340);
    ASSERT_TRUE(View_WindowToRoom(0, 420, 240, &rx, &ry));
    int wx, wy;
    View_RoomToWindow(0, rx, ry, &wx, &wy);
    EXPECT_EQ(wx, 420);
    EXPECT_EQ(wy, 240);
    // Inactive records and records out of range give the rounded point.
    View_RoomToWindow(5, 10.6, 3.2, &wx, &wy);
    EXPECT_EQ(wx, 11);
    EXPECT_EQ(wy, 3);
    EXPECT_FALSE(View_WindowToRoom(40, 1, 1, &rx, &ry));
}

TEST_F(ViewsTest, DeviceMouseUsesTheFrameSnapshot)
{
    g_PointerTableFrame[0].x = 64;
    g_PointerTableFrame[0].y = 48;
    Show(0, 0, 0, 640, 480, 0, 0, 320, 240);
    EXPECT_EQ(Device_GetRoomMouseX(0), 32);
    EXPECT_EQ(Device_GetRoomMouseY(0), 24);
    EXPECT_EQ(Device_GetRoomMouseX(10), 0);
    EXPECT_EQ(View_MouseGetX(0), 32);
    EXPECT_EQ(View_MouseGetX(3), 64);  // inactive view: the window position
    g_room = false;
    EXPECT_EQ(Device_GetRoomMouseX(0), 64);
}

// The default source is the live room: its size and its views' own flags
// decide which mapping records count.
TEST(ViewsLiveRoom, TwoEnabledViewsMapWindowPointsThroughTheRightView)
{
    View_SetRoomSource(nullptr);
    View_ResetMappings();
    ViewDisplayInfo d;
    d.backBufferW = d.surfaceW = 640;
    d.backBufferH = d.surfaceH = 480;
    View_SetDisplayInfo(d);
    const bool wasV2 = Header_IsVersion2();
    g_GameHeader.version2 = false;
    CRoom* const wasRoom = g_RunRoom;

    auto* room = new CRoom;
    room->m_width = 1280;
    room->m_height = 960;
    room->m_viewsEnabled = true;
    // View 0 shows the room's top-left corner 1:1 in the window's left half;
    // view 1 shows (1000, 500, 160 x 240) at twice the size in the right half.
    RoomView& left = room->m_views[0];
    left.visible = true;
    left.x = 0, left.y = 0, left.width = 320, left.height = 480;
    left.portX = 0, left.portY = 0, left.portWidth = 320, left.portHeight = 480;
    RoomView& right = room->m_views[1];
    right.visible = true;
    right.x = 1000, right.y = 500, right.width = 160, right.height = 240;
    right.portX = 320, right.portY = 0, right.portWidth = 320, right.portHeight = 480;
    // What the room draw records for each view it draws.
    for (int v = 0; v < 2; ++v) {
        const RoomView& w = room->m_views[v];
        View_SetMapping(v, (float)w.portX, (float)w.portY, (float)w.portWidth, (float)w.portHeight, w.x, w.y, w.width,
                        w.height, w.angle, 0, w.cameraId);
    }
    struct Case {
        const char* what;
        int x, y;
        int roomX, roomY, view;
    };
    auto check = [](const Case* cases, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const Case& k = cases[i];
            SCOPED_TRACE(k.what);
            int rx = -1, ry = -1;
            Window_ToRoomCoords(k.x, k.y, &rx, &ry);
            EXPECT_EQ(rx, k.roomX);
            EXPECT_EQ(ry, k.roomY);
            EXPECT_EQ(View_FindAtWindowPoint(k.x, k.y), k.view);
        }
    };

    // No live room: the window point as it is.
    g_RunRoom = nullptr;
    const Case none[] = {{"no room", 400, 100, 400, 100, -1}};
    check(none, 1);

    g_RunRoom = room;
    const Case both[] = {
        {"left half: view 1 is tried first and does not take it", 100, 50, 100, 50, 0},
        {"right half, scaled by view 1", 400, 100, 1040, 550, 1},
        {"last pixel of view 1", 638, 478, 1159, 739, 1},
    };
    check(both, 3);

    // The room's own flags: a hidden view, or one drawn into a surface, maps
    // nothing; the point falls to view 0, outside it, mapped through it.
    room->m_views[1].visible = false;
    const Case hidden[] = {{"view 1 hidden", 400, 100, 400, 100, -1}};
    check(hidden, 1);
    room->m_views[1].visible = true;
    room->m_views[1].surfaceId = 3;
    check(hidden, 1);

    // No counting view: the room fills the window.
    room->m_views[0].visible = false;
    room->m_views[1].visible = false;
    const Case scaled[] = {{"room scale", 320, 240, 640, 480, -1}};
    check(scaled, 1);

    g_RunRoom = wasRoom;
    g_GameHeader.version2 = wasV2;
    delete room;
    View_ResetMappings();
}
