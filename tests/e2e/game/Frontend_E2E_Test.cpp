// The front end in the running game, from an empty save area through the
// real start-up road: the intro's notices closed by clicks, its scene and
// sounds in order, the main menu with its column where it belongs, the quit
// question ending the game; then the menu's and the support notice's tables
// with the mouse sent as window events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Game_Harness.h"
#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"
#include "runtime/Function_Registry.h"
#include "support/Png_Files.h"
#include "world/Instance.h"
#include "world/Room_Switch.h"

namespace fs = std::filesystem;
using gameharness::MouseButton;
using gameharness::Plan;
using gameharness::Probe;
using gameharness::Result;

namespace {

constexpr double kIntro = 44, kCamera = 26, kMenu = 50, kSupport = 54, kTitle = 40;
constexpr int kIntroRoom = 2, kMenuRoom = 3, kSupportRoom = 6;

// ---------------------------------------------------------------- in the child

CInstance* First(double object)
{
    bridge::Temp o(object), n(0), id;
    bridge::Call(nullptr, nullptr, bridge::FN_instance_find, &id.value, &o, &n);
    return Instance_FindById(RValue_GetInt32(&id.value));
}

double OwnOf(CInstance* inst, bridge::OwnName v)
{
    const RValue* slot = inst->SlotByIndex(v);
    return slot->Kind() == VALUE_UNDEFINED || slot->Kind() == VALUE_UNSET ? -999 : RValue_GetReal(slot);
}

std::string Number(double d)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", d);
    return text;
}

// Every audio_play_sound call as a probe line "sound <index>".
PFUNC_BUILTIN s_playSound = nullptr;
void LoggedPlaySound(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    Probe("sound " + Number(argc > 0 ? RValue_GetReal(&args[0]) : -1));
    s_playSound(result, self, other, argc, args);
}

void LogSounds()
{
    s_playSound = gameharness::BuiltinRoutine("audio_play_sound");
    if (s_playSound) Function_Replace("audio_play_sound", LoggedPlaySound);
}

// A click at a GUI point: down at the end of this frame, up at the end of
// the next, so the step after that sees the release.
struct Clicks {
    std::map<int, std::pair<double, double>> ups;
    void At(int frame, double x, double y)
    {
        MouseButton(x, y, true);
        ups[frame + 1] = {x, y};
    }
    void Run(int frame)
    {
        const auto it = ups.find(frame);
        if (it == ups.end()) return;
        MouseButton(it->second.first, it->second.second, false);
        ups.erase(it);
    }
};

// The run's state in the child (each run forks its own child).
Clicks s_clicks;
int s_menuFrame = -1, s_supportFrame = -1;
int s_noticeClicks = 0;

void ProbeMenu(int frame)
{
    if (s_menuFrame < 0) {
        s_menuFrame = frame;
        if (CInstance* camera = First(kCamera)) Probe("wipe " + Number(OwnOf(camera, bridge::OWN_xp1)));
    }
    Probe("menu " + Number(bridge::Global_Real(bridge::OWN_menu_active)));
}

// The intro, its notices closed as soon as each is live.
void IntroFrame(int frame, bool click)
{
    CInstance* intro = First(kIntro);
    if (!intro) return;
    const double event = OwnOf(intro, bridge::OWN_event);
    Probe("event " + Number(event));
    if (!click || !s_clicks.ups.empty()) return;
    if ((event == -2 && s_noticeClicks == 0) || (event == -1 && s_noticeClicks == 1)) {
        s_clicks.At(frame, 240, 250);
        ++s_noticeClicks;
    }
}

// The menu's quit question: corner 0, then "Exit" (and "Cancel" after it).
void QuitFrame(int frame, bool cancelToo)
{
    const int f = frame - s_menuFrame;
    if (f == 40) gameharness::Save(frame);
    if (f == 45) s_clicks.At(frame, 60, 25);
    if (f == 60) s_clicks.At(frame, 300, 155);
    if (f == 61) Probe("exit released next");
    if (cancelToo && f == 70) s_clicks.At(frame, 150, 155);
}

