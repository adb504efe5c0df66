// The start-up splash: which picture, the letterboxed quad over the window,
// the pause after every draw but the first, and the release of the picture.
#include <gtest/gtest.h>

#include <vector>

#include "gamedata/Game_Header.h"
#include "render/StateManagerM.h"
#include "render/Texture_Builtin.h"
#include "runtime/Runner_Settings.h"
#include "runtime/Timing.h"
#include "shell/Runner_Splash.h"
#include "support/FileTestTree.h"
#include "support/Png_Files.h"
#include "support/QuadFixture.h"

namespace {

int64_t s_sleptMs = 0;

struct SplashTest : QuadFixture {
    FileTestTree tree;
    TimingHooks hooks;
    void SetUp() override
    {
        QuadFixture::SetUp();
        BuiltinTextures_Register();
        g_GameHeader.optionFlags = 0;
        s_sleptMs = 0;
        hooks.coarseSleepMs = [](int64_t ms) { s_sleptMs += ms; };
        hooks.pump = [] {};
        Timing_SetHooks(&hooks);
    }
    void TearDown() override
    {
        Splash_Draw(-1);
        Timing_SetHooks(nullptr);
        g_GameHeader.optionFlags = 0;
        QuadFixture::TearDown();
    }
    // The quad's extent: {left, right, bottom, top} in window-centred units.
    static std::vector<float> Extent(const std::vector<VertexTextured>& v)
    {
        std::vector<float> e = {v[0].x, v[0].x, v[0].y, v[0].y};
        for (const VertexTextured& p : v) {
            e[0] = std::min(e[0], p.x), e[1] = std::max(e[1], p.x);
            e[2] = std::min(e[2], p.y), e[3] = std::max(e[3], p.y);
        }
        return e;
    }
};

TEST_F(SplashTest, TheBuiltinCardIsLetterboxedTopAndBottom)
{
    EXPECT_FALSE(Splash_Available());
    g_GameHeader.optionFlags = kHeaderFlagSplash;
    ASSERT_TRUE(Splash_Available());
    Splash_Draw(0);
    // The picture's quad reaches the device as two list triangles.
    const std::vector<VertexTextured> v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    // A 64 x 48 window (4:3) under a 16:9 picture: full width, 3/4 of the height.
    EXPECT_EQ(Extent(v), (std::vector<float>{-32, 32, -18, 18}));
    // The picture's top row (v = 0) at the top.
    for (const VertexTextured& p : v) EXPECT_EQ(p.v, p.y > 0 ? 0.0f : 1.0f);
    EXPECT_EQ(s_sleptMs, 0);
    Splash_Draw(1);
    EXPECT_EQ(Vertices().size(), 6u);
    EXPECT_GT(s_sleptMs, 400);
    EXPECT_LE(s_sleptMs, 500);
}

TEST_F(SplashTest, TheGamesPictureIsReadOnceAndLetterboxedLeftAndRight)
{
    // 16 x 48 (1:3) in a 4:3 window: a quarter of the width, full height.
    std::vector<uint8_t> rgba(16 * 48 * 4, 0xFF);
    ASSERT_TRUE(pngfiles::Write(tree.game + "splash.png", 16, 48, rgba));
    ASSERT_TRUE(Splash_Available());
    Splash_Draw(0);
    EXPECT_EQ(Extent(Vertices()), (std::vector<float>{-8, 8, -24, 24}));
    // Kept: a picture removed after the first draw is still shown.
    std::filesystem::remove(tree.game + "splash.png");
    Splash_Draw(1);
    EXPECT_EQ(Vertices().size(), 6u);
    // Released by step -1: nothing left to draw.
    Splash_Draw(-1);
    Splash_Draw(2);
    EXPECT_TRUE(Vertices().empty());
}

TEST_F(SplashTest, AnUnreadablePictureDrawsNothing)
{
    FileTestTree::Put(tree.game + "splash.png", "not a picture");
    EXPECT_TRUE(Splash_Available());
    Splash_Draw(0);
    EXPECT_TRUE(Vertices().empty());
}

// Five frames, each cleared to opaque black before the picture; the filter
// is on while they show and back as it was after; none when headless.
TEST_F(SplashTest, ShowingRunsFiveClearedFramesWithTheFilterOnThenPutsItBack)
{
    g_GameHeader.optionFlags = kHeaderFlagSplash;
    GR_SetTextureFilter(false);
    const bool wasHeadless = g_CommandLine.headless;
    for (bool headless : {true, false}) {
        SCOPED_TRACE(headless);
        g_CommandLine.headless = headless;
        rec()->calls.clear();
        Runner_ShowSplash();
        int clears = 0, draws = 0;
        for (const std::string& line : rec()->calls) {
            clears += line.rfind("ClearRenderTargetView", 0) == 0 && line.find(" 0 0 0 1") != std::string::npos;
            draws += line.rfind("Draw ", 0) == 0;
        }
        EXPECT_EQ(clears >= 5, !headless) << clears;
        EXPECT_EQ(draws >= 5, !headless) << draws;
        EXPECT_FALSE(GR_GetTextureInterpolation());
    }
    g_CommandLine.headless = wasHeadless;
}

}  // namespace
