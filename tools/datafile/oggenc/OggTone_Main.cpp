// lxoggtone out.ogg rate channels frames hz [amplitude]: writes a sine tone
// (the same on every channel) as Ogg Vorbis. Test and benchmark fixtures are
// made with it at build time.
#include "oggenc/OggEncode.h"
#include "tone/Tone.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    ToneArgs a;
    if (!Tone_ReadArgs(argc, argv, "lxoggtone", &a)) return 2;
    std::vector<int16_t> samples(size_t(a.frames) * size_t(a.channels));
    for (long i = 0; i < a.frames; ++i)
        for (int c = 0; c < a.channels; ++c) samples[size_t(i) * size_t(a.channels) + size_t(c)] = Tone_Sample(a, i);
    std::vector<uint8_t> ogg;
    std::string error;
    if (!datafile::OggEncode_Pcm(samples.data(), size_t(a.frames), a.channels, a.rate, ogg, error)) {
        std::fprintf(stderr, "lxoggtone: %s\n", error.c_str());
        return 1;
    }
    FILE* f = std::fopen(a.out, "wb");
    if (!f || std::fwrite(ogg.data(), 1, ogg.size(), f) != ogg.size()) {
        std::fprintf(stderr, "lxoggtone: cannot write %s\n", a.out);
        if (f) std::fclose(f);
        return 1;
    }
    std::fclose(f);
    return 0;
}
