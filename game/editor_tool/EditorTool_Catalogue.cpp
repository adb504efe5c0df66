// The catalogue of level-object kinds as the instance tool takes it at its
// Create: one array per column, indexed by kind 0 to 18.
//
// LX_PENDING: the catalogue script belongs to the editor controller, which is
// built beside the tool. Until it lands this definition stands in for it; it
// is weak, so the controller's own definition replaces it at link time, and
// this file goes once that one is in.
#include "bridge/Bridge_Units_Decl.h"
#include "editor_tool/EditorTool_Glue.h"

using namespace bridge;

namespace {

constexpr int32_t kKinds = 19;

struct Kind {
    double sprite, depth;
    int32_t name;  // the UI text of its name
    double resize, angle, change, aspect, z, options, check, typed;
};

// clang-format off
constexpr Kind kCatalogue[kKinds] = {
    {54, -11, 19, 1, 0, 1, 1, 1, 1, 0, 0}, {5, -10, 20, 0, 0, 0, 0, 0, 0, 1, 0},
    {56, 1, 21, 1, 1, 1, 0, 1, 0, 0, 0},   {57, 1, 22, 1, 0, 1, 0, 1, 0, 0, 1},
    {58, 1, 23, 1, 0, 1, 1, 1, 0, 0, 0},   {21, 2, 24, 1, 0, 1, 0, 1, 0, 0, 0},
    {22, 1, 25, 1, 1, 1, 0, 1, 0, 1, 0},   {24, -12, 26, 1, 0, 1, 1, 1, 0, 0, 0},
    {30, 1, 27, 1, 1, 1, 0, 1, 0, 0, 1},   {25, 1, 28, 1, 1, 1, 0, 1, 0, 0, 1},
    {23, 0, 29, 1, 1, 1, 0, 1, 0, 0, 0},   {28, 1, 30, 1, 1, 1, 0, 1, 0, 0, 0},
    {59, -9, 32, 0, 0, 0, 0, 1, 0, 0, 0},  {60, -9, 33, 1, 0, 1, 0, 1, 0, 0, 0},
    {61, 1, 94, 1, 0, 1, 0, 1, 1, 1, 1},   {33, 0, 95, 1, 0, 1, 0, 1, 1, 1, 1},
    {35, 1, 96, 1, 1, 1, 0, 1, 0, 0, 1},   {34, 2, 97, 1, 1, 1, 0, 1, 0, 0, 0},
    {102, 9, 98, 1, 1, 1, 0, 1, 1, 0, 0},
};
// clang-format on

// self.v = a new array of one column of the catalogue.
void SetColumn(CInstance* self, OwnName v, double Kind::*column)
{
    Temp array;
    for (int32_t i = 0; i < kKinds; ++i) {
        Temp e(kCatalogue[i].*column);
        RValue_SetArrayElement(&array.value, &e.value, i);
    }
    Own_Set(self, v, &array.value);
}

// Before the interface texts are read (a level opened on the very first
// frames) the names stay empty.
void SetNames(CInstance* self)
{
    Temp array, texts;
    Global_Get(OWN_text, &texts.value);
    const bool known = texts.value.Kind() == VALUE_ARRAY;
    for (int32_t i = 0; i < kKinds; ++i) {
        if (!known) {
            Temp empty("");
            RValue_SetArrayElement(&array.value, &empty.value, i);
            continue;
        }
        Temp name;
        Global_GetElement(OWN_text, kCatalogue[i].name, &name.value);
        RValue_SetArrayElement(&array.value, &name.value, i);
    }
    Own_Set(self, OWN_what_is, &array.value);
}

void SetOptions(CInstance* self)
{
    SetColumn(self, OWN_resize, &Kind::resize);
    SetColumn(self, OWN_can_angle, &Kind::angle);
    SetColumn(self, OWN_can_change, &Kind::change);
    SetColumn(self, OWN_free_aspect, &Kind::aspect);
    play::SetOwn(self, OWN_editor_obj_nmb, kKinds);
    play::SetOwnArray(self, OWN_block_array, {54, 55});
    play::SetOwnArray(self, OWN_platform_array, {61, 62, 63});
    SetColumn(self, OWN_men_z, &Kind::z);
    SetColumn(self, OWN_men_options, &Kind::options);
    SetColumn(self, OWN_men_bool, &Kind::check);
    SetColumn(self, OWN_men_camptxt, &Kind::typed);
}

}  // namespace

__attribute__((weak)) RValue* lxs_Script_scr_editor_obj(CInstance* self, CInstance*, RValue* result, int argc,
                                                        RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_editor_obj");
    StartResult(result);
    SetColumn(self, OWN_obj_sprites, &Kind::sprite);
    SetColumn(self, OWN_dp, &Kind::depth);
    SetNames(self);
    if (Truthy(Arg(argc, args, 0))) SetOptions(self);
    return result;
}
