// The whole game end to end, as a player meets it: scenario scripts under
// scenarios/ (Game_Script.h) played on the game's own data file through the
// harness, each scenario in a save area of its own that its runs hand on.
// What is checked is what a player sees and keeps: frames at checkpoints
// (points the layout fixes, then the kept reference within 2 units), files
// on disk read back with the level and ini readers, exit codes, output free
// of run-time error reports, and probes for the counts a frame cannot show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Game_Harness.h"
#include "Game_Script.h"
#include "levels/Level_Files.h"
#include "levels/Level_SafeSave.h"
#include "levels/Levels_Cipher.h"
#include "library/file/File_System.h"
#include "library/ini/IniFile.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/Value_Convert.h"
#include "Test_Paths.h"

namespace fs = std::filesystem;
using gameharness::Script;
using gameharness::ScriptCommand;
using gameharness::ScriptEvent;

namespace {

// ---------------------------------------------------------------- the reader

TEST(GameScript, ReadsEveryEventOfTheGrammar)
{
    const std::string text =
        "# a comment, then a blank line\n"
        "\n"
        "3 move 175.5 -90\n"
        "3 down right\r\n"
        "4 up middle\n"
        "5 wheel down 3\n"
        "5 wheel up\n"
        "6 key down control\n"
        "6 key up s\n"
        "7 key down f12\n"
        "8 type \"E2E \\\"Level\\\" \\\\\"\n"
        "9 erase 4\n"
        "9 shot list_view rows fps\n"
        "  10\tprobe counts\n"
        "12 wait room 3\n"
        "0 kill\n"
        "0 quit\n";
    Script s;
    std::string error;
    ASSERT_TRUE(gameharness::Script_Read(text, "walk.txt", &s, &error)) << error;
    ASSERT_EQ(s.events.size(), 15u);
    const ScriptEvent& move = s.events[0];
    EXPECT_EQ(move.line, 3);
    EXPECT_EQ(move.command, ScriptCommand::Move);
    EXPECT_DOUBLE_EQ(move.x, 175.5);
    EXPECT_DOUBLE_EQ(move.y, -90);
    const struct {
        size_t index;
        ScriptCommand command;
        int frame, number;
    } numbers[] = {
        {1, ScriptCommand::Down, 3, 2},     {2, ScriptCommand::Up, 4, 3},       {3, ScriptCommand::Wheel, 5, -3},
        {4, ScriptCommand::Wheel, 5, 1},    {5, ScriptCommand::KeyDown, 6, 17}, {6, ScriptCommand::KeyUp, 6, 'S'},
        {7, ScriptCommand::KeyDown, 7, 123}, {9, ScriptCommand::Erase, 9, 4},   {12, ScriptCommand::WaitRoom, 12, 3},
        {13, ScriptCommand::Kill, 0, 0},    {14, ScriptCommand::Quit, 0, 0},
    };
    for (const auto& n : numbers) {
        EXPECT_EQ(s.events[n.index].command, n.command) << n.index;
        EXPECT_EQ(s.events[n.index].frame, n.frame) << n.index;
        EXPECT_EQ(s.events[n.index].number, n.number) << n.index;
    }
    EXPECT_EQ(s.events[8].text, "E2E \"Level\" \\");
    EXPECT_EQ(s.events[10].text, "list_view");
    EXPECT_EQ(s.events[10].masks, unsigned(gameharness::kMaskRows | gameharness::kMaskFps));
    EXPECT_EQ(s.events[11].text, "counts");
    EXPECT_EQ(s.events[11].line, 14);

    // Written out, it reads back as the same events.
    Script again;
    ASSERT_TRUE(gameharness::Script_Read(gameharness::Script_Text(s), "again", &again, &error)) << error;
    EXPECT_EQ(gameharness::Script_Text(again), gameharness::Script_Text(s));
}

TEST(GameScript, ABadLineIsRefusedNamingFileAndLine)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 move 1\n", "s.txt:1: \"move\" takes 2 words after it"},
        {"1 move 1 y\n", "s.txt:1: bad GUI point"},
        {"1 move 1 20000\n", "s.txt:1: bad GUI point"},
        {"1 move nan 2\n", "s.txt:1: bad GUI point"},
        {"1 down thumb\n", "s.txt:1: unknown button \"thumb\""},
        {"1 wheel sideways\n", "s.txt:1: the wheel turns up or down"},
        {"1 wheel up 0\n", "s.txt:1: bad notch count"},
        {"1 key press a\n", "s.txt:1: a key goes down or up"},
        {"1 key down f13\n", "s.txt:1: unknown key \"f13\""},
        {"1 key down ab\n", "s.txt:1: unknown key \"ab\""},
        {"1 type E2E\n", "s.txt:1: typed text is quoted"},
        {"1 type \"open\n", "s.txt:1: text without its closing quote"},
        {"1 type \"a\\n\"\n", "s.txt:1: bad escape in text"},
        {"1 type \"a\"b\n", "s.txt:1: text runs into the next word"},
        {"1 erase 0\n", "s.txt:1: bad backspace count"},
        {"1 shot\n", "s.txt:1: a shot needs a name of letters, digits, _ and -"},
        {"1 shot ../up\n", "s.txt:1: a shot needs a name of letters, digits, _ and -"},
        {"1 shot a fps fps\n", "s.txt:1: mask \"fps\" given twice"},
        {"1 shot a clock\n", "s.txt:1: unknown mask \"clock\""},
        {"1 probe \"x\"\n", "s.txt:1: unexpected quoted text"},
        {"1 kill now\n", "s.txt:1: \"kill\" takes 0 words after it"},
        {"1 wait menu\n", "s.txt:1: \"wait\" takes 2 words after it"},
        {"1 wait door 3\n", "s.txt:1: \"wait\" waits for a room"},
        {"1 jump\n", "s.txt:1: unknown event \"jump\""},
        {"-1 quit\n", "s.txt:1: bad frame \"-1\""},
        {"1000001 quit\n", "s.txt:1: bad frame \"1000001\""},
        {"quit\n", "s.txt:1: a line is a frame and an event"},
        {"# fine\n\n5 quit\n4 quit\n", "s.txt:4: frame 4 is before the line above"},
        {"5 quit\n6 wait room 2\n0 quit\n7 wait room 3\n", nullptr},
        {"5 wait room 2\n4 quit\n", nullptr},
        {"5 quit\n4 wait room 2\n", "s.txt:2: frame 4 is before the line above"},
    };
    for (const auto& c : cases) {
        Script s;
        std::string error;
        const bool read = gameharness::Script_Read(c.text, "s.txt", &s, &error);
        EXPECT_EQ(read, c.error == nullptr) << c.text;
        if (c.error) {
            EXPECT_EQ(error, c.error) << c.text;
            EXPECT_TRUE(s.events.empty()) << c.text;
        }
    }
    Script s;
    std::string error;
    EXPECT_FALSE(gameharness::Script_Load("/nonexistent/run.txt", &s, &error));
    EXPECT_EQ(error, "/nonexistent/run.txt: cannot be read");
}

