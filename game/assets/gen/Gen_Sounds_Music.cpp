// Notes are MIDI numbers; times count in eighth notes (a quarter second).
// Every note is rendered on its own and added round the loop's circle.
#include "Gen_Sounds_Music.h"

#include <cmath>

namespace gen::music {
namespace {

using namespace synth;

constexpr int kEighth = kRate / 4;  // 120 beats a minute
constexpr int kBars = 8;
constexpr int kBar = 8 * kEighth;

struct Chord {
    int root;      // the bass note
    int tones[4];  // the arpeggio, low to high
};

// Am F C G | Am F G E: the last bar's E major leads back into the first.
const Chord kChords[kBars] = {
    {45, {57, 60, 64, 69}}, {41, {53, 57, 60, 65}}, {48, {55, 60, 64, 67}}, {43, {55, 59, 62, 67}},
    {45, {57, 60, 64, 69}}, {41, {53, 57, 60, 65}}, {43, {55, 59, 62, 67}}, {40, {56, 59, 64, 68}},
};

struct Note {
    int pitch;    // 0: a rest
    int eighths;
};

// The tune, bar by bar; each bar's lengths add up to eight.
const Note kTune[kBars][6] = {
    {{76, 2}, {81, 1}, {79, 1}, {76, 2}, {72, 1}, {74, 1}},
    {{72, 3}, {69, 1}, {72, 1}, {74, 1}, {72, 2}, {0, 0}},
    {{76, 2}, {79, 1}, {81, 1}, {79, 2}, {76, 1}, {72, 1}},
    {{74, 3}, {71, 1}, {74, 2}, {0, 2}, {0, 0}, {0, 0}},
    {{76, 2}, {81, 1}, {83, 1}, {84, 2}, {83, 1}, {81, 1}},
    {{81, 3}, {77, 1}, {81, 1}, {84, 1}, {81, 2}, {0, 0}},
    {{79, 2}, {74, 1}, {79, 1}, {83, 2}, {81, 1}, {79, 1}},
    {{83, 2}, {80, 2}, {76, 2}, {0, 2}, {0, 0}, {0, 0}},
};

// The eighth-note bass figure, in semitones above the bar's root.
const int kBassFigure[8] = {0, 12, 0, 12, 0, 12, 7, 12};

// A held note's level: full while held, then down to nothing over `release`.
double Gate(double time, double held, double release)
{
    return time < held ? 1.0 : std::max(0.0, 1.0 - (time - held) / release);
}

Samples Bass(int note, double held)
{
    Phase p;
    const double hz = NoteHz(note);
    return Render(held + 0.02, [&](double time, double) {
        const double x = p.Step(hz);
        const double v = std::sin(x) + 0.3 * std::sin(2 * x) + 0.1 * std::sin(3 * x);
        return v * Rise(0.005, time) * Decay(0.25, time) * Gate(time, held, 0.015);
    });
}

Samples Arp(int note)
{
    Phase p;
    const double hz = NoteHz(note);
    Samples s = Render(0.2, [&](double time, double) {
        const double x = p.Step(hz);
        return (std::sin(x) + 0.2 * std::sin(2 * x)) * Rise(0.003, time) * Decay(0.07, time);
    });
    FadeOut(s, 0.01);
    return s;
}

// A hollow square lead that takes a little vibrato once the note has sounded.
Samples Lead(int note, double held)
{
    Phase p, vibrato;
    const double hz = NoteHz(note);
    return Render(held + 0.04, [&](double time, double) {
        const double depth = time > 0.15 ? 0.004 : 0.0;
        const double x = p.Step(hz * (1 + depth * std::sin(vibrato.Step(5.5))));
        return SoftSquare(x) * Rise(0.01, time) * (0.7 + 0.3 * Decay(0.2, time)) * Gate(time, held, 0.04);
    });
}

Samples Kick()
{
    Phase p;
    return Render(0.16, [&](double time, double) {
        const double fall = Sine(p.Step(Glide(130, 45, time / 0.12)));
        return fall * Decay(0.09, time) * Rise(0.001, time) * Gate(time, 0.14, 0.02);
    });
}

Samples Snare(Noise& noise)
{
    BandPass rattle;
    Phase body;
    return Render(0.2, [&](double time, double) {
        const double n = rattle.Run(noise.Next(), 2000, 1.4) * Decay(0.07, time);
        const double tone = Sine(body.Step(185)) * Decay(0.04, time);
        return (n + 0.5 * tone) * Rise(0.001, time) * Gate(time, 0.18, 0.02);
    });
}

Samples Hat(Noise& noise)
{
    HighPass thin;
    return Render(0.05, [&](double time, double) {
        return thin.Run(noise.Next(), 7000) * Decay(0.015, time) * Rise(0.0005, time) * Gate(time, 0.04, 0.01);
    });
}

void AddDrums(Samples& loop, Noise& noise)
{
    const Samples kick = Kick();
    for (int bar = 0; bar < kBars; ++bar) {
        const int at = bar * kBar;
        AddAround(loop, at, kick, 0.55);
        AddAround(loop, at + 4 * kEighth, kick, 0.55);
        AddAround(loop, at + 2 * kEighth, Snare(noise), 0.35);
        AddAround(loop, at + 6 * kEighth, Snare(noise), 0.35);
        for (int e = 0; e < 8; ++e) AddAround(loop, at + e * kEighth, Hat(noise), e % 2 ? 0.1 : 0.06);
    }
    // A pickup kick into the wrap, so the loop leans into its own start.
    AddAround(loop, kBars * kBar - kEighth, kick, 0.45);
}

void AddHarmony(Samples& loop)
{
    const double eighth = Seconds(kEighth);
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = kChords[bar];
        for (int e = 0; e < 8; ++e)
            AddAround(loop, bar * kBar + e * kEighth, Bass(c.root + kBassFigure[e], eighth * 0.85), 0.35);
        // Sixteenths up the chord and back down, twice a bar.
        for (int s = 0; s < 16; ++s) {
            const int k = s % 8 < 4 ? s % 4 : 3 - s % 4;
            AddAround(loop, bar * kBar + s * kEighth / 2, Arp(c.tones[k]), 0.1);
        }
    }
}

void AddTune(Samples& loop)
{
    for (int bar = 0; bar < kBars; ++bar) {
        int at = bar * kBar;
        for (const Note& n : kTune[bar]) {
            if (n.pitch) AddAround(loop, at, Lead(n.pitch, Seconds(n.eighths * kEighth) * 0.9), 0.22);
            at += n.eighths * kEighth;
        }
    }
}

}  // namespace

Samples LevelLoop()
{
    Samples loop(size_t(kBars * kBar), 0.0);
    Noise noise(0x3A1C0u);
    AddDrums(loop, noise);
    AddHarmony(loop);
    AddTune(loop);
    return loop;
}

}  // namespace gen::music
