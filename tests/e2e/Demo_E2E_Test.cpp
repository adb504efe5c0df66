// The demo played by the built program without a screen: frames 1 and 60 are
// saved by the game itself (screen_save) and checked against what the demo's
// own numbers say must be on screen — background, tiles, each sprite's
// rectangle through the view, the HUD, the text lines — and against the kept
// reference images.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Demo_Layout.h"
#include "E2E_Player.h"
#include "Test_Paths.h"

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

// The skeletal sprite's reach in the window: the arm turns about the root,
// so its pixels are checked by the skeleton's own test, not by the scene.
constexpr int kSkeletonReach = kArmLength + kArmWidth;
constexpr Rect kSkeletonArea = {kSkeletonX - kViewX - kSkeletonReach, kSkeletonY - kViewY - kSkeletonReach,
                                2 * kSkeletonReach + 1, 2 * kSkeletonReach + 1};
// The particles, in the window: the burst rectangle grown by a disk's
// radius, the band above the grass where the layered squares show, and the
// box around the ring's centre.
constexpr int kDiskRadius = int(kParticleSize * 64 / 2 + 1);
constexpr Rect kBurstArea = {kBurstRect.x - kViewX - kDiskRadius, kBurstRect.y - kViewY - kDiskRadius,
                             kBurstRect.w + 2 * kDiskRadius + 1, kBurstRect.h + 2 * kDiskRadius + 1};
constexpr Rect kBurstSurround = {kBurstArea.x - 4, kBurstArea.y - 4, kBurstArea.w + 8, kBurstArea.h + 8};
constexpr Rect kLayeredBand = {kLayeredRect.x - kViewX - 8, kLayeredRect.y - kViewY - 8, kLayeredRect.w + 16,
                               kGrassRow * kTileSize - kLayeredRect.y + 8};
constexpr int kRingReach = 40;
constexpr Rect kRingBox = {kRingX - kViewX - kRingReach, kRingY - kViewY - kRingReach, 2 * kRingReach,
                           2 * kRingReach};
// The IK skeleton and the physics particles, in the window.
constexpr Rect kReachWindow = {kReachArea.x - kViewX, kReachArea.y - kViewY, kReachArea.w, kReachArea.h};
constexpr Rect kFluidWindow = {kFluidArea.x - kViewX, kFluidArea.y - kViewY, kFluidArea.w, kFluidArea.h};
bool Inside(const Rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }
// Checked by their own tests, not against the scene.
bool InCheckedApart(int x, int y)
{
    return Inside(kSkeletonArea, x, y) || Inside(kBurstSurround, x, y) || Inside(kLayeredBand, x, y) ||
           Inside(kRingBox, x, y) || Inside(kReachWindow, x, y) || Inside(kFluidWindow, x, y);
}

bool InTextPanel(int x, int y)
{
    for (const Rect& r : kTextPanels)
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
    return false;
}

// The pixels of a box that are not the background: their bounding box
// (inclusive) and number.
struct Ink {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    int count = 0;
};

