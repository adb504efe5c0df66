// The level loader, the selected level page and the in-room level list in
// the running game on build/data.win. A 12-record level played: the loader's
// batches, its closing fade, the hero and the room size the marker gives; a
// level of no records and one of 8 records without a hero; a header that
// was never saved ends the game with its message. The selected level page on
// a level: its name and info line, a rename read back from the header, a
// deletion in ticks of force_cpu files, then the folder, then the main menu.
// The in-room list empty and with three levels, whose cards read their
// headers 5 steps apart, and its "+" dialog making a level of a 50-character
// name. The worked numbers of the loader, the page and the list are checked
// in the child, where the engine's built-ins are bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game_Harness.h"
#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"
#include "browser/Browser_Pages.h"
#include "levels/Level_Files.h"
#include "library/file/File_System.h"
#include "library/ini/IniFile.h"
#include "runtime/Function_Registry.h"
#include "support/Png_Files.h"
#include "world/Instance.h"
#include "world/Room_Switch.h"

namespace fs = std::filesystem;
using namespace bridge;
using gameharness::LevelRecordValues;
using gameharness::Plan;
using gameharness::PlayLevel;
using gameharness::Probe;
using gameharness::Result;

namespace {

constexpr double kLoader = 34, kHero = 1, kMarker = 33, kPage = 56, kCard = 47, kPlus = 45;
constexpr int kIntroRoom = 2, kMenuRoom = 3, kPlayRoom = 5, kPageRoom = 11, kListRoom = 12;
constexpr const char* kUsers = "User levels\\";
constexpr const char* kPassword = " | page fixture";

// ---------------------------------------------------------------- in the child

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

double Real(const RValue* v)
{
    return v->Kind() == VALUE_UNDEFINED || v->Kind() == VALUE_UNSET ? NAN : RValue_GetReal(v);
}

double GlobalNumberOf(OwnName v)
{
    Temp t;
    Global_Get(v, &t.value);
    return Real(&t.value);
}

double Count(double object) { return CallReals(nullptr, nullptr, FN_instance_number, object); }

CInstance* Nth(double object, int n)
{
    if (Count(object) <= n) return nullptr;
    return Instance_FindById(int32_t(CallReals(nullptr, nullptr, FN_instance_find, object, n)));
}

double Builtin(CInstance* inst, BuiltinVariable v)
{
    Temp t;
    Builtin_Get(inst, v, ARRAY_INDEX_NONE, &t.value);
    return Real(&t.value);
}

double RoomSize(BuiltinVariable v)
{
    CInstance* any = Nth(kHero, 0) ? Nth(kHero, 0) : Nth(kLoader, 0);
    return any ? Builtin(any, v) : NAN;
}

// The object scr_detect_object names for a record type.
double ObjectOf(double type)
{
    Temp t(type), r;
    RValue* args[] = {&t.value};
    lxs_Script_scr_detect_object(nullptr, nullptr, &r.value, 1, args);
    return r.Real();
}

// A level folder as the editor's save writes it: records, then the header.
void WriteLevel(const std::string& folder, const std::string& name, double saved, int records)
{
    const std::vector<std::string> defaults = Level_SplitRecords(Level_DefaultText());
    std::vector<std::string> texts;
    for (int i = 0; i < records; ++i) texts.push_back(defaults[size_t(i) % defaults.size()]);
    const std::string path = std::string(kUsers) + folder + "\\";
    const int64_t size = Level_WriteRecords(path, texts, kPassword);
    IniFile header;
    header.Write("Data", "Name", Level_Base64(name).c_str());
    header.Write("Data", "User", "tester");
    header.Write("Data", "ID", "42");
    header.Write("Data", "Date", "01/01/2026");
    header.Write("Data", "Pant_div", Level_RealText(0).c_str());
    header.Write("Data", "Level_size", Level_RealText(double(size)).c_str());
    header.Write("Data", "Attempts", Level_RealText(3).c_str());
    header.Write("Controllers", "Verify", Level_RealText(0).c_str());
    header.Write("Controllers", "LX_version", "0.2.5.3");
    header.Write("Controllers", "Obj_nmb", Level_RealText(records).c_str());
    header.Write("Controllers", "Password", kPassword);
    header.Write("Controllers", "Saved", Level_RealText(saved).c_str());
    LevelHeader_Write(path + "data.zqd", &header);
}

std::string HeaderName(const std::string& folder)
{
    IniFile ini;
    LevelHeader_Read(std::string(kUsers) + folder + "\\data.zqd", &ini);
    return Level_FromBase64(ini.ReadText("Data", "Name", ""));
}

void GoTo(int room) { CallDo(nullptr, nullptr, FN_room_goto, double(room)); }

void SetLevelName(const char* folder)
{
    Temp name(folder);
    Global_Set(OWN_level_name, &name.value);
}

void SetTyped(CInstance* inst, const std::string& text)
{
    Temp t(text.c_str());
    Builtin_Set(inst, VAR_keyboard_string, ARRAY_INDEX_NONE, &t.value);
}

// Every text drawn by draw_text and draw_text_transformed, as "text <t>".
PFUNC_BUILTIN s_drawText = nullptr, s_drawTextTransformed = nullptr;
void LoggedText(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    if (argc >= 3) Probe("text " + TextOf(&args[2]));
    s_drawText(result, self, other, argc, args);
}
void LoggedTextTransformed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    if (argc >= 3) Probe("text " + TextOf(&args[2]));
    s_drawTextTransformed(result, self, other, argc, args);
}
void LogTexts()
{
    s_drawText = gameharness::BuiltinRoutine("draw_text");
    s_drawTextTransformed = gameharness::BuiltinRoutine("draw_text_transformed");
    Function_Replace("draw_text", LoggedText);
    Function_Replace("draw_text_transformed", LoggedTextTransformed);
}

