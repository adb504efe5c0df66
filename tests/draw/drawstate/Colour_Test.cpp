// Colour conversions: the built-ins against tables of hand-worked values,
// including the HSV sector edges, hue wrap, clamping and the rounding of
// each conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DrawState_Support.h"
#include "render/Colour_Convert.h"
#include "draw/Graphics_Builtins.h"

using namespace drawstate_test;

namespace {
constexpr double c_red = 255, c_lime = 65280, c_blue = 16711680, c_gray = 8421504, c_white = 16777215;

struct Case {
    const char* name;
    std::vector<double> args;
    double expected;
};

void RunTable(const std::vector<Case>& cases, double tolerance = 0)
{
    for (const Case& c : cases) {
        const double got = CallReal(c.name, c.args);
        if (tolerance == 0) EXPECT_EQ(got, c.expected) << c.name << " case expecting " << c.expected;
        else EXPECT_NEAR(got, c.expected, tolerance) << c.name << " case expecting " << c.expected;
    }
}
}  // namespace

// These suites run in the draw-state tests' fixture.
using ColourTest = drawstate_test::GraphicsBuiltinsTest;

TEST_F(ColourTest, ComponentsOfAColour)
{
    RunTable({
        {"colour_get_red", {0x123456}, 0x56},
        {"colour_get_green", {0x123456}, 0x34},
        {"colour_get_blue", {0x123456}, 0x12},
        {"color_get_blue", {0x7F123456}, 0x12},  // the top byte is not a component
        {"colour_get_red", {-1}, 255},
        {"colour_get_green", {-1}, 255},
        {"colour_get_blue", {-1}, 255},
        {"color_get_red", {300.9}, 44},  // truncated to 300 first
    });
    EXPECT_EQ(Direct_colour_get_red(0x123456), 0x56);
    EXPECT_EQ(Direct_colour_get_green(0x123456), 0x34);
    EXPECT_EQ(Direct_colour_get_blue(-1), 255);
}

TEST_F(ColourTest, MakeColourRgbSpillsWithoutClamping)
{
    RunTable({
        {"make_colour_rgb", {255, 0, 0}, c_red},
        {"make_color_rgb", {0, 255, 0}, c_lime},
        {"make_colour", {0, 0, 255}, c_blue},
        {"make_color", {255, 255, 255}, c_white},
        {"make_colour_rgb", {300, 0, 0}, 300},          // green 1, red 44
        {"make_colour_rgb", {0, 0, 256}, 16777216},     // blue spills into the top byte
        {"make_colour_rgb", {-1, 0, 0}, -1},            // signed result
        {"make_colour_rgb", {0, 0, 0x1000000}, 0},      // wraps in 32 bits
        {"make_colour_rgb", {0, 0, 128}, 8388608},
        {"make_colour_rgb", {0, 0, 255 + 128 * 256}, double(int32_t(0x80FF0000u))},
    });
    EXPECT_EQ(Direct_make_colour_rgb(300, 0, 0), 300);
    EXPECT_EQ(Direct_make_colour_rgb(0, 0, 128 * 2), 16777216);
}

TEST_F(ColourTest, HueSaturationAndValueOfColours)
{
    RunTable({
        {"colour_get_hue", {c_lime}, 85},
        {"colour_get_hue", {c_blue}, 170},
        {"colour_get_hue", {c_red}, 0},
        {"color_get_hue", {0xFFFF00}, 127.5},     // cyan: 180 degrees, not rounded
        {"color_get_hue", {0x00FFFF}, 42.5},      // yellow: 60 degrees
        {"colour_get_hue", {0xFF00FF}, 212.5},    // magenta: -60 wraps to 300
        {"colour_get_hue", {c_gray}, 0},          // no saturation: hue 0
        {"colour_get_hue", {0}, 0},               // black
        {"colour_get_saturation", {c_gray}, 0},
        {"colour_get_saturation", {0x0080FF}, 255},
        {"colour_get_saturation", {0}, 0},
        {"colour_get_value", {c_white}, 255},
        {"colour_get_value", {0}, 0},
        {"color_get_value", {0x000080}, 128},
        {"color_get_saturation", {-1}, 0},        // white from the low three bytes
    });
    // Red 255, green 128, blue 0: 30.1 degrees, a fraction of a unit.
    const double hue = CallReal("colour_get_hue", {0x0080FF});
    EXPECT_NEAR(hue, 21.3333, 1e-3);
    EXPECT_NE(hue, std::round(hue));
    // 200, 100, 100: saturation 0.5 exactly.
    EXPECT_NEAR(CallReal("colour_get_saturation", {0x6464C8}), 127.5, 1e-4);
}

