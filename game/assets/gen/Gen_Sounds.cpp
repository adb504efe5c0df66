// Each effect is a short sum of decaying partials or a noise burst; sound 14,
// the music, is a loop whose length is a whole number of its bars and whose
// notes all end within it, so it repeats without a seam.
#include "Gen_Sounds.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace gen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 44100;

enum class Voice { Blip, Sweep, Noise, Chord, Music };

struct SoundDef {
    const char* name;
    Voice voice;
    double seconds;
    double from, to;  // pitch in Hz (start, end)
};

// The effects in the order the game names them (0 jump, 3 rumble, 8 impact,
// 1 the laser's charge warning, 10 its shot), then the music.
const SoundDef kSounds[] = {
    {"snd_jump", Voice::Sweep, 0.18, 300, 700},     {"snd_charge", Voice::Sweep, 0.6, 200, 900},
    {"snd_spring", Voice::Sweep, 0.25, 200, 1200},  {"snd_rumble", Voice::Noise, 0.9, 60, 40},
    {"snd_death", Voice::Noise, 0.5, 900, 100},     {"snd_switch", Voice::Blip, 0.08, 1200, 1200},
    {"snd_door", Voice::Chord, 0.7, 523.25, 659.25}, {"snd_gravity", Voice::Sweep, 0.35, 800, 200},
    {"snd_impact", Voice::Noise, 0.3, 300, 60},     {"snd_click", Voice::Blip, 0.04, 2000, 2000},
    {"snd_shot", Voice::Noise, 0.2, 2000, 400},     {"snd_explosion", Voice::Noise, 0.8, 400, 30},
    {"snd_select", Voice::Blip, 0.1, 880, 880},     {"snd_back", Voice::Blip, 0.1, 660, 440},
    {"msc_level", Voice::Music, 0, 0, 0},
};

// A pseudo-random sequence of our own, so every build writes the same bytes.
struct Noise {
    uint32_t state = 0x1234567u;
    double Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state & 0xFFFF) / 32767.5 - 1.0;
    }
};

std::vector<double> Effect(const SoundDef& s)
{
    const int n = int(s.seconds * kRate);
    std::vector<double> out(size_t(n), 0.0);
    double phase = 0, low = 0;
    Noise noise;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        const double pitch = s.from + (s.to - s.from) * t;
        const double envelope = std::min(1.0, i / 200.0) * std::pow(1.0 - t, 2.0);
        phase += 2 * kPi * pitch / kRate;
        double v = 0;
        switch (s.voice) {
        case Voice::Blip: v = std::sin(phase) > 0 ? 0.5 : -0.5; break;
        case Voice::Sweep: v = std::sin(phase) + 0.3 * std::sin(2 * phase); break;
        case Voice::Noise: {
            // Noise through a one-pole low-pass whose corner follows the pitch.
            const double a = std::min(1.0, 2 * kPi * pitch / kRate);
            low += a * (noise.Next() - low);
            v = low * 2;
            break;
        }
        case Voice::Chord: v = 0.5 * (std::sin(phase) + std::sin(phase * s.to / s.from)); break;
        case Voice::Music: break;
        }
        out[size_t(i)] = 0.6 * envelope * v;
    }
    return out;
}

// Four bars of a bass line and an arpeggio at 120 beats per minute; every
// note ends before the loop does.
std::vector<double> Music()
{
    const double beat = 0.5;
    const int beats = 16;
    const int n = int(beats * beat * kRate);
    std::vector<double> out(size_t(n), 0.0);
    const double roots[] = {110.0, 87.31, 130.81, 98.0};  // A2 F2 C3 G2
    const double chord[] = {1.0, 1.25, 1.5, 2.0};
    for (int b = 0; b < beats; ++b) {
        const double root = roots[b / 4];
        for (int half = 0; half < 2; ++half) {
            const double pitch = root * 2 * chord[(b * 2 + half) % 4];
            const int start = int((b * beat + half * beat / 2) * kRate), length = int(beat / 2 * kRate);
            for (int i = 0; i < length && start + i < n; ++i) {
                const double t = double(i) / length;
                out[size_t(start + i)] += 0.18 * std::sin(2 * kPi * pitch * i / kRate) * (1 - t) * std::min(1.0, i / 100.0);
            }
        }
        const int start = int(b * beat * kRate), length = int(beat * kRate);
        for (int i = 0; i < length; ++i) {
            const double t = double(i) / length;
            out[size_t(start + i)] += 0.25 * std::sin(2 * kPi * root * i / kRate) * (1 - t) * std::min(1.0, i / 100.0);
        }
    }
    return out;
}

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int k = 0; k < 4; ++k) out.push_back(uint8_t(v >> (8 * k)));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

std::vector<uint8_t> Wave(const std::vector<double>& samples)
{
    const uint32_t bytes = uint32_t(samples.size()) * 2;
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    Put32(out, 36 + bytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // integer samples
    Put16(out, 1);  // mono
    Put32(out, kRate);
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, bytes);
    for (double s : samples) {
        const double c = std::max(-1.0, std::min(1.0, s));
        Put16(out, uint16_t(int16_t(std::lround(c * 32767))));
    }
    return out;
}

}  // namespace

bool Sounds_Generate(const std::string& folder, std::string& json, std::string& why)
{
    std::string list;
    for (const SoundDef& s : kSounds) {
        const std::string file = std::string(s.name) + ".wav";
        const std::vector<uint8_t> bytes = Wave(s.voice == Voice::Music ? Music() : Effect(s));
        FILE* f = std::fopen((folder + "/" + file).c_str(), "wb");
        const bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (f && std::fclose(f) != 0) f = nullptr;
        if (!f || !written) {
            why = "cannot write " + folder + "/" + file;
            return false;
        }
        list += (list.empty() ? "\n  " : ",\n  ");
        list += "{\"name\": \"" + std::string(s.name) + "\", \"kind\": 0, \"group\": 0, \"file_name\": \"" + file +
                "\", \"wav\": \"" + file + "\"}";
    }
    json += "\"sounds\": [" + list + "\n]";
    return true;
}

}  // namespace gen
