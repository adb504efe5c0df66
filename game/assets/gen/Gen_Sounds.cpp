// The sound table: the index of each sound is the number the game's code
// plays it by. Effects peak between 0.45 and 0.8 of full scale, the loudest
// for the events that matter most (an explosion, the hero's death), the
// quietest for those heard over and over (a jump); the rocket's engine, which
// several rockets may play at once, and the music sit below them all.
#include "Gen_Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Gen_Sounds_Effects.h"
#include "Gen_Sounds_Music.h"

namespace gen {
namespace {

using synth::Samples;

enum class Form {
    OneShot,  // played once: it ends in silence
    Loop,     // played looped: its last sample leads into its first
    Music,    // a loop the packer encodes to Ogg Vorbis, decoded once at load
};

struct SoundDef {
    const char* name;
    Samples (*make)();
    double peak;
    Form form;
};

const SoundDef kSounds[] = {
    {"snd_jump", effects::Jump, 0.45, Form::OneShot},
    {"snd_laser_charge", effects::LaserCharge, 0.5, Form::OneShot},
    {"snd_bullet_hit", effects::BulletHit, 0.55, Form::OneShot},
    {"snd_explosion", effects::Explosion, 0.8, Form::OneShot},
    {"snd_springboard", effects::Springboard, 0.55, Form::OneShot},
    {"snd_cannon", effects::CannonFire, 0.65, Form::OneShot},
    {"snd_door", effects::DoorOpen, 0.55, Form::OneShot},
    {"snd_gun", effects::GunShot, 0.6, Form::OneShot},
    {"snd_gravity", effects::GravityFlip, 0.55, Form::OneShot},
    {"snd_death", effects::HeroDeath, 0.7, Form::OneShot},
    {"snd_laser_shot", effects::LaserShot, 0.6, Form::OneShot},
    {"snd_switch", effects::SwitchOn, 0.5, Form::OneShot},
    {"snd_rocket_engine", effects::RocketEngine, 0.3, Form::Loop},
    {"snd_saw", effects::SawWhirr, 0.45, Form::OneShot},
    {"msc_level", music::LevelLoop, 0.4, Form::Music},
};

// The SOND kind word: 0 plays the WAVE data as it is; 103 is Ogg Vorbis
// decoded whole when the game loads, so it loops as exactly as a WAVE.
constexpr int kPlainKind = 0, kOggDecodedAtLoad = 103;

Samples Make(const SoundDef& s)
{
    Samples out = s.make();
    synth::Normalise(out, s.peak);
    if (s.form == Form::OneShot) synth::FadeOut(out, 0.005);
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
void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int k = 0; k < 4; ++k) out.push_back(uint8_t(tag[k]));
}

std::vector<uint8_t> Wave(const Samples& samples)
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
    Put32(out, synth::kRate);
    Put32(out, synth::kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, bytes);
    for (double s : samples) {
        const double c = std::clamp(s, -1.0, 1.0);
        Put16(out, uint16_t(int16_t(std::lround(c * 32767))));
    }
    return out;
}

std::string Entry(const SoundDef& s, const std::string& file)
{
    const bool ogg = s.form == Form::Music;
    const std::string name = s.name;
    return "{\"name\": \"" + name + "\", \"kind\": " + std::to_string(ogg ? kOggDecodedAtLoad : kPlainKind) +
           ", \"extension\": \"" + (ogg ? ".ogg" : ".wav") + "\", \"group\": 0, \"file_name\": \"" + name +
           (ogg ? ".ogg" : ".wav") + "\", \"wav\": \"" + file + "\"}";
}

}  // namespace

bool Sounds_Generate(const std::string& folder, std::string& json, std::string& why)
{
    std::string list;
    for (const SoundDef& s : kSounds) {
        const std::string file = std::string(s.name) + ".wav";
        const std::vector<uint8_t> bytes = Wave(Make(s));
        FILE* f = std::fopen((folder + "/" + file).c_str(), "wb");
        const bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (f && std::fclose(f) != 0) f = nullptr;
        if (!f || !written) {
            why = "cannot write " + folder + "/" + file;
            return false;
        }
        list += (list.empty() ? "\n  " : ",\n  ") + Entry(s, file);
    }
    json += "\"sounds\": [" + list + "\n]";
    return true;
}

}  // namespace gen
