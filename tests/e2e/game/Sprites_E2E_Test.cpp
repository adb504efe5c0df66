// The game's sprites as the build drew them (build/game/assets.json and its
// texture page): every sprite the game animates or picks frames of has
// those frames, and they differ where the game plays them as an animation;
// every widget's picture lies over the rectangle its hit test answers in,
// from the point the game draws it at; no index the game draws is left a
// placeholder; the contact sheet lies beside the page.
#include <gtest/gtest.h>
#include <json-c/json.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Png_Files.h"
#include "Test_Paths.h"

namespace fs = std::filesystem;

namespace {

constexpr double W = 480, H = 270;  // the GUI the game lays its widgets out on

struct Rect {
    double x1, y1, x2, y2;
};

struct SpriteInfo {
    std::string name;
    int width = 0, height = 0, xOrigin = 0, yOrigin = 0;
    std::vector<Rect> frames;  // each frame's place on the page
};

struct Art {
    std::vector<SpriteInfo> sprites;
    std::vector<uint8_t> page;
    int pageWidth = 0, pageHeight = 0;

    uint8_t Alpha(int x, int y) const { return page[(size_t(y) * size_t(pageWidth) + size_t(x)) * 4 + 3]; }
};

int Int(json_object* o, const char* key, int index = -1)
{
    json_object* v = nullptr;
    json_object_object_get_ex(o, key, &v);
    if (index >= 0) v = json_object_array_get_idx(v, size_t(index));
    return json_object_get_int(v);
}

const Art& TheArt()
{
    static Art art = [] {
        Art a;
        json_object* root = json_object_from_file(LX_GAME_ASSETS_JSON);
        if (!root) return a;
        json_object *items = nullptr, *sprites = nullptr;
        json_object_object_get_ex(root, "texture_items", &items);
        json_object_object_get_ex(root, "sprites", &sprites);
        for (size_t i = 0; i < json_object_array_length(sprites); ++i) {
            json_object* s = json_object_array_get_idx(sprites, i);
            SpriteInfo info;
            json_object* name = nullptr;
            json_object_object_get_ex(s, "name", &name);
            info.name = json_object_get_string(name);
            info.width = Int(s, "width");
            info.height = Int(s, "height");
            info.xOrigin = Int(s, "origin", 0);
            info.yOrigin = Int(s, "origin", 1);
            json_object* frames = nullptr;
            json_object_object_get_ex(s, "frames", &frames);
            for (size_t f = 0; f < json_object_array_length(frames); ++f) {
                json_object* item = json_object_array_get_idx(items, size_t(json_object_get_int(json_object_array_get_idx(frames, f))));
                const int x = Int(item, "source", 0), y = Int(item, "source", 1);
                info.frames.push_back({double(x), double(y), double(x + Int(item, "source", 2)), double(y + Int(item, "source", 3))});
            }
            a.sprites.push_back(info);
        }
        json_object_put(root);
        a.page = pngfiles::Read((fs::path(LX_GAME_ASSETS_JSON).parent_path() / "game_page.png").string(), &a.pageWidth,
                                &a.pageHeight);
        return a;
    }();
    return art;
}

// The box of a frame's visible pixels, in frame pixels (ends exclusive).
Rect Ink(const SpriteInfo& s, int frame)
{
    const Art& a = TheArt();
    const Rect& r = s.frames[size_t(frame)];
    Rect ink{1e9, 1e9, -1e9, -1e9};
    for (int y = int(r.y1); y < int(r.y2); ++y)
        for (int x = int(r.x1); x < int(r.x2); ++x)
            if (a.Alpha(x, y) > 40) {
                ink.x1 = std::min(ink.x1, x - r.x1), ink.y1 = std::min(ink.y1, y - r.y1);
                ink.x2 = std::max(ink.x2, x - r.x1 + 1), ink.y2 = std::max(ink.y2, y - r.y1 + 1);
            }
    return ink;
}

bool SameFrames(const SpriteInfo& s, int f1, int f2)
{
    const Art& a = TheArt();
    const Rect &r1 = s.frames[size_t(f1)], &r2 = s.frames[size_t(f2)];
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            for (int c = 0; c < 4; ++c) {
                const size_t p1 = (size_t(r1.y1 + y) * size_t(a.pageWidth) + size_t(r1.x1 + x)) * 4 + size_t(c);
                const size_t p2 = (size_t(r2.y1 + y) * size_t(a.pageWidth) + size_t(r2.x1 + x)) * 4 + size_t(c);
                if (a.page[p1] != a.page[p2]) return false;
            }
    return true;
}

Rect ClipToGui(Rect r) { return {std::max(r.x1, 0.0), std::max(r.y1, 0.0), std::min(r.x2, W), std::min(r.y2, H)}; }

class SpritesE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(TheArt().sprites.size(), 112u) << LX_GAME_ASSETS_JSON;
        ASSERT_FALSE(TheArt().page.empty());
    }
    static const SpriteInfo& S(int index) { return TheArt().sprites[size_t(index)]; }
};

