#pragma once
// The sine tones the fixture encoders write: the arguments they share
// ("out rate channels frames hz [amplitude]") and the tone's samples.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

struct ToneArgs {
    const char* out = nullptr;
    int rate = 0;
    int channels = 0;
    long frames = 0;
    double hz = 0.0;
    double amplitude = 12000.0;
};

// False, with the usage or the complaint printed, when the arguments do not fit.
inline bool Tone_ReadArgs(int argc, char** argv, const char* tool, ToneArgs* a)
{
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: %s out rate channels frames hz [amplitude]\n", tool);
        return false;
    }
    a->out = argv[1];
    a->rate = std::atoi(argv[2]);
    a->channels = std::atoi(argv[3]);
    a->frames = std::atol(argv[4]);
    a->hz = std::atof(argv[5]);
    if (argc == 7) a->amplitude = std::atof(argv[6]);
    if (a->rate <= 0 || a->channels < 1 || a->channels > 2 || a->frames < 0) {
        std::fprintf(stderr, "%s: bad arguments\n", tool);
        return false;
    }
    return true;
}

// Sample i of the tone (the same on every channel).
inline int16_t Tone_Sample(const ToneArgs& a, long i)
{
    return int16_t(std::lround(a.amplitude * std::sin(2.0 * M_PI * a.hz * double(i) / a.rate)));
}
