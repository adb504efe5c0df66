// The turrets' shared parts (see Gameplay_Turrets.h) and the target search
// script, which picks the nearer of the first two heroes.
#include "gameplay/Gameplay_Turrets.h"

#include "bridge/Bridge_Units_Decl.h"

using namespace bridge;

namespace {

// The id of the hero at position i of the heroes found.
double HeroAt(CInstance* self, double i) { return play::Fn(self, FN_instance_find, {play::OBJ_PLAYER, i}); }

double DistanceTo(CInstance* self, double id)
{
    CInstance* h = play::ById(id);
    if (!h) return 1000000;
    return play::PointDistance(self, play::Var(self, VAR_x), play::Var(self, VAR_y), play::Var(h, VAR_x),
                               play::Var(h, VAR_y));
}

}  // namespace

// Only the first two heroes found take part; on a tie the second wins. With
// no hero the answer is noone.
RValue* lxs_Script_scr_search_player(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_search_player");
    (void)other;
    (void)argc;
    (void)args;
    StartResult(result);
    const double n = play::Fn(self, FN_instance_number, {play::OBJ_PLAYER});
    double chosen = play::kNoone;
    if (n > 1 + kEpsilon) {
        const double first = HeroAt(self, 0), second = HeroAt(self, 1);
        chosen = play::Less(DistanceTo(self, first), DistanceTo(self, second)) ? first : second;
    } else if (n > 0.5) {
        chosen = HeroAt(self, 0);
    }
    RValue_Release(result);
    RValue_InitReal(result, chosen);
    return result;
}

namespace play {

CInstance* Turret_Target(CInstance* self)
{
    Temp found;
    lxs_Script_scr_search_player(self, self, &found.value, 0, nullptr);
    return ById(found.Real());
}

bool Turret_Engaged(CInstance* self, CInstance* target)
{
    const double x = Var(self, VAR_x), y = Var(self, VAR_y), tx = Var(target, VAR_x), ty = Var(target, VAR_y);
    // Out of range answers no whatever lies between: the cheap test first,
    // the line through the room's blocks only for a hero in range.
    if (!Less(PointDistance(self, x, y, tx, ty), (Own(self, OWN_rad) - 5) * Var(self, VAR_image_xscale))) return false;
    return !True(CollisionLine(self, x, y, tx, ty, OBJ_BLOCK, false, false)) && !True(G(OWN_IsDead));
}

void Turret_Pulse(CInstance* self)
{
    const double rad = Own(self, OWN_rad), xs = Var(self, VAR_image_xscale), rad1 = Own(self, OWN_rad1);
    SetOwn(self, OWN_al, Own(self, OWN_al) + (Less(rad1, rad / 2 * xs) ? 0.006 : -0.005));
    if (Less(rad1, rad * xs)) {
        SetOwn(self, OWN_rad1, rad1 + 2.5 * xs);
    } else {
        SetOwn(self, OWN_rad1, 0);
        SetOwn(self, OWN_al, 0);
    }
}

void Turret_DrawPulse(CInstance* self)
{
    Fn(self, FN_draw_set_circle_precision, {64});
    DrawColour(self, 16777215);
    DrawAlpha(self, Own(self, OWN_al));
    Fn(self, FN_draw_circle, {Var(self, VAR_x), Var(self, VAR_y), Own(self, OWN_rad1), 0});
    DrawAlpha(self, 1);
    Fn(self, FN_draw_self, {});
}

}  // namespace play
