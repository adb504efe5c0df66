// Editing and saving a level with the running game's own input, over four
// runs that hand their save area on: a level "Fresh" made in the browser gets
// three blocks by clicks and is saved with Ctrl+S; the next run reopens it
// and is cut off (SIGKILL) in the middle of its next save; the run after
// lists and opens the previous level and is cut off right behind the header
// write of its own save; the last run opens that newer level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Editor_Runs.h"
#include "Game_Harness.h"
#include "bridge/Bridge_Code.h"
#include "browser/Browser_Glue.h"
#include "gameplay/Gameplay_Glue.h"
#include "levels/Level_Files.h"
#include "levels/Level_SafeSave.h"
#include "library/file/File_System.h"
#include "library/ini/IniFile.h"
#include "runtime/Array_Ref.h"
#include "runtime/Value_Convert.h"
#include "world/Instance.h"
#include "world/Room_Switch.h"

namespace fs = std::filesystem;
using gameharness::Probe;
using gameharness::Result;

namespace {

using namespace editorruns;

constexpr double kSaveListHolder = 52;
constexpr int kControl = 17, kKeyS = 83;

enum class Cut { None, InTheRecords, BehindTheHeader };

// What the child does in one run (set before the fork).
struct Script {
    bool create = false;          // make "Fresh" in the browser, else open it from the list
    std::vector<double> clicks;   // room x of the blocks to place, on one row
    double row = 0;               // room y of that row
    bool clickOverInstance = false;
    Cut cut = Cut::None;
    fs::path from;                // the run whose save area this one starts with
};
Script s_script;

// ---------------------------------------------------------------- in the child

bool HeaderSaysSaved()
{
    IniFile ini;
    return LevelHeader_Read(kFresh + "data.zqd", &ini) && std::string(ini.ReadText("Controllers", "Saved", "")) == "1.000000";
}

// The "Something went wrong..." row warning and the save's end are seen
// through the built-ins that draw and that ask for the save-list holder.
PFUNC_BUILTIN s_drawTextTransformed = nullptr, s_instanceExists = nullptr;
bool s_killBehindTheHeader = false;

void LoggedTextTransformed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    if (argc >= 3) {
        const char* text = RValue_GetStringText(&args[2]);
        if (text && std::string(text) == "Something went wrong...") Probe("warning 117");
    }
    s_drawTextTransformed(result, self, other, argc, args);
}

// The holder is asked for right after the final header write and before
// the backup goes: a power cut there leaves a saved header and the backup.
void CutInstanceExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    if (s_killBehindTheHeader && argc >= 1 && RValue_GetReal(&args[0]) == kSaveListHolder && HeaderSaysSaved() &&
        FileSystem_DirectoryExists(LevelSave_BackupFolder(kFresh).c_str())) {
        ProbeDisk("cut behind the header", kFresh, false);
        gameharness::Kill();
    }
    s_instanceExists(result, self, other, argc, args);
}

void ProbeRows()
{
    CInstance* b = Find(kBrowser, 0);
    if (!b) return Probe("rows none");
    std::string rows;
    RValue* list = bridge::Own_Ref(b, bridge::OWN_lvls);
    for (int32_t i = 0;; ++i) {
        RValue* row = RValue_ArrayElementPtr(list, i);
        if (!row) break;
        browser::SummaryMap m(b, row);
        rows += (i ? "|" : "") + m.Text("lvl_name") + " " + Number(m.Real("lvl_saved"));
    }
    Probe("rows " + rows);
}

// The hint marked as seen before the browser opens, and the list as the
// browser shows it in the step before the level opens.
void MenuFrame(int frame)
{
    const int f = MenuRoad(frame, s_script.create);
    if (s_script.create && f == 0) gameharness::Editor_MarkHintSeen();
    if (!s_script.create && f == 150) ProbeRows();
}

// A click of the left button at a room point, through the GUI point over it.
void ClickRoom(int frame, double x, double y)
{
    const double gx = x - play::G(bridge::OWN_x_camera), gy = y - play::G(bridge::OWN_y_camera);
    gameharness::ClickAt(frame, gx, gy);
}

struct Editing {
    int step = 0, loadedAt = -1, saveAt = -1, doneAt = -1;
} s_edit;

