// Sounds written by the data-file builder and read back by both readers:
// the engine's (records) and the legacy layer's (sound table).
#include "Audio_Fixture.h"
#include "audio/Sound_Main.h"
#include "datafile/DataFile.h"
#include "gamedata/Loader_Wad.h"

using namespace audiotest;

namespace {
class AudioDataFileTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        m_savedBase = g_WadBase;
        m_savedSize = g_WadSize;
        Loader_ClearFailure();
        datafile::CDataFileBuilder b;
        datafile::SSound tone;
        tone.name = "snd_tone";
        tone.fileName = "tone.wav";
        tone.volume = 0.5f;
        tone.effects = 3;
        tone.pan = -0.25f;
        tone.groupOrPreload = 1;
        tone.data = Wav(1, 16, 48000, Samples16(std::vector<int16_t>(2400, 300)));
        datafile::SSound empty;
        empty.empty = true;
        datafile::SSound music;
        music.name = "mus_theme";
        music.kind = 5;
        music.extension = ".ogg";
        music.fileName = "theme.ogg";
        music.audioIndex = 7;  // no data: outside the table
        b.AddSound(tone);
        b.AddSound(empty);
        b.AddSound(music);
        std::string error;
        datafile::SLayout layout;
        ASSERT_TRUE(b.Build(m_file, error, &layout)) << error;
        m_sond = layout.chunkContent.at("SOND");
        m_sondLength = layout.chunkLength.at("SOND");
        m_audo = layout.chunkContent.at("AUDO");
        m_audoLength = layout.chunkLength.at("AUDO");
        g_WadBase = m_file.data();
        g_WadSize = m_file.size();
    }
    void TearDown() override
    {
        Sound_ResetState();
        g_WadBase = m_savedBase;
        g_WadSize = m_savedSize;
        Loader_ClearFailure();
        AudioTest::TearDown();
    }

    std::vector<uint8_t> m_file;
    uint32_t m_sond = 0, m_sondLength = 0, m_audo = 0, m_audoLength = 0;

private:
    uint8_t* m_savedBase = nullptr;
    size_t m_savedSize = 0;
};
}  // namespace

TEST_F(AudioDataFileTest, TheEngineReadsTheBuiltSoundsAndPlaysTheirData)
{
    ASSERT_TRUE(Audio_Load(m_file.data() + m_sond, m_sondLength));
    ASSERT_TRUE(Audio_WAVs(m_file.data() + m_audo, m_audoLength, m_file.data(), m_file.size(), 0));
    const AudioEngineState& s = Audio_State();
    ASSERT_EQ(s.sounds.size(), 3u);
    EXPECT_EQ(s.sounds[1], nullptr);
    EXPECT_STREQ(Audio_GetSoundName(0), "snd_tone");
    EXPECT_STREQ(s.sounds[0]->fileName, "tone.wav");
    EXPECT_FLOAT_EQ(s.sounds[0]->gain, 0.5f);
    EXPECT_NE(s.sounds[0]->data, nullptr);
    EXPECT_EQ(s.sounds[2]->streamedFromFile, 1);
    EXPECT_EQ(s.sounds[2]->data, nullptr);
    Audio_PrepareSounds();
    EXPECT_NEAR(Audio_GetSoundLength(0), 0.05, 1e-6);
    EXPECT_GT(Audio_PlaySimpleSound(0, 1, 0), 400000);
    EXPECT_TRUE(Audio_IsPlaying(0));
}

TEST_F(AudioDataFileTest, TheLegacyLayerReadsTheSameEntriesItsOwnWay)
{
    ASSERT_TRUE(Sound_Init(m_file.data() + m_sond, m_sondLength));
    ASSERT_TRUE(Wave_Init(m_file.data() + m_audo, m_audoLength));
    EXPECT_EQ(Sound_Count(), 3);
    EXPECT_FALSE(Sound_Exists(1));
    const LegacySound* tone = Sound_Get(0);
    ASSERT_NE(tone, nullptr);
    EXPECT_STREQ(tone->extension, ".wav");
    EXPECT_STREQ(tone->fileName, "tone.wav");
    EXPECT_EQ(tone->effects, 3);
    EXPECT_DOUBLE_EQ(tone->volume, 0.5);
    EXPECT_DOUBLE_EQ(tone->pan, -0.25);
    EXPECT_EQ(tone->preload, 1);
    EXPECT_NE(tone->wave, nullptr);
    // A wave index outside the table gives no data.
    EXPECT_EQ(Sound_Get(2)->wave, nullptr);
    EXPECT_EQ(Sound_Find("mus_theme"), 2);
}
