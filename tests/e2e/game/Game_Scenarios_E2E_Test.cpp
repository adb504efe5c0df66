// The whole game end to end, as a player meets it: scenario scripts under
// scenarios/ (Game_Script.h) played on the game's own data file through the
// harness, each scenario in a save area of its own that its runs hand on.
// What is checked is what a player sees and keeps: frames at checkpoints
// (points the layout fixes, then the kept reference within 2 units), files
// on disk read back with the level and ini readers, exit codes, output free
// of run-time error reports, and probes for the counts a frame cannot show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game_Harness.h"
#include "Game_Script.h"

namespace fs = std::filesystem;
using gameharness::Script;
using gameharness::ScriptCommand;
using gameharness::ScriptEvent;

namespace {

// ---------------------------------------------------------------- the reader

TEST(GameScript, ReadsEveryEventOfTheGrammar)
{
    const std::string text =
        "# a comment, then a blank line\n"
        "\n"
        "3 move 175.5 -90\n"
        "3 down right\r\n"
        "4 up middle\n"
        "5 wheel down 3\n"
        "5 wheel up\n"
        "6 key down control\n"
        "6 key up s\n"
        "7 key down f12\n"
        "8 type \"E2E \\\"Level\\\" \\\\\"\n"
        "9 erase 4\n"
        "9 shot list_view rows fps\n"
        "  10\tprobe counts\n"
        "12 wait room 3\n"
        "0 kill\n"
        "0 quit\n";
    Script s;
    std::string error;
    ASSERT_TRUE(gameharness::Script_Read(text, "walk.txt", &s, &error)) << error;
    ASSERT_EQ(s.events.size(), 15u);
    const ScriptEvent& move = s.events[0];
    EXPECT_EQ(move.line, 3);
    EXPECT_EQ(move.command, ScriptCommand::Move);
    EXPECT_DOUBLE_EQ(move.x, 175.5);
    EXPECT_DOUBLE_EQ(move.y, -90);
    const struct {
        size_t index;
        ScriptCommand command;
        int frame, number;
    } numbers[] = {
        {1, ScriptCommand::Down, 3, 2},     {2, ScriptCommand::Up, 4, 3},       {3, ScriptCommand::Wheel, 5, -3},
        {4, ScriptCommand::Wheel, 5, 1},    {5, ScriptCommand::KeyDown, 6, 17}, {6, ScriptCommand::KeyUp, 6, 'S'},
        {7, ScriptCommand::KeyDown, 7, 123}, {9, ScriptCommand::Erase, 9, 4},   {12, ScriptCommand::WaitRoom, 12, 3},
        {13, ScriptCommand::Kill, 0, 0},    {14, ScriptCommand::Quit, 0, 0},
    };
    for (const auto& n : numbers) {
        EXPECT_EQ(s.events[n.index].command, n.command) << n.index;
        EXPECT_EQ(s.events[n.index].frame, n.frame) << n.index;
        EXPECT_EQ(s.events[n.index].number, n.number) << n.index;
    }
    EXPECT_EQ(s.events[8].text, "E2E \"Level\" \\");
    EXPECT_EQ(s.events[10].text, "list_view");
    EXPECT_EQ(s.events[10].masks, unsigned(gameharness::kMaskRows | gameharness::kMaskFps));
    EXPECT_EQ(s.events[11].text, "counts");
    EXPECT_EQ(s.events[11].line, 14);

    // Written out, it reads back as the same events.
    Script again;
    ASSERT_TRUE(gameharness::Script_Read(gameharness::Script_Text(s), "again", &again, &error)) << error;
    EXPECT_EQ(gameharness::Script_Text(again), gameharness::Script_Text(s));
}

TEST(GameScript, ABadLineIsRefusedNamingFileAndLine)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 move 1\n", "s.txt:1: \"move\" takes 2 words after it"},
        {"1 move 1 y\n", "s.txt:1: bad GUI point"},
        {"1 move 1 20000\n", "s.txt:1: bad GUI point"},
        {"1 move nan 2\n", "s.txt:1: bad GUI point"},
        {"1 down thumb\n", "s.txt:1: unknown button \"thumb\""},
        {"1 wheel sideways\n", "s.txt:1: the wheel turns up or down"},
        {"1 wheel up 0\n", "s.txt:1: bad notch count"},
        {"1 key press a\n", "s.txt:1: a key goes down or up"},
        {"1 key down f13\n", "s.txt:1: unknown key \"f13\""},
        {"1 key down ab\n", "s.txt:1: unknown key \"ab\""},
        {"1 type E2E\n", "s.txt:1: typed text is quoted"},
        {"1 type \"open\n", "s.txt:1: text without its closing quote"},
        {"1 type \"a\\n\"\n", "s.txt:1: bad escape in text"},
        {"1 type \"a\"b\n", "s.txt:1: text runs into the next word"},
        {"1 erase 0\n", "s.txt:1: bad backspace count"},
        {"1 shot\n", "s.txt:1: a shot needs a name of letters, digits, _ and -"},
        {"1 shot ../up\n", "s.txt:1: a shot needs a name of letters, digits, _ and -"},
        {"1 shot a fps fps\n", "s.txt:1: mask \"fps\" given twice"},
        {"1 shot a clock\n", "s.txt:1: unknown mask \"clock\""},
        {"1 probe \"x\"\n", "s.txt:1: unexpected quoted text"},
        {"1 kill now\n", "s.txt:1: \"kill\" takes 0 words after it"},
        {"1 wait menu\n", "s.txt:1: \"wait\" takes 2 words after it"},
        {"1 wait door 3\n", "s.txt:1: \"wait\" waits for a room"},
        {"1 jump\n", "s.txt:1: unknown event \"jump\""},
        {"-1 quit\n", "s.txt:1: bad frame \"-1\""},
        {"1000001 quit\n", "s.txt:1: bad frame \"1000001\""},
        {"quit\n", "s.txt:1: a line is a frame and an event"},
        {"# fine\n\n5 quit\n4 quit\n", "s.txt:4: frame 4 is before the line above"},
        {"5 quit\n6 wait room 2\n0 quit\n7 wait room 3\n", nullptr},
        {"5 wait room 2\n4 quit\n", nullptr},
        {"5 quit\n4 wait room 2\n", "s.txt:2: frame 4 is before the line above"},
    };
    for (const auto& c : cases) {
        Script s;
        std::string error;
        const bool read = gameharness::Script_Read(c.text, "s.txt", &s, &error);
        EXPECT_EQ(read, c.error == nullptr) << c.text;
        if (c.error) {
            EXPECT_EQ(error, c.error) << c.text;
            EXPECT_TRUE(s.events.empty()) << c.text;
        }
    }
    Script s;
    std::string error;
    EXPECT_FALSE(gameharness::Script_Load("/nonexistent/run.txt", &s, &error));
    EXPECT_EQ(error, "/nonexistent/run.txt: cannot be read");
}

}  // namespace
