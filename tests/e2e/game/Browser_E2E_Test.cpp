// The level browser in the running game: a save area whose "User levels"
// holds a saved level, one whose header says it was not saved, one saved by
// a newer game, a folder without a header and a plain file, with sentinel
// headers beside and above the level folder. From the main menu to the
// editor card, the scan lists the three levels in name order; "+" makes a
// level, it is renamed, a deletion outside the level folder is refused and
// a real one runs in its batches; the panel's buttons open a level only when
// it may be opened. One run feeds every table below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Game_Harness.h"
#include "bridge/Bridge_Code.h"
#include "browser/Browser_Glue.h"
#include "levels/Level_Files.h"
#include "levels/Levels_Cipher.h"
#include "library/file/File_System.h"
#include "library/ini/IniFile.h"
#include "runtime/Array_Ref.h"
#include "runtime/Code_Builtin.h"
#include "runtime/Function_Registry.h"
#include "support/Png_Files.h"
#include "world/IO_Main.h"
#include "world/Instance.h"
#include "world/Room_Switch.h"
#include "Test_Paths.h"

namespace fs = std::filesystem;
using gameharness::Plan;
using gameharness::Probe;
using gameharness::Result;

namespace {

constexpr double kBrowser = 51;
constexpr int kIntroRoom = 2, kMenuRoom = 3, kEditorRoom = 4, kSupportRoom = 6;
constexpr const char* kUsers = "User levels\\";
constexpr const char* kPassword = " | fixture";

// ---------------------------------------------------------------- in the child

CInstance* Browser()
{
    bridge::Temp o(kBrowser), n(0), id;
    bridge::Call(nullptr, nullptr, bridge::FN_instance_find, &id.value, &o, &n);
    return Instance_FindById(RValue_GetInt32(&id.value));
}

std::string Number(double d)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", d);
    return text;
}

std::string TextOf(const RValue* v)
{
    const char* s = RValue_GetStringText(v);
    return s ? s : "";
}

double Own(CInstance* b, bridge::OwnName v) { return play::Own(b, v); }

// A level folder written as the level files are: its records, then its
// header with their total size.
void WriteLevel(const std::string& folder, const char* name, const char* version, double saved, int records)
{
    const std::vector<std::string> defaults = Level_SplitRecords(Level_DefaultText());
    std::vector<std::string> texts;
    for (int i = 0; i < records; ++i) texts.push_back(defaults[size_t(i) % defaults.size()]);
    const std::string path = std::string(kUsers) + folder + "\\";
    const int64_t size = Level_WriteRecords(path, texts, kPassword);
    IniFile header;
    header.Write("Data", "Name", Level_Base64(name).c_str());
    header.Write("Data", "Description", "");
    header.Write("Data", "Date", "01/01/2026");
    header.Write("Data", "Pant_div", Level_RealText(0).c_str());
    header.Write("Data", "Level_size", Level_RealText(double(size)).c_str());
    header.Write("Data", "Attempts", Level_RealText(3).c_str());
    header.Write("Controllers", "Verify", Level_RealText(0).c_str());
    header.Write("Controllers", "LX_version", version);
    header.Write("Controllers", "Obj_nmb", Level_RealText(records).c_str());
    header.Write("Controllers", "Password", kPassword);
    header.Write("Controllers", "Saved", Level_RealText(saved).c_str());
    LevelHeader_Write(path + "data.zqd", &header);
}

