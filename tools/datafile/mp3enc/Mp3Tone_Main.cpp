// lxmp3tone out.mp3 rate channels frames hz [amplitude]: writes a sine tone
// (the same on every channel) as an MP3 file at 128 kbit/s. The MP3 music
// tests make their fixtures with it at build time.
#include <lame/lame.h>

#include "tone/Tone.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    ToneArgs a;
    if (!Tone_ReadArgs(argc, argv, "lxmp3tone", &a)) return 2;
    const int rate = a.rate, channels = a.channels;
    const long frames = a.frames;
    std::vector<short> samples(static_cast<size_t>(frames));
    for (long i = 0; i < frames; ++i) samples[size_t(i)] = Tone_Sample(a, i);

    lame_global_flags* lame = lame_init();
    if (!lame) return 1;
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : STEREO);
    lame_set_brate(lame, 128);
    lame_set_quality(lame, 5);
    if (lame_init_params(lame) < 0) {
        std::fprintf(stderr, "lxmp3tone: the encoder refuses these settings\n");
        lame_close(lame);
        return 1;
    }
    std::vector<unsigned char> mp3(static_cast<size_t>(frames) * 5 / 4 + 7200 * 2);
    // Both channels get the same samples.
    int n = lame_encode_buffer(lame, samples.data(), samples.data(), int(frames), mp3.data(), int(mp3.size()));
    int m = n >= 0 ? lame_encode_flush(lame, mp3.data() + n, int(mp3.size()) - n) : -1;
    lame_close(lame);
    if (n < 0 || m < 0) {
        std::fprintf(stderr, "lxmp3tone: encoding failed (%d)\n", n < 0 ? n : m);
        return 1;
    }
    FILE* f = std::fopen(a.out, "wb");
    const size_t total = size_t(n) + size_t(m);
    if (!f || std::fwrite(mp3.data(), 1, total, f) != total) {
        std::fprintf(stderr, "lxmp3tone: cannot write %s\n", a.out);
        if (f) std::fclose(f);
        return 1;
    }
    std::fclose(f);
    return 0;
}
