// The level records' side of instances (see Level_Instances.h).
#include "levels/Level_Instances.h"

#include "levels/Level_Glue.h"
#include "library/ds/Ds_Map.h"
#include "library/json/Json_Main.h"
#include "runtime/MemoryManager.h"
#include "world/Instance.h"

using namespace bridge;
using namespace levelglue;

bool LevelInstance_OfType(double type, std::initializer_list<int> types)
{
    for (int t : types)
        if (LevelRecord_Is(type, t)) return true;
    return false;
}

namespace {

// The instance variables a record sets for its types, in the readers' order.
struct TypedVariable {
    LevelRecordKey key;
    OwnName variable;
    std::initializer_list<int> types;
};
const TypedVariable kTypedAfterScale[] = {
    {REC_TIME, OWN_time, {3, 8, 9, 16}},     {REC_SPAWN_SAW, OWN_spawn_saw, {6}},
    {REC_TP, OWN_tp, {14}},                  {REC_OBJ_SPEED, OWN_obj_speed, {14, 15}},
    {REC_START_IN, OWN_start_in, {14, 15}},  {REC_START_TIME, OWN_start_time, {16}},
    {REC_SYMBOL, OWN_symbol, {18}},
};

}  // namespace

void LevelInstance_SetTyped(CInstance* inst, LevelRecord& r)
{
    for (const TypedVariable& t : kTypedAfterScale)
        if (LevelInstance_OfType(r.type, t.types)) Own_Set(inst, t.variable, r[t.key]);
}

void LevelInstance_SetScaleAngle(CInstance* inst, LevelRecord& r)
{
    for (auto [key, variable] : {std::pair{REC_IMAGE_XSCALE, VAR_image_xscale}, std::pair{REC_IMAGE_YSCALE, VAR_image_yscale},
                                 std::pair{REC_IMAGE_ANGLE, VAR_image_angle}})
        if (LevelRecord_IsNumber(r[key])) BuiltinSet(inst, variable, r[key]);
}

bool LevelInstance_IsTrue(const RValue* v) { return LevelRecord_IsNumber(v) && RValue_GetReal(v) > 0.5; }

bool LevelInstance_IsOfType(CInstance* n, int type)
{
    const RValue* t = OwnSlot(n, OWN_type);
    return LevelRecord_IsNumber(t) && LevelRecord_Is(RValue_GetReal(t), type);
}

bool LevelInstance_IsMarker(CInstance* n)
{
    // A placeholder whose variable was never set is no marker.
    const RValue* second = OwnSlot(n, OWN_is_scnd_player);
    return LevelRecord_IsNumber(second) && RValue_GetReal(second) != 0;
}

CInstance* LevelInstance_CreatePlaceholder(CInstance* self, LevelRecord& r, int32_t* id)
{
    constexpr double kPlaceholder = 43;
    CInstance* inst = CreateInstance(self, r[REC_X], r[REC_Y], r[REC_DEPTH], kPlaceholder, id);
    if (inst) {
        if (!LevelRecord_Is(r.type, 1) && !LevelRecord_Is(r.type, -1)) {
            LevelInstance_SetScaleAngle(inst, r);
            Own_Set(inst, OWN__depth, r[REC_DEPTH]);
            BuiltinSet(inst, VAR_depth, r[REC_DEPTH]);
        }
        Own_Set(inst, OWN_type, r[REC_OBJ_TYPE]);
        if (LevelRecord_Is(r.type, 0)) Own_Set(inst, OWN_ID, r[REC_ID]);
        if (LevelInstance_OfType(r.type, {1, 14, 15})) Own_Set(inst, OWN_gr, r[REC_GR]);
    }
    if (LevelRecord_Is(r.type, 1) && LevelInstance_IsTrue(r[REC_PANT_DIV]) && LevelRecord_IsNumber(r[REC_PLAYER_2_X]) &&
        LevelRecord_IsNumber(r[REC_PLAYER_2_Y])) {
        // The second player's marker: no other values and no list entry.
        CInstance* second = CreateInstance(self, r[REC_PLAYER_2_X], r[REC_PLAYER_2_Y], r[REC_DEPTH], kPlaceholder);
        if (second) {
            Own_SetReal(second, OWN_is_scnd_player, 1);
            Own_SetReal(second, OWN_type, 1);
        }
    }
    if (inst) {
        LevelInstance_SetTyped(inst, r);
        for (OwnName v : {OWN_select, OWN_grab, OWN_duplicated}) Own_SetReal(inst, v, 0);
    }
    return inst;
}

namespace {

// Adds the pair to the map under construction.
void Put(CDS_Map* map, const char* key, const RValue* value)
{
    Temp k(key);
    map->Add(&k.value, value);
}

}  // namespace

std::string LevelInstance_RecordText(CInstance* self, CInstance* n)
{
    const int32_t id = DsMap_NewIndex();
    CDS_Map* map = DsMap_Get(id);
    Temp v;
    BuiltinGet(n, VAR_x, &v.value);
    Put(map, "x", &v.value);
    BuiltinGet(n, VAR_y, &v.value);
    Put(map, "y", &v.value);
    RValue* type = OwnSlot(n, OWN_type);
    Put(map, "obj_type", type);
    // A type that is no number matches none of the types.
    const double t = LevelRecord_IsNumber(type) ? RValue_GetReal(type) : 0.5;
    if (!LevelRecord_Is(t, 1) && !LevelRecord_Is(t, -1)) {
        for (auto [key, variable] : {std::pair{"image_xscale", VAR_image_xscale},
                                     std::pair{"image_yscale", VAR_image_yscale},
                                     std::pair{"image_angle", VAR_image_angle}}) {
            BuiltinGet(n, variable, &v.value);
            Put(map, key, &v.value);
        }
        Put(map, "depth", OwnSlot(n, OWN__depth));
    }
    const TypedVariable kWritten[] = {
        {REC_TIME, OWN_time, {3, 8, 9, 16}},     {REC_ID, OWN_ID, {0}},
        {REC_SPAWN_SAW, OWN_spawn_saw, {6}},     {REC_TP, OWN_tp, {14}},
        {REC_OBJ_SPEED, OWN_obj_speed, {14, 15}}, {REC_START_IN, OWN_start_in, {14, 15}},
        {REC_START_TIME, OWN_start_time, {16}},  {REC_SYMBOL, OWN_symbol, {18}},
        {REC_GR, OWN_gr, {1, 14, 15}},
    };
    for (const TypedVariable& w : kWritten)
        if (LevelInstance_OfType(t, w.types)) Put(map, kLevelRecordKeys[w.key], OwnSlot(n, w.variable));
    if (LevelRecord_Is(t, 1) && !LevelInstance_IsMarker(n)) {
        RValue* pair = OwnSlot(self, OWN_player_2);
        for (int k = 0; k < 3; ++k) {
            const RValue* e = RValue_ArrayElementPtr(pair, k);
            Temp element;
            if (e) RValue_Assign(&element.value, e);
            Put(map, kLevelRecordKeys[REC_PLAYER_2_X + k], &element.value);
        }
    }
    char* text = Json_EncodeMap(id);
    const std::string plain = text ? text : "";
    if (text) LX_FREE(text);
    DsMap_DestroyNested(id);
    return plain;
}
