// The drawing and geometry scripts against a fake collision_line that models
// a wall filling x >= 40, a fake string_width that measures a text's widest
// line in characters, and recording fakes of the text drawing and list
// built-ins (the maths and string built-ins are the engine's own).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Bridge_Fixture.h"
#include "bridge/Bridge_Units_Decl.h"
#include "support/Values.h"
#include "world/Instance_Map.h"

namespace {

using namespace bridge;
using testvalue::Real;
using testvalue::Str;

constexpr double kWall = 40;

struct DrawingTest : BridgeTest {
    std::vector<CInstance*> made;
    double listSize = 0;  // what the fake list holds

    void SetUp() override
    {
        BridgeTest::SetUp();
        LoadWithout({"point_distance", "log2", "ceil", "string_length", "string_char_at", "string_copy",
                     "string_insert"});
        // The wall is instance 100007; any line reaching x 80 meets 100009
        // first, so the reported instance must come from the last short line.
        fakes.answers["collision_line"] = [](RValue& r, int, RValue* a) {
            const double reach = std::max(RValue_GetReal(&a[0]), RValue_GetReal(&a[2]));
            RValue_InitReal(&r, reach >= 80 ? 100009 : reach >= kWall ? 100007 : -4);
        };
        fakes.answers["string_width"] = [](RValue& r, int, RValue* a) {
            const char* t = RValue_GetStringText(&a[0]);
            size_t widest = 0, line = 0;
            for (const char* p = t ? t : ""; *p; ++p) line = *p == '\n' ? 0 : line + 1, widest = std::max(widest, line);
            RValue_InitReal(&r, static_cast<double>(widest));
        };
        fakes.AnswerReal("ds_list_create", 7);
        fakes.answers["ds_list_add"] = [this](RValue&, int, RValue*) { ++listSize; };
        fakes.answers["ds_list_empty"] = [this](RValue& r, int, RValue*) { RValue_InitReal(&r, listSize == 0); };
        Instance_AddToMap(self);
    }
    void TearDown() override
    {
        Instance_RemoveFromMap(self);
        for (CInstance* i : made) {
            Instance_RemoveFromMap(i);
            delete i;
        }
        BridgeTest::TearDown();
    }
    void Place(int32_t id)
    {
        made.push_back(new CInstance(0, 0, id, -1, false));
        Instance_AddToMap(made.back());
    }

    // The script's array answer [instance, x, y] as numbers.
    std::vector<double> LinePoint(std::vector<double> line)
    {
        line.insert(line.end(), {0, 0, 0});
        std::vector<RValue> values(line.size());
        for (size_t i = 0; i < line.size(); ++i) RValue_InitReal(&values[i], line[i]);
        Temp kept;
        RunValues(lxs_Script_collision_line_point, values, &kept.value);
        std::vector<double> out;
        for (int32_t i = 0; i < 3; ++i) {
            RValue* e = RValue_ArrayElementPtr(&kept.value, i);
            out.push_back(e ? RValue_GetReal(e) : NAN);
        }
        return out;
    }