void WriteFile(const char* name, const std::string& text)
{
    Cipher_SaveFile(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Folder names whose byte order ("Beta" first) differs from their order
// without regard to case.
void WriteFixtures()
{
    WriteLevel("alpha", "Alpha level", "0.2.5.3", 1, 23);
    WriteLevel("Beta", "Beta level", "0.2.5.3", 0, 4);
    WriteLevel("gamma", "Gamma level", "0.2.5.10", 1, 4);
    FileSystem_DirectoryCreate("User levels\\empty folder");
    WriteFile("User levels\\notes.txt", "not a level");
    WriteFile("data.zqd", "sentinel in the save area");
    WriteFile("Downloaded levels\\data.zqd", "sentinel beside the level folder");
}

// The size texts of the scan.
void SizeTable()
{
    const double cases[][2] = {{1000, 100}, {-1, 100}, {500, 100}, {1023, 0}, {1024, 0}, {1048576, 0}, {0, 0}};
    for (const auto& c : cases)
        Probe("size " + Number(c[0]) + " " + Number(c[1]) + " = " + browser::Scan_SizeText(nullptr, c[0], c[1]));
    Probe("string " + browser::Printed(nullptr, 1.07421875));
}

void SetTyped(const std::string& text)
{
    bridge::Temp t(text.c_str());
    bridge::Builtin_Set(Browser(), bridge::VAR_keyboard_string, ARRAY_INDEX_NONE, &t.value);
}

std::string HeaderName(const std::string& folder)
{
    IniFile ini;
    LevelHeader_Read(std::string(kUsers) + folder + "\\data.zqd", &ini);
    return Level_FromBase64(ini.ReadText("Data", "Name", ""));
}

// The level names of `lvls`, in list order.
std::string RowNames(CInstance* b)
{
    std::string names;
    RValue* list = bridge::Own_Ref(b, bridge::OWN_lvls);
    for (int32_t i = 0;; ++i) {
        RValue* row = RValue_ArrayElementPtr(list, i);
        if (!row) break;
        browser::SummaryMap m(b, row);
        names += (i ? "|" : "") + m.Text("lvl_name");
    }
    return names;
}

// The typed description as the panel shows it: its letters and its wraps.
void ProbeDescription(const std::string& text)
{
    size_t letters = 0, wraps = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        letters += text[i] == 'd';
        wraps += text.compare(i, 2, " \n") == 0;
    }
    Probe("typed desc " + std::to_string(letters) + " letters " + std::to_string(wraps) + " wraps");
}

void ProbeState(CInstance* b)
{
    Probe("menu " + Number(bridge::Global_Real(bridge::OWN_menu_active)));
    Probe("nmb " + Number(Own(b, bridge::OWN_lvl_nmb)));
    Probe("finding " + Number(Own(b, bridge::OWN_finding_lvls)));
    Probe("wait " + Number(Own(b, bridge::OWN_wait)));
    Probe("selected " + Number(play::GElement(bridge::OWN_lvl_data, 0)) + " " +
          Number(play::GElement(bridge::OWN_lvl_data, 1)));
    Probe("deleted " + Number(Own(b, bridge::OWN_files_deleted)));
    Probe("al_dlt " + Number(Own(b, bridge::OWN_al_dlt)));
    Probe("lvl_al " + Number(Own(b, bridge::OWN_lvl_al)));
    Probe("move " + Number(bridge::Global_Real(bridge::OWN_move_to_room)));
    Probe("timer " + Number(play::OwnElement(b, bridge::OWN_timer, 1)) + " " +
          Number(play::OwnElement(b, bridge::OWN_timer, 2)));
    Probe("rows " + RowNames(b));
}

// Every text the draw_text_transformed built-in draws, as "text <t>".
PFUNC_BUILTIN s_drawTextTransformed = nullptr;
bool s_logTexts = false;
void LoggedTextTransformed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    if (s_logTexts && argc >= 3) Probe("text " + TextOf(&args[2]));
    s_drawTextTransformed(result, self, other, argc, args);
}

int s_menuFrame = -1, s_editorFrames = 0, s_supportFrames = 0;
// Frames saved: the mode screen on page 1, the list, the panel of alpha.
constexpr int kModeFrame = 90, kListFrame = 190, kPanelFrame = 260;

// A summary whose folder lies outside the user level folder.
void TamperSelection()
{
    CInstance* b = Browser();
    bridge::Temp json;
    browser::Selected(&json.value);
    browser::SummaryMap m(b, &json.value);
    m.SetText("lvl_file", "..\\");
    bridge::Temp out;
    m.Encode(&out.value);
    bridge::Global_SetElement(bridge::OWN_lvl_data, 2, &out.value);
}

