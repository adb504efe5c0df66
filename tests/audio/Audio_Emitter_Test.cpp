// Emitters, the listener, falloff models and listener masks.
#include <cmath>

#include "Audio_Fixture.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "runtime/RValue.h"

using namespace audiotest;

namespace {
class AudioEmitterTest : public AudioTest {};
}  // namespace

TEST_F(AudioEmitterTest, EmittersGrowByEightAndFreedSlotsAreReused)
{
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Audio_CreateEmitter(), i);
    EXPECT_EQ(Audio_State().emitters.size(), 16u);
    EXPECT_EQ(Audio_EmitterCount(), 9);
    Audio_FreeEmitter(3);
    EXPECT_FALSE(Audio_EmitterExists(3));
    EXPECT_EQ(Audio_CreateEmitter(), 3);
    EXPECT_TRUE(Audio_EmitterExists(3));
    EXPECT_FALSE(Audio_EmitterExists(9));  // a slot the scan has not filled
    EXPECT_FALSE(Audio_EmitterExists(-1));
}

TEST_F(AudioEmitterTest, AFreedEmitterKeepsItsValuesButRefusesToPlay)
{
    const int32_t s = AddTone("snd");
    const int32_t e = Audio_CreateEmitter();
    const int32_t v = Audio_PlaySound(e, s, 1, 1);
    Audio_FreeEmitter(e);
    EXPECT_EQ(Voice(v)->stopCountdown, 1);  // its voices were soft-stopped
    Audio_EmitterSetPosition(e, 1, 2, 3);
    float x, y, z;
    Audio_EmitterGetPosition(e, &x, &y, &z);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(z, 3.0f);
    ConsoleRecorder debug(&g_DebugConsole);
    EXPECT_EQ(Audio_PlaySound(e, s, 0, 1), -1);
    EXPECT_EQ(debug.Count("Audio_PlaySound Attempting to play sound on inactive emitter 0\n"), 1);
    EXPECT_EQ(Audio_PlaySound(40, s, 0, 1), -1);
    EXPECT_EQ(Audio_PlaySound(Audio_CreateEmitter(), 999, 0, 1), 0);
}

TEST_F(AudioEmitterTest, NeutralValuesForMissingEmitters)
{
    Audio_EmitterSetGain(0, 0.5f);  // nothing there: ignored
    EXPECT_FLOAT_EQ(Audio_EmitterGetGain(0), 0.0f);
    EXPECT_FLOAT_EQ(Audio_EmitterGetPitch(0), 1.0f);
    EXPECT_EQ(Audio_EmitterGetListenerMask(0), 1);
    const int32_t e = Audio_CreateEmitter();
    Audio_EmitterSetGain(e, -1.0f);
    EXPECT_FLOAT_EQ(Audio_EmitterGetGain(e), 1.0f);
    Audio_EmitterSetPitch(e, -2.0f);
    EXPECT_FLOAT_EQ(Audio_EmitterGetPitch(e), 1.0f);
}

TEST_F(AudioEmitterTest, VoicesOnAnEmitterTakeItsValuesAndFollowItEachTick)
{
    const int32_t s = AddTone("snd", 48000);
    Audio_SetFalloffModel(2);
    const int32_t e = Audio_CreateEmitter();
    Audio_EmitterSetPosition(e, 10, 0, 0);
    Audio_EmitterSetFalloff(e, 5, 50, 2);
    Audio_EmitterSetListenerMask(e, 6);
    const int32_t v = Audio_PlaySound(e, s, 1, 1);
    const uint32_t src = SourceOf(v);
    EXPECT_EQ(SourceInt(src, AL_SOURCE_RELATIVE), 0);
    EXPECT_EQ(SourceInt(src, MIXER_DISTANCE_MODEL), AL_INVERSE_DISTANCE_CLAMPED);
    EXPECT_FLOAT_EQ(SourceFloat(src, AL_REFERENCE_DISTANCE), 5.0f);
    EXPECT_FLOAT_EQ(SourceFloat(src, AL_MAX_DISTANCE), 50.0f);
    EXPECT_FLOAT_EQ(SourceFloat(src, AL_ROLLOFF_FACTOR), 2.0f);
    EXPECT_EQ(Audio_SoundGetListenerMask(v), 6);
    EXPECT_EQ(Source(src)->position[0], 10.0f);
    Audio_EmitterSetPosition(e, -4, 1, 0);
    EXPECT_EQ(Source(src)->position[0], 10.0f);  // not before the tick
    Audio_Tick();
    EXPECT_EQ(Source(src)->position[0], -4.0f);
    EXPECT_EQ(Source(src)->position[1], 1.0f);
    Audio_EmitterSetFalloff(e, 1, 20, 0.5f);
    EXPECT_FLOAT_EQ(SourceFloat(src, AL_MAX_DISTANCE), 20.0f);
    // Once the sound ends, the tick takes the voice off the emitter.
    Mixer_StopSource(src);
    Audio_Tick();
    EXPECT_EQ(Voice(v)->emitter, nullptr);
    EXPECT_EQ(Voice(v)->active, 0);
    EXPECT_EQ(Audio_State().emitters[size_t(e)]->voices[0], nullptr);
}

