// The game as a player meets it on a desktop: the real program started as
// ./run starts it, on an X server of the test's own with a window manager;
// its window appearing, filling the display or sitting in a frame, what the
// screen shows, real pointer input, and the window manager's close.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "Test_Paths.h"
#include "Game_Screen.h"
#include "support/Png_Files.h"

namespace fs = std::filesystem;
using namespace xsession;

namespace {

class GameOnDesktop : public ::testing::Test, protected GameScreen {
protected:
    fs::path area;  // the game's save area, kept over a restart

    void SetUp() override
    {
        char pattern[] = "/tmp/lx_desktop_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        area = pattern;
    }
    void TearDown() override
    {
        game.Stop();
        std::error_code ec;
        fs::remove_all(area, ec);
    }

    void StartServer(int w, int h)
    {
        std::string error;
        ASSERT_TRUE(x.Start(w, h, &error)) << error;
    }

    // The program and its data file as ./run starts them, on this display's
    // window system with no sound card and a save area of the test's own.
    void StartGame()
    {
        window = 0;
        const std::string program = LX_PLAYER_PATH;
        ASSERT_TRUE(game.Start({program},
                               {"DISPLAY=" + x.Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                "XDG_DATA_HOME=" + area.string()},
                               area.string()));
        game.FirstSeen("Entering main loop.");
        ASSERT_TRUE(WaitForWindow(30)) << "no window: " << game.Output();
    }

    bool InAWindowOf(int width, int height)
    {
        int l = 0, t = 0, w = 0, h = 0;
        return x.Viewable(window) && x.Geometry(window, &l, &t, &w, &h) && w == width && h == height &&
               (l > 0 || t > 0);
    }
    // GameScreen's waits; the last screen of a wait that failed is left in
    // the build folder.
    bool WaitForScreen(const std::function<bool(const GuiMap&)>& shown, double seconds = 60, bool still = false)
    {
        return WaitForImage([&] { return x.Grab(); }, shown, seconds, still);
    }
    bool WaitForImage(const std::function<Image()>& grab, const std::function<bool(const GuiMap&)>& shown,
                      double seconds, bool still)
    {
        const bool seen = GameScreen::WaitForImage(grab, shown, seconds, still);
        if (!seen)
            pngfiles::Write((fs::path(LX_TEST_BINARY_DIR) / "display_last_screen.png").string(), screen.width,
                            screen.height, screen.rgba);
        return seen;
    }

    // Waits for the frame (of the screen or the window) to settle on its
    // kept reference; a software rasteriser may round a few edges another
    // way, so a little of the picture may differ. With LX_UPDATE_REFERENCES
    // set, a missing reference is written from this run once the frame has
    // stayed the same for two seconds. The last frame of a failed wait is
    // left in the build folder to look at.
    void ExpectSettlesOnKept(const std::function<Image()>& grab, const std::string& name)
    {
        const fs::path reference = fs::path(LX_DISPLAY_REFERENCE_DIR) / (name + ".png");
        if (!fs::exists(reference) && std::getenv("LX_UPDATE_REFERENCES")) {
            Image last;
            auto since = std::chrono::steady_clock::now();
            ASSERT_TRUE(WaitFor(60, [&] {
                const Image now = grab();
                if (last.width != now.width || Differing(last, now, 0) != 0) since = std::chrono::steady_clock::now();
                last = now;
                return std::chrono::steady_clock::now() - since >= std::chrono::seconds(2);
            }));
            fs::create_directories(reference.parent_path());
            pngfiles::Write(reference.string(), last.width, last.height, last.rgba);
        }
        Image want, got;
        want.rgba = pngfiles::Read(reference.string(), &want.width, &want.height);
        ASSERT_FALSE(want.rgba.empty()) << "no reference image " << reference;
        size_t differing = 0;
        const bool settled = WaitFor(60, [&] {
            got = grab();
            differing = got.width == want.width && got.height == want.height ? Differing(got, want, 24)
                                                                             : got.rgba.size() / 4;
            return differing * 1000 <= got.rgba.size() / 4;
        });
        const fs::path seen = fs::path(LX_TEST_BINARY_DIR) / ("display_" + name + ".png");
        if (!settled) pngfiles::Write(seen.string(), got.width, got.height, got.rgba);
        EXPECT_TRUE(settled) << name << ": " << differing << " pixels differ from " << reference
                             << " (this run's last frame: " << seen << ")";
    }

