// The play room end to end, in the game's own run on build/data.win: the
// start screen and its countdown, a death and the next attempt, a win with
// its panel and buttons, the pause menu, the activation by region and a test
// run in the editor's room with its trail; the touch controls with one and
// two fingers.
#include <gtest/gtest.h>

#include <json-c/json.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Game_Harness.h"
#include "Test_Paths.h"
#include "bridge/Bridge_Code.h"
#include "datafile/FontRender.h"
#include "levels/Level_Files.h"
#include "library/ini/IniFile.h"
#include "runtime/Array_Ref.h"
#include "world/Instance.h"
#include "world/Instance_Geometry.h"
#include "world/Room_Switch.h"

using namespace bridge;
using gameharness::LevelRecordValues;
using gameharness::Plan;
using gameharness::PlayLevel;
using gameharness::Probe;

namespace {

constexpr int kVkRight = 39, kVkSpace = 32, kVkEscape = 27;
// Steps from a start key to the level's start: the key is read in the step
// after it is sent, and the level starts on the 30th step from that one.
constexpr int kCountdown = 30;
constexpr double kFloorY = 200, kHeroY = kFloorY - 16;
constexpr double kCamera = 24, kHero = 1, kBlock = 0, kCannon = 13;
constexpr double kPlayRoom = 5;

LevelRecordValues Record(double type, double x, double y, LevelRecordValues more = {})
{
    LevelRecordValues r = {{"x", x}, {"y", y}, {"obj_type", type}};
    r.insert(r.end(), more.begin(), more.end());
    return r;
}

// A 480 x 270 room with a floor at kFloorY, the level's records, the hero.
PlayLevel Level(std::vector<LevelRecordValues> records, double heroX)
{
    PlayLevel level;
    level.records.push_back(Record(-1, 480, 270));
    for (double x = 8; x <= 472; x += 16) level.records.push_back(Record(0, x, kFloorY, {{"ID", 0}}));
    for (auto& r : records) level.records.push_back(std::move(r));
    level.records.push_back(Record(1, heroX, kHeroY));
    return level;
}

std::string Number(double d)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", d);
    return text;
}

double Real(const RValue* v)
{
    return v->Kind() == VALUE_UNDEFINED || v->Kind() == VALUE_UNSET ? NAN : RValue_GetReal(v);
}
double Builtin(CInstance* inst, BuiltinVariable v, int32_t index = ARRAY_INDEX_NONE)
{
    Temp t;
    Builtin_Get(inst, v, index, &t.value);
    return Real(&t.value);
}
double OwnNumber(CInstance* inst, OwnName v) { return Real(Own_Ref(inst, v)); }
double OwnAt(CInstance* inst, OwnName v, int32_t index)
{
    const RValue* e = RValue_ArrayElementPtr(Own_Ref(inst, v), index);
    return e ? Real(e) : NAN;
}
double GlobalNumber(OwnName v)
{
    Temp t;
    Global_Get(v, &t.value);
    return Real(&t.value);
}
double CallNumber(Function f, std::vector<double> numbers)
{
    std::vector<std::unique_ptr<Temp>> args;
    std::vector<RValue*> list;
    for (double d : numbers) {
        args.push_back(std::make_unique<Temp>(d));
        list.push_back(&args.back()->value);
    }
    list.push_back(nullptr);
    Temp r;
    VM_CallBuiltinRef(nullptr, nullptr, &r.value, int(numbers.size()), &g_Functions[f], list.data());
    return Real(&r.value);
}

CInstance* First(double object)
{
    if (CallNumber(FN_instance_number, {object}) < 1) return nullptr;
    return Instance_FindById(int32_t(CallNumber(FN_instance_find, {object, 0})));
}

// The controller's and the play globals' state, as key=value words.
std::string CameraLine(CInstance* c)
{
    std::string line = "cam";
    auto add = [&](const char* key, double value) { line += std::string(" ") + key + "=" + Number(value); };
    add("pause", GlobalNumber(OWN_pause));
    add("lvl_start", GlobalNumber(OWN_lvl_start));
    add("zoom", GlobalNumber(OWN_zoom));
    add("zm", GlobalNumber(OWN_zm));
    add("shake", GlobalNumber(OWN_shake_bool));
    add("dead", GlobalNumber(OWN_IsDead));
    add("won", GlobalNumber(OWN_won));
    add("attempts", GlobalNumber(OWN_attempts));
    add("restart", GlobalNumber(OWN_restart));
    add("kill", GlobalNumber(OWN_kill));
    if (!c) return line;
    for (auto [key, v] : {std::pair{"gonna", OWN_gonna_start}, {"starting", OWN_starting_time}, {"time", OWN_time},
                          {"xp1", OWN_xp1}, {"xp2", OWN_xp2}, {"alph", OWN_alph}, {"att_x", OWN_att_x},
                          {"start_opt", OWN_start_opt}, {"tpause", OWN_tpause}, {"sz", OWN_sz},
                          {"exit", OWN_exit_game}, {"xpos", OWN_xpos}})
        add(key, OwnNumber(c, v));
    add("cw", OwnNumber(c, OWN_cw));
    add("ch", OwnNumber(c, OWN_ch));
    add("angle", OwnAt(c, OWN_cam_angle, 0));
    add("target", OwnAt(c, OWN_cam_angle, 1));
    add("alarm1", Builtin(c, VAR_alarm, 1));
    add("alarm3", Builtin(c, VAR_alarm, 3));
    add("alarm4", Builtin(c, VAR_alarm, 4));
    const double camera = Builtin(c, VAR_view_camera, 0);
    add("vx", CallNumber(FN_camera_get_view_x, {camera}));
    add("vy", CallNumber(FN_camera_get_view_y, {camera}));
    add("vw", CallNumber(FN_camera_get_view_width, {camera}));
    add("vangle", CallNumber(FN_camera_get_view_angle, {camera}));
    add("guiw", CallNumber(FN_display_get_gui_width, {}));
    add("guih", CallNumber(FN_display_get_gui_height, {}));
    return line;
}

double Get(const std::map<std::string, std::string>& words, const std::string& key)
{
    auto it = words.find(key);
    return it == words.end() ? NAN : std::stod(it->second);
}

std::string Dump(const gameharness::Result& r)
{
    std::string text = r.out + "\n";
    const size_t from = r.probes.size() > 40 ? r.probes.size() - 40 : 0;
    for (size_t i = from; i < r.probes.size(); ++i) text += r.probes[i] + "\n";
    return text;
}

// The "cam" probe lines as their words, by their step k.
std::map<int, std::map<std::string, std::string>> ByStep(const gameharness::Result& r)
{
    std::map<int, std::map<std::string, std::string>> at;
    for (const std::string& p : r.probes)
        if (p.rfind("cam ", 0) == 0) {
            auto w = gameharness::ProbeWords(p);
            at[int(Get(w, "k"))] = w;
        }
    return at;
}

// A run whose probe writes the controller's line every frame from the
// controller's first frame (step k = 0) on; `act` may press keys and add
// words.
using Act = std::function<std::string(int k, CInstance* camera)>;
struct RoomRun {
    gameharness::Result result;
    std::map<int, std::map<std::string, std::string>> at;  // by k
};

RoomRun RunRoom(const PlayLevel& level, int lastFrame, Act act)
{
    Plan plan;
    plan.play = level;
    // k counts from the controller's birth, which waits for the level loader
    // to make the hero; the run's frames are counted from there too, so a
    // loader slowed by a busy machine cannot eat into them.
    constexpr int kMargin = 30;
    plan.playFrames = lastFrame + kMargin;
    plan.playFrom = [] { return First(kCamera) != nullptr; };
    auto born = std::make_shared<int>(-1);
    plan.probe = [born, act](int frame) {
        CInstance* c = First(kCamera);
        if (*born < 0 && c) *born = frame;
        if (*born < 0) return;
        const int k = frame - *born;
        const std::string more = act ? act(k, c) : "";
        Probe(CameraLine(c) + " k=" + std::to_string(k) + more);
    };
    RoomRun run;
    run.result = gameharness::Run(plan);
    run.at = ByStep(run.result);
    return run;
}

bool LoadPng(const std::string& path, int* width, std::vector<uint8_t>* rgba)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_RGBA;
    *width = int(png.width);
    rgba->resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, rgba->data(), 0, nullptr) != 0;
}