// The start road leaves the later rooms' view ports 1 x 1 pixels; the rooms
// visited here get the window's size so GUI clicks land where they aim.
void WindowSizedPorts()
{
    for (int room : {kMenuRoom, kPageRoom, kListRoom})
        CallDo(nullptr, nullptr, FN_room_set_viewport, double(room), 0, 1, 0, 0, 480, 270);
}

// The worked numbers of the loader, the page's spring and the list, with the
// engine's string and round built-ins bound.
void Tables()
{
    for (double micros : {40000.0, 33000.0, 16667.0})
        Probe("warning " + Number(micros) + " [" + browser::Loader_Warning(nullptr, micros) + "]");
    for (double max : {12.0, 1.0, 0.0})
        Probe("bar " + Number(max) + " " + Number(browser::Loader_BarTarget(480, max, 6)));
    browser::Spring s;
    std::string opening = "open";
    for (int i = 0; i < 16; ++i) {
        s.Step();
        opening += " " + Number(std::round(s.size * 10000) / 10000);
    }
    Probe(opening);
    for (double bytes : {1023.0, 1024.0, 1048576.0, 1536.0})
        Probe("size " + Number(bytes) + " " + browser::Card_SizeText(nullptr, bytes));
    for (double cards : {6.0, 7.0})
        Probe("plus " + Number(cards) + " gap " + Number(browser::NewLevel_RightGap(cards, 450)) + " strip " +
              Number(browser::NewLevel_HighlightAllowed(cards, 450, 445, 480)) + " inside " +
              Number(browser::NewLevel_HighlightAllowed(cards, 450, 400, 480)));
    // A card is drawn when its top or its bottom edge is inside the view
    // (view top 100, height 270).
    for (double top : {50.0, 40.0, 100.0, 340.0, 30.0, 370.0})
        Probe("in view " + Number(top) + " " + Number(browser::Card_InView(top, 100, 270)));
    for (double force : {5.0, 5.9, 0.0, -3.0})
        Probe("batch " + Number(force) + " " + Number(browser::Page_DeletionBatch(force)));
}

// The menu room once, after the start road: the rooms' ports, the tables.
int s_menuFrame = -1;
int MenuFrames(int frame)
{
    if (g_RoomIndex == kIntroRoom) GoTo(kMenuRoom);
    if (g_RoomIndex != kMenuRoom || s_menuFrame >= 0) return s_menuFrame < 0 ? -1 : frame - s_menuFrame;
    s_menuFrame = frame;
    WindowSizedPorts();
    Tables();
    return 0;
}

// ---------------------------------------------------------------- in the parent

std::string Anywhere(const Result& r, const std::string& head)
{
    for (const std::string& p : r.probes)
        if (p.rfind(head, 0) == 0) return p.substr(head.size());
    return "none";
}

bool Drawn(const Result& r, const std::string& text)
{
    for (const std::string& p : r.probes)
        if (p == "text " + text) return true;
    return false;
}

// "key=value" words of a probe line.
std::map<std::string, std::string> Words(const std::string& line)
{
    std::map<std::string, std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        const size_t end = line.find(' ', at);
        const std::string word = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const size_t eq = word.find('=');
        if (eq != std::string::npos) words[word.substr(0, eq)] = word.substr(eq + 1);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return words;
}

// The "load" probe lines by play-room step (1 = the room's first step).
std::map<int, std::map<std::string, std::string>> ByStep(const Result& r)
{
    std::map<int, std::map<std::string, std::string>> steps;
    for (const std::string& p : r.probes)
        if (p.rfind("load ", 0) == 0) {
            auto w = Words(p);
            steps[std::atoi(w["p"].c_str())] = w;
        }
    return steps;
}

// ---------------------------------------------------------------- the loader

LevelRecordValues Record(double type, double x, double y, LevelRecordValues more = {})
{
    LevelRecordValues r = {{"x", x}, {"y", y}, {"obj_type", type}};
    r.insert(r.end(), more.begin(), more.end());
    return r;
}

// The hero first, the exit, nine blocks, the marker last.
PlayLevel TwelveRecords()
{
    PlayLevel level;
    level.records.push_back(Record(1, 64, 432, {{"gr", 1}, {"player_2_x", 96}, {"player_2_y", 432}, {"pant_div", 0}}));
    level.records.push_back(Record(12, 700, 432));
    for (int k = 0; k < 9; ++k) level.records.push_back(Record(0, 8 + 16 * k, 464, {{"ID", 0}}));
    level.records.push_back(Record(-1, 768, 496));
    return level;
}

