// One frame of a room on the recording device: the order of the draw events,
// the view passes, the display-buffer clear, view surfaces, view following
// and port scales, the unbalanced-stack check, the draw events' fast path,
// the legacy depth merge and the clear built-ins.
#include "FrameDraw_Support.h"

#include <algorithm>
#include <array>

#include "assets/Background_Class.h"
#include "assets/Background_Main.h"
#include "world/Camera_Default.h"
#include "draw/Draw_Builtins.h"
#include "draw/Draw_Clear.h"
#include "render/Matrix_Main.h"
#include "render/Texture_Table.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "world/Camera_Manager.h"

namespace framedraw_test {
namespace {

constexpr uint32_t kNoClearDisplay = 4;  // room flag bit 2
constexpr uint32_t kViewsEnabled = 1;

std::vector<int32_t> ViewsOf(int32_t subType)
{
    std::vector<int32_t> out;
    for (const Seen& s : Events())
        if (s.subType == subType) out.push_back(s.view);
    return out;
}

const Seen* First(int32_t subType)
{
    for (const Seen& s : Events())
        if (s.subType == subType) return &s;
    return nullptr;
}

TEST_F(FrameDrawTest, OneFrameSendsTheDrawEventsInTheirOrder)
{
    RoomDef room("rm");
    room.instances.push_back(InstanceDef(10, 10, 0, 100001));
    Build({Drawer("obj_all", {0, 64, 72, 73, 74, 75, 76, 77})}, room);
    DrawRoom();
    EXPECT_EQ(SubTypes(), (std::vector<int32_t>{76, 72, 0, 73, 77, 74, 64, 75}));
    for (const Seen& s : Events()) EXPECT_EQ(s.view, 0) << s.subType;
    EXPECT_TRUE(AppSurface_InUse());
    EXPECT_EQ(Surface_StackDepth(), 0);
    EXPECT_FALSE(Draw_InGUI());
}

// Views disabled: one pass over the whole room; visible views: one pass each
// with its index, legacy and camera game alike.
TEST_F(FrameDrawTest, ViewPassesOnePerVisibleView)
{
    struct Case {
        bool version2, viewsOn;
        std::vector<int32_t> visible;
        std::vector<int32_t> passes;
    };
    const Case cases[] = {
        {false, false, {0, 2}, {0}},
        {false, true, {0, 2, 5}, {0, 2, 5}},
        {true, false, {0, 2}, {0}},
        {true, true, {0, 2, 5}, {0, 2, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version2) + "/" + std::to_string(c.viewsOn));
        TearDown();
        SetUp();
        RoomDef room("rm");
        room.width = 300;
        room.height = 200;
        room.flags = c.viewsOn ? kViewsEnabled : 0;
        room.instances.push_back(InstanceDef(10, 10, 0, 100001));
        Build({Drawer("obj_all", {72, 73})}, room);
        g_GameHeader.version2 = c.version2;
        if (c.version2) {
            CameraManager_Clear();
            Camera_CreateDefault();
            CLayer* layer = Layer_Create(live, 0, "Instances");
            for (CInstance* i = live->m_Active.first; i; i = i->m_roomNext) Layer_AddInstanceToLayer(live, layer, i);
        }
        for (int32_t v : c.visible) {
            RoomView& view = live->m_views[v];
            view.visible = true;
            view.portX = view.portY = 0;
            view.portWidth = W, view.portHeight = H;
            if (c.version2) {
                CCamera* cam = g_CameraManager.CreateCamera();
                cam->m_viewWidth = 100, cam->m_viewHeight = 100;
                view.cameraId = cam->GetID();
            }
        }
        DrawRoom();
        EXPECT_EQ(ViewsOf(72), c.passes);
        EXPECT_EQ(ViewsOf(73), c.passes);
        EXPECT_EQ(Draw_CurrentView(), 0);
        if (c.version2) {
            // Each pass through its view's camera, or the default camera
            // over the whole room.
            for (const Seen& s : Events()) {
                if (s.subType != 72) continue;
                const int32_t expected = c.viewsOn ? live->m_views[s.view].cameraId : g_DefaultCamera;
                EXPECT_EQ(s.camera, expected);
                EXPECT_EQ(s.cameraW, c.viewsOn ? 100.0f : 300.0f);
                EXPECT_EQ(s.cameraH, c.viewsOn ? 100.0f : 200.0f);
            }
        }
        CameraManager_Clear();
    }
}

// With the display-buffer clear on and the application surface in use, the
// window colour is cleared right before the first Pre-Draw event, or before
// Post-Draw when no Pre-Draw event runs.
TEST_F(FrameDrawTest, DisplayBufferClearComesBeforeTheFirstPreDrawOrBeforePostDraw)
{
    struct Case {
        const char* name;
        std::initializer_list<int32_t> events;
        uint32_t flags;
        int32_t clearsBeforeBegin, clearsBeforePost, clearsInFrame;
    };
    const Case cases[] = {
        {"pre-draw", {76, 72, 77}, 0, 1, 1, 1},
        {"no pre-draw", {72, 77}, 0, 0, 1, 1},
        {"clear off", {76, 72, 77}, kNoClearDisplay, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        RoomDef room("rm");
        room.flags = c.flags;
        room.instances.push_back(InstanceDef(10, 10, 0, 100001));
        Build({Drawer("obj", c.events)}, room);
        live->m_showColour = false;  // the room pass clears nothing
        DrawRoom();                  // the application surface exists from now on
        Events().clear();
        Device()->calls.clear();
        DrawRoom();
        const auto clears = [&](size_t from, size_t to) {
            return int32_t(std::count_if(Device()->calls.begin() + long(from), Device()->calls.begin() + long(to),
                                         [](const std::string& s) { return s.rfind("ClearRenderTargetView", 0) == 0; }));
        };
        const Seen* begin = First(72);
        const Seen* post = First(77);
        ASSERT_TRUE(begin && post);
        EXPECT_EQ(clears(0, begin->deviceCalls), c.clearsBeforeBegin);
        EXPECT_EQ(clears(0, post->deviceCalls), c.clearsBeforePost);
        EXPECT_EQ(clears(0, Device()->calls.size()), c.clearsInFrame);
    }
}

TEST_F(FrameDrawTest, ViewWithASurfaceDrawsIntoItAtTheSurfaceSize)
{
    RoomDef room("rm");
    room.flags = kViewsEnabled;
    room.instances.push_back(InstanceDef(10, 10, 0, 100001));
    Build({Drawer("obj", {72})}, room);
    const int32_t surface = Surface_Create(50, 40, -1);
    ASSERT_GE(surface, 0);
    RoomView& v = live->m_views[3];
    v.visible = true;
    v.portX = 10, v.portY = 20, v.portWidth = 100, v.portHeight = 80;
    v.surfaceId = surface;
    DrawRoom();
    const Seen* begin = First(72);
    ASSERT_NE(begin, nullptr);
    EXPECT_EQ(begin->view, 3);
    EXPECT_EQ((std::vector<int32_t>(begin->viewport, begin->viewport + 4)), (std::vector<int32_t>{0, 0, 50, 40}));
    EXPECT_EQ(Draw_GetViewSurfaceTexture(), nullptr);
    EXPECT_EQ(Surface_StackDepth(), 0);

    // A view whose surface is gone draws through its port.
    Surface_Free(surface, false);
    Events().clear();
    DrawRoom();
    begin = First(72);
    ASSERT_NE(begin, nullptr);
    float sx = 0, sy = 0;
    Draw_GetPortScale(&sx, &sy);
    EXPECT_EQ((std::vector<int32_t>(begin->viewport, begin->viewport + 4)),
              (std::vector<int32_t>{int32_t(10 * sx), int32_t(20 * sy), int32_t(100 * sx), int32_t(80 * sy)}));
}

// The projection each Draw Begin event of a view ran under.
std::vector<Matrix>& Projections()
{
    static std::vector<Matrix> seen;
    return seen;
}
void RecordProjection(CInstance*, CInstance*)
{
    Matrix m;
    GR_GetMatrix(kMatrixProjection, &m);
    Projections().push_back(m);
}

// In an older game the d3d_ switches reach every view of the room and the
// whole-room pass: 3-D mode with the perspective flag draws them in
// perspective, 3-D mode without it in an orthographic projection whose y is
// not turned, and 2-D in the turned orthographic projection.
TEST_F(FrameDrawTest, LegacyRoomViewsTakeTheProjectionThreeDModeAsksFor)
{
    struct Case {
        const char* name;
        bool threeD, perspective, viewsOn;
        float m11, m23;  // projection [1][1] (y scale) and [2][3] (1 in perspective)
    };
    const Case cases[] = {
        {"2-D view", false, true, true, -2.0f / 100.0f, 0.0f},
        {"3-D view in perspective", true, true, true, 2.0f * 200.0f / 100.0f, 1.0f},
        {"3-D view without perspective", true, false, true, 2.0f / 100.0f, 0.0f},
        {"3-D whole room", true, true, false, 2.0f * 300.0f / 150.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Projections().clear();
        const int32_t record = code.Add("lxs_draw_projection", RecordProjection);
        code.Install();
        RoomDef room("rm");
        room.width = 300;
        room.height = 150;
        room.flags = c.viewsOn ? kViewsEnabled : 0;
        room.instances.push_back(InstanceDef(10, 10, 0, 100001));
        ObjectDef obj("obj");
        obj.events.push_back({EVENT_DRAW, 72, record});
        Build({obj}, room);
        RoomView& v = live->m_views[1];
        v.visible = true;
        v.x = 20, v.y = 30, v.width = 200, v.height = 100;
        v.portWidth = 200, v.portHeight = 100;
        GR_Set3DMode(c.threeD);
        GR_SetPerspective(c.perspective);
        DrawRoom();
        ASSERT_EQ(Projections().size(), 1u);
        const Matrix& p = Projections()[0];
        EXPECT_NEAR(p.m[5], c.m11, 1e-5f);
        EXPECT_EQ(p.m[11], c.m23);
        EXPECT_EQ(GR_Get3DMode(), c.threeD) << "the frame leaves 3-D mode as it found it";
        GR_Set3DMode(false);
    }
}

// Legacy following: the border, the clamp to the room and the speed limit.
TEST_F(FrameDrawTest, LegacyViewsFollowTheirTarget)
{
    struct Case {
        const char* name;
        int32_t roomW;
        float viewX, viewW;
        int32_t border, speed;
        float targetX;
        bool byObject;
        float expectX;
    };
    const Case cases[] = {
        {"view wider than the room", 300, 0, 400, 32, -1, 150, false, -100},
        {"target past the right border", 1000, 0, 200, 32, -1, 500, false, 332},
        {"limited speed", 1000, 0, 200, 32, 10, 500, false, 10},
        {"target past the left border", 1000, 600, 200, 32, -1, 500, true, 468},
        {"border wider than half the view", 1000, 600, 50, 32, -1, 500, true, 475},
        {"inside the borders", 1000, 400, 200, 32, -1, 500, false, 400},
        {"clamped at the left", 1000, 100, 200, 32, -1, 10, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        RoomDef room("rm");
        room.width = c.roomW;
        room.height = 1000;
        room.flags = kViewsEnabled;
        room.instances.push_back(InstanceDef(int32_t(c.targetX), 50, 0, 100001));
        Build({ObjectDef("obj")}, room);
        RoomView& v = live->m_views[0];
        v.visible = true;
        v.x = c.viewX, v.y = 0, v.width = c.viewW, v.height = 100;
        v.borderX = c.border, v.borderY = 32;
        v.speedX = c.speed;
        v.object = c.byObject ? 0 : 100001;
        Views_Update();
        EXPECT_EQ(v.x, c.expectX);
        EXPECT_EQ(v.y, 0.0f);
        const ViewMapping* m = View_GetMapping(0);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->active);
        EXPECT_EQ(m->viewX, c.expectX);
        EXPECT_FALSE(View_GetMapping(1)->active);
    }
    // Views disabled: every record cleared.
    live->m_viewsEnabled = false;
    Views_Update();
    EXPECT_FALSE(View_GetMapping(0)->active);
}

struct WideFrameDrawTest : FrameDrawTest {
    void SetUp() override { SetUpWindow(1280, 480); }
};

TEST_F(WideFrameDrawTest, PortsScaleToTheApplicationSurface)
{
    RoomDef room("rm");
    room.flags = kViewsEnabled;
    room.instances.push_back(InstanceDef(10, 10, 0, 100001));
    Build({Drawer("obj", {72})}, room);
    for (int i = 0; i < 2; ++i) {
        RoomView& v = live->m_views[i];
        v.visible = true;
        v.portX = 320 * i, v.portY = 0, v.portWidth = 320, v.portHeight = 240;
        v.width = 320, v.height = 240;
    }
    DrawRoom();
    float sx = 0, sy = 0;
    Draw_GetPortScale(&sx, &sy);
    EXPECT_EQ(sx, 2.0f);
    EXPECT_EQ(sy, 2.0f);
    ASSERT_EQ(Events().size(), 2u);
    EXPECT_EQ((std::vector<int32_t>(Events()[0].viewport, Events()[0].viewport + 4)),
              (std::vector<int32_t>{0, 0, 640, 480}));
    EXPECT_EQ((std::vector<int32_t>(Events()[1].viewport, Events()[1].viewport + 4)),
              (std::vector<int32_t>{640, 0, 640, 480}));
}

std::string LastError() { return Error_GetLast() ? Error_GetLast() : ""; }

// A Draw GUI event that sets a surface target and never resets it.
int32_t g_LeftTarget = -1;
bool g_SetOnce = false;
void SetTargetOnce(CInstance* self, CInstance* other)
{
    RecordDraw(self, other);
    if (!g_SetOnce) Surface_SetTarget(0, g_LeftTarget);
    g_SetOnce = true;
}

TEST_F(FrameDrawTest, UnbalancedStackIsReportedAndThatFrameHasNoGuiPass)
{
    const int32_t leaver = code.Add("lxs_leave_target", SetTargetOnce);
    code.Install();
    g_LeftTarget = Surface_Create(16, 16, -1);
    g_SetOnce = false;
    RoomDef room("rm");
    room.instances.push_back(InstanceDef(10, 10, 0, 100001));
    ObjectDef obj = Drawer("obj", {72, 77});
    obj.events.push_back({EVENT_DRAW, 64, leaver});
    Build({obj}, room);

    DrawRoom();
    EXPECT_EQ(SubTypes(), (std::vector<int32_t>{72, 77, 64}));
    EXPECT_EQ(LastError(), "");
    EXPECT_EQ(Surface_StackDepth(), 1);

    Events().clear();
    DrawRoom();
    EXPECT_EQ(SubTypes(), (std::vector<int32_t>{72, 77}));
    EXPECT_EQ(LastError(), "Unbalanced surface stack. You MUST use surface_reset_target() for each set.");
    EXPECT_EQ(Surface_StackDepth(), 0);

    // The next frame is whole again.
    Events().clear();
    Error_SetLast(nullptr);
    DrawRoom();
    EXPECT_EQ(SubTypes(), (std::vector<int32_t>{72, 77, 64}));
    EXPECT_EQ(LastError(), "");
}

// ---------------------------------------------------------------- layers

std::vector<std::string>& LayerCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

TEST_F(FrameDrawTest, FastPathRunsOnlyTheLoneInstancesLayerScripts)
{
    const DrawLayerCalls recorder = {
        [](int32_t shader) { LayerCalls().push_back("shader " + std::to_string(shader)); },
        [](int32_t layer, int32_t script, int32_t, int32_t sub) {
            LayerCalls().push_back("script " + std::to_string(layer) + ":" + std::to_string(script) + "/" +
                                   std::to_string(sub));
        },
        [](const CLayer* layer) { LayerCalls().push_back("reset " + std::to_string(layer->id)); },
    };
    struct Case {
        int instances;
        std::vector<std::string> calls;
        int performed;
    };
    const Case cases[] = {
        {1, {"shader -1", "script A:1/64", "script A:2/64"}, 1},
        // Greatest depth first: B (10) before A (0); C is hidden.
        {2, {"shader -1", "script B:3/64", "script B:4/64", "shader -1", "script A:1/64", "script A:2/64"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instances);
        TearDown();
        SetUp();
        DrawEvent_SetLayerCalls(&recorder);
        LayerCalls().clear();
        RoomDef room("rm");
        Build({Drawer("obj_gui", {64}), ObjectDef("obj_plain")}, room);
        g_GameHeader.version2 = true;
        CLayer* a = Layer_Create(live, 0, "A");
        CLayer* b = Layer_Create(live, 10, "B");
        CLayer* hidden = Layer_Create(live, 20, "C");
        hidden->visible = false;
        a->beginScript = 1, a->endScript = 2;
        b->beginScript = 3, b->endScript = 4;
        hidden->beginScript = 5, hidden->endScript = 6;
        ASSERT_EQ(ScriptRunnerInstance, nullptr);
        for (int i = 0; i < c.instances; ++i) Layer_AddInstanceToLayer(live, i == 0 ? a : b, Make(100001 + i, 0));
        // An instance of an object without the event is not walked.
        Layer_AddInstanceToLayer(live, hidden, Make(100010, 1));
        ObjectLists_Build();
        DrawEvent_Perform({0, 0, 640, 480}, EVENT_DRAW, 64);
        std::vector<std::string> expected;
        for (std::string s : c.calls) {
            const size_t at = s.find_first_of("ABC");
            if (at != std::string::npos) {
                const CLayer* l = s[at] == 'A' ? a : s[at] == 'B' ? b : hidden;
                s.replace(at, 1, std::to_string(l->id));
            }
            expected.push_back(s);
        }
        EXPECT_EQ(LayerCalls(), expected);
        EXPECT_EQ(int(Events().size()), c.performed);
    }
}

TEST_F(FrameDrawTest, EventsWithoutAnyInstanceRunNoLayerScripts)
{
    const DrawLayerCalls recorder = {
        [](int32_t) { LayerCalls().push_back("shader"); },
        [](int32_t, int32_t, int32_t, int32_t) { LayerCalls().push_back("script"); },
        [](const CLayer*) { LayerCalls().push_back("reset"); },
    };
    DrawEvent_SetLayerCalls(&recorder);
    LayerCalls().clear();
    Build({Drawer("obj_gui", {64})}, RoomDef("rm"));
    g_GameHeader.version2 = true;
    Layer_Create(live, 0, "A")->beginScript = 1;
    ObjectLists_Build();
    DrawEvent_Perform({0, 0, 640, 480}, EVENT_DRAW, 64);  // an object with the event, no instance
    DrawEvent_Perform({0, 0, 640, 480}, EVENT_DRAW, 75);  // no object with the event
    EXPECT_TRUE(LayerCalls().empty());
}

// ---------------------------------------------------------------- legacy room

// An instance wins a depth tie with a tile; a shallower instance draws after.
TEST_F(FrameDrawTest, LegacyMergeDrawsDeepestFirstAndInstancesWinTies)
{
    struct Case {
        int32_t instanceDepth;
        bool tileFirst;
    };
    for (const Case c : {Case{10, false}, Case{11, false}, Case{9, true}}) {
        SCOPED_TRACE(c.instanceDepth);
        TearDown();
        SetUp();
        Background_FreeAll();
        const int32_t bg = Background_Create();
        ASSERT_GE(bg, 0);
        // Its page entry is pointed at a texture of plain pixels.
        Background_Get(bg)->CreateColour(8, 8, 0xFF0000FFu, true);
        const std::vector<uint32_t> pixels(64, 0xFF0000FFu);
        const int32_t texture = Texture_CreateFromPixels(8, 8, pixels.data(), 256);
        ASSERT_GE(texture, 0);
        Background_Get(bg)->GetPageEntry()->page = int16_t(texture);
        RoomDef room("rm");
        room.instances.push_back(InstanceDef(0, 0, 0, 100001));
        Build({Drawer("obj", {0}, c.instanceDepth)}, room);
        live->m_tiles = static_cast<RoomTile*>(LX_ALLOC(sizeof(RoomTile)));
        live->m_tiles[0] = {0, 0, bg, 0, 0, 8, 8, 10.0f, 1, 1, 1, 0xFFFFFF, 1, true};
        live->m_tileCount = live->m_tileCapacity = 1;
        const uint32_t before = GR_Batch_Counters().reservations;
        DrawTheRoom({0, 0, 640, 480});
        const Seen* draw = First(0);
        ASSERT_NE(draw, nullptr);
        EXPECT_EQ(draw->reservations > before, c.tileFirst);
        EXPECT_GT(GR_Batch_Counters().reservations, before);  // the tile was drawn in either order
        Background_FreeAll();
        Texture_Free(texture);
    }
}

TEST_F(FrameDrawTest, TilesSortByDepthLargestFirstKeepingTies)
{
    Build({}, RoomDef("rm"));
    const float depths[] = {5, 20, 5, 30, 20};
    live->m_tiles = static_cast<RoomTile*>(LX_ALLOC(sizeof(RoomTile) * 5));
    for (int i = 0; i < 5; ++i) live->m_tiles[i] = {0, 0, -1, 0, 0, 1, 1, depths[i], i, 1, 1, 0, 1, true};
    live->m_tileCount = live->m_tileCapacity = 5;
    Room_SortTiles(live);
    std::vector<int32_t> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(live->m_tiles[i].id);
    EXPECT_EQ(ids, (std::vector<int32_t>{3, 1, 4, 0, 2}));
}

// ---------------------------------------------------------------- clears and sizes

TEST_F(FrameDrawTest, ClearBuiltinsClearWithTheirAlpha)
{
    struct Case {
        void (*routine)(RValue&, CInstance*, CInstance*, int, RValue*);
        std::vector<double> args;
        const char* colour;
    };
    const Case cases[] = {
        {F_DrawClear, {255}, "1 0 0 1"},
        {F_DrawClearAlpha, {255, 0}, "1 0 0 0"},
        {F_DrawClearAlpha, {255, 2}, "1 0 0 1"},
        {F_DrawClearAlpha, {0xFF0000, 0.5}, "0 0 1 0.498039"},
    };
    for (const Case& c : cases) {
        GR_SetViewport(0, 0, W, H);
        Device()->calls.clear();
        std::vector<RValue> args(c.args.size());
        for (size_t i = 0; i < args.size(); ++i) RValue_InitReal(&args[i], c.args[i]);
        RValue result;
        RValue_InitReal(&result, 0);
        c.routine(result, nullptr, nullptr, int(args.size()), args.data());
        const auto lines = Device()->Find("ClearRenderTargetView");
        ASSERT_EQ(lines.size(), 1u) << c.colour;
        EXPECT_NE(lines[0].find(c.colour), std::string::npos) << lines[0];
    }
}

// The device copies the application surface only where a draw of it would
// write exactly its texels over the whole target; otherwise it is drawn.
// The window colour is not cleared where the application surface, drawn
// automatically with blending off, then writes every pixel and nothing is
// drawn before it; it is cleared wherever the colour could still show.
TEST_F(FrameDrawTest, AClearTheApplicationSurfaceCoversIsLeftOut)
{
    struct Case {
        const char* name;
        std::initializer_list<int32_t> events;
        bool alphaWritten, drawnAutomatically;
        int32_t clears;
    };
    const Case cases[] = {
        {"covered, nothing drawn first", {72}, true, true, 0},
        {"a post-draw event draws first", {72, 77}, true, true, 1},
        {"alpha channel masked", {72}, false, true, 1},
        {"surface not drawn automatically", {72}, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        RoomDef room("rm");
        room.instances.push_back(InstanceDef(10, 10, 0, 100001));
        Build({Drawer("obj", c.events)}, room);
        live->m_showColour = false;  // the room pass clears nothing
        DrawRoom();                  // the application surface exists from now on
        AppSurface_SetDrawAutomatically(c.drawnAutomatically);
        GR_SetColourWrite(true, true, true, c.alphaWritten);
        // Into the frame's screen target, which has a depth buffer.
        Start_Frame();
        Device()->calls.clear();
        DrawRoom();
        EXPECT_EQ(int32_t(Device()->Find("ClearRenderTargetView").size()), c.clears);
        // Depth and stencil are cleared whether the colour is or not.
        EXPECT_GE(Device()->Find("ClearDepthStencilView").size(), 1u);
        End_Frame(false);
        GR_SetColourWrite(true, true, true, true);
    }
}

TEST_F(FrameDrawTest, ApplicationSurfaceIsCopiedOnlyWhereDrawingItWouldCopyIt)
{
    struct Case {
        const char* name;
        int32_t surfaceW;
        bool alphaWritten;
        float worldX;
        bool copied;
    };
    const Case cases[] = {
        {"whole target", W, true, 0, true},
        {"stretched from a smaller surface", W / 2, true, 0, false},
        {"alpha channel masked", W, false, 0, false},
        {"world moved", W, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t surface = Surface_Create(c.surfaceW, H, -1);
        ASSERT_GE(surface, 0);
        gltest::BeginFrame(W, H, 0xFF000000u);
        GR_SetColourWrite(true, true, true, c.alphaWritten);
        Matrix world;
        Matrix_SetIdentity(&world);
        world.m[12] = c.worldX;
        GR_SetMatrix(kMatrixWorld, &world);
        Device()->calls.clear();
        AppSurface_Draw(surface, 0, 0, W, H, false, false, true);
        EXPECT_EQ(Device()->Find("CopySubresourceRegion").size(), c.copied ? 1u : 0u);
        EXPECT_EQ(Device()->Find("Draw ").size(), c.copied ? 0u : 1u);
        GR_SetColourWrite(true, true, true, true);
        GR_D3D_EndFrame();
        Surface_Free(surface, true);
    }
}

TEST_F(FrameDrawTest, RoomDrawingSizeFollowsItsPortsOrItsSize)
{
    struct Case {
        bool viewsOn;
        std::vector<std::array<int32_t, 4>> ports;  // visible views
        int32_t w, h;
    };
    const Case cases[] = {
        {false, {}, 300, 200},
        {true, {{0, 0, 200, 100}, {150, 50, 100, 20}}, 250, 100},
        {true, {{0, 0, 4, 2}}, 8, 8},
        {true, {{0, 0, 2000, 100}}, W, 100},  // cut to the window
    };
    Build({}, RoomDef("rm"));
    for (const Case& c : cases) {
        live->m_width = 300, live->m_height = 200;
        live->m_viewsEnabled = c.viewsOn;
        for (RoomView& v : live->m_views) v.visible = false;
        for (size_t i = 0; i < c.ports.size(); ++i) {
            RoomView& v = live->m_views[i];
            v.visible = true;
            v.portX = c.ports[i][0], v.portY = c.ports[i][1], v.portWidth = c.ports[i][2], v.portHeight = c.ports[i][3];
        }
        Room_UpdateScreenSize();
        int32_t w = 0, h = 0;
        GR_GetScreenSize(&w, &h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

}  // namespace
}  // namespace framedraw_test

// ---------------------------------------------------------------- GUI pass

namespace framedraw_test {
namespace {

TEST_F(FrameDrawTest, GuiTransformFollowsTheGuiSettings)
{
    struct Case {
        const char* name;
        GuiSizeSettings gui;
        GuiTransform t;
        DrawRect rect;
        float windowX, windowY, guiX, guiY;  // a window point and where it lands
    };
    GuiSizeSettings half;
    half.width = 320, half.height = 240;
    GuiSizeSettings maximised;
    maximised.maximise = true, maximised.scaleX = 2, maximised.scaleY = 3;
    GuiSizeSettings shifted = maximised;
    shifted.offsetX = 10;
    const Case cases[] = {
        {"follows the surface", GuiSizeSettings(), {1, 1, -320, -240}, {0, 0, 640, 480}, 640, 480, 640, 480},
        {"half size", half, {2, 2, -320, -240}, {0, 0, 320, 240}, 640, 480, 320, 240},
        {"maximised", maximised, {2, 3, -320, -240}, {0, 0, 320, 160}, 64, 30, 32, 10},
        {"maximised with an offset", shifted, {2, 3, -310, -240}, {-5, 0, 315, 160}, 0, 0, -5, 0},
    };
    Build({}, RoomDef("rm"));
    DrawRoom();  // the application surface and the display record
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui_Settings() = c.gui;
        GUI_BeginPass();
        const GuiTransform t = GUI_ComputeTransform();
        EXPECT_EQ(t.sx, c.t.sx);
        EXPECT_EQ(t.sy, c.t.sy);
        EXPECT_EQ(t.tx, c.t.tx);
        EXPECT_EQ(t.ty, c.t.ty);
        const DrawRect r = Draw_GetCurrentRect();
        EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<int32_t>{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}));
        const float* m = Gui_WindowToGui();
        EXPECT_FLOAT_EQ(m[0] * c.windowX + m[4] * c.windowY + m[12], c.guiX);
        EXPECT_FLOAT_EQ(m[1] * c.windowX + m[5] * c.windowY + m[13], c.guiY);
    }
    Gui_Settings() = GuiSizeSettings();
}

// A maximised GUI of scale 0 has no finite edge: the rectangle the GUI events
// see spans all an int holds, where 0 / 0 leaves the edge at 0.
TEST_F(FrameDrawTest, AGuiOfScaleZeroSeesTheWholeRange)
{
    Build({}, RoomDef("rm"));
    DrawRoom();
    GuiSizeSettings flat;
    flat.maximise = true, flat.scaleX = 0, flat.scaleY = 0;
    Gui_Settings() = flat;
    GUI_BeginPass();
    const DrawRect r = Draw_GetCurrentRect();
    EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}),
              (std::vector<int32_t>{0, 0, INT32_MAX, INT32_MAX}));
    Gui_Settings() = GuiSizeSettings();
}

// A room whose only port is 1 x 1 has a drawing size of 8 x 8, yet its frame
// and its GUI layer span the whole window: the application surface is
// stretched over the back buffer and a window point maps into the GUI
// through the back buffer's size.
TEST_F(FrameDrawTest, ATinyPortLeavesTheFrameAndTheGuiOverTheWholeWindow)
{
    Build({}, RoomDef("rm"));
    live->m_viewsEnabled = true;
    for (RoomView& v : live->m_views) v.visible = false;
    RoomView& view = live->m_views[0];
    view.visible = true;
    view.portX = 0, view.portY = 0, view.portWidth = 1, view.portHeight = 1;
    view.width = 320, view.height = 240;
    Room_UpdateScreenSize();
    int32_t w = 0, h = 0;
    GR_GetScreenSize(&w, &h);
    ASSERT_EQ(w, 8);
    ASSERT_EQ(h, 8);
    Gui_Settings().width = 320, Gui_Settings().height = 240;
    DrawRoom();
    Draw_GetBackBufferSize(&w, &h);
    EXPECT_EQ(w, W);
    EXPECT_EQ(h, H);
    const DrawRect r = AppSurface_GetDrawRect();
    EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}), (std::vector<int32_t>{0, 0, W, H}));
    const GuiTransform t = GUI_ComputeTransform();
    EXPECT_EQ(t.sx, float(W) / 320);
    EXPECT_EQ(t.sy, float(H) / 240);
    const float* m = Gui_WindowToGui();
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {float(W) / 2, float(H) / 4}, {float(W), float(H)}}) {
        EXPECT_FLOAT_EQ(m[0] * x + m[12], x * 320 / float(W)) << x;
        EXPECT_FLOAT_EQ(m[5] * y + m[13], y * 240 / float(H)) << y;
    }
    Gui_Settings() = GuiSizeSettings();
}

