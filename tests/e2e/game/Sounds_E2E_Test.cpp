// The game's sounds as a player hears them: every sound of build/data.win is
// played by the audio engine through the mixer onto SDL's disk driver, alone
// in its own run of the device, and what was played is held against the
// event that plays the sound: how long it lasts, how its loudness moves over
// it, which way its pitch goes, how loud it is beside the others, whether it
// starts and ends without a click, and, for the looped sounds, that the loop
// comes round whole with no click where it wraps.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Test_Paths.h"
#include "audio/Audio_Load.h"
#include "audio/Audio_Main.h"
#include "audio/Audio_Records.h"
#include "audio/Mixer_TestDevice.h"
#include "audio/mixer/Mixer_Records.h"
#include "gamedata/Loader_Wad.h"
#include "gamedata/Options_Chunk.h"
#include "runtime/Runner_Settings.h"

namespace {

constexpr int kRate = 48000;                  // the disk device's rate, and the sounds'
constexpr double kCentreGain = 0.70710677;    // a plain play: centred, equal power
constexpr double kLsb = 1.0 / 32768;

// How the loudness moves over a sound.
enum class Envelope {
    Strikes,  // loudest at once, then dying away (a hit, a shot, a chime)
    Builds,   // growing to its end (a warning that leads into something)
    Swells,   // loudest in the middle, soft at both ends (something passing by)
    Holds,    // steady from one wrap to the next (a loop)
};
// Which way the pitch goes, by the rate of zero crossings.
enum class Pitch { Any, Rises, Falls, Dips };

struct Role {
    const char* event;
    int sound;
    bool looped;                  // as the game plays it
    double minSeconds, maxSeconds;  // a loop: its period
    Envelope envelope;
    Pitch pitch;
    double minPeak, maxPeak;      // of full scale, before the mixer's gain
};

// Each sound index with the event the game plays it for. The one-shot
// effects peak in one band so they sit together; the rocket's engine (several
// may run at once) and the music sit under them. The laser's warning fits in
// the half second the gun takes to fire after it.
const Role kRoles[] = {
    {"hero jumps", 0, false, 0.08, 0.3, Envelope::Strikes, Pitch::Rises, 0.4, 0.85},
    {"laser gun warns", 1, false, 0.3, 0.48, Envelope::Builds, Pitch::Rises, 0.4, 0.85},
    {"bullet hits", 2, false, 0.03, 0.2, Envelope::Strikes, Pitch::Any, 0.4, 0.85},
    {"bomb or rocket explodes", 3, false, 0.6, 1.5, Envelope::Strikes, Pitch::Falls, 0.4, 0.85},
    {"springboard throws", 4, false, 0.15, 0.5, Envelope::Strikes, Pitch::Rises, 0.4, 0.85},
    {"cannon fires", 5, false, 0.15, 0.5, Envelope::Strikes, Pitch::Any, 0.4, 0.85},
    {"exit door opens", 6, false, 0.4, 1.2, Envelope::Strikes, Pitch::Any, 0.4, 0.85},
    {"gun fires", 7, false, 0.05, 0.25, Envelope::Strikes, Pitch::Any, 0.4, 0.85},
    {"gravity turns over", 8, false, 0.25, 0.7, Envelope::Strikes, Pitch::Dips, 0.4, 0.85},
    {"hero dies", 9, false, 0.3, 1.0, Envelope::Strikes, Pitch::Falls, 0.4, 0.85},
    {"laser gun fires", 10, false, 0.1, 0.5, Envelope::Strikes, Pitch::Falls, 0.4, 0.85},
    {"switch turns on", 11, false, 0.05, 0.2, Envelope::Strikes, Pitch::Any, 0.4, 0.85},
    {"rocket engine runs", 12, true, 0.5, 2.0, Envelope::Holds, Pitch::Any, 0.15, 0.5},
    {"saw blade whirrs", 13, false, 0.6, 2.0, Envelope::Swells, Pitch::Any, 0.3, 0.85},
    {"play-room music", 14, true, 8.0, 30.0, Envelope::Holds, Pitch::Any, 0.2, 0.5},
};

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What one run played: the sound's own samples, as the engine handed them to
// the mixer, and the device's left channel brought back to the sound's scale.
struct Played {
    std::vector<double> buffer;
    std::vector<double> out;
    int bufferRate = 0;
};

class GameSoundsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_image = ReadFile(LX_GAME_DATA_FILE);
        WadChunk* chunks = nullptr;
        int32_t count = 0;
        if (!Wad_ListChunks(s_image.data(), s_image.size(), &chunks, &count)) return;
        for (int32_t i = 0; i < count; ++i) {
            if (!std::strcmp(chunks[i].tag, "SOND")) s_sond = chunks[i];
            if (!std::strcmp(chunks[i].tag, "AUDO")) s_audo = chunks[i];
        }
        LX_FREE(chunks);
    }

    void SetUp() override
    {
        ASSERT_NE(s_sond.length, 0u) << "no sounds in " << LX_GAME_DATA_FILE;
        ASSERT_NE(s_audo.length, 0u);
        m_savedBase = g_WadBase;
        m_savedSize = g_WadSize;
        m_savedNewAudio = g_Options.newAudio;
        m_savedNoAudio = g_CommandLine.noAudio;
        g_WadBase = s_image.data();
        g_WadSize = s_image.size();
        g_Options.newAudio = true;
        g_CommandLine.noAudio = false;
    }
    void TearDown() override
    {
        Audio_ResetState();
        Mixer_ResetState();
        Loader_ClearFailure();
        g_WadBase = m_savedBase;
        g_WadSize = m_savedSize;
        g_Options.newAudio = m_savedNewAudio;
        g_CommandLine.noAudio = m_savedNoAudio;
    }

    // Starts the device and the engine, loads the sounds as the game does
    // and plays `sound` alone: a one-shot to its end, a loop until it has
    // come round twice. The device writes a block a millisecond, ten times
    // faster than it plays, so the long loops take seconds.
    void PlayAlone(const Role& role, Played& played)
    {
        const std::string file = std::string(LX_TEST_BINARY_DIR) + "/game_sound_" + std::to_string(getpid()) + "_" +
                                 std::to_string(role.sound);
        {
            EnvOverride driver("SDL_AUDIODRIVER", "disk");
            EnvOverride output("SDL_DISKAUDIOFILE", file);
            EnvOverride pace("SDL_DISKAUDIODELAY", "1");
            Mixer_ResetState();
            ASSERT_TRUE(Mixer_Startup(nullptr, nullptr));
            ASSERT_EQ(Mixer_GetContextDevice(Mixer_CurrentContext())->frequency, kRate);
            Audio_ResetState();
            Audio_Init();
            ASSERT_TRUE(Audio_Load(s_sond.content, s_sond.length)) << Loader_FailureText();
            ASSERT_TRUE(Audio_WAVs(s_audo.content, s_audo.length, s_image.data(), s_image.size(), 0));
            ASSERT_EQ(Audio_GetSoundCount(), int32_t(std::size(kRoles)))
                << "a sound without a role, or a role without a sound";
            AudioSoundData* record = Audio_GetSoundData(role.sound);
            ASSERT_NE(record, nullptr);
            Audio_PrepareSoundData(record, 0);
            ASSERT_GT(record->mixerBuffer, 0);
            CopyBuffer(uint32_t(record->mixerBuffer), played);
            ASSERT_FALSE(played.buffer.empty());
            for (int i = 0; i < 500 && Mixer_LastMixTime() == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));

            const int32_t voice = Audio_PlaySimpleSound(role.sound, 100, role.looped ? 1 : 0);
            ASSERT_GT(voice, 0);
            const uint32_t source = Audio_VoiceSource(Audio_FindVoice(voice));
            if (role.looped)
                EXPECT_TRUE(WaitForWraps(source, 2));
            else
                EXPECT_TRUE(WaitForSourceState(source, AL_STOPPED));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a few blocks of silence
            Audio_Shutdown();
            Audio_ResetState();
            ASSERT_TRUE(Mixer_Shutdown());
        }
        const std::vector<uint8_t> bytes = ReadFile(file);
        unlink(file.c_str());
        std::vector<float> frames(bytes.size() / sizeof(float));
        std::memcpy(frames.data(), bytes.data(), frames.size() * sizeof(float));
        for (size_t i = 0; i + 1 < frames.size(); i += 2) played.out.push_back(frames[i] / kCentreGain);
    }