int s_playStart = -1;

// One line per play-room step: the loader's state, what exists, the room.
void LoaderProbe(int frame, bool saveScreen)
{
    if (g_RoomIndex != kPlayRoom) return;
    if (s_playStart < 0) {
        s_playStart = frame;
        LogTexts();
    }
    const int p = frame - s_playStart + 1;
    std::string line = "load p=" + std::to_string(p);
    auto add = [&](const char* key, double value) { line += std::string(" ") + key + "=" + Number(value); };
    CInstance* loader = Nth(kLoader, 0);
    add("loader", Count(kLoader));
    if (loader) {
        add("nmb", play::Own(loader, OWN_obj_nmb));
        add("max", play::Own(loader, OWN_obj_max));
        add("fin", play::Own(loader, OWN_finished));
        add("alph", play::Own(loader, OWN_alph));
        add("load_x", play::Own(loader, OWN_load_x));
    }
    add("hero", Count(kHero));
    if (CInstance* hero = Nth(kHero, 0)) {
        add("hx", Builtin(hero, VAR_x));
        add("hy", Builtin(hero, VAR_y));
        add("hdepth", Builtin(hero, VAR_depth));
        add("grav", play::Own(hero, OWN_grav));
        add("p2x", play::OwnElement(hero, OWN_player_2, 0));
        add("pant", play::Own(hero, OWN_pant_div));
    }
    add("blocks", Count(ObjectOf(0)));
    add("exits", Count(ObjectOf(12)));
    add("markers", Count(kMarker));
    add("all", Count(-3));
    add("rw", RoomSize(VAR_room_width));
    add("rh", RoomSize(VAR_room_height));
    Probe(line);
    if (saveScreen && p == 6) gameharness::Save(frame);
}

Result PlayRun(const PlayLevel& level, int frames, bool saveScreen)
{
    Plan plan;
    plan.play = level;
    plan.playFrames = frames;
    plan.probe = [saveScreen](int frame) { LoaderProbe(frame, saveScreen); };
    return gameharness::Run(plan);
}

const Result& TwelveRun()
{
    static Result* s_run = nullptr;
    if (s_run) return *s_run;
    s_run = new Result(PlayRun(TwelveRecords(), 24, true));
    std::atexit([] { fs::remove_all(s_run->folder); });
    return *s_run;
}

TEST(LevelLoaderE2E, TwelveRecordsLoadInTwoBatchesThenTheHeroAndTheMarkersRoomSize)
{
    const Result& r = TwelveRun();
    auto steps = ByStep(r);
    ASSERT_GE(steps.size(), 20u) << r.out;
    // Batches in steps 5 and 6, finished in 7, the hero and the loader's end in 17.
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(steps[p]["nmb"], "0") << p;
    EXPECT_EQ(steps[5]["nmb"], "6");
    EXPECT_EQ(steps[6]["nmb"], "12");
    EXPECT_EQ(steps[6]["fin"], "0");
    EXPECT_EQ(steps[7]["fin"], "1");
    EXPECT_NEAR(std::atof(steps[7]["alph"].c_str()), std::pow(0.8, 7), 1e-6);
    for (int p = 7; p <= 16; ++p) {
        EXPECT_EQ(steps[p]["loader"], "1") << p;
        EXPECT_EQ(steps[p]["hero"], "0") << p;
    }
    EXPECT_EQ(steps[17]["loader"], "0");
    EXPECT_EQ(steps[17]["hero"], "1");
    // The hero at its record's place with its settings; one instance per
    // other record of the object scr_detect_object names.
    EXPECT_EQ(steps[17]["hx"], "64");
    EXPECT_EQ(steps[17]["hy"], "432");
    EXPECT_EQ(steps[17]["hdepth"], "-10");
    EXPECT_EQ(steps[17]["grav"], "1");
    EXPECT_EQ(steps[17]["p2x"], "96");
    EXPECT_EQ(steps[17]["pant"], "0");
    EXPECT_EQ(steps[20]["blocks"], "9");
    EXPECT_EQ(steps[20]["exits"], "1");
    // The marker appears with the second batch and sizes the room three
    // steps later, then is gone.
    EXPECT_EQ(steps[6]["markers"], "1");
    EXPECT_EQ(steps[8]["rw"], "1920");
    EXPECT_EQ(steps[9]["rw"], "768");
    EXPECT_EQ(steps[9]["rh"], "496");
    EXPECT_EQ(steps[9]["markers"], "0");
    EXPECT_EQ(steps[20]["rw"], "768");
    EXPECT_TRUE(Drawn(r, "Done")) << "the closing text";
    // No step of the loader makes more than force_cpu + 1 (6) instances.
    for (int p = 2; p <= 16; ++p)
        EXPECT_LE(std::atof(steps[p]["all"].c_str()) - std::atof(steps[p - 1]["all"].c_str()), 6) << p;
    EXPECT_EQ(std::atof(steps[5]["all"].c_str()) - std::atof(steps[4]["all"].c_str()), 5)
        << "the hero's record makes nothing";
}

