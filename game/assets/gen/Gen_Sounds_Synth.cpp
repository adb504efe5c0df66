#include "Gen_Sounds_Synth.h"

#include <algorithm>
#include <cmath>

namespace gen::synth {

double Glide(double from, double to, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return from * std::pow(to / from, t);
}

double NoteHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

double Phase::Step(double hz)
{
    value += 2 * kPi * hz / kRate;
    if (value > 2 * kPi) value -= 2 * kPi;
    return value;
}

double Sine(double p) { return std::sin(p); }

double SoftSquare(double p) { return std::sin(p) + std::sin(3 * p) / 3 + std::sin(5 * p) / 5; }

double Buzz(double p, int harmonics)
{
    double v = 0;
    for (int n = 1; n <= harmonics; ++n) v += std::sin(n * p) / n;
    return v;
}

double Noise::Next()
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (state & 0xFFFF) / 32767.5 - 1.0;
}

double LowPass::Run(double x, double hz)
{
    const double a = 1.0 - std::exp(-2 * kPi * hz / kRate);
    y += a * (x - y);
    return y;
}

// Chamberlin's form; stable while the corner stays well below a sixth of the
// rate, which every caller keeps to.
double BandPass::Run(double x, double hz, double damping)
{
    const double f = 2 * std::sin(kPi * std::min(hz, kRate / 7.0) / kRate);
    low += f * band;
    const double high = x - low - damping * band;
    band += f * high;
    return band;
}

double Rise(double seconds, double time) { return seconds <= 0 ? 1.0 : std::min(1.0, time / seconds); }

double Decay(double tau, double time) { return std::exp(-time / tau); }

void Normalise(Samples& s, double peak)
{
    double most = 0;
    for (double v : s) most = std::max(most, std::abs(v));
    if (most > 0)
        for (double& v : s) v *= peak / most;
}

void FadeOut(Samples& s, double seconds)
{
    const int n = std::min(int(s.size()), Frames(seconds));
    for (int i = 0; i < n; ++i) s[s.size() - 1 - size_t(i)] *= double(i) / n;
}

Samples LoopFromOverlap(const Samples& longer, int frames)
{
    const int overlap = int(longer.size()) - frames;
    Samples loop(longer.begin(), longer.begin() + frames);
    for (int i = 0; i < overlap; ++i) {
        const double a = 0.5 * kPi * i / overlap;
        loop[size_t(i)] = longer[size_t(i)] * std::sin(a) + longer[size_t(frames + i)] * std::cos(a);
    }
    return loop;
}

void StartAtRisingZero(Samples& loop)
{
    const size_t n = loop.size();
    for (size_t i = 0; i < n; ++i) {
        const double before = loop[(i + n - 1) % n];
        if (before < 0 && loop[i] >= 0) {
            std::rotate(loop.begin(), loop.begin() + std::ptrdiff_t(std::abs(before) < loop[i] ? (i + n - 1) % n : i),
                        loop.end());
            return;
        }
    }
}

void AddAround(Samples& loop, int start, const Samples& note, double gain)
{
    const size_t n = loop.size();
    for (size_t i = 0; i < note.size(); ++i) loop[(size_t(start) + i) % n] += gain * note[i];
}

}  // namespace gen::synth