void Moments(int f, int frame)
{
    // The road's moments, in steps after the menu room's first frame.
    static const std::map<int, std::pair<double, double>> kClicks = {
        {5, {175, 90}},     // the menu's first button: the mode screen
        {20, {470, 135}},   // right page arrow
        {100, {150, 135}},  // the editor card
        {200, {240, 30}},   // row 0: alpha
        {270, {25, 30}},    // back: the panel closes
        {300, {445, 235}},  // "+"
        {320, {240, 135}},  // the new-level name field
        {330, {312, 165}},  // "Create"
        {400, {240, 195}},  // row 3: the new level
        {450, {300, 30}},   // its name field
        {460, {300, 165}},  // elsewhere: commit
        {480, {300, 100}},  // the description field
        {490, {300, 165}},  // commit
        {500, {25, 30}},    // back
        {530, {240, 85}},   // row 1: Beta
        {570, {265, 200}},  // play: inert for a level not saved
        {580, {330, 200}},  // delete
        {600, {312, 155}},  // confirm, with the folder tampered
        {640, {25, 30}},    // back
        {670, {240, 30}},   // row 0: alpha
        {710, {330, 200}},  // delete
        {760, {312, 155}},  // confirm
        {870, {240, 140}},  // row 2: the renamed level
        {910, {200, 200}},  // edit: room 4 after 36 steps
    };
    const auto it = kClicks.find(f);
    if (it != kClicks.end()) gameharness::ClickAt(frame, it->second.first, it->second.second);
    if (f == 0) {
        WriteFixtures();
        SizeTable();
    }
    if (f == kModeFrame || f == kListFrame || f == kPanelFrame) gameharness::Save(frame);
    if (f == 325) SetTyped("abcdefghijklmnopqrstuvwxyz");
    if (f == 327) SetTyped("Fresh");
    if (f == 452) SetTyped(std::string(30, 'n'));
    if (f == 455) SetTyped("Renamed level");
    if (f == 482) SetTyped(std::string(200, 'd'));
    if (f == 598) TamperSelection();
}

// The editor room for a few frames: the selection's summary is made stale,
// then the browser's room again.
void EditorFrame()
{
    Probe("editor room");
    if (++s_editorFrames < 5) return;
    bridge::Temp stale("{ \"lvl_name\": \"stale\", \"lvl_file\": \"stale\\\\\" }");
    bridge::Global_SetElement(bridge::OWN_lvl_data, 2, &stale.value);
    bridge::CallDo(nullptr, nullptr, bridge::FN_room_goto, double(kMenuRoom));
}

void SupportFrame()
{
    bridge::Temp name;
    bridge::Global_Get(bridge::OWN_level_name, &name.value);
    Probe("support room " + TextOf(&name.value));
    if (++s_supportFrames == 3) bridge::CallDo(nullptr, nullptr, bridge::FN_game_end);
}

void CallNamed(const char* name, double argument)
{
    bridge::Temp a(argument), r;
    RValue* args[] = {&a.value};
    int32_t id = -1;
    if (Function_Find(name, &id) && id >= 0) VM_CallBuiltinGeneral(nullptr, nullptr, &r.value, 1, id, args);
}

// Seven more summaries: ten levels listed.
void TenLevels(CInstance* b)
{
    RValue* list = bridge::Own_Ref(b, bridge::OWN_lvls);
    for (int32_t i = 3; i < 10; ++i) {
        bridge::Temp copy, zero(0);
        RValue_Assign(&copy.value, RValue_ArrayElementPtr(list, 0));
        RValue_SetArrayElement(list, &copy.value, i);
        RValue_SetArrayElement(bridge::Own_Ref(b, bridge::OWN_lvls_col), &zero.value, i);
    }
}

int s_returnFrame = -1;