// The records as the level writer stores them, "%f" numbers in key order.
std::string RecordText(const LevelRecordValues& record)
{
    std::string text = "{ ";
    for (const auto& [key, value] : record) {
        char number[64];
        std::snprintf(number, sizeof number, "%f", value);
        text += (text.size() > 2 ? ", \"" : "\"") + key + "\": " + number;
    }
    return text + " }";
}

// The player's road: the twelve records saved as a level, then from the
// main menu to the editor card, the level's row and its play button.
void RoadFrame(int frame)
{
    gameharness::ClickUps(frame);
    const int m = MenuFrames(frame);
    if (m == 0) {
        std::vector<std::string> texts;
        for (const LevelRecordValues& r : TwelveRecords().records) texts.push_back(RecordText(r));
        Level_WriteRecords("User levels\\[ZQL] 0\\", texts, kPassword);
        IniFile header;
        header.Write("Data", "Name", Level_Base64("Road level").c_str());
        header.Write("Controllers", "LX_version", "0.2.5.3");
        header.Write("Controllers", "Obj_nmb", "12.000000");
        header.Write("Controllers", "Password", kPassword);
        header.Write("Controllers", "Saved", "1.000000");
        LevelHeader_Write("User levels\\[ZQL] 0\\data.zqd", &header);
    }
    static const std::map<int, std::pair<double, double>> kClicks = {
        {5, {175, 90}},    // the menu's first button: the mode screen
        {20, {470, 135}},  // right page arrow
        {100, {150, 135}}, // the editor card
        {200, {240, 30}},  // row 0: the level
        {270, {265, 200}}, // play
    };
    const auto it = kClicks.find(m);
    if (it != kClicks.end() && g_RoomIndex == kMenuRoom)
        gameharness::ClickAt(frame, it->second.first, it->second.second);
    LoaderProbe(frame, false);
    if (s_playStart >= 0 && frame - s_playStart > 24) CallDo(nullptr, nullptr, FN_game_end);
}

TEST(LevelLoaderE2E, FromTheMenuThroughTheBrowsersPlayButtonTheLevelIsPlayed)
{
    Plan plan;
    plan.lastFrame = 3000;
    plan.arguments = {"-inawindow"};
    plan.probe = RoadFrame;
    const Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << r.out;
    auto steps = ByStep(r);
    ASSERT_GE(steps.size(), 20u) << r.out;
    EXPECT_EQ(steps[6]["nmb"], "12");
    EXPECT_EQ(steps[17]["loader"], "0");
    EXPECT_EQ(steps[17]["hero"], "1");
    EXPECT_EQ(steps[17]["hx"], "64");
    EXPECT_EQ(steps[20]["blocks"], "9");
    EXPECT_EQ(steps[20]["exits"], "1");
    EXPECT_EQ(steps[20]["rw"], "768");
    EXPECT_EQ(steps[20]["rh"], "496");
    fs::remove_all(r.folder);
}

TEST(LevelLoaderE2E, TheLoadingScreenShowsTheEmblemTheBarAndTheVeil)
{
    const Result& r = TwelveRun();
    auto steps = ByStep(r);
    int width = 0, height = 0;
    std::vector<uint8_t> image;
    for (const auto& entry : fs::directory_iterator(r.folder / "ludaxis"))
        if (entry.path().filename().string().rfind("frame_", 0) == 0)
            image = pngfiles::Read(entry.path().string(), &width, &height);
    ASSERT_EQ(width, 480) << r.out;
    ASSERT_EQ(height, 270);
    auto grey = [&](int x, int y) { return int(image[(size_t(y) * 480 + size_t(x)) * 4 + 1]); };
    // Step 6: the veil at 0.8^6 over the dark layer, the emblem at its
    // middle, the bar from x 5 to load_x + 5 at the foot.
    const double veil = std::pow(0.8, 6) * 255;
    EXPECT_NEAR(grey(20, 40), veil, 12);
    const double barEnd = std::atof(steps[6]["load_x"].c_str()) + 5;
    ASSERT_GT(barEnd, 20);
    EXPECT_GT(grey(8, 262), 240);
    EXPECT_GT(grey(int(barEnd) - 3, 262), 240);
    EXPECT_NEAR(grey(int(barEnd) + 4, 262), veil, 12);
    // The emblem (the title logo at 1.5) across the screen's middle: its
    // letters and stones stand out of the veil.
    int drawn = 0;
    for (int y = 125; y < 155; y += 5)
        for (int x = 140; x < 340; ++x) drawn += std::fabs(grey(x, y) - veil) > 60;
    EXPECT_GT(drawn, 240) << "the emblem at the screen's middle";
}

