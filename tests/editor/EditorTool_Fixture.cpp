#include "EditorTool_Fixture.h"

#include <cstdlib>
#include <set>

#include "bridge/Bridge_Table.h"
#include "bridge/Bridge_Units_Decl.h"
#include "editor_tool/EditorTool_Glue.h"
#include "gameplay/Gameplay_Glue.h"
#include "levels/Level_Glue.h"
#include "runtime/Function_Registry.h"
#include "runtime/Script_Frame.h"
#include "runtime/Value_Convert.h"
#include "shell/Runner_StartUp.h"
#include "Test_Paths.h"

using namespace bridge;

namespace {

struct Input {
    std::set<int> held, pressed, released;
};
Input s_keys, s_buttons;

int KeyArg(int argc, RValue* args) { return argc > 0 ? static_cast<int>(RValue_GetReal(&args[0])) : -1; }

bool Has(const std::set<int>& set, int code) { return set.count(code) > 0; }

// mb_any (-1) stands for every button.
bool Any(const std::set<int>& set, int code) { return code == -1 ? !set.empty() : Has(set, code); }

void Answer(RValue& result, bool truth)
{
    RValue_Release(&result);
    RValue_InitReal(&result, truth ? 1 : 0);
}

void KeyHeld(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { Answer(r, Has(s_keys.held, KeyArg(argc, args))); }
void KeyPressed(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    Answer(r, Has(s_keys.pressed, KeyArg(argc, args)));
}
void KeyReleased(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    Answer(r, Has(s_keys.released, KeyArg(argc, args)));
}
void ButtonHeld(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    Answer(r, Any(s_buttons.held, KeyArg(argc, args)));
}
void ButtonPressed(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    Answer(r, Any(s_buttons.pressed, KeyArg(argc, args)));
}
void ButtonReleased(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    Answer(r, Any(s_buttons.released, KeyArg(argc, args)));
}

CInstance* Make(double x, double y, double depth, double object)
{
    Temp px(x), py(y), d(depth);
    return levelglue::CreateInstance(nullptr, &px.value, &py.value, &d.value, object);
}

void SetTextElement(OwnName v, int32_t i, const char* text)
{
    Temp t(text);
    Global_SetElement(v, i, &t.value);
}

// The controller's variables as its Create event leaves them, with the
// level loaded and nothing covering the editor.
void ReadyEditor(CInstance* e)
{
    const std::pair<OwnName, double> values[] = {
        {OWN_grid_size, 16}, {OWN_snap, 1},    {OWN_room_max, 999999}, {OWN_move_wasd, 0}, {OWN_player_nmb, 0},
        {OWN_end_nmb, 0},    {OWN_test, 0},    {OWN_saving, 0},         {OWN_time_to_wait, 2}, {OWN_type, 0},
        {OWN_open_menu, 0},  {OWN_cvg1, 0},    {OWN_start_opt, 0},      {OWN_multidelete, 0}, {OWN_al, 0},
        {OWN_xs, 0},         {OWN_ys, 0},      {OWN_xs1, 0},            {OWN_ys1, 0}};
    for (const auto& [v, d] : values) play::SetOwn(e, v, d);
    for (int32_t i = 0; i < 10; ++i) play::SetOwnElement(e, OWN_timer, i, 0);
    Temp none, r;
    RValue* args[] = {&none.value};
    RValue_InitReal(&none.value, 0);
    lxs_Script_scr_editor_obj(e, e, &r.value, 1, args);
}

}  // namespace

void EditorToolTest::SetUp()
{
    folder = RunnerGame_Folder("editor_tool");
    RunnerGame_SetSaveArea(folder);
    ASSERT_TRUE(RunnerGame_Start(LX_TEST_BINARY_DIR "/data.win", "editor_tool", Bridge_FillCompiledCode))
        << Runner_StartFailure();
    end = std::make_unique<CRunnerGameEnd>();
    Function_Replace("keyboard_check", KeyHeld);
    Function_Replace("keyboard_check_pressed", KeyPressed);
    Function_Replace("keyboard_check_released", KeyReleased);
    Function_Replace("mouse_check_button", ButtonHeld);
    Function_Replace("mouse_check_button_pressed", ButtonPressed);
    Function_Replace("mouse_check_button_released", ButtonReleased);
    Clear();
    MouseAt(-1000, -1000);
    SetTextElement(OWN_text, 18, "Level size");
    SetTextElement(OWN_text, 97, "Bomb");
    Temp english("Inglés");
    Global_Set(OWN_languaje, &english.value);
    editor = Make(0, 0, -256, 32);
    ASSERT_NE(editor, nullptr);
    ReadyEditor(editor);
    // After the controller's own Create, which closes editing until a level
    // has loaded.
    for (OwnName v : {OWN_can_create, OWN_can_place}) Global_SetReal(v, 1);
    for (OwnName v : {OWN_multiselect, OWN_multiple_instances, OWN_show_mask}) Global_SetReal(v, 0);
}

void EditorToolTest::TearDown()
{
    Clear();
    end.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

void EditorToolTest::Hold(int key, bool down)
{
    if (down) s_keys.held.insert(key);
    else s_keys.held.erase(key);
}
void EditorToolTest::Press(int key)
{
    s_keys.pressed.insert(key);
    s_keys.held.insert(key);
}
void EditorToolTest::Release(int key)
{
    s_keys.released.insert(key);
    s_keys.held.erase(key);
}
void EditorToolTest::HoldButton(int button, bool down)
{
    if (down) s_buttons.held.insert(button);
    else s_buttons.held.erase(button);
}
void EditorToolTest::PressButton(int button)
{
    s_buttons.pressed.insert(button);
    s_buttons.held.insert(button);
}
void EditorToolTest::ReleaseButton(int button)
{
    s_buttons.released.insert(button);
    s_buttons.held.erase(button);
}
void EditorToolTest::Clear()
{
    s_keys = Input();
    s_buttons = Input();
}
void EditorToolTest::MouseAt(double x, double y)
{
    Global_SetReal(OWN_mouseX, x);
    Global_SetReal(OWN_mouseY, y);
}

CInstance* EditorToolTest::Tool(double x, double y, double type, bool shown)
{
    CInstance* t = Make(x, y, 0, 43);
    if (!t) return nullptr;
    Set(t, OWN_type, type);
    if (shown) Alarm(t);
    return t;
}

void EditorToolTest::Step(CInstance* tool) { lxs_Object_obj_create_obj_editor_Step_0(tool, tool); }
void EditorToolTest::Alarm(CInstance* tool) { lxs_Object_obj_create_obj_editor_Alarm_0(tool, tool); }

double EditorToolTest::Own(CInstance* inst, OwnName v) { return play::Own(inst, v); }
void EditorToolTest::Set(CInstance* inst, OwnName v, double d) { play::SetOwn(inst, v, d); }
double EditorToolTest::Var(CInstance* inst, BuiltinVariable v) { return play::Var(inst, v); }
void EditorToolTest::SetVar(CInstance* inst, BuiltinVariable v, double d) { play::SetVar(inst, v, d); }
std::string EditorToolTest::Text(CInstance* inst, OwnName v) { return levelglue::Text(Own_Ref(inst, v)); }
double EditorToolTest::Id(CInstance* inst) { return play::Var(inst, VAR_id); }

bool EditorToolTest::Exists(double id)
{
    CInstance* i = Instance_FindById(static_cast<int32_t>(id));
    return i && (i->m_instFlags & INSTANCE_FLAG_MARKED) == 0;
}
bool EditorToolTest::Active(double id)
{
    CInstance* i = Instance_FindById(static_cast<int32_t>(id));
    return i && i->IsActive();
}

int EditorToolTest::Tools() { return static_cast<int>(play::Fn(nullptr, FN_instance_number, {43})); }
CInstance* EditorToolTest::ToolAt(int n) { return play::ById(play::Fn(nullptr, FN_instance_find, {43, double(n)})); }

void EditorToolTest::SetTextElementForTest(int32_t i, const char* text) { SetTextElement(OWN_text, i, text); }
