// The hero's Step event: the restart, dead and pause branches, then the main
// branch that reads the inputs, probes the blocks and platforms from the last
// step's speeds, works out its own vertical and horizontal speeds and hands
// them to the engine's movement stage; death checks and blinking close it.
// The animation scripts it calls are in Gameplay_HeroLook.cpp.
#include <cmath>
#include <cstdint>

#include "bridge/Bridge_Units_Decl.h"
#include "gameplay/Gameplay_Glue.h"
#include "gameplay/Gameplay_Hero.h"

using namespace bridge;
using namespace play;

namespace {

constexpr double kVkLeft = 37, kVkUp = 38, kVkRight = 39, kKeyA = 65, kKeyD = 68, kKeyW = 87;
constexpr double kGpFace1 = 32769, kGpAxisLh = 32785;
constexpr double kJumpSound = 0, kDeathSound = 9;
constexpr int kBurstPieces = 15;

struct Inputs {
    double jumpPressed = 0, jumpHeld = 0, left = 0, right = 0;
};

double Key(CInstance* self, double key) { return True(Fn(self, FN_keyboard_check, {key})) ? 1 : 0; }
double KeyPressed(CInstance* self, double key) { return True(Fn(self, FN_keyboard_check_pressed, {key})) ? 1 : 0; }

Inputs ReadInputs(CInstance* self, bool onSpringboard)
{
    Inputs in;
    if (True(G(OWN_won))) return in;
    if (True(Own(self, OWN_pant_div))) {
        const bool second = True(Own(self, OWN_is_scnd_player));
        in.jumpPressed = KeyPressed(self, second ? kVkUp : kKeyW);
        in.jumpHeld = Key(self, second ? kVkUp : kKeyW);
        in.left = Key(self, second ? kVkLeft : kKeyA);
        in.right = Key(self, second ? kVkRight : kKeyD);
    } else {
        const double pad = G(OWN_device);
        in.jumpPressed = KeyPressed(self, kVkUp) || KeyPressed(self, kKeyW) ||
                         True(Fn(self, FN_gamepad_button_check_pressed, {pad, kGpFace1}));
        in.jumpHeld = Key(self, kVkUp) || Key(self, kKeyW) || True(Fn(self, FN_gamepad_button_check, {pad, kGpFace1}));
        const double axis = Fn(self, FN_gamepad_axis_value, {pad, kGpAxisLh});
        in.left = Key(self, kVkLeft) || Key(self, kKeyA) || axis < -0.7;
        in.right = Key(self, kVkRight) || Key(self, kKeyD) || axis > 0.7;
    }
    if (onSpringboard) in.jumpPressed = in.jumpHeld = 0;
    return in;
}

// What the probes found from the last step's position and speeds.
struct Probes {
    bool wallContact, floorContact, floorLine, platformContact, platformLine;
    double wallLine;
};

Probes Probe(CInstance* self, double x, double y, double vv, double vh, double grav)
{
    Probes p;
    p.wallContact = PlaceMeeting(self, x + vh + 2, y, OBJ_BLOCK) || PlaceMeeting(self, x + Sign(vh) * 0.5, y, OBJ_BLOCK) ||
                    PlaceMeeting(self, x + vh - 2, y, OBJ_BLOCK);
    // The line's end keeps the exclusive-or with 2 of the whole part.
    const double end = static_cast<double>(static_cast<int64_t>(x + vh) ^ int64_t{2});
    p.wallLine = CollisionLine(self, x, y, end, y, OBJ_BLOCK, true, false);
    SetOwn(self, OWN_desblock, CollisionRectangle(self, x + 4, y + 8, x - 4, y - 8, OBJ_BLOCK, false, false));
    const double down = Sign(vv * grav) * 0.5;
    p.floorContact = PlaceMeeting(self, x, y + (vv + 2) * grav, OBJ_BLOCK) || PlaceMeeting(self, x, y + down, OBJ_BLOCK);
    p.floorLine = !Same(CollisionLine(self, x, y, x, y + vv * grav, OBJ_BLOCK, true, false), kNoone);
    p.platformContact =
        PlaceMeeting(self, x, y + (vv + 2) * grav, OBJ_PLATFORM) || PlaceMeeting(self, x, y + down, OBJ_PLATFORM);
    p.platformLine = !Same(CollisionLine(self, x, y, x, y + vv * grav, OBJ_PLATFORM, true, false), kNoone);
    return p;
}

void Directions(CInstance* self)
{
    const double h = Var(self, VAR_hspeed), v = Var(self, VAR_vspeed) * Own(self, OWN_grav);
    if (h < 0) SetOwnText(self, OWN_hdirect, "left");
    else if (h > 0) SetOwnText(self, OWN_hdirect, "right");
    SetOwnText(self, OWN_vdirect, v < 0 ? "up" : v > 0 ? "down" : "none");
}

void Animate(CInstance* self, const Inputs& in)
{
    Temp r;
    if (!Same(Var(self, VAR_speed), 0)) {
        Temp right(in.right), left(in.left);
        RValue* args[] = {&right.value, &left.value};
        lxs_Script_scr_player_walking(self, self, &r.value, 2, args);
    } else {
        lxs_Script_scr_player_stop(self, self, &r.value, 0, nullptr);
    }
}

// Pushed out of a block one pixel per pass, against the vertical motion and
// then against the horizontal one; the passes are bounded by the squares of
// the speeds.
void GetUnstuck(CInstance* self)
{
    if (Same(Own(self, OWN_desblock), kNoone)) return;
    const double vv = Own(self, OWN_vv), vh = Own(self, OWN_vh), grav = Own(self, OWN_grav);
    for (double c = 0; c < vv * vv; ++c) {
        if (!PlaceMeeting(self, Var(self, VAR_x), Var(self, VAR_y) + Sign(vv * grav), OBJ_BLOCK)) break;
        AddVar(self, VAR_y, Sign(-vv * grav));
    }
    for (double c = 0; c < vh * vh; ++c) {
        if (!PlaceMeeting(self, Var(self, VAR_x) + Sign(vh), Var(self, VAR_y), OBJ_BLOCK)) break;
        AddVar(self, VAR_x, Sign(-vh));
    }
}

// The platform in the hero's column moved by the last vertical speed, when
// the hero stands on its carrying side; null otherwise.
CInstance* PlatformUnder(CInstance* self, const Probes& p)
{
    const double x = Var(self, VAR_x), y = Var(self, VAR_y), vs = Var(self, VAR_vspeed);
    CInstance* platform =
        ById(CollisionRectangle(self, x + 4, y + 10 + vs, x - 4, y - 10 + vs, OBJ_PLATFORM, false, false));
    if (!platform) return nullptr;
    const double grav = Own(self, OWN_grav), gr = Own(platform, OWN_gr);
    const bool onTop = std::nearbyint(Var(self, VAR_bbox_bottom) + 1) < Var(platform, VAR_bbox_top) && Same(gr, 1) &&
                       Same(grav, 1);
    const bool underneath = std::nearbyint(Var(self, VAR_bbox_top) + 1) > Var(platform, VAR_bbox_bottom) &&
                            Same(gr, -1) && Same(grav, -1);
    return (p.platformLine || p.platformContact) && (onTop != underneath) ? platform : nullptr;
}

// Settles in half-pixel steps toward `object` for at most |vv| passes.
void Settle(CInstance* self, double object, double direction)
{
    const double vv = Own(self, OWN_vv);
    for (double c = 0; c < std::fabs(vv); ++c) {
        const double step = Sign(vv * direction) * 0.5;
        if (PlaceMeeting(self, Var(self, VAR_x), Var(self, VAR_y) + step, object)) break;
        AddVar(self, VAR_y, step);
    }
}

void VerticalSpeed(CInstance* self, const Probes& p, bool onPlatform, const Inputs& in)
{
    const double grav = Own(self, OWN_grav), vvsp = G(OWN_vvsp);
    if (p.floorContact || p.floorLine || onPlatform) {
        if (onPlatform) Settle(self, OBJ_PLATFORM, -grav);
        Settle(self, OBJ_BLOCK, grav);
        SetOwn(self, OWN_vv, 0 + in.jumpPressed * (-vvsp) * 0.3);
        if (True(in.jumpPressed)) PlaySound(self, kJumpSound, 100);
        SetOwn(self, OWN_cjh, 1);
        SetOwn(self, OWN_can_jump, 1);
        return;
    }
    double vv = Own(self, OWN_vv);
    if (vv < -vvsp * 0.7 || !True(in.jumpHeld)) SetOwn(self, OWN_can_jump, 0);
    if (vv < 0 && True(Own(self, OWN_can_jump))) vv += -vvsp * 0.08;
    else vv += 0.5;
    SetOwn(self, OWN_vv, Clamp(vv, -vvsp * 2, vvsp));
}

// Four steps on a springboard take steering away; the fifth gives it back.
bool MaySteer(CInstance* self, bool onSpringboard)
{
    if (!onSpringboard) {
        SetOwn(self, OWN_tfix, 0);
        return true;
    }
    const double tfix = Clamp(Own(self, OWN_tfix) + 1, 0, 5);
    SetOwn(self, OWN_tfix, tfix);
    return Same(tfix, 5);
}

void HorizontalSpeed(CInstance* self, bool maySteer, CInstance* platform, const Inputs& in)
{
    const double wanted = Own(self, OWN_vhmax) * (in.right - in.left);
    if (maySteer && True(Own(self, OWN_cjh))) {
        const double prox = Lerp(Own(self, OWN_prox_vh), wanted, 0.3);
        SetOwn(self, OWN_prox_vh, prox);
        SetOwn(self, OWN_vh, platform ? Var(platform, VAR_hspeed) + prox : prox);
    } else if (maySteer) {
        SetOwn(self, OWN_prox_vh, 0);
        SetOwn(self, OWN_vh, Lerp(Own(self, OWN_vh), wanted, Own(self, OWN_cjr)));
    } else {
        SetOwn(self, OWN_vh, Lerp(Own(self, OWN_vh), 0, 0.01));
        SetOwn(self, OWN_prox_vh, 0);
    }
}

void WallsAndSides(CInstance* self, const Probes& p)
{
    const double width = Var(self, VAR_room_width);
    const double x0 = Var(self, VAR_x);
    if (!p.wallContact && Same(p.wallLine, kNoone) && x0 > 0 && x0 < width) return;
    const double vh = Own(self, OWN_vh);
    for (double c = 0; c < std::fabs(vh); ++c) {
        if (PlaceMeeting(self, Var(self, VAR_x) + Sign(vh), Var(self, VAR_y), OBJ_BLOCK)) break;
        AddVar(self, VAR_x, Sign(vh));
    }
    const double x = Var(self, VAR_x);
    if (x < -8) SetVar(self, VAR_x, 0);
    else if (x > width + 8) SetVar(self, VAR_x, width);
    SetOwn(self, OWN_vh, 0);
    SetOwn(self, OWN_prox_vh, 0);
    SetOwn(self, OWN_cjh, 1);
}

void DeathChecks(CInstance* self)
{
    if (True(G(OWN_won))) return;
    const double y = Var(self, VAR_y);
    const bool out = Same(Own(self, OWN_grav), 1) ? y > Var(self, VAR_room_height) : y < 0;
    SetOwn(self, OWN_out_room, out ? 1 : 0);
    if (!PlaceMeeting(self, Var(self, VAR_x), y, OBJ_KILLZONE) && !out && !True(G(OWN_kill))) return;
    if (!InRoom(self, kEditorRoom)) SetAlarm(self, 0, Var(self, VAR_room_speed));
    SetG(OWN_IsDead, 1);
    PlaySound(self, kDeathSound, 100);
}

// After a restart the hero blinks for 25 steps, changing every third step.
void Blink(CInstance* self)
{
    const double counter = OwnElement(self, OWN_timer, 0);
    if (counter < 25) {
        SetOwnElement(self, OWN_timer, 0, counter + 1);
        const double phase = OwnElement(self, OWN_timer, 1) + 1;
        SetOwnElement(self, OWN_timer, 1, phase);
        if (phase > 2) {
            SetVar(self, VAR_image_alpha, Same(Var(self, VAR_image_alpha), 1) ? 0 : 1);
            SetOwnElement(self, OWN_timer, 1, 0);
        }
    } else if (Same(Var(self, VAR_image_alpha), 0)) {
        SetVar(self, VAR_image_alpha, 1);
    }
}

void MainBranch(CInstance* self)
{
    const bool onSpringboard = PlaceMeeting(self, Var(self, VAR_x), Var(self, VAR_y), OBJ_SPRINGBOARD);
    const Inputs in = ReadInputs(self, onSpringboard);
    const Probes p = Probe(self, Var(self, VAR_x), Var(self, VAR_y), Own(self, OWN_vv), Own(self, OWN_vh),
                           Own(self, OWN_grav));
    Directions(self);
    Animate(self, in);
    GetUnstuck(self);
    CInstance* platform = PlatformUnder(self, p);
    VerticalSpeed(self, p, platform != nullptr, in);
    HorizontalSpeed(self, MaySteer(self, onSpringboard), platform, in);
    WallsAndSides(self, p);
    SetVar(self, VAR_vspeed, Own(self, OWN_vv) * Own(self, OWN_grav));
    SetVar(self, VAR_hspeed, Own(self, OWN_vh));
    DeathChecks(self);
    Blink(self);
    SetVar(self, VAR_x, Clamp(Var(self, VAR_x), 0, Var(self, VAR_room_width)));
}

void RestartBranch(CInstance* self)
{
    SetVar(self, VAR_x, OwnElement(self, OWN_init_pos, 0));
    SetVar(self, VAR_y, OwnElement(self, OWN_init_pos, 1));
    SetOwnText(self, OWN_vdirect, "up");
    SetOwnText(self, OWN_hdirect, "right");
    SetG(OWN_IsDead, 0);
    SetOwn(self, OWN_can_jump, 1);
    SetOwn(self, OWN_grav, Own(self, OWN_init_grav));
    SetG(OWN_kill, 0);
    SetOwn(self, OWN_cjh, 1);
    SetOwn(self, OWN_already_explode, 0);
    SetVar(self, VAR_image_alpha, 1);
    SetOwn(self, OWN_vv, 0);
    SetOwn(self, OWN_vh, 0);
    if (True(Own(self, OWN_is_scnd_player))) Hero_RandomLook(self);
    SetVar(self, VAR_sprite_index, Own(self, OWN_player_jump));
    SetOwn(self, OWN_yscale, Own(self, OWN_grav));
    SetVar(self, VAR_image_xscale, 1);
    SetVar(self, VAR_image_index, Var(self, VAR_image_number) - 1);
    SetOwnElement(self, OWN_timer, 0, 0);
}

void DeadBranch(CInstance* self)
{
    SetVar(self, VAR_vspeed, 0);
    SetVar(self, VAR_hspeed, 0);
    SetVar(self, VAR_image_alpha, 0);
    SetVar(self, VAR_image_speed, 0);
    if (True(Own(self, OWN_already_explode)) || True(G(OWN_hide_particles))) return;
    const double x = Var(self, VAR_x), y = Var(self, VAR_y), blend = Var(self, VAR_image_blend);
    for (int i = 0; i < kBurstPieces; ++i)
        if (CInstance* piece = Make(self, x, y, OBJ_PIXEL_ISDEAD)) SetVar(piece, VAR_image_blend, blend);
    SetOwn(self, OWN_already_explode, 1);
}

}  // namespace

void lxs_Object_obj_player_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_player_Step_0");
    (void)other;
    if (True(G(OWN_restart))) {
        RestartBranch(self);
        return;
    }
    if (True(G(OWN_won)) && InRoom(self, kEditorRoom)) SetG(OWN_IsDead, 1);
    if (True(G(OWN_IsDead))) {
        DeadBranch(self);
        return;
    }
    if (True(G(OWN_pause))) {
        SetVar(self, VAR_vspeed, 0);
        SetVar(self, VAR_hspeed, 0);
        SetVar(self, VAR_image_speed, 0);
        return;
    }
    MainBranch(self);
}