Ink InkIn(const Image& image, const Box& b)
{
    Ink ink;
    for (int y = std::max(b.y, 0); y < std::min(b.y + b.h, image.height); ++y)
        for (int x = std::max(b.x, 0); x < std::min(b.x + b.w, image.width); ++x) {
            if (Near(image.At(x, y), kBackground)) continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

// The demo's font as its data file stores it: each character's advance and
// glyph height. Read from the file itself, so the checks below do not take
// the engine's word for what it drew.
struct DataFont {
    std::map<int, int> shift, height;
    int lineHeight = 0;  // the tallest glyph: the spacing of lines at scale 1

    int Width(const char* text) const
    {
        int w = 0;
        for (; *text; ++text) w += shift.count(uint8_t(*text)) ? shift.at(uint8_t(*text)) : 0;
        return w;
    }
    int Tallest(const char* text) const
    {
        int h = 0;
        for (; *text; ++text) h = std::max(h, height.count(uint8_t(*text)) ? height.at(uint8_t(*text)) : 0);
        return h;
    }
};

std::optional<DataFont> ReadDataFont(int index)
{
    std::ifstream in(LX_DEMO_DATA_FILE, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bool inside = true;
    const auto word = [&](size_t at) -> uint32_t {
        uint32_t w = 0;
        if (at + 4 > bytes.size()) inside = false;
        else std::memcpy(&w, &bytes[at], 4);
        return w;
    };
    const auto half = [&](size_t at) -> int {
        int16_t h = 0;
        if (at + 2 > bytes.size()) inside = false;
        else std::memcpy(&h, &bytes[at], 2);
        return h;
    };
    size_t header = 0, fonts = 0;
    for (size_t at = 8; at + 8 <= bytes.size(); at += 8 + size_t(word(at + 4))) {
        if (std::memcmp(&bytes[at], "GEN8", 4) == 0) header = at + 8;
        if (std::memcmp(&bytes[at], "FONT", 4) == 0) fonts = at + 8;
    }
    if (!header || !fonts || word(fonts) <= uint32_t(index)) return std::nullopt;
    // From format version 17 on, the record has an ascender word before the
    // glyph count.
    const size_t countWord = bytes[header + 1] >= 17 ? 11 : 10;
    const size_t record = word(fonts + 4 + 4 * size_t(index));
    const uint32_t glyphs = word(record + 4 * countWord);
    DataFont font;
    for (uint32_t i = 0; i < glyphs && inside; ++i) {
        const size_t g = word(record + 4 * (countWord + 1 + i));
        const int character = half(g) & 0xFFFF;
        font.height[character] = half(g + 8);
        font.shift[character] = half(g + 10);
        font.lineHeight = std::max(font.lineHeight, font.height[character]);
    }
    if (!inside || font.shift.empty()) return std::nullopt;
    return font;
}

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
    static Box EventRect() { return {"event", kEventRect.x - kViewX, kEventRect.y - kViewY, kEventRect.w, kEventRect.h}; }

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
        if (step > kSkeletonEventFrame && EventRect().Holds(x, y)) c = kEventColour;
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

// Nothing else is drawn: every pixel of both frames outside the text panels
// is what the scene says, and the panels lie on open background.
TEST_F(DemoE2E, EveryPixelIsWhatTheSceneSays)
{
    if (!HaveFrames()) return;
    for (int step : {kFirstSavedStep, kLastSavedStep}) {
        const Scene scene{step};
        for (const Rect& r : kTextPanels)
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x)
                    ASSERT_TRUE(Near(scene.At(x, y), kBackground))
                        << "step " << step << ": the scene itself covers text panel pixel (" << x << ", " << y << ")";
        const Image& image = *Frame(step);
        int differing = 0;
        std::ostringstream first;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (!InTextPanel(x, y) && !InCheckedApart(x, y) && !Near(image.At(x, y), scene.At(x, y)) &&
                    differing++ < 5)
                    first << " (" << x << ", " << y << ") " << Show(image.At(x, y)) << " not "
                          << Show(scene.At(x, y));
        EXPECT_EQ(differing, 0) << "step " << step << " at" << first.str();
    }
}

// The skeletal sprite drawn with draw_self: the body square on the root, the
// arm at the angle its animation gives the frame (the direction of the arm's
// pixels within a pixel at its end), and nothing else in its reach; its
// keyed event's rectangle only after the event's frame.
TEST_F(DemoE2E, SkeletonArmTurnsWithItsAnimationAndItsEventShows)
{
    if (!HaveFrames()) return;
    const int rootX = kSkeletonX - kViewX, rootY = kSkeletonY - kViewY, half = kBodySize / 2;
    for (int step : {kFirstSavedStep, kLastSavedStep}) {
        const Image& image = *Frame(step);
        // The body's left edge and bottom corners: the arm, turning from
        // right to up, never covers them in these frames.
        for (const auto& p : {std::pair{rootX - half, rootY - half}, std::pair{rootX - half, rootY + half - 1},
                              std::pair{rootX + half - 1, rootY + half - 1}, std::pair{rootX - half, rootY}}) {
            EXPECT_TRUE(Near(image.At(p.first, p.second), kOrbFrame1))
                << "step " << step << ": body at (" << p.first << ", " << p.second << ") is "
                << Show(image.At(p.first, p.second));
        }
        EXPECT_TRUE(Near(image.At(rootX - half - 1, rootY), kBackground)) << "step " << step;
        // The arm's pixels outside the body: their count is the arm's area
        // there, their mean direction the animation's angle. The y axis of
        // the skeleton points up the screen.
        double sx = 0, sy = 0;
        int count = 0, stray = 0;
        for (int y = kSkeletonArea.y; y < kSkeletonArea.y + kSkeletonArea.h; ++y)
            for (int x = kSkeletonArea.x; x < kSkeletonArea.x + kSkeletonArea.w; ++x) {
                const Rgb c = image.At(x, y);
                const bool inBody = std::abs(x + 0.5 - rootX) <= half && std::abs(y + 0.5 - rootY) <= half;
                if (Near(c, kBlock) && !inBody) {
                    sx += x + 0.5 - rootX;
                    sy += y + 0.5 - rootY;
                    ++count;
                } else if (!inBody && !Near(c, kBackground) && !Scene::EventRect().Holds(x, y)) {
                    ++stray;
                }
            }
        ASSERT_GT(count, 0) << "step " << step << ": no arm drawn";
        const double kPi = 3.14159265358979323846;
        const double angle = std::atan2(-sy, sx) * 180 / kPi;
        const double want = kTurnDegreesPerFrame * step;
        EXPECT_NEAR(angle, want, std::atan2(1.0, kArmLength) * 180 / kPi) << "step " << step;
        EXPECT_NEAR(count, (kArmLength - half) * kArmWidth, kArmLength) << "step " << step;
        EXPECT_EQ(stray, 0) << "step " << step << ": pixels of neither arm, body nor background";
    }
    CheckBox(*Frame(kFirstSavedStep), Scene{kFirstSavedStep}, Scene::EventRect());
    CheckBox(*Frame(kLastSavedStep), Scene{kLastSavedStep}, Scene::EventRect());
    EXPECT_TRUE(Near(Frame(kLastSavedStep)->At(Scene::EventRect().x, Scene::EventRect().y), kEventColour));
}

// The pixels of a window rectangle that are not the background.
std::vector<std::pair<int, int>> InkPixels(const Image& image, const Rect& r)
{
    std::vector<std::pair<int, int>> out;
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, image.height); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, image.width); ++x)
            if (!Near(image.At(x, y), kBackground)) out.emplace_back(x, y);
    return out;
}

