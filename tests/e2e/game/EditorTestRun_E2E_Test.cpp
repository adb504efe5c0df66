// A test run in the game's own run: a small level opened in the editor, the
// Test button's request, the play objects and the play-room controller in
// the editor room, Escape killing the hero, the controller's alarm ending
// the run, and the editor back with the same editor instances, the level
// file on disk never touched. A level for two players runs the same road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Editor_Runs.h"
#include "Game_Harness.h"
#include "bridge/Bridge_Code.h"
#include "editor/Editor_Glue.h"
#include "gameplay/Gameplay_Glue.h"
#include "levels/Level_Files.h"
#include "library/ini/IniFile.h"
#include "world/Room_Switch.h"

namespace fs = std::filesystem;
using gameharness::Plan;
using gameharness::Probe;
using gameharness::Result;
using editorruns::Find;
using editorruns::Number;
using editorruns::ToolList;

namespace {

constexpr int kIntroRoom = 2, kMenuRoom = 3, kEditorRoom = 4;
constexpr double kEditor = 32, kTool = 43, kCamera = 24, kHero = 1, kBlock = 0, kExit = 5;
constexpr int kEscape = 27;
const std::string kLevel = "User levels\\run\\";

// ---------------------------------------------------------------- in the child

bool s_twoPlayers = false;

double Count(double object) { return play::Fn(nullptr, bridge::FN_instance_number, {object}); }

// The header's plain text; empty when it cannot be read.
std::string HeaderText()
{
    std::string plain;
    if (!Level_ReadDeciphered(kLevel + "data.zqd", Level_HeaderKey(), &plain)) return "";
    return plain;
}

// The hero on a floor of three blocks with the exit beside it, and the size
// record; with two players the second starts on the floor too.
void WriteLevel()
{
    const std::string player = s_twoPlayers ? "{ \"x\": 384, \"y\": 224, \"obj_type\": 1, \"gr\": 1, \"player_2_x\": "
                                              "416, \"player_2_y\": 224, \"pant_div\": 1 }"
                                            : "{ \"x\": 384, \"y\": 224, \"obj_type\": 1, \"gr\": 1 }";
    const std::vector<std::string> records = {player,
                                              "{ \"x\": 384, \"y\": 256, \"obj_type\": 0 }",
                                              "{ \"x\": 400, \"y\": 256, \"obj_type\": 0 }",
                                              "{ \"x\": 416, \"y\": 256, \"obj_type\": 0 }",
                                              "{ \"x\": 480, \"y\": 224, \"obj_type\": 12 }",
                                              "{ \"x\": 768, \"y\": 496, \"obj_type\": -1 }"};
    gameharness::Level_WriteSaved(kLevel, "Run", records, " | run");
}

// What the toolbar's Test button does.
void PressTest(CInstance* editor)
{
    play::SetOwn(editor, bridge::OWN_start_opt, 0);
    play::SetOwnText(editor, bridge::OWN_tt, "Preparing test...");
    play::SetOwnElement(editor, bridge::OWN_timer, editor::STAGE_TEST_START, 2);
    play::SetOwn(editor, bridge::OWN_test, 1);
}

enum class Phase { Opening, Editing, Running, Back, Done };
Phase s_phase = Phase::Opening;
int s_at = 0;
std::string s_header, s_tools;

void ProbeRoom(const std::string& tag)
{
    // The editor instances sleep through a run: the room is read on whichever
    // controller is there.
    CInstance* any = Find(kCamera, 0) ? Find(kCamera, 0) : Find(kEditor, 0);
    Probe(tag + " editors " + Number(Count(kEditor)) + " cameras " + Number(Count(kCamera)) + " heroes " +
          Number(Count(kHero)) + " blocks " + Number(Count(kBlock)) + " exits " + Number(Count(kExit)) + " room " +
          (any ? Number(play::Var(any, bridge::VAR_room_width)) + "x" +
                     Number(play::Var(any, bridge::VAR_room_height))
               : "?"));
}

void Editing(int frame, CInstance* editor)
{
    if (!play::True(play::Own(editor, bridge::OWN_loaded)) || frame < s_at + 5) return;
    s_header = HeaderText();
    s_tools = ToolList();
    Probe("instances before " + s_tools);
    PressTest(editor);
    s_phase = Phase::Running;
    s_at = frame;
}

void Running(int frame)
{
    const int f = frame - s_at;
    if (f == 8) ProbeRoom("running");
    if (f == 8 && Count(kHero) > 0) {
        CInstance* camera = Find(kCamera, 0);
        Probe("hero camera " + std::string(camera && play::Own(Find(kHero, 0), bridge::OWN_camera_id) ==
                                                          play::Var(camera, bridge::VAR_id)
                                               ? "is the run's"
                                               : "is another"));
    }
    if (f == 40) gameharness::Key(kEscape, true);
    if (f == 41) gameharness::Key(kEscape, false);
    if (Count(kEditor) > 0 && f > 2) {
        Probe("back after " + std::to_string(f) + " frames");
        ProbeRoom("returned");
        CInstance* e = Find(kEditor, 0);
        Probe("returned test " + Number(play::Own(e, bridge::OWN_test)) + " zm " + Number(play::G(bridge::OWN_zm)));
        s_phase = Phase::Back;
        s_at = frame;
    }
}

void Back(int frame)
{
    if (frame - s_at < 4) return;
    CInstance* e = Find(kEditor, 0);
    ProbeRoom("settled");
    Probe("resumed test " + Number(play::Own(e, bridge::OWN_test)) + " loaded " +
          Number(play::Own(e, bridge::OWN_loaded)) + " obj_max " + Number(play::Own(e, bridge::OWN_obj_max)));
    Probe(std::string("instances after ") + (ToolList() == s_tools ? "the same" : "changed: " + ToolList()));
    const bool same = !s_header.empty() && HeaderText() == s_header;
    Probe(std::string("header ") + (same ? "untouched" : "changed or not found"));
    s_phase = Phase::Done;
    bridge::CallDo(nullptr, nullptr, bridge::FN_game_end);
}

void Frame(int frame)
{
    if (g_RoomIndex == kIntroRoom) bridge::CallDo(nullptr, nullptr, bridge::FN_room_goto, double(kMenuRoom));
    if (g_RoomIndex == kMenuRoom && s_phase == Phase::Opening) {
        gameharness::Editor_MarkHintSeen();
        WriteLevel();
        bridge::Temp name("run\\");
        bridge::Global_Set(bridge::OWN_level_name, &name.value);
        bridge::CallDo(nullptr, nullptr, bridge::FN_room_goto, double(kEditorRoom));
        s_phase = Phase::Editing;
        s_at = frame;
        return;
    }
    if (g_RoomIndex != kEditorRoom) return;
    if (s_phase == Phase::Editing) {
        if (CInstance* editor = Find(kEditor, 0)) Editing(frame, editor);
    } else if (s_phase == Phase::Running) {
        Running(frame);
    } else if (s_phase == Phase::Back) {
        Back(frame);
    }
}

// ---------------------------------------------------------------- in the parent

Result RunLevel(bool twoPlayers)
{
    s_twoPlayers = twoPlayers;
    Plan plan;
    plan.lastFrame = 900;
    plan.seconds = 240;
    plan.probe = Frame;
    return gameharness::Run(plan);
}

TEST(EditorTestRunE2E, EscapeEndsARunAndTheEditorComesBackWithTheSameInstancesAndNoFileRead)
{
    const Result r = RunLevel(false);
    ASSERT_TRUE(r.ended) << gameharness::All(r);
    EXPECT_EQ(gameharness::Find(r, "instances before "), "-1@768,496 0@384,256 0@400,256 0@416,256 12@480,224 1@384,224")
        << gameharness::All(r);
    EXPECT_EQ(gameharness::Find(r, "running "), "editors 0 cameras 1 heroes 1 blocks 3 exits 1 room 768x496");
    EXPECT_EQ(gameharness::Find(r, "hero camera "), "is the run's");
    // Escape went down in the run's 41st frame: the hero's death ends the run
    // through the controller's alarm some frames later.
    const int after = std::atoi(gameharness::Find(r, "back after ").c_str());
    EXPECT_GT(after, 41);
    EXPECT_LT(after, 120);
    EXPECT_EQ(gameharness::Find(r, "returned "), "editors 1 cameras 0 heroes 0 blocks 0 exits 0 room 768x496");
    EXPECT_EQ(gameharness::Find(r, "returned test "), "1 zm 2");
    EXPECT_EQ(gameharness::Find(r, "settled "), "editors 1 cameras 0 heroes 0 blocks 0 exits 0 room 768x496");
    EXPECT_EQ(gameharness::Find(r, "resumed test "), "0 loaded 1 obj_max -1");
    EXPECT_EQ(gameharness::Find(r, "instances after "), "the same");
    EXPECT_EQ(gameharness::Find(r, "header "), "untouched");
    fs::remove_all(r.folder);
}

TEST(EditorTestRunE2E, ARunForTwoPlayersEndsWithOneEditorBack)
{
    const Result r = RunLevel(true);
    ASSERT_TRUE(r.ended) << gameharness::All(r);
    EXPECT_EQ(gameharness::Find(r, "running "), "editors 0 cameras 1 heroes 2 blocks 3 exits 1 room 768x496")
        << gameharness::All(r);
    EXPECT_EQ(gameharness::Find(r, "returned "), "editors 1 cameras 0 heroes 0 blocks 0 exits 0 room 768x496");
    EXPECT_EQ(gameharness::Find(r, "resumed test "), "0 loaded 1 obj_max -1");
    EXPECT_EQ(gameharness::Find(r, "instances after "), "the same");
    fs::remove_all(r.folder);
}

}  // namespace