private:
    static void CopyBuffer(uint32_t id, Played& played)
    {
        const MixerBuffer* b = Mixer_FindBuffer(Mixer_CurrentContext(), id);
        if (!b || b->format != AL_FORMAT_MONO16) return;
        played.bufferRate = b->frequency;
        for (uint32_t i = 0; i < b->frameCount; ++i) {
            int16_t v;
            std::memcpy(&v, b->data + 2 * i, 2);
            played.buffer.push_back(v * kLsb);
        }
    }

    // Waits, up to a minute, until the looping source's play position has
    // gone back to the start `wraps` times.
    static bool WaitForWraps(uint32_t source, int wraps)
    {
        int32_t last = 0;
        for (int i = 0; i < 60000 && wraps > 0; ++i) {
            int32_t at = 0;
            Mixer_GetSourceInt(source, AL_SAMPLE_OFFSET, &at);
            if (at < last) --wraps;
            last = at;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return wraps == 0;
    }

    static std::vector<uint8_t> s_image;
    static WadChunk s_sond, s_audo;
    uint8_t* m_savedBase = nullptr;
    size_t m_savedSize = 0;
    bool m_savedNewAudio = false, m_savedNoAudio = false;
};
std::vector<uint8_t> GameSoundsTest::s_image;
WadChunk GameSoundsTest::s_sond{};
WadChunk GameSoundsTest::s_audo{};