// Every kept scenario reads, those of skipped tests too.
TEST(GameScript, EveryScenarioFileReads)
{
    int files = 0;
    for (const auto& f : fs::directory_iterator(LX_SCENARIO_DIR)) {
        Script s;
        std::string error;
        EXPECT_TRUE(gameharness::Script_Load(f.path(), &s, &error)) << error;
        EXPECT_FALSE(s.events.empty()) << f.path();
        ++files;
    }
    EXPECT_GE(files, 9);
}

// ---------------------------------------------------------------- the runs

constexpr double kSeconds = 150;
constexpr int kFrameBound = 6000;
const char* const kLevel = "User levels/[ZQL] 0";

// A scenario's save area, made fresh for its first run and kept for the
// runs after it; removed when the test program ends.
fs::path NewArea(const std::string& scenario)
{
    const fs::path area = fs::temp_directory_path() / ("lx_scenario_" + scenario + "_" + std::to_string(getpid()));
    fs::remove_all(area);
    fs::create_directories(area / "ludaxis");
    static std::vector<fs::path>* s_areas = nullptr;
    if (!s_areas) {
        s_areas = new std::vector<fs::path>;
        std::atexit([] {
            if (!std::getenv("LX_KEEP_SCENARIOS"))
                for (const fs::path& a : *s_areas) fs::remove_all(a);
        });
    }
    s_areas->push_back(area);
    return area;
}

fs::path Saves(const fs::path& area) { return area / "ludaxis"; }

struct Played {
    Script script;
    gameharness::Result result;
};

