// lxoggtone out.ogg rate channels frames hz [amplitude]: writes a sine tone
// (the same on every channel) as Ogg Vorbis. Test and benchmark fixtures are
// made with it at build time.
#include "oggenc/OggEncode.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: lxoggtone out.ogg rate channels frames hz [amplitude]\n");
        return 2;
    }
    const int rate = std::atoi(argv[2]);
    const int channels = std::atoi(argv[3]);
    const long frames = std::atol(argv[4]);
    const double hz = std::atof(argv[5]);
    const double amplitude = argc == 7 ? std::atof(argv[6]) : 12000.0;
    if (rate <= 0 || channels < 1 || channels > 2 || frames < 0) {
        std::fprintf(stderr, "lxoggtone: bad arguments\n");
        return 2;
    }
    std::vector<int16_t> samples(size_t(frames) * size_t(channels));
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[size_t(i) * size_t(channels) + size_t(c)] =
                int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * hz * double(i) / rate)));
    std::vector<uint8_t> ogg;
    std::string error;
    if (!datafile::OggEncode_Pcm(samples.data(), size_t(frames), channels, rate, ogg, error)) {
        std::fprintf(stderr, "lxoggtone: %s\n", error.c_str());
        return 1;
    }
    FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(ogg.data(), 1, ogg.size(), f) != ogg.size()) {
        std::fprintf(stderr, "lxoggtone: cannot write %s\n", argv[1]);
        if (f) std::fclose(f);
        return 1;
    }
    std::fclose(f);
    return 0;
}
