// A background made by background_create_gradient and drawn by
// draw_background on OpenGL (offscreen driver): its first colour at one side,
// its second at the other, blended between, at the size asked for.
#include "support/Backgrounds_GL.h"

#include "assets/Background_AssetBuiltins.h"
#include "assets/Background_Main.h"
#include "support/Builtin_Call.h"

using bgtest::At;
using bgtest::H;
using bgtest::W;

namespace {

double RunRow(PFUNC_BUILTIN routine, std::initializer_list<double> numbers)
{
    std::vector<RValue> args;
    for (double d : numbers) {
        RValue v;
        RValue_InitReal(&v, d);
        args.push_back(v);
    }
    RValue r;
    RValue_InitReal(&r, -999);
    routine(r, nullptr, nullptr, int(args.size()), args.data());
    return r.val;
}

}  // namespace

using BackgroundGradientTest = bgtest::BackgroundGLTest;

TEST_F(BackgroundGradientTest, AHorizontalGradientDrawsFromItsFirstColourToItsSecond)
{
    ASSERT_TRUE(Background_ResizeList(0));
    // Red (0x0000FF) to blue (0xFF0000), left to right.
    const double index = RunRow(F_BackgroundCreateGradient, {32, 16, 0x0000FF, 0xFF0000, 0});
    ASSERT_EQ(index, 0);
    EXPECT_EQ(Background_GetCount(), 1);
    Begin();
    RValue done = builtincall::CallNumbers("draw_background", {index, 8, 8});
    RValue_Free(&done);
    const std::vector<uint8_t> px = End();
    const uint32_t left = At(px, 8, 16), right = At(px, 39, 16), middle = At(px, 24, 16);
    EXPECT_GT(left >> 16, 230u) << std::hex << left;
    EXPECT_LT(left & 0xFF, 25u);
    EXPECT_GT(right & 0xFF, 230u) << std::hex << right;
    EXPECT_LT(right >> 16, 25u);
    EXPECT_GT(middle >> 16, 60u) << std::hex << middle;
    EXPECT_GT(middle & 0xFF, 60u);
    EXPECT_EQ(At(px, 41, 16), 0u) << "right of the background";
    EXPECT_EQ(At(px, 20, 25), 0u) << "below it";
}