// ---------------------------------------------------------------- measures

size_t FirstSounding(const std::vector<double>& x)
{
    size_t i = 0;
    while (i < x.size() && x[i] == 0) ++i;
    return i;
}
size_t LastSounding(const std::vector<double>& x)
{
    size_t i = x.size();
    while (i > 0 && x[i - 1] == 0) --i;
    return i;  // one past
}

double Peak(const std::vector<double>& x, size_t from, size_t to)
{
    double most = 0;
    for (size_t i = from; i < to; ++i) most = std::max(most, std::abs(x[i]));
    return most;
}

// The loudness of `count` equal windows over [from, to).
std::vector<double> Loudness(const std::vector<double>& x, size_t from, size_t to, size_t count)
{
    std::vector<double> rms;
    const size_t width = (to - from) / count;
    for (size_t w = 0; w < count; ++w) {
        double sum = 0;
        for (size_t i = from + w * width; i < from + (w + 1) * width; ++i) sum += x[i] * x[i];
        rms.push_back(std::sqrt(sum / double(width)));
    }
    return rms;
}

double Mean(const std::vector<double>& v, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += v[i];
    return sum / double(to - from);
}

// Zero crossings a second over [from, to): twice the frequency of a tone,
// and the brightness of a noise.
double CrossingRate(const std::vector<double>& x, size_t from, size_t to)
{
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) crossings += (x[i] < 0) != (x[i - 1] < 0);
    return crossings * double(kRate) / double(to - from);
}

void ExpectEnvelope(Envelope e, const std::vector<double>& x, size_t from, size_t to)
{
    const std::vector<double> rms = Loudness(x, from, to, 40);
    const size_t loudest = size_t(std::max_element(rms.begin(), rms.end()) - rms.begin());
    switch (e) {
    case Envelope::Strikes:
        EXPECT_LT(loudest, 12u) << "loudest at window " << loudest << " of 40";
        EXPECT_LT(Mean(rms, 30, 40), 0.5 * Mean(rms, 0, 10));
        break;
    case Envelope::Builds:
        EXPECT_GT(Mean(rms, 27, 40), 1.5 * Mean(rms, 0, 13));
        break;
    case Envelope::Swells:
        EXPECT_GE(loudest, 8u);
        EXPECT_LT(loudest, 32u);
        EXPECT_LT(Mean(rms, 0, 4), 0.5 * rms[loudest]);
        EXPECT_LT(Mean(rms, 36, 40), 0.5 * rms[loudest]);
        break;
    case Envelope::Holds: {
        std::vector<double> sorted = rms;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        EXPECT_GT(sorted.front(), 0.5 * median) << "a quiet stretch in the loop";
        EXPECT_LT(sorted.back(), 2.0 * median) << "a loud stretch in the loop";
        break;
    }
    }
}