TEST_F(ColourTest, MakeColourHsvSectorsWrapClampAndRounding)
{
    RunTable({
        {"make_colour_hsv", {0, 255, 255}, c_red},
        {"make_colour_hsv", {255, 255, 255}, c_red},       // hue 360 wraps to 0
        {"make_color_hsv", {300, -5, 128}, c_gray},         // clamped to (255, 0, 128): grey
        {"make_colour_hsv", {85, 255, 255}, c_lime},         // sector 2 start
        {"make_colour_hsv", {170, 255, 255}, c_blue},        // sector 4 start
        {"make_colour_hsv", {42.5, 255, 255}, 0x00FFFF},     // sector 1 start: yellow
        {"make_colour_hsv", {127.5, 255, 255}, 0xFFFF00},    // sector 3 start: cyan
        {"make_colour_hsv", {212.5, 255, 255}, 0xFF00FF},    // sector 5 start: magenta
        {"make_colour_hsv", {21.25, 255, 255}, 0x0080FF},    // 30 degrees: green 127.5 rounds up
        {"make_colour_hsv", {233.75, 255, 255}, 0x8000FF},   // 330 degrees: the last sector
        {"make_colour_hsv", {0, 0, 127.5}, 0x808080},        // 127.5 rounds up
        {"make_colour_hsv", {0, 0, 100}, 0x646464},
        {"make_colour_hsv", {0, 0, 0}, 0},
        {"make_colour_hsv", {0, 0, 1000}, c_white},          // value clamped to 255
        {"make_colour_hsv", {-40, 255, 255}, c_red},         // hue clamped to 0
        {"make_colour_hsv", {0, 127.5, 255}, 0x8080FF},      // half saturation
    });
}

TEST_F(ColourTest, HsvConversionsRoundTripThePrimaryAndSecondaryColours)
{
    for (int32_t c : {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF, 0xFFFFFF, 0x000000, 0x808080}) {
        const ColourHSV hsv = ColourHSV_FromColour(c);
        EXPECT_EQ(ColourHSV_ToColour(hsv), c) << std::hex << c;
    }
}

TEST_F(ColourTest, NotANumberComponentsCountAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ColourHSV hsv = ColourHSV_Init(nan, nan, 255);
    EXPECT_EQ(hsv.hue, 0.0f);
    EXPECT_EQ(hsv.saturation, 0.0f);
    EXPECT_EQ(ColourHSV_ToColour(hsv), 0xFFFFFF);
}

TEST_F(ColourTest, MergeRoundsToEvenAndCutsToTheLowByte)
{
    RunTable({
        {"merge_colour", {0, c_white, 0.5}, 0x808080},            // 127.5 rounds to 128
        {"merge_colour", {0, c_white, 2}, 0xFEFEFE},              // 510 cut to its low byte
        {"merge_color", {0x12345678, 0xABCDEF, 0}, 0x345678},     // top byte cleared
        {"merge_colour", {0, 0xABCDEF, 1}, 0xABCDEF},
        {"merge_colour", {0, 0x030101, 0.5}, 0x020000},           // 0.5 -> 0, 1.5 -> 2: ties to even
        {"merge_colour", {0, 0x010101, -1}, 0xFFFFFF},            // -1 keeps its low byte
        {"merge_colour", {0, 0x010101, 1e10}, 0},                 // outside the 32-bit range: 0
        {"merge_colour", {-1, -1, 0.25}, 0xFFFFFF},               // an unsigned result
    });
    EXPECT_EQ(Colour_Merge(0, 0xFFFFFF, std::numeric_limits<float>::quiet_NaN()), 0u);
    EXPECT_EQ(Colour_FromBytes(0x1FF, 0x100, -1), 0xFF00FF);
}
