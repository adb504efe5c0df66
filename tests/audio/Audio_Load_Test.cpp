// The SOND and AUDO readers of the audio engine, their checks against the
// file, and the preparation of the sounds.
#include "Audio_Fixture.h"
#include "gamedata/Loader_Wad.h"

using namespace audiotest;

namespace {
struct SondEntry {
    const char* name;
    int32_t flags;
    const char* file;
    float volume;
    uint32_t group;
    uint32_t audioIndex;
};

// A game image holding texts, a SOND chunk and an AUDO chunk, installed as
// the loaded file for the test.
class SoundImage {
public:
    SoundImage() : m_savedBase(g_WadBase), m_savedSize(g_WadSize) { Loader_ClearFailure(); }
    ~SoundImage()
    {
        g_WadBase = m_savedBase;
        g_WadSize = m_savedSize;
        Loader_ClearFailure();
    }

    uint32_t Text(const char* t)
    {
        const uint32_t at = uint32_t(bytes.size());
        bytes.insert(bytes.end(), t, t + strlen(t) + 1);
        return at;
    }
    // The SOND chunk; an entry with a null name is an empty slot.
    void Sond(const std::vector<SondEntry>& entries)
    {
        std::vector<uint32_t> offsets;
        for (const SondEntry& e : entries) {
            if (!e.name) {
                offsets.push_back(0);
                continue;
            }
            const uint32_t name = Text(e.name), ext = Text(".wav"), file = e.file ? Text(e.file) : 0;
            offsets.push_back(uint32_t(bytes.size()));
            Put32(bytes, name);
            Put32(bytes, uint32_t(e.flags));
            Put32(bytes, ext);
            Put32(bytes, file);
            Put32(bytes, 0);
            uint32_t v;
            memcpy(&v, &e.volume, 4);
            Put32(bytes, v);
            Put32(bytes, 0);
            Put32(bytes, e.group);
            Put32(bytes, e.audioIndex);
        }
        sondAt = uint32_t(bytes.size());
        Put32(bytes, uint32_t(offsets.size()));
        for (uint32_t o : offsets) Put32(bytes, o);
        sondLength = uint32_t(bytes.size()) - sondAt;
    }
    // The AUDO chunk; an empty image is an entry of offset 0.
    void Audo(const std::vector<std::vector<uint8_t>>& images)
    {
        std::vector<uint32_t> offsets;
        for (const auto& image : images) {
            if (image.empty()) {
                offsets.push_back(0);
                continue;
            }
            while (bytes.size() % 4) bytes.push_back(0);
            offsets.push_back(uint32_t(bytes.size()));
            Put32(bytes, uint32_t(image.size()));
            bytes.insert(bytes.end(), image.begin(), image.end());
        }
        audoAt = uint32_t(bytes.size());
        Put32(bytes, uint32_t(offsets.size()));
        for (uint32_t o : offsets) Put32(bytes, o);
        audoLength = uint32_t(bytes.size()) - audoAt;
    }
    void Install()
    {
        g_WadBase = bytes.data();
        g_WadSize = bytes.size();
    }
    bool ReadSond() { return Audio_Load(bytes.data() + sondAt, sondLength); }
    bool ReadAudo() { return Audio_WAVs(bytes.data() + audoAt, audoLength, bytes.data(), bytes.size(), 0); }

    std::vector<uint8_t> bytes = std::vector<uint8_t>(8, 0);  // offset 0 names nothing
    uint32_t sondAt = 0, sondLength = 0, audoAt = 0, audoLength = 0;

private:
    uint8_t* m_savedBase;
    size_t m_savedSize;
};

class AudioLoadTest : public AudioTest {};

std::vector<uint8_t> ToneWav() { return Wav(1, 16, 48000, Samples16(std::vector<int16_t>(480, 100))); }
}  // namespace