TEST(LevelLoaderE2E, NoRecordsFinishesInTheFifthStepAndTheHeroStandsAtTheOrigin)
{
    const Result r = PlayRun(PlayLevel{}, 18, false);
    auto steps = ByStep(r);
    ASSERT_GE(steps.size(), 16u) << r.out;
    EXPECT_EQ(steps[4]["fin"], "0");
    EXPECT_EQ(steps[5]["max"], "0");
    EXPECT_EQ(steps[5]["fin"], "1");
    EXPECT_EQ(steps[5]["nmb"], "0");
    const auto hero = std::find_if(steps.begin(), steps.end(), [](auto& s) { return s.second["hero"] == "1"; });
    ASSERT_NE(hero, steps.end());
    EXPECT_EQ(hero->second["hx"], "0");
    EXPECT_EQ(hero->second["hy"], "0");
    EXPECT_EQ(hero->second["grav"], "1");
    EXPECT_EQ(hero->second["p2x"], "0");
    EXPECT_EQ(hero->second["pant"], "0");
    fs::remove_all(r.folder);
}

TEST(LevelLoaderE2E, EightRecordsWithoutAHeroEndAtTwelveAndTheHeroAtTheOrigin)
{
    PlayLevel level;
    for (int k = 0; k < 8; ++k) level.records.push_back(Record(0, 8 + 16 * k, 464, {{"ID", 0}}));
    const Result r = PlayRun(level, 20, false);
    auto steps = ByStep(r);
    ASSERT_GE(steps.size(), 18u) << r.out;
    EXPECT_EQ(steps[5]["nmb"], "6");
    EXPECT_EQ(steps[6]["nmb"], "12");
    EXPECT_EQ(steps[7]["fin"], "1");
    EXPECT_EQ(steps[17]["hero"], "1");
    EXPECT_EQ(steps[17]["hx"], "0");
    EXPECT_EQ(steps[17]["hy"], "0");
    EXPECT_EQ(steps[18]["blocks"], "8");
    fs::remove_all(r.folder);
}

// A header whose save never completed: the loader's Create shows the message
// (on the console too, without a screen) and ends the game.
TEST(LevelLoaderE2E, AnUnsavedHeaderEndsTheGameWithItsMessage)
{
    Plan plan;
    plan.lastFrame = 2000;
    plan.probe = [](int frame) {
        const int m = MenuFrames(frame);
        if (m == 2) {
            WriteLevel("[ZQL] 0", "Broken", 0, 3);
            SetLevelName("[ZQL] 0\\");
            GoTo(kPlayRoom);
        }
    };
    const Result r = gameharness::Run(plan);
    EXPECT_TRUE(r.ended) << r.out;
    EXPECT_NE(r.out.find("FATAL_ERROR_LVLBUGSAVED_01\nPlease contact to @Tazzlewick."), std::string::npos) << r.out;
    fs::remove_all(r.folder);
}

TEST(LevelLoaderE2E, WorkedNumbers)
{
    Plan plan;
    plan.lastFrame = 2000;
    plan.probe = [](int frame) {
        if (MenuFrames(frame) == 1) CallDo(nullptr, nullptr, FN_game_end);
    };
    const Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << r.out;
    EXPECT_EQ(Anywhere(r, "warning 40000 "),
              "[Caution 25/60 FPS! Change the CPU force in the configuration menu.]");
    EXPECT_EQ(Anywhere(r, "warning 33000 "), "[]");
    EXPECT_EQ(Anywhere(r, "warning 16667 "), "[]");
    EXPECT_EQ(Anywhere(r, "bar 12 "), "265.4545455");  // 20 + 450 / 11 x 6
    EXPECT_EQ(Anywhere(r, "bar 1 "), "470");           // one record: a full bar
    EXPECT_EQ(Anywhere(r, "bar 0 "), "0");             // 20 - 450 x 6, clamped
    // The dialogs' spring opening from rest: passes 1 in the 10th step and
    // peaks near 1.209 in the 14th.
    EXPECT_EQ(Anywhere(r, "open ").substr(0, 27), "0.05 0.138 0.2524 0.3824 0.");
    std::vector<double> sizes;
    for (const std::string& w : [&] {
             std::vector<std::string> words;
             std::string line = Anywhere(r, "open ");
             for (size_t at = 0; at < line.size();) {
                 size_t end = line.find(' ', at);
                 words.push_back(line.substr(at, end - at));
                 at = end == std::string::npos ? line.size() : end + 1;
             }
             return words;
         }())
        sizes.push_back(std::atof(w.c_str()));
    ASSERT_EQ(sizes.size(), 16u);
    EXPECT_LT(sizes[8], 1);
    EXPECT_GT(sizes[9], 1);
    EXPECT_NEAR(sizes[13], 1.209, 0.001);
    EXPECT_GT(sizes[13], sizes[12]);
    EXPECT_GT(sizes[13], sizes[14]);
    EXPECT_EQ(Anywhere(r, "size 1023 "), "1023 B");
    EXPECT_EQ(Anywhere(r, "size 1024 "), "1 KB");
    EXPECT_EQ(Anywhere(r, "size 1048576 "), "1 MB");
    EXPECT_EQ(Anywhere(r, "size 1536 "), "1.50 KB");
    // Six cards fit a 450-pixel view: 29 from the edge, lit everywhere;
    // seven overflow: 69, and not in the slider's strip.
    EXPECT_EQ(Anywhere(r, "plus 6 "), "gap 29 strip 1 inside 1");
    EXPECT_EQ(Anywhere(r, "plus 7 "), "gap 69 strip 0 inside 1");
    EXPECT_EQ(Anywhere(r, "in view 50 "), "1");   // bottom edge (110) inside
    EXPECT_EQ(Anywhere(r, "in view 40 "), "0");   // bottom edge on the top edge
    EXPECT_EQ(Anywhere(r, "in view 100 "), "1");  // top on the view's top, bottom inside
    EXPECT_EQ(Anywhere(r, "in view 340 "), "1");  // top inside
    EXPECT_EQ(Anywhere(r, "in view 30 "), "0");
    EXPECT_EQ(Anywhere(r, "in view 370 "), "0");
    EXPECT_EQ(Anywhere(r, "batch 5 "), "5");
    EXPECT_EQ(Anywhere(r, "batch 5.9 "), "5");
    EXPECT_EQ(Anywhere(r, "batch 0 "), "1");
    EXPECT_EQ(Anywhere(r, "batch -3 "), "1");
    fs::remove_all(r.folder);
}