void ExpectPitch(Pitch p, const std::vector<double>& x, size_t from, size_t to)
{
    const size_t n = to - from;
    const double start = CrossingRate(x, from, from + n / 4), end = CrossingRate(x, to - n / 4, to);
    switch (p) {
    case Pitch::Any: break;
    case Pitch::Rises: EXPECT_GT(end, 1.5 * start); break;
    case Pitch::Falls: EXPECT_LT(1.5 * end, start); break;
    case Pitch::Dips: {
        const double middle = CrossingRate(x, from + n / 4, to - n / 4);
        EXPECT_LT(1.5 * middle, CrossingRate(x, from, from + n / 10));
        EXPECT_LT(1.5 * middle, CrossingRate(x, to - n / 10, to));
        break;
    }
    }
}

// A one-shot: played whole and once, soft at both ends.
void ExpectOneShot(const Role& role, const Played& p)
{
    ASSERT_EQ(p.bufferRate, kRate) << "resampled at every play";
    const size_t start = FirstSounding(p.out), end = LastSounding(p.out);
    ASSERT_LT(start, end) << "nothing was played";
    EXPECT_EQ(end - start, LastSounding(p.buffer) - FirstSounding(p.buffer)) << "not played whole, or more than once";
    const double seconds = double(end - start) / kRate;
    EXPECT_GE(seconds, role.minSeconds);
    EXPECT_LE(seconds, role.maxSeconds);
    const double peak = Peak(p.out, start, end);
    EXPECT_GE(peak, role.minPeak);
    EXPECT_LE(peak, role.maxPeak);
    EXPECT_LT(std::abs(p.out[start]), 0.05) << "a click where it starts";
    EXPECT_LT(std::abs(p.out[end - 1]), 0.01) << "a click where it ends";
    ExpectEnvelope(role.envelope, p.out, start, end);
    ExpectPitch(role.pitch, p.out, start, end);
}

// A loop: its whole period played again and again, no step at the wrap
// larger than the signal's own steps around it.
void ExpectLoop(const Role& role, const Played& p)
{
    ASSERT_EQ(p.bufferRate, kRate) << "resampled at every play";
    const std::vector<double>& b = p.buffer;
    const size_t n = b.size();
    const double seconds = double(n) / kRate;
    EXPECT_GE(seconds, role.minSeconds);
    EXPECT_LE(seconds, role.maxSeconds);
    const size_t lead = FirstSounding(b);
    ASSERT_LT(lead, n);
    ASSERT_GE(FirstSounding(p.out), lead);
    const size_t start = FirstSounding(p.out) - lead;
    ASSERT_GE(p.out.size(), start + 2 * n) << "the loop did not come round twice";
    for (size_t i = 0; i < 2 * n; ++i) ASSERT_NEAR(p.out[start + i], b[i % n], 1e-6) << "at frame " << i;

    double around = 0;
    for (size_t k = 1; k <= 64; ++k)
        around = std::max({around, std::abs(b[k] - b[k - 1]), std::abs(b[n - k] - b[n - k - 1])});
    EXPECT_LE(std::abs(b[0] - b[n - 1]), 1.5 * around + 2 * kLsb) << "a click at the wrap";
    EXPECT_LT(std::abs(b[0]), 0.05) << "a click where it starts";

    const double peak = Peak(b, 0, n);
    EXPECT_GE(peak, role.minPeak);
    EXPECT_LE(peak, role.maxPeak);
    ExpectEnvelope(role.envelope, b, 0, n);
    ExpectPitch(role.pitch, b, 0, n);
}

TEST_F(GameSoundsTest, EachSoundFitsTheEventThatPlaysIt)
{
    for (const Role& role : kRoles) {
        SCOPED_TRACE(std::string("sound ") + std::to_string(role.sound) + ", " + role.event);
        Played played;
        PlayAlone(role, played);
        if (HasFatalFailure()) return;
        if (role.looped)
            ExpectLoop(role, played);
        else
            ExpectOneShot(role, played);
    }
}

}  // namespace