void StartRoad(int frame)
{
    if (frame == 1) LogSounds();
    s_clicks.Run(frame);
}

// ---------------------------------------------------------------- in the parent

std::vector<std::string> Values(const Result& r, const std::string& head)
{
    std::vector<std::string> out;
    for (const std::string& p : r.probes)
        if (p.rfind(head, 0) == 0) out.push_back(p.substr(head.size()));
    return out;
}

// The first frame with this room, or -1.
int FirstFrameIn(const Result& r, int room)
{
    for (const std::string& p : r.probes) {
        int frame = 0, in = 0;
        if (std::sscanf(p.c_str(), "frame %d room %d", &frame, &in) == 2 && in == room) return frame;
    }
    return -1;
}

int LastFrame(const Result& r)
{
    int last = 0;
    for (const std::string& p : r.probes) std::sscanf(p.c_str(), "frame %d", &last);
    return last;
}

// The frame whose probes hold the line, or -1.
int FrameOf(const Result& r, const std::string& line)
{
    int frame = -1;
    for (const std::string& p : r.probes) {
        if (p.rfind("frame ", 0) == 0) std::sscanf(p.c_str(), "frame %d", &frame);
        if (p == line) return frame;
    }
    return -1;
}

std::string Probe1(const Result& r, int frame, const std::string& head)
{
    for (const std::string& p : r.At(frame))
        if (p.rfind(head, 0) == 0) return p.substr(head.size());
    return "none";
}

// Consecutive distinct values.
std::vector<std::string> Distinct(const std::vector<std::string>& values)
{
    std::vector<std::string> out;
    for (const std::string& v : values)
        if (out.empty() || out.back() != v) out.push_back(v);
    return out;
}

// The whole road: the notices clicked away, the scene, the menu and its quit
// question ("Cancel" after "Exit" when asked).
Result IntroToQuit(bool cancelToo)
{
    Plan plan;
    plan.lastFrame = 1500;
    plan.seconds = 120;
    plan.arguments = {"-inawindow"};
    plan.probe = [cancelToo](int frame) {
        StartRoad(frame);
        if (g_RoomIndex == kIntroRoom) IntroFrame(frame, true);
        if (g_RoomIndex != kMenuRoom) return;
        ProbeMenu(frame);
        QuitFrame(frame, cancelToo);
    };
    return gameharness::Run(plan);
}

