// The text line object: its defaults, the divider across the view and the
// seven labels, against recording fakes of the drawing built-ins and of the
// application surface's size (string() is the engine's own).
#include <gtest/gtest.h>

#include <string>

#include "Bridge_Fixture.h"
#include "bridge/Bridge_Units_Decl.h"

namespace {

using namespace bridge;

const char* const kReset = "draw_set_halign(-1); draw_set_font(-1); draw_set_colour(-1)";
// White (16777215) as the recording prints numbers.
const char* const kStart = "draw_set_colour(1.67772e+07); draw_set_font(0); draw_set_halign(0); ";

struct LineTextTest : BridgeTest {
    void SetUp() override
    {
        BridgeTest::SetUp();
        LoadWithout({});
        fakes.AnswerReal("surface_get_width", 960);
        fakes.AnswerReal("surface_get_height", 540);
        SetPosition(100, 50);
        Global_SetReal(OWN_x_camera, 30);
        Global_SetReal(OWN_ideal_width, 480);
        const char* texts[] = {"Settings", "Video", "Gameplay", "Resolution", "English"};
        const int32_t at[] = {3, 6, 7, 15, 34};
        for (int i = 0; i < 5; ++i) {
            Temp t(texts[i]);
            Global_SetElement(OWN_text, at[i], &t.value);
        }
        Global_SetReal(OWN_os_map_size, 0);
    }
    void SetPosition(double x, double y)
    {
        Temp px(x), py(y);
        Builtin_Set(self, VAR_x, ARRAY_INDEX_NONE, &px.value);
        Builtin_Set(self, VAR_y, ARRAY_INDEX_NONE, &py.value);
    }
    std::string Draw()
    {
        fakes.Clear();
        lxs_Object_obj_line_text_Draw_0(self, self);
        return CallsOf({"draw_set_colour", "draw_set_font", "draw_set_halign", "draw_set_valign", "draw_text",
                        "draw_line_width"});
    }
};

TEST_F(LineTextTest, ByDefaultTheDividerSpansTheViewAndFollowsTheCamera)
{
    lxs_Object_obj_line_text_Create_0(self, self);
    EXPECT_EQ(Own(OWN_is_text), "0");
    EXPECT_EQ(Own(OWN_txt), "0");
    EXPECT_EQ(Draw(), std::string(kStart) + "draw_line_width(40, 50, 500, 50, 4); draw_line_width(39, 50, 501, 50, 2); " +
                          kReset);
    Global_SetReal(OWN_x_camera, 200);
    SetPosition(0, 75);
    EXPECT_EQ(Draw(), std::string(kStart) + "draw_line_width(210, 75, 670, 75, 4); draw_line_width(209, 75, 671, 75, 2); " +
                          kReset);
}

TEST_F(LineTextTest, EachLabelHasItsFontAlignmentTextAndPlace)
{
    const struct {
        double txt;
        const char* calls;  // between the start and the reset
    } cases[] = {
        {0, "draw_set_font(2); draw_set_halign(1); draw_text(100, 43, \"Resolution\"); "},
        {1, "draw_set_font(0); draw_set_halign(0); draw_text(100, 35, \"Video\"); "},
        {2, "draw_set_font(2); draw_set_halign(0); draw_text(100, 41, \"(960 x 540)\"); "},
        {3, "draw_set_font(0); draw_set_halign(0); draw_text(100, 35, \"Gameplay\"); "},
        {4, "draw_set_font(0); draw_set_halign(0); draw_text(100, 35, \"Settings\"); "},
        {5, "draw_set_font(2); draw_set_halign(0); "},  // no system facts: nothing drawn
        {6, "draw_set_font(2); draw_set_halign(1); draw_set_valign(1); draw_text(100, 50, \"English\"); "},
        {7, ""},
        {-1, ""},
    };
    Own_SetReal(self, OWN_is_text, 1);
    for (const auto& c : cases) {
        Own_SetReal(self, OWN_txt, c.txt);
        EXPECT_EQ(Draw(), std::string(kStart) + c.calls + kReset) << c.txt;
    }
}

TEST_F(LineTextTest, TheSystemFactsLabelDrawsOneLinePerFact)
{
    const char* names[] = {"cpu", "gpu"};
    Temp cores(8), model("X1");
    RValue* values[] = {&cores.value, &model.value};
    for (int32_t i = 0; i < 2; ++i) {
        Temp name(names[i]);
        Global_SetElement(OWN_os_map_info, i, &name.value);
        Global_SetElement(OWN_os_map_data, i, values[i]);
    }
    Global_SetReal(OWN_os_map_size, 2);
    Own_SetReal(self, OWN_is_text, 1);
    Own_SetReal(self, OWN_txt, 5);
    EXPECT_EQ(Draw(), std::string(kStart) +
                          "draw_set_font(2); draw_set_halign(0); draw_text(100, 50, \"0. cpu: 8\"); "
                          "draw_text(100, 65, \"1. gpu: X1\"); " +
                          kReset);
}

TEST_F(LineTextTest, PreCreatePassesOnToTheParent)
{
    lxs_Object_obj_line_text_PreCreate_0(self, self);
    EXPECT_EQ(CallsOf({"event_inherited"}), "event_inherited()");
}

}  // namespace