    std::string Adv(const char* text, double width)
    {
        return RunValues(lxs_Script_string_adv, {Str(text), Real(width)});
    }
};

TEST_F(DrawingTest, TheLinePointHalvesTowardsTheFirstContact)
{
    const std::vector<double> p = LinePoint({0, 0, 100, 0});
    EXPECT_EQ(p[0], 100007);
    EXPECT_GE(p[1], kWall);
    EXPECT_LE(p[1], 40.4);
    EXPECT_EQ(p[2], 0);
    // The whole line, then ceil(log2(100)) + 1 = 8 halvings.
    EXPECT_EQ(std::count_if(fakes.calls.begin(), fakes.calls.end(),
                            [](const std::string& c) { return c.rfind("collision_line(", 0) == 0; }),
              9);
}

TEST_F(DrawingTest, TheLinePointOfAMissOrOfALineWithoutLength)
{
    const struct {
        const char* what;
        std::vector<double> line;
        std::vector<double> point;
        const char* tests;  // the collision_line calls
    } cases[] = {
        {"a miss keeps the end", {0, 5, 30, 9}, {-4, 30, 9}, "collision_line(0, 5, 30, 9, 0, 0, 0)"},
        {"no length: no halving", {50, 3, 50, 3}, {100007, 50, 3}, "collision_line(50, 3, 50, 3, 0, 0, 0)"},
    };
    for (const auto& c : cases) {
        fakes.Clear();
        EXPECT_EQ(LinePoint(c.line), c.point) << c.what;
        EXPECT_EQ(CallsOf({"collision_line"}), c.tests) << c.what;
    }
}

TEST_F(DrawingTest, TheLineListNamesEachInstanceMetAndNeverTheCaller)
{
    Place(100003);
    const auto run = [&](double target, double notme) {
        listSize = 0;
        fakes.Clear();
        return RunScript(lxs_Script_collision_line_lst, {0, 0, 100, 0, target, 1, notme});
    };
    const std::vector<std::string> logged = {"collision_line", "ds_list_create", "ds_list_add", "ds_list_empty",
                                             "ds_list_destroy"};
    EXPECT_EQ(run(100003, 1), "7");
    // Each instance is tested on its own, by id and without notme.
    EXPECT_EQ(CallsOf(logged), "ds_list_create(); collision_line(0, 0, 100, 0, 100003, 1, 0); ds_list_add(7, 100009); "
                               "ds_list_empty(7)");

    // The caller itself is skipped under notme: nothing met, the list goes.
    EXPECT_EQ(run(100001, 1), "-4");
    EXPECT_EQ(CallsOf(logged), "ds_list_create(); ds_list_empty(7); ds_list_destroy(7)");
    EXPECT_EQ(run(100001, 0), "7");
    EXPECT_EQ(CallsOf({"ds_list_add"}), "ds_list_add(7, 100009)");
    EXPECT_EQ(run(100002, 0), "-4");  // no such instance
    EXPECT_EQ(CallsOf({"ds_list_destroy"}), "ds_list_destroy(7)");
}

TEST_F(DrawingTest, PointInRectangleCountsTheEdgesWithinTheEpsilon)
{
    const struct {
        std::vector<double> args;
        const char* inside;
    } cases[] = {
        {{10, 10, 10, 10, 20, 20}, "1"},          {{20.00000000001, 15, 10, 10, 20, 20}, "1"},
        {{21, 15, 10, 10, 20, 20}, "0"},          {{15, 15, 20, 10, 10, 20}, "0"},
        {{15, 9.99, 10, 10, 20, 20}, "0"},        {{15, 20.5, 10, 10, 20, 20}, "0"},
        {{9.99999999999, 20, 10, 10, 20, 20}, "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunScript(lxs_Script_point_in_rectangle_to_gui, c.args), c.inside) << c.args[0] << ", " << c.args[1];
}

TEST_F(DrawingTest, OutlinedTextDrawsItsCopiesAroundThenTheText)
{
    const struct {
        double copies;
        const char* calls;
    } cases[] = {
        {4,
         "draw_text_transformed_colour(13, 20, \"7\", 2, 1, 0, 255, 255, 65280, 65280, 0.5); "
         "draw_text_transformed_colour(10, 17, \"7\", 2, 1, 0, 255, 255, 65280, 65280, 0.5); "
         "draw_text_transformed_colour(7, 20, \"7\", 2, 1, 0, 255, 255, 65280, 65280, 0.5); "
         "draw_text_transformed_colour(10, 23, \"7\", 2, 1, 0, 255, 255, 65280, 65280, 0.5); "
         "draw_text_transformed_colour(10, 20, \"7\", 2, 1, 0, 4095, 4095, 0, 0, 1)"},
        // 0 makes the step infinite: one copy at angle 0.
        {0,
         "draw_text_transformed_colour(13, 20, \"7\", 2, 1, 0, 255, 255, 65280, 65280, 0.5); "
         "draw_text_transformed_colour(10, 20, \"7\", 2, 1, 0, 4095, 4095, 0, 0, 1)"},
        // A negative count would never reach 360: it draws as 0 does.
        {-3,
         "draw_text_transformed_colour(13, 20, \"7\", 2, 1, 0, 255, 255, 65280, 65280, 0.5); "
         "draw_text_transformed_colour(10, 20, \"7\", 2, 1, 0, 4095, 4095, 0, 0, 1)"},
    };
    for (const auto& c : cases) {
        fakes.Clear();
        EXPECT_EQ(RunScript(lxs_Script_draw_text_outlined,
                            {10, 20, 7, 4095, 0, 1, 255, 65280, 0.5, 3, c.copies, 2, 1, 0}),
                  "0");
        EXPECT_EQ(CallsOf({"draw_text_transformed_colour"}), c.calls) << c.copies;
    }
}

TEST_F(DrawingTest, StringAdvBreaksAtSpacesOrInsideLongWords)
{
    const struct {
        const char* text;
        double width;
        const char* wrapped;
    } cases[] = {
        {"short text", 40, "\"short text\""},
        {"", 4, "\"\""},
        // Over the width at a space: the space becomes a break.
        {"ab cd", 1, "\"ab \ncd\""},
        // Over the width inside a word: back to the last space that fits.
        {"aaaa bbbb", 4, "\"aaaa  \nbbbb\""},
        // One long word breaks where it stands each time a piece is too wide.
        {"abcdefghij", 3, "\"abcd \nefgh \nij\""},
    };
    for (const auto& c : cases) EXPECT_EQ(Adv(c.text, c.width), c.wrapped) << c.text;
}

TEST_F(DrawingTest, DrawTextAdvDrawsTheWrappedText)
{
    EXPECT_EQ(RunValues(lxs_Script_draw_text_adv,
                        {Real(5), Real(6), Str("ab cd"), Real(2), Real(3), Real(45), Real(1)}),
              "0");
    EXPECT_EQ(CallsOf({"draw_text_transformed"}), "draw_text_transformed(5, 6, \"ab \ncd\", 2, 3, 45)");
}

}  // namespace