// A saved frame read at GUI pixels (the GUI layer may be larger or smaller
// than the frame).
struct Picture {
    int width = 0, height = 0;
    double guiWidth = 480, guiHeight = 270;
    std::vector<uint8_t> rgba;
    bool Load(const std::string& path)
    {
        if (!LoadPng(path, &width, &rgba) || width <= 0) return false;
        height = int(rgba.size() / 4 / size_t(width));
        return true;
    }
    int At(int x, int y, int channel) const
    {
        const int px = int(x * width / guiWidth), py = int(y * height / guiHeight);
        return rgba[size_t((py * width + px) * 4 + channel)];
    }
    // The brightest of the GUI points within `reach` of (x, y): a line a
    // pixel or two wide is found whatever the GUI's scale to the frame.
    int MaxNear(int x, int y, int channel, int reach) const
    {
        int most = 0;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) most = std::max(most, At(x + dx, y + dy, channel));
        return most;
    }
};

// The probe lines of the steps from k `from` to `to`, for a failure's message.
std::string Lines(const gameharness::Result& r, int from, int to)
{
    std::string text;
    for (const std::string& p : r.probes) {
        const size_t at = p.find(" k=");
        if (at == std::string::npos) continue;
        const int k = std::atoi(p.c_str() + at + 3);
        if (k >= from && k <= to) text += p + "\n";
    }
    return text;
}

int FirstWhere(const RoomRun& run, const std::function<bool(const std::map<std::string, std::string>&)>& test)
{
    for (const auto& [k, w] : run.at)
        if (test(w)) return k;
    return -1;
}

}  // namespace

// ---------------------------------------------------------------- 1. start screen

TEST(PlayroomE2E, TheStartScreenWaitsForAKeyAndCountsDown)
{
    constexpr int kKey = 60;
    auto heroX = std::make_shared<std::vector<double>>();
    RoomRun run = RunRoom(Level({}, 100), 140, [heroX](int k, CInstance*) {
        if (k == 20) gameharness::Save(1000);
        if (k == kKey - 1) gameharness::Key(kVkSpace, true);
        if (k == kKey) gameharness::Key(kVkSpace, false);
        if (k == 130) gameharness::Save(2000);
        CInstance* h = First(kHero);
        return " hx=" + Number(h ? Builtin(h, VAR_x) : NAN);
    });
    const gameharness::Result& r = run.result;
    ASSERT_TRUE(r.ended) << Dump(r);
    auto& at = run.at;
    ASSERT_GT(at.size(), 130u) << Dump(r);
    // Waiting: paused, not started, the hero still.
    for (int k = 5; k < kKey; ++k) {
        EXPECT_EQ(Get(at[k], "pause"), 1) << k;
        EXPECT_EQ(Get(at[k], "lvl_start"), 0) << k;
        EXPECT_EQ(Get(at[k], "hx"), Get(at[5], "hx")) << k;
        EXPECT_EQ(Get(at[k], "zoom"), 0.5) << k;
    }
    // The key step counts 1; the level starts on the 30th step.
    EXPECT_EQ(Get(at[kKey], "gonna"), 1);
    for (int t = 1; t < 30; ++t) {
        EXPECT_EQ(Get(at[kKey + t - 1], "starting"), t);
        EXPECT_EQ(Get(at[kKey + t - 1], "lvl_start"), 0) << t;
    }
    EXPECT_EQ(Get(at[kKey + 29], "lvl_start"), 1);
    EXPECT_EQ(Get(at[kKey + 29], "pause"), 0);
    EXPECT_EQ(Get(at[kKey + 29], "gonna"), 0);
    // The zoom eases from the step after the key.
    EXPECT_EQ(Get(at[kKey], "zoom"), 0.5);
    EXPECT_NEAR(Get(at[kKey + 1], "zoom"), 0.5872654, 5e-8);
    EXPECT_NEAR(Get(at[kKey + 2], "zoom"), 0.6593005, 5e-8);
    EXPECT_NEAR(Get(at[kKey + 5], "zoom"), 0.8083663, 5e-8);
    // The attempt label slides in, then off to the right.
    EXPECT_LT(Get(at[1], "att_x"), 0);
    EXPECT_NEAR(Get(at[kKey - 1], "att_x"), 240, 1);
    EXPECT_GT(Get(at[kKey + 28], "att_x"), 480);

    // The veil leaves a fifth of the room's colour (16 of 0x101010); gone
    // once the level runs.
    Picture waiting, playing;
    ASSERT_TRUE(waiting.Load((r.folder / "ludaxis" / "frame_1000.png").string())) << Dump(r);
    ASSERT_TRUE(playing.Load((r.folder / "ludaxis" / "frame_2000.png").string()));
    for (Picture* p : {&waiting, &playing}) {
        p->guiWidth = Get(at[20], "guiw");
        p->guiHeight = Get(at[20], "guih");
    }
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(waiting.At(470, 262, channel), 16 * 0.2, 2) << channel;
        EXPECT_NEAR(playing.At(470, 262, channel), 16, 2) << channel;
    }
    // The pause button drawn at (22, 22) over its hit box (5, 5)-(38, 38):
    // two white bars either side of its dark face.
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_GT(playing.At(19, 22, channel), 200) << channel;
        EXPECT_GT(playing.At(25, 22, channel), 200) << channel;
        EXPECT_LT(playing.At(22, 22, channel), 100) << channel;
    }
}

// ---------------------------------------------------------------- 2. death and the next attempt

TEST(PlayroomE2E, ADeathShakesClosesTheWipeAndWaitsOnTheStartScreenAgain)
{
    RoomRun run = RunRoom(Level({Record(10, 180, kHeroY)}, 100), 220, [](int k, CInstance*) {
        if (k == 10) gameharness::Key(kVkSpace, true);
        if (k == 11) gameharness::Key(kVkSpace, false);
        if (k == 45) gameharness::Key(kVkRight, true);
        std::string playing;
        for (double sound : {2, 9, 1, 3, 8, 0, 10, 7, 5, 6, 12, 4, 11, 13})
            playing += CallNumber(FN_audio_is_playing, {sound}) > 0.5 ? "1" : "0";
        return " playing=" + playing;
    });
    const gameharness::Result& r = run.result;
    ASSERT_TRUE(r.ended) << Dump(r);
    auto& at = run.at;
    const int death = FirstWhere(run, [](auto& w) { return Get(w, "dead") == 1; });
    ASSERT_GT(death, 45) << Dump(r);
    ASSERT_LT(death + 70, int(at.size()));
    for (int k = death; k < death + 59; ++k) {
        const double t = Get(at[k], "time");
        EXPECT_EQ(t, std::min(k - death + 1, 61)) << k;
        EXPECT_EQ(Get(at[k], "shake"), t >= 1 && t <= 11 ? 1 : 0) << t;
        if (t <= 30) {
            EXPECT_EQ(Get(at[k], "xp1"), -1) << t;
        } else {
            EXPECT_GT(Get(at[k], "xp1"), Get(at[k - 1], "xp1")) << t;
        }
    }
    // The wipe covers the screen before the restart.
    EXPECT_GT(Get(at[death + 58], "xp1"), 470);
    EXPECT_LT(Get(at[death + 58], "xp2"), 5);
    // Sixty steps on: a second attempt on the start screen, no sound effect playing.
    const int again = FirstWhere(run, [](auto& w) { return Get(w, "attempts") == 2; });
    ASSERT_GT(again, death);
    EXPECT_EQ(again - death, 60);
    EXPECT_EQ(at[again].at("playing"), "00000000000000");
    EXPECT_EQ(Get(at[again], "lvl_start"), 0);
    EXPECT_EQ(Get(at[again], "pause"), 1);
    EXPECT_EQ(Get(at[again], "zoom"), 0.5);
    EXPECT_EQ(Get(at[again], "time"), 0);
    EXPECT_EQ(Get(at[again], "alph"), 0.8);
    EXPECT_EQ(Get(at[again], "start_opt"), 0);
    // The label slides in again and the wipe opens.
    EXPECT_LT(Get(at[again + 1], "att_x"), 0);
    EXPECT_NEAR(Get(at[again + 60], "att_x"), 240, 2);
    EXPECT_LT(Get(at[again + 60], "xp1"), 0);
}

