#include "oggenc/OggEncode.h"

#include <vorbis/vorbisenc.h>

#include <cstring>

namespace datafile {
namespace {

constexpr int kStreamSerial = 0x4C584F47;  // fixed: reproducible files
constexpr float kQuality = 0.5f;

uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void Append(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

bool OggEncode_Pcm(const int16_t* samples, size_t frames, int channels, int rate, std::vector<uint8_t>& ogg,
                   std::string& error)
{
    if (channels < 1 || channels > 2 || rate <= 0) {
        error = "Ogg encoding takes 1 or 2 channels at a positive rate";
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, kQuality) != 0) {
        vorbis_info_clear(&vi);
        error = "the Vorbis encoder refused " + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz";
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, kStreamSerial);

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    ogg.clear();
    while (ogg_stream_flush(&os, &page) != 0) Append(ogg, page);

    constexpr size_t kChunk = 1024;
    size_t done = 0;
    bool ended = false;
    while (!ended) {
        const size_t n = frames - done < kChunk ? frames - done : kChunk;
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** in = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    in[c][i] = float(samples[(done + i) * size_t(channels) + size_t(c)]) / 32768.0f;
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    Append(ogg, page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        if (n == 0 && !ended) {
            // Everything is written; whatever is left goes out now.
            while (ogg_stream_flush(&os, &page) != 0) Append(ogg, page);
            ended = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return true;
}

bool OggEncode_Wav(const std::vector<uint8_t>& wav, std::vector<uint8_t>& ogg, std::string& error)
{
    if (wav.size() < 12 || memcmp(wav.data(), "RIFF", 4) != 0 || memcmp(wav.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE image";
        return false;
    }
    int channels = 0, rate = 0, bits = 0, tag = 0;
    const uint8_t* data = nullptr;
    size_t dataBytes = 0;
    for (size_t at = 12; at + 8 <= wav.size();) {
        const uint32_t size = Read32(wav.data() + at + 4);
        const uint8_t* body = wav.data() + at + 8;
        const size_t left = wav.size() - at - 8;
        if (memcmp(wav.data() + at, "fmt ", 4) == 0 && size >= 16 && left >= 16) {
            tag = Read16(body);
            channels = Read16(body + 2);
            rate = int(Read32(body + 4));
            bits = Read16(body + 14);
        } else if (memcmp(wav.data() + at, "data", 4) == 0) {
            data = body;
            dataBytes = size < left ? size : left;
        }
        at += 8 + size_t(size) + (size & 1);
    }
    if (tag != 1 || bits != 16 || !data) {
        error = "only 16-bit PCM WAVE data can be encoded";
        return false;
    }
    const size_t frames = dataBytes / (2 * size_t(channels > 0 ? channels : 1));
    std::vector<int16_t> samples(frames * size_t(channels > 0 ? channels : 1));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(Read16(data + 2 * i));
    return OggEncode_Pcm(samples.data(), frames, channels, rate, ogg, error);
}

} // namespace datafile
