#pragma once
// The building blocks the game's sounds are made of: oscillators whose pitch
// may glide, a noise source, simple filters, envelope pieces and the
// finishing steps (peak level, silent ends, seamless loops). Every random
// value comes from a seeded generator of our own, so each build writes the
// same samples.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gen::synth {

// The mixer's own rate: the sounds play without resampling.
constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

inline int Frames(double seconds) { return int(seconds * kRate + 0.5); }
inline double Seconds(int frame) { return double(frame) / kRate; }

// Runs `voice(time, t)` for every sample of a sound `seconds` long: `time` in
// seconds from the start, `t` the share of the sound gone (0 to 1).
template <typename Voice>
std::vector<double> Render(double seconds, Voice voice)
{
    std::vector<double> out(std::size_t(Frames(seconds)));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = voice(Seconds(int(i)), double(i) / double(out.size()));
    return out;
}

// From `from` to `to` as t runs from 0 to 1, evenly in octaves (how a pitch
// glide is heard as even).
double Glide(double from, double to, double t);
// The frequency of a MIDI note number (69 is A4, 440 Hz).
double NoteHz(int note);

// A running phase in radians: each Step advances it by one sample at `hz`.
struct Phase {
    double value = 0;
    double Step(double hz);
};

// Waveforms of a phase, made of a few harmonics so nothing folds over.
double Sine(double p);
double SoftSquare(double p);  // odd harmonics 1, 3, 5: hollow, chip-like
double Buzz(double p, int harmonics);  // sawtooth-like: every harmonic at 1/n

// White noise in [-1, 1].
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed) {}
    double Next();
};

// One-pole filters, corner in Hz.
struct LowPass {
    double y = 0;
    double Run(double x, double hz);
};
struct HighPass {
    LowPass low;
    double Run(double x, double hz) { return x - low.Run(x, hz); }
};
// A state-variable band-pass; `damping` is 1/Q (small: narrow and ringing).
struct BandPass {
    double low = 0, band = 0;
    double Run(double x, double hz, double damping);
};

// Envelope pieces of the time in seconds since a start.
double Rise(double seconds, double time);  // 0 to 1 in a straight line, then 1
double Decay(double tau, double time);     // exp(-time / tau)

// Scales the samples so that the largest magnitude is `peak`.
void Normalise(Samples& s, double peak);
// The last `seconds` ramp down to exactly zero, so a one-shot ends silent.
void FadeOut(Samples& s, double seconds);

// A loop of `frames` samples from a continuous signal `longer` that runs on
// past them: the part past the end is blended over the loop's start with
// equal power, so the last sample leads into the first as the signal itself
// did. For noise, whose ends never match by themselves.
Samples LoopFromOverlap(const Samples& longer, int frames);
// Turns a loop round to start at its rising zero crossing nearest the start
// (the loop stays the same circle of samples).
void StartAtRisingZero(Samples& loop);
// Adds `note` into the circular `loop` from `start` on; whatever runs past
// the end continues at the loop's start, so tails cross the wrap unbroken.
void AddAround(Samples& loop, int start, const Samples& note, double gain);

}  // namespace gen::synth
