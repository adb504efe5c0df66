// A version-2 game built with lxpack and run in this process through the real
// start-up and frame loop on the off-screen driver, on a clock of the test's
// own: mouse presses, moves and releases pushed as window events become tap,
// double tap, drag start, dragging, drag end and flick, in that order, as the
// global gesture events, with the positions in their event maps.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/ds/Ds_Map.h"
#include "runtime/Code_Descriptor.h"
#include "runtime/Error_Report.h"
#include "runtime/Timing.h"
#include "shell/Gesture.h"
#include "shell/Mainloop.h"
#include "shell/Runner_Messages.h"
#include "shell/Runner_StartUp.h"
#include "shell/Runner_State.h"
#include "shell/Window_Main.h"
#include "support/Packed_Game.h"
#include "support/Runner_Game.h"
#include "world/Instance.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"

namespace fs = std::filesystem;

namespace {

int64_t s_now = 0;
// Every reading moves the clock on by a microsecond, so no wait of the
// frame loop can wait for ever.
int64_t ClockNow() { return s_now++; }

struct Seen {
    int32_t instance, subType;
    double rawX, rawY, tapCount, isFlick;
};
std::vector<Seen> s_seen;

double Value(int32_t map, const char* key)
{
    CDS_Map* m = DsMap_Get(map);
    if (!m) return -999;
    RValue k;
    k.flags = 0;
    RValue_InitString(&k, key);
    CDS_MapEntry* e = m->Find(&k);
    RValue_Free(&k);
    return e ? e->value.val : -1;
}

void OnGesture(CInstance* self, CInstance*)
{
    const int32_t map = Gesture_CurrentMap();
    s_seen.push_back({self->m_id, g_CurrentEventState.eventNumber, Value(map, "rawposX"), Value(map, "rawposY"),
                      Value(map, "tapcount"), Value(map, "isflick")});
}

const CompiledFunctionEntry kFunctions[] = {
    {"lxs_gesture", {.event = OnGesture}},
    {nullptr, {.routine = nullptr}},
};
CompiledNameRef s_variables[] = {{nullptr, 0}};
CompiledNameRef s_functions[] = {{nullptr, 0}};

void FillCode(CompiledCodeDescriptor* d) { RunnerGame_Describe(d, 0, s_variables, s_functions, kFunctions); }

// obj_watch has the global gesture events 64 to 69.
std::string Manifest()
{
    std::string global;
    for (int t = 0; t <= 5; ++t)
        global += std::string(t ? ", " : "") + R"({"type": "gesture", "subtype": )" + std::to_string(64 + t) +
                  R"(, "code": 0})";
    return R"({
 "header": {"game_name": "gesture_e2e", "display_name": "Gesture test", "major_version": 2, "room_order": [0],
            "window_width": 160, "window_height": 120, "game_speed": 60},
 "options": {"layout": "new"},
 "has_code": true,
 "code": [{"name": "lxs_gesture"}],
 "objects": [{"name": "obj_watch", "events": [)" +
           global + R"(]}],
 "rooms": [{"name": "rm_pad", "width": 160, "height": 120,
            "instances": [{"x": 0, "y": 0, "object": 0, "id": 100002}]}]
})";
}

void Push(SDL_Event ev)
{
    ev.button.windowID = SDL_GetWindowID(Window_Handle());
    ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
}
void Move(int x, int y)
{
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.windowID = SDL_GetWindowID(Window_Handle());
    ev.motion.x = x;
    ev.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
}
// A real mouse moves there before its button changes.
void Button(bool down, int x, int y)
{
    Move(x, y);
    SDL_Event ev{};
    ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.button.x = x;
    ev.button.y = y;
    Push(ev);
}

// Frames 16 ms apart on the test's clock; the loop's own wait takes none
// and pumps the window's messages, as the frame wait does.
void Frames(int n)
{
    for (int i = 0; i < n; ++i) {
        s_now += 16000;
        ProcessMessages();
        Mainloop_Process();
    }
}

}  // namespace

TEST(GestureE2E, WindowEventsBecomeTapsDoubleTapsDragsAndAFlick)
{
    const fs::path dir = RunnerGame_Folder("lx_gesture_e2e");
    ASSERT_FALSE(dir.empty());
    const std::string data = packedgame::Pack(dir, Manifest());
    ASSERT_FALSE(data.empty());
    ASSERT_TRUE(RunnerGame_Start(data, "gesture_e2e", FillCode)) << Runner_StartFailure();
    CRunnerGameEnd ended;
    s_now = 5000000;
    const TimingHooks clock = {ClockNow, nullptr, nullptr};
    Timing_SetHooks(&clock);
    const FrameHooks saved = Mainloop_Hooks();
    Mainloop_Hooks().wait = [](int64_t) {};
    Frames(2);
    s_seen.clear();

    // A tap, then a second press and release in time: tap 1, tap 2, double tap.
    Button(true, 30, 35);
    Frames(2);
    Button(false, 30, 35);
    Frames(1);
    Button(true, 31, 35);
    Frames(1);
    Button(false, 31, 35);
    Frames(12);  // past the double-tap time
    // A press that moves away fast and lets go while moving.
    Button(true, 40, 40);
    Frames(1);
    Move(60, 40);
    Frames(1);
    Move(80, 40);
    Frames(1);
    Move(100, 40);
    Frames(1);
    Button(false, 100, 40);
    Frames(2);
    Mainloop_SetHooks(&saved);
    Timing_SetHooks(nullptr);

    std::vector<int32_t> global;
    for (const Seen& s : s_seen) {
        EXPECT_EQ(s.instance, 100002);
        global.push_back(s.subType);
    }
    EXPECT_EQ(global, (std::vector<int32_t>{64, 64, 65, 66, 67, 67, 68, 69}));
    ASSERT_EQ(s_seen.size(), 8u);
    const struct {
        double x, y, tapCount, isFlick;
    } expected[] = {{30, 35, 1, -1}, {31, 35, 2, -1}, {31, 35, -1, -1}, {40, 40, -1, -1},
                    {80, 40, -1, -1}, {100, 40, -1, -1}, {100, 40, -1, 1}, {100, 40, -1, -1}};
    for (size_t i = 0; i < s_seen.size(); ++i) {
        EXPECT_EQ(s_seen[i].rawX, expected[i].x) << i;
        EXPECT_EQ(s_seen[i].rawY, expected[i].y) << i;
        EXPECT_EQ(s_seen[i].tapCount, expected[i].tapCount) << i;
        EXPECT_EQ(s_seen[i].isFlick, expected[i].isFlick) << i;
    }
    EXPECT_EQ(g_Running, 1);
    ended.End();
    fs::remove_all(dir);
}
