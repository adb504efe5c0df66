// The demo played by the built program without a screen: frames 1 and 60 are
// saved by the game itself (screen_save) and checked against what the demo's
// own numbers say must be on screen — background, tiles, each sprite's
// rectangle through the view, the HUD — and against the kept reference images.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Demo_Layout.h"
#include "E2E_Player.h"

namespace fs = std::filesystem;
using namespace demo;

namespace {

constexpr int kTolerance = 2;   // per channel

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Rgb At(int x, int y) const
    {
        const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

std::optional<Image> LoadPng(const fs::path& path)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = int(png.width);
    image.height = int(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

bool Near(Rgb a, Rgb b)
{
    return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance && std::abs(a.b - b.b) <= kTolerance;
}

std::string Show(Rgb c)
{
    char text[32];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", c.r, c.g, c.b);
    return text;
}

// A rectangle of the window, [x, x + w) x [y, y + h).
struct Box {
    const char* what;
    int x, y, w, h;
    bool Holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// What the demo draws at step k, in window pixels: room positions minus the
// view's corner, in drawing order.
struct Scene {
    int step;

    // The ship's Step event sets y from the x it had before the move, then
    // the ship moves hspeed to the right.
    static int ShipX(int x0, int k) { return x0 + kShipSpeed * k; }
    static int ShipY(int y0, int k) { return y0 + kShipSpeed * (k - 1) / 2; }
    static int OrbX(int x0, int k) { return x0 + kOrbSpeed * k; }

    Box Ship(int x0, int y0) const
    {
        return {"ship", ShipX(x0, step) - kShipOriginX - kViewX, ShipY(y0, step) - kShipOriginY - kViewY,
                kShipOnPage.w, kShipOnPage.h};
    }
    Box Cockpit(int x0, int y0) const
    {
        const Box s = Ship(x0, y0);
        return {"cockpit", s.x, s.y, kShipCockpit, kShipCockpit};
    }
    Box Shadow(int x0, int y0) const
    {
        return {"shadow", ShipX(x0, step) + kShadowDx - kViewX, ShipY(y0, step) + kShadowDy - kViewY,
                kShadowOnPage.w, kShadowOnPage.h};
    }
    Box Orb(int x0, int y0) const
    {
        return {"orb", OrbX(x0, step) - kViewX, y0 - kViewY, int(kOrbFrame0OnPage.w * kOrbScale),
                int(kOrbFrame0OnPage.h * kOrbScale)};
    }
    Rgb OrbColour() const { return kOrbSpeed * step >= kOrbSwitchDistance ? kOrbFrame0 : kOrbFrame1; }
    static Box GrassRow() { return {"grass", -kViewX, kGrassRow * kTileSize - kViewY, kMapColumns * kTileSize, kTileSize}; }
    static Box Block()
    {
        return {"block", kBlockColumn * kTileSize - kViewX, kBlockRow * kTileSize - kViewY, kBlockColumns * kTileSize,
                kTileSize};
    }
    // A filled rectangle covers both of its corner pixels.
    static Box Hud() { return {"hud", kHudX1, kHudY1, kHudX2 - kHudX1 + 1, kHudY2 - kHudY1 + 1}; }

    // The colour the demo puts at window pixel (x, y).
    Rgb At(int x, int y) const
    {
        Rgb c = kBackground;
        const Box grass = GrassRow();
        if (grass.Holds(x, y)) c = y - grass.y < kGrassBand ? kGrassTop : kGrass;
        if (Block().Holds(x, y)) c = kBlock;
        for (auto [x0, y0] : {std::pair{kShipAx, kShipAy}, std::pair{kShipBx, kShipBy}}) {
            if (Shadow(x0, y0).Holds(x, y)) {
                const auto mix = [](uint8_t under, uint8_t over) {
                    return uint8_t((over * kShadowAlpha + under * (255 - kShadowAlpha) + 127) / 255);
                };
                c = {mix(c.r, kShadow.r), mix(c.g, kShadow.g), mix(c.b, kShadow.b)};
            }
            if (Ship(x0, y0).Holds(x, y)) c = Cockpit(x0, y0).Holds(x, y) ? kShipCockpitColour : kShipHull;
        }
        for (auto [x0, y0] : {std::pair{kOrbAx, kOrbAy}, std::pair{kOrbBx, kOrbBy}})
            if (Orb(x0, y0).Holds(x, y)) c = OrbColour();
        if (Hud().Holds(x, y)) c = kHud;
        return c;
    }
};

using e2e::PlayerRun;
using e2e::Quote;

// Plays the demo in `dir` with the save area under it. The time limit only
// keeps a demo that never ends from stalling the suite.
PlayerRun PlayDemo(const fs::path& dir)
{
    const std::string cmd = "cd " + Quote(dir.string()) + " && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                            "XDG_DATA_HOME=" + Quote((dir / "save").string()) + " timeout 120 " +
                            Quote(LX_DEMO_PLAYER_PATH) + " -game " + Quote(LX_DEMO_DATA_FILE) + " 2>&1";
    return e2e::RunCommand(cmd);
}

// One run for the whole suite: the frames it saved.
class DemoE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char tmpl[] = "/tmp/lx_demo_XXXXXX";
        s_dir = mkdtemp(tmpl);
        s_run = PlayDemo(s_dir);
        const fs::path saved = s_dir / "save" / "ludaxis_demo";
        s_first = LoadPng(saved / kFirstFrameFile);
        s_last = LoadPng(saved / kLastFrameFile);
    }
    static void TearDownTestSuite() { fs::remove_all(s_dir); }

    static const Image* Frame(int step) { return step == kFirstSavedStep ? &*s_first : &*s_last; }
    static bool HaveFrames()
    {
        EXPECT_TRUE(s_first.has_value()) << kFirstFrameFile << " was not saved; output:\n" << s_run.out;
        EXPECT_TRUE(s_last.has_value()) << kLastFrameFile << " was not saved; output:\n" << s_run.out;
        return s_first && s_last;
    }

    // Inside the box at its four corner pixels and its centre, and the
    // pixels just outside each edge's middle, against the scene.
    static void CheckBox(const Image& image, const Scene& scene, const Box& b)
    {
        const int points[][2] = {{b.x, b.y},
                                 {b.x + b.w - 1, b.y},
                                 {b.x, b.y + b.h - 1},
                                 {b.x + b.w - 1, b.y + b.h - 1},
                                 {b.x + b.w / 2, b.y + b.h / 2},
                                 {b.x - 1, b.y + b.h / 2},
                                 {b.x + b.w, b.y + b.h / 2},
                                 {b.x + b.w / 2, b.y - 1},
                                 {b.x + b.w / 2, b.y + b.h}};
        for (const auto& p : points) {
            if (p[0] < 0 || p[1] < 0 || p[0] >= image.width || p[1] >= image.height) continue;
            const Rgb want = scene.At(p[0], p[1]), got = image.At(p[0], p[1]);
            EXPECT_TRUE(Near(got, want)) << "step " << scene.step << ", " << b.what << " at window (" << b.x << ", "
                                         << b.y << ") size " << b.w << " x " << b.h << ": pixel (" << p[0] << ", "
                                         << p[1] << ") is " << Show(got) << ", expected " << Show(want);
        }
    }

    static fs::path s_dir;
    static PlayerRun s_run;
    static std::optional<Image> s_first, s_last;
};
fs::path DemoE2E::s_dir;
PlayerRun DemoE2E::s_run;
std::optional<Image> DemoE2E::s_first, DemoE2E::s_last;

}  // namespace

TEST_F(DemoE2E, RunsToItsEndAndExitsWithZero)
{
    EXPECT_EQ(s_run.exitCode, 0) << s_run.out;
    if (!HaveFrames()) return;
    for (const Image* image : {&*s_first, &*s_last}) {
        EXPECT_EQ(image->width, kWindowWidth);
        EXPECT_EQ(image->height, kWindowHeight);
    }
}

TEST_F(DemoE2E, BackgroundAndTilesShowThroughTheView)
{
    if (!HaveFrames()) return;
    for (int step : {kFirstSavedStep, kLastSavedStep}) {
        const Scene scene{step};
        const Image& image = *Frame(step);
        // Open background: corners of the window and spots between the sprites.
        const int open[][2] = {{kWindowWidth - 1, 0}, {0, kWindowHeight - 1}, {kWindowWidth - 1, kWindowHeight - 1},
                               {600, 100}, {20, 250}, {400, 400}};
        for (const auto& p : open) {
            ASSERT_TRUE(Near(scene.At(p[0], p[1]), kBackground)) << "the scene itself covers " << p[0] << ", " << p[1];
            EXPECT_TRUE(Near(image.At(p[0], p[1]), kBackground))
                << "step " << step << ": background at (" << p[0] << ", " << p[1] << ") is "
                << Show(image.At(p[0], p[1]));
        }
        CheckBox(image, scene, Scene::Block());
        // The grass row spans the whole window: its top band and body, and
        // the background right above and below it.
        const Box grass = Scene::GrassRow();
        for (int x : {0, 123, kWindowWidth - 1})
            for (int y : {grass.y - 1, grass.y, grass.y + kGrassBand - 1, grass.y + kGrassBand, grass.y + kTileSize - 1,
                          grass.y + kTileSize}) {
                EXPECT_TRUE(Near(image.At(x, y), scene.At(x, y)))
                    << "step " << step << ": grass row at (" << x << ", " << y << ") is " << Show(image.At(x, y))
                    << ", expected " << Show(scene.At(x, y));
            }
    }
}

TEST_F(DemoE2E, SpritesSitWhereTheirInstancesAreThroughTheView)
{
    if (!HaveFrames()) return;
    for (int step : {kFirstSavedStep, kLastSavedStep}) {
        const Scene scene{step};
        const Image& image = *Frame(step);
        for (auto [x0, y0] : {std::pair{kShipAx, kShipAy}, std::pair{kShipBx, kShipBy}}) {
            CheckBox(image, scene, scene.Ship(x0, y0));
            CheckBox(image, scene, scene.Cockpit(x0, y0));
            CheckBox(image, scene, scene.Shadow(x0, y0));
        }
        for (auto [x0, y0] : {std::pair{kOrbAx, kOrbAy}, std::pair{kOrbBx, kOrbBy}})
            CheckBox(image, scene, scene.Orb(x0, y0));
    }
    // The orbs switch frames on the way: frame 1 at the first step, frame 0 at the last.
    EXPECT_TRUE(Near(Scene{kFirstSavedStep}.OrbColour(), kOrbFrame1));
    EXPECT_TRUE(Near(Scene{kLastSavedStep}.OrbColour(), kOrbFrame0));
}

TEST_F(DemoE2E, HudRectangleIsDrawnOverTheFrame)
{
    if (!HaveFrames()) return;
    for (int step : {kFirstSavedStep, kLastSavedStep}) CheckBox(*Frame(step), Scene{step}, Scene::Hud());
}

// Nothing else is drawn: every pixel of both frames is what the scene says.
TEST_F(DemoE2E, EveryPixelIsWhatTheSceneSays)
{
    if (!HaveFrames()) return;
    for (int step : {kFirstSavedStep, kLastSavedStep}) {
        const Scene scene{step};
        const Image& image = *Frame(step);
        int differing = 0;
        std::ostringstream first;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (!Near(image.At(x, y), scene.At(x, y)) && differing++ < 5)
                    first << " (" << x << ", " << y << ") " << Show(image.At(x, y)) << " not "
                          << Show(scene.At(x, y));
        EXPECT_EQ(differing, 0) << "step " << step << " at" << first.str();
    }
}

// The saved frames against the kept references, so that any change of what
// the demo shows is seen. The references are the frames of a run that passed
// the checks above.
TEST_F(DemoE2E, FramesMatchTheKeptReferences)
{
    if (!HaveFrames()) return;
    for (int step : {kFirstSavedStep, kLastSavedStep}) {
        const char* name = step == kFirstSavedStep ? kFirstFrameFile : kLastFrameFile;
        const fs::path reference = fs::path(LX_DEMO_REFERENCE_DIR) / name;
        const std::optional<Image> want = LoadPng(reference);
        ASSERT_TRUE(want.has_value()) << "no reference image " << reference;
        const Image& got = *Frame(step);
        ASSERT_EQ(got.width, want->width);
        ASSERT_EQ(got.height, want->height);
        int differing = 0;
        std::ostringstream first;
        for (int y = 0; y < got.height; ++y)
            for (int x = 0; x < got.width; ++x)
                if (!Near(got.At(x, y), want->At(x, y)) && differing++ < 5)
                    first << " (" << x << ", " << y << ") " << Show(got.At(x, y)) << " not " << Show(want->At(x, y));
        EXPECT_EQ(differing, 0) << name << " differs from " << reference << " at" << first.str();
    }
}