// The disks stay where the burst put them (speed 0): some colour inside the
// rectangle, none around it.
TEST_F(DemoE2E, BurstParticlesStayInsideTheirRectangle)
{
    if (!HaveFrames()) return;
    for (int step : {kFirstSavedStep, kLastSavedStep}) {
        const std::vector<std::pair<int, int>> ink = InkPixels(*Frame(step), kBurstSurround);
        int inside = 0;
        for (auto [x, y] : ink) {
            if (Inside(kBurstArea, x, y)) ++inside;
            else ADD_FAILURE() << "step " << step << ": particle colour outside the burst at (" << x << ", " << y << ")";
        }
        EXPECT_GT(inside, kBurstCount) << "step " << step;
        bool burstColour = false;
        for (auto [x, y] : ink) burstColour = burstColour || Near(Frame(step)->At(x, y), kBurstColour);
        EXPECT_TRUE(burstColour) << "step " << step;
    }
}

// The layered system draws over the background and under the ground tiles:
// its squares show above the grass, and the grass rows (checked against the
// scene with every other pixel) hide their lower halves.
TEST_F(DemoE2E, LayeredParticlesLieBetweenTheBackgroundAndTheGround)
{
    if (!HaveFrames()) return;
    for (int step : {kFirstSavedStep, kLastSavedStep}) {
        int squares = 0;
        for (auto [x, y] : InkPixels(*Frame(step), kLayeredBand))
            if (Near(Frame(step)->At(x, y), kLayeredColour)) ++squares;
        EXPECT_GT(squares, 0) << "step " << step;
    }
}

