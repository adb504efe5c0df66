// One attempt as the controller runs it: the reset while the hero holds the
// restart pulse, the screen shake with the gamepad's rumble and light, the
// start key and the 30-step countdown, and the endings: the screen wipe after
// a death, the tilt, zoom-out and veil of a win, and the end of a test run.
#include "playroom/Playroom_Camera.h"

using namespace bridge;
using namespace play;

namespace {

constexpr double kGreen = 65280, kRed = 255;
constexpr double kCountdownSteps = 30;

double Device() { return G(OWN_device); }

void Rumble(CInstance* self, double left, double right, double colour)
{
    Fn(self, FN_gamepad_set_vibration, {Device(), left, right});
    Fn(self, FN_gamepad_set_colour, {Device(), colour});
}

void CloseWipe(CInstance* self)
{
    SetOwn(self, OWN_xp1, Lerp(Own(self, OWN_xp1), room::IdealWidth() + 5, 0.2));
    SetOwn(self, OWN_xp2, Lerp(Own(self, OWN_xp2), -6, 0.2));
}

void OpenWipe(CInstance* self)
{
    SetOwn(self, OWN_xp1, Lerp(Own(self, OWN_xp1), -1, 0.2));
    SetOwn(self, OWN_xp2, Lerp(Own(self, OWN_xp2), room::IdealWidth(), 0.2));
}

void Dying(CInstance* self)
{
    const double rs = room::RoomSpeed(self);
    SetOwn(self, OWN_time, Own(self, OWN_time) + 1);
    SetG(OWN_shake_bool, Own(self, OWN_time) < rs * 0.2 ? 1 : 0);
    if (Own(self, OWN_time) > rs / 2) CloseWipe(self);
}

// The views tilt toward the chosen angle (split views in opposite
// directions), the zoom aims below its floor and the veil settles at 0.4.
void Winning(CInstance* self)
{
    const double angle = Lerp(OwnElement(self, OWN_cam_angle, 0), OwnElement(self, OWN_cam_angle, 1), 0.1);
    SetOwnElement(self, OWN_cam_angle, 0, angle);
    if (True(Own(self, OWN_pant_div))) {
        for (int i = 0; i < 2; ++i) Fn(self, FN_camera_set_view_angle, {room::ViewCamera(self, i), i % 2 ? -angle : angle});
    } else {
        Fn(self, FN_camera_set_view_angle, {room::ViewCamera(self, 0), angle});
    }
    SetG(OWN_zm, 0.4);
    SetOwn(self, OWN_alph, Lerp(Own(self, OWN_alph), 0.4, 0.2));
    if (Own(self, OWN_time) < room::RoomSpeed(self) * 0.2) {
        SetOwn(self, OWN_time, Own(self, OWN_time) + 1);
        SetG(OWN_shake_bool, 1);
    } else {
        SetG(OWN_shake_bool, 0);
    }
    OpenWipe(self);
}

void PlayRoomEndings(CInstance* self)
{
    SetOwn(self, OWN_time, room::Clamped(Own(self, OWN_time), 0, room::RoomSpeed(self)));
    const bool won = True(G(OWN_won));
    if (True(G(OWN_IsDead)) && !won) Dying(self);
    else if (won) Winning(self);
    else OpenWipe(self);
}

// A death in a test run ends the run through alarm 1.
void TestRunEnding(CInstance* self)
{
    if (!True(G(OWN_IsDead))) {
        OpenWipe(self);
        return;
    }
    const double rs = room::RoomSpeed(self);
    SetOwn(self, OWN_time, Own(self, OWN_time) + 1);
    SetOwn(self, OWN_start_opt, 0);
    if (Own(self, OWN_time) > rs * 0.2) {
        SetAlarm(self, 1, 10);
        SetOwn(self, OWN_time, -rs * 2);
    }
    SetG(OWN_shake_bool, Own(self, OWN_time) < rs * 0.2 ? 1 : 0);
}

}  // namespace

namespace room {

void Camera_RestartReset(CInstance* self)
{
    if (!True(G(OWN_restart))) return;
    SetVar(self, VAR_x, OwnElement(self, OWN_init_pos, 0) + Fn(self, FN_random_range, {-25, 25}));
    SetVar(self, VAR_y, OwnElement(self, OWN_init_pos, 1) + Fn(self, FN_random_range, {-25, 25}));
    SetG(OWN_zoom, 0.5);
    SetG(OWN_zm, 0.5);
    SetG(OWN_pause, 1);
    SetOwn(self, OWN_alph, 0.8);
    SetG(OWN_lvl_start, 0);
    for (OwnName v : {OWN_start_opt, OWN_gonna_start, OWN_starting_time}) SetOwn(self, v, 0);
    SetOwn(self, OWN_att_x, -IdealWidth());
    SetOwn(self, OWN_time, 0);
    Fn(self, FN_instance_activate_all, {});
}

Shake Camera_Shake(CInstance* self)
{
    Shake s;
    if (!True(G(OWN_shake_bool))) {
        Rumble(self, 0, 0, -1);
        return s;
    }
    if (True(Own(self, OWN_pant_div))) {
        s.split[0] = Fn(self, FN_random_range, {2, 3});
        s.split[1] = Fn(self, FN_random_range, {2, 3});
    } else {
        s.single = Fn(self, FN_random_range, {2, 3});
    }
    if (True(G(OWN_IsDead))) Rumble(self, 1, 0.7, True(G(OWN_won)) ? kGreen : kRed);
    else Rumble(self, 0.2, 0.5, -1);
    SetOwn(self, OWN_at, Own(self, OWN_at) + 1);
    if (Own(self, OWN_at) > RoomSpeed(self) * 0.2) {
        SetG(OWN_shake_bool, 0);
        SetOwn(self, OWN_at, 0);
    }
    return s;
}

void Camera_StartKey(CInstance* self)
{
    if (!True(G(OWN_lvl_start)) && True(Fn(self, FN_keyboard_check_pressed, {1}))) {
        SetG(OWN_zm, 1);
        SetOwn(self, OWN_gonna_start, 1);
    }
    if (!True(Own(self, OWN_gonna_start))) return;
    SetOwn(self, OWN_starting_time, Own(self, OWN_starting_time) + 1);
    if (Own(self, OWN_starting_time) >= kCountdownSteps) {
        SetG(OWN_lvl_start, 1);
        SetG(OWN_pause, 0);
        SetOwn(self, OWN_gonna_start, 0);
    }
}

void Camera_Effects(CInstance* self)
{
    if (True(Own(self, OWN_exit_game))) CloseWipe(self);
    else if (!InEditor(self)) PlayRoomEndings(self);
    else TestRunEnding(self);
}

}  // namespace room