std::string FileText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One run of scenarios/<name>.txt in the save area, with `more` lines
// after the file's.
Played Play(const std::string& name, const fs::path& area, const std::string& more = "")
{
    Played p;
    std::string error;
    const fs::path file = fs::path(LX_SCENARIO_DIR) / (name + ".txt");
    if (!fs::exists(file) || !gameharness::Script_Read(FileText(file) + more, file.string(), &p.script, &error)) {
        ADD_FAILURE() << (error.empty() ? file.string() + ": cannot be read" : error);
        return p;
    }
    gameharness::Plan plan = gameharness::Script_Plan(p.script, kFrameBound);
    plan.folder = area;
    plan.seconds = kSeconds;
    p.result = gameharness::Run(plan);
    return p;
}

bool Has(const gameharness::Result& r, const std::string& line)
{
    return std::find(r.probes.begin(), r.probes.end(), line) != r.probes.end();
}

// A run that played its whole script and ended with the code, printing no
// run-time error report.
void ExpectPlayedThrough(const Played& p, int exitCode)
{
    const gameharness::Result& r = p.result;
    EXPECT_TRUE(r.ended) << gameharness::All(r);
    EXPECT_EQ(r.exitCode, exitCode) << gameharness::All(r);
    EXPECT_TRUE(Has(r, "script end")) << gameharness::All(r);
    for (const char* report : {"ERROR in", "FATAL ERROR", "#####"})
        EXPECT_EQ(r.out.find(report), std::string::npos) << report << "\n" << r.out;
}

// Every shot of the run against its kept reference, with the masks its
// script line names.
void ExpectShotsAsKept(const Played& p, const fs::path& area)
{
    for (const ScriptEvent& e : p.script.events) {
        if (e.command != ScriptCommand::Shot) continue;
        const std::string verdict = gameharness::Frame_CompareWithReference(
            Saves(area) / (e.text + ".png"), fs::path(LX_SCENARIO_REFERENCE_DIR) / (e.text + ".png"), e.masks);
        EXPECT_EQ(verdict, "") << e.text;
    }
}

gameharness::FrameImage Shot(const fs::path& area, const std::string& name)
{
    gameharness::FrameImage f;
    EXPECT_TRUE(gameharness::Frame_Load(Saves(area) / (name + ".png"), &f)) << name;
    return f;
}

// The count of an object's instances a "probe <name>" line gave, -1 when none.
int Count(const gameharness::Result& r, const std::string& probe, const std::string& object)
{
    const std::string found = gameharness::Find(r, probe + " object " + object + " ");
    return found == "none" ? 0 : std::atoi(found.c_str());
}

// The first frame of the run in the room at or after `from`, -1 when none.
int FirstFrameIn(const gameharness::Result& r, int room, int from)
{
    for (const std::string& p : r.probes) {
        int frame = 0, in = 0;
        if (std::sscanf(p.c_str(), "frame %d room %d", &frame, &in) == 2 && in == room && frame >= from) return frame;
    }
    return -1;
}

// The frame whose probes hold the line (the n-th such, from 0), -1 when none.
int FrameOf(const gameharness::Result& r, const std::string& line, int n = 0)
{
    int frame = -1;
    for (const std::string& p : r.probes) {
        std::sscanf(p.c_str(), "frame %d", &frame);
        if (p == line && n-- == 0) return frame;
    }
    return -1;
}

// ---------------------------------------------------------------- files on disk

struct LevelOnDisk {
    bool header = false;
    std::string name, saved, objects, levelSize, version;
    int records = 0;
    int64_t recordBytes = 0;
    bool backup = false;
};

// The header as the level reader reads it, from the file's bytes (this test
// program has no save area of its own to name the file by).
bool ReadHeader(const fs::path& file, IniFile* ini)
{
    std::string bytes = FileText(file);
    Cipher_Transform(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), false, Level_HeaderKey());
    ini->ParseText(bytes.c_str());
    return fs::exists(file);
}

LevelOnDisk ReadLevel(const fs::path& folder)
{
    LevelOnDisk l;
    IniFile ini;
    l.header = ReadHeader(folder / "data.zqd", &ini);
    l.name = Level_FromBase64(ini.ReadText("Data", "Name", ""));
    l.saved = ini.ReadText("Controllers", "Saved", "none");
    l.objects = ini.ReadText("Controllers", "Obj_nmb", "none");
    l.levelSize = ini.ReadText("Data", "Level_size", "none");
    l.version = ini.ReadText("Controllers", "LX_version", "none");
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(folder / "Level", ec)) {
        ++l.records;
        l.recordBytes += int64_t(fs::file_size(f.path(), ec));
    }
    l.backup = fs::exists(folder / "Level.bak");
    return l;
}

