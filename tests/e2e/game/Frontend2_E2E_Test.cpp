// The settings, player colour and credits screens in the running game: one
// run from an empty save area through the start-up road, the intro and the
// main menu; particles hidden and Spanish chosen in the settings, skin 2 and
// the colour typed into the HEX field on the colour screen, a link button of
// the credits clicked (a test opener on PATH records its arguments), and the
// quit question. Then the files the run wrote are read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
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
#include "runtime/Function_Registry.h"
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

// What the run does in the menu room, frame by frame from its first frame:
// a click is the button down at the end of a frame and up at the end of the
// next; keys and text go in one frame each.
struct Action {
    enum Kind { Click, Backspace, Text, Down, Up } kind;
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

const std::map<int, Action>* s_actions = &kMenuActions;
int s_menuFrame = -1, s_noticeClicks = 0;
std::map<int, std::pair<double, double>> s_ups;

void Do(int frame, const Action& a)
{
    if (a.kind == Action::Click) {
        MouseButton(a.x, a.y, true);
        s_ups[frame + 1] = {a.x, a.y};
    } else if (a.kind == Action::Down || a.kind == Action::Up) {
        MouseButton(a.x, a.y, a.kind == Action::Down);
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
    Ups(frame);
    if (g_RoomIndex == kIntroRoom) IntroFrame(frame);
    if (g_RoomIndex != kMenuRoom) return;
    if (s_menuFrame < 0) s_menuFrame = frame;
    Probe("menu " + std::to_string(int(bridge::Global_Real(bridge::OWN_menu_active))));
    const auto it = s_actions->find(frame - s_menuFrame);
    if (it != s_actions->end()) Do(frame, it->second);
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

// ---------------------------------------------------------------- harness cases

// The screens' own numbers in the running game. Colour screen first, while
// the window still has the start's scale: its hue cases need the mouse on
// exact GUI pixels, and the fade must have reached exactly 1 (about 350
// steps), so the panel no longer moves with the slide.
const std::map<int, Action> kCaseActions = {
    {30, {Action::Click, 10, 130}},    // Customize
    // The ring is read while held: the release stores the colour and takes
    // the hue back from it, and white has none.
    {420, {Action::Down, 130, 81}},    // the ring, straight above the centre
    {424, {Action::Up, 130, 81}},
    {430, {Action::Down, 90, 121}},    // the ring, straight left
    {434, {Action::Up, 90, 121}},
    {440, {Action::Click, 148, 195}},  // the "RGB" tab
    {450, {Action::Click, 140, 101}},  // the red slider at pan_x + 10
    {460, {Action::Click, 25, 30}},    // back
    {480, {Action::Click, 10, 170}},   // Settings
    {530, {Action::Click, 25, 203}},   // resolution, one decrease
    {540, {Action::Click, 200, 20}},   // "Audio"
    {550, {Action::Click, 80, 118}},   // the music slider at x 80
    {560, {Action::Click, 400, 20}},   // "Others"
    {570, {Action::Click, 46, 112}},   // the force slider at x 46
    {580, {Action::Click, 25, 30}},    // back
    {600, {Action::Click, 400, 260}},  // the credits
};

std::string Number(double d)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", d);
    return text;
}

// In the frames that ask for it, the skin buttons, the preview and the texts
// drawn, as probe lines.
bool s_logDraws = false;
PFUNC_BUILTIN s_drawSpriteExt = nullptr, s_drawText = nullptr;
void LoggedSpriteExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    if (s_logDraws && argc == 9) {
        const double sprite = RValue_GetReal(&args[0]), x = RValue_GetReal(&args[2]);
        if (sprite == 91 && RValue_GetReal(&args[1]) == 4) Probe("skin " + Number(x));
        if (sprite >= 5 && sprite <= 20 && x == 350)
            Probe("preview " + Number(RValue_GetReal(&args[4])) + " " + Number(RValue_GetReal(&args[5])));
    }
    s_drawSpriteExt(result, self, other, argc, args);
}
void LoggedText(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    if (s_logDraws && argc == 3 && RValue_GetStringText(&args[2])) Probe(std::string("text ") + RValue_GetStringText(&args[2]));
    s_drawText(result, self, other, argc, args);
}

double OwnOf(double object, bridge::OwnName v, int32_t index = ARRAY_INDEX_NONE)
{
    CInstance* inst = First(object);
    if (!inst) return -999;
    RValue* slot = inst->SlotByIndex(v);
    if (index != ARRAY_INDEX_NONE) slot = RValue_ArrayElementPtr(slot, index);
    return slot ? RValue_GetReal(slot) : -999;
}

void CreditsCases(int f)
{
    constexpr double kCredits = 25;
    CInstance* credits = First(kCredits);
    if (!credits) return;
    if (f == 640) {
        const char* body = RValue_GetStringText(credits->SlotByIndex(bridge::OWN_credits));
        std::string text = body ? body : "", first = text.substr(0, text.find('\n'));
        Probe("credits lines " + std::to_string(std::count(text.begin(), text.end(), '\n') + 1) + " first [" + first + "]");
    }
    if (f == 650) {
        const double below = -171 - OwnOf(kCredits, bridge::OWN_text_heights, 0) - 2;
        bridge::Own_SetReal(credits, bridge::OWN_ypos, below);
        bridge::Own_SetReal(credits, bridge::OWN_new_ypos, below);
    }
    if (f == 651) Probe("credits ypos " + Number(OwnOf(kCredits, bridge::OWN_ypos)));
    if (f == 660) bridge::CallDo(nullptr, nullptr, bridge::FN_game_end);
}

void CaseFrame(int frame)
{
    if (frame == 1) {
        s_drawSpriteExt = gameharness::BuiltinRoutine("draw_sprite_ext");
        s_drawText = gameharness::BuiltinRoutine("draw_text");
        Function_Replace("draw_sprite_ext", LoggedSpriteExt);
        Function_Replace("draw_text", LoggedText);
        s_actions = &kCaseActions;
    }
    Frame(frame);
    const int f = s_menuFrame < 0 ? -1 : frame - s_menuFrame;
    // Logged from the next frame's drawing on.
    s_logDraws = f == 99 || f == 520 || f == 531 || (f >= 551 && f <= 553) || f == 571;
    constexpr double kColour = 48;
    if (f == 422 || f == 432) Probe("hue " + Number(OwnOf(kColour, bridge::OWN_hsv, 0)));
    if (f == 455) Probe("red " + Number(OwnOf(kColour, bridge::OWN_rgb, 0)));
    if (f == 520) bridge::Global_SetReal(bridge::OWN_resolution, 2);
    if (f == 555) Probe("music " + Number(bridge::Global_Real(bridge::OWN_mus_volume)));
    if (f == 575) Probe("force " + Number(bridge::Global_Real(bridge::OWN_force_cpu)));
    CreditsCases(f);
}

// The probe lines that begin with the head, without it.
std::vector<std::string> Values(const gameharness::Result& r, const std::string& head)
{
    std::vector<std::string> out;
    for (const std::string& p : r.probes)
        if (p.rfind(head, 0) == 0) out.push_back(p.substr(head.size()));
    return out;
}

bool Has(const std::vector<std::string>& values, const std::string& v)
{
    return std::find(values.begin(), values.end(), v) != values.end();
}

TEST(Frontend2E2E, HarnessCasesOfTheThreeScreens)
{
    gameharness::Plan plan;
    plan.lastFrame = 2500;
    plan.seconds = 150;
    plan.arguments = {"-inawindow"};
    plan.probe = CaseFrame;
    const gameharness::Result r = gameharness::Run(plan);
    ASSERT_TRUE(r.ended) << All(r);
    EXPECT_EQ(r.exitCode, 0) << All(r);

    // The skin buttons and the preview at 480 x 270.
    EXPECT_EQ(Values(r, "skin "), (std::vector<std::string>{"187", "223", "259", "295"})) << All(r);
    EXPECT_EQ(Values(r, "preview "), std::vector<std::string>{"4.5 4.5"}) << All(r);
    // The ring straight up and straight left; the red slider at pan_x + 10.
    EXPECT_EQ(Values(r, "hue "), (std::vector<std::string>{"64", "128"})) << All(r);
    EXPECT_EQ(Values(r, "red "), std::vector<std::string>{"153"});
    // Resolution 2, then one decrease; the music and force sliders.
    const std::vector<std::string> texts = Values(r, "text ");
    EXPECT_TRUE(Has(texts, "(960 x 540)")) << All(r);
    EXPECT_TRUE(Has(texts, "50%")) << All(r);
    EXPECT_EQ(Values(r, "music "), std::vector<std::string>{"0.5"});
    EXPECT_EQ(Values(r, "force "), std::vector<std::string>{"10"});
    const std::string settings = ReadFile(Saved(r, "User_data.zqx"));
    EXPECT_NE(settings.find("resolution=\"1.500000\"\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("mus_volume=\"0.500000\"\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("force_cpu=\"10.000000\"\r\n"), std::string::npos) << settings;
    // The credits body keeps its 34 lines, the first a blank heading line,
    // and wraps past -171 - its height.
    EXPECT_EQ(Values(r, "credits lines "), std::vector<std::string>{"34 first []"}) << All(r);
    EXPECT_EQ(Values(r, "credits ypos "), std::vector<std::string>{"310"}) << All(r);
    fs::remove_all(r.folder);
}

}  // namespace
