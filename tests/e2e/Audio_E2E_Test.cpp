// The demo's sound played by the built program without a screen. With SDL's
// disk driver the mixed output lands in a file of interleaved float stereo
// frames at 48 kHz, read back here sample for sample against the demo's own
// tones; the controller's printed timeline (audio_is_playing each step, the
// status event) is checked against the same runs. Also: a driver that cannot
// open (fallback to a dummy device) and "-noaudio".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Demo_Layout.h"
#include "E2E_Player.h"

namespace fs = std::filesystem;
using namespace demo;

namespace {

// The mixer's devices: stereo float frames at the tones' rate, in blocks of
// this many frames (SDL's device; the dummy device a failed open falls back
// to).
constexpr int kDeviceBlock = 512;
constexpr int kDummyDeviceBlock = 1600;
constexpr float kCentreGain = 0.70710677f;   // a simple play: centred, equal power
constexpr float kTolerance = 1e-5f;
const char* const kFallbackLine = "Could not initialize audio output device.  Falling back to use dummy output.";

struct AudioRun {
    e2e::PlayerRun player;
    std::vector<float> left, right;   // the disk driver's output
    bool outputWritten = false;
};

// Plays the demo in a fresh folder with the given audio driver (and extra
// arguments); the disk driver writes into the folder.
AudioRun PlayDemo(const std::string& driver, const std::string& extra = "")
{
    char tmpl[] = "/tmp/lx_audio_e2e_XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    const fs::path raw = dir / "out.raw";
    const std::string cmd = "cd " + e2e::Quote(dir.string()) + " && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=" +
                            driver + " SDL_DISKAUDIOFILE=" + e2e::Quote(raw.string()) +
                            " XDG_DATA_HOME=" + e2e::Quote((dir / "save").string()) + " timeout 120 " +
                            e2e::Quote(LX_DEMO_PLAYER_PATH) + " -game " + e2e::Quote(LX_DEMO_DATA_FILE) + extra +
                            " 2>&1";
    AudioRun run;
    run.player = e2e::RunCommand(cmd);
    std::ifstream in(raw, std::ios::binary);
    if (in) {
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        run.outputWritten = !bytes.empty();
        const size_t frames = bytes.size() / (2 * sizeof(float));
        std::vector<float> all(frames * 2);
        std::memcpy(all.data(), bytes.data(), all.size() * sizeof(float));
        for (size_t i = 0; i < frames; ++i) {
            run.left.push_back(all[2 * i]);
            run.right.push_back(all[2 * i + 1]);
        }
    }
    fs::remove_all(dir);
    return run;
}

int CountLines(const std::string& out, const std::string& line)
{
    std::istringstream in(out);
    int n = 0;
    for (std::string l; std::getline(in, l);) n += l == line;
    return n;
}

struct StepLine {
    int step;
    double seconds;   // get_timer() at the step
    int playingA, playingB;
};

std::vector<StepLine> Timeline(const std::string& out)
{
    std::vector<StepLine> steps;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) {
        StepLine s{};
        double micros = 0;
        if (std::sscanf(l.c_str(), "step %d time %lf audio_is_playing %d %d", &s.step, &micros, &s.playingA,
                        &s.playingB) == 4) {
            s.seconds = micros / 1e6;
            steps.push_back(s);
        }
    }
    return steps;
}

// A sound started at step `start` reports 1 there; it falls to 0 no sooner
// than its length allows (the disk driver runs its blocks up to a few percent
// fast) and no later than its length, a device block and two steps; it stays
// 0 to the end. Slow steps only mean fewer observations.
// Answers the step where it fell to 0 (0 on failure).
int CheckPlaying(const std::vector<StepLine>& steps, int start, int frames, int blockFrames,
                 int StepLine::*playing, const char* what)
{
    const double length = double(frames) / kToneRate;
    const double block = double(blockFrames) / kToneRate, twoSteps = 2.0 / 60.0;
    const StepLine* begun = nullptr;
    const StepLine* lastOn = nullptr;
    const StepLine* firstOff = nullptr;
    for (const StepLine& s : steps) {
        if (s.step < start) {
            EXPECT_EQ(s.*playing, 0) << what << " plays before it is started, step " << s.step;
            continue;
        }
        if (s.step == start) begun = &s;
        const int on = s.*playing;
        if (on && !firstOff) lastOn = &s;
        if (!on && !firstOff) firstOff = &s;
        if (firstOff) {
            EXPECT_EQ(on, 0) << what << " plays again at step " << s.step;
        }
    }
    EXPECT_NE(begun, nullptr) << what << ": no line for step " << start;
    if (!begun) return 0;
    EXPECT_EQ(begun->*playing, 1) << what << " is not playing in the step that starts it";
    EXPECT_NE(firstOff, nullptr) << what << " never stops";
    if (!firstOff || !lastOn) return 0;
    EXPECT_LE(lastOn->seconds - begun->seconds, length + block + twoSteps) << what << " still plays at step "
                                                                            << lastOn->step;
    EXPECT_GE(firstOff->seconds - begun->seconds, 0.9 * length - block) << what << " stopped early, step "
                                                                         << firstOff->step;
    return firstOff->step;
}