// Every file under a folder, by path, with its bytes.
std::map<std::string, std::string> FolderBytes(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& f : fs::recursive_directory_iterator(folder, ec))
        if (f.is_regular_file()) files[fs::relative(f.path(), folder).string()] = FileText(f.path());
    return files;
}

// A key of the player's settings file, read with the engine's ini reader.
std::string Setting(const fs::path& area, const char* key)
{
    IniFile ini;
    ini.ParseText(FileText(Saves(area) / "User_data.zqx").c_str());
    return ini.ReadText("editor_settings", key, "none");
}

// ---------------------------------------------------------------- scenario 1

// The editor's camera shows room point (x, y) at GUI (x - 152, y - 120).
constexpr double kCameraX = 152, kCameraY = 120;
bool Green(const gameharness::FrameImage& f, double x, double y)
{
    const uint8_t* p = f.At(x, y);
    return p && p[1] > 150 && p[1] > p[0] + 60 && p[1] > p[2] + 30;
}

// Every channel above `floor`: drawn on the dark backgrounds.
bool Lit(const gameharness::FrameImage& f, double x, double y, int floor = 0x50)
{
    const uint8_t* p = f.At(x, y);
    return p && p[0] > floor && p[1] > floor && p[2] > floor;
}

// Sentinel files a level deletion must never touch: a data.zqd in the save
// area above "User levels" and one in a folder beside it.
const char* const kSentinels[] = {"data.zqd", "Downloaded levels/data.zqd"};

void WriteSentinels(const fs::path& area)
{
    for (const char* s : kSentinels) {
        fs::create_directories((Saves(area) / s).parent_path());
        std::ofstream(Saves(area) / s, std::ios::binary) << "sentinel " << s;
    }
}

void ExpectSentinelsUntouched(const fs::path& area)
{
    for (const char* s : kSentinels) EXPECT_EQ(FileText(Saves(area) / s), std::string("sentinel ") + s) << s;
}

// The pixels of the GUI box from (x0, y0) to (x1, y1) that light text on the
// dark backgrounds covers.
int TextPixels(const gameharness::FrameImage& f, double x0, double y0, double x1, double y1)
{
    int light = 0;
    for (double y = y0; y < y1; y += 1)
        for (double x = x0; x < x1; x += 1) light += Lit(f, x, y, 0x90);
    return light;
}

// The text band of the editor's "Press any key to continue..." hint.
int HintPixels(const gameharness::FrameImage& f) { return TextPixels(f, 180, 234, 300, 246); }

// The empty list's "Press "+" to create a new level!" (message 38) at its
// middle.
int EmptyListPixels(const gameharness::FrameImage& f) { return TextPixels(f, 170, 128, 310, 142); }

