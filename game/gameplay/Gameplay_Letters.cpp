// The letter (object 9), a sign tile carrying one symbol drawn over it, and
// the placeholder marker (8) that stands for a record of a type the game does
// not know, shown only while a hero is within 20 pixels of it.
#include "bridge/Bridge_Units_Decl.h"
#include "gameplay/Gameplay_Glue.h"

using namespace bridge;
using namespace play;

namespace {

constexpr double kSymbolSprite = 103, kLift = 5.5;

// Each symbol's nudge; a symbol that names one variable only leaves the other
// as it was.
void SymbolOffset(CInstance* self)
{
    const int symbol = int(Own(self, OWN_symbol));
    const bool whole = Same(Own(self, OWN_symbol), symbol);
    auto set = [self](double fx, double fy) {
        SetOwn(self, OWN_fix_x, fx);
        SetOwn(self, OWN_fix_y, fy);
    };
    switch (whole ? symbol : 0) {
    case 1: case 2: case 3: case 8: SetOwn(self, OWN_fix_y, -0.5); break;
    case 4: case 6: set(-0.5, -0.5); break;
    case 5: set(0.5, -0.5); break;
    case 7: SetOwn(self, OWN_fix_x, 0.5); break;
    case 9: case 11: case 12: case 13: case 14: case 16: SetOwn(self, OWN_fix_x, -0.5); break;
    case 10: set(0.5, -1); break;
    default: set(0, 0); break;
    }
}

// The symbol's place: 5.5 pixels up the tile's own up direction, nudged.
void SymbolPlace(CInstance* self)
{
    const double a = Fn(self, FN_degtorad, {Var(self, VAR_image_angle) + 90});
    const double c = Fn(self, FN_cos, {a}), s = Fn(self, FN_sin, {a});
    const double fx = Own(self, OWN_fix_x), fy = Own(self, OWN_fix_y);
    SetOwn(self, OWN_xpos, (kLift * c + fy * c + fx * s) * Var(self, VAR_image_xscale));
    SetOwn(self, OWN_ypos, (kLift * s + fy * s - fx * c) * Var(self, VAR_image_yscale));
}

}  // namespace

LX_GAMEPLAY_PRECREATE(obj_letter)

void lxs_Object_obj_letter_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_letter_Create_0");
    (void)other;
    SetVar(self, VAR_depth, 9);
    SetVar(self, VAR_image_speed, 0);
    SetOwn(self, OWN_symbol, 1);
    for (OwnName v : {OWN_fix_x, OWN_fix_y, OWN_xpos, OWN_ypos}) SetOwn(self, v, 0);
}

void lxs_Object_obj_letter_Draw_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_letter_Draw_0");
    (void)other;
    Fn(self, FN_draw_self, {});
    SymbolOffset(self);
    SymbolPlace(self);
    Fn(self, FN_draw_sprite_ext,
       {kSymbolSprite, Own(self, OWN_symbol), Var(self, VAR_x) + Own(self, OWN_xpos),
        Var(self, VAR_y) - Own(self, OWN_ypos), Var(self, VAR_image_xscale), Var(self, VAR_image_yscale),
        Var(self, VAR_image_angle), -1, 1});
}

LX_GAMEPLAY_PRECREATE(obj_editor_bug)

void lxs_Object_obj_editor_bug_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_editor_bug_Create_0");
    (void)other;
    SetVar(self, VAR_depth, -Var(self, VAR_room_height));
    SetVar(self, VAR_image_speed, 0);
}

// No hero: the distance is a million, so the marker stays hidden.
void lxs_Object_obj_editor_bug_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_editor_bug_Step_0");
    (void)other;
    SetVar(self, VAR_image_alpha, Less(Fn(self, FN_distance_to_object, {OBJ_PLAYER}), 20) ? 1 : 0);
}
