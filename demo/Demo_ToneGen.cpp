// Synthesises the demo's tones and writes each as a RIFF WAVE file (mono,
// 16-bit, 48 kHz): demo_tonegen <tone_a.wav> <tone_b.wav> <tone_c.wav>
// <tone_stream.wav> <tone_decoded.wav>. Run by the build; nothing it writes is
// kept in the sources.
#include <cstdio>
#include <cstdint>
#include <vector>

#include "Demo_Layout.h"
#include "Demo_Sounds.h"

namespace {

using namespace demo;

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int k = 0; k < 4; ++k) out.push_back(uint8_t(v >> (8 * k)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

std::vector<uint8_t> Wave(const Tone& tone)
{
    const uint32_t dataBytes = uint32_t(tone.frames) * 2;
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);                   // integer samples
    PutU16(out, 1);                   // mono
    PutU32(out, kToneRate);
    PutU32(out, kToneRate * 2);       // bytes per second
    PutU16(out, 2);                   // bytes per frame
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (int i = 0; i < tone.frames; ++i) PutU16(out, uint16_t(ToneSample(tone, i)));
    return out;
}

bool Write(const char* path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    const Tone* tones[] = {&kToneA, &kToneB, &kGroupTone, &kStreamTone, &kDecodedTone};
    constexpr int kTones = int(sizeof tones / sizeof tones[0]);
    if (argc != 1 + kTones) {
        std::fprintf(stderr, "usage: demo_tonegen tone_a.wav tone_b.wav tone_c.wav tone_stream.wav tone_decoded.wav\n");
        return 2;
    }
    for (int k = 0; k < kTones; ++k)
        if (!Write(argv[1 + k], Wave(*tones[k]))) {
            std::fprintf(stderr, "demo_tonegen: cannot write %s\n", argv[1 + k]);
            return 1;
        }
    return 0;
}