TEST_F(AudioEmitterTest, AVoiceIsNeverOnTwoEmittersNorTwiceOnOne)
{
    const int32_t s = AddTone("snd");
    const int32_t a = Audio_CreateEmitter(), b = Audio_CreateEmitter();
    Audio_EmitterSetGain(a, 0.25f);
    const int32_t v1 = Audio_PlaySound(a, s, 0, 1);
    AudioVoice* voice = Voice(v1);
    Mixer_StopSource(Audio_VoiceSource(voice));
    // The ended voice is reused (released by the choice) for emitter b.
    const int32_t v2 = Audio_PlaySound(b, s, 0, 1);
    ASSERT_EQ(Voice(v2), voice);
    EXPECT_EQ(voice->emitter, Audio_State().emitters[size_t(b)]);
    for (AudioVoice* slot : Audio_State().emitters[size_t(a)]->voices) EXPECT_NE(slot, voice);
    // And a simple play of it carries no emitter gain.
    Mixer_StopSource(Audio_VoiceSource(voice));
    const int32_t v3 = Audio_PlaySimpleSound(s, 1, 0);
    ASSERT_EQ(Voice(v3), voice);
    EXPECT_EQ(voice->emitter, nullptr);
    Audio_Tick();
    EXPECT_FLOAT_EQ(Source(Audio_VoiceSource(voice))->gain, 1.0f);
}

TEST_F(AudioEmitterTest, FalloffModelsMapToTheMixerAndUnknownOnesAreReported)
{
    const int32_t expected[] = {AL_NONE, 0xD001, 0xD002, 0xD003, 0xD004, 0xD005, 0xD006};
    for (int32_t m = 0; m <= 6; ++m) {
        Audio_SetFalloffModel(m);
        EXPECT_EQ(Audio_GetDistanceModel(), expected[m]) << m;
        EXPECT_EQ(m_context->distanceModel, expected[m]) << m;
    }
    ConsoleRecorder debug(&g_DebugConsole);
    Audio_SetFalloffModel(7);
    EXPECT_EQ(Audio_State().falloffModel, 7u);
    EXPECT_EQ(debug.Count("Attempting to set audio falloff to unknown model\n"), 1);
    const int32_t s = AddTone("snd");
    Audio_PlaySoundAt(s, 100, 0, 0, 1, 1000, 1, 0, 1);
    EXPECT_EQ(debug.Count("Audio falloff is an unknown model\n"), 1);
}

TEST_F(AudioEmitterTest, ListenerMasksDecideWhatIsHeard)
{
    const int32_t s = AddTone("snd", 4800, 8000);
    Audio_SetListenerMask(2);
    const int32_t v = Audio_PlaySimpleSound(s, 1, 1);
    EXPECT_EQ(Audio_SoundGetListenerMask(v), 2);
    std::vector<float> out = Block(64);
    for (float f : out) EXPECT_EQ(f, 0.0f);
    Audio_SoundSetListenerMask(v, 3);
    out = Block(64);
    EXPECT_NE(out[40], 0.0f);
    Audio_SetListenerMask(int32_t(0x80000000u));
    EXPECT_EQ(uint32_t(Audio_GetListenerMask()), 0x80000000u);
}