TEST(Story, FirstRunFromTheTitleToARenamedSavedLevel)
{
    const fs::path area = NewArea("story1");
    WriteSentinels(area);
    const Played p = Play("s1_first_run", area);
    const gameharness::Result& r = p.result;
    ExpectPlayedThrough(p, 0);

    EXPECT_GT(EmptyListPixels(Shot(area, "s1_empty_list")), 40) << "message 38";
    // Created: one row, its white border at x 70 and y 5.
    const gameharness::FrameImage created = Shot(area, "s1_created");
    EXPECT_TRUE(created.Near(71, 30, 255, 255, 255)) << created.Rgb(71, 30);
    EXPECT_TRUE(created.Near(240, 6, 255, 255, 255)) << created.Rgb(240, 6);

    // The default hero, switch and door went; the player, six painted blocks
    // and the exit came.
    EXPECT_EQ(Count(r, "emptied", "obj_create_obj_editor"), 8) << gameharness::All(r);
    EXPECT_EQ(Count(r, "placed", "obj_create_obj_editor"), 16);
    EXPECT_EQ(Count(r, "saved", "obj_create_obj_editor"), 16);
    EXPECT_GT(HintPixels(Shot(area, "s1_hint")), 40) << "the first-use hint";
    const gameharness::FrameImage cell = Shot(area, "s1_player_cell");
    // Cell i's frame runs from x 20 + 36 * (i % 3) - 16: the player's (1) is
    // green, the block's (0) beside it not.
    EXPECT_TRUE(Green(cell, 40, 76)) << "the chosen cell's frame: " << cell.Rgb(40, 76);
    EXPECT_FALSE(Green(cell, 4, 76)) << cell.Rgb(4, 76);
    const gameharness::FrameImage saved = Shot(area, "s1_saved");
    EXPECT_TRUE(Green(saved, 336 - kCameraX + 8, 256 - kCameraY + 8)) << "hero " << saved.Rgb(192, 144);
    EXPECT_TRUE(Green(saved, 528 - kCameraX + 4, 256 - kCameraY + 2)) << "door " << saved.Rgb(380, 138);
    for (double x = 336; x <= 528; x += 16)
        EXPECT_TRUE(Lit(saved, x - kCameraX + 8, 272 - kCameraY + 8)) << "block at " << x;

    // The level on disk: the record set of the save, its header.
    const LevelOnDisk level = ReadLevel(Saves(area) / kLevel);
    EXPECT_TRUE(level.header);
    EXPECT_EQ(level.name, "Renamed E2E");
    EXPECT_EQ(level.saved, "1.000000");
    EXPECT_EQ(level.objects, "16.000000");
    EXPECT_EQ(level.records, 16);
    EXPECT_EQ(level.levelSize, Level_RealText(double(level.recordBytes)));
    EXPECT_FALSE(level.backup);
    EXPECT_EQ(Setting(area, "init"), "1.000000");
    EXPECT_EQ(Setting(area, "grid_size"), "36.000000");

    // Back in the list, the level still selected: its panel is out (its
    // edge's white band crosses y 135 at x 155; the action buttons' rings
    // at y 174.5).
    const gameharness::FrameImage reselected = Shot(area, "s1_reselected");
    EXPECT_TRUE(reselected.Near(155, 135, 255, 255, 255)) << reselected.Rgb(155, 135);
    for (double x : {200.0, 265.0, 330.0, 395.0})
        EXPECT_TRUE(reselected.Near(x, 174.5, 255, 255, 255, 40)) << x << ": " << reselected.Rgb(x, 174.5);
    // Save and exit: the save, then the menu room 0.6 s (36 steps) later.
    const int editor = FrameOf(r, "waited for room 4");
    ASSERT_GT(editor, 0) << gameharness::All(r);
    const int leave = FirstFrameIn(r, 3, editor) - (editor + 621);
    EXPECT_GE(leave, 36);
    EXPECT_LE(leave, 120);
    ExpectShotsAsKept(p, area);
}

// The Test step of the first run, on the save area that run leaves.
TEST(Story, TestWalksTheHeroIntoTheDoorAndTheEditorReturns)
{
    const fs::path area = NewArea("story_test");
    ASSERT_EQ(Play("s1_first_run", area).result.exitCode, 0);
    const auto before = FolderBytes(Saves(area) / kLevel);
    const Played p = Play("s1_test_walk", area);
    const gameharness::Result& r = p.result;
    ExpectPlayedThrough(p, 0);
    EXPECT_EQ(Count(r, "before_test", "obj_create_obj_editor"), 16) << gameharness::All(r);
    // Back in the editor with the same objects, in a room of the level's
    // size (the run gave it that size); the test changed no file.
    EXPECT_EQ(gameharness::Find(r, "after_test room "), "4 768x496") << gameharness::All(r);
    EXPECT_EQ(Count(r, "after_test", "obj_create_obj_editor"), 16);
    EXPECT_EQ(Count(r, "after_test", "obj_player"), 0);
    EXPECT_TRUE(FolderBytes(Saves(area) / kLevel) == before);
    // The editor came back where the play camera stopped, at zoom 2 (still
    // easing by a hair); the script dragged the view back over the level. The
    // hero and the door at their grid points, the path drawn between them
    // along the hero's middle.
    constexpr double cameraX = 18.733, cameraY = -13.924, zoom = 1.999436;
    const auto gx = [&](double x) { return (x - cameraX) / zoom; };
    const auto gy = [&](double y) { return (y - cameraY) / zoom; };
    const gameharness::FrameImage path = Shot(area, "s1_test_path");
    EXPECT_TRUE(Green(path, gx(337), gy(256))) << "hero " << path.Rgb(gx(337), gy(256));
    EXPECT_TRUE(Green(path, gx(528), gy(256))) << "door " << path.Rgb(gx(528), gy(256));
    int drawn = 0;
    for (double x = gx(350); x < gx(520); x += 1) drawn += Green(path, x, gy(256));
    EXPECT_GT(drawn, 30) << "the path";
    ExpectShotsAsKept(p, area);
}

