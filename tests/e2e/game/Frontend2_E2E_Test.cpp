// The settings, player colour and credits screens in the running game: one
// run from an empty save area through the start-up road, the intro and the
// main menu; particles hidden and Spanish chosen in the settings, skin 2 and
// the colour typed into the HEX field on the colour screen, a link button of
// the credits clicked (a test opener on PATH records its arguments), and the
// quit question. Then the files the run wrote are read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Game_Harness.h"
#include "bridge/Bridge_Code.h"
#include "levels/Levels_Cipher.h"
#include "levels/Levels_Setting.h"
#include "library/ini/IniFile.h"
#include "platform/Platform_Events.h"
#include "platform/Platform_System.h"
#include "shell/Platform_Services.h"
#include "world/Instance.h"
#include "world/Room_Switch.h"

namespace fs = std::filesystem;
using gameharness::MouseButton;
using gameharness::Probe;

namespace {

constexpr double kIntro = 44;
constexpr int kIntroRoom = 2, kMenuRoom = 3;
constexpr int kBackspace = 8;

// ---------------------------------------------------------------- in the child

CInstance* First(double object)
{
    bridge::Temp o(object), n(0), id;
    bridge::Call(nullptr, nullptr, bridge::FN_instance_find, &id.value, &o, &n);
    return Instance_FindById(RValue_GetInt32(&id.value));
}

// The start road gives view 0 of every later room a 1 x 1 port, which maps
// one window pixel to 60 GUI pixels; until the sizing is mended, the
// front-end rooms get the window's size once the road has set them up.
bool s_portsSet = false;
void WindowSizedPorts()
{
    if (s_portsSet || g_RoomIndex != 1) return;
    s_portsSet = true;
    for (double room : {double(kIntroRoom), double(kMenuRoom)})
        bridge::CallDo(nullptr, nullptr, bridge::FN_room_set_viewport, room, 0, 1, 0, 0, 480, 270);
}

// What the run does in the menu room, frame by frame from its first frame:
// a click is the button down at the end of a frame and up at the end of the
// next; keys and text go in one frame each.
struct Action {
    enum Kind { Click, Backspace, Text } kind;
    double x = 0, y = 0;
    const char* text = "";
};
const std::map<int, Action> kMenuActions = {
    {40, {Action::Click, 10, 170}},     // Settings
    {60, {Action::Click, 25, 158}},     // "Hide particles"
    {70, {Action::Click, 25, 230}},     // the previous language: Spanish
    {80, {Action::Click, 25, 30}},      // back
    {120, {Action::Click, 10, 130}},    // Customize
    {150, {Action::Click, 259, 245}},   // skin 2
    {160, {Action::Click, 184, 195}},   // the "HEX" tab
    {170, {Action::Click, 130, 121}},   // the field
    {175, {Action::Backspace}},         {177, {Action::Backspace}}, {179, {Action::Backspace}},
    {181, {Action::Backspace}},         {183, {Action::Backspace}}, {185, {Action::Backspace}},
    {190, {Action::Text, 0, 0, "FF8000"}},
    {200, {Action::Click, 130, 146}},   // SET
    {210, {Action::Click, 25, 30}},     // back
    {250, {Action::Click, 400, 260}},   // the credits' corner
    {300, {Action::Click, 12, 181}},    // link button 3
    {340, {Action::Click, 25, 30}},     // back (once the button has dropped in)
    {380, {Action::Click, 60, 25}},     // the quit question
    {400, {Action::Click, 300, 155}},   // "Exit"
};

int s_menuFrame = -1, s_noticeClicks = 0;
std::map<int, std::pair<double, double>> s_ups;

void Do(int frame, const Action& a)
{
    if (a.kind == Action::Click) {
        MouseButton(a.x, a.y, true);
        s_ups[frame + 1] = {a.x, a.y};
    } else if (a.kind == Action::Backspace) {
        gameharness::Key(kBackspace, true);
        s_ups[frame + 1] = {-1, -1};
    } else {
        Platform_QueueText(a.text);
    }
}

void Ups(int frame)
{
    const auto it = s_ups.find(frame);
    if (it == s_ups.end()) return;
    if (it->second.first < 0) gameharness::Key(kBackspace, false);
    else MouseButton(it->second.first, it->second.second, false);
    s_ups.erase(it);
}

// The intro's two notices, each clicked away once it is live.
void IntroFrame(int frame)
{
    CInstance* intro = First(kIntro);
    if (!intro || !s_ups.empty()) return;
    const double event = RValue_GetReal(intro->SlotByIndex(bridge::OWN_event));
    if ((event == -2 && s_noticeClicks == 0) || (event == -1 && s_noticeClicks == 1)) {
        MouseButton(240, 250, true);
        s_ups[frame + 1] = {240, 250};
        ++s_noticeClicks;
    }
}

// The off-screen run has no desktop, where the game only names the page it
// would open; it is given one, so the page goes to the opener on PATH.
bool Desktop() { return true; }
constexpr UrlLauncher kDesktop = {Desktop, PlatformSys_OpenInBrowser};

void Frame(int frame)
{
    if (frame == 1) OpenURL_SetLauncher(&kDesktop);
    WindowSizedPorts();
    Ups(frame);
    if (g_RoomIndex == kIntroRoom) IntroFrame(frame);
    if (g_RoomIndex != kMenuRoom) return;
    if (s_menuFrame < 0) s_menuFrame = frame;
    Probe("menu " + std::to_string(int(bridge::Global_Real(bridge::OWN_menu_active))));
    const auto it = kMenuActions.find(frame - s_menuFrame);
    if (it != kMenuActions.end()) Do(frame, it->second);
}

// ---------------------------------------------------------------- in the parent

std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The save-area file of that name, wherever the run put it.
fs::path Saved(const gameharness::Result& r, const std::string& name)
{
    for (const auto& e : fs::recursive_directory_iterator(r.folder))
        if (e.path().filename() == name) return e.path();
    return {};
}

std::string All(const gameharness::Result& r)
{
    std::string all;
    for (const std::string& l : r.probes) all += l + "\n";
    return all + r.out;
}

// A test opener first on PATH: it appends its argument count and arguments,
// one a line, to a log beside it.
struct Opener {
    fs::path dir = fs::temp_directory_path() / ("lx_opener_" + std::to_string(getpid()));
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    Opener()
    {
        fs::create_directories(dir);
        const fs::path script = dir / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> \"" << (dir / "log").string() << "\"\n";
        fs::permissions(script, fs::perms::owner_all);
        setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    }
    ~Opener()
    {
        setenv("PATH", oldPath.c_str(), 1);
        fs::remove_all(dir);
    }
    // The opener runs detached from the game, so its log may come a little
    // after the game has ended.
    std::string Log() const
    {
        for (int i = 0; i < 100 && !fs::exists(dir / "log"); ++i) usleep(50000);
        usleep(50000);
        return ReadFile(dir / "log");
    }
};

TEST(Frontend2E2E, SettingsColourAndCreditsWriteTheirFilesAndOpenTheLink)
{
    Opener opener;
    gameharness::Plan plan;
    plan.lastFrame = 2000;
    plan.seconds = 150;
    plan.arguments = {"-inawindow"};
    plan.probe = Frame;
    const gameharness::Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << All(r);
    EXPECT_EQ(r.exitCode, 0) << All(r);

    const std::string settings = ReadFile(Saved(r, "User_data.zqx"));
    EXPECT_NE(settings.find("hide_particles=\"1.000000\"\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("languaje=\"Español\"\r\n"), std::string::npos) << settings;
    const size_t options = settings.find("[player_options]\r\n");
    ASSERT_NE(options, std::string::npos) << settings;
    const size_t colour = settings.find("color=\"ff8000\"\r\n", options);
    EXPECT_NE(colour, std::string::npos) << settings;
    EXPECT_EQ(settings.find('[', options + 1) > colour, true) << "the colour in its own section";

    const std::string cipher = ReadFile(Saved(r, "User_account.zqx"));
    std::vector<uint8_t> bytes(cipher.begin(), cipher.end());
    Cipher_Transform(bytes.data(), bytes.size(), false, Cipher_Setting().accountKey);
    IniFile account;
    account.ParseText(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const char* skin = account.ReadText("Player", "spr_player", nullptr);
    ASSERT_NE(skin, nullptr) << std::string(bytes.begin(), bytes.end());
    EXPECT_STREQ(skin, "2.000000");

    EXPECT_EQ(opener.Log(), "1\nhttps://glimmo-levels.000webhostapp.com/\n") << All(r);
    fs::remove_all(r.folder);
}

}  // namespace
