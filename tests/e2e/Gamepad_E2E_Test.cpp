// A game built with lxpack, run in this process through the real start-up and
// frame loop on the off-screen driver, with an SDL virtual game controller
// attached before it starts: the System event announces the pad, the Step
// event reads its A button and left stick through the built-ins, detaching
// it is announced too, and show_message returns at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "library/async/Async_Requests.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "platform/Platform_Gamepad.h"
#include "runtime/Code_Builtin.h"
#include "runtime/Code_Descriptor.h"
#include "runtime/Mutex.h"
#include "runtime/RValue.h"
#include "runtime/Script_Frame.h"
#include "shell/Mainloop.h"
#include "shell/Runner_StartUp.h"
#include "shell/Runner_State.h"
#include "support/Runner_Game.h"
#include "world/Gamepad.h"
#include "world/Instance.h"

namespace fs = std::filesystem;

namespace {

CompiledNameRef s_variables[] = {{nullptr, 0}};
enum { FN_BUTTON_CHECK, FN_AXIS_VALUE, FN_SHOW_MESSAGE };
CompiledNameRef s_functions[] = {
    {"gamepad_button_check", 0},
    {"gamepad_axis_value", 0},
    {"show_message", 0},
    {nullptr, 0},
};

struct Seen {
    std::vector<std::string> system;  // "event_type:pad_index" of each System event
    double button = -1, axis = 99;
    bool messageReturned = false;
};
Seen s_seen;

template <typename... A>
double Call(CInstance* self, int f, A*... args)
{
    RValue result;
    RValue_InitUnset(&result);
    RValue* list[] = {args..., nullptr};
    VM_CallBuiltinRef(self, self, &result, static_cast<int>(sizeof...(args)), &s_functions[f], list);
    const double v = result.val;
    RValue_Release(&result);
    return v;
}

// Create: show_message("ready") -- there is no screen, so it returns at once.
void Pad_Create(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_pad_Create_0");
    RValue text;
    RValue_InitString(&text, "ready");
    Call(self, FN_SHOW_MESSAGE, &text);
    RValue_Free(&text);
    s_seen.messageReturned = true;
}

// Step: remembers gamepad_button_check(0, gp_face1) and
// gamepad_axis_value(0, gp_axislv).
void Pad_Step(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_pad_Step_0");
    RValue pad, face1, axislv;
    RValue_InitReal(&pad, 0);
    RValue_InitReal(&face1, 32769);
    RValue_InitReal(&axislv, 32786);
    s_seen.button = Call(self, FN_BUTTON_CHECK, &pad, &face1);
    s_seen.axis = Call(self, FN_AXIS_VALUE, &pad, &axislv);
}

std::string MapText(int32_t map, const char* key)
{
    MutexLock lock(Ds_Mutex());
    CDS_Map* m = DsMap_Get(map);
    if (!m) return "<no map>";
    RValue k;
    RValue_InitString(&k, key);
    CDS_MapEntry* e = m->Find(&k);
    RValue_Free(&k);
    if (!e) return "<none>";
    if ((e->value.kind & MASK_KIND_RVALUE) == VALUE_STRING) return RValue_GetStringText(&e->value);
    return std::to_string(int(e->value.val));
}

// The System event (asynchronous, 75): what async_load holds.
void Pad_System(CInstance*, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_pad_Other_75");
    const int32_t map = Async_CurrentMap();
    const std::string type = MapText(map, "event_type");
    if (type.rfind("gamepad", 0) == 0) s_seen.system.push_back(type + ":" + MapText(map, "pad_index"));
}

const CompiledFunctionEntry kFunctions[] = {
    {"lxs_Object_obj_pad_Create_0", {.event = Pad_Create}},
    {"lxs_Object_obj_pad_Step_0", {.event = Pad_Step}},
    {"lxs_Object_obj_pad_Other_75", {.event = Pad_System}},
    {nullptr, {.routine = nullptr}},
};

void FillCode(CompiledCodeDescriptor* d) { RunnerGame_Describe(d, 0, s_variables, s_functions, kFunctions); }

// Feature bit 2 (value 4) lets the game read game controllers.
const char* kManifest = R"({
 "header": {"game_name": "pad_e2e", "display_name": "Pad test", "major_version": 2, "room_order": [0],
            "window_width": 160, "window_height": 120, "feature_flags_low": 4, "game_speed": 60},
 "options": {"layout": "new"},
 "has_code": true,
 "code": [{"name": "lxs_Object_obj_pad_Create_0"}, {"name": "lxs_Object_obj_pad_Step_0"},
          {"name": "lxs_Object_obj_pad_Other_75"}],
 "objects": [{"name": "obj_pad", "events": [{"type": "create", "code": 0}, {"type": "step", "code": 1},
                                            {"type": "other", "subtype": 75, "code": 2}]}],
 "rooms": [{"name": "rm_pad", "width": 160, "height": 120,
            "instances": [{"x": 0, "y": 0, "object": 0, "id": 100001}],
            "layers": [{"name": "Instances", "id": 1, "kind": "instances", "depth": 0, "instances": [100001]}]}]
})";

}  // namespace

TEST(GamepadE2E, AVirtualControllerIsAnnouncedReadAndLost)
{
    s_seen = Seen{};  // a repeated run starts from what the game has not seen yet
    const fs::path dir = RunnerGame_Folder("lx_pad_e2e");
    ASSERT_FALSE(dir.empty());
    const std::string data = RunnerGame_Pack(dir, kManifest);
    ASSERT_FALSE(data.empty());

    // The controller is there before the game starts.
    const int32_t pad = Platform_GamepadAttachVirtual(true, 0, 0, 0, 0x045e, 0x028e, "Virtual Pad");
    ASSERT_GE(pad, 0);

    ASSERT_TRUE(RunnerGame_Start(data, "pad_e2e", FillCode)) << Runner_StartFailure();
    CRunnerGameEnd ended;
    // The off-screen window never takes the keyboard focus.
    Gamepad_SetFocusQuery(nullptr);

    EXPECT_TRUE(s_seen.messageReturned);
    for (int i = 0; i < 3; ++i) Mainloop_Process();
    ASSERT_EQ(s_seen.system.size(), 1u);
    EXPECT_EQ(s_seen.system[0], "gamepad discovered:0");
    EXPECT_EQ(s_seen.button, 0);
    EXPECT_EQ(s_seen.axis, 0);

    ASSERT_TRUE(Platform_GamepadSetVirtualButton(pad, 12, true));  // A
    ASSERT_TRUE(Platform_GamepadSetVirtualAxis(pad, 1, -32768));   // left stick up
    for (int i = 0; i < 2; ++i) Mainloop_Process();
    EXPECT_EQ(s_seen.button, 1);
    EXPECT_LT(s_seen.axis, 0);

    // Unplugging comes to the window as a device change.
    Platform_GamepadDetachVirtual(pad);
    for (int i = 0; i < 3; ++i) Mainloop_Process();
    ASSERT_EQ(s_seen.system.size(), 2u);
    EXPECT_EQ(s_seen.system[1], "gamepad lost:0");
    EXPECT_EQ(s_seen.button, 0);

    EXPECT_EQ(g_Running, 1);
    ended.End();
    fs::remove_all(dir);
}