TEST(Story, SecondRunPlaysTheLevelFromTheBrowserAndDeletesIt)
{
    const fs::path area = NewArea("story2");
    WriteSentinels(area);
    ASSERT_EQ(Play("s1_first_run", area).result.exitCode, 0);
    const Played p = Play("s2_second_run", area);
    const gameharness::Result& r = p.result;
    ExpectPlayedThrough(p, 0);

    // The renamed level's row (y 5 to 55).
    const gameharness::FrameImage list = Shot(area, "s2_list");
    EXPECT_TRUE(list.Near(71, 30, 255, 255, 255)) << list.Rgb(71, 30);
    EXPECT_FALSE(list.Near(71, 85, 255, 255, 255)) << "one row only";
    // No hint this time. The block the next click would place shows at the
    // grid point under the pointer (GUI 200, 200: room 352, 320), snapped to
    // the stored 36 (room 360, 324) and not to 16 (room 352, 320).
    const gameharness::FrameImage editor = Shot(area, "s2_editor");
    EXPECT_EQ(HintPixels(editor), 0);
    EXPECT_FALSE(editor.Near(360 - kCameraX + 12, 324 - kCameraY + 12, 16, 16, 16, 4)) << editor.Rgb(220, 216);
    EXPECT_TRUE(editor.Near(352 - kCameraX + 6, 320 - kCameraY + 14, 16, 16, 16, 4)) << editor.Rgb(206, 214);

    // The loader's screen with its bar, then the level: one instance per
    // record but the hero's, one hero, the room the marker gives.
    const gameharness::FrameImage loading = Shot(area, "s2_loading");
    // The emblem (the title logo at 1.5) over the veil: its row of stones
    // across y 159, the veil below it.
    EXPECT_FALSE(loading.Near(240, 159, 85, 85, 85, 12)) << loading.Rgb(240, 159);
    EXPECT_TRUE(loading.Near(240, 175, 85, 85, 85, 4)) << loading.Rgb(240, 175);
    EXPECT_EQ(gameharness::Find(r, "level room "), "5 768x496") << gameharness::All(r);
    EXPECT_EQ(Count(r, "level", "obj_block"), 13);
    EXPECT_EQ(Count(r, "level", "obj_final_door"), 1);
    EXPECT_EQ(Count(r, "level", "obj_player"), 1);

    // Deleted: the folder is gone, the list says message 38 again, the
    // sentinels are as they were.
    EXPECT_FALSE(fs::exists(Saves(area) / kLevel));
    EXPECT_TRUE(fs::exists(Saves(area) / "User levels"));
    EXPECT_GT(EmptyListPixels(Shot(area, "s2_deleted")), 40) << "message 38";
    ExpectSentinelsUntouched(area);
    ExpectShotsAsKept(p, area);
}

// ---------------------------------------------------------------- scenario 4

// A level made in the browser by s4_create, the run ending with code 0.
fs::path RefusalsArea(const std::string& name)
{
    const fs::path area = NewArea(name);
    const Played made = Play("s4_create", area);
    EXPECT_EQ(made.result.exitCode, 0) << gameharness::All(made.result);
    EXPECT_TRUE(fs::exists(Saves(area) / kLevel / "data.zqd"));
    return area;
}

bool EverIn(const gameharness::Result& r, int room) { return FirstFrameIn(r, room, 0) > 0; }

TEST(Refusals, SaveAndExitWithoutAFinalDoorChangesNoFile)
{
    const fs::path area = RefusalsArea("no_door");
    const auto before = FolderBytes(Saves(area) / kLevel);
    ASSERT_EQ(before.size(), 12u) << "a header and 11 records";
    const Played p = Play("s4_no_door", area);
    const gameharness::Result& r = p.result;
    ExpectPlayedThrough(p, 0);
    EXPECT_EQ(Count(r, "no_door", "obj_create_obj_editor"), 10) << gameharness::All(r);
    // Refused: "You need a final door to save" across the middle, the
    // editor stays, the level's files are as they were.
    EXPECT_GT(TextPixels(Shot(area, "s4_no_door"), 180, 128, 300, 140), 40) << "the refusal";
    EXPECT_EQ(gameharness::Find(r, "still_editing room "), "4 1920x1080");
    EXPECT_TRUE(FolderBytes(Saves(area) / kLevel) == before);
    ExpectShotsAsKept(p, area);
}