// The second visit: a rescan that refreshes the selection, a blank name and
// description, the panel's edge surface lost, and the wheel over ten levels.
void ReturnFrame(int frame)
{
    if (s_returnFrame < 0) s_returnFrame = frame;
    const int r = frame - s_returnFrame;
    CInstance* b = Browser();
    if (!b) return;
    ProbeState(b);
    bridge::Temp json;
    browser::Selected(&json.value);
    browser::SummaryMap selected(b, &json.value);
    Probe("selname " + selected.Text("lvl_name"));
    Probe("y_to " + Number(Own(b, bridge::OWN_y_to)));
    Probe("line " + Number(Own(b, bridge::OWN_line)) + " " +
          Number(play::Fn(b, bridge::FN_surface_exists, {Own(b, bridge::OWN_line)})));
    static const std::map<int, std::pair<double, double>> kClicks = {
        {40, {300, 30}}, {50, {300, 165}}, {54, {300, 100}}, {58, {300, 165}},
        {68, {300, 30}}, {74, {300, 165}}, {80, {25, 30}}, {110, {240, 140}}, {150, {395, 200}},
    };
    const auto it = kClicks.find(r);
    if (it != kClicks.end()) gameharness::ClickAt(frame, it->second.first, it->second.second);
    if (r == 43 || r == 57) SetTyped("   ");
    if (r == 63) {
        IniFile ini;
        LevelHeader_Read("User levels\\[ZQL] 0\\data.zqd", &ini);
        Probe("stored name " + Level_FromBase64(ini.ReadText("Data", "Name", "none")));
        Probe("stored description [" + std::string(ini.ReadText("Data", "Description", "none")) + "]");
    }
    if (r == 65) {
        CallNamed("surface_free", Own(b, bridge::OWN_line));
        Probe("lost " + Number(play::Fn(b, bridge::FN_surface_exists, {Own(b, bridge::OWN_line)})));
    }
    // A rename after the header is gone writes nothing.
    if (r == 67) FileSystem_Delete("User levels\\[ZQL] 0\\data.zqd");
    if (r == 71) SetTyped("Ghost");
    if (r == 78) Probe("header back " + Number(FileSystem_Exists("User levels\\[ZQL] 0\\data.zqd")));
    if (r == 90) TenLevels(b);
    if (r > 90 && r <= 100) IO_OnWheelDown(0, 0, 0, nullptr);
    if (r == 105) IO_OnWheelUp(0, 0, 0, nullptr);
    // Back to the top, then the corner button of row 2's panel: room 6 with
    // global.level_name as it was.
    if (r == 108) {
        bridge::Own_SetReal(b, bridge::OWN_y_to, 0);
        bridge::Own_SetReal(b, bridge::OWN_y_btn, 0);
    }
    if (r == 148) {
        bridge::Temp untouched("untouched\\");
        bridge::Global_Set(bridge::OWN_level_name, &untouched.value);
    }
}

void RoadFrame(int frame)
{
    if (frame == 1) {
        s_drawTextTransformed = gameharness::BuiltinRoutine("draw_text_transformed");
        Function_Replace("draw_text_transformed", LoggedTextTransformed);
    }
    gameharness::ClickUps(frame);
    if (g_RoomIndex == kIntroRoom) bridge::CallDo(nullptr, nullptr, bridge::FN_room_goto, double(kMenuRoom));
    s_logTexts = false;
    if (g_RoomIndex == kEditorRoom) return EditorFrame();
    if (g_RoomIndex == kSupportRoom) return SupportFrame();
    if (g_RoomIndex != kMenuRoom) return;
    if (s_menuFrame < 0) s_menuFrame = frame;
    if (s_editorFrames > 0) return ReturnFrame(frame);
    const int f = frame - s_menuFrame;
    CInstance* b = Browser();
    if (!b) return;
    ProbeState(b);
    if (f == 320) Probe("typed name " + TextOf(bridge::Own_Ref(b, bridge::OWN_new_lvl_name)));
    if (f == 326) Probe("typed name " + TextOf(bridge::Own_Ref(b, bridge::OWN_new_lvl_name)));
    if (f == 454) Probe("typed name " + TextOf(bridge::Own_Ref(b, bridge::OWN_new_name)));
    if (f == 484) ProbeDescription(TextOf(bridge::Own_Ref(b, bridge::OWN_new_desc)));
    if (f == 470) Probe("header name " + HeaderName("[ZQL] 0"));
    if (f == 495) Probe("header folder " + Number(FileSystem_Exists("User levels\\[ZQL] 0\\data.zqd")));
    Moments(f, frame);
    // The row texts of the next frame's draw.
    s_logTexts = f == 149;
}

// ---------------------------------------------------------------- in the parent

int FirstFrameIn(const Result& r, int room)
{
    for (const std::string& p : r.probes) {
        int frame = 0, in = 0;
        if (std::sscanf(p.c_str(), "frame %d room %d", &frame, &in) == 2 && in == room) return frame;
    }
    return -1;
}

std::string Probe1(const Result& r, int frame, const std::string& head)
{
    for (const std::string& p : r.At(frame))
        if (p.rfind(head, 0) == 0) return p.substr(head.size());
    return "none";
}