// Frame counts the game's code relies on: exactly, where it counts the
// frames (sprite_get_number, image_number) or picks each of them; at least,
// where it picks frames up to a highest one.
TEST_F(SpritesE2E, EverySpriteHasTheFramesTheGameDrawsOrCounts)
{
    const struct {
        int sprite, frames;
        bool exact;
        const char* use;
    } rows[] = {
        {5, 1, true, "hero standing"},       {6, 4, true, "hero running"},
        {7, 2, true, "hero jumping"},        {8, 4, true, "hero falling"},
        {54, 8, false, "block pattern IM < 8"}, {55, 8, false, "block pattern IM < 8"},
        {56, 2, false, "springboard launch"}, {57, 2, true, "gravity orb and its ready symbol"},
        {58, 2, false, "breakable block crumbling"}, {59, 2, false, "exit door opening"},
        {60, 2, false, "switch turning on"},  {28, 2, false, "laser gun firing, ready pose last"},
        {69, 2, false, "explosion"},          {70, 6, true, "sight dot phases 0 to 5"},
        {74, 3, false, "touch arrows 0, 1 and back button 2"}, {84, 4, true, "countdown 3, 2, 1, go"},
        {87, 6, true, "editor pointer states"}, {88, 12, false, "browser buttons up to 11"},
        {89, 4, true, "mode cards, counted"}, {91, 9, false, "toolbar frames up to 8"},
        {92, 3, false, "selector tab 1 and 2"}, {101, 4, true, "credits links, counted"},
        {103, 17, false, "sign symbols 0 to 16"}, {109, 3, true, "main menu column"},
        {110, 3, true, "main menu corners"},  {85, 4, true, "grid page tracks"},
        {67, 7, true, "hue picker parts"},    {68, 6, true, "colour slider parts"},
        {100, 8, true, "colour tabs"},        {75, 2, true, "slider track and knob"},
    };
    for (const auto& r : rows) {
        const int n = int(S(r.sprite).frames.size());
        if (r.exact) EXPECT_EQ(n, r.frames) << r.sprite << " " << r.use;
        else EXPECT_GE(n, r.frames) << r.sprite << " " << r.use;
    }
}

// Where the game plays frames as an animation or shows them for different
// states, no two of them may look alike.
TEST_F(SpritesE2E, FramesTheGameShowsForDifferentMomentsDiffer)
{
    const struct {
        int sprite;
        std::vector<int> frames;
    } rows[] = {
        {28, {}}, {59, {}}, {60, {}}, {56, {}}, {58, {}}, {69, {}}, {84, {}}, {26, {}},
        {91, {0, 1, 2, 3, 4, 6, 7, 8}}, {92, {1, 2}}, {74, {0, 1, 2}}, {88, {1, 2, 3, 4, 5, 6, 7, 11}},
        {103, {}}, {109, {}}, {110, {}}, {57, {}}, {100, {}}, {6, {}}, {8, {}},
    };
    for (const auto& r : rows) {
        std::vector<int> frames = r.frames;
        if (frames.empty())
            for (int f = 0; f < int(S(r.sprite).frames.size()); ++f) frames.push_back(f);
        for (size_t i = 0; i < frames.size(); ++i)
            for (size_t j = i + 1; j < frames.size(); ++j)
                EXPECT_FALSE(SameFrames(S(r.sprite), frames[i], frames[j]))
                    << "sprite " << r.sprite << " frames " << frames[i] << " and " << frames[j] << " look alike";
    }
}