// The ring, made a few steps before the last saved one, is centred on its
// point; before it was made nothing is there.
TEST_F(DemoE2E, EffectRingIsCentredOnItsPoint)
{
    if (!HaveFrames()) return;
    EXPECT_TRUE(InkPixels(*Frame(kFirstSavedStep), kRingBox).empty());
    const std::vector<std::pair<int, int>> ink = InkPixels(*Frame(kLastSavedStep), kRingBox);
    ASSERT_FALSE(ink.empty());
    double sx = 0, sy = 0;
    int left = INT_MAX, right = INT_MIN;
    for (auto [x, y] : ink) {
        sx += x + 0.5;
        sy += y + 0.5;
        left = std::min(left, x);
        right = std::max(right, x);
    }
    EXPECT_NEAR(sx / ink.size(), kRingX - kViewX, 1.0);
    EXPECT_NEAR(sy / ink.size(), kRingY - kViewY, 1.0);
    // A ring, not a disk: its centre is open.
    EXPECT_TRUE(Near(Frame(kLastSavedStep)->At(kRingX - kViewX, kRingY - kViewY), kBackground));
    EXPECT_GT(left, kRingBox.x);
    EXPECT_LT(right, kRingBox.x + kRingBox.w - 1);
}

// The IK arm: its hand sits on the target the animation moves (a second a
// key, the frame rate 60), and the upper arm bends the positive way: the
// joint lies clockwise of the line from the root to the target, as the
// skeleton's y axis points up the screen. The mirrored joint is empty.
TEST_F(DemoE2E, IkArmReachesItsMovingTargetBendingThePositiveWay)
{
    if (!HaveFrames()) return;
    const Rgb white = {0xFF, 0xFF, 0xFF};
    const int rootX = kReachX - kViewX, rootY = kReachY - kViewY;
    for (int step : {kFirstSavedStep, kLastSavedStep}) {
        const Image& image = *Frame(step);
        const double t = std::min(1.0, step / 60.0);
        const double tx = kReachFromX + (kReachToX - kReachFromX) * t, ty = kReachFromY + (kReachToY - kReachFromY) * t;
        const auto at = [&](double dx, double dy) { return image.At(int(std::lround(rootX + dx)), int(std::lround(rootY - dy))); };
        EXPECT_TRUE(Near(at(tx, ty), kOrbFrame0)) << "step " << step << ": hand " << Show(at(tx, ty));
        // The joint by the law of cosines, two bones of kReachBone.
        const double d = std::hypot(tx, ty), toTarget = std::atan2(ty, tx);
        const double bend = std::acos(d / (2 * kReachBone));
        for (int side : {1, -1}) {
            const double a = toTarget - side * bend;
            const double mx = 0.7 * kReachBone * std::cos(a), my = 0.7 * kReachBone * std::sin(a);
            EXPECT_TRUE(Near(at(mx, my), side > 0 ? white : kBackground))
                << "step " << step << ": upper arm bent " << (side > 0 ? "positive" : "negative") << " way at ("
                << mx << ", " << my << ") is " << Show(at(mx, my));
        }
    }
}