// The one run every table reads, made on first use; its folder is removed
// when the test program ends.
const Result& Road()
{
    static Result* s_road = nullptr;
    if (s_road) return *s_road;
    Plan plan;
    plan.lastFrame = 1600;
    plan.seconds = 240;
    plan.arguments = {"-inawindow"};
    plan.probe = RoadFrame;
    s_road = new Result(gameharness::Run(plan));
    std::atexit([] { fs::remove_all(s_road->folder); });
    return *s_road;
}

class BrowserE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_result = &Road();
        s_menu = FirstFrameIn(*s_result, kMenuRoom);
    }
    // A probe of the frame f steps after the menu room's first.
    static std::string At(int f, const std::string& head) { return Probe1(*s_result, s_menu + f, head); }
    static double Num(int f, const std::string& head) { return std::atof(At(f, head).c_str()); }
    static fs::path Save(const std::string& name) { return s_result->folder / "ludaxis" / name; }

    static const Result* s_result;
    static int s_menu;
};
const Result* BrowserE2E::s_result = nullptr;
int BrowserE2E::s_menu = -1;

TEST_F(BrowserE2E, TheRunReachesTheEditorRoom)
{
    const Result& r = *s_result;
    ASSERT_TRUE(r.ended) << All(r);
    EXPECT_EQ(r.exitCode, 0) << All(r);
    ASSERT_GT(s_menu, 0) << All(r);
}

// The editor card is released at step 102: the first scan step is the fifth
// pass of the countdown table counting that step, then one entry every five
// steps (five entries), and the step after the last finds the end.
TEST_F(BrowserE2E, ScanTiming)
{
    EXPECT_EQ(At(101, "menu "), "1");
    EXPECT_EQ(At(102, "menu "), "1.3");
    EXPECT_EQ(At(102, "finding "), "1");
    EXPECT_EQ(At(105, "nmb "), "-1");
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(At(106 + 5 * k, "nmb "), Number(k)) << k;
        EXPECT_EQ(At(110 + 5 * k, "nmb "), Number(k)) << k;
    }
    EXPECT_EQ(At(130, "finding "), "1");
    EXPECT_EQ(At(131, "finding "), "0");
    EXPECT_EQ(At(131, "nmb "), "4") << "one more for each of the five entries";
}

TEST_F(BrowserE2E, ThreeRowsInNameOrderAndTheBadOnesDarkened)
{
    EXPECT_EQ(At(140, "rows "), "Alpha level|Beta level|Gamma level");
    // The texts the list drew in one frame: the unsaved level says 117, the
    // newer one 118, the saved one nothing.
    const std::vector<std::string> texts = [&] {
        std::vector<std::string> t;
        for (const std::string& p : s_result->At(s_menu + 149))
            if (p.rfind("text ", 0) == 0) t.push_back(p.substr(5));
        return t;
    }();
    const auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(has("Alpha level")) << All(*s_result);
    EXPECT_TRUE(has("Something went wrong..."));
    EXPECT_TRUE(has("You need to update the game"));
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Something went wrong..."), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "You need to update the game"), 1);
}

TEST_F(BrowserE2E, SizeTexts)
{
    const struct {
        const char* probe;
        std::string text;
    } cases[] = {
        {"size 1000 100 = ", At(0, "string ") + " KB"},  // string(1.07421875) + " KB"
        {"size -1 100 = ", "FATAL_ERROR_FSIZE1"},
        {"size 500 100 = ", "600 B"},
        {"size 1023 0 = ", "1023 B"},
        {"size 1024 0 = ", "1 KB"},
        {"size 1048576 0 = ", "1 MB"},
        {"size 0 0 = ", "0 B"},
    };
    for (const auto& c : cases) EXPECT_EQ(At(0, c.probe), c.text) << c.probe;
}

// The first release after the card is taken at wait 1; the list takes a
// release only at 2.
TEST_F(BrowserE2E, ClickGuardAfterTheEditorCard)
{
    EXPECT_EQ(At(101, "wait "), "2");
    EXPECT_EQ(At(102, "wait "), "0");
    EXPECT_EQ(At(103, "wait "), "1");
    EXPECT_EQ(At(104, "wait "), "2");
    EXPECT_EQ(At(102, "selected "), "0 0") << "the card's release selects no row";
    EXPECT_EQ(At(202, "selected "), "1 0");
}