// ---------------------------------------------------------------- 3. the win and the panel

namespace {

// Plays the switch-and-door level, starts it with a key and walks right; at
// `click` steps after the win the pointer presses and releases on the
// panel's exit button (side 1) or restart button (side -1), placed about
// the controller's (cw, ch).
RoomRun RunWin(int click, int side, int lastFrame)
{
    auto won = std::make_shared<int>(-1);
    return RunRoom(Level({Record(13, 180, kHeroY), Record(12, 260, kHeroY)}, 100), lastFrame,
                   [won, click, side](int k, CInstance* c) {
                       const int x = c ? int(OwnNumber(c, OWN_cw)) + 80 * side : 0;
                       const int y = c ? int(OwnNumber(c, OWN_ch)) + 60 : 0;
                       if (k == 10) gameharness::Key(kVkSpace, true);
                       if (k == 11) gameharness::Key(kVkSpace, false);
                       if (k == 45) gameharness::Key(kVkRight, true);
                       if (*won < 0 && GlobalNumber(OWN_won) == 1) *won = k;
                       if (*won >= 0 && k == *won + 100) gameharness::Save(3000);
                       if (*won >= 0 && k == *won + click) gameharness::Pointer(0, x, y, true);
                       if (*won >= 0 && k == *won + click + 1) gameharness::Pointer(0, x, y, false);
                       IniFile header;
                       std::string saved = "none";
                       if (LevelHeader_Read("User levels\\[ZQL] 0\\data.zqd", &header))
                           if (const char* a = header.ReadText("Data", "Attempts", nullptr)) saved = a;
                       return " saved=" + saved + " gx=" + Number(CallNumber(FN_device_mouse_x_to_gui, {0}));
                   });
}

}  // namespace

TEST(PlayroomE2E, AWinTiltsZoomsOutAndTheExitButtonLeavesWithTheAttemptsSaved)
{
    RoomRun run = RunWin(110, 1, 330);
    const gameharness::Result& r = run.result;
    ASSERT_TRUE(r.ended) << Dump(r);
    auto& at = run.at;
    const int won = FirstWhere(run, [](auto& w) { return Get(w, "won") == 1; });
    ASSERT_GT(won, 45) << Dump(r);
    // Tilt toward the chosen side by a tenth of the rest per step.
    const double target = Get(at[won], "target");
    ASSERT_EQ(std::fabs(target), 20);
    for (int s = 1; s < 40; ++s) {
        const double expected = target * (1 - std::pow(0.9, s));
        EXPECT_NEAR(Get(at[won + s - 1], "angle"), expected, 1e-6) << s;
        EXPECT_NEAR(Get(at[won + s - 1], "vangle"), expected, 1e-3) << s;
    }
    EXPECT_EQ(Get(at[won + 1], "zm"), 0.4);
    EXPECT_EQ(Get(at[won + 90], "zoom"), 0.5);
    // The step eases the veil toward 0.4 and the closed pause menu toward 0
    // in every frame: it settles where the two meet.
    EXPECT_NEAR(Get(at[won + 90], "alph"), 0.064 / 0.36, 1e-3);
    EXPECT_NEAR(Get(at[won + 90], "sz"), 1, 1e-2);

    // The panel at rest: a white frame 5 pixels wide round a black box of
    // 290 by 110 centred on (cw, ch).
    Picture panel;
    ASSERT_TRUE(panel.Load((r.folder / "ludaxis" / "frame_3000.png").string())) << Dump(r);
    panel.guiWidth = Get(at[won + 100], "guiw");
    panel.guiHeight = Get(at[won + 100], "guih");
    const int cw = int(Get(at[won + 100], "cw")), ch = int(Get(at[won + 100], "ch"));
    for (auto [dx, dy] : {std::pair{-148, -20}, {147, -20}, {-40, -58}, {40, -58}, {-40, 57}})
        for (int c = 0; c < 3; ++c) EXPECT_GT(panel.At(cw + dx, ch + dy, c), 240) << dx << "," << dy;
    for (auto [dx, dy] : {std::pair{-140, -50}, {140, -50}, {-140, 20}, {0, -40}})
        for (int c = 0; c < 3; ++c) EXPECT_LT(panel.At(cw + dx, ch + dy, c), 8) << dx << "," << dy;
    // Its buttons over their hit boxes, centred 80 pixels either side and 60
    // below the middle: each a white ring, the exit's arrow leaving its door,
    // the restart's turning arrow.
    for (auto [dx, dy] : {std::pair{80, 33}, {-80, 33}, {84, 60}, {-92, 60}})
        for (int c = 0; c < 3; ++c) EXPECT_GT(panel.MaxNear(cw + dx, ch + dy, c, 2), 200) << dx << "," << dy;
    // Outside the frame the veiled scene shows.
    EXPECT_LT(panel.At(cw - 170, ch - 80, 0), 200);

    // The exit button: 24 steps after the release the attempts are saved
    // and room 3 starts.
    const int release = won + 112;
    EXPECT_EQ(Get(at[release - 1], "exit"), 0) << Dump(r);
    EXPECT_EQ(Get(at[release], "exit"), 1);
    EXPECT_EQ(Get(at[release], "alarm3"), 24);
    int menu = -1;
    for (const std::string& p : r.probes)
        if (menu < 0 && p.rfind("frame ", 0) == 0 && p.find(" room 3") != std::string::npos) menu = 0;
    EXPECT_EQ(menu, 0) << Dump(r);
    EXPECT_EQ(at[release + 23].at("saved"), "none");
    EXPECT_EQ(Get(at[release + 24], "saved"), 1);
    EXPECT_EQ(Get(at.rbegin()->second, "saved"), 1);
}

TEST(PlayroomE2E, TheRestartButtonRestartsTheRoomAndSavesTheAttempts)
{
    RoomRun run = RunWin(110, -1, 300);
    const gameharness::Result& r = run.result;
    ASSERT_TRUE(r.ended) << Dump(r);
    auto& at = run.at;
    const int won = FirstWhere(run, [](auto& w) { return Get(w, "won") == 1; });
    ASSERT_GT(won, 45) << Dump(r);
    const int release = won + 112;
    EXPECT_EQ(Get(at[release], "alarm4"), 24) << Dump(r);
    EXPECT_EQ(at[release + 23].at("saved"), "none");
    EXPECT_EQ(Get(at[release + 24], "saved"), 1);
    // The room starts again: a new controller on its start screen.
    int rooms5 = 0;
    for (const std::string& p : r.probes)
        rooms5 += p.rfind("frame ", 0) == 0 && p.find(" room 5") != std::string::npos;
    EXPECT_GT(rooms5, 0);
    EXPECT_EQ(Get(at.rbegin()->second, "won"), 0) << Dump(r);
    EXPECT_EQ(Get(at.rbegin()->second, "lvl_start"), 0);
}

