#pragma once
// What the level scripts do to instances: the values a record sets on the
// instance made from it, the editor's placeholder made from a record, and the
// record text of a placed editor instance. Shared by the record files of a
// level folder and by the single-file levels.
#include <initializer_list>
#include <string>

#include "levels/Level_Records.h"

class CInstance;

// True when the type is one of the numbers.
bool LevelInstance_OfType(double type, std::initializer_list<int> types);
// A condition of the game's code that never stops it: a number above 0.5.
bool LevelInstance_IsTrue(const RValue* v);
// The built-in image variables take numbers only: a missing or text value
// leaves the instance's own.
void LevelInstance_SetScaleAngle(CInstance* inst, LevelRecord& r);
// time, spawn_saw, tp, obj_speed, start_in, start_time and symbol, each for
// its types.
void LevelInstance_SetTyped(CInstance* inst, LevelRecord& r);

// The editor instance's type is the number; is it the second player's marker.
bool LevelInstance_IsOfType(CInstance* n, int type);
bool LevelInstance_IsMarker(CInstance* n);

// An editor placeholder (object 43) made from the record, and for a player
// record with split screen the second player's marker; the placeholder (null
// when none is left) and its id.
CInstance* LevelInstance_CreatePlaceholder(CInstance* self, LevelRecord& r, int32_t* id);

// The JSON text of placed editor instance n: x, y, obj_type and the keys of
// its type; a first player's record takes the caller's player_2 values.
std::string LevelInstance_RecordText(CInstance* self, CInstance* n);