// ---------------------------------------------------------------- the page

int s_pageStart = -1;

void PageFrame(int frame)
{
    CInstance* page = Nth(kPage, 0);
    if (!page) return;
    if (s_pageStart < 0) s_pageStart = frame;
    const int q = frame - s_pageStart;
    const bool folder = FileSystem_DirectoryExists("User levels\\[ZQL] 0");
    Probe("page q=" + std::to_string(q) + " files=" + Number(play::Own(page, OWN_files_deleted)) +
          " deleting=" + Number(play::Own(page, OWN_deleting)) + " folder=" + Number(folder) +
          " dlt=" + Number(play::Own(page, OWN_dlt_lvl)) + " editing=" + Number(play::Own(page, OWN_lvl_change_name)) +
          " move=" + Number(GlobalNumberOf(OWN_move_to_room)) + " sz=" + Number(play::Own(page, OWN_sz)));
    Probe("name " + TextOf(Own_Ref(page, OWN_lvl_name)));
    if (q == 10) gameharness::ClickAt(frame, 240, 47);      // inside the name box
    if (q == 14) SetTyped(page, "Renamed level");
    if (q == 18) gameharness::ClickAt(frame, 100, 230);     // elsewhere: stored
    if (q == 22) Probe("header name " + HeaderName("[ZQL] 0"));
    if (q == 30) gameharness::ClickAt(frame, 450, 92);      // delete
    if (q == 44) gameharness::ClickAt(frame, 168, 168);     // cancel
    if (q == 52) gameharness::ClickAt(frame, 450, 92);      // delete again
    if (q == 66) gameharness::ClickAt(frame, 312, 168);     // confirm
    // After the folder has gone: a rename makes no header and no folder.
    if (q == 90) gameharness::ClickAt(frame, 240, 47);
    if (q == 94) SetTyped(page, "Ghost");
    if (q == 98) gameharness::ClickAt(frame, 100, 230);
}

const Result& PageRun()
{
    static Result* s_run = nullptr;
    if (s_run) return *s_run;
    Plan plan;
    plan.lastFrame = 3000;
    plan.arguments = {"-inawindow"};
    plan.probe = [](int frame) {
        gameharness::ClickUps(frame);
        const int m = MenuFrames(frame);
        if (m == 2 && s_pageStart < 0) {
            WriteLevel("[ZQL] 0", "Page level", 1, 12);
            SetLevelName("[ZQL] 0\\");
            Global_SetReal(OWN_force_cpu, 5);
            LogTexts();
            GoTo(kPageRoom);
        }
        if (g_RoomIndex == kPageRoom) PageFrame(frame);
        if (s_pageStart >= 0 && g_RoomIndex == kMenuRoom) {
            Probe("back in the menu");
            CallDo(nullptr, nullptr, FN_game_end);
        }
    };
    s_run = new Result(gameharness::Run(plan));
    std::atexit([] { fs::remove_all(s_run->folder); });
    return *s_run;
}

std::vector<std::map<std::string, std::string>> PageLines(const Result& r)
{
    std::vector<std::map<std::string, std::string>> lines;
    for (const std::string& p : r.probes)
        if (p.rfind("page ", 0) == 0) lines.push_back(Words(p));
    return lines;
}

TEST(LevelPageE2E, ThePageShowsTheLevelsNameAndInfoLine)
{
    const Result& r = PageRun();
    ASSERT_TRUE(r.ended) << r.out;
    EXPECT_TRUE(Drawn(r, "Page level")) << r.out;
    EXPECT_TRUE(Drawn(r, "User: tester | ID: 42 | Unverified | Attempts: 3"));
}

TEST(LevelPageE2E, ARenameIsStoredInTheHeaderOnAReleaseOutsideTheBox)
{
    const Result& r = PageRun();
    auto lines = PageLines(r);
    ASSERT_GT(lines.size(), 30u) << r.out;
    EXPECT_EQ(lines[10]["editing"], "0");
    EXPECT_EQ(lines[14]["editing"], "1");
    EXPECT_EQ(lines[22]["editing"], "0");
    EXPECT_EQ(Anywhere(r, "header name "), "Renamed level");
    EXPECT_TRUE(Drawn(r, "Renamed level"));
}

