// The demo's sound played by the built program without a screen. With SDL's
// disk driver the mixed output lands in a file of interleaved float stereo
// frames at 48 kHz, read back here sample for sample against the demo's own
// tones, and after them against the group's tone, the two Ogg Vorbis sounds
// as Tremor decodes the bytes of the data file, and the queued tone; the
// controller's printed timeline (audio_is_playing each step, the status
// event, the group and queue events) is checked against the same runs. Also:
// a driver that cannot open (fallback to a dummy device) and "-noaudio".
#include <gtest/gtest.h>

#include <tremor/ivorbisfile.h>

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
#include "Demo_Sounds.h"
#include "E2E_Player.h"
#include "Test_Paths.h"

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
    // A line's time is read before the sound is asked about, and on a loaded
    // machine the step may be held up between the two: the lines around the
    // start and the first silence bound the longest the sound can have played.
    const StepLine* before = begun > steps.data() ? begun - 1 : begun;
    const StepLine* after = firstOff + 1 < steps.data() + steps.size() ? firstOff + 1 : firstOff;
    EXPECT_GE(after->seconds - before->seconds, 0.9 * length - block) << what << " stopped early, step "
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

namespace {

constexpr size_t kNone = size_t(-1);

// The bytes of a data file's (or group file's) AUDO entry, empty when the
// file or the entry is not there. Offsets count from the file's start.
std::vector<uint8_t> AudioEntry(const fs::path& file, uint32_t index)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto word = [&](size_t at) {
        uint32_t v = 0;
        if (at + 4 <= b.size()) std::memcpy(&v, &b[at], 4);
        return v;
    };
    for (size_t at = 8; at + 8 <= b.size(); at += 8 + size_t(word(at + 4))) {
        if (std::memcmp(&b[at], "AUDO", 4) != 0) continue;
        if (index >= word(at + 8)) return {};
        const size_t entry = word(at + 12 + 4 * size_t(index));
        const size_t size = word(entry);
        if (entry + 4 + size > b.size()) return {};
        return std::vector<uint8_t>(b.begin() + long(entry + 4), b.begin() + long(entry + 4 + size));
    }
    return {};
}

// Tremor's own decoding of a whole Ogg Vorbis image (mono), as the output
// carries it: each sample over 32768 at the centre gain.
std::vector<float> DecodeOgg(const std::vector<uint8_t>& bytes)
{
    std::vector<float> out;
    FILE* f = fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
    if (!f) return out;
    OggVorbis_File vf;
    if (ov_open(f, &vf, nullptr, 0) != 0) {
        std::fclose(f);
        return out;
    }
    EXPECT_EQ(ov_info(&vf, -1)->channels, 1);
    EXPECT_EQ(ov_info(&vf, -1)->rate, kToneRate);
    char chunk[4096];
    int bitstream = 0;
    for (long got; (got = ov_read(&vf, chunk, sizeof chunk, &bitstream)) > 0;)
        for (long i = 0; i + 1 < got; i += 2) {
            int16_t v;
            std::memcpy(&v, chunk + i, 2);
            out.push_back(float(v) / 32768.0f * kCentreGain);
        }
    ov_clear(&vf);
    return out;
}

std::vector<float> ToneOutput(const Tone& tone)
{
    std::vector<float> out;
    for (int i = 0; i < tone.frames; ++i) out.push_back(Expected(tone, i, kCentreGain));
    return out;
}

// Where a sound starts that is the first sound at or after `from`: its first
// sample that is not 0 lines up with the output's first that is not silent.
size_t Locate(const AudioRun& run, size_t from, const std::vector<float>& expected)
{
    size_t lead = 0;
    while (lead < expected.size() && expected[lead] == 0.0f) ++lead;
    const size_t first = FirstSound(run, from);
    if (first >= run.left.size() || first < lead || lead == expected.size()) return kNone;
    return first - lead;
}

// Output frames [at, at + count) on both channels against expected[i % size];
// the first few differences are reported. Answers how many differ.
int Compare(const AudioRun& run, size_t at, const std::vector<float>& expected, size_t count, const char* what)
{
    int wrong = 0;
    for (size_t i = 0; i < count && at + i < run.left.size(); ++i) {
        const float want = expected[i % expected.size()];
        if (std::fabs(run.left[at + i] - want) <= kTolerance && std::fabs(run.right[at + i] - want) <= kTolerance)
            continue;
        if (wrong++ < 5)
            ADD_FAILURE() << what << " frame " << i << ": " << run.left[at + i] << ", " << run.right[at + i]
                          << " not " << want;
    }
    return wrong;
}

// The last frame of the output that is not silent.
size_t LastSound(const AudioRun& run)
{
    for (size_t i = run.left.size(); i-- > 0;)
        if (run.left[i] != 0.0f || run.right[i] != 0.0f) return i;
    return kNone;
}