// The controller starts tone B in the first step where tone A has stopped.
void CheckTimeline(const AudioRun& run, int blockFrames)
{
    const std::vector<StepLine> steps = Timeline(run.player.out);
    ASSERT_FALSE(steps.empty()) << run.player.out;
    const int startB = CheckPlaying(steps, kToneAStep, kToneA.frames, blockFrames, &StepLine::playingA, "tone A");
    ASSERT_GT(startB, 0) << run.player.out;
    CheckPlaying(steps, startB, kToneB.frames, blockFrames, &StepLine::playingB, "tone B");
}

float Expected(const Tone& tone, int i, float gain) { return float(ToneSample(tone, i)) / 32768.0f * gain; }

// The first frame at or after `from` where either channel is not silent.
size_t FirstSound(const AudioRun& run, size_t from)
{
    for (size_t i = from; i < run.left.size(); ++i)
        if (run.left[i] != 0.0f || run.right[i] != 0.0f) return i;
    return run.left.size();
}

class AudioE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_disk = new AudioRun(PlayDemo("disk")); }
    static void TearDownTestSuite()
    {
        delete s_disk;
        s_disk = nullptr;
    }
    static AudioRun* s_disk;
};
AudioRun* AudioE2E::s_disk = nullptr;

}  // namespace

TEST_F(AudioE2E, DiskOutputHoldsSilenceThenEachToneAtItsGainAndPlace)
{
    const AudioRun& run = *s_disk;
    ASSERT_EQ(run.player.exitCode, 0) << run.player.out;
    ASSERT_TRUE(run.outputWritten) << run.player.out;

    // Tone A (its first sample is 0): from the first sound one frame back,
    // both channels carry it times the centre gain, then silence. The mixer
    // stops a sound that is not looping on its last frame without playing
    // it, so each tone is compared up to the frame before its last.
    const size_t firstA = FirstSound(run, 0);
    ASSERT_GT(firstA, 0u) << "no silence before tone A";
    const size_t a = firstA - 1;
    ASSERT_LE(a + kToneA.frames, run.left.size()) << "tone A is cut off";
    int wrong = 0;
    for (int i = 0; i < kToneA.frames - 1; ++i) {
        const float want = Expected(kToneA, i, kCentreGain);
        if ((std::fabs(run.left[a + i] - want) > kTolerance || std::fabs(run.right[a + i] - want) > kTolerance) &&
            wrong++ < 5)
            ADD_FAILURE() << "tone A frame " << i << ": " << run.left[a + i] << ", " << run.right[a + i]
                          << " not " << want;
    }

    // Tone B on the emitter at +x: the listener looks along +z with up +y,
    // so its right-hand side is -x and the tone is on the left channel
    // only, at the clamped inverse-distance gain for its distance.
    const size_t firstB = FirstSound(run, a + kToneA.frames);
    ASSERT_LT(firstB, run.left.size()) << "tone B never sounds";
    const size_t b = firstB - 1;
    ASSERT_LE(b + kToneB.frames, run.left.size()) << "tone B is cut off";
    const double gainB = kFalloffReference / (kFalloffReference + (kEmitterX - kFalloffReference));
    for (int i = 0; i < kToneB.frames - 1; ++i) {
        const float want = Expected(kToneB, i, float(gainB));
        if ((std::fabs(run.left[b + i] - want) > kTolerance || run.right[b + i] != 0.0f) && wrong++ < 10)
            ADD_FAILURE() << "tone B frame " << i << ": " << run.left[b + i] << ", " << run.right[b + i]
                          << " not " << want << ", 0";
    }
    EXPECT_EQ(FirstSound(run, b + kToneB.frames), run.left.size()) << "sound after tone B";
}

TEST_F(AudioE2E, IsPlayingFollowsEachToneAndTheStatusEventComesOnce)
{
    const AudioRun& run = *s_disk;
    CheckTimeline(run, kDeviceBlock);
    EXPECT_EQ(CountLines(run.player.out, "status event audio_system_status available"), 1) << run.player.out;
    EXPECT_EQ(CountLines(run.player.out, "audio_system_is_available 1"), 1) << run.player.out;
    EXPECT_EQ(CountLines(run.player.out, kFallbackLine), 0) << run.player.out;
}

TEST(AudioE2EFallback, ADriverThatCannotOpenFallsBackOnceWithTheSameTimeline)
{
    const AudioRun run = PlayDemo("no_such_driver");
    ASSERT_EQ(run.player.exitCode, 0) << run.player.out;
    EXPECT_EQ(CountLines(run.player.out, kFallbackLine), 1) << run.player.out;
    CheckTimeline(run, kDummyDeviceBlock);
    EXPECT_EQ(CountLines(run.player.out, "status event audio_system_status available"), 1) << run.player.out;
}

TEST(AudioE2ENoAudio, NoOutputButTheSystemIsAvailableAndTheStatusEventComesOnce)
{
    const AudioRun run = PlayDemo("disk", " -noaudio");
    ASSERT_EQ(run.player.exitCode, 0) << run.player.out;
    EXPECT_FALSE(run.outputWritten);
    EXPECT_EQ(CountLines(run.player.out, "audio_system_is_available 1"), 1) << run.player.out;
    EXPECT_EQ(CountLines(run.player.out, "status event audio_system_status available"), 1) << run.player.out;
    // The game still runs to its end: every step prints its line.
    std::istringstream in(run.player.out);
    int steps = 0;
    for (std::string l; std::getline(in, l);) steps += l.rfind("step ", 0) == 0;
    EXPECT_EQ(steps, kLastSavedStep + 1) << run.player.out;
}
