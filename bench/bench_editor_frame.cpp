// One frame of the level editor on a large level: the game started on
// build/data.win with its compiled code, a saved level opened in the editor
// room as a player opens it (the controller loads its records in batches and
// turns the activation optimisation on), then whole frames of the engine's
// step: every Step, the Draw events in depth order and the Draw GUI event.
// Ours is a level of 2,000 placed objects of which 100 lie in the view, the
// rest spread far to its right; the anchor is a level of only those 100.
// In both, one spike in view is selected, so its handles run too.
// With the optimisation on, the 1,900 out of view should cost next to
// nothing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Bench_Game.h"
#include "bridge/Bridge_Code.h"
#include "draw/Room_Draw.h"
#include "gameplay/Gameplay_Glue.h"
#include "render/VertexBuilderM.h"
#include "shell/Runner_Step.h"
#include "world/Instance.h"
#include "world/Room_Switch.h"

using namespace bridge;

namespace {

constexpr int kEditorRoom = 4, kInView = 100, kWhole = 2000;
constexpr double kEditor = 32;
constexpr const char* kPassword = " | frame";

// The kinds a level mixes, by record: blocks mostly, spikes, saws, springs,
// guns and lasers among them (their overlays are drawn only when selected or
// in view).
const int kKinds[] = {0, 0, 0, 0, 10, 2, 5, 0, 8, 11, 0, 4, 6, 0, 9, 16, 0, 3, 13, 0};

std::string Record(double x, double y, int type)
{
    char text[160];
    std::snprintf(text, sizeof text, "{ \"x\": %g, \"y\": %g, \"obj_type\": %d, \"image_angle\": 0 }", x, y, type);
    return text;
}

// The marker (at the room's corner, out of view), the hero and the exit;
// then the placed objects: 98 on a grid inside the 480 x 270 view the editor
// opens on (from 144, 68 for this hero), so that 100 lie in it, and the
// others in rows far to the right of it.
std::vector<std::string> Records(int objects)
{
    std::vector<std::string> r = {"{ \"x\": 768, \"y\": 496, \"obj_type\": -1 }",
                                  "{ \"x\": 240, \"y\": 120, \"obj_type\": 1, \"gr\": 1 }",
                                  "{ \"x\": 272, \"y\": 120, \"obj_type\": 12 }"};
    for (int i = 0; i < objects - 2; ++i) {
        const int type = kKinds[i % 20];
        if (i < kInView - 2) r.push_back(Record(160 + 44 * (i % 10), 80 + 24 * (i / 10), type));
        else r.push_back(Record(2000 + 32 * (i % 60), 40 + 32 * (i / 60), type));
    }
    return r;
}

// One frame of the main loop's step with drawing on; a room change it asks
// for is made as the loop makes it.
void Frame()
{
    g_DrawEnabled = true;
    DoAStep();
    // Closed as a present closes a frame: an open frame keeps every vertex
    // buffer it filled, so each frame would make new ones.
    GR_Batch_Flush();
    GR_Batch_EndFrame();
    if (g_NewRoom >= 0) {
        SwitchRoom(g_NewRoom);
        g_NewRoom = kRoomChangeNone;
    }
}

// The frames the loop times, apart from those the opening runs, so that a
// profiler can collect only these (callgrind --toggle-collect=TimedFrame).
[[gnu::noinline]] void TimedFrame() { Frame(); }

CInstance* Controller() { return play::ById(play::Fn(nullptr, FN_instance_find, {kEditor, 0})); }

// The first spike in view is selected, as after a click on it: its handles,
// ring and their claims on the mouse run every frame.
void SelectOneInView()
{
    const double tools = play::Fn(nullptr, FN_instance_number, {43});
    for (double i = 0; i < tools; ++i) {
        CInstance* t = play::ById(play::Fn(nullptr, FN_instance_find, {43, i}));
        if (t && play::Same(play::Own(t, OWN_type), 10) && play::Var(t, VAR_x) < 1000) {
            play::SetOwn(t, OWN_select, 1);
            return;
        }
    }
}

// The level opened in the editor room and loaded whole, the optimisation on.
bool Open(int objects, std::string& why)
{
    if (!BenchGame_Start("bench_editor_frame", why)) return false;
    static int s_open = 0;
    if (s_open == objects) return true;
    // Through the start-up rooms, which set the users' folder.
    for (int i = 0; i < 600 && g_RoomIndex < 2; ++i) Frame();
    BenchGame_EditorHintSeen();
    const std::string name = "frame " + std::to_string(objects) + "\\";
    Temp users;
    Global_GetElement(OWN_directory, 0, &users.value);
    const char* base = RValue_GetStringText(&users.value);
    BenchGame_WriteLevel(std::string(base ? base : "User levels\\") + name, Records(objects), kPassword, "Frame");
    Temp n(name.c_str());
    Global_Set(OWN_level_name, &n.value);
    CallDo(nullptr, nullptr, FN_room_goto, double(kEditorRoom));
    for (int i = 0; i < 3000; ++i) {
        Frame();
        CInstance* e = Controller();
        if (g_RoomIndex == kEditorRoom && e && play::True(play::Own(e, OWN_loaded)) &&
            play::True(play::Own(e, OWN_start_opt)) && play::Same(play::Own(e, OWN_time_to_wait), 2))
            break;
    }
    CInstance* e = Controller();
    if (!e || !play::True(play::Own(e, OWN_loaded))) return why = "the editor did not open the level", false;
    if (!play::True(play::Own(e, OWN_start_opt))) return why = "the activation optimisation is off", false;
    SelectOneInView();
    // A few frames for the tools' alarms and the activation to settle.
    for (int i = 0; i < 10; ++i) Frame();
    s_open = objects;
    return true;
}

void Run(benchmark::State& state, int objects)
{
    std::string why;
    if (!Open(objects, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const uint32_t draws = GR_Batch_Counters().drawCalls;
    for (auto _ : state) TimedFrame();
    state.counters["placed"] = play::Fn(nullptr, FN_instance_number, {43});
    // The batch's draws a frame: each is a device draw on the main thread.
    state.counters["draws"] = double(GR_Batch_Counters().drawCalls - draws) / double(state.iterations());
}

void BM_EditorFrame_Ours(benchmark::State& state) { Run(state, kWhole); }
BENCHMARK(BM_EditorFrame_Ours)->Unit(benchmark::kMicrosecond);

void BM_EditorFrame_Anchor(benchmark::State& state) { Run(state, kInView); }
BENCHMARK(BM_EditorFrame_Anchor)->Unit(benchmark::kMicrosecond);

}  // namespace