std::vector<std::string> LinesStartingWith(const std::string& out, const std::string& head)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (l.rfind(head, 0) == 0) lines.push_back(l);
    return lines;
}

// Where tone B's frames end in the output (the frame after its last compared
// one), kNone when it is not found.
size_t AfterToneB(const AudioRun& run)
{
    const size_t a = Locate(run, 0, ToneOutput(kToneA));
    if (a == kNone) return kNone;
    const size_t b = Locate(run, a + kToneA.frames, ToneOutput(kToneB));
    return b == kNone ? kNone : b + kToneB.frames - 1;
}

}  // namespace

// After the tones, each alone: the group's tone, the Ogg sound decompressed
// at load, the queued tone over its two buffers without a gap, then the
// streamed Ogg sound looping without a seam to the end.
TEST_F(AudioE2E, LaterSoundsFollowInTurnSampleForSample)
{
    const AudioRun& run = *s_disk;
    ASSERT_EQ(run.player.exitCode, 0) << run.player.out;
    // The group tone keeps its data in the group's file, so the Ogg sounds'
    // AUDO entries are one below their sound indices.
    const std::vector<float> stream = DecodeOgg(AudioEntry(LX_DEMO_DATA_FILE, kSoundOggStream - 1));
    const std::vector<float> decoded = DecodeOgg(AudioEntry(LX_DEMO_DATA_FILE, kSoundOggDecoded - 1));
    ASSERT_FALSE(stream.empty());
    ASSERT_FALSE(decoded.empty());
    EXPECT_EQ(AudioEntry(fs::path(LX_DEMO_DATA_FILE).parent_path() / kGroupFile, 0).size(),
              44u + 2u * unsigned(kGroupTone.frames))
        << "the group tone is not in the group file";

    const size_t afterB = AfterToneB(run);
    ASSERT_NE(afterB, kNone) << run.player.out;
    // The mixer ends a sound that does not loop on its last frame without
    // playing it: each is compared up to the frame before its last.
    const std::vector<float> group = ToneOutput(kGroupTone);
    const size_t c = Locate(run, afterB, group);
    ASSERT_NE(c, kNone) << "the group tone never sounds";
    EXPECT_EQ(Compare(run, c, group, group.size() - 1, "group tone"), 0);

    const size_t d = Locate(run, c + group.size(), decoded);
    ASSERT_NE(d, kNone) << "the decompressed Ogg sound never sounds";
    EXPECT_EQ(Compare(run, d, decoded, decoded.size() - 1, "decompressed Ogg"), 0);

    const std::vector<float> queued = ToneOutput(kQueueTone);
    const size_t q = Locate(run, d + decoded.size(), queued);
    ASSERT_NE(q, kNone) << "the queued tone never sounds";
    EXPECT_EQ(Compare(run, q, queued, queued.size() - 1, "queued tone"), 0);

    const size_t s = Locate(run, q + queued.size(), stream);
    ASSERT_NE(s, kNone) << "the streamed Ogg sound never sounds";
    const size_t last = LastSound(run);
    ASSERT_GT(last, s + stream.size()) << "the stream did not reach its loop point";
    EXPECT_EQ(Compare(run, s, stream, last - s, "streamed Ogg (looping)"), 0);
}

TEST_F(AudioE2E, GroupEventComesOnceAtFullProgressAndBothQueueEventsInOrder)
{
    const std::string& out = s_disk->player.out;
    char loaded[64];
    std::snprintf(loaded, sizeof loaded, kGroupLoadedFormat, double(kDemoAudioGroup), 100.0);
    EXPECT_EQ(CountLines(out, loaded), 1) << out;
    EXPECT_EQ(LinesStartingWith(out, "audiogroup_load ").size(), 1u) << out;

    const std::vector<std::string> buffers = LinesStartingWith(out, "queue buffers ");
    ASSERT_EQ(buffers.size(), 1u) << out;
    double first = -1, second = -1;
    ASSERT_EQ(std::sscanf(buffers[0].c_str(), "queue buffers %lf %lf", &first, &second), 2) << buffers[0];
    EXPECT_NE(first, second);
    const std::vector<std::string> events = LinesStartingWith(out, "queue event ");
    ASSERT_EQ(events.size(), 2u) << out;
    const double played[2] = {first, second};
    double queue0 = -1;
    for (int k = 0; k < 2; ++k) {
        double queue = -1, buffer = -1, shutdown = -1;
        ASSERT_EQ(std::sscanf(events[size_t(k)].c_str(), "queue event %lf buffer %lf shutdown %lf", &queue, &buffer,
                              &shutdown),
                  3)
            << events[size_t(k)];
        if (k == 0) queue0 = queue;
        EXPECT_EQ(queue, queue0);
        EXPECT_GE(queue, 200000);  // the play queues' ids
        EXPECT_EQ(buffer, played[k]) << "event " << k;
        EXPECT_EQ(shutdown, 0) << "event " << k;
    }
}