// Each widget drawn at its resting (or, for the corners, pressed) place:
// its visible pixels, clipped to the GUI, lie over the rectangle its hit
// test answers in, centred within 6 pixels and 60 to 125 per cent of its
// size on each axis. (The pause menus' lower buttons rest further left
// while their hit boxes stay 204 wide, so the first one stands for them.)
TEST_F(SpritesE2E, EveryWidgetIsDrawnOverTheRectangleItAnswersIn)
{
    const double cw = W / 2, ch = H / 2;
    const struct {
        const char* widget;
        int sprite, frame;
        double x, y;
        Rect hit;
    } rows[] = {
        {"play room pause button", 98, 0, 22, 22, {5, 5, 38, 38}},
        {"test run stop button", 91, 7, 18, 18, {0, 0, 38, 38}},
        {"toolbar pause (button 0)", 91, 3, W - 21, 21, {W - 37, 4, W - 5, 37}},
        {"toolbar test (button 6)", 91, 8, W - 237, 21, {W - 253, 4, W - 221, 37}},
        {"selector tab, bar closed", 92, 1, -141 + 141, 70, {-1, 70, 45, 101}},
        {"selector tab, bar open", 92, 2, 0 + 141, 70, {140, 70, 185, 101}},
        {"back button", 74, 2, 25, 28, {0, 0, 50, 60}},
        {"touch left arrow", 74, 0, 22, H - 28, {5, H - 52, 40, H - 5}},
        {"touch right arrow", 74, 1, 67, H - 28, {42, H - 52, 77, H - 5}},
        {"touch stick base", 71, 0, 60, H - 28, {7, H - 52, 116, H - 5}},
        {"touch jump button", 73, 0, W - 36, H - 32, {W - 66, H - 61, W - 5, H}},
        {"pause menu button 0", 99, 0, -20, 10, {0, 10, 204, 50}},
        {"main menu column 0", 109, 0, -25, 90, {0, 73, 175, 107}},
        {"main menu quit corner", 110, 0, 0, 0, {-1, -1, 129, 50}},
        {"main menu bottom-left corner", 110, 1, 0, H - 50, {0, H - 50, 129, H}},
        {"main menu credits corner", 110, 2, W - 129, H - 50, {W - 129, H - 50, W, H}},
        {"level-complete exit", 88, 6, cw + 80, ch + 60, {cw + 48, ch + 28, cw + 112, ch + 92}},
        {"level-complete restart", 88, 7, cw - 80, ch + 60, {cw - 112, ch + 28, cw - 48, ch + 92}},
        {"credits link 0", 101, 0, -26 + 39, H - 13, {2, H - 22, 22, H - 2}},
    };
    for (const auto& r : rows) {
        const SpriteInfo& s = S(r.sprite);
        const Rect ink = Ink(s, r.frame);
        const Rect drawn = ClipToGui({r.x - s.xOrigin + ink.x1, r.y - s.yOrigin + ink.y1, r.x - s.xOrigin + ink.x2,
                                      r.y - s.yOrigin + ink.y2});
        const Rect hit = ClipToGui(r.hit);
        SCOPED_TRACE(std::string(r.widget) + ": drawn (" + std::to_string(drawn.x1) + ", " + std::to_string(drawn.y1) +
                     ")-(" + std::to_string(drawn.x2) + ", " + std::to_string(drawn.y2) + ")");
        EXPECT_NEAR((drawn.x1 + drawn.x2) / 2, (hit.x1 + hit.x2) / 2, 6);
        EXPECT_NEAR((drawn.y1 + drawn.y2) / 2, (hit.y1 + hit.y2) / 2, 6);
        const double wr = (drawn.x2 - drawn.x1) / (hit.x2 - hit.x1), hr = (drawn.y2 - drawn.y1) / (hit.y2 - hit.y1);
        EXPECT_TRUE(wr >= 0.6 && wr <= 1.25) << "width ratio " << wr;
        EXPECT_TRUE(hr >= 0.6 && hr <= 1.25) << "height ratio " << hr;
    }
}

// Shapes the game's drawing assumes of a sprite beyond its frames.
TEST_F(SpritesE2E, SpritesHaveTheShapesTheirDrawingAssumes)
{
    // The hero's walking dust is made half sprite 0's height below the hero:
    // at its feet only when sprite 0 is as tall as the hero.
    EXPECT_EQ(S(0).height, S(5).height);
    // The laser beam is one pixel long from its origin; the game stretches it.
    EXPECT_EQ(S(29).width, 1);
    EXPECT_EQ(S(29).xOrigin, 0);
    // The pause menus' strip is hidden at x -161 (play room) and -162
    // (editor): no wider than that from its left edge, and at least as tall
    // as the GUI, which the menus stretch by the display's height over it.
    EXPECT_EQ(S(65).xOrigin, 0);
    EXPECT_LE(S(65).width, 161);
    EXPECT_GE(S(65).height, int(H));
    // Pause menu buttons hide at x -224 and -225.
    EXPECT_EQ(S(99).xOrigin, 0);
    EXPECT_LE(S(99).width, 224);
    // The grid tracks span the Grids page's 140-pixel bands, centred.
    EXPECT_EQ(S(85).width, 140);
    EXPECT_EQ(S(85).xOrigin, 70);
    // Both cursors keep their hot spot at the corner.
    for (int s : {77, 87}) EXPECT_TRUE(S(s).xOrigin == 0 && S(s).yOrigin == 0) << s;
}

// Every index the game draws has a drawing of its own: none is left as the
// table's placeholder for indices nothing draws.
TEST_F(SpritesE2E, NoSpriteTheGameDrawsIsAPlaceholder)
{
    std::vector<int> drawn = {0, 4, 44, 52, 53, 64, 65, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 83,
                              84, 85, 86, 87, 88, 89, 91, 92, 93, 95, 96, 98, 99, 100, 101, 102, 103, 108, 109, 110, 111};
    for (int s = 5; s <= 36; ++s) drawn.push_back(s);
    for (int s = 54; s <= 63; ++s) drawn.push_back(s);
    for (int s : drawn) EXPECT_EQ(S(s).name.rfind("spr_unused", 0), std::string::npos) << s << " " << S(s).name;
}

TEST_F(SpritesE2E, TheContactSheetLiesBesideTheTexturePage)
{
    const fs::path sheet = fs::path(LX_GAME_ASSETS_JSON).parent_path() / "game_sprites.png";
    int w = 0, h = 0;
    ASSERT_FALSE(pngfiles::Read(sheet.string(), &w, &h).empty()) << sheet;
    // Every frame at four times its size: wider than the widest frame so drawn.
    EXPECT_GE(w, 4 * 400);
    EXPECT_GT(h, 4 * 280);
}

}  // namespace