TEST(FrontendE2E, IntroNoticesSceneMenuAndQuit)
{
    const Result r = IntroToQuit(false);
    ASSERT_TRUE(r.ended) << All(r);
    EXPECT_EQ(r.exitCode, 0) << All(r);

    // The notices, then the scene's moments in order, and their sounds.
    EXPECT_EQ(Distinct(Values(r, "event ")),
              (std::vector<std::string>{"-2", "-1", "-3", "0", "1", "2", "3", "4"}))
        << All(r);
    EXPECT_EQ(Values(r, "sound "), (std::vector<std::string>{"0", "8", "3"})) << All(r);
    const int menu = FirstFrameIn(r, kMenuRoom);
    ASSERT_GT(menu, 0) << All(r);
    EXPECT_LT(menu, 900) << "the menu within the frame bound";
    EXPECT_EQ(Probe1(r, menu, "menu "), "-1");
    // The wipe leaves about 386 pixels of each half covered in the first frame.
    EXPECT_NEAR(std::stod(Probe1(r, menu, "wipe ")) + 1, 385.6, 1e-3);

    // The column where the menu puts it, with its gaps.
    int width = 0, height = 0;
    const fs::path saved = r.folder / "ludaxis" / ("frame_" + std::to_string(menu + 40) + ".png");
    const std::vector<uint8_t> rgba = pngfiles::Read(saved.string(), &width, &height);
    ASSERT_FALSE(rgba.empty()) << saved;
    const double scale = width / 480.0;
    auto background = [&](double gx, double gy) {
        const size_t i = (size_t(gy * scale) * size_t(width) + size_t(gx * scale)) * 4;
        return std::abs(int(rgba[i]) - 0x10) < 6 && std::abs(int(rgba[i + 1]) - 0x18) < 6 &&
               std::abs(int(rgba[i + 2]) - 0x20) < 6;
    };
    for (double y : {74.0, 90.0, 106.0, 114.0, 130.0, 146.0, 154.0, 170.0, 186.0})
        EXPECT_FALSE(background(150, y + 0.5)) << "button at y " << y;
    for (double y : {71.0, 110.0, 150.0, 189.0}) EXPECT_TRUE(background(150, y + 0.5)) << "gap at y " << y;

    // Each button shows its picture in the part of it that lies on the
    // screen: play and settings at the column's right end, the door that
    // quits in the top-left corner, the house that keeps the menu in the
    // bottom-left one, the star of the credits in the bottom-right one.
    auto near = [&](double gx, double gy, int r, int g, int b) {
        const size_t i = (size_t(gy * scale) * size_t(width) + size_t(gx * scale)) * 4;
        return std::abs(int(rgba[i]) - r) < 40 && std::abs(int(rgba[i + 1]) - g) < 40 && std::abs(int(rgba[i + 2]) - b) < 40;
    };
    const struct {
        const char* what;
        double x, y;
        int r, g, b;
    } pictures[] = {
        {"play triangle", 142.5, 90.5, 255, 255, 255}, {"play button's face", 120.5, 90.5, 0x28, 0x30, 0x40},
        {"settings gear", 147.5, 170.5, 255, 255, 255}, {"quit door's leaf", 45.5, 26.5, 255, 255, 255},
        {"home's wall", 46.5, 252.5, 255, 255, 255},    {"home's door", 52.5, 253.5, 0x28, 0x30, 0x40},
        {"credits star", 428.5, 246.5, 0xFF, 0xC8, 0x30},
    };
    for (const auto& p : pictures) {
        const size_t i = (size_t(p.y * scale) * size_t(width) + size_t(p.x * scale)) * 4;
        EXPECT_TRUE(near(p.x, p.y, p.r, p.g, p.b))
            << p.what << ": " << int(rgba[i]) << "," << int(rgba[i + 1]) << "," << int(rgba[i + 2]);
    }

    // Corner 0 opens the quit question one step after its release; "Exit"
    // ends the game room_speed x 0.6 steps after its own.
    const int corner = menu + 45 + 2;
    EXPECT_EQ(Probe1(r, corner, "menu "), "-1");
    EXPECT_EQ(Probe1(r, corner + 1, "menu "), "0");
    const int exitStep = FrameOf(r, "exit released next") + 1;
    EXPECT_EQ(LastFrame(r), exitStep + 36) << All(r);
    fs::remove_all(r.folder);
}

TEST(FrontendE2E, ExitThenCancelStillEnds)
{
    const Result r = IntroToQuit(true);
    ASSERT_TRUE(r.ended) << All(r);
    EXPECT_EQ(r.exitCode, 0);
    const int exitStep = FrameOf(r, "exit released next") + 1;
    EXPECT_EQ(LastFrame(r), exitStep + 36) << All(r);
    const std::vector<std::string> menu = Values(r, "menu ");
    ASSERT_FALSE(menu.empty()) << All(r);
    EXPECT_EQ(menu.back(), "-1") << "Cancel brought the menu back";
    fs::remove_all(r.folder);
}

