// The level editor's controller in the running game: from the title, a level
// "Fresh" made in the browser opens in the editor, its 11 default objects
// load as editor instances and editing opens; with three more blocks it is
// saved and reopened whole; a save cut off between moving the old records
// aside and its header write reopens as the previous level; a level of three
// objects shows the stage chain's timing. One run feeds every table below.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Editor_Runs.h"
#include "Game_Harness.h"
#include "bridge/Bridge_Code.h"
#include "editor/Editor_Glue.h"
#include "runtime/Array_Ref.h"
#include "world/IO_Main.h"
#include "world/Instance.h"
#include "world/Room_Switch.h"

namespace fs = std::filesystem;
using bridge::OwnName;
using gameharness::Probe;
using gameharness::Result;

namespace {

using namespace editorruns;

const std::string kSmall = "User levels\\small\\";

// ---------------------------------------------------------------- in the child

double Own(CInstance* e, OwnName v) { return play::Own(e, v); }

std::string OwnText(CInstance* e, OwnName v)
{
    const char* s = RValue_GetStringText(bridge::Own_Ref(e, v));
    return s ? s : "";
}

std::string Numbers(CInstance* e, OwnName v)
{
    std::string out;
    RValue* array = bridge::Own_Ref(e, v);
    for (int32_t i = 0; const RValue* x = RValue_ArrayElementPtr(array, i); ++i)
        out += (i ? " " : "") + Number(RValue_GetReal(x));
    return out;
}

int32_t Length(CInstance* e, OwnName v)
{
    int32_t n = 0;
    while (RValue_ArrayElementPtr(bridge::Own_Ref(e, v), n)) ++n;
    return n;
}

// The editor instances' types, smallest first (the save writes them in the
// engine's instance order, which a reload need not keep).
std::string ToolTypes()
{
    std::vector<double> types;
    for (double i = 0; i < Tools(); ++i) types.push_back(Own(Find(kTool, i), bridge::OWN_type));
    std::sort(types.begin(), types.end());
    std::string out;
    for (size_t i = 0; i < types.size(); ++i) out += (i ? " " : "") + Number(types[i]);
    return out;
}

void WriteEditorSettings()
{
    bridge::Temp file("User_data.zqx"), r;
    bridge::Call(nullptr, nullptr, bridge::FN_ini_open, &r.value, &file.value);
    const std::pair<const char*, double> keys[] = {{"init", 1}, {"test_nmb", 812}, {"path_quality", 0.5}};
    for (const auto& k : keys) {
        bridge::Temp section("editor_settings"), key(k.first), value(k.second);
        bridge::Call(nullptr, nullptr, bridge::FN_ini_write_real, &r.value, &section.value, &key.value, &value.value);
    }
    bridge::Call(nullptr, nullptr, bridge::FN_ini_close, &r.value);
}

// A level of three objects: a player, a block and an exit, all within the
// view the editor opens with.
void WriteSmallLevel()
{
    const std::vector<std::string> records = {"{ \"x\": 384, \"y\": 224, \"obj_type\": 1, \"gr\": 1 }",
                                              "{ \"x\": 400, \"y\": 256, \"obj_type\": 0 }",
                                              "{ \"x\": 448, \"y\": 224, \"obj_type\": 12 }"};
    gameharness::Level_WriteSaved(kSmall, "Small", records, " | small", "0.2.5.3");
}

// Blocks side by side from x 160, each with the 16 x 16 centred block look
// so that the pointer's hit tests see its box.
void AddBlocks(CInstance* editor, int n, double y)
{
    for (int i = 0; i < n; ++i) {
        CInstance* b = play::Make(editor, 160 + 16 * i, y, kTool);
        if (!b) continue;
        play::SetOwn(b, bridge::OWN_type, 0);
        play::SetVar(b, bridge::VAR_sprite_index, 54);
    }
}

// The pointer stage at a room point: the grid cell and the four hits, the
// instances named by their x.
void ProbeHits(CInstance* e, double mx, double my, double type)
{
    play::SetOwn(e, bridge::OWN_type, type);
    bridge::Global_SetReal(bridge::OWN_mouseX, mx);
    bridge::Global_SetReal(bridge::OWN_mouseY, my);
    editor::EditorStep step;
    editor::EditorStage_PointerGrid(e, step);
    editor::EditorStage_Census(e, step);
    auto at = [](double id) {
        CInstance* i = play::ById(id);
        return i ? "x" + Number(play::Var(i, bridge::VAR_x)) : Number(id);
    };
    Probe("hits " + Number(mx) + " " + Number(my) + " type " + Number(type) + " = " + at(step.hit[0]) + " " +
          Number(step.hit[1]) + " " + at(step.hit[2]) + " " + Number(step.hit[3]) + " preview " +
          Number(Own(e, bridge::OWN_can_preview)));
    play::SetOwn(e, bridge::OWN_type, 0);
}

// What the toolbar's save button does.
void PressSave(CInstance* editor)
{
    play::SetOwn(editor, bridge::OWN_start_opt, 0);
    play::SetOwnText(editor, bridge::OWN_tt, "Preparing to save...");
    play::SetOwnElement(editor, bridge::OWN_timer, editor::STAGE_SAVE_START, 15);
    play::SetOwn(editor, bridge::OWN_saving, 1);
}

void ProbeState(CInstance* e)
{
    Probe("tools " + Number(Tools()) + " types " + ToolTypes());
    Probe("can_create " + Number(play::G(bridge::OWN_can_create)) + " can_place " + Number(play::G(bridge::OWN_can_place)));
    Probe("census players " + Number(Own(e, bridge::OWN_player_nmb)) + " exits " + Number(Own(e, bridge::OWN_end_nmb)) +
          " player_2 " + Numbers(e, bridge::OWN_player_2) + " at " + Number(play::Var(e, bridge::VAR_x)) + " " +
          Number(play::Var(e, bridge::VAR_y)));
    Probe("settings test_nmb " + Number(Own(e, bridge::OWN_test_nmb)) + " path_quality " +
          Number(Own(e, bridge::OWN_path_quality)) + " grid " + Number(Own(e, bridge::OWN_grid_size)) + " init " +
          Number(Own(e, bridge::OWN_init_editor)) + " " + Number(Own(e, bridge::OWN_init_effect)));
    Probe("catalogue " + std::to_string(Length(e, bridge::OWN_obj_sprites)) + " " +
          std::to_string(Length(e, bridge::OWN_dp)) + " " + std::to_string(Length(e, bridge::OWN_what_is)) + " " +
          Numbers(e, bridge::OWN_dp) + " resize " +
          (bridge::Own_Ref(e, bridge::OWN_resize)->Kind() == VALUE_ARRAY ? "set" : "none"));
}

void ProbeGrid(CInstance* e)
{
    for (double mx : {23.9, 24.1}) {
        bridge::Global_SetReal(bridge::OWN_mouseX, mx);
        bridge::Global_SetReal(bridge::OWN_mouseY, mx);
        editor::EditorStep step;
        editor::EditorStage_PointerGrid(e, step);
        Probe("grid " + Number(mx) + " cell " + Number(step.grid_x) + " place " + Number(step.place_x) + " snap " +
              Number(Own(e, bridge::OWN_snap)));
    }
}

struct Visit {
    int number = 0;
    int step = 0;
    int loadedAt = -1;
    int doneAt = -1;
    bool cut = false;
};
Visit s_visit;

void FirstVisit(CInstance* e, int s)
{
    if (s == s_visit.loadedAt + 3) {
        ProbeState(e);
        ProbeGrid(e);
        AddBlocks(e, 3, 160);
        for (const auto& h : {std::array<double, 3>{165, 158, 0}, {165, 158, 12}, {170, 160, 0}, {150, 150, 0}})
            ProbeHits(e, h[0], h[1], h[2]);
        PressSave(e);
    }
    if (s_visit.doneAt < 0 && OwnText(e, bridge::OWN_tt) == "Done") {
        s_visit.doneAt = s;
        ProbeDisk("saved", kFresh, true);
    }
    if (s_visit.doneAt > 0 && s == s_visit.doneAt + 40) OpenLevel(kFresh);
}

// The second save is cut off after its first batch of records.
void SecondVisit(CInstance* e, int s)
{
    if (s == s_visit.loadedAt + 3) {
        Probe("reopened tools " + Number(Tools()) + " types " + ToolTypes());
        AddBlocks(e, 2, 192);
        PressSave(e);
    }
    if (!s_visit.cut && Own(e, bridge::OWN_obj_nmb) > 0 && play::True(Own(e, bridge::OWN_saving)) &&
        Own(e, bridge::OWN_obj_max) > 15) {
        s_visit.cut = true;
        ProbeDisk("cut", kFresh, true);
        play::Fn(e, bridge::FN_instance_destroy, {play::Var(e, bridge::VAR_id)});
        OpenLevel(kFresh);
    }
}

void ProbeCamera(CInstance* e, const char* tag)
{
    Probe(std::string(tag) + " hspeed " + Number(play::Var(e, bridge::VAR_hspeed)) + " vhe " +
          Number(Own(e, bridge::OWN_vhe)) + " zm " + Number(play::G(bridge::OWN_zm)) + " zoom " +
          Number(play::G(bridge::OWN_zoom)));
}

void ProbeCovers(CInstance* e, const char* tag)
{
    Probe(std::string(tag) + " help " + Number(Own(e, bridge::OWN_help)) + " cvg1 " + Number(Own(e, bridge::OWN_cvg1)) +
          " can_create " + Number(play::G(bridge::OWN_can_create)) + " can_place " +
          Number(play::G(bridge::OWN_can_place)) + " sp " + Numbers(e, bridge::OWN_sp) + " xdest0 " +
          (std::abs(play::OwnElement(e, bridge::OWN_xdest, 0)) == play::G(bridge::OWN_ideal_width) ? "aside" : "other"));
}

// Space with the left button grabs the level: the pointer moves 60 GUI
// pixels right and the view follows so that the grabbed point stays under it.
void ThirdVisitDrag(CInstance* e, int t)
{
    if (t == 16) {
        gameharness::Key(32, true);
        gameharness::MouseTo(200, 100);
    }
    if (t == 17) gameharness::MouseButton(200, 100, true);
    if (t >= 17 && t <= 24)
        Probe("drag " + std::to_string(t) + " x " + Number(play::Var(e, bridge::VAR_x)) + " wait " +
              Number(Own(e, bridge::OWN_time_to_wait)) + " mouseX " + Number(play::G(bridge::OWN_mouseX)) + " PX " +
              Number(Own(e, bridge::OWN_PX)));
    if (t == 19) gameharness::MouseTo(260, 100);
    if (t == 22) {
        gameharness::MouseButton(260, 100, false);
        gameharness::Key(32, false);
    }
}

// With the scroll setting the wheel moves the view down 10 x zoom and the
// zoom target stays; over the open object selector it does neither.
void ThirdVisitScroll(CInstance* e, int t)
{
    if (t == 25) {
        play::SetOwn(e, bridge::OWN_scroll_zm, 1);
        Probe("scroll before y " + Number(play::Var(e, bridge::VAR_y)) + " zm " + Number(play::G(bridge::OWN_zm)) +
              " zoom " + Number(play::G(bridge::OWN_zoom)));
        IO_OnWheelDown(0, 0, 0, nullptr);
    }
    if (t == 26) {
        Probe("scroll after y " + Number(play::Var(e, bridge::VAR_y)) + " zm " + Number(play::G(bridge::OWN_zm)));
        play::SetOwn(e, bridge::OWN_scroll_zm, 0);
        play::SetOwn(e, bridge::OWN_selector, 1);
        play::SetOwn(e, bridge::OWN_ymaxsel, 200);
        gameharness::MouseTo(60, 100);
    }
    if (t == 27) IO_OnWheelDown(0, 0, 0, nullptr);
    if (t == 28)
        Probe("selector y " + Number(play::Var(e, bridge::VAR_y)) + " zm " + Number(play::G(bridge::OWN_zm)) +
              " wheel " + Number(Own(e, bridge::OWN_wheel)));
}

// After the recovery: D walks the view, the wheel zooms out, the help
// sheet covers the editor until Escape closes it.
void ThirdVisit(CInstance* e, int s)
{
    const int t = s - s_visit.loadedAt;
    if (t == 3) {
        Probe("recovered tools " + Number(Tools()) + " types " + ToolTypes());
        ProbeDisk("after recovery", kFresh, true);
        gameharness::Key(68, true);
    }
    if (t >= 4 && t <= 6) ProbeCamera(e, ("walk " + std::to_string(t - 3)).c_str());
    if (t == 6) gameharness::Key(68, false);
    if (t == 8) IO_OnWheelDown(0, 0, 0, nullptr);
    if (t == 9) ProbeCamera(e, "wheel");
    if (t == 10) {
        play::SetOwn(e, bridge::OWN_help, 1);
        play::SetOwnElement(e, bridge::OWN_xdest, 0, 0);
        play::SetOwnElement(e, bridge::OWN_sp, 0, 2);
    }
    if (t == 11) ProbeCovers(e, "open");
    if (t == 12) gameharness::Key(27, true);
    if (t == 13) {
        ProbeCovers(e, "escaped");
        gameharness::Key(27, false);
    }
    if (t == 15) ProbeCovers(e, "closed");
    ThirdVisitDrag(e, t);
    ThirdVisitScroll(e, t);
    if (t != 32) return;
    WriteSmallLevel();
    OpenLevel(kSmall);
}

CInstance* ToolOfType(double type)
{
    for (double i = 0; i < Tools(); ++i)
        if (CInstance* t = Find(kTool, i); t && Own(t, bridge::OWN_type) == type) return t;
    return nullptr;
}

// Without a player start the save is refused with its text for 180 steps;
// in a language the editor does not know the text stays and English is taken.
void FourthVisitRefusals(CInstance* e, int s)
{
    if (s == 6) {
        if (CInstance* p = ToolOfType(1)) play::SetOwn(p, bridge::OWN_type, 4);
        play::SetOwnElement(e, bridge::OWN_timer, editor::STAGE_SAVE_START, 1);
    }
    if (s == 7) {
        Probe("refused " + OwnText(e, bridge::OWN_tt) + " closing in " + Number(play::OwnElement(e, bridge::OWN_timer, 2)));
        bridge::Temp unknown("Klingon");
        bridge::Global_Set(bridge::OWN_languaje, &unknown.value);
        play::SetOwnElement(e, bridge::OWN_timer, editor::STAGE_SAVE_START, 1);
    }
    if (s == 8) {
        bridge::Temp lang;
        bridge::Global_Get(bridge::OWN_languaje, &lang.value);
        const char* text = RValue_GetStringText(&lang.value);
        Probe("unknown language: " + OwnText(e, bridge::OWN_tt) + " / " + (text ? text : "none") + " / " +
              Number(play::G(bridge::OWN_text_change)));
        ProbeDisk("after the refusals", kSmall, true);
        if (CInstance* p = ToolOfType(4)) play::SetOwn(p, bridge::OWN_type, 1);
        play::SetOwnElement(e, bridge::OWN_timer, editor::STAGE_CLOSING, 0);
    }
}

// The small level gains a second player start and is saved for two players
// with the save-and-exit button: the editor leaves for the menu room.
void FourthVisit(CInstance* e, int s)
{
    if (s <= 7)
        Probe("small step " + std::to_string(s) + " obj_nmb " + Number(Own(e, bridge::OWN_obj_nmb)) + " loaded " +
              Number(Own(e, bridge::OWN_loaded)) + " tools " + Number(Tools()));
    FourthVisitRefusals(e, s);
    if (s == 9) {
        if (CInstance* p = play::Make(e, 416, 224, kTool)) {
            play::SetOwn(p, bridge::OWN_type, 1);
            play::SetOwn(p, bridge::OWN_is_scnd_player, 1);
        }
        PressSave(e);
        play::SetOwn(e, bridge::OWN_save_exit, 1);
    }
    if (s_visit.doneAt < 0 && OwnText(e, bridge::OWN_tt) == "Done") {
        s_visit.doneAt = s;
        ProbeDisk("two players", kSmall, true);
        Probe("save and exit move_to_room " + Number(play::G(bridge::OWN_move_to_room)));
    }
}

void EditorFrame()
{
    CInstance* e = Find(kEditor, 0);
    if (!e) return;
    // A room restart keeps the controller's id: a mark of the test's own
    // (a variable the editor never sets) tells a new controller.
    if (Own(e, bridge::OWN_lvl_nmb) != s_visit.number || s_visit.number == 0) {
        const int next = s_visit.number + 1;
        s_visit = Visit{};
        s_visit.number = next;
        play::SetOwn(e, bridge::OWN_lvl_nmb, next);
    }
    const int s = ++s_visit.step;
    if (s_visit.loadedAt < 0 && play::True(Own(e, bridge::OWN_loaded))) {
        s_visit.loadedAt = s;
        Probe("visit " + std::to_string(s_visit.number) + " loaded at step " + std::to_string(s));
    }
    if (s_visit.loadedAt < 0 && s_visit.number != 4) return;
    if (s_visit.number == 1) FirstVisit(e, s);
    if (s_visit.number == 2) SecondVisit(e, s);
    if (s_visit.number == 3) ThirdVisit(e, s);
    if (s_visit.number == 4) FourthVisit(e, s);
}

// The editor's settings written before the browser opens, then "Fresh" made.
void MenuFrame(int frame)
{
    if (MenuRoad(frame, true) == 0) WriteEditorSettings();
}

void RoadFrame(int frame)
{
    gameharness::ClickUps(frame);
    if (g_RoomIndex == kIntroRoom) bridge::CallDo(nullptr, nullptr, bridge::FN_room_goto, double(kMenuRoom));
    if (g_RoomIndex == kMenuRoom && s_visit.number == 4 && s_visit.doneAt > 0) {
        Probe("menu " + std::to_string(s_visit.step - s_visit.doneAt) + " steps after Done");
        bridge::CallDo(nullptr, nullptr, bridge::FN_game_end);
        return;
    }
    if (g_RoomIndex == kMenuRoom) MenuFrame(frame);
    if (g_RoomIndex == kEditorRoom) EditorFrame();
}

// ---------------------------------------------------------------- in the parent

// The one run every table below reads; its random clock is not pinned.
const Result& Road()
{
    static Runs s_road([](int, const Result*) { return EditorPlan(1400, RoadFrame, false); });
    return s_road.At(0);
}

// The default level: the marker, seven blocks, the player, the exit and a switch.
const char* const kDefaultTypes = "-1 0 0 0 0 0 0 0 1 12 13";

TEST(EditorControllerE2E, AFreshLevelOpensWithItsElevenObjectsAndEditingOpen)
{
    const Result& r = Road();
    ASSERT_TRUE(r.ended) << All(r);
    EXPECT_EQ(Find(r, "tools "), "11 types " + std::string(kDefaultTypes)) << All(r);
    EXPECT_EQ(Find(r, "can_create "), "1 can_place 1");
    EXPECT_EQ(Find(r, "census players "), "1 exits 1 player_2 384 248 -1 0 at 384 248");
    // The settings as repaired; the intro was dismissed in an earlier use.
    EXPECT_EQ(Find(r, "settings "), "test_nmb 500 path_quality 1 grid 16 init 1 1");
    // Sprites, depths and names; the instance tool's options stay off the controller.
    EXPECT_EQ(Find(r, "catalogue "), "19 19 19 -11 -10 1 1 1 2 1 -12 1 1 0 1 -9 -9 1 0 1 2 9 resize none");
    EXPECT_EQ(Find(r, "grid 23.9 "), "cell 1 place 16 snap 1");
    EXPECT_EQ(Find(r, "grid 24.1 "), "cell 2 place 32 snap 1");
}

TEST(EditorControllerE2E, ASaveWritesEveryRecordThenTheHeaderAndReopensWhole)
{
    const Result& r = Road();
    EXPECT_EQ(Find(r, "saved "), "records 14 Obj_nmb 14.000000 Saved 1.000000 size matches yes backup no Pant_div 0") << All(r);
    EXPECT_EQ(Find(r, "reopened tools "), "14 types -1 0 0 0 0 0 0 0 0 0 0 1 12 13");
}

TEST(EditorControllerE2E, ASaveCutOffBeforeItsHeaderReopensAsThePreviousLevel)
{
    const Result& r = Road();
    // At the cut the header says unsaved and the old records wait in the backup.
    const std::string cut = Find(r, "cut ");
    EXPECT_NE(cut.find("Obj_nmb 14.000000 Saved 0.000000"), std::string::npos) << All(r);
    EXPECT_NE(cut.find("backup yes"), std::string::npos) << cut;
    EXPECT_EQ(Find(r, "recovered tools "), "14 types -1 0 0 0 0 0 0 0 0 0 0 1 12 13");
    EXPECT_EQ(Find(r, "after recovery "), "records 14 Obj_nmb 14.000000 Saved 1.000000 size matches yes backup no Pant_div 0");
}

TEST(EditorControllerE2E, ThreeObjectsLoadInStepTwoAndTheEditorOpensInStepFive)
{
    const Result& r = Road();
    EXPECT_EQ(Find(r, "small step 1 "), "obj_nmb 0 loaded 0 tools 0") << All(r);
    EXPECT_EQ(Find(r, "small step 2 "), "obj_nmb 6 loaded 0 tools 3");
    EXPECT_EQ(Find(r, "small step 4 "), "obj_nmb 6 loaded 0 tools 3");
    EXPECT_EQ(Find(r, "small step 5 "), "obj_nmb 6 loaded 1 tools 3");
    EXPECT_EQ(Find(r, "visit 4 loaded at step "), "5");
}

TEST(EditorControllerE2E, ASaveAndExitWithTwoPlayersMarksTheLevelForTwoAndLeavesForTheMenu)
{
    const Result& r = Road();
    // Saved with a second player start: its record file goes, its count stays.
    EXPECT_EQ(Find(r, "two players "), "records 3 Obj_nmb 4.000000 Saved 1.000000 size matches yes backup no Pant_div 1")
        << All(r);
    EXPECT_EQ(Find(r, "refused "), "You need a player to save closing in 180");
    EXPECT_EQ(Find(r, "unknown language: "), "You need a player to save / Inglés / 1");
    // A refused save touches no file.
    EXPECT_EQ(Find(r, "after the refusals "), "records 3 Obj_nmb 3.000000 Saved 1.000000 size matches yes backup no Pant_div none");
    // Save and exit: the menu's leave transition, then room 3 after room_speed x 0.6 steps.
    EXPECT_EQ(Find(r, "save and exit move_to_room "), "1");
    EXPECT_EQ(Find(r, "menu "), "36 steps after Done");
}

// E(v, t) from rest toward 3 room pixels a step, three steps of D held.
TEST(EditorControllerE2E, KeysWalkTheViewTheWheelZoomsOutAndASheetCoversTheEditor)
{
    const Result& r = Road();
    double v = 0;
    for (int i = 1; i <= 3; ++i) {
        v += std::sin((3 - v) * M_PI / 180) * 10;
        const std::string walk = Find(r, "walk " + std::to_string(i) + " hspeed ");
        EXPECT_NEAR(std::atof(walk.c_str()), v, 1e-5) << walk << All(r);
        EXPECT_NE(walk.find(" vhe 1 zm 1 zoom 1"), std::string::npos) << walk;
    }
    EXPECT_NEAR(v, 1.31, 0.01);
    // The wheel turned down: the zoom target 0.08 out, the zoom easing after it.
    const std::string wheel = Find(r, "wheel hspeed ");
    EXPECT_NE(wheel.find(" zm 1.08 zoom 1.013"), std::string::npos) << wheel;
    // The open sheet covers: editing and placement are off from its first step.
    const std::string open = Find(r, "open help ");
    EXPECT_EQ(open.rfind("1 cvg1 1 can_create 0 can_place 0 sp ", 0), 0u) << open;
    EXPECT_NE(open.find("xdest0 other"), std::string::npos) << open;
    // Escape closes it to a side; editing opens again once the cover is gone.
    EXPECT_EQ(Find(r, "escaped help "), "0 cvg1 1 can_create 0 can_place 0 sp 0 0 xdest0 aside");
    EXPECT_EQ(Find(r, "closed help "), "0 cvg1 0 can_create 1 can_place 1 sp 0 0 xdest0 aside");
}

struct DragProbe {
    double x = 0, wait = -1, mouseX = 0, px = 0;
};

DragProbe DragAt(const Result& r, int t)
{
    DragProbe d;
    std::sscanf(Find(r, "drag " + std::to_string(t) + " ").c_str(), "x %lf wait %lf mouseX %lf PX %lf", &d.x, &d.wait,
                &d.mouseX, &d.px);
    return d;
}

TEST(EditorControllerE2E, SpaceAndTheLeftButtonDragTheGrabbedPointAlongWithThePointer)
{
    const Result& r = Road();
    const DragProbe before = DragAt(r, 17), grabbed = DragAt(r, 18), dragged = DragAt(r, 22);
    // The press sets the anchor where the pointer is; the drag holds clicks off.
    EXPECT_NEAR(grabbed.px, grabbed.mouseX, 1e-6) << All(r);
    EXPECT_EQ(DragAt(r, 20).wait, 0);
    // The view moved left by the pointer's move (60 GUI pixels); the grabbed
    // point is under the pointer again once the pointer rests.
    EXPECT_LT(dragged.x, before.x - 50);
    EXPECT_NEAR(dragged.mouseX, grabbed.px, 1.0);
    // Released: the view stays, the settle counter runs up to 2 again.
    EXPECT_EQ(DragAt(r, 24).x, DragAt(r, 23).x);
    EXPECT_EQ(DragAt(r, 24).wait, 2);
}

// Over a block: it is hit, and it counts as in the pointer's cell only with
// the type to place; the grid point's instance is tested the same way. An
// instance under the pointer turns the placement preview off.
TEST(EditorControllerE2E, ThePointerHitsTheBlockUnderItAndAtItsGridPoint)
{
    const Result& r = Road();
    EXPECT_EQ(Find(r, "hits 165 158 type 0 = "), "x160 1 x160 1 preview 0") << All(r);
    EXPECT_EQ(Find(r, "hits 165 158 type 12 = "), "x160 0 x160 0 preview 0");
    EXPECT_EQ(Find(r, "hits 170 160 type 0 = "), "x176 1 x176 1 preview 0");
    EXPECT_EQ(Find(r, "hits 150 150 type 0 = "), "-4 0 -4 0 preview 1");
}

TEST(EditorControllerE2E, TheScrollSettingMovesTheViewAndTheOpenSelectorKeepsTheWheel)
{
    const Result& r = Road();
    double y0 = 0, zm0 = 0, zoom = 0, y1 = 0, zm1 = 0, y2 = 0, zm2 = 0, wheel = -1;
    ASSERT_EQ(std::sscanf(Find(r, "scroll before ").c_str(), "y %lf zm %lf zoom %lf", &y0, &zm0, &zoom), 3) << All(r);
    ASSERT_EQ(std::sscanf(Find(r, "scroll after ").c_str(), "y %lf zm %lf", &y1, &zm1), 2);
    ASSERT_EQ(std::sscanf(Find(r, "selector ").c_str(), "y %lf zm %lf wheel %lf", &y2, &zm2, &wheel), 3);
    // The zoom has settled by then, so the step moved the view by 10 x zoom.
    EXPECT_NEAR(y1 - y0, 10 * zoom, 0.01);
    EXPECT_EQ(zm1, zm0);
    EXPECT_EQ(y2, y1);
    EXPECT_EQ(zm2, zm1);
    EXPECT_EQ(wheel, 0);
}

}  // namespace
