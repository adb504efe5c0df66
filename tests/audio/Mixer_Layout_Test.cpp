// Speaker layouts, the panning table, the layout option, stereo weights and
// the per-source gains computed from the listener geometry.
#include <cmath>

#include "audio/Mixer_TestDevice.h"

namespace {
using MixerLayoutTest = MixerTest;

constexpr float kPi = 3.1415927f;

TEST_F(MixerLayoutTest, EachFormatGroupGetsItsOutputsAndOrder)
{
    struct Case {
        int32_t format;
        int32_t outputs;
        std::vector<int32_t> order;
    };
    const Case cases[] = {
        {AL_FORMAT_MONO16, 1, {MIXER_FRONT_CENTER}},
        {AL_FORMAT_STEREO_FLOAT32, 2, {MIXER_FRONT_LEFT, MIXER_FRONT_RIGHT}},
        {AL_FORMAT_QUAD16, 4, {MIXER_FRONT_LEFT, MIXER_FRONT_RIGHT, MIXER_BACK_LEFT, MIXER_BACK_RIGHT}},
        {AL_FORMAT_51CHN32, 6,
         {MIXER_FRONT_LEFT, MIXER_FRONT_RIGHT, MIXER_FRONT_CENTER, MIXER_LFE, MIXER_BACK_LEFT, MIXER_BACK_RIGHT}},
        {AL_FORMAT_61CHN16, 6,
         {MIXER_FRONT_LEFT, MIXER_FRONT_RIGHT, MIXER_FRONT_CENTER, MIXER_LFE, MIXER_SIDE_LEFT, MIXER_SIDE_RIGHT,
          MIXER_BACK_CENTER}},
        {AL_FORMAT_71CHN8, 8,
         {MIXER_FRONT_LEFT, MIXER_FRONT_RIGHT, MIXER_FRONT_CENTER, MIXER_LFE, MIXER_SIDE_LEFT, MIXER_SIDE_RIGHT,
          MIXER_BACK_LEFT, MIXER_BACK_RIGHT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.format);
        ALCdevice_struct device;
        device.format = c.format;
        Mixer_SetupSpeakerLayout(&device);
        EXPECT_EQ(device.outputChannels, c.outputs);
        EXPECT_EQ(device.stereoDuplication, 0);
        for (size_t i = 0; i < c.order.size(); ++i) EXPECT_EQ(device.speakerOrder[i], c.order[i]) << i;
    }
}

TEST_F(MixerLayoutTest, PanningTableSplitsBetweenNeighbouringSpeakers)
{
    ALCdevice_struct stereo;
    stereo.format = AL_FORMAT_STEREO16;
    Mixer_SetupSpeakerLayout(&stereo);
    EXPECT_FLOAT_EQ(stereo.panning[0][MIXER_FRONT_LEFT], 0.70710677f);
    EXPECT_FLOAT_EQ(stereo.panning[0][MIXER_FRONT_RIGHT], 0.70710677f);
    EXPECT_FLOAT_EQ(stereo.panning[128][MIXER_FRONT_RIGHT], 1.0f);
    EXPECT_NEAR(stereo.panning[128][MIXER_FRONT_LEFT], 0.0f, 1e-6f);
    EXPECT_NEAR(stereo.panning[384][MIXER_FRONT_LEFT], 1.0f, 1e-6f);
    EXPECT_NEAR(stereo.panning[384][MIXER_FRONT_RIGHT], 0.0f, 1e-6f);
    // Behind the listener the sound comes from both sides again.
    EXPECT_NEAR(stereo.panning[256][MIXER_FRONT_LEFT], stereo.panning[256][MIXER_FRONT_RIGHT], 1e-6f);
    for (int p = 0; p < kMixerPanPositions; ++p) {
        const float* row = stereo.panning[p];
        EXPECT_NEAR(row[0] * row[0] + row[1] * row[1], 1.0f, 1e-5f) << p;
        EXPECT_EQ(row[MIXER_FRONT_CENTER], 0.0f);
    }
    ALCdevice_struct mono;
    mono.format = AL_FORMAT_MONO8;
    Mixer_SetupSpeakerLayout(&mono);
    for (int p = 0; p < kMixerPanPositions; p += 37) EXPECT_EQ(mono.panning[p][MIXER_FRONT_CENTER], 1.0f);
}

TEST_F(MixerLayoutTest, PanPositionsTurnIntoAnglesAroundTheListener)
{
    struct Case {
        int32_t position;
        float angle;
    };
    const Case cases[] = {{0, 0.0f},      {64, kPi / 4},  {128, kPi / 2},      {192, 3 * kPi / 4},
                          {256, -kPi},    {320, -3 * kPi / 4}, {384, -kPi / 2}, {448, -kPi / 4}};
    for (const Case& c : cases) EXPECT_NEAR(Mixer_PanPositionToAngle(c.position), c.angle, 1e-6f) << c.position;
}

TEST_F(MixerLayoutTest, LayoutOptionMovesAndSortsSpeakers)
{
    ConsoleRecorder debug(&g_DebugConsole);
    float angles[2] = {-kPi / 2, kPi / 2};
    int32_t channels[2] = {MIXER_FRONT_LEFT, MIXER_FRONT_RIGHT};
    // With no configuration the option is empty and nothing moves.
    Mixer_ParseSpeakerAngles("layout", angles, channels, 2);
    EXPECT_EQ(angles[0], -kPi / 2);
    EXPECT_EQ(debug.text, "");

    Mixer_ApplySpeakerAngles("layout", " fl = 90,, front-right=-45 ,bogus=10,=5,noequals, fc=200,sl=10", angles,
                             channels, 2);
    EXPECT_EQ(channels[0], MIXER_FRONT_RIGHT);
    EXPECT_FLOAT_EQ(angles[0], -45.0f * kPi / 180.0f);
    EXPECT_EQ(channels[1], MIXER_FRONT_LEFT);
    EXPECT_FLOAT_EQ(angles[1], kPi / 2);
    EXPECT_EQ(debug.text,
              "Unknown speaker for layout: \"bogus\"\n"
              "Invalid angle for speaker \"fc\": 200\n");
}

TEST_F(MixerLayoutTest, StereoWeightsByOutputCount)
{
    struct Case {
        int32_t outputs;
        std::vector<float> left, right;
    };
    const Case cases[] = {
        {1, {0.5f}, {0.5f}},
        {2, {1, 0}, {0, 1}},
        {4, {1, 0, 1, 0}, {0, 1, 0, 1}},
        {6, {1, 0, 0.5f, 0.5f, 1, 0}, {0, 1, 0.5f, 0.5f, 0, 1}},
        {8, {1, 0, 0.5f, 0.5f, 1, 0, 1, 0}, {0, 1, 0.5f, 0.5f, 0, 1, 0, 1}},
        {7, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (int32_t j = 0; j < c.outputs; ++j) {
            EXPECT_EQ(Mixer_StereoWeight(c.outputs, 0, j), c.left[size_t(j)]) << c.outputs << " " << j;
            EXPECT_EQ(Mixer_StereoWeight(c.outputs, 1, j), c.right[size_t(j)]) << c.outputs << " " << j;
        }
    }
}

// ---------------------------------------------------------------- source gains

class MixerGainTest : public MixerTest {
protected:
    void SetUp() override
    {
        MixerTest::SetUp();
        m_source = NewSource();
    }
    MixerGains Gains()
    {
        MixerGains g;
        Mixer_CalcSourceParams(Source(m_source), m_context, &m_device, Source(m_source)->gain, &g);
        return g;
    }
    // The gain before panning: an unpanned source gets it on every output.
    float Level()
    {
        Source(m_source)->unpanned = 1;
        const float level = Gains().gains[0];
        Source(m_source)->unpanned = 0;
        return level;
    }
    uint32_t m_source = 0;
};

TEST_F(MixerGainTest, DistanceModelsAttenuate)
{
    struct Case {
        int32_t model;
        float dist, reference, maximum, rolloff, gain;
    };
    const Case cases[] = {
        {AL_INVERSE_DISTANCE, 2, 1, 100, 1, 0.5f},
        {AL_INVERSE_DISTANCE, 2, 0, 100, 1, 1.0f},
        {AL_INVERSE_DISTANCE_CLAMPED, 0.5f, 1, 100, 1, 1.0f},
        {AL_INVERSE_DISTANCE_CLAMPED, 10, 1, 4, 1, 0.25f},
        {AL_INVERSE_DISTANCE_CLAMPED, 10, 4, 1, 1, 1.0f},
        {AL_LINEAR_DISTANCE, 3, 1, 5, 1, 0.5f},
        {AL_LINEAR_DISTANCE, 3, 5, 5, 1, 1.0f},
        {AL_LINEAR_DISTANCE_CLAMPED, 10, 1, 5, 1, 0.0f},
        {AL_EXPONENT_DISTANCE, 4, 1, 100, 1, 0.25f},
        {AL_EXPONENT_DISTANCE, 4, 1, 100, 0.5f, 0.5f},
        {AL_EXPONENT_DISTANCE_CLAMPED, 4, 2, 1, 1, 1.0f},
        {AL_NONE, 50, 1, 100, 1, 1.0f},
        {0x1234, 50, 1, 100, 1, 1.0f},
    };
    for (const Case& c : cases) {
        MixerSource* s = Source(m_source);
        s->distanceModel = c.model;
        s->referenceDistance = c.reference;
        s->maxDistance = c.maximum;
        s->rolloffFactor = c.rolloff;
        Mixer_SetSourceVector(m_source, AL_POSITION, 0, 0, -c.dist);
        EXPECT_FLOAT_EQ(Level(), c.gain) << std::hex << c.model << std::dec << " at " << c.dist;
    }
}

TEST_F(MixerGainTest, GainLimitsAndListenerGainApplyInOrder)
{
    MixerSource* s = Source(m_source);
    s->distanceModel = AL_NONE;
    struct Case {
        float gain, minGain, maxGain, listenerGain, level;
    };
    const Case cases[] = {
        {2.0f, 0.0f, 0.5f, 1.0f, 0.5f},
        {0.1f, 0.3f, 1.0f, 1.0f, 0.3f},
        {0.6f, 0.8f, 0.5f, 1.0f, 0.8f},  // the minimum wins when they cross
        {1.0f, 0.0f, 1.0f, 0.5f, 0.5f},
        {0.5f, 0.0f, 1.0f, 2.0f, 1.0f},
    };
    for (const Case& c : cases) {
        s->gain = c.gain;
        s->minGain = c.minGain;
        s->maxGain = c.maxGain;
        m_context->listener.gain = c.listenerGain;
        EXPECT_FLOAT_EQ(Level(), c.level) << c.gain;
    }
}

TEST_F(MixerGainTest, ConeFadesToItsOuterGain)
{
    MixerSource* s = Source(m_source);
    s->distanceModel = AL_NONE;
    s->coneInnerAngle = 60;
    s->coneOuterAngle = 120;
    s->coneOuterGain = 0.25f;
    Mixer_SetSourceVector(m_source, AL_POSITION, 0, 0, -2);
    struct Case {
        float dx, dy, dz, level;
    };
    // Facing the listener, side-on, and away.
    const Case cases[] = {{0, 0, 1, 1.0f}, {1, 0, 0, 0.625f}, {0, 0, -1, 0.25f}, {0, 0, 0, 0.625f}};
    for (const Case& c : cases) {
        Mixer_SetSourceVector(m_source, AL_DIRECTION, c.dx, c.dy, c.dz);
        EXPECT_NEAR(Level(), c.level, 1e-5f) << c.dx << " " << c.dz;
    }
    // Equal angles leave no band: a source on the edge itself is inside the
    // cone (rather than dividing 0 by 0).
    const float edge = std::acos(0.0f) * 180.0f / kPi;
    s->coneInnerAngle = s->coneOuterAngle = edge;
    Mixer_SetSourceVector(m_source, AL_DIRECTION, 1, 0, 0);
    EXPECT_EQ(Level(), 1.0f);
}

TEST_F(MixerGainTest, PanFollowsTheSourceAroundTheListener)
{
    struct Case {
        float x, y, z;
        float left, right;
    };
    const float half = 0.70710677f;
    const Case cases[] = {
        {0, 0, -1, half, half},      // ahead
        {1, 0, 0, 0.0f, 1.0f},       // right
        {-1, 0, 0, 1.0f, 0.0f},      // left
        {0, 5, -1, half, half},      // height is ignored
    };
    for (const Case& c : cases) {
        Mixer_SetSourceVector(m_source, AL_POSITION, c.x, c.y, c.z);
        Source(m_source)->distanceModel = AL_NONE;
        const MixerGains g = Gains();
        EXPECT_NEAR(g.gains[0], c.left, 1e-6f) << c.x << " " << c.z;
        EXPECT_NEAR(g.gains[1], c.right, 1e-6f) << c.x << " " << c.z;
        EXPECT_EQ(g.gains[2], 0.0f);
    }
}

TEST_F(MixerGainTest, ListenerOrientationAndRelativeSourcesChangeTheFrame)
{
    Source(m_source)->distanceModel = AL_NONE;
    // A listener looking along +x hears a source at +x straight ahead.
    const float orientation[6] = {1, 0, 0, 0, 1, 0};
    Mixer_SetListenerFloats(AL_ORIENTATION, orientation);
    Mixer_SetListenerVector(AL_POSITION, 10, 0, 0);
    Mixer_SetSourceVector(m_source, AL_POSITION, 12, 0, 0);
    MixerGains g = Gains();
    EXPECT_NEAR(g.gains[0], g.gains[1], 1e-6f);
    EXPECT_NEAR(g.gains[0], 0.70710677f, 1e-6f);
    // A relative source ignores where the listener is and where it looks.
    Mixer_SetSourceInt(m_source, AL_SOURCE_RELATIVE, 1);
    Mixer_SetSourceVector(m_source, AL_POSITION, 3, 0, 0);
    g = Gains();
    EXPECT_NEAR(g.gains[1], 1.0f, 1e-6f);
    EXPECT_NEAR(g.gains[0], 0.0f, 1e-6f);
}

TEST_F(MixerGainTest, SourceAtTheListenerGetsTheAmbientGainOnEveryOutputButLFE)
{
    UseDevice(AL_FORMAT_51CHN32, 48000);
    m_source = NewSource();
    const MixerGains g = Gains();
    for (int i = 0; i < 6; ++i) {
        const float expected = i == 3 ? 1.0f : 1.0f / std::sqrt(6.0f);
        EXPECT_FLOAT_EQ(g.gains[i], expected) << i;
    }
    for (int i = 6; i < MIXER_CHANNEL_COUNT; ++i) EXPECT_EQ(g.gains[i], 0.0f);
}

TEST_F(MixerGainTest, DopplerRatioFollowsTheVelocities)
{
    MixerSource* s = Source(m_source);
    Mixer_SetSourceVector(m_source, AL_POSITION, 0, 0, -10);
    EXPECT_EQ(Gains().dopplerRatio, 1.0f);
    struct Case {
        float sourceVz, listenerVz, dopplerFactor, ratio;
    };
    const Case cases[] = {
        {10, 0, 1, 343.3f / 333.3f},        // approaching
        {-10, 0, 1, 343.3f / 353.3f},       // leaving
        {0, 10, 1, 333.3f / 343.3f},        // the listener moving away from it
        {1000, 0, 1, 343.3f / 1.0f},        // held just below the speed of sound
        {10, 0, 0, 1.0f},                   // no doppler
        {10, 0, 0.5f, 343.3f / 338.3f},
    };
    for (const Case& c : cases) {
        Mixer_SetSourceVector(m_source, AL_VELOCITY, 0, 0, c.sourceVz);
        Mixer_SetListenerVector(AL_VELOCITY, 0, 0, c.listenerVz);
        s->dopplerFactor = c.dopplerFactor;
        EXPECT_NEAR(Gains().dopplerRatio, c.ratio, c.ratio * 1e-5f) << c.sourceVz << " " << c.listenerVz;
    }
    s->unpanned = 1;
    EXPECT_EQ(Gains().dopplerRatio, 1.0f);
}
}  // namespace