    // The intro's notices clicked through to the main menu.
    void ThroughTheIntro()
    {
        int clicks = 0;
        std::string why;
        const bool passed = PassIntro(&clicks, &why);
        if (!passed)
            pngfiles::Write((fs::path(LX_TEST_BINARY_DIR) / "display_last_screen.png").string(), screen.width,
                            screen.height, screen.rgba);
        ASSERT_TRUE(passed) << why;
        EXPECT_GE(clicks, 2) << "two notices";
    }

    // The Video page of the settings, reached from the main menu.
    void OpenSettings()
    {
        const GuiMap m = Gui();
        x.Click(m.X(100), m.Y(m.height / 2 + 35));
        ASSERT_TRUE(WaitForScreen([&](const GuiMap& g) { return Grey(At(g, 70, 12), 48, 96); })) << "settings";
    }
    void ClickFullscreenBox()
    {
        const GuiMap m = Gui();
        x.Click(m.X(25), m.Y(70));
    }

    // Closes the window as the window manager does; the game ends with 0.
    void CloseAndExpectExit()
    {
        x.Close(window);
        EXPECT_EQ(game.Wait(20), 0) << game.Output();
    }
    std::string Settings()
    {
        std::ifstream in(area / "ludaxis" / "User_data.zqx");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// From the first frame on: the window is shown at once, fills the display,
// shows the intro's notices and answers the pointer from the main menu to
// the level editor's list; the window manager's close ends the game.
TEST_F(GameOnDesktop, FullScreenFromTheFirstFrameToTheEditorsList)
{
    StartServer(1280, 800);
    StartGame();
    ASSERT_TRUE(WaitFor(60, [&] { return x.Viewable(window) || !game.Running(); })) << game.Output();
    const auto shown = std::chrono::steady_clock::now();
    const auto firstFrame = game.FirstSeen("Entering main loop.");
    ASSERT_NE(firstFrame, std::chrono::steady_clock::time_point()) << game.Output();
    EXPECT_LT(std::chrono::duration<double>(shown - firstFrame).count(), 2.0);
    ASSERT_TRUE(WaitFor(60, [&] { return FillsDisplay(); })) << game.Output();

    ASSERT_TRUE(WaitForScreen([&](const GuiMap& m) { return NoticeShown(m); }, 60));
    ExpectSettlesOnKept([&] { return x.Grab(); }, "fullscreen_notice");
    ThroughTheIntro();
    // The title screen reaches every edge of the display.
    GuiMap m = Gui();
    for (const auto& [gx, gy] : {std::pair{m.width - 2, m.height / 2}, {m.width / 2, m.height - 2},
                                 {2.0, m.height - 75}, {m.width / 2, 2.0}})
        EXPECT_TRUE(Near(At(m, gx, gy), 0x12, 0x17, 0x1F, 10)) << gx << "," << gy;

    x.Click(m.X(100), m.Y(m.height / 2 - 45));  // Play!
    ASSERT_TRUE(WaitForScreen([&](const GuiMap& g) { return ModeCardShown(g, false); }))
        << "the first page of cards";
    x.Click(m.X(m.width - 19), m.Y(m.height / 2));
    ASSERT_TRUE(WaitForScreen([&](const GuiMap& g) { return ModeCardShown(g, true); })) << "the editor's card";
    x.Click(m.X(150), m.Y(m.height / 2));
    ASSERT_TRUE(WaitForScreen([&](const GuiMap& g) { return LevelListShown(g); })) << "the editor's list";
    CloseAndExpectExit();
}

// The settings' full-screen box puts the game into a window of the design
// size in a frame of the window manager's; the player drags it larger and
// the picture grows with it; the next start keeps the window and its size;
// the box brings full screen back.
TEST_F(GameOnDesktop, SettingsSwitchToAWindowAndBackOverARestart)
{
    StartServer(1280, 800);
    StartGame();
    ASSERT_TRUE(WaitFor(60, [&] { return FillsDisplay(); })) << game.Output();
    ThroughTheIntro();
    OpenSettings();
    ClickFullscreenBox();
    ASSERT_TRUE(WaitFor(30, [&] { return InAWindowOf(480, 270); })) << game.Output();
    // The box drawn empty: the settings in the window, one GUI pixel a pixel.
    const auto unticked = [&](const GuiMap&) {
        if (screen.width != 480 || screen.height != 270) return false;
        for (int py = 64; py <= 76; ++py)
            for (int px = 19; px <= 31; ++px)
                if (screen.At(px, py)[1] > screen.At(px, py)[0] + 40) return false;
        return Grey(screen.At(70, 12), 48, 96);
    };
    ASSERT_TRUE(WaitForImage([&] { return x.Grab(window); }, unticked, 30, false));
    ExpectSettlesOnKept([&] { return x.Grab(window); }, "windowed_settings");
    // Dragged to twice the size: the settings drawn two pixels a GUI pixel.
    x.Resize(window, 960, 540);
    ASSERT_TRUE(WaitFor(30, [&] { return InAWindowOf(960, 540); })) << game.Output();
    ASSERT_TRUE(WaitForImage([&] { return x.Grab(window); },
                             [&](const GuiMap&) {
                                 return screen.width == 960 && Grey(screen.At(140, 24), 48, 96) &&
                                        Near(screen.At(950, 530), 0x12, 0x17, 0x1F, 12);
                             },
                             30, true));
    CloseAndExpectExit();
    EXPECT_NE(Settings().find("fullscreen=\"0.000000\""), std::string::npos) << Settings();
    EXPECT_NE(Settings().find("width=\"960.000000\""), std::string::npos) << Settings();

    StartGame();
    ThroughTheIntro();
    EXPECT_TRUE(InAWindowOf(960, 540)) << "the window and its size survive the restart";
    OpenSettings();
    ClickFullscreenBox();
    ASSERT_TRUE(WaitFor(30, [&] { return FillsDisplay(); })) << game.Output();
    CloseAndExpectExit();
    EXPECT_NE(Settings().find("fullscreen=\"1.000000\""), std::string::npos) << Settings();
}

// At the usual display sizes the picture fills the display, keeps its
// aspect (a GUI pixel as wide as high) and stays sharp: the interface is
// scaled up without interpolation, so the text's pixels come in blocks.
class DisplaySizes : public GameOnDesktop, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(DisplaySizes, TheNoticeFillsTheDisplaySharpAndInProportion)
{
    const auto [w, h] = GetParam();
    StartServer(w, h);
    StartGame();
    ASSERT_TRUE(WaitFor(60, [&] { return FillsDisplay(); })) << game.Output();
    ASSERT_TRUE(WaitForScreen([&](const GuiMap& m) { return NoticeShown(m); }, 60, true));
    const GuiMap m = Gui();
    Bar bar;
    ASSERT_TRUE(FindBar(m, &bar));
    const auto [left, top, right, bottom] = std::tuple{bar.left, bar.top, bar.right, bar.bottom};
    const uint8_t* fill = bar.fill;
    const double barW = right - left + 1, barH = bottom - top + 1;
    // (Its right edge is drawn inclusive: one GUI pixel more on that side.)
    EXPECT_NEAR(left, w - 1 - right, 2 * m.scale) << "the bar is centred";
    EXPECT_NEAR(barW / barH, 301.0 / 20.5, 301.0 / 20.5 * 0.06) << barW << " x " << barH;
    // Above and below the bar: the ground, with no blend between the two.
    for (int px = left; px <= right; px += 7) {
        EXPECT_TRUE(Dark(screen.At(px, top - 1))) << px;
        if (bottom + 1 < h) {
            EXPECT_TRUE(Dark(screen.At(px, bottom + 1))) << px;
        }
    }
    // The text's pixels: most have a right neighbour of their own colour.
    int textPixels = 0, blocked = 0;
    for (int py = top; py <= bottom; ++py)
        for (int px = left; px < right; ++px) {
            const uint8_t* p = screen.At(px, py);
            if (Near(p, fill[0], fill[1], fill[2], 2)) continue;
            ++textPixels;
            if (Near(screen.At(px + 1, py), p[0], p[1], p[2], 0)) ++blocked;
        }
    ASSERT_GT(textPixels, 100);
    EXPECT_GT(blocked * 10, textPixels * 4) << blocked << " of " << textPixels;
    CloseAndExpectExit();
}

INSTANTIATE_TEST_SUITE_P(Usual, DisplaySizes,
                         ::testing::Values(std::pair{1280, 800}, std::pair{1920, 1080}, std::pair{1366, 768}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