// A surface set and reset inside Draw GUI gives the GUI set-up back.
int32_t g_GuiSurface = -1;
float g_ScaleAfterReset = 0;
int32_t g_ViewportAfterReset[4] = {};
void SetAndResetInGui(CInstance*, CInstance*)
{
    Surface_SetTarget(0, g_GuiSurface);
    Surface_ResetTarget();
    Matrix view;
    GR_GetMatrix(kMatrixView, &view);
    g_ScaleAfterReset = view.m[0];
    const gfx::Viewport vp = GR_GetViewport();
    g_ViewportAfterReset[0] = int32_t(vp.x), g_ViewportAfterReset[1] = int32_t(vp.y);
    g_ViewportAfterReset[2] = int32_t(vp.width), g_ViewportAfterReset[3] = int32_t(vp.height);
}

TEST_F(FrameDrawTest, SurfaceResetDuringTheGuiPassRestoresTheGuiSetUp)
{
    const int32_t routine = code.Add("lxs_gui_surface", SetAndResetInGui);
    code.Install();
    g_GuiSurface = Surface_Create(32, 16, -1);
    ASSERT_GE(g_GuiSurface, 0);
    ObjectDef obj("obj");
    obj.events = {{EVENT_DRAW, 64, routine}};
    RoomDef room("rm");
    room.instances.push_back(InstanceDef(0, 0, 0, 100001));
    Build({obj}, room);
    Gui_Settings().width = 320, Gui_Settings().height = 240;
    g_ScaleAfterReset = 0;
    DrawRoom();
    Gui_Settings() = GuiSizeSettings();
    EXPECT_EQ(g_ScaleAfterReset, 2.0f);
    EXPECT_EQ((std::vector<int32_t>(g_ViewportAfterReset, g_ViewportAfterReset + 4)),
              (std::vector<int32_t>{0, 0, W, H}));
    EXPECT_EQ(Surface_StackDepth(), 0);
}

}  // namespace
}  // namespace framedraw_test
