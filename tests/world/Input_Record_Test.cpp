// Input recording and playback: "-record" writes the visible keyboard and
// mouse state of every step as one fixed-size frame; "-playback" replays the
// frames in place of live input, and past the last frame the state stays as
// that frame left it with its one-step flags clear.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Input_Support.h"
#include "runtime/Runner_Settings.h"

using namespace input_test;

namespace {

std::string Flags(int key)
{
    return std::string(IO_KeyDown(key) ? "d" : "-") + (IO_KeyPressed(key) ? "p" : "-") + (IO_KeyReleased(key) ? "r" : "-");
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        int c;
        while ((c = fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
        fclose(f);
    }
    return bytes;
}

// Offsets inside a frame: the fields before them, in file order.
constexpr size_t kDownAt = 2 + 2050 + 4 + 4;
constexpr size_t kPressedAt = kDownAt + 512;
constexpr size_t kWindowMouseXAt = kInputRecordFrameBytes - 8;

struct InputRecordTest : InputTest {
    std::string path;
    void SetUp() override
    {
        InputTest::SetUp();
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path = (std::filesystem::temp_directory_path() / ("lx_input_" + std::to_string(stamp) + ".rec")).string();
        std::remove(path.c_str());
    }
    void TearDown() override
    {
        g_CommandLine.record = g_CommandLine.playback = false;
        IO_SetRecordFile(nullptr);
        InputTest::TearDown();
        std::remove(path.c_str());
    }
    // A new start of the input state with the command line's two options.
    void Restart(bool record, bool playback, const std::string& file)
    {
        IO_End();
        g_CommandLine.record = record;
        g_CommandLine.playback = playback;
        IO_SetRecordFile(file.c_str());
        IO_Init();
    }
    // Four steps: the first merge after the start (nothing new), then A goes
    // down, A is held while the mouse moves and the left button goes down,
    // A goes up.
    void RecordFourSteps()
    {
        Restart(true, false, path);
        Step();
        Key(SDL_SCANCODE_A, true);
        Step();
        Move(40, 30);
        Button(SDL_BUTTON_LEFT, true, 40, 30);
        Step();
        Key(SDL_SCANCODE_A, false);
        Step();
        IO_End();
        g_CommandLine.record = false;
        IO_Init();
    }
};

TEST_F(InputRecordTest, EachStepWritesOneFrameOfTheVisibleState)
{
    RecordFourSteps();
    const std::vector<uint8_t> bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 4u * kInputRecordFrameBytes);
    const uint8_t* f1 = bytes.data() + kInputRecordFrameBytes;
    const uint8_t* f3 = f1 + 2 * kInputRecordFrameBytes;
    EXPECT_EQ(f1[kDownAt + 'A'], 1);
    EXPECT_EQ(f1[kPressedAt + 'A'], 1);
    EXPECT_EQ(f3[kDownAt + 'A'], 0);
    // The window mouse x of the third frame, little-endian.
    const uint8_t* x = f1 + kInputRecordFrameBytes + kWindowMouseXAt;
    EXPECT_EQ(x[0] | x[1] << 8 | x[2] << 16 | x[3] << 24, 40);
}

TEST_F(InputRecordTest, PlaybackReplaysTheFramesAndIgnoresLiveInput)
{
    RecordFourSteps();
    Restart(false, true, path);
    struct StepCase {
        const char* a;
        const char* left;  // mouse button 1: down, pressed, released
    };
    const StepCase steps[] = {{"---", "---"}, {"dp-", "---"}, {"d--", "dp-"},
                              {"--r", "d--"}, {"---", "d--"}, {"---", "d--"}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        Key(SDL_SCANCODE_B, true);  // live input never reaches the visible state
        Step();
        EXPECT_EQ(Flags('A'), steps[i].a);
        EXPECT_EQ(Flags('B'), "---");
        const std::string left = std::string(IO_ButtonDown(1, 0) ? "d" : "-") + (IO_ButtonPressed(1, 0) ? "p" : "-") +
                                 (IO_ButtonReleased(1, 0) ? "r" : "-");
        EXPECT_EQ(left, steps[i].left);
    }
    EXPECT_EQ(IO_GetWindowMouseX(), 40);
}

TEST_F(InputRecordTest, PlaybackWinsOverRecordingAndAMissingFileGivesNoInput)
{
    RecordFourSteps();
    // Both options: the file is played, not overwritten.
    Restart(true, true, path);
    EXPECT_FALSE(g_CommandLine.record);
    Step();
    Step();
    EXPECT_EQ(Flags('A'), "dp-");
    EXPECT_EQ(ReadAll(path).size(), 4u * kInputRecordFrameBytes);

    // A playback file that cannot be opened: no keyboard or mouse input at all.
    Restart(false, true, path + ".missing");
    Key(SDL_SCANCODE_C, true);
    Button(SDL_BUTTON_LEFT, true, 5, 5);
    Step();
    EXPECT_EQ(Flags('C'), "---");
    EXPECT_FALSE(IO_ButtonPressed(1, 0));
}

TEST_F(InputRecordTest, ATruncatedOrUnterminatedFrameKeepsTheKeyboardStringInsideItsBuffer)
{
    // One frame whose keyboard string fills every unit with 'x' and no
    // terminator, then half a frame.
    std::vector<uint8_t> frame(kInputRecordFrameBytes, 0);
    for (size_t i = 2; i < 2 + 2050; i += 2) frame[i] = 'x';
    frame[kDownAt + 'A'] = 1;
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(frame.data(), 1, frame.size(), f);
    fwrite(frame.data(), 1, kDownAt, f);
    fclose(f);
    Restart(false, true, path);
    Step();
    EXPECT_EQ(std::string(IO_GetKeyboardString()), std::string(kIOKeyboardStringUnits, 'x'));
    EXPECT_TRUE(IO_KeyDown('A'));
    Step();  // the half frame: the fields it holds whole, nothing past them
    EXPECT_EQ(std::string(IO_GetKeyboardString()).size(), size_t(kIOKeyboardStringUnits));
    EXPECT_TRUE(IO_KeyDown('A'));
}

}  // namespace
