// RIFF WAVE images into mixer buffers: the bounded walk and its refusals.
#include "Audio_Fixture.h"
#include "audio/Audio_Wav.h"
#include "audio/mixer/Mixer_Records.h"

using namespace audiotest;

namespace {
class WavTest : public MixerTest {};

MixerBuffer* BufferOf(MixerContext* context, uint32_t id) { return Mixer_FindBuffer(context, id); }

// "LIST" of 3 bytes (odd: one pad byte) before "fmt ".
std::vector<uint8_t> WithListFirst(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> wav = Wav(1, 16, 22050, data);
    std::vector<uint8_t> list;
    PutTag(list, "LIST");
    Put32(list, 3);
    list.insert(list.end(), {'a', 'b', 'c', 0});
    wav.insert(wav.begin() + 12, list.begin(), list.end());
    return wav;
}

// "data" before "fmt ".
std::vector<uint8_t> DataFirst(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    Put32(out, 0);
    PutTag(out, "WAVE");
    PutTag(out, "data");
    Put32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    std::vector<uint8_t> fmt = Wav(1, 16, 22050, {});
    out.insert(out.end(), fmt.begin() + 12, fmt.end() - 8);
    return out;
}
}  // namespace

TEST_F(WavTest, AcceptedImagesGiveTheirFormatAndPointIntoTheImage)
{
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        int32_t format;
        int32_t frequency;
    } cases[] = {
        {"mono 16", Wav(1, 16, 44100, data), AL_FORMAT_MONO16, 44100},
        {"mono 8", Wav(1, 8, 8000, data), AL_FORMAT_MONO8, 8000},
        {"stereo 16", Wav(2, 16, 48000, data), AL_FORMAT_STEREO16, 48000},
        {"stereo 8", Wav(2, 8, 11025, data), AL_FORMAT_STEREO8, 11025},
        {"fmt of 18 bytes", Wav(1, 16, 44100, data, 1, 18), AL_FORMAT_MONO16, 44100},
        {"odd LIST before fmt", WithListFirst(data), AL_FORMAT_MONO16, 22050},
    };
    for (const Case& c : cases) {
        const uint32_t id = Wav_LoadFromMemory(c.image.data(), uint32_t(c.image.size()));
        ASSERT_NE(id, 0u) << c.what;
        const MixerBuffer* b = BufferOf(m_context, id);
        ASSERT_NE(b, nullptr) << c.what;
        EXPECT_EQ(b->format, c.format) << c.what;
        EXPECT_EQ(b->frequency, c.frequency) << c.what;
        EXPECT_EQ(b->size, data.size()) << c.what;
        // No copy: the samples are the image's own bytes.
        EXPECT_EQ(b->data, c.image.data() + c.image.size() - data.size()) << c.what;
        Mixer_DeleteBuffers(1, &id);
    }
}

TEST_F(WavTest, RefusedImagesGiveNoBuffer)
{
    const std::vector<uint8_t> data = {1, 2, 3, 4};
    std::vector<uint8_t> shortData = Wav(1, 16, 44100, data);
    shortData.pop_back();  // the data chunk claims one byte more than there is
    std::vector<uint8_t> notWave = Wav(1, 16, 44100, data);
    notWave[8] = 'X';
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
    } cases[] = {
        {"float samples (tag 3)", Wav(1, 32, 44100, data, 3)},
        {"data before fmt", DataFirst(data)},
        {"data runs past the end", shortData},
        {"not WAVE", notWave},
        {"three channels", Wav(3, 16, 44100, data)},
        {"24 bits", Wav(1, 24, 44100, data)},
        {"fmt of 14 bytes", Wav(1, 16, 44100, data, 1, 14)},
        {"a rate of 0", Wav(1, 16, 0, data)},
        {"a rate past a signed 32-bit number", Wav(1, 16, int(0x8000BB80u), data)},
        {"only RIFF", {'R', 'I', 'F', 'F'}},
        {"three bytes", {'R', 'I', 'F'}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Wav_LoadFromMemory(c.image.data(), uint32_t(c.image.size())), 0u) << c.what;
    // A fmt chunk whose declared size runs past the image is refused too.
    std::vector<uint8_t> bigFmt = Wav(1, 16, 44100, data, 1, 16);
    bigFmt[16] = 0xF0;
    EXPECT_EQ(Wav_LoadFromMemory(bigFmt.data(), uint32_t(bigFmt.size())), 0u);
}

TEST_F(WavTest, EveryTruncationOfAnImageIsRefused)
{
    // The walk never reads past the length it is given, so no prefix of a
    // valid image holds a whole data chunk.
    const std::vector<uint8_t> image = WithListFirst({1, 2, 3, 4, 5, 6});
    for (size_t n = 0; n < image.size(); ++n) {
        std::vector<uint8_t> prefix(image.begin(), image.begin() + long(n));
        const uint32_t id = Wav_LoadFromMemory(prefix.data(), uint32_t(prefix.size()));
        EXPECT_EQ(id, 0u) << n;
        if (id) Mixer_DeleteBuffers(1, &id);
    }
}
