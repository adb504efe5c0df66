// Each recipe renders one sample at a time from the time and the share of the
// sound gone. Levels inside a recipe only balance its own parts against each
// other.
#include "Gen_Sounds_Effects.h"

#include <cmath>

namespace gen::effects {

using namespace synth;

Samples Jump()
{
    Phase p;
    return Render(0.16, [&](double time, double t) {
        const double hz = Glide(280, 820, t / 0.75);
        return SoftSquare(p.Step(hz)) * Rise(0.002, time) * std::pow(1 - t, 1.3);
    });
}

// The charge lasts as long as the gun takes to fire (about half a second),
// so the whine climbs into the shot.
Samples LaserCharge()
{
    Phase p, wobble;
    return Render(0.45, [&](double time, double t) {
        const double hz = Glide(320, 1900, std::pow(t, 1.2));
        const double flutter = 0.75 + 0.25 * std::sin(wobble.Step(18 + 24 * t));
        const double x = p.Step(hz);
        const double v = std::sin(x) + 0.25 * std::sin(2 * x);
        return v * flutter * (0.35 + 0.65 * t) * Rise(0.01, time);
    });
}

Samples BulletHit()
{
    Noise noise(0x51ED27u);
    LowPass dull;
    BandPass crack;
    Phase body;
    return Render(0.12, [&](double time, double t) {
        const double knock = crack.Run(dull.Run(noise.Next(), 3000), 1500, 0.5) * Decay(0.02, time);
        const double thud = Sine(body.Step(Glide(220, 90, t))) * Decay(0.035, time);
        return (3 * knock + 0.8 * thud) * Rise(0.001, time);
    });
}

// Filtered noise whose brightness falls as the blast dies away, a sinking
// boom under it and a crackle of sparks in its first part.
Samples Explosion()
{
    Noise noise(0xB00Au), sparks(0x5EA4u);
    LowPass a, b;
    HighPass sparkHigh;
    Phase boom;
    return Render(1.1, [&](double time, double t) {
        const double corner = Glide(3500, 180, std::pow(t, 0.6));
        const double roar = b.Run(a.Run(noise.Next(), corner), corner) * 2.5;
        const double low = Sine(boom.Step(Glide(75, 32, t))) * Decay(0.35, time);
        const double s = sparks.Next();
        const double crackle = t < 0.4 ? sparkHigh.Run(std::abs(s) > 0.985 ? s : 0.0, 2000) * (1 - t / 0.4) : 0.0;
        const double body = 0.5 * Decay(0.3, time) + 0.5 * std::pow(1 - t, 2);
        return (roar * body + 0.8 * low + 0.6 * crackle) * Rise(0.003, time);
    });
}

Samples Springboard()
{
    Phase p, wobble;
    return Render(0.32, [&](double time, double t) {
        const double hz = Glide(170, 540, t / 0.45) * (1 + 0.1 * std::sin(wobble.Step(14)));
        const double x = p.Step(hz);
        const double v = std::sin(x) + 0.3 * std::sin(2 * x);
        return v * Rise(0.002, time) * std::pow(1 - t, 1.6);
    });
}

Samples CannonFire()
{
    Noise noise(0xCA7707u);
    LowPass dull;
    BandPass rush;
    Phase boom;
    return Render(0.4, [&](double time, double t) {
        const double thump = Sine(boom.Step(Glide(140, 45, std::sqrt(t)))) * Decay(0.09, time);
        const double air = rush.Run(dull.Run(noise.Next(), 1800), Glide(1200, 300, t), 0.8) * Decay(0.15, time);
        return (thump + 1.5 * air) * Rise(0.002, time);
    });
}

// C major rising, each note a small bell: the way is open.
Samples DoorOpen()
{
    const int notes[] = {72, 76, 79, 84};
    Phase p[4];
    return Render(0.95, [&](double time, double) {
        double v = 0;
        for (int k = 0; k < 4; ++k) {
            const double since = time - 0.07 * k;
            if (since < 0) continue;
            const double x = p[k].Step(NoteHz(notes[k]));
            const double bell = std::sin(x) + 0.3 * std::sin(2 * x) + 0.1 * std::sin(3 * x);
            v += bell * Rise(0.003, since) * Decay(0.28, since);
        }
        return v;
    });
}

Samples GunShot()
{
    Noise noise(0x6A2u);
    HighPass bright;
    LowPass tail;
    Phase body;
    return Render(0.16, [&](double time, double t) {
        const double n = noise.Next();
        const double crack = bright.Run(n, 800) * Decay(0.018, time);
        const double smoke = tail.Run(n, 1200) * Decay(0.06, time);
        const double kick = Sine(body.Step(Glide(320, 110, t))) * Decay(0.04, time);
        return (crack + 0.8 * smoke + 0.6 * kick) * Rise(0.0005, time);
    });
}

// Down to a low turn and back up past the start, with a quieter second voice
// a little apart for a shimmer: the world turns over.
Samples GravityFlip()
{
    Phase a, b;
    return Render(0.5, [&](double time, double t) {
        const double hz = t < 0.4 ? Glide(760, 190, t / 0.4) : Glide(190, 950, (t - 0.4) / 0.6);
        const double x = a.Step(hz), y = b.Step(hz * 1.012);
        const double v = std::sin(x) - std::sin(3 * x) / 9 + 0.5 * (std::sin(y) - std::sin(3 * y) / 9);
        return v * Rise(0.008, time) * std::pow(1 - t, 0.7);
    });
}

// The pitch falls in steps of 30 ms, as an arcade machine's would, under a
// pop of noise as the hero bursts.
Samples HeroDeath()
{
    Noise noise(0xDEADu);
    LowPass pop;
    Phase p;
    return Render(0.65, [&](double time, double t) {
        const double step = std::floor(time / 0.03) * 0.03 / 0.65;
        const double tone = SoftSquare(p.Step(Glide(880, 70, step)));
        const double burst = pop.Run(noise.Next(), 4000) * Decay(0.05, time);
        return (0.8 * tone + 1.4 * burst) * Rise(0.001, time) * (1 - t);
    });
}

Samples LaserShot()
{
    Phase p;
    return Render(0.28, [&](double time, double t) {
        const double x = p.Step(Glide(2600, 260, std::pow(t, 0.7)));
        return (std::sin(x) + 0.4 * std::sin(3 * x)) * Rise(0.001, time) * Decay(0.09, time);
    });
}

Samples SwitchOn()
{
    Noise noise(0x5111u);
    Phase low, high;
    return Render(0.12, [&](double time, double) {
        const double click = time < 0.004 ? noise.Next() * Rise(0.0003, time) * Decay(0.002, time) : 0.0;
        const double first = time - 0.004, second = time - 0.05;
        double blip = 0;
        if (first >= 0 && second < 0) blip = SoftSquare(low.Step(990)) * Rise(0.002, first) * Decay(0.03, first);
        if (second >= 0) blip = SoftSquare(high.Step(1480)) * Rise(0.002, second) * Decay(0.03, second);
        return 0.8 * click + blip;
    });
}

// One second that repeats while the rocket flies: a roar and a thin hiss
// (noise, looped through an overlap) fluttering twelve times a second
// over a hum; the flutter and the hum make whole cycles in the second, so
// they meet themselves at the wrap.
Samples RocketEngine()
{
    const int frames = Frames(1.0);
    Noise noise(0x20C4E7u);
    LowPass a, b;
    BandPass hiss;
    Samples flame(size_t(frames + Frames(0.1)));
    for (double& v : flame) {
        const double n = noise.Next();
        v = b.Run(a.Run(n, 800), 800) * 3 + 0.1 * hiss.Run(n, 4000, 1.0);
    }
    Samples loop = LoopFromOverlap(flame, frames);
    for (int i = 0; i < frames; ++i) {
        const double time = Seconds(i);
        const double flutter = 1 + 0.25 * std::sin(2 * kPi * 12 * time);
        const double hum = 0.35 * std::sin(2 * kPi * 55 * time) + 0.2 * std::sin(2 * kPi * 110 * time + 0.5);
        loop[size_t(i)] = loop[size_t(i)] * flutter + hum;
    }
    StartAtRisingZero(loop);
    return loop;
}

// Teeth on a buzzing blade, a resonance sweeping up and down through it and
// a thin metal whine; it swells as the blade comes near and fades as it goes.
Samples SawWhirr()
{
    Phase tone, teeth, whine, drift;
    BandPass body;
    return Render(1.3, [&](double, double t) {
        const double hz = 110 + 4 * std::sin(drift.Step(3));
        const double buzz = body.Run(Buzz(tone.Step(hz), 20), 900 + 1300 * std::sin(kPi * t), 0.5);
        const double chatter = 0.7 + 0.3 * std::sin(teeth.Step(38));
        return (buzz * chatter + 0.15 * std::sin(whine.Step(2800))) * std::pow(std::sin(kPi * t), 0.8);
    });
}

}  // namespace gen::effects
