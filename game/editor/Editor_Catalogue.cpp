// The level editor's catalogue of the 19 kinds of placeable object: one
// element per catalogue number (the editor instances' `type`, the records'
// "obj_type") in parallel arrays on the calling instance. The controller and
// the level readers take the sprites, depths and names; an editor instance
// also takes the options its panel offers for its kind.
#include "bridge/Bridge_Units_Decl.h"
#include "gameplay/Gameplay_Glue.h"
#include "runtime/Array_Ref.h"

using namespace bridge;

namespace {

struct Kind {
    int32_t text;  // number of its name in the interface texts
    double sprite, depth;
    double resize, can_angle, can_change, free_aspect, men_z, men_options, men_bool, men_camptxt;
};

// Text 31 lies between the names and is no kind.
constexpr Kind kKinds[] = {
    {19, 54, -11, 1, 0, 1, 1, 1, 1, 0, 0}, {20, 5, -10, 0, 0, 0, 0, 0, 0, 1, 0},
    {21, 56, 1, 1, 1, 1, 0, 1, 0, 0, 0},   {22, 57, 1, 1, 0, 1, 0, 1, 0, 0, 1},
    {23, 58, 1, 1, 0, 1, 1, 1, 0, 0, 0},   {24, 21, 2, 1, 0, 1, 0, 1, 0, 0, 0},
    {25, 22, 1, 1, 1, 1, 0, 1, 0, 1, 0},   {26, 24, -12, 1, 0, 1, 1, 1, 0, 0, 0},
    {27, 30, 1, 1, 1, 1, 0, 1, 0, 0, 1},   {28, 25, 1, 1, 1, 1, 0, 1, 0, 0, 1},
    {29, 23, 0, 1, 1, 1, 0, 1, 0, 0, 0},   {30, 28, 1, 1, 1, 1, 0, 1, 0, 0, 0},
    {32, 59, -9, 0, 0, 0, 0, 1, 0, 0, 0},  {33, 60, -9, 1, 0, 1, 0, 1, 0, 0, 0},
    {94, 61, 1, 1, 0, 1, 0, 1, 1, 1, 1},   {95, 33, 0, 1, 0, 1, 0, 1, 1, 1, 1},
    {96, 35, 1, 1, 1, 1, 0, 1, 0, 0, 1},   {97, 34, 2, 1, 1, 1, 0, 1, 0, 0, 0},
    {98, 102, 9, 1, 1, 1, 0, 1, 1, 0, 0},
};
constexpr int32_t kKindCount = sizeof kKinds / sizeof kKinds[0];

// self.v = a new array of one member of every kind.
void SetColumn(CInstance* self, OwnName v, double Kind::*member)
{
    Temp array;
    for (int32_t i = kKindCount - 1; i >= 0; --i) {
        Temp e(kKinds[i].*member);
        RValue_SetArrayElement(&array.value, &e.value, i);
    }
    Own_Set(self, v, &array.value);
}

// The names in the language current at the call. Before the text table
// exists (a reader called early in the start-up) the names are undefined.
void SetNames(CInstance* self)
{
    Temp texts, array;
    Global_Get(OWN_text, &texts.value);
    const bool table = texts.value.Kind() == VALUE_ARRAY;
    for (int32_t i = kKindCount - 1; i >= 0; --i) {
        Temp name;
        const RValue* text = table ? RValue_ArrayElementPtr(&texts.value, kKinds[i].text) : nullptr;
        if (text) RValue_Assign(&name.value, text);
        RValue_SetArrayElement(&array.value, &name.value, i);
    }
    Own_Set(self, OWN_what_is, &array.value);
}

void SetOptions(CInstance* self)
{
    SetColumn(self, OWN_resize, &Kind::resize);
    SetColumn(self, OWN_can_angle, &Kind::can_angle);
    SetColumn(self, OWN_can_change, &Kind::can_change);
    SetColumn(self, OWN_free_aspect, &Kind::free_aspect);
    play::SetOwn(self, OWN_editor_obj_nmb, kKindCount);
    play::SetOwnArray(self, OWN_block_array, {54, 55});
    play::SetOwnArray(self, OWN_platform_array, {61, 62, 63});
    SetColumn(self, OWN_men_z, &Kind::men_z);
    SetColumn(self, OWN_men_options, &Kind::men_options);
    SetColumn(self, OWN_men_bool, &Kind::men_bool);
    SetColumn(self, OWN_men_camptxt, &Kind::men_camptxt);
}

}  // namespace

RValue* lxs_Script_scr_editor_obj(CInstance* self, CInstance*, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_editor_obj");
    StartResult(result);
    SetColumn(self, OWN_obj_sprites, &Kind::sprite);
    SetColumn(self, OWN_dp, &Kind::depth);
    SetNames(self);
    if (Truthy(Arg(argc, args, 0))) SetOptions(self);
    RValue_Release(result);
    RValue_InitReal(result, 0);
    return result;
}