void Clicks(int frame, int t)
{
    const int n = static_cast<int>(s_script.clicks.size());
    for (int i = 0; i < n; ++i)
        if (t == 5 + 6 * i) {
            const double x = s_script.clicks[i] + 2.7, y = s_script.row + 4.2;
            Probe("click " + std::to_string(i) + " at " + Number(x) + " " + Number(y));
            ClickRoom(frame, x, y);
        }
    // Over the third block of the default row: a selection, no new block.
    if (s_script.clickOverInstance && t == 5 + 6 * n) ClickRoom(frame, 368.6, 273.1);
    const int after = 5 + 6 * n + (s_script.clickOverInstance ? 6 : 0);
    if (t == after) {
        Probe("placed tools " + Number(Tools()) + " " + ToolList());
        s_edit.saveAt = t;
        gameharness::Key(kControl, true);
    }
    if (t == after + 1) gameharness::Key(kKeyS, true);
    if (t == after + 2) gameharness::Key(kKeyS, false);
    if (t == after + 3) gameharness::Key(kControl, false);
}

void EditorFrame(int frame)
{
    CInstance* e = Find(kEditor, 0);
    if (!e) return;
    const int s = ++s_edit.step;
    if (s_edit.loadedAt < 0 && play::True(play::Own(e, bridge::OWN_loaded))) s_edit.loadedAt = s;
    if (s_edit.loadedAt < 0) return;
    const int t = s - s_edit.loadedAt;
    if (t == 3) {
        Probe("opened tools " + Number(Tools()) + " " + ToolList());
        Probe("can_create " + Number(play::G(bridge::OWN_can_create)));
        s_killBehindTheHeader = s_script.cut == Cut::BehindTheHeader;
    }
    if (s_script.clicks.empty()) {
        if (t == 4) bridge::CallDo(nullptr, nullptr, bridge::FN_game_end);
        return;
    }
    Clicks(frame, t);
    const bool saving = play::True(play::Own(e, bridge::OWN_saving));
    const double done = play::Own(e, bridge::OWN_obj_nmb), total = play::Own(e, bridge::OWN_obj_max);
    if (s_script.cut == Cut::InTheRecords && saving && done > 0 && done < total) {
        ProbeDisk("cut in the records", kFresh, false);
        gameharness::Kill();
    }
    const char* tt = RValue_GetStringText(bridge::Own_Ref(e, bridge::OWN_tt));
    if (s_edit.doneAt < 0 && tt && std::string(tt) == "Done") {
        s_edit.doneAt = t;
        ProbeDisk("saved", kFresh, false);
    }
    if (s_edit.doneAt > 0 && t == s_edit.doneAt + 2) bridge::CallDo(nullptr, nullptr, bridge::FN_game_end);
}

void RoadFrame(int frame)
{
    if (frame == 1) {
        // The level and settings the run before left.
        std::error_code ec;
        if (!s_script.from.empty())
            fs::copy(s_script.from / "ludaxis", "ludaxis", fs::copy_options::recursive | fs::copy_options::overwrite_existing,
                     ec);
        Probe(std::string("carried over ") + (ec ? ec.message() : "yes"));
        if (!s_script.from.empty()) ProbeDisk("at the start", kFresh, false);
        s_drawTextTransformed = gameharness::BuiltinRoutine("draw_text_transformed");
        Function_Replace("draw_text_transformed", LoggedTextTransformed);
        s_instanceExists = gameharness::BuiltinRoutine("instance_exists");
        Function_Replace("instance_exists", CutInstanceExists);
    }
    gameharness::ClickUps(frame);
    if (g_RoomIndex == kIntroRoom) bridge::CallDo(nullptr, nullptr, bridge::FN_room_goto, double(kMenuRoom));
    if (g_RoomIndex == kMenuRoom) MenuFrame(frame);
    if (g_RoomIndex == kEditorRoom) EditorFrame(frame);
}

// ---------------------------------------------------------------- in the parent

bool Has(const Result& r, const std::string& line) { return std::find(r.probes.begin(), r.probes.end(), line) != r.probes.end(); }

// The four runs, each started once, in order.
const Result& RunWith(int n)
{
    static Runs s_runs([](int k, const Result* previous) {
        s_script = Script{};
        if (previous) s_script.from = previous->folder;
        if (k == 0) {
            s_script.create = true;
            s_script.clicks = {336, 368, 400};
            s_script.row = 176;
            s_script.clickOverInstance = true;
        }
        if (k == 1 || k == 2) {
            // Below the toolbar: a row higher up lies under its buttons, and
            // the release there would press one.
            s_script.clicks = {336, 368};
            s_script.row = 208;
            s_script.cut = k == 1 ? Cut::InTheRecords : Cut::BehindTheHeader;
        }
        return EditorPlan(1000, RoadFrame);
    });
    return s_runs.At(n);
}

