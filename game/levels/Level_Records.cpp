// One object record of a level read from its plain text (see Level_Records.h).
#include "levels/Level_Records.h"

#include <cmath>
#include <cstring>

#include "library/ds/Ds_Map.h"
#include "library/json/Json_Main.h"
#include "runtime/Array_Ref.h"
#include "runtime/Value_Convert.h"

const char* const kLevelRecordKeys[REC_KEY_COUNT] = {
    "x",         "y",  "image_xscale", "image_yscale", "image_angle", "obj_type",   "time",
    "ID",        "spawn_saw", "depth", "tp",           "start_in",    "start_time", "symbol",
    "gr",        "obj_speed", "player_2_x", "player_2_y", "pant_div"};

LevelRecord::LevelRecord()
{
    for (RValue& v : values) RValue_SetUndefined(&v);
}

LevelRecord::~LevelRecord()
{
    for (RValue& v : values) RValue_Release(&v);
}

bool LevelRecord_Is(double type, double k) { return std::fabs(type - k) <= 1e-10; }

bool LevelRecord_IsNumber(const RValue* v)
{
    switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
        return true;
    default:
        return false;
    }
}

namespace {

bool IsNumber(const RValue* v) { return LevelRecord_IsNumber(v); }

// The map's entry of each record key, found in one pass over the map: a
// record holds a few keys, and making each of the nineteen as a value to look
// it up cost more than reading the record. Keys match as the map matches a
// text key, by their text; a map with a key that is no text is looked up
// key by key.
void FindKeys(CDS_Map* map, const CDS_MapEntry* found[REC_KEY_COUNT])
{
    bool texts = true;
    map->ForEachEntry([&](CDS_MapEntry* e) {
        if (e->key.Kind() != VALUE_STRING) {
            texts = false;
            return false;
        }
        const char* text = RValue_GetStringText(&e->key);
        for (int k = 0; text && k < REC_KEY_COUNT; ++k)
            if (std::strcmp(text, kLevelRecordKeys[k]) == 0) {
                found[k] = e;
                break;
            }
        return true;
    });
    if (texts) return;
    for (int k = 0; k < REC_KEY_COUNT; ++k) {
        RValue key;
        RValue_InitString(&key, kLevelRecordKeys[k]);
        found[k] = map->Find(&key);
        RValue_Release(&key);
    }
}

// Copies the entry's value into `out`; false when there is no entry.
bool Take(const CDS_MapEntry* e, RValue* out)
{
    RValue_Release(out);
    if (e) RValue_Copy(out, &e->value);
    return e != nullptr;
}

void SetReal(RValue* v, double d)
{
    RValue_Release(v);
    RValue_InitReal(v, d);
}

// Reads every key; RECORD_SKIPPED with `why` for outside content.
LevelRecordParse ReadKeys(CDS_Map* map, bool editor, const RValue* depths, LevelRecord* r, std::string* why)
{
    const CDS_MapEntry* found[REC_KEY_COUNT] = {};
    FindKeys(map, found);
    if (!Take(found[REC_X], (*r)[REC_X])) return RECORD_NO_X;
    bool present[REC_KEY_COUNT] = {};
    for (int k = REC_Y; k < REC_KEY_COUNT; ++k) present[k] = Take(found[k], &r->values[k]);
    if (!IsNumber((*r)[REC_OBJ_TYPE])) {
        *why = "its obj_type is no number";
        return RECORD_SKIPPED;
    }
    const double type = RValue_GetReal((*r)[REC_OBJ_TYPE]);
    r->type = type;
    if (!present[REC_TIME])
        SetReal((*r)[REC_TIME], LevelRecord_Is(type, 8) ? 0.7 : LevelRecord_Is(type, 9) || LevelRecord_Is(type, 16) ? 2 : 1);
    if (!present[REC_DEPTH]) {
        if (LevelRecord_Is(type, -1)) {
            SetReal((*r)[REC_DEPTH], -257);
        } else {
            RValue table;
            RValue_Copy(&table, depths);
            const RValue* entry = table.Kind() == VALUE_ARRAY && std::fabs(type) < 2e9
                                      ? RValue_ArrayElementPtr(&table, RValue_GetInt32((*r)[REC_OBJ_TYPE]))
                                      : nullptr;
            if (entry) RValue_Copy((*r)[REC_DEPTH], entry);
            RValue_Release(&table);
            // In the play room such a record makes obj_editor_bug, which keeps
            // its own depth: the depth stays undefined and is not assigned.
            if (!entry && editor) {
                *why = "the default depth of its obj_type is unknown";
                return RECORD_SKIPPED;
            }
        }
    }
    // The creation needs numbers: a text or undefined value there would end
    // the game in instance_create_depth.
    const bool ownDepth = !editor && (*r)[REC_DEPTH]->Kind() == VALUE_UNDEFINED;
    if (!IsNumber((*r)[REC_X]) || !IsNumber((*r)[REC_Y]) || (!IsNumber((*r)[REC_DEPTH]) && !ownDepth)) {
        *why = "its x, y or depth is no number";
        return RECORD_SKIPPED;
    }
    if (!present[REC_GR]) SetReal((*r)[REC_GR], 1);
    if (!present[REC_OBJ_SPEED]) SetReal((*r)[REC_OBJ_SPEED], editor ? 5 : 2);
    // The second player's values count only on the player's record, and only
    // all three together.
    if (LevelRecord_Is(type, 1) && !present[REC_PANT_DIV])
        for (int k : {REC_PLAYER_2_X, REC_PLAYER_2_Y, REC_PANT_DIV}) SetReal(&r->values[k], 0);
    return RECORD_VALUES;
}

}  // namespace

LevelRecordParse LevelRecord_Parse(const char* text, bool editor, const RValue* depths, LevelRecord* record,
                                   std::string* why)
{
    const int32_t id = Json_Decode(text ? text : "");
    CDS_Map* map = id >= 0 ? DsMap_Get(id) : nullptr;
    if (!map) {
        *why = "json_decode cannot read it";
        return RECORD_SKIPPED;
    }
    const LevelRecordParse parse = ReadKeys(map, editor, depths, record, why);
    DsMap_DestroyNested(id);
    return parse;
}

void LevelRecord_DefaultDepths(RValue* out)
{
    static const double kDepths[] = {-11, -10, 1, 1, 1, 2, 1, -12, 1, 1, 0, 1, -9, -9, 1, 0, 1, 2, 9};
    RValue_Release(out);
    for (int i = 0; i < 19; ++i) {
        RValue v;
        RValue_InitReal(&v, kDepths[i]);
        RValue_SetArrayElement(out, &v, i);
    }
}

int LevelRecord_ObjectOf(const RValue* objType)
{
    // obj_type -1 to 18 in order.
    static const int kObjects[] = {33, 0, 1, 2, 3, 4, 10, 11, 17, 18, 13, 12, 15, 5, 6, 7, 21, 20, 22, 9};
    if (!IsNumber(objType)) return 8;
    const double type = RValue_GetReal(objType);
    for (int k = -1; k <= 18; ++k)
        if (LevelRecord_Is(type, k)) return kObjects[k + 1];
    return 8;
}