TEST(Refusals, TestWithoutAHeroIsRefused)
{
    const fs::path area = RefusalsArea("no_hero");
    const auto before = FolderBytes(Saves(area) / kLevel);
    const Played p = Play("s4_no_hero", area);
    const gameharness::Result& r = p.result;
    ExpectPlayedThrough(p, 0);
    EXPECT_EQ(Count(r, "no_hero", "obj_create_obj_editor"), 10) << gameharness::All(r);
    EXPECT_EQ(gameharness::Find(r, "still_editing room "), "4 1920x1080");
    EXPECT_EQ(Count(r, "still_editing", "obj_player"), 0);
    EXPECT_TRUE(FolderBytes(Saves(area) / kLevel) == before);
    ExpectShotsAsKept(p, area);
}

// The header of a level as a newer game writes it: a later version.
void MakeNewer(const fs::path& header)
{
    IniFile ini;
    ASSERT_TRUE(ReadHeader(header, &ini));
    ini.Write("Controllers", "LX_version", "0.2.5.10");
    size_t length = 0;
    char* text = ini.ToText(&length);
    std::string bytes(text, length);
    LX_FREE(text);
    Cipher_Transform(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), true, Level_HeaderKey());
    std::ofstream(header, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(Refusals, ALevelOfANewerVersionShowsMessage118AndDoesNotOpen)
{
    const fs::path area = RefusalsArea("newer");
    MakeNewer(Saves(area) / kLevel / "data.zqd");
    ASSERT_EQ(ReadLevel(Saves(area) / kLevel).version, "0.2.5.10");
    const Played p = Play("s4_newer", area);
    const gameharness::Result& r = p.result;
    ExpectPlayedThrough(p, 0);
    // Row 0 (y 5 to 55) darkened, "You need to update the game" across its
    // middle.
    const gameharness::FrameImage list = Shot(area, "s4_newer");
    EXPECT_GT(TextPixels(list, 150, 24, 330, 34), 40) << "message 118";
    EXPECT_TRUE(list.Near(71, 30, 255, 255, 255)) << list.Rgb(71, 30);
    EXPECT_FALSE(EverIn(r, 4)) << gameharness::All(r);
    EXPECT_EQ(gameharness::Find(r, "not_opened room "), "3 480x270");
    ExpectShotsAsKept(p, area);
}

// ---------------------------------------------------------------- scenario 3

// The save of s3_cut: the level of s3_make (33 records, saved whole) with
// eleven more blocks (44). Its frames, counted from the editor room's first
// frame: stage 3 (the old records moved into Level.bak) from 242 to 255,
// stage 4 (the new ones written, 6 a step) from 256 to 263, the header and
// the backup's removal in step 264.
constexpr int kOld = 33, kNew = 44;

// In the child: the run is cut off right behind the header write of the
// save, in the step that writes it: the save-list holder is asked for after
// the header and before the backup goes.
PFUNC_BUILTIN s_instanceExists = nullptr;
const std::string kCutFolder = "User levels\\[ZQL] 0\\";

bool HeaderSaysSavedWithBackup()
{
    IniFile ini;
    return LevelHeader_Read(kCutFolder + "data.zqd", &ini) &&
           std::string(ini.ReadText("Controllers", "Obj_nmb", "")) == Level_RealText(kNew) &&
           FileSystem_DirectoryExists(LevelSave_BackupFolder(kCutFolder).c_str());
}

void CutBehindTheHeader(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    constexpr double kSaveListHolder = 52;
    if (argc >= 1 && RValue_GetReal(&args[0]) == kSaveListHolder && HeaderSaysSavedWithBackup()) gameharness::Kill();
    s_instanceExists(result, self, other, argc, args);
}

struct Cut {
    const char* name;
    int frame;  // in the editor room; 0: right behind the header write
};

void PrintTo(const Cut& cut, std::ostream* os) { *os << cut.name; }

// What the cut left on disk, as a line to compare.
std::string DiskState(const LevelOnDisk& l)
{
    return "records " + std::to_string(l.records) + " saved " + l.saved + " obj " + l.objects + " backup " +
           (l.backup ? "yes" : "no");
}

class InterruptedSave : public ::testing::TestWithParam<Cut> {
protected:
    // s3_make, then s3_cut in the same save area, cut where the case says.
    static Played CutRun(const fs::path& area)
    {
        const Played made = Play("s3_make", area);
        EXPECT_EQ(made.result.exitCode, 0) << gameharness::All(made.result);
        EXPECT_EQ(DiskState(ReadLevel(Saves(area) / kLevel)), "records 33 saved 1.000000 obj 33.000000 backup no");
        s_made = FolderBytes(Saves(area) / kLevel / "Level");
        const Cut cut = GetParam();
        Script script;
        std::string error;
        const fs::path file = fs::path(LX_SCENARIO_DIR) / "s3_cut.txt";
        const std::string more = cut.frame > 0 ? std::to_string(cut.frame) + " kill\n" : "";
        EXPECT_TRUE(gameharness::Script_Read(FileText(file) + more, file.string(), &script, &error)) << error;
        gameharness::Plan plan = gameharness::Script_Plan(script, kFrameBound);
        plan.folder = area;
        plan.seconds = kSeconds;
        if (cut.frame == 0) {
            auto player = plan.probe;
            plan.probe = [player](int frame) {
                if (frame == 1) {
                    s_instanceExists = gameharness::BuiltinRoutine("instance_exists");
                    Function_Replace("instance_exists", CutBehindTheHeader);
                }
                player(frame);
            };
        }
        return {script, gameharness::Run(plan)};
    }
    static std::map<std::string, std::string> s_made;
};
std::map<std::string, std::string> InterruptedSave::s_made;

TEST_P(InterruptedSave, TheLevelIsListedOpensAndPlaysWithTheLastWholeRecordSet)
{
    const Cut cut = GetParam();
    const fs::path area = NewArea(std::string("cut_") + cut.name);
    const Played c = CutRun(area);
    ASSERT_GT(c.result.killedAt, 0) << gameharness::All(c.result);
    EXPECT_EQ(Count(c.result, "painted", "obj_create_obj_editor"), kNew);
    // The cut came where the case says.
    const LevelOnDisk l = ReadLevel(Saves(area) / kLevel);
    const std::string stage = std::string(cut.name);
    const bool whole = stage == "behind_header";
    const bool landed = stage == "stage3"         ? l.records == 0
                        : stage == "early_stage4" ? l.records > 0 && l.records <= 12
                        : stage == "late_stage4"  ? l.records > 30 && l.records < kNew
                                                  : l.records == kNew;
    EXPECT_TRUE(landed && l.backup) << DiskState(l);
    EXPECT_EQ(l.saved, whole ? "1.000000" : "0.000000") << DiskState(l);
    EXPECT_EQ(l.objects, Level_RealText(whole ? kNew : kOld)) << DiskState(l);
    const auto expected = whole ? FolderBytes(Saves(area) / kLevel / "Level") : s_made;

    // The run after: listed, opened, played, with that record set.
    const Played p = Play("s3_after", area);
    const gameharness::Result& r = p.result;
    ExpectPlayedThrough(p, 0);
    // Row 0 is not darkened with "Something went wrong..." across its middle.
    const gameharness::FrameImage listed = Shot(area, "s3_listed");
    EXPECT_EQ(TextPixels(listed, 200, 18, 330, 32), 0) << "message 117";
    EXPECT_TRUE(listed.Near(71, 30, 255, 255, 255)) << listed.Rgb(71, 30);
    const int records = whole ? kNew : kOld;
    EXPECT_EQ(Count(r, "opened", "obj_create_obj_editor"), records) << gameharness::All(r);
    EXPECT_EQ(Count(r, "played", "obj_block"), records - 4);
    EXPECT_EQ(Count(r, "played", "obj_player"), 1);
    EXPECT_EQ(Count(r, "played", "obj_final_door"), 1);
    const LevelOnDisk after = ReadLevel(Saves(area) / kLevel);
    EXPECT_EQ(DiskState(after), "records " + std::to_string(records) + " saved 1.000000 obj " +
                                    Level_RealText(records) + " backup no");
    EXPECT_TRUE(FolderBytes(Saves(area) / kLevel / "Level") == expected);
    ExpectShotsAsKept(p, area);
}

INSTANTIATE_TEST_SUITE_P(Cuts, InterruptedSave,
                         ::testing::Values(Cut{"stage3", 245}, Cut{"early_stage4", 256}, Cut{"late_stage4", 262},
                                           Cut{"behind_header", 0}),
                         [](const ::testing::TestParamInfo<Cut>& info) { return std::string(info.param.name); });

}  // namespace
