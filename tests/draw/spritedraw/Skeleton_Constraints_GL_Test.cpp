// The rig drawn by draw_skeleton on OpenGL (offscreen driver) and read back:
// the IK arm's hand lands on the target with the elbow on the positive side,
// the transform-constrained bar stands at 45 degrees, the squares sit along
// the path at their spacing, and the linked mesh shows its own region over
// its parent's vertices; bars on bones of each transform mode point the way
// and run the length their mode gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/Sprite_Main.h"
#include "draw/Graphics_Builtins.h"
#include "gamedata/Game_Header.h"
#include "render/Draw_State.h"
#include "render/Texture_Table.h"
#include "render/Window_Views.h"
#include "runtime/Error_Report.h"
#include "support/Builtin_Call.h"
#include "support/GL_Window.h"
#include "Skeleton_Rig.h"

namespace {
constexpr int W = 128, H = 128;
// Where the rig's origin is drawn.
constexpr int kOx = 20, kOy = 64;

struct SkeletonRigGLTest : ::testing::Test {
    SDL_Window* window = nullptr;
    gfx::Handle staging = 0;
    bool wasHeadless = false;

    void SetUp() override
    {
        window = gltest::OpenWindow("skeleton", W, H);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(gltest::StartDevice(window, W, H));
        GR_SetTextureFilter(false);
        g_GameHeader.version2 = false;
        Draw_ResetDefaults();
        wasHeadless = Error_IsHeadless();
        Error_SetHeadless(true);
        static const bool once = [] {
            Graphics_RegisterBuiltins();
            return true;
        }();
        (void)once;
        staging = gltest::MakeStaging(W, H);
        ASSERT_TRUE(Sprite_ResizeList(1));
        std::string error;
        ASSERT_NE(skeletonrig::Add(0, Page, &error), nullptr) << error;
    }
    void TearDown() override
    {
        Sprite_FreeAll();
        if (GR_D3D_Device && staging) GR_D3D_Device->Release(staging);
        Texture_FreeAll();
        GR_Shutdown();
        gltest::CloseWindow(window);
        Error_SetHeadless(wasHeadless);
    }
    // The four squares in the page's top row, the rest clear.
    static int32_t Page()
    {
        using namespace skeletonrig;
        std::vector<uint32_t> px(size_t(kPage) * kPage, 0);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < kPage; ++x) px[size_t(y * kPage + x)] = kSquares[x / 8];
        return Texture_CreateFromPixels(kPage, kPage, px.data(), uint32_t(px.size() * 4));
    }
    // A frame with sprite 0 drawn at (x, y): no animation or skin named,
    // frame 0, unscaled, white.
    std::vector<uint8_t> Draw(double x, double y)
    {
        gltest::BeginFrame(W, H, 0xFF000000u);
        GR_SetVisibleArea(0, 0, W, H, 0);
        GR_MarkViewChanged();
        std::vector<RValue> args(11);
        for (int i : {1, 2}) RValue_InitString(&args[size_t(i)], "");
        const double numbers[] = {0, 0, 0, 0, x, y, 1, 1, 0, 0xFFFFFF, 1};
        for (int i = 0; i < 11; ++i)
            if (i != 1 && i != 2) RValue_InitReal(&args[size_t(i)], numbers[i]);
        RValue r = builtincall::CallValues("draw_skeleton", args, nullptr);
        RValue_Free(&r);
        for (RValue& a : args) RValue_Free(&a);
        return gltest::EndFrame(staging, W, H);
    }
    static uint32_t At(const std::vector<uint8_t>& px, int x, int y)
    {
        const uint8_t* p = &px[(size_t(y) * W + x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];  // 0xRRGGBB
    }
};

}  // namespace

TEST_F(SkeletonRigGLTest, ConstraintsAndLinkedMeshesShowInTheDrawnPixels)
{
    const auto out = Draw(kOx, kOy);

    // Screen points from the rig's data units (y up).
    auto X = [](double dx) { return int(kOx + dx + 0.5); };
    auto Y = [](double dy) { return int(kOy - dy + 0.5); };
    const struct {
        int x, y;
        uint32_t rgb;
        const char* what;
    } expect[] = {
        {X(40), Y(20), 0xFF0000, "the hand on the IK target"},
        // Nine tenths of the way to the elbow at (28.95, -7.87).
        {X(26.06), Y(-7.08), 0xFFFFFF, "the upper arm near the elbow, bent the positive way"},
        {X(9.94), Y(25.11), 0x000000, "where a negative bend would have put it"},
        {X(14.5), Y(-3.9), 0xFFFFFF, "the middle of the upper arm"},
        {X(60), Y(0), 0x000000, "where the arm would lie without its IK"},
        {X(70 + 8.5), Y(30 + 8.5), 0xFFFFFF, "the copied bar at 45 degrees"},
        {X(70 + 12), Y(30), 0x000000, "the bar's own direction"},
        {X(70), Y(30 + 12), 0x000000, "the target bone's direction"},
        {X(10), Y(-40), 0x00FF00, "the first square on the path"},
        {X(40), Y(-40), 0x00FF00, "the second, 30 along"},
        {X(70), Y(-40), 0x00FF00, "the third"},
        {X(25), Y(-40), 0x000000, "between the squares"},
        {X(-10), Y(25), 0x0000FF, "the linked mesh in its own region's blue"},
        {X(-10), Y(15), 0x000000, "below its parent's vertices"},
    };
    for (const auto& c : expect) EXPECT_EQ(At(out, c.x, c.y), c.rgb) << c.what << " at " << c.x << "," << c.y;
}

TEST_F(SkeletonRigGLTest, EachTransformModeShowsInTheDrawnPixels)
{
    Sprite_FreeAll();
    ASSERT_TRUE(Sprite_ResizeList(1));
    std::string error;
    ASSERT_NE(skeletonrig::Add(0, Page, &error, skeletonrig::InheritJson()), nullptr) << error;
    constexpr int ox = 12, oy = 100;
    const auto out = Draw(ox, oy);

    // A point `along` from a bar's start at data x `x0`, at `angle` degrees.
    auto At2 = [&](double x0, double angle, double along) {
        const double a = angle * 3.14159265358979 / 180;
        return At(out, int(ox + x0 + along * std::cos(a) + 0.5), int(oy - along * std::sin(a) + 0.5));
    };
    const struct {
        double x0, angle, along;
        uint32_t rgb;
        const char* what;
    } expect[] = {
        {0, 60, 13.5, 0xFFFFFF, "normal: turned and mirrored with the parent, 18 long"},
        {24, 30, 9, 0xFFFFFF, "onlyTranslation: its own turn, 12 long"},
        {24, 30, 16, 0x000000, "onlyTranslation: not the parent's length"},
        {24, 60, 13.5, 0x000000, "onlyTranslation: not where a normal bone points"},
        {48, 30, 16, 0xFFFFFF, "noRotationOrReflection: its own turn at the parent's scale"},
        {48, 60, 13.5, 0x000000, "noRotationOrReflection: not where a normal bone points"},
        {72, 60, 9, 0xFFFFFF, "noScale: turned and mirrored with the parent, 12 long"},
        {72, 60, 16, 0x000000, "noScale: not the parent's length"},
        {96, 120, 9, 0xFFFFFF, "noScaleOrReflection: turned with the parent, unmirrored"},
        {96, 60, 9, 0x000000, "noScaleOrReflection: not the mirrored way"},
    };
    for (const auto& c : expect) EXPECT_EQ(At2(c.x0, c.angle, c.along), c.rgb) << c.what;
}