// The default level: the marker, seven blocks on one row, the player, the
// exit and a switch.
const std::string kDefault =
    "-1@768,496 0@336,272 0@352,272 0@368,272 0@384,272 0@400,272 0@416,272 0@432,272 1@384,224 12@416,256 13@352,240";

std::string With(std::vector<std::string> extra)
{
    std::vector<std::string> all;
    for (size_t at = 0, next; at < kDefault.size(); at = next + 1) {
        next = kDefault.find(' ', at);
        if (next == std::string::npos) next = kDefault.size();
        all.push_back(kDefault.substr(at, next - at));
    }
    all.insert(all.end(), extra.begin(), extra.end());
    std::sort(all.begin(), all.end());
    std::string out;
    for (const std::string& s : all) out += (out.empty() ? "" : " ") + s;
    return out;
}

const std::vector<std::string> kFirstThree = {"0@336,176", "0@368,176", "0@400,176"};

TEST(EditorSaveE2E, ClicksPlaceBlocksOnTheGridAndControlSSavesTheLevelWhole)
{
    const Result& r = RunWith(0);
    ASSERT_TRUE(r.ended) << All(r);
    EXPECT_EQ(Find(r, "opened tools "), "11 " + With({})) << All(r);
    EXPECT_EQ(Find(r, "can_create "), "1");
    // Each click a block at its grid point; the click over a block, none.
    EXPECT_EQ(Find(r, "placed tools "), "14 " + With(kFirstThree)) << All(r);
    EXPECT_EQ(Find(r, "saved "), "records 14 Obj_nmb 14.000000 Saved 1.000000 size matches yes backup no") << All(r);
    EXPECT_EQ(r.exitCode, 0);
}

TEST(EditorSaveE2E, AnotherRunReopensTheLevelAndASaveCutInItsRecordsLeavesItUnsaved)
{
    const Result& r = RunWith(1);
    EXPECT_EQ(Find(r, "carried over "), "yes") << All(r);
    EXPECT_EQ(Find(r, "rows "), "Fresh 1") << All(r);
    EXPECT_EQ(Find(r, "opened tools "), "14 " + With(kFirstThree)) << All(r);
    EXPECT_EQ(Find(r, "placed tools "), "16 " + With({"0@336,176", "0@368,176", "0@400,176", "0@336,208", "0@368,208"}));
    ASSERT_GT(r.killedAt, 0) << All(r);
    EXPECT_EQ(Find(r, "cut in the records "), "records 6 Obj_nmb 14.000000 Saved 0.000000 size matches no backup yes");
}

TEST(EditorSaveE2E, AfterACutInTheRecordsThePreviousLevelIsListedWholeAndOpens)
{
    const Result& r = RunWith(2);
    EXPECT_EQ(Find(r, "at the start "), "records 6 Obj_nmb 14.000000 Saved 0.000000 size matches no backup yes");
    EXPECT_EQ(Find(r, "rows "), "Fresh 1") << All(r);
    EXPECT_FALSE(Has(r, "warning 117")) << All(r);
    EXPECT_EQ(Find(r, "opened tools "), "14 " + With(kFirstThree)) << All(r);
    // This run's own save is cut right behind its header write.
    ASSERT_GT(r.killedAt, 0) << All(r);
    EXPECT_EQ(Find(r, "cut behind the header "), "records 16 Obj_nmb 16.000000 Saved 1.000000 size matches yes backup yes");
}

TEST(EditorSaveE2E, AfterACutBehindTheHeaderTheNewLevelIsListedAndOpens)
{
    const Result& r = RunWith(3);
    EXPECT_EQ(Find(r, "rows "), "Fresh 1") << All(r);
    EXPECT_FALSE(Has(r, "warning 117"));
    EXPECT_EQ(Find(r, "opened tools "), "16 " + With({"0@336,176", "0@368,176", "0@400,176", "0@336,208", "0@368,208"}))
        << All(r);
    EXPECT_EQ(r.killedAt, 0);
}

}  // namespace