TEST_F(AudioEmitterTest, ListenerIsHandedToTheMixerEachTickAndOnlyIndexZeroExists)
{
    Audio_ListenerSetPosition(0, 1, 2, 3);
    Audio_ListenerSetOrientation(0, 0, 0, -1, 0, 1, 0);
    Audio_ListenerSetPosition(1, 9, 9, 9);
    EXPECT_EQ(m_context->listener.position[0], 0.0f);
    Audio_Tick();
    EXPECT_EQ(m_context->listener.position[0], 1.0f);
    EXPECT_EQ(m_context->listener.position[2], 3.0f);
    EXPECT_EQ(m_context->listener.at[2], -1.0f);
    EXPECT_EQ(m_context->listener.up[1], 1.0f);
    Audio_SetMasterGain(0, -2.0f);
    EXPECT_EQ(Audio_GetMasterGain(0), 0.0f);
    EXPECT_EQ(m_context->listener.gain, 0.0f);
    EXPECT_EQ(Audio_GetMasterGain(1), 0.0f);
    EXPECT_EQ(Audio_GetListenerInfo(1), -1);
    EXPECT_EQ(Audio_GetListenerData(1), -1);
    struct Key {
        int32_t map;
        const char* key;
        int kind;
        double real;
    } keys[] = {{Audio_GetListenerInfo(0), "name", VALUE_STRING, 0},
                {Audio_GetListenerInfo(0), "mask", VALUE_REAL, 1},
                {Audio_GetListenerData(0), "x", VALUE_REAL, 1},
                {Audio_GetListenerData(0), "lookat_z", VALUE_REAL, -1},
                {Audio_GetListenerData(0), "up_y", VALUE_REAL, 1}};
    for (const Key& k : keys) {
        CDS_Map* map = DsMap_Get(k.map);
        ASSERT_NE(map, nullptr) << k.key;
        RValue key;
        RValue_InitString(&key, k.key);
        const CDS_MapEntry* entry = map->Find(&key);
        RValue_Free(&key);
        ASSERT_NE(entry, nullptr) << k.key;
        EXPECT_EQ(int(entry->value.kind), k.kind) << k.key;
        if (k.kind == VALUE_REAL) {
            EXPECT_EQ(entry->value.val, k.real) << k.key;
        }
        DsMap_DestroyNested(k.map);
    }
}

TEST_F(AudioEmitterTest, MixedOutputOfASimplePlayAndAnEmitterOnTheListenersSide)
{
    // A constant tone: any start offset inside the block shows as leading
    // silence, never as other values.
    const int32_t s = AddTone("snd", 48000, 16384);
    const float sample = 16384.0f / 32768.0f;
    Audio_PlaySimpleSound(s, 1, 0);
    std::vector<float> out = Block(256);
    const float centre = sample * 0.70710677f;
    EXPECT_NEAR(out[2 * 255], centre, 1e-4);
    EXPECT_NEAR(out[2 * 255 + 1], centre, 1e-4);
    for (size_t i = 0; i < out.size(); i += 2) EXPECT_EQ(out[i], out[i + 1]) << i;
    Audio_StopAll(true);

    // On the listener's x axis (look-at +z, up +y, as the engine starts it):
    // one channel only, at the gain the clamped inverse model gives for
    // distance 100 with reference 50.
    Audio_SetFalloffModel(2);
    const int32_t e = Audio_CreateEmitter();
    Audio_EmitterSetPosition(e, 100, 0, 0);
    Audio_EmitterSetFalloff(e, 50, 200, 1);
    Audio_PlaySound(e, s, 0, 1);
    Audio_Tick();
    Block(256);
    out = Block(256);
    const float left = out[2 * 100], right = out[2 * 100 + 1];
    EXPECT_TRUE((left == 0.0f) != (right == 0.0f)) << left << " " << right;
    EXPECT_NEAR(std::fabs(left + right), sample * 0.5f, 1e-4);
}
