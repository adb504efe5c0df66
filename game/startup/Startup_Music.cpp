// The music controller (object 31), persistent from the start-up loader on:
// every step it gives the sound effects the effects volume, and it fades the
// music in while the play room (room 5) is shown, lowers it while a started
// level is paused there, and fades it out and stops it in every other room.
#include <iterator>

#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"
#include "runtime/Array_Ref.h"
#include "startup/Startup_Inherited.h"

using namespace bridge;

namespace {

constexpr double kEffects[] = {2, 9, 1, 3, 8, 0, 10, 7, 5, 6, 12, 4, 11, 13};
constexpr double kTracks[] = {14};
constexpr double kPlayRoom = 5;
// The music is heard above this level; at or below it the track stops.
constexpr double kAudible = 0.1;

// a > b as the game compares numbers (within the epsilon they are equal).
bool Above(double a, double b) { return a - b > kEpsilon; }

void SetList(OwnName list, OwnName length, const double* values, int count)
{
    Temp array, n;
    ReturnRealArray(array.value, count, values);
    Global_Set(list, &array.value);
    Call(nullptr, nullptr, FN_array_length_1d, &n.value, &array.value);
    Global_Set(length, &n.value);
}

double Element(OwnName list, int32_t i)
{
    Temp e;
    Global_GetElement(list, i, &e.value);
    return e.Real();
}

void Gain(CInstance* self, CInstance* other, double sound, double gain)
{
    CallDo(self, other, FN_audio_sound_gain, sound, gain, 0);
}

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

void lxs_Object_obj_sound_controller_PreCreate_0(CInstance* self, CInstance* other)
{
    startup::RunInherited("lxs_Object_obj_sound_controller_PreCreate_0", self, other);
}

void lxs_Object_obj_sound_controller_Create_0(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_sound_controller_Create_0");
    Own_SetReal(self, OWN_volume_in_game, 0);
    frame.SetLine(1);
    SetList(OWN_aud, OWN_snd_length, kEffects, static_cast<int>(std::size(kEffects)));
    SetList(OWN_mus, OWN_msc_length, kTracks, static_cast<int>(std::size(kTracks)));
}

void lxs_Object_obj_sound_controller_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_sound_controller_Step_0");
    const double effects = Global_Real(OWN_fx_volume) * Global_Real(OWN_gen_volume);
    for (int32_t i = 0; i < Global_Real(OWN_snd_length); ++i) Gain(self, other, Element(OWN_aud, i), effects);

    frame.SetLine(1);
    double target = 0;
    Temp room, inPlay(kPlayRoom);
    Builtin_Get(self, VAR_room, ARRAY_INDEX_NONE, &room.value);
    if (Equal(&room.value, &inPlay.value)) {
        Temp pause, started;
        Global_Get(OWN_pause, &pause.value);
        Global_Get(OWN_lvl_start, &started.value);
        target = 1 - 0.8 * (Truthy(&pause.value) && Truthy(&started.value) ? 1 : 0);
    }
    frame.SetLine(2);
    const double level = Lerp(RValue_GetReal(Own_Ref(self, OWN_volume_in_game)), target, 0.05);
    Own_SetReal(self, OWN_volume_in_game, level);
    if (!Above(level, 0)) return;

    frame.SetLine(3);
    const int32_t tracks = static_cast<int32_t>(Global_Real(OWN_msc_length));
    if (Above(level, kAudible)) {
        bool playing = false;
        for (int32_t i = 0; i < tracks; ++i)
            playing = playing || CallReals(self, other, FN_audio_is_playing, Element(OWN_mus, i)) > 0.5;
        if (!playing) {
            const double pick = CallReals(self, other, FN_irandom, tracks - 1);
            CallDo(self, other, FN_audio_play_sound, Element(OWN_mus, static_cast<int32_t>(pick)), 1, 1);
        }
    }
    frame.SetLine(4);
    const double music = Global_Real(OWN_mus_volume) * Global_Real(OWN_gen_volume) * level;
    for (int32_t i = 0; i < tracks; ++i) {
        if (Above(level, kAudible))
            Gain(self, other, Element(OWN_mus, i), music);
        else
            CallDo(self, other, FN_audio_stop_sound, Element(OWN_mus, i));
    }
}

// The controller draws nothing.
void lxs_Object_obj_sound_controller_Draw_0(CInstance* self, CInstance*)
{
    (void)self;
    ScriptFrameScope frame("lxs_Object_obj_sound_controller_Draw_0");
}