TEST(LevelPageE2E, DeletingTakesTicksOfFiveFilesThenTheFolderThenTheMenu)
{
    const Result& r = PageRun();
    auto lines = PageLines(r);
    ASSERT_GT(lines.size(), 70u) << r.out;
    EXPECT_EQ(lines[40]["dlt"], "1");
    EXPECT_EQ(lines[40]["files"], "0");
    // The delete dialog springs open (0.05, 0.138, 0.2524, ...) and, after
    // the cancel, shrinks by 40 percent a step, closed below 0.1.
    size_t open = 30;
    while (open < 44 && lines[open]["sz"] == "0") ++open;
    EXPECT_EQ(lines[open]["sz"], "0.05");
    EXPECT_EQ(lines[open + 1]["sz"], "0.138");
    EXPECT_NEAR(std::atof(lines[open + 2]["sz"].c_str()), 0.2524, 1e-4);
    size_t shrink = 44;
    while (shrink < 52 && !(std::atof(lines[shrink + 1]["sz"].c_str()) < std::atof(lines[shrink]["sz"].c_str()) - 0.1))
        ++shrink;
    for (size_t q = shrink + 1; q < shrink + 5; ++q) {
        EXPECT_NEAR(std::atof(lines[q + 1]["sz"].c_str()), 0.6 * std::atof(lines[q]["sz"].c_str()), 1e-9) << q;
        const bool closed = std::atof(lines[q]["sz"].c_str()) < 0.1;
        EXPECT_EQ(lines[q]["dlt"], closed ? "0" : "1") << q;
    }
    // The ticks: one per step from the second step after the confirmation.
    std::vector<std::string> counts;
    size_t gone = 0;
    for (size_t q = 66; q < lines.size(); ++q) {
        if (counts.empty() || counts.back() != lines[q]["files"]) counts.push_back(lines[q]["files"]);
        if (!gone && lines[q]["folder"] == "0") gone = q;
    }
    EXPECT_EQ(counts, (std::vector<std::string>{"0", "5", "10", "12"}));
    size_t twelve = 0;
    while (twelve < lines.size() && lines[twelve]["files"] != "12") ++twelve;
    EXPECT_EQ(lines[twelve - 1]["files"], "10");
    EXPECT_EQ(lines[twelve - 2]["files"], "5");
    EXPECT_EQ(gone, twelve + 1) << "the folder goes in the tick after the last files";
    EXPECT_EQ(lines[gone]["move"], "1");
    // Alarm 2, set in the step the folder went, fires 36 steps later: the
    // page's last frame, whose room change leads to the main menu.
    EXPECT_EQ(lines.size(), gone + 37) << r.out;
    EXPECT_EQ(Anywhere(r, "back in the menu"), "");
    for (size_t q = gone; q < lines.size(); ++q) EXPECT_EQ(lines[q]["folder"], "0") << q;
    EXPECT_TRUE(Drawn(r, "Ghost")) << "the rename after the deletion is shown, not stored";
    EXPECT_TRUE(Drawn(r, "5 files deleted..."));
    EXPECT_TRUE(Drawn(r, "Done"));
}

// Without a level named the page shows its message and the game ends.
TEST(LevelPageE2E, NoLevelNamedEndsTheGameWithItsMessage)
{
    Plan plan;
    plan.lastFrame = 2000;
    plan.probe = [](int frame) {
        if (MenuFrames(frame) == 2) {
            SetLevelName("");
            GoTo(kPageRoom);
        }
    };
    const Result r = gameharness::Run(plan);
    EXPECT_TRUE(r.ended) << r.out;
    EXPECT_NE(r.out.find("FATAL_ERROR_LVLNOTFOUND_01\nPlease contact to @Tazzlewick."), std::string::npos) << r.out;
    fs::remove_all(r.folder);
}

// ---------------------------------------------------------------- the list

int s_listStart = -1, s_refilled = -1;

// A text as one probe word: blanks become underscores.
std::string Joined(std::string text)
{
    for (char& ch : text)
        if (ch == ' ') ch = '_';
    return text;
}