namespace {

// Font `index` of the game's manifest, rendered from DejaVu as the build
// renders it.
bool ManifestFont(int index, datafile::SRenderedFont* out, std::string* why)
{
    json_object* root = json_object_from_file(LX_GAME_MANIFEST);
    json_object* fonts = nullptr;
    if (!root || !json_object_object_get_ex(root, "fonts", &fonts)) {
        *why = "no fonts in the manifest";
        return false;
    }
    json_object* f = json_object_array_get_idx(fonts, size_t(index));
    auto field = [f](const char* key) {
        json_object* v = nullptr;
        return json_object_object_get_ex(f, key, &v) ? v : nullptr;
    };
    std::ifstream in(std::filesystem::path("/usr/share/fonts/truetype/dejavu") / json_object_get_string(field("file")),
                     std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const bool ok = datafile::Font_RenderTrueType(file, float(json_object_get_double(field("size"))),
                                                  json_object_get_int(field("first")), json_object_get_int(field("last")),
                                                  json_object_get_int(field("line_height")), *out, *why);
    json_object_put(root);
    return ok;
}

}  // namespace

// The panel's title at rest, in font 2 centred both ways on (cw, ch) at
// scale 1: the English line is 139 pixels wide, so it starts on a half
// pixel. Every glyph shows all of its ink, a pixel at most right of the
// whole pixel the line's start rounds down to: the comma and the colon are
// there and the n of "won" keeps both stems.
TEST(PlayroomE2E, TheWonPanelsTitleShowsEveryGlyph)
{
    RoomRun run = RunWin(1000, 1, 210);
    const gameharness::Result& r = run.result;
    ASSERT_TRUE(r.ended) << Dump(r);
    const int won = FirstWhere(run, [](auto& w) { return Get(w, "won") == 1; });
    ASSERT_GT(won, 45) << Dump(r);
    datafile::SRenderedFont font;
    std::string why;
    ASSERT_TRUE(ManifestFont(2, &font, &why)) << why;
    Picture panel;
    ASSERT_TRUE(panel.Load((r.folder / "ludaxis" / "frame_3000.png").string())) << Dump(r);
    ASSERT_EQ(panel.width, 480);  // one frame pixel a GUI pixel
    const auto& state = run.at[won + 100];
    EXPECT_NEAR(Get(state, "sz"), 1, 1e-3);
    const int cw = int(Get(state, "cw")), ch = int(Get(state, "ch"));
    auto glyph = [&](char c) -> const datafile::SFontGlyph* {
        for (const datafile::SFontGlyph& g : font.glyphs)
            if (g.character == uint8_t(c)) return &g;
        return nullptr;
    };
    const std::string title = "Congratulations, you won! :D";
    int width = 0;
    for (char c : title) width += glyph(c) ? glyph(c)->shift : 0;
    ASSERT_EQ(width % 2, 1);
    // The line's top: half its 20-pixel height above the middle.
    const int top = ch - 10;
    int pen = int(std::floor(cw - width / 2.0));
    for (size_t i = 0; i < title.size(); ++i) {
        const datafile::SFontGlyph* g = glyph(title[i]);
        ASSERT_NE(g, nullptr) << title[i];
        // The glyph's inked texels, each to show at least half as bright.
        auto shows = [&](int shift) {
            for (int y = 0; y < g->height; ++y)
                for (int x = 0; x < g->width; ++x) {
                    const int ink = font.rgba[(size_t(g->y + y) * font.width + size_t(g->x + x)) * 4 + 3];
                    if (ink > 96 && panel.At(pen + g->offset + x + shift, top + y, 1) < ink / 2) return false;
                }
            return true;
        };
        EXPECT_TRUE(shows(0) || shows(1)) << "'" << title[i] << "' at " << i << " of \"" << title << "\"";
        pen += g->shift;
    }
}

// ---------------------------------------------------------------- 4. pause

TEST(PlayroomE2E, EscapePausesOnlyOnceStartedAndAliveAndRestartKills)
{
    RoomRun run = RunRoom(Level({}, 100), 260, [](int k, CInstance*) {
        // Escape before the start: no pause menu (as any key, it starts the
        // countdown).
        if (k == 3) gameharness::Key(kVkEscape, true);
        if (k == 4) gameharness::Key(kVkEscape, false);
        // Started within the controller's first ten frames, which only a
        // direct setting can do (the countdown alone takes 30 steps).
        if (k == 5) {
            Global_SetReal(OWN_pause, 0);
            Global_SetReal(OWN_lvl_start, 1);
        }
        // Started, but within the first ten frames: nothing.
        if (k == 6) gameharness::Key(kVkEscape, true);
        if (k == 7) gameharness::Key(kVkEscape, false);
        if (k == 20) gameharness::Key(kVkRight, true);
        // Open, then closed, then open and "Restart".
        for (int press : {40, 60, 80}) {
            if (k == press) gameharness::Key(kVkEscape, true);
            if (k == press + 1) gameharness::Key(kVkEscape, false);
        }
        if (k == 58) gameharness::Save(4000);
        if (k == 110) gameharness::Pointer(0, 100, 80, true);
        if (k == 111) gameharness::Pointer(0, 100, 80, false);
        // Dead: Escape is ignored.
        if (k == 130) gameharness::Key(kVkEscape, true);
        if (k == 131) gameharness::Key(kVkEscape, false);
        CInstance* h = First(kHero);
        return " hx=" + Number(h ? Builtin(h, VAR_x) : NAN);
    });
    const gameharness::Result& r = run.result;
    ASSERT_TRUE(r.ended) << Dump(r);
    auto& at = run.at;
    ASSERT_GT(at.size(), 200u) << Dump(r);
    EXPECT_EQ(Get(at[4], "pause"), 1);
    EXPECT_EQ(Get(at[4], "lvl_start"), 0);
    EXPECT_EQ(Get(at[4], "gonna"), 1) << "Escape is a key on the start screen";
    EXPECT_EQ(Get(at[7], "pause"), 0);
    EXPECT_EQ(Get(at[39], "pause"), 0);
    EXPECT_EQ(Get(at[41], "pause"), 1);
    // Paused: the hero stands though right is held; the menu slides in.
    EXPECT_EQ(Get(at[58], "hx"), Get(at[45], "hx"));
    EXPECT_GT(Get(at[58], "xpos"), -5);
    // The open menu, its buttons still sliding in: each button's light
    // plate behind its label (labels at y 40, 90 and 140), a dark band
    // above it.
    Picture menu;
    ASSERT_TRUE(menu.Load((r.folder / "ludaxis" / "frame_4000.png").string())) << Dump(r);
    menu.guiWidth = Get(at[58], "guiw");
    menu.guiHeight = Get(at[58], "guih");
    for (int y : {40, 90, 140}) {
        EXPECT_GT(menu.At(100, y, 1), 180) << "plate at y " << y;
        EXPECT_LT(menu.At(100, y - 25, 1), 80) << "band at y " << y - 25;
    }
    EXPECT_EQ(Get(at[61], "pause"), 0);
    EXPECT_GT(Get(at[78], "hx"), Get(at[62], "hx"));
    EXPECT_EQ(Get(at[81], "pause"), 1);
    // "Restart": unpaused, the hero dies, one more attempt a second later.
    EXPECT_EQ(Get(at[111], "pause"), 1) << Dump(r);
    EXPECT_EQ(Get(at[112], "pause"), 0);
    const int death = FirstWhere(run, [](auto& w) { return Get(w, "dead") == 1; });
    EXPECT_GE(death, 112);
    EXPECT_LE(death, 114);
    EXPECT_EQ(Get(at[132], "pause"), 0);
    EXPECT_EQ(Get(at[death + 60], "attempts"), 2);
}

// ---------------------------------------------------------------- 5. activation by region

TEST(PlayroomE2E, FarInstancesSleepAndRegionsWakeThem)
{
    // A large room; the hero waits in its middle while the view settles.
    PlayLevel level;
    level.records.push_back(Record(-1, 1920, 1080));
    level.records.push_back(Record(1, 960, 540));
    auto ids = std::make_shared<std::vector<int32_t>>();
    RoomRun run = RunRoom(level, 300, [ids](int k, CInstance* c) {
        if (k == 250) {
            const double camera = Builtin(c, VAR_view_camera, 0);
            const double left = CallNumber(FN_camera_get_view_x, {camera});
            const double right = left + CallNumber(FN_camera_get_view_width, {camera});
            const double top = CallNumber(FN_camera_get_view_y, {camera});
            auto make = [&](double object, double x, double y, double xscale) {
                const int32_t id = int32_t(CallNumber(FN_instance_create_depth, {x, y, 0, object}));
                CInstance* inst = Instance_FindById(id);
                Temp s(xscale);
                Builtin_Set(inst, VAR_image_xscale, ARRAY_INDEX_NONE, &s.value);
                ids->push_back(id);
                return inst;
            };
            // Right edge 10 pixels left of the view; left edge 1 pixel right of it.
            CInstance* a = make(kBlock, left - 100, top + 40, 1);
            Compute_BoundingBox(a, true);
            Temp ax(Builtin(a, VAR_x) + (left - 10) - a->m_bbox.right);
            Builtin_Set(a, VAR_x, ARRAY_INDEX_NONE, &ax.value);
            CInstance* b = make(kBlock, right + 100, top + 40, 1);
            Compute_BoundingBox(b, true);
            Temp bx(Builtin(b, VAR_x) + (right + 1) - b->m_bbox.left);
            Builtin_Set(b, VAR_x, ARRAY_INDEX_NONE, &bx.value);
            // Far away: two cannons, one mirrored, each with a block 100
            // pixels to its right and a block spanning its whole reach.
            for (auto [cx, xs] : {std::pair{300.0, 1.0}, {1600.0, -1.0}}) {
                make(kCannon, cx, 900, xs);
                make(kBlock, cx + 100, 900, 1);
                make(kBlock, cx, 920, 20);
            }
        }
        std::string line = " awake=";
        for (int32_t id : *ids) line += CallNumber(FN_instance_exists, {double(id)}) > 0.5 ? "1" : "0";
        return line;
    });
    const gameharness::Result& r = run.result;
    ASSERT_TRUE(r.ended) << Dump(r);
    auto& at = run.at;
    EXPECT_EQ(Get(at[3], "start_opt"), 0);
    EXPECT_EQ(Get(at[6], "start_opt"), 1);
    ASSERT_GT(at.size(), 260u) << Dump(r);
    // a, b, cannon, near block, wide block, mirrored cannon, near block, wide block.
    EXPECT_EQ(at[252].at("awake"), "10111101") << Dump(r);
}

// ---------------------------------------------------------------- 6. a test run in the editor's room

namespace {

constexpr double kEditorRoom = 4;

void WriteEditorSettings()
{
    Temp file("User_data.zqx"), section("editor_settings"), r;
    Call(nullptr, nullptr, FN_ini_open, &r.value, &file);
    for (auto [key, value] : {std::pair{"test_nmb", 5.0}, {"path_quality", 3.0}, {"draw_test_path", 1.0}}) {
        Temp k(key), v(value);
        Call(nullptr, nullptr, FN_ini_write_real, &r.value, &section, &k, &v);
    }
    Call(nullptr, nullptr, FN_ini_close, &r.value);
}

// The globals start-up leaves that the play room reads.
void StartUpGlobals()
{
    Global_SetReal(OWN_ideal_width, 480);
    Global_SetReal(OWN_ideal_height, 270);
    for (auto [v, d] : {std::pair{OWN_device, 0.0}, {OWN_debug, 0.0}, {OWN_restart, 0.0}, {OWN_spr_player, 0.0},
                        {OWN_hide_particles, 0.0}, {OWN_snd_length, 0.0}, {OWN_in_window, 0.0},
                        {OWN_show_cursor, 1.0}, {OWN_custom_cursor, 1.0}})
        Global_SetReal(v, d);
    Temp colour("ff8000");
    Global_Set(OWN_hex_col, &colour.value);
    // The start road's own room change is not taken.
    if (CInstance* display = First(23)) {
        Temp off(-1);
        Builtin_Set(display, VAR_alarm, 0, &off.value);
    }
}

// The editor's controller as one re-created after a test run (test 1): its
// opening reads no level, so the room stays the editor's.
void EditorBackFromTest()
{
    if (CInstance* editor = First(32)) Own_SetReal(editor, OWN_test, 1);
}

// The editor's test start: the controller first, a floor, the hero. The
// editor instance of the room gets the quality the display controller
// reads of it.
void StartTestRun()
{
    if (CInstance* editor = First(32)) {
        Temp quality(1);
        Own_Set(editor, OWN_editor_quality, &quality.value);
        // As the test button leaves it: every instance stays active.
        Own_SetReal(editor, OWN_test, 1);
        Own_SetReal(editor, OWN_start_opt, 0);
    }
    WriteEditorSettings();
    CallNumber(FN_instance_create_depth, {100, kHeroY, 0, kCamera});
    for (double x = 8; x <= 472; x += 16) CallNumber(FN_instance_create_depth, {x, kFloorY, -11, kBlock});
    CallNumber(FN_instance_create_depth, {100, kHeroY, -10, kHero});
}

}  // namespace

TEST(PlayroomE2E, ATestRunRecordsItsTrailAndEndsAfterADeath)
{
    Plan plan;
    plan.lastFrame = 200;
    auto born = std::make_shared<int>(-1);
    plan.probe = [born](int frame) {
        if (frame == 1) {
            StartUpGlobals();
            CallNumber(FN_room_goto, {kEditorRoom});
        }
        if (frame == 2 && g_RoomIndex == int(kEditorRoom)) EditorBackFromTest();
        CInstance* c = First(kCamera);
        if (*born < 0 && frame > 2 && g_RoomIndex == int(kEditorRoom) && !c) StartTestRun();
        c = First(kCamera);
        if (*born < 0 && c && g_RoomIndex == int(kEditorRoom)) *born = frame;
        if (*born < 0) return;
        const int k = frame - *born;
        if (k == 5) gameharness::Key(kVkRight, true);
        if (k == 60) gameharness::Key(kVkEscape, true);
        if (k == 61) gameharness::Key(kVkEscape, false);
        CInstance* h = First(kHero);
        std::string line = CameraLine(c) + " k=" + std::to_string(k) + " speed=" + Number(h ? Builtin(h, VAR_speed) : NAN);
        if (c) {
            line += " moment=" + Number(OwnAt(c, OWN_moment, 0)) + " mfix=" + Number(OwnAt(c, OWN_mfix, 0)) +
                    " nmb=" + Number(OwnNumber(c, OWN_test_nmb)) + " quality=" + Number(OwnNumber(c, OWN_path_quality));
            for (int j = 0; j < 5; ++j) line += " p" + std::to_string(j) + "=" + Number(OwnAt(c, OWN_player_path, j));
            for (int j = 0; j < 4; ++j)
                line += " d" + std::to_string(j) + "=" + Number(OwnAt(c, OWN_player_path, 2 * ARRAY_ROW_STRIDE + j));
        }
        line += " hx=" + Number(h ? Builtin(h, VAR_x) : NAN) + " camera=" + std::string(c ? "1" : "0");
        Probe(line);
    };
    const gameharness::Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << Dump(r);
    auto at = ByStep(r);
    ASSERT_GT(at.size(), 60u) << Dump(r);
    // Started at once, with the settings read.
    EXPECT_EQ(Get(at[0], "pause"), 0);
    EXPECT_EQ(Get(at[0], "lvl_start"), 1);
    EXPECT_EQ(Get(at[0], "alph"), 0);
    EXPECT_EQ(Get(at[0], "nmb"), 5);
    EXPECT_EQ(Get(at[0], "quality"), 3);
    // A point on every third moving Draw, up to five; then each new point
    // slides the trail and lands in its last element.
    int moving = 0;
    double previous = NAN;
    for (int k = 1; k < 58; ++k) {
        if (Get(at[k], "speed") == 0) continue;
        ++moving;
        EXPECT_EQ(Get(at[k], "moment"), std::min(5, moving / 3)) << k;
        if (moving % 3 != 0) continue;
        const int slot = std::min(5, moving / 3) - 1;
        EXPECT_EQ(Get(at[k], "p" + std::to_string(slot)), Get(at[k], "hx")) << k;
        // The newest point ends in the last two elements.
        // The first slide writes over the last point of the full trail.
        if (moving > 15) {
            EXPECT_EQ(Get(at[k], "p3"), Get(at[k], "hx")) << k;
        }
        if (moving > 18) {
            EXPECT_EQ(Get(at[k], "p2"), previous) << k;
        }
        previous = Get(at[k], "hx");
    }
    ASSERT_GE(moving, 30) << Dump(r);
    // Escape kills at once in a test run; at time 13 alarm 1 is armed.
    const int death = [&] {
        for (const auto& [k, w] : at)
            if (Get(w, "dead") == 1) return k;
        return -1;
    }();
    ASSERT_GE(death, 61) << Dump(r);
    EXPECT_LE(death, 63);
    int armed = -1;
    for (const auto& [k, w] : at)
        if (armed < 0 && Get(w, "time") == -120) armed = k;
    ASSERT_GT(armed, death) << Dump(r);
    EXPECT_EQ(Get(at[armed - 1], "time"), 12);
    EXPECT_EQ(Get(at[armed - 1], "alarm1"), -1);
    EXPECT_EQ(Get(at[armed], "alarm1"), 10);
    EXPECT_EQ(Get(at[armed], "shake"), 1);
    EXPECT_EQ(Get(at[armed], "d2"), 1);
    EXPECT_EQ(Get(at[armed], "d3"), 1);
    EXPECT_EQ(Get(at[armed], "xp1"), -1);
    // Ten steps on the run ends and the controller is gone.
    EXPECT_EQ(at.rbegin()->second.at("camera"), "0");
}

// ---------------------------------------------------------------- touch controls

namespace {

constexpr double kTouchpad = 28;

struct TouchStep {
    int k;           // the frame whose probe moves the pointers (seen by the next step)
    int device;
    int x, up;       // GUI x, and the height above the GUI layer's bottom edge
    bool down;
};

// A play room with touch_controls on, the attempt started at once, and the
// touchpad's state written every frame.
RoomRun RunTouch(double joyType, double size, std::vector<TouchStep> steps, int pauseAt = -1)
{
    PlayLevel level = Level({}, 100);
    Plan plan;
    plan.play = level;
    // Counted from the controller's birth, after the level loader.
    plan.playFrames = 100 + kCountdown + 5;
    plan.playFrom = [] { return First(kCamera) != nullptr; };
    auto born = std::make_shared<int>(-1);
    auto pressed = std::make_shared<bool>(false);
    plan.probe = [born, pressed, joyType, size, steps, pauseAt](int) {
        // The player's touch settings, over what the start-up read.
        if (g_RoomIndex != int(kPlayRoom)) {
            Global_SetReal(OWN_touch_controls, 1);
            Global_SetReal(OWN_joy_type, joyType);
            Global_SetReal(OWN_gamepad_size, size);
            return;
        }
        if (!*pressed && First(kCamera)) {
            gameharness::StartAttempt();
            *pressed = true;
        }
        if (*born < 0 && *pressed && gameharness::AttemptStarted()) *born = 0;
        if (*born < 0) return;
        const int k = (*born)++;
        for (const TouchStep& s : steps)
            if (s.k == k)
                gameharness::Pointer(s.device, s.x, int(GlobalNumber(OWN_ideal_height)) - s.up, s.down);
        if (k == pauseAt) Global_SetReal(OWN_pause, 1);
        CInstance* t = First(kTouchpad);
        std::string line = "cam k=" + std::to_string(k);
        auto add = [&](const char* key, double value) { line += std::string(" ") + key + "=" + Number(value); };
        add("left", GlobalNumber(OWN_move_to_left));
        add("right", GlobalNumber(OWN_move_to_right));
        add("jump", GlobalNumber(OWN_move_to_jump));
        add("f0", OwnAt(t, OWN_finger, 0));
        add("f1", OwnAt(t, OWN_finger, 1));
        add("knob", OwnNumber(t, OWN_posx_device));
        for (int i = 0; i < 4; ++i) {
            add(("held" + std::to_string(i)).c_str(), OwnAt(t, OWN_touchpad, i));
            add(("alpha" + std::to_string(i)).c_str(), OwnAt(t, OWN_posx_device_alpha, i));
        }
        add("gx0", CallNumber(FN_device_mouse_x_to_gui, {0}));
        add("gy0", CallNumber(FN_device_mouse_y_to_gui, {0}));
        add("gx1", CallNumber(FN_device_mouse_x_to_gui, {1}));
        add("ww", CallNumber(FN_window_get_width, {}));
        add("dw", CallNumber(FN_display_get_width, {}));
        add("guiw", CallNumber(FN_display_get_gui_width, {}));
        add("ih", GlobalNumber(OWN_ideal_height));
        Probe(line);
    };
    RoomRun run;
    run.result = gameharness::Run(plan);
    run.at = ByStep(run.result);
    return run;
}

std::string Flags(const std::map<std::string, std::string>& w)
{
    return w.at("left") + w.at("right") + w.at("jump") + " finger " + w.at("f0") + "," + w.at("f1");
}

}  // namespace

TEST(PlayroomE2E, TheStickFollowsOneOrTwoFingers)
{
    // The pointers act once the window has taken its size.
    constexpr int kT = 40;
    const RoomRun run = RunTouch(1, 1, {
        {kT + 1, 0, 80, 20, true},                            // on the stick, right of the dead zone
        {kT + 5, 0, 80, 70, true},                            // slid out of the stick's area
        {kT + 7, 0, 80, 20, true}, {kT + 7, 1, 450, 20, true},    // stick and jump
        {kT + 9, 0, 30, 120, true},                            // the stick's finger slides out, left
        {kT + 11, 1, 450, 20, false},                         // the jump finger lifts
        {kT + 13, 0, 400, 170, true}, {kT + 13, 1, 100, 170, true}, // device 0 right, device 1 left
        {kT + 15, 0, 100, 170, true}, {kT + 15, 1, 120, 170, true}, // both on the left half
        {kT + 17, 0, 240, 170, true}, {kT + 17, 1, 120, 170, false} // device 0 on the middle line
    });
    const gameharness::Result& r = run.result;
    ASSERT_TRUE(r.ended) << Dump(r);
    auto at = run.at;
    ASSERT_GT(at.size(), 60u) << Dump(r);
    ASSERT_EQ(Get(at[kT + 2], "gx0"), 80) << Lines(r, 0, kT + 4);
    EXPECT_EQ(Get(at[kT + 0], "knob"), 60);
    const struct {
        int k;
        const char* flags;
        double knob, held0;
    } expected[] = {
        {2, "010 finger 0,0", 70, 1},          {3, "010 finger 0,0", 75, 1},
        {6, "000 finger 0,0", 69.375, 0},      {7, "000 finger 0,0", 64.6875, 0},
        {8, "011 finger 0,1", 72.34375, 1},    {9, "010 finger 0,1", 76.171875, 1},
        {10, "100 finger 0,1", 53.0859375, 1}, {11, "100 finger 0,1", 41.54296875, 1},
        {12, "000 finger 0,0", 50.771484375, 0}, {14, "000 finger 1,0", 57.69287109375, 0},
        {16, "000 finger 1,0", NAN, 0},
        {18, "000 finger 0,0", NAN, 0},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(Flags(at[kT + e.k]), e.flags) << e.k << " " << Lines(r, kT, kT + 20);
        if (!std::isnan(e.knob)) {
            EXPECT_NEAR(Get(at[kT + e.k], "knob"), e.knob, 1e-7) << e.k;
        }
        EXPECT_EQ(Get(at[kT + e.k], "held0"), e.held0) << e.k;
    }
    // The jump button's alpha climbs while held and falls back after.
    EXPECT_DOUBLE_EQ(Get(at[kT + 8], "alpha1"), 0.55);
    EXPECT_GT(Get(at[kT + 10], "alpha1"), Get(at[kT + 9], "alpha1"));
    EXPECT_LT(Get(at[kT + 13], "alpha1"), Get(at[kT + 11], "alpha1"));
}

TEST(PlayroomE2E, TheArrowsScaleWithTheSettingAndHoldStillWhilePaused)
{
    // The pointers act once the window has taken its size.
    constexpr int kT = 40;
    const RoomRun run = RunTouch(0, 2, {
        {kT + 1, 0, 20, 8, true},   // left arrow: 8 above the bottom is inside the unscaled 5-pixel margin
        {kT + 3, 0, 100, 8, true},  // right arrow at size 2
        {kT + 5, 0, 100, 8, false}, // lifted
        {kT + 7, 0, 20, 8, true},   // left again, then paused while sliding right
        {kT + 8, 0, 100, 8, true},
    }, kT + 8);
    const gameharness::Result& r = run.result;
    ASSERT_TRUE(r.ended) << Dump(r);
    auto at = run.at;
    ASSERT_GT(at.size(), 52u) << Dump(r);
    EXPECT_EQ(Get(at[kT + 0], "knob"), 120);
    EXPECT_EQ(Flags(at[kT + 2]), "100 finger 0,0");
    EXPECT_DOUBLE_EQ(Get(at[kT + 2], "alpha2"), 0.55);
    EXPECT_EQ(Flags(at[kT + 4]), "010 finger 0,0");
    EXPECT_EQ(Flags(at[kT + 6]), "000 finger 0,0");
    EXPECT_EQ(Flags(at[kT + 8]), "100 finger 0,0");
    for (int k = 9; k < 12; ++k) {
        EXPECT_EQ(Flags(at[kT + k]), "100 finger 0,0") << k;
        EXPECT_EQ(at[kT + k].at("alpha2"), at[kT + 8].at("alpha2")) << k;
    }
}

// ---------------------------------------------------------------- the editor's settings

namespace {

// Writes the three keys (a NAN key is left out), makes a controller in the
// editor's room and answers what its Create event made of them.
std::string SettingsRead(double drawPath, double quality, double count)
{
    Temp file("User_data.zqx"), section("editor_settings"), r;
    Call(nullptr, nullptr, FN_ini_open, &r.value, &file);
    Call(nullptr, nullptr, FN_ini_section_delete, &r.value, &section);
    for (auto [key, value] : {std::pair{"draw_test_path", drawPath}, {"path_quality", quality}, {"test_nmb", count}}) {
        if (std::isnan(value)) continue;
        Temp k(key), v(value);
        Call(nullptr, nullptr, FN_ini_write_real, &r.value, &section, &k, &v);
    }
    Call(nullptr, nullptr, FN_ini_close, &r.value);
    CInstance* c = Instance_FindById(int32_t(CallNumber(FN_instance_create_depth, {100, 100, 0, kCamera})));
    if (!c) return "none";
    const std::string read = Number(OwnNumber(c, OWN_draw_test_path)) + " " + Number(OwnNumber(c, OWN_path_quality)) +
                             " " + Number(OwnNumber(c, OWN_test_nmb));
    Call(c, c, FN_instance_destroy, &r.value);
    return read;
}

}  // namespace

TEST(PlayroomE2E, TheEditorSettingsAreReadHeldAndRoundedInTheEditorsRoomOnly)
{
    Plan plan;
    plan.lastFrame = 4;
    plan.probe = [](int frame) {
        if (frame == 1) {
            StartUpGlobals();
            CallNumber(FN_room_goto, {kEditorRoom});
        }
        if (frame == 2 && g_RoomIndex == int(kEditorRoom)) EditorBackFromTest();
        if (frame != 3 || g_RoomIndex != int(kEditorRoom)) return;
        if (CInstance* editor = First(32)) {
            Temp quality(1);
            Own_Set(editor, OWN_editor_quality, &quality.value);
        }
        const struct {
            double drawPath, quality, count;
        } cases[] = {{NAN, NAN, NAN}, {0, 0.25, 612.4}, {1, 3, -3}, {1, 2, 7.4}, {1, 1, 2.5}};
        for (const auto& c : cases) Probe("read " + SettingsRead(c.drawPath, c.quality, c.count));
    };
    const gameharness::Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << Dump(r);
    std::vector<std::string> read;
    for (const std::string& p : r.probes)
        if (p.rfind("read ", 0) == 0) read.push_back(p.substr(5));
    EXPECT_EQ(read, (std::vector<std::string>{"1 1 500", "0 1 500", "1 3 0", "1 2 7", "1 1 2"})) << Dump(r);
}

// ---------------------------------------------------------------- 7. debug overlay

namespace {

// A built-in called by name as compiled code calls it; the result is the
// caller's (a Temp frees it).
void CallNamed(const char* name, std::vector<RValue*> args, Temp& result)
{
    int32_t id = -1;
    if (!Function_Find(name, &id) || id < 0) return;
    const BuiltinFunctionEntry* entry = nullptr;
    PFUNC_BUILTIN routine = nullptr;
    int32_t count = 0;
    uint8_t flag = 0;
    Function_GetInfo(id, &entry, &routine, &count, &flag);
    std::vector<RValue> values;
    for (RValue* a : args) values.push_back(*a);
    const char* previous = Builtin_SetCurrent(entry->name);
    routine(result.value, nullptr, nullptr, int(values.size()), values.data());
    Builtin_SetCurrent(previous);
}

// string(value) as the game's own code turns a value into text.
std::string Text(const RValue* v)
{
    Temp r;
    CallNamed("string", {const_cast<RValue*>(v)}, r);
    const char* t = RValue_GetStringText(&r.value);
    return t ? t : "?";
}
std::string TextOf(double d)
{
    Temp v(d);
    return Text(&v.value);
}

// Every draw_text call, kept until the probe writes it under its step.
PFUNC_BUILTIN s_drawText = nullptr;
std::vector<std::string> s_texts;

void LoggedDrawText(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    if (argc >= 3) {
        const char* t = RValue_GetStringText(&args[2]);
        s_texts.push_back("x=" + Number(RValue_GetReal(&args[0])) + " y=" + Number(RValue_GetReal(&args[1])) + " | " +
                          (t ? t : Text(&args[2])));
    }
    s_drawText(result, self, other, argc, args);
}

void LogDrawText()
{
    int32_t id = -1;
    if (s_drawText || !Function_Find("draw_text", &id) || id < 0) return;
    const BuiltinFunctionEntry* entry = nullptr;
    int32_t count = 0;
    uint8_t flag = 0;
    Function_GetInfo(id, &entry, &s_drawText, &count, &flag);
    Function_Replace("draw_text", LoggedDrawText);
}

// The texts drawn at x 5 or x `right` in step k, as "x,y|text".
std::vector<std::string> OverlayTexts(const gameharness::Result& r, int k, double right)
{
    std::vector<std::string> rows;
    const std::string head = "text k=" + std::to_string(k) + " ";
    for (const std::string& p : r.probes) {
        if (p.rfind(head, 0) != 0) continue;
        const auto w = gameharness::ProbeWords(p.substr(0, p.find(" | ")));
        const double x = Get(w, "x");
        if (x == 5 || x == right) rows.push_back(w.at("x") + "," + w.at("y") + "|" + p.substr(p.find(" | ") + 3));
    }
    return rows;
}

std::string Want(const gameharness::Result& r, const std::string& key)
{
    const std::string head = "want " + key + " | ";
    for (const std::string& p : r.probes)
        if (p.rfind(head, 0) == 0) return p.substr(head.size());
    return "<missing " + key + ">";
}

}  // namespace

TEST(PlayroomE2E, CtrlShiftF4ShowsTheDebugOverlayWithItsRowsInPlace)
{
    constexpr int kCtrl = 17, kShift = 16, kF4 = 115;
    RoomRun run = RunRoom(Level({}, 100), 60, [](int k, CInstance* c) {
        if (k == 1) LogDrawText();
        for (const std::string& t : s_texts) Probe("text k=" + std::to_string(k) + " " + t);
        s_texts.clear();
        if (k == 5) gameharness::Key(kF4, true);  // F4 alone: nothing
        if (k == 6) gameharness::Key(kF4, false);
        if (k == 8) {
            gameharness::Key(kCtrl, true);
            gameharness::Key(kShift, true);
        }
        for (int press : {10, 30, 40}) {
            if (k == press) gameharness::Key(kF4, true);
            if (k == press + 1) gameharness::Key(kF4, false);
        }
        CInstance* h = First(kHero);
        if (k == 20 && h) {
            for (auto [key, v] : {std::pair{"hx", VAR_x}, {"hy", VAR_y}})
                Probe(std::string("want ") + key + " | " + TextOf(Builtin(h, v)));
            for (auto [key, v] : {std::pair{"vh", OWN_vh}, {"vv", OWN_vv}, {"vdirect", OWN_vdirect}, {"hdirect", OWN_hdirect}})
                Probe(std::string("want ") + key + " | " + Text(Own_Ref(h, v)));
            Probe(std::string("want blocked | ") + (OwnNumber(h, OWN_desblock) == -4 ? "Noone" : "Blocked!"));
            Probe("want cx | " + TextOf(Builtin(c, VAR_x)));
            Probe("want cy | " + TextOf(Builtin(c, VAR_y)));
            Probe("want iw | " + TextOf(GlobalNumber(OWN_ideal_width)));
            Probe("want ih | " + TextOf(GlobalNumber(OWN_ideal_height)));
            Probe("want size | " + TextOf(CallNumber(FN_display_get_width, {})) + " x " +
                  TextOf(CallNumber(FN_display_get_height, {})) + " (" + TextOf(GlobalNumber(OWN_aspect_ratio)) + ") ");
        }
        // The hero gone: its rows go and the blocked text reads "-1".
        if (k == 35 && h) {
            Temp done;
            Call(h, h, FN_instance_destroy, &done.value);
        }
        return " debug=" + Number(GlobalNumber(OWN_debug)) + " iw=" + Number(GlobalNumber(OWN_ideal_width));
    });
    const gameharness::Result& r = run.result;
    ASSERT_TRUE(r.ended) << Dump(r);
    auto& at = run.at;
    ASSERT_GT(at.size(), 50u) << Dump(r);
    const double right = Get(at[20], "iw") - 5, gui = Get(at[20], "guih");
    EXPECT_EQ(Get(at[6], "debug"), 0) << "F4 alone";
    EXPECT_EQ(Get(at[10], "debug"), 0);
    EXPECT_EQ(Get(at[11], "debug"), 1) << "switched on in the frame F4 was read";
    EXPECT_TRUE(OverlayTexts(r, 11, right).empty()) << "shown from the next frame";
    EXPECT_EQ(Get(at[31], "debug"), 0);
    EXPECT_FALSE(OverlayTexts(r, 31, right).empty()) << "the switch-off frame still draws it";
    EXPECT_TRUE(OverlayTexts(r, 32, right).empty());

    const std::vector<std::string> shown = OverlayTexts(r, 20, right);
    ASSERT_EQ(shown.size(), 17u) << Lines(r, 20, 20);
    const std::string size = Want(r, "size");
    EXPECT_EQ(shown[0].rfind("5," + Number(gui - 20) + "|" + size, 0), 0u) << shown[0];
    const std::string fps = shown[0].substr(shown[0].find('|') + 1 + size.size());
    EXPECT_GT(fps.size(), 3u);
    EXPECT_EQ(fps.substr(fps.size() - 3), "fps");
    EXPECT_EQ(fps.find_first_not_of("0123456789"), fps.size() - 3) << fps;
    const std::string x = Number(right) + ",";
    const std::vector<std::string> rest = {
        "5," + Number(gui - 35) + "|Alpha Build 0.2.5.3",
        "5," + Number(gui - 50) + "|Runtime 2.2.2.326",
        "5," + Number(gui - 65) + "|Os_type: os_windows",
        x + "5|DEBUG_ON",
        x + "20|" + Want(r, "iw") + " x " + Want(r, "ih"),
        x + "35|" + Want(r, "hx"),
        x + "50|" + Want(r, "hy"),
        x + "65|" + Want(r, "vh"),
        x + "80|" + Want(r, "vv"),
        x + "125|" + Want(r, "vdirect"),
        x + "140|" + Want(r, "hdirect"),
        x + "95|" + Want(r, "cx"),
        x + "110|" + Want(r, "cy"),
        x + "155|" + Want(r, "blocked"),
        x + "170|1",
        x + "185|axislh: 0",
    };
    EXPECT_EQ(std::vector<std::string>(shown.begin() + 1, shown.end()), rest);

    // Switched on again with no hero: the hero's rows are missing.
    const std::vector<std::string> alone = OverlayTexts(r, 50, right);
    std::vector<std::string> rows;
    for (const std::string& t : alone) rows.push_back(t.substr(0, t.find('|')));
    EXPECT_EQ(rows, (std::vector<std::string>{"5," + Number(gui - 20), "5," + Number(gui - 35), "5," + Number(gui - 50),
                                              "5," + Number(gui - 65), x + "5", x + "20", x + "95", x + "110", x + "155",
                                              x + "170", x + "185"}));
    ASSERT_EQ(alone.size(), 11u);
    EXPECT_EQ(alone[8], x + "155|-1");
}

// ---------------------------------------------------------------- 8. split screen

namespace {

double MapNumber(double map, const char* key)
{
    Temp m(map), k(key), r;
    CallNamed("ds_map_find_value", {&m.value, &k.value}, r);
    return Real(&r.value);
}

// Listener i's place as the audio engine holds it, "x,y", or "none".
std::string ListenerPlace(int i)
{
    Temp index(static_cast<double>(i)), info;
    CallNamed("audio_get_listener_info", {&index.value}, info);
    const double which = MapNumber(info.Real(), "index");
    Temp w(which), data;
    CallNamed("audio_listener_get_data", {&w.value}, data);
    const std::string place = Number(MapNumber(data.Real(), "x")) + "," + Number(MapNumber(data.Real(), "y"));
    for (RValue* map : {&info.value, &data.value}) {
        Temp r;
        CallNamed("ds_map_destroy", {map}, r);
    }
    return place;
}

}  // namespace

// Two heroes: two side-by-side ports, each view sized by the zoom and placed
// about its hero's smoothed point, a listener at each view's centre.
TEST(PlayroomE2E, SplitScreenGivesEachHeroHalfTheScreenAndAListener)
{
    PlayLevel level = Level({}, 100);
    level.records.back().insert(level.records.back().end(), {{"player_2_x", 300}, {"player_2_y", kHeroY}, {"pant_div", 1}});
    RoomRun run = RunRoom(level, 120, [](int k, CInstance* c) {
        if (k == 5) gameharness::StartAttempt();
        std::string words = " iw=" + Number(GlobalNumber(OWN_ideal_width)) + " ih=" + Number(GlobalNumber(OWN_ideal_height)) +
                            " listeners=" + Number(CallNumber(FN_audio_get_listener_count, {}));
        for (int i = 0; i < 2; ++i) {
            const std::string n = std::to_string(i);
            const double camera = Builtin(c, VAR_view_camera, i);
            words += " port" + n + "=" + Number(Builtin(c, VAR_view_xport, i)) + "," + Number(Builtin(c, VAR_view_yport, i)) +
                     "," + Number(Builtin(c, VAR_view_wport, i)) + "," + Number(Builtin(c, VAR_view_hport, i)) +
                     " visible" + n + "=" + Number(Builtin(c, VAR_view_visible, i)) +
                     " view" + n + "=" + Number(CallNumber(FN_camera_get_view_x, {camera})) + "," +
                     Number(CallNumber(FN_camera_get_view_y, {camera})) + "," +
                     Number(CallNumber(FN_camera_get_view_width, {camera})) + "," +
                     Number(CallNumber(FN_camera_get_view_height, {camera})) +
                     " corner" + n + "=" + Number(OwnAt(c, OWN_new_x_camera, i)) + "," + Number(OwnAt(c, OWN_new_y_camera, i));
            if (i < CallNumber(FN_audio_get_listener_count, {})) words += " listener" + n + "=" + ListenerPlace(i);
        }
        return words;
    });
    const gameharness::Result& r = run.result;
    ASSERT_TRUE(r.ended) << Dump(r);
    auto& at = run.at;
    const int start = FirstWhere(run, [](auto& w) { return Get(w, "lvl_start") == 1; });
    ASSERT_GT(start, 0) << Dump(r);
    ASSERT_GT(int(at.size()), start + 60) << Dump(r);
    for (int k : {start + 20, start + 60}) {
        auto& w = at[k];
        SCOPED_TRACE(k);
        const double iw = Get(w, "iw"), ih = Get(w, "ih"), zoom = Get(w, "zoom");
        ASSERT_EQ(Get(w, "shake"), 0);
        for (int i = 0; i < 2; ++i) {
            const std::string n = std::to_string(i);
            EXPECT_EQ(w.at("port" + n), Number(iw / 2 * i) + ",0," + Number(iw / 2) + "," + Number(ih));
            EXPECT_EQ(Get(w, "visible" + n), 1);
            // view x, y, width, height
            std::vector<double> view;
            std::stringstream in(w.at("view" + n));
            for (std::string part; std::getline(in, part, ',');) view.push_back(std::stod(part));
            ASSERT_EQ(view.size(), 4u);
            EXPECT_NEAR(view[2], iw / 2 * zoom, 1e-3);
            EXPECT_NEAR(view[3], ih * zoom, 1e-3);
            const std::string corner = w.at("corner" + n);
            const double cx = std::stod(corner.substr(0, corner.find(','))), cy = std::stod(corner.substr(corner.find(',') + 1));
            EXPECT_NEAR(view[0], cx, 1e-3) << "unshaken, the view's corner is the controller's";
            EXPECT_NEAR(view[1], cy, 1e-3);
            if (i < Get(w, "listeners")) {
                const std::string place = w.at("listener" + n);
                EXPECT_NEAR(std::stod(place.substr(0, place.find(','))), cx + view[2] / 2, 1e-3) << "at the view's centre";
                EXPECT_NEAR(std::stod(place.substr(place.find(',') + 1)), cy + view[3] / 2, 1e-3);
            }
        }
        // Each view follows its own hero: the first about x 100, the second about x 300.
        const auto cornerX = [&](const char* key) { return std::stod(w.at(key).substr(0, w.at(key).find(','))); };
        EXPECT_LT(cornerX("corner0"), cornerX("corner1"));
    }
    EXPECT_GE(Get(at[start + 60], "listeners"), 1) << "the listener count";
}