TEST(FrontendE2E, WithoutClicksTheFirstNoticeStays)
{
    Plan plan;
    plan.lastFrame = 500;
    plan.arguments = {"-inawindow"};
    plan.probe = [](int frame) {
            if (g_RoomIndex == kIntroRoom) IntroFrame(frame, false);
    };
    const Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << All(r);
    ASSERT_GT(FirstFrameIn(r, kIntroRoom), 0) << All(r);
    EXPECT_EQ(Probe1(r, 500, "event "), "-2") << All(r);
    EXPECT_EQ(Distinct(Values(r, "event ")), std::vector<std::string>{"-2"});
    fs::remove_all(r.folder);
}

// ---------------------------------------------------------------- tables

// Skips the intro: the menu room follows the loader at once.
void SkipIntro()
{
    if (g_RoomIndex == kIntroRoom) bridge::CallDo(nullptr, nullptr, bridge::FN_room_goto, kMenuRoom);
}

void MenuTables(int frame)
{
    StartRoad(frame);
    SkipIntro();
    if (g_RoomIndex != kMenuRoom) return;
    ProbeMenu(frame);
    const int f = frame - s_menuFrame;
    if (f == 2) {
        bridge::Temp x(240), y(40), object(kTitle), id;
        RValue* args[] = {&x.value, &y.value, &object.value};
        lxs_Script_instance_create(nullptr, nullptr, &id.value, 3, args);
    }
    if (CInstance* title = First(kTitle)) Probe("grow " + Number(OwnOf(title, bridge::OWN_grow)));
    if (CInstance* camera = First(kCamera)) Probe("xp1 " + Number(OwnOf(camera, bridge::OWN_xp1)));
    if (f == 30) s_clicks.At(frame, 176, 90);
    if (f == 35) s_clicks.At(frame, 175, 90);
    if (f == 45) bridge::Global_SetReal(bridge::OWN_menu_active, -1);
    if (f == 50) s_clicks.At(frame, 10, 90);
    if (f == 52) {
        MouseButton(10, 170, true);
        MouseButton(10, 170, false);
    }
    if (f == 60) bridge::Global_SetReal(bridge::OWN_move_to_room, 1);
    if (f == 450) bridge::CallDo(nullptr, nullptr, bridge::FN_game_end);
}

// Lengths of the runs of equal values, without the first and last run.
std::vector<std::pair<std::string, int>> InnerRuns(const std::vector<std::string>& values)
{
    std::vector<std::pair<std::string, int>> runs;
    for (const std::string& v : values) {
        if (runs.empty() || runs.back().first != v) runs.push_back({v, 0});
        ++runs.back().second;
    }
    if (runs.size() < 2) return {};
    return {runs.begin() + 1, runs.end() - 1};
}

TEST(FrontendE2E, MenuSelectionsWipeAndTitleLogoPhases)
{
    Plan plan;
    plan.lastFrame = 1200;
    plan.seconds = 120;
    plan.arguments = {"-inawindow"};
    plan.probe = MenuTables;
    const Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << All(r);
    const int m = FirstFrameIn(r, kMenuRoom);
    ASSERT_GT(m, 0) << All(r);

    // (176, 90) is on nothing; (175, 90) on column button 0, selected one
    // step after the release.
    EXPECT_EQ(Probe1(r, m + 34, "menu "), "-1");
    EXPECT_EQ(Probe1(r, m + 37, "menu "), "-1");
    EXPECT_EQ(Probe1(r, m + 38, "menu "), "1");
    // Two releases in consecutive steps: the last wins, one step after it.
    EXPECT_EQ(Probe1(r, m + 53, "menu "), "-1");
    EXPECT_EQ(Probe1(r, m + 54, "menu "), "3") << All(r);

    // Announced at the end of frame m + 60: the bars open for 18 steps and
    // close from the 19th.
    int closing = -1;
    for (int step = 1; step <= 30 && closing < 0; ++step)
        if (std::stod(Probe1(r, m + 60 + step, "xp1 ")) > std::stod(Probe1(r, m + 59 + step, "xp1 "))) closing = step;
    EXPECT_EQ(closing, 19);

    // The logo's phases: grow 89 steps, shrink 90 (the alarms counted in
    // index order within a step).
    const auto runs = InnerRuns(Values(r, "grow "));
    ASSERT_GE(runs.size(), 3u) << All(r);
    for (const auto& [value, length] : runs) EXPECT_EQ(length, value == "1" ? 89 : 90) << value;
    fs::remove_all(r.folder);
}

