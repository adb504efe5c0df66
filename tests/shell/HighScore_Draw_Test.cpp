// draw_highscore: the ten places drawn in the current font as rows of a name
// from the box's left edge and a score ending at its right edge, read back
// from the vertex batch as texts at their positions.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/Builtin_Call.h"
#include "support/Text_Fixture.h"
#include "library/misc/HighScore.h"
#include "runtime/Function_Registry.h"
#include "shell/Interaction_Builtins.h"

namespace {

// One run of glyphs on one line, each one advance (10) after the last.
struct Drawn {
    float x, y;
    std::string text;
    bool operator==(const Drawn& o) const { return x == o.x && y == o.y && text == o.text; }
};

std::ostream& operator<<(std::ostream& out, const Drawn& d)
{
    return out << "{" << d.x << ", " << d.y << ", \"" << d.text << "\"}";
}

struct HighScoreDrawTest : TextFontTest {
    void SetUp() override
    {
        TextFontTest::SetUp();
        Function_FreeAll();
        Interaction_RegisterBuiltins();
        // Each character's place on the font's page, from drawing it alone
        // ("#" breaks lines in this legacy game).
        for (char ch = 33; ch < 127; ++ch) {
            if (ch == '#') continue;
            std::string one(1, ch);
            Text_Draw(0, 0, one.data(), -1, -1);
            const std::vector<VertexTextured> v = Queued();
            ASSERT_EQ(v.size(), 6u) << ch;
            glyphs[{v[0].u, v[0].v}] = ch;
        }
        HighScore_Display() = HighScoreDisplay{};
        HighScore_Clear();
    }
    void TearDown() override
    {
        HighScore_Clear();
        HighScore_Encode();  // clears the changed flag: nothing is saved at exit
        Function_FreeAll();
        TextFontTest::TearDown();
    }

    // The queued glyphs as runs of text.
    std::vector<Drawn> Runs()
    {
        std::vector<Drawn> runs;
        const std::vector<VertexTextured> v = Queued();
        for (size_t i = 0; i + 6 <= v.size(); i += 6) {
            const auto found = glyphs.find({v[i].u, v[i].v});
            const char ch = found == glyphs.end() ? '?' : found->second;
            Drawn* last = runs.empty() ? nullptr : &runs.back();
            if (last && last->y == v[i].y && last->x + 10.0f * float(last->text.size()) == v[i].x) last->text += ch;
            else runs.push_back({v[i].x, v[i].y, std::string(1, ch)});
        }
        return runs;
    }

    std::map<std::pair<float, float>, char> glyphs;
};

}  // namespace

TEST_F(HighScoreDrawTest, PlacesAreRowsOfNamesAndRightAlignedScores)
{
    HighScore_Add("ann", 1500);
    HighScore_Add("bob", 900);
    HighScore_Add("cy", -75);  // not entered: no place has a smaller score
    HighScore_Add("cy", 75);
    builtincall::CallNumbers("draw_highscore", {10, 20, 210, 120});
    std::vector<Drawn> expected = {
        {10, 20, "ann"}, {170, 20, "1500"},  //
        {10, 30, "bob"}, {180, 30, "900"},   //
        {10, 40, "cy"},  {190, 40, "75"},
    };
    for (float y = 50; y <= 110; y += 10) {
        expected.push_back({10, y, "<nobody>"});
        expected.push_back({200, y, "0"});
    }
    EXPECT_EQ(Runs(), expected);
}

TEST_F(HighScoreDrawTest, TheRowStepIsATenthOfTheHeightInIntegers)
{
    HighScore_Add("z", 123456);
    const struct {
        double x1, y1, x2, y2;
        float step;
    } boxes[] = {
        {0, 0, 100, 55, 5},      // 5.5 cut to 5
        {0, 100, 100, 0, -10},   // upwards
        {0, 7, 100, 16, 0},      // under ten: every row on the first line
        {5.9, 7.9, 99.9, 17.9, 1},  // integer arguments
    };
    for (const auto& b : boxes) {
        builtincall::CallNumbers("draw_highscore", {b.x1, b.y1, b.x2, b.y2});
        const std::vector<Drawn> runs = Runs();
        ASSERT_EQ(runs.size(), 20u) << b.y2;
        const float x1 = float(int(b.x1)), x2 = float(int(b.x2)), y1 = float(int(b.y1));
        for (int place = 0; place < 10; ++place) {
            const Drawn& name = runs[size_t(2 * place)];
            const Drawn& score = runs[size_t(2 * place + 1)];
            EXPECT_EQ(name.text, place == 0 ? "z" : "<nobody>");
            EXPECT_EQ(score.text, place == 0 ? "123456" : "0");
            EXPECT_EQ(name.x, x1);
            EXPECT_EQ(name.y, y1 + b.step * float(place)) << b.y2 << " place " << place;
            EXPECT_EQ(score.y, name.y);
            EXPECT_EQ(score.x + 10.0f * float(score.text.size()), x2) << b.x2;
        }
    }
}