TEST_F(BrowserE2E, NewLevelRenameAndCaps)
{
    EXPECT_EQ(At(326, "typed name "), "abcdefghijklmnopqrstuvwxy") << "26 typed, 25 kept";
    EXPECT_EQ(At(454, "typed name "), std::string(25, 'n')) << "30 typed, 25 kept";
    // 200 typed, 140 kept, shown wrapped to 294 pixels.
    const std::string desc = At(484, "typed desc ");
    EXPECT_EQ(desc.substr(0, desc.find(" letters")), "140") << desc;
    EXPECT_EQ(desc.find(" letters 0 wraps"), std::string::npos) << desc;
    // "+" made "[ZQL] 0" with the lowest free number; it sorts after the
    // letters, as the fourth row.
    EXPECT_EQ(At(395, "rows "), "Alpha level|Beta level|Gamma level|Fresh");
    // Renamed: the header holds the new name, and so does the row.
    EXPECT_EQ(At(470, "header name "), "Renamed level");
    EXPECT_EQ(At(470, "rows "), "Alpha level|Beta level|Gamma level|Renamed level");
    EXPECT_EQ(At(495, "header folder "), "1");
}

TEST_F(BrowserE2E, UnsavedLevelButtonsStayInert)
{
    EXPECT_EQ(At(560, "selected "), "1 1");
    for (int f = 570; f < 580; ++f) {
        EXPECT_EQ(At(f, "move "), "0") << f;
        EXPECT_EQ(At(f, "timer "), "-1 -1") << f;
    }
}

TEST_F(BrowserE2E, DeletionOutsideTheLevelFolderIsRefused)
{
    // The user level folder is global.directory[0], the game folder's
    // "User levels\".
    const std::string& out = s_result->out;
    const size_t line = out.find("Level deletion refused: \"");
    ASSERT_NE(line, std::string::npos) << All(*s_result);
    const std::string said = out.substr(line, out.find('\n', line) - line);
    EXPECT_NE(said.find("User levels\\..\\\" is not a level folder of \""), std::string::npos) << said;
    EXPECT_EQ(said.substr(said.size() - 13), "User levels\\\"") << said;
    EXPECT_EQ(At(630, "deleted "), "0");
}

// Confirmed at step 762: the first deletion step two passes later, then
// force_cpu + 5 = 10 files a step, then the header and the folder.
TEST_F(BrowserE2E, DeletionBatchesThenTheFolder)
{
    EXPECT_EQ(At(763, "deleted "), "0");
    EXPECT_EQ(At(764, "deleted "), "10");
    EXPECT_EQ(At(765, "deleted "), "20");
    EXPECT_EQ(At(766, "deleted "), "23");
    EXPECT_EQ(At(766, "selected "), "1 0");
    EXPECT_EQ(At(767, "selected "), "0 0");
    EXPECT_EQ(At(767, "lvl_al "), "0");
    EXPECT_EQ(At(868, "rows "), "Beta level|Gamma level|Renamed level");
    EXPECT_FALSE(fs::exists(Save("User levels/alpha")));
    EXPECT_TRUE(fs::exists(Save("User levels/Beta/data.zqd")));
    EXPECT_TRUE(fs::exists(Save("data.zqd"))) << "the sentinel in the save area";
    EXPECT_TRUE(fs::exists(Save("Downloaded levels/data.zqd"))) << "the sentinel beside";
}

// The delete dialog opened at step 712 (drawn from that frame on): its fade
// passes 0.5 in its 7th drawn frame and 0.99 in its 44th.
TEST_F(BrowserE2E, DialogFade)
{
    EXPECT_NEAR(Num(712, "al_dlt "), 0.1, 1e-9);
    EXPECT_LT(Num(717, "al_dlt "), 0.5);
    EXPECT_GT(Num(718, "al_dlt "), 0.5);
    EXPECT_LT(Num(754, "al_dlt "), 0.99);
    EXPECT_GT(Num(755, "al_dlt "), 0.99);
}

// Edit released at step 912 with room_speed 60: the countdown fires in the
// 36th step counting that one, and the editor room follows it.
TEST_F(BrowserE2E, RoomChangeInStep36)
{
    EXPECT_EQ(At(912, "move "), "1");
    EXPECT_EQ(At(912, "timer "), "35 -1");
    EXPECT_EQ(FirstFrameIn(*s_result, kEditorRoom), s_menu + 912 + 36) << All(*s_result);
}

struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // The pixel under a GUI point (480 x 270 GUI).
    const uint8_t* At(double gx, double gy) const
    {
        const double scale = width / 480.0;
        return &rgba[(size_t(gy * scale) * size_t(width) + size_t(gx * scale)) * 4];
    }
};

bool Near(const uint8_t* p, int r, int g, int b, int tolerance = 6)
{
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}

std::string Rgb(const uint8_t* p)
{
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

// The frame against its kept reference, 2 units per channel; with
// LX_UPDATE_REFERENCES set a missing reference is written from this run.
void CompareWithReference(const fs::path& saved, const std::string& name)
{
    const fs::path reference = fs::path(LX_BROWSER_REFERENCE_DIR) / name;
    if (!fs::exists(reference) && std::getenv("LX_UPDATE_REFERENCES")) {
        fs::create_directories(reference.parent_path());
        fs::copy_file(saved, reference);
    }
    Frame got, want;
    got.rgba = pngfiles::Read(saved.string(), &got.width, &got.height);
    want.rgba = pngfiles::Read(reference.string(), &want.width, &want.height);
    ASSERT_FALSE(want.rgba.empty()) << "no reference image " << reference;
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < got.rgba.size(); ++i)
        if (std::abs(int(got.rgba[i]) - int(want.rgba[i])) > 2 && differing++ == 0) first = i / 4;
    EXPECT_EQ(differing, 0u) << name << " differs from " << reference << " first at pixel " << first;
}

TEST_F(BrowserE2E, FramesAtTheLayoutsPoints)
{
    Frame mode, list, panel;
    const auto load = [&](Frame& fr, int f) {
        const fs::path path = Save("frame_" + std::to_string(s_menu + f) + ".png");
        fr.rgba = pngfiles::Read(path.string(), &fr.width, &fr.height);
        return path;
    };
    const fs::path modePath = load(mode, kModeFrame), listPath = load(list, kListFrame);
    const fs::path panelPath = load(panel, kPanelFrame);
    ASSERT_FALSE(mode.rgba.empty() || list.rgba.empty() || panel.rgba.empty()) << All(*s_result);

    // Page 1: the editor card's picture at x 150 (inside its lower half),
    // not covered by the lock.
    EXPECT_TRUE(Near(mode.At(90, 215), 0x3C, 0x5C, 0x8C)) << Rgb(mode.At(90, 215));
    // Row 0 (y 5 to 55): its white border at x 70 and y 5, its black fill.
    EXPECT_TRUE(Near(list.At(71, 30), 255, 255, 255)) << Rgb(list.At(71, 30));
    EXPECT_TRUE(Near(list.At(240, 6), 255, 255, 255)) << Rgb(list.At(240, 6));
    EXPECT_TRUE(Near(list.At(400, 20), 0, 0, 0)) << Rgb(list.At(400, 20));
    // The panel's edge at px = 130: the white band crosses y 135 from
    // x 147.5 to 162.5; the list left of it is dimmed, the panel black.
    EXPECT_TRUE(Near(panel.At(155, 135), 255, 255, 255)) << Rgb(panel.At(155, 135));
    EXPECT_TRUE(Near(panel.At(460, 130), 0, 0, 0)) << Rgb(panel.At(460, 130));
    // The action buttons' rings, white for a level that may be opened,
    // centred at x 200, 265, 330, 395 and y 200.
    for (double x : {200.0, 265.0, 330.0, 395.0})
        EXPECT_TRUE(Near(panel.At(x, 174.5), 255, 255, 255, 40)) << x << ": " << Rgb(panel.At(x, 174.5));

    CompareWithReference(modePath, "mode.png");
    CompareWithReference(listPath, "list.png");
    CompareWithReference(panelPath, "panel.png");
}

// Back from the editor room: the scan starts five steps after the room
// does, and refreshes the selection (index 2) when it lists that index.
class BrowserReturn : public BrowserE2E {
protected:
    static int Return()
    {
        int editor = FirstFrameIn(*s_result, kEditorRoom), back = -1;
        for (const std::string& p : s_result->probes) {
            int frame = 0, in = 0;
            if (std::sscanf(p.c_str(), "frame %d room %d", &frame, &in) == 2 && in == kMenuRoom && frame > editor) {
                back = frame;
                break;
            }
        }
        return back;
    }
    static std::string R(int r, const std::string& head) { return Probe1(*s_result, Return() + r, head); }
};