// The first draw_text_transformed of a frame in the support room: its scale.
PFUNC_BUILTIN s_drawTextTransformed = nullptr;
bool s_scaleSeen = false;
void LoggedTextTransformed(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    if (!s_scaleSeen && g_RoomIndex == kSupportRoom && argc >= 4) {
        s_scaleSeen = true;
        Probe("scale " + Number(RValue_GetReal(&args[3])));
    }
    s_drawTextTransformed(result, self, other, argc, args);
}

void SupportTables(int frame)
{
    StartRoad(frame);
    if (frame == 1) {
        s_drawTextTransformed = gameharness::BuiltinRoutine("draw_text_transformed");
        Function_Replace("draw_text_transformed", LoggedTextTransformed);
    }
    s_scaleSeen = false;
    if (g_RoomIndex == kIntroRoom) bridge::CallDo(nullptr, nullptr, bridge::FN_room_goto, kSupportRoom);
    if (g_RoomIndex == kMenuRoom) return Probe("menu room");
    if (g_RoomIndex != kSupportRoom) return;
    if (s_supportFrame < 0) s_supportFrame = frame;
    CInstance* notice = First(kSupport);
    if (!notice) return;
    Probe("size " + Number(OwnOf(notice, bridge::OWN_btn_back_size)));
    bridge::Temp alarm;
    bridge::Builtin_Get(notice, bridge::VAR_alarm, 0, &alarm.value);
    Probe("alarm " + Number(RValue_GetReal(&alarm.value)));
    const int f = frame - s_supportFrame;
    if (f == 0) {
        bridge::CallDo(notice, notice, bridge::FN_draw_set_font, 2);
        bridge::Temp h;
        bridge::Call(notice, notice, bridge::FN_string_height, &h.value, notice->SlotByIndex(bridge::OWN_txt));
        Probe("text height " + Number(RValue_GetReal(&h.value)));
        MouseButton(25, 30, true);
    }
    if (f == 2) MouseButton(25, 30, false);
    if (f == 12) s_clicks.At(frame, 25, 30);
}

TEST(FrontendE2E, SupportNoticeBackButtonAndScale)
{
    Plan plan;
    plan.lastFrame = 600;
    plan.arguments = {"-inawindow"};
    plan.probe = SupportTables;
    const Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << All(r);
    const int s = FirstFrameIn(r, kSupportRoom);
    ASSERT_GT(s, 0) << All(r);

    // Held over the back button: 1, 1.09, 1.153.
    EXPECT_EQ(Probe1(r, s, "size "), "1");
    EXPECT_EQ(Probe1(r, s + 1, "size "), "1.09");
    EXPECT_EQ(Probe1(r, s + 2, "size "), "1.153");
    // Released: the wait of 36 steps, restarted by the second release.
    EXPECT_EQ(Probe1(r, s + 3, "alarm "), "36");
    EXPECT_EQ(Probe1(r, s + 14, "alarm "), "36") << All(r);
    EXPECT_EQ(FirstFrameIn(r, kMenuRoom), s + 14 + 36 + 1) << All(r);

    // On a 480 x 270 GUI the text, wider than high, is scaled to fit 230
    // pixels of height.
    const double height = std::stod(Probe1(r, s, "text height "));
    ASSERT_GT(height, 0);
    EXPECT_NEAR(std::stod(Probe1(r, s, "scale ")), std::min(1.0, 230.0 / height), 1e-6);
    fs::remove_all(r.folder);
}

}  // namespace
