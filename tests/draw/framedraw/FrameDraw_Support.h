#pragma once
// Fixture of the frame-draw tests: a back end on the recording device, a
// world of objects whose draw events record what ran (sub-type, view index,
// viewport), a live room built from a room record, and the frame draw's
// global state put back around each test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/World_Support.h"
#include "draw/Room_Draw.h"
#include "platform/Gfx_DeviceRecorder.h"
#include "support/GL_Window.h"
#include "render/Graphics_DisplayM.h"
#include "render/Surface_Main.h"
#include "render/VertexBuilderM.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "world/Camera_Manager.h"
#include "world/Layer_Main.h"
#include "world/Variable_Globals.h"

namespace framedraw_test {
using namespace world_test;

// What the draw events saw, one line per event run.
struct Seen {
    int32_t instance;
    int32_t subType;
    int32_t view;
    int32_t viewport[4];
    size_t deviceCalls;     // recorded device calls when the event ran
    uint32_t reservations;  // batch reservations made until then
    int32_t camera;         // the active camera (-1 none) and its view size
    float cameraW, cameraH;
};
inline std::vector<Seen>& Events()
{
    static std::vector<Seen> events;
    return events;
}
inline gfx::RecordingDevice*& Device()
{
    static gfx::RecordingDevice* device = nullptr;
    return device;
}
inline void RecordDraw(CInstance* self, CInstance*)
{
    const gfx::Viewport vp = GR_GetViewport();
    const CCamera* cam = g_CameraManager.GetActiveCamera();
    Events().push_back({self ? self->m_id : -1, g_CurrentEventState.eventNumber, Draw_CurrentView(),
                        {int32_t(vp.x), int32_t(vp.y), int32_t(vp.width), int32_t(vp.height)},
                        Device() ? Device()->calls.size() : 0, GR_Batch_Counters().reservations,
                        cam ? cam->GetID() : -1, cam ? cam->GetViewWidth() : 0.0f, cam ? cam->GetViewHeight() : 0.0f});
}
// The sub-types seen, in order.
inline std::vector<int32_t> SubTypes()
{
    std::vector<int32_t> out;
    for (const Seen& s : Events()) out.push_back(s.subType);
    return out;
}

struct FrameDrawTest : WorldTest {
    static constexpr int W = 640, H = 480;
    int32_t drawCode = -1;
    Image image;
    CRoom* live = nullptr;
    TErrStreamConsole* console = nullptr;
    tagIConsole* savedMain = nullptr;
    bool wasHeadless = false;

    static gfx::Device* Make(SDL_Window*, const char**)
    {
        Device() = new gfx::RecordingDevice();
        return Device();
    }

    SDL_Window* window = nullptr;  // the OpenGL device's window; null on the recording device

    void SetUp() override { SetUpWindow(W, H); }
    void SetUpWindow(int w, int h, bool gl = false)
    {
        WorldTest::SetUp();
        drawCode = code.Add("lxs_draw_record", RecordDraw);
        code.Install();
        Events().clear();
        console = new TErrStreamConsole();
        savedMain = g_MainConsole;
        g_MainConsole = console;
        wasHeadless = Error_IsHeadless();
        Error_SetHeadless(true);
        Error_SetLast(nullptr);
        if (gl) {
            window = gltest::OpenWindow("framedraw", w, h);
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(gltest::StartDevice(window, w, h));
        } else {
            GR_SetDeviceFactory(Make);
            ASSERT_TRUE(GR_D3D_Init(nullptr, w, h, 0));
        }
        GR_SetScreenSize(w, h);
        AppSurface_Reset();
        View_ResetMappings();
        GameGlobals_Reset();
        Layer_InitPools();
    }
    void TearDown() override
    {
        g_RunRoom = nullptr;
        delete live;
        live = nullptr;
        Surface_FreeAll();
        AppSurface_Reset();
        DrawEvent_SetLayerCalls(nullptr);
        GR_Shutdown();
        GR_SetDeviceFactory(nullptr);
        Device() = nullptr;
        if (window) gltest::CloseWindow(window);
        window = nullptr;
        Error_SetHeadless(wasHeadless);
        Error_SetLast(nullptr);
        g_MainConsole = savedMain;
        delete console;
        WorldTest::TearDown();
        g_GameHeader.version2 = false;
    }

    // An object whose listed draw events record.
    ObjectDef Drawer(const char* name, std::initializer_list<int32_t> subTypes, int32_t depth = 0)
    {
        ObjectDef d(name);
        d.depth = depth;
        for (int32_t s : subTypes) d.events.push_back({EVENT_DRAW, s, drawCode});
        return d;
    }
    // Loads the objects and the room and makes a live copy of it current.
    void Build(const std::vector<ObjectDef>& objects, const RoomDef& room)
    {
        std::vector<uint32_t> records;
        for (const ObjectDef& o : objects) records.push_back(WriteObject(image, o));
        ASSERT_TRUE(Object_Load(WriteObjectChunk(image, records)));
        ASSERT_TRUE(Room_Load(WriteRoomChunk(image, {WriteRoom(image, room)}))) << Loader_FailureText();
        live = new CRoom;
        Room_SetCurrent(live);
        live->CreateFromData(Room_Get(0), false, true);
        g_RoomIndex = 0;
        ObjectLists_Build();
    }
    // An instance outside the room's lists, in the id map and its object's list.
    static CInstance* Make(int32_t id, int32_t object)
    {
        auto* inst = new CInstance(0, 0, id, object, true);
        Instance_AddToMap(inst);
        return inst;
    }
};

}  // namespace framedraw_test