// The physics particles in their container of wall particles: the walls
// stay put, the water falls onto the floor, and the colour-mixing blocks
// blend where they touch, more so as time goes on. What lies outside the
// container is the scene's, checked with every other pixel.
TEST_F(DemoE2E, PhysicsParticlesFallBlendAndStayInTheirContainer)
{
    if (!HaveFrames()) return;
    const auto window = [](double x, double y) { return std::pair{int(x) - kViewX, int(y) - kViewY}; };
    const auto floor = window(606, 454), side = window(522, 420), landed = window(540, 449);
    int blended[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const int step = k ? kLastSavedStep : kFirstSavedStep;
        const Image& image = *Frame(step);
        EXPECT_TRUE(Near(image.At(floor.first, floor.second), kWallColour)) << "step " << step;
        EXPECT_TRUE(Near(image.At(side.first, side.second), kWallColour)) << "step " << step;
        const Rgb below = image.At(landed.first, landed.second);
        EXPECT_EQ(Near(below, kWaterColour), step == kLastSavedStep) << "step " << step << ": " << Show(below);
        // Neither block's colour, nor the background: a blend of the two.
        const auto [x0, y0] = window(660, 436);
        for (int y = y0; y < y0 + 16; ++y)
            for (int x = x0; x < x0 + 26; ++x) {
                const Rgb c = image.At(x, y);
                if (!Near(c, kMixA) && !Near(c, kMixB) && !Near(c, kBackground) && !Near(c, kWallColour) &&
                    c.r > 0x20 && c.b > 0x20)
                    ++blended[k];
            }
    }
    EXPECT_GT(blended[1], blended[0]);
}

// The saved frames against the kept references, so that any change of what
// the demo shows is seen. The references are the frames of a run that passed
// the checks above. The ring effect grows by a factor of the measured frame
// rate, which differs from run to run: its box is left out.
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
                if (!Inside(kRingBox, x, y) && !Near(got.At(x, y), want->At(x, y)) && differing++ < 5)
                    first << " (" << x << ", " << y << ") " << Show(got.At(x, y)) << " not " << Show(want->At(x, y));
        EXPECT_EQ(differing, 0) << name << " differs from " << reference << " at" << first.str();
    }
}

// ---- the text lines of the HUD's Draw GUI event

namespace {

// The font's measures from the data file, and the row of the aligned line i
// (wide enough for every alignment).
struct TextLayout {
    DataFont font;
    int width = 0;  // of kAlignText, the sum of its advances
    Box Row(int i) const { return {"aligned row", kAlignX - width - 2, kAlignY[i], 2 * width + 4, font.lineHeight}; }
};

std::optional<TextLayout> ReadTextLayout()
{
    const std::optional<DataFont> font = ReadDataFont(kFontDemo);
    EXPECT_TRUE(font.has_value()) << "no font " << kFontDemo << " in " << LX_DEMO_DATA_FILE;
    if (!font) return std::nullopt;
    TextLayout t{*font, font->Width(kAlignText)};
    // The rows must not overlap for the comparisons below to mean anything.
    EXPECT_LE(t.font.lineHeight, kAlignY[1] - kAlignY[0]);
    EXPECT_LE(t.font.lineHeight, kAlignY[2] - kAlignY[1]);
    return t;
}

}  // namespace

// The same line at one x: the centred copy is the left copy moved left by
// trunc(w / 2), the right-aligned copy by w, pixel for pixel.
TEST_F(DemoE2E, AlignedCopiesAreTheLeftCopyShiftedByTheLineWidth)
{
    if (!HaveFrames()) return;
    const std::optional<TextLayout> t = ReadTextLayout();
    if (!t) return;
    ASSERT_GT(t->width, 0);
    for (int step : {kFirstSavedStep, kLastSavedStep}) {
        const Image& image = *Frame(step);
        const Ink left = InkIn(image, t->Row(0));
        ASSERT_GT(left.count, 0) << "step " << step << ": the left-aligned line has no ink";
        EXPECT_GE(left.left, kAlignX - 1) << "step " << step;
        EXPECT_LT(left.right, kAlignX + t->width + 1) << "step " << step;
        for (int i : {1, 2}) {
            const int shift = i == 1 ? t->width / 2 : t->width;
            EXPECT_EQ(InkIn(image, t->Row(i)).count, left.count) << "step " << step << ", halign " << i;
            int differing = 0;
            std::ostringstream first;
            for (int dy = 0; dy < t->font.lineHeight; ++dy)
                for (int x = kAlignX - 2; x < kAlignX + t->width + 2; ++x) {
                    const Rgb want = image.At(x, kAlignY[0] + dy), got = image.At(x - shift, kAlignY[i] + dy);
                    if (!Near(got, want) && differing++ < 5)
                        first << " (" << x - shift << ", " << kAlignY[i] + dy << ") " << Show(got) << " not "
                              << Show(want);
                }
            EXPECT_EQ(differing, 0) << "step " << step << ", halign " << i << " moved by " << shift << ":"
                                    << first.str();
        }
    }
}