TEST_F(BrowserReturn, TheScanRefreshesTheSelection)
{
    ASSERT_GT(Return(), 0) << All(*s_result);
    EXPECT_EQ(R(0, "finding "), "1");
    EXPECT_EQ(R(3, "nmb "), "-1");
    EXPECT_EQ(R(4, "nmb "), "0");
    EXPECT_EQ(R(4, "selname "), "stale");
    EXPECT_EQ(R(23, "selname "), "stale");
    EXPECT_EQ(R(24, "selname "), "Renamed level") << "the third level, listed at index 2";
    EXPECT_EQ(R(24, "selected "), "1 2");
    EXPECT_EQ(R(29, "finding "), "0");
    EXPECT_GT(std::atof(R(39, "lvl_al ").c_str()), 0.05) << "the panel is out again";
}

TEST_F(BrowserReturn, BlankNameAndDescription)
{
    EXPECT_EQ(R(63, "stored name "), "Unnamed");
    EXPECT_EQ(R(63, "stored description "), "[]");
    EXPECT_EQ(R(63, "rows "), "Beta level|Gamma level|Unnamed");
}

// The header deleted under the panel: the commit leaves no header behind
// (none is made from nothing) and the row shows the read-back default.
TEST_F(BrowserReturn, ARenameWithoutAHeaderWritesNothing)
{
    EXPECT_EQ(R(78, "header back "), "0");
    const std::string rows = R(78, "rows ");
    EXPECT_EQ(rows.find("Ghost"), std::string::npos) << rows;
    EXPECT_EQ(rows.rfind("Beta level|Gamma level|", 0), 0u) << rows;
    EXPECT_EQ(rows.substr(rows.rfind('|') + 1), Level_FromBase64("FATAL_ERROR_CHGNAME_01"));
}

TEST_F(BrowserReturn, TheEdgeSurfaceIsMadeAgainWhenLost)
{
    EXPECT_EQ(R(65, "lost "), "0");
    const std::string after = R(66, "line ");
    EXPECT_EQ(after.substr(after.size() - 2), " 1") << after;
}

// Ten levels on a 270-pixel list: the lowest offset is -(550 - 270 + 5).
TEST_F(BrowserReturn, WheelScrollAndItsClamp)
{
    // Steps after the return: one notch down in each of steps 92 to 101, one
    // up in step 106.
    const std::pair<int, const char*> offsets[] = {{91, "0"},     {92, "-35"},   {99, "-280"},
                                                    {100, "-285"}, {101, "-285"}, {106, "-250"}};
    for (const auto& [r, y] : offsets) EXPECT_EQ(R(r, "y_to "), y) << r;
}

// The corner button released at step 152 of the return: room 6 in the
// 36th step counting that one, global.level_name left as it was.
TEST_F(BrowserReturn, TheCornerButtonLeadsToTheSupportRoom)
{
    EXPECT_EQ(R(112, "selected "), "1 2");
    EXPECT_EQ(R(152, "timer "), "-1 -1");
    EXPECT_EQ(R(152, "move "), "1");
    EXPECT_EQ(FirstFrameIn(*s_result, kSupportRoom), Return() + 152 + 36) << All(*s_result);
    EXPECT_EQ(Probe1(*s_result, Return() + 152 + 36, "support room "), "untouched\\");
}

TEST(BrowserDeletion, OnlyAFolderDirectlyInsideTheUserLevelFolder)
{
    struct Case {
        const char* users;
        const char* folder;
        bool allowed;
    } cases[] = {
        {"User levels\\", "User levels\\alpha\\", true},
        {"User levels\\", "User levels\\[ZQL] 3\\", true},
        {"User levels\\", "User levels\\", false},
        {"User levels\\", "User levels\\\\", false},
        {"User levels\\", "User levels\\.\\", false},
        {"User levels\\", "User levels\\..\\", false},
        {"User levels\\", "User levels\\a\\b\\", false},
        {"User levels\\", "User levels\\a/b\\", false},
        {"User levels\\", "User levels\\alpha", false},
        {"User levels\\", "Downloaded levels\\alpha\\", false},
        {"User levels\\", "User levels2\\alpha\\", false},
        {"", "alpha\\", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(browser::Delete_Confined(c.users, c.folder), c.allowed) << c.users << " / " << c.folder;
}

}  // namespace