TEST_F(AudioLoadTest, EntriesBecomeRecordsWithTheirKindNameAndData)
{
    SoundImage image;
    image.Sond({{"snd_plain", 0, "plain.wav", 0.5f, 0, 0},
                {nullptr, 0, nullptr, 0, 0, 0},
                {"snd_file", 5, "music.ogg", 1, 0, 1},
                {"snd_memory", 102, nullptr, 1, 0, 1},
                {"snd_decoded", 103, nullptr, 1, 0, 1},
                {"snd_odd", 104, nullptr, 1, 2, 0},
                {"snd_far", 0, nullptr, 1, 0, 9}});
    image.Audo({ToneWav(), {}});
    image.Install();
    ASSERT_TRUE(image.ReadSond());
    ASSERT_TRUE(image.ReadAudo());

    AudioEngineState& s = Audio_State();
    ASSERT_EQ(s.sounds.size(), 7u);
    EXPECT_EQ(s.sounds[1], nullptr);
    EXPECT_EQ(Audio_GetSoundName(1), nullptr);
    struct Expect {
        int index;
        uint8_t fromFile, streamed, decompress;
        bool hasData;
    } expects[] = {{0, 0, 0, 0, true}, {2, 1, 1, 0, false}, {3, 0, 1, 0, false},
                   {4, 0, 0, 1, false}, {5, 0, 0, 0, true}, {6, 0, 0, 0, false}};
    for (const Expect& e : expects) {
        const AudioSoundData* r = s.sounds[size_t(e.index)];
        ASSERT_NE(r, nullptr) << e.index;
        EXPECT_EQ(r->streamedFromFile, e.fromFile) << e.index;
        EXPECT_EQ(r->streamed, e.streamed) << e.index;
        EXPECT_EQ(r->decompressAtLoad, e.decompress) << e.index;
        EXPECT_EQ(r->data != nullptr, e.hasData) << e.index;
        EXPECT_EQ(r->mixerBuffer, 0) << e.index;
        EXPECT_EQ(r->length, -1.0f) << e.index;
    }
    EXPECT_FLOAT_EQ(s.sounds[0]->gain, 0.5f);
    EXPECT_STREQ(s.sounds[0]->fileName, "plain.wav");
    EXPECT_STREQ(Audio_GetName(2), "snd_file");
    // Without audio groups every sound is group 0 (the one with group 2 too).
    EXPECT_EQ(s.sounds[5]->group, 0);

    Audio_PrepareSounds();
    EXPECT_GT(s.sounds[0]->mixerBuffer, 0);
    EXPECT_GT(s.sounds[5]->mixerBuffer, 0);
    EXPECT_EQ(s.sounds[6]->mixerBuffer, 0);  // no data: it cannot play
    EXPECT_NEAR(Audio_GetSoundLength(0), 0.01, 1e-6);
}

TEST_F(AudioLoadTest, RepeatedNamesFindTheLastAndCaseMatters)
{
    SoundImage image;
    image.Sond({{"snd_a", 0, nullptr, 1, 0, 0}, {"snd_b", 0, nullptr, 1, 0, 0}, {"snd_a", 0, nullptr, 1, 0, 0}});
    image.Install();
    ASSERT_TRUE(image.ReadSond());
    EXPECT_EQ(Audio_FindSound("snd_a"), 2);
    EXPECT_EQ(Audio_FindSound("snd_b"), 1);
    EXPECT_EQ(Audio_FindSound("SND_B"), -1);
    EXPECT_EQ(Audio_GetSoundCount(), 3);
}

TEST_F(AudioLoadTest, DamagedChunksStopTheLoadNamingTheChunk)
{
    struct Case {
        const char* what;
        void (*damage)(SoundImage&);
        bool sond;  // which reader fails
    } cases[] = {
        {"count beyond the chunk",
         [](SoundImage& i) { Wad_Write32(i.bytes.data() + i.sondAt, 1000); }, true},
        {"entry outside the file",
         [](SoundImage& i) { Wad_Write32(i.bytes.data() + i.sondAt + 4, uint32_t(i.bytes.size() - 8)); }, true},
        {"name text outside the file",
         [](SoundImage& i) { Wad_Write32(i.bytes.data() + Wad_Read32(i.bytes.data() + i.sondAt + 4), 0x7FFFFFF0u); },
         true},
        {"AUDO count beyond the chunk",
         [](SoundImage& i) { Wad_Write32(i.bytes.data() + i.audoAt, 50); }, false},
        {"AUDO entry longer than the file",
         [](SoundImage& i) {
             const uint32_t entry = Wad_Read32(i.bytes.data() + i.audoAt + 4);
             Wad_Write32(i.bytes.data() + entry, 0x100000u);
         },
         false},
    };
    for (const Case& c : cases) {
        SoundImage image;
        image.Sond({{"snd", 0, nullptr, 1, 0, 0}});
        image.Audo({ToneWav()});
        image.Install();
        c.damage(image);
        const bool ok = c.sond ? image.ReadSond() : (image.ReadSond() && image.ReadAudo());
        EXPECT_FALSE(ok) << c.what;
        ASSERT_TRUE(Loader_Failed()) << c.what;
        EXPECT_NE(strstr(Loader_FailureText(), c.sond ? "SOND" : "AUDO"), nullptr) << c.what << Loader_FailureText();
    }
}