// Two lines with valign bottom: the block's last line ends at its y.
TEST_F(DemoE2E, BottomAlignedBlockEndsAtItsY)
{
    if (!HaveFrames()) return;
    const std::optional<TextLayout> t = ReadTextLayout();
    if (!t) return;
    const std::string text = kBlockText;
    const size_t brk = text.find('\n');
    ASSERT_NE(brk, std::string::npos);
    const std::string second = text.substr(brk + 1);
    const int sep = t->font.lineHeight;
    const int widest = std::max(t->font.Width(text.substr(0, brk).c_str()), t->font.Width(second.c_str()));
    // The last line's glyph rectangles reach its tallest glyph's height below
    // the line's top, one line height above y.
    const int inkEnd = kBlockY - sep + t->font.Tallest(second.c_str());
    ASSERT_LE(inkEnd, kBlockY);
    const Box around = {"block", kBlockX - 2, kBlockY - 2 * sep - 4, widest + 4, 2 * sep + 8};
    for (int step : {kFirstSavedStep, kLastSavedStep}) {
        const Ink ink = InkIn(*Frame(step), around);
        ASSERT_GT(ink.count, 0) << "step " << step;
        EXPECT_GE(ink.top, kBlockY - 2 * sep) << "step " << step;
        EXPECT_LE(ink.bottom, inkEnd - 1) << "step " << step;
        EXPECT_GE(ink.bottom, inkEnd - 2) << "step " << step;
        EXPECT_GE(ink.bottom, kBlockY - 3) << "step " << step << ": the block does not end at its y";
    }
}

// The line turned 90 degrees about (kTurnX, kTurnY): a point (dx, dy) of the
// plain line from its origin lands at (dy, -dx) from the turned one's.
TEST_F(DemoE2E, TurnedLineIsThePlainLineTurnedAboutItsOrigin)
{
    if (!HaveFrames()) return;
    const std::optional<TextLayout> t = ReadTextLayout();
    if (!t) return;
    const int sep = t->font.lineHeight;
    const Box around = {"turned line", kTurnX - 4, kTurnY - t->width - 6, sep + 8, t->width + 12};
    for (int step : {kFirstSavedStep, kLastSavedStep}) {
        const Image& image = *Frame(step);
        const Ink plain = InkIn(image, t->Row(0));
        const Ink turned = InkIn(image, around);
        ASSERT_GT(plain.count, 0) << "step " << step;
        ASSERT_GT(turned.count, 0) << "step " << step;
        const int l = plain.left - kAlignX, r = plain.right - kAlignX;
        const int top = plain.top - kAlignY[0], bottom = plain.bottom - kAlignY[0];
        // Pixel (dx, dy) covers [dx, dx + 1) x [dy, dy + 1); turned, it
        // covers [dy, dy + 1) x (-dx - 1, -dx].
        EXPECT_NEAR(turned.left, kTurnX + top, 1) << "step " << step;
        EXPECT_NEAR(turned.right, kTurnX + bottom, 1) << "step " << step;
        EXPECT_NEAR(turned.top, kTurnY - r - 1, 1) << "step " << step;
        EXPECT_NEAR(turned.bottom, kTurnY - l - 1, 1) << "step " << step;
    }
}