void ListFrame(int frame)
{
    if (s_listStart < 0) s_listStart = frame;
    const int l = frame - s_listStart;
    if (l == 5) Probe("cards before " + Number(Count(kCard)));
    if (l == 10) {
        WriteLevel("[ZQL] 0", "First level", 1, 12);
        WriteLevel("[ZQL] 1", "Second level", 1, 3);
        WriteLevel("[ZQL] 2", "Third level", 1, 30);
        CallDo(nullptr, nullptr, FN_room_restart);
        s_refilled = frame + 1;
    }
    if (s_refilled < 0 || frame < s_refilled) return;
    const int c = frame - s_refilled;
    for (int i = 0; CInstance* card = Nth(kCard, i); ++i)
        Probe("card c=" + std::to_string(c) + " pos=" + Number(play::Own(card, OWN_pos)) +
              " searched=" + Number(play::Own(card, OWN_searched)) + " y=" + Number(Builtin(card, VAR_y)) +
              " size=" + Joined(TextOf(Own_Ref(card, OWN_lvl_size))) +
              " name=" + Joined(TextOf(Own_Ref(card, OWN_lvl_name))));
    CInstance* plus = Nth(kPlus, 0);
    if (!plus) return;
    if (c == 1) Probe("plus at " + Number(Builtin(plus, VAR_x)) + " " + Number(Builtin(plus, VAR_y)));
    // The pointer over the first card lights it; with the dialog open the
    // button switches every card's highlight off.
    if (c == 40 || c == 76) gameharness::MouseTo(240, 50);
    if (c == 58 || c == 80)
        for (int i = 0; CInstance* card = Nth(kCard, i); ++i)
            if (play::Own(card, OWN_pos) == 0)
                Probe("light " + std::to_string(c) + " b=" + Number(play::Own(card, OWN_b)) +
                      " al=" + Number(std::round(play::Own(card, OWN_al) * 100) / 100));
    if (c == 60 || c == 72) gameharness::ClickAt(frame, 451, 241);   // "+"
    // Escape closes the open dialog.
    if (c == 65) Probe("dialog open " + Number(play::Own(plus, OWN_new_level)));
    if (c == 66 || c == 67) gameharness::Key(27, c == 66);
    if (c == 69) Probe("escaped " + Number(play::Own(plus, OWN_new_level)));
    if (c == 84) gameharness::ClickAt(frame, 240, 135);   // the name field
    if (c == 88) SetTyped(plus, std::string(30, 'a') + std::string(30, 'b'));
    if (c == 90) Probe("typed " + TextOf(Own_Ref(plus, OWN_lvl_name)));
    if (c == 94) gameharness::ClickAt(frame, 312, 168);   // Create
    if (c == 144) {
        Probe("made " + HeaderName("[ZQL] 3"));
        Probe("cards after " + Number(Count(kCard)));
        CallDo(nullptr, nullptr, FN_game_end);
    }
}

TEST(LevelListE2E, EmptyThenThreeCardsReadingTheirHeadersFiveStepsApartThenANewLevel)
{
    Plan plan;
    plan.lastFrame = 3000;
    plan.arguments = {"-inawindow"};
    plan.probe = [](int frame) {
        gameharness::ClickUps(frame);
        if (MenuFrames(frame) == 2 && s_listStart < 0) {
            LogTexts();
            GoTo(kListRoom);
        }
        if (g_RoomIndex == kListRoom) ListFrame(frame);
    };
    const Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << r.out;
    EXPECT_EQ(Anywhere(r, "cards before "), "0");
    EXPECT_TRUE(Drawn(r, "Press \"+\" to create a new level!"));
    // The three cards: the first frame each shows its header, 5 steps apart.
    std::map<std::string, int> ready;
    std::map<std::string, std::map<std::string, std::string>> last;
    for (const std::string& p : r.probes) {
        if (p.rfind("card ", 0) != 0) continue;
        auto w = Words(p);
        const int c = std::atoi(w["c"].c_str());
        if (c > 59) continue;
        if (w["searched"] == "1" && !ready.count(w["pos"])) ready[w["pos"]] = c;
        last[w["pos"]] = w;
    }
    ASSERT_EQ(ready.size(), 3u) << r.out;
    EXPECT_EQ(ready["1"] - ready["0"], 5);
    EXPECT_EQ(ready["2"] - ready["1"], 5);
    EXPECT_EQ(last["0"]["y"], "20");
    EXPECT_EQ(last["2"]["y"], "160");
    EXPECT_TRUE(Drawn(r, "First level"));
    EXPECT_TRUE(Drawn(r, "Third level"));
    EXPECT_EQ(last["0"]["name"], "First_level");
    EXPECT_EQ(last["1"]["name"], "Second_level");
    // Each card's size: its records' bytes from the header plus data.zqd's.
    for (const char* pos : {"0", "1", "2"}) {
        const std::string size = last[pos]["size"];
        EXPECT_TRUE(size.size() > 3 && (size.substr(size.size() - 3) == "_KB" || size.substr(size.size() - 2) == "_B"))
            << size;
    }
    EXPECT_NE(last["2"]["size"], last["1"]["size"]);
    EXPECT_EQ(Anywhere(r, "plus at "), "451 241");
    EXPECT_EQ(Anywhere(r, "light 58 "), "b=1 al=0.4");
    EXPECT_EQ(Anywhere(r, "light 80 "), "b=0 al=0");
    EXPECT_EQ(Anywhere(r, "dialog open "), "1");
    EXPECT_EQ(Anywhere(r, "escaped "), "0");
    // 60 typed characters keep the first 50; Create makes the level and the
    // room starts again with four cards.
    EXPECT_EQ(Anywhere(r, "typed "), std::string(30, 'a') + std::string(20, 'b'));
    EXPECT_EQ(Anywhere(r, "made "), std::string(30, 'a') + std::string(20, 'b'));
    EXPECT_EQ(Anywhere(r, "cards after "), "4");
    fs::remove_all(r.folder);
}

}  // namespace