// draw_text_colour from colour 1 to colour 2: the left third of the ink
// leans to colour 1, the right third to colour 2.
TEST_F(DemoE2E, GradientLineLeansFromColourOneToColourTwo)
{
    if (!HaveFrames()) return;
    const std::optional<TextLayout> t = ReadTextLayout();
    if (!t) return;
    const Box around = {"gradient", kGradientX - 2, kGradientY, t->font.Width(kGradientText) + 4, t->font.lineHeight};
    // How far an ink pixel is pulled from the background towards colour 1
    // rather than colour 2.
    const auto lean = [](Rgb p) {
        const int dr = p.r - kBackground.r, dg = p.g - kBackground.g, db = p.b - kBackground.b;
        return dr * (kGradientFrom.r - kGradientTo.r) + dg * (kGradientFrom.g - kGradientTo.g) +
               db * (kGradientFrom.b - kGradientTo.b);
    };
    for (int step : {kFirstSavedStep, kLastSavedStep}) {
        const Image& image = *Frame(step);
        const Ink ink = InkIn(image, around);
        ASSERT_GT(ink.count, 0) << "step " << step;
        const int third = (ink.right - ink.left + 1) / 3;
        long leftLean = 0, rightLean = 0;
        for (int y = ink.top; y <= ink.bottom; ++y) {
            for (int x = ink.left; x < ink.left + third; ++x) leftLean += lean(image.At(x, y));
            for (int x = ink.right - third + 1; x <= ink.right; ++x) rightLean += lean(image.At(x, y));
        }
        EXPECT_GT(leftLean, 0) << "step " << step << ": the left of the line does not lean to colour 1";
        EXPECT_LT(rightLean, 0) << "step " << step << ": the right of the line does not lean to colour 2";
    }
}

// The line drawn after draw_set_font(-1) shows the default font.
TEST_F(DemoE2E, DefaultFontLineHasInk)
{
    if (!HaveFrames()) return;
    const Box around = {"default font", kDefaultX - 2, kDefaultY - 2, 160, 28};
    for (int step : {kFirstSavedStep, kLastSavedStep}) {
        const Ink ink = InkIn(*Frame(step), around);
        EXPECT_GT(ink.count, 0) << "step " << step;
        EXPECT_GE(ink.left, kDefaultX - 1) << "step " << step;
        EXPECT_GE(ink.top, kDefaultY) << "step " << step;
    }
}

// The font the HUD adds with font_add, anti-aliasing off: its line lies in
// [x, x + string_width) x [y, y + string_height) as the game measured it, and
// every pixel around it is the background or the full text colour.
TEST_F(DemoE2E, AddedFontLineIsSolidInsideItsMeasuredBox)
{
    if (!HaveFrames()) return;
    const size_t at = s_run.out.find("font_add string_width ");
    ASSERT_NE(at, std::string::npos) << "the game did not print its measures; output:\n" << s_run.out;
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(s_run.out.c_str() + at, "font_add string_width %d string_height %d", &width, &height), 2);
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    const Rect& panel = kTextPanels[std::size(kTextPanels) - 1];
    const Box around = {"font_add panel", panel.x, panel.y, panel.w, panel.h};
    ASSERT_TRUE(around.Holds(kAddedX, kAddedY) && around.Holds(kAddedX + width - 1, kAddedY + height - 1));
    for (int step : {kFirstSavedStep, kLastSavedStep}) {
        const Image& image = *Frame(step);
        const Ink ink = InkIn(image, around);
        ASSERT_GT(ink.count, 0) << "step " << step;
        EXPECT_GE(ink.left, kAddedX) << "step " << step;
        EXPECT_LT(ink.right, kAddedX + width) << "step " << step;
        EXPECT_GE(ink.top, kAddedY) << "step " << step;
        EXPECT_LT(ink.bottom, kAddedY + height) << "step " << step;
        int blended = 0;
        std::ostringstream first;
        for (int y = around.y; y < around.y + around.h; ++y)
            for (int x = around.x; x < around.x + around.w; ++x) {
                const Rgb c = image.At(x, y);
                if (!Near(c, kBackground) && !Near(c, kTextColour) && blended++ < 5)
                    first << " (" << x << ", " << y << ") " << Show(c);
            }
        EXPECT_EQ(blended, 0) << "step " << step << ": pixels neither background nor text colour:" << first.str();
    }
}
