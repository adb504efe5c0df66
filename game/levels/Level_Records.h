#pragma once
// One object record of a level: the values a reader takes from a record's
// plain JSON text, with the defaults of the keys that have them. The record
// scripts create and fill instances from it; the parse is apart so that it
// can be checked (and fuzzed) without a room.
#include <string>

#include "runtime/RValue.h"

enum LevelRecordKey {
    REC_X, REC_Y, REC_IMAGE_XSCALE, REC_IMAGE_YSCALE, REC_IMAGE_ANGLE, REC_OBJ_TYPE, REC_TIME, REC_ID,
    REC_SPAWN_SAW, REC_DEPTH, REC_TP, REC_START_IN, REC_START_TIME, REC_SYMBOL, REC_GR, REC_OBJ_SPEED,
    REC_PLAYER_2_X, REC_PLAYER_2_Y, REC_PANT_DIV, REC_KEY_COUNT
};

// The key text of each record key, in the order above.
extern const char* const kLevelRecordKeys[REC_KEY_COUNT];

enum LevelRecordParse {
    RECORD_VALUES,   // the values are read
    RECORD_NO_X,     // a map without "x": nothing is created
    RECORD_SKIPPED,  // outside content the reader skips (`why` says what)
};

// The values of one record; absent keys without a default are undefined.
struct LevelRecord {
    RValue values[REC_KEY_COUNT];
    double type = 0;  // obj_type as a number
    LevelRecord();
    ~LevelRecord();
    LevelRecord(const LevelRecord&) = delete;
    LevelRecord& operator=(const LevelRecord&) = delete;
    RValue* operator[](LevelRecordKey k) { return &values[k]; }
};

// Reads a record's text: json_decode's map, every key looked up by name, then
// the defaults (time 0.7 for type 8, 2 for 9 and 16, else 1; depth `depths`[type],
// -257 for type -1; gr 1; obj_speed 2 in the play room and 5 in the editor;
// the three second-player values only for type 1, all 0 without "pant_div").
// A text json_decode cannot read, an obj_type that is no number and a depth
// default `depths` has no entry for are skipped, and so is a record whose x, y
// or depth is no number. The map is destroyed.
LevelRecordParse LevelRecord_Parse(const char* text, bool editor, const RValue* depths, LevelRecord* record,
                                   std::string* why);

// The default depth of each obj_type 0 to 18 as the editor's catalogue gives
// it to the readers' callers (their dp), as a new array value in `out`.
void LevelRecord_DefaultDepths(RValue* out);

// The game object that plays a record's obj_type (8, the editor's bug
// marker, for any value outside the table).
int LevelRecord_ObjectOf(const RValue* objType);

// True for a real, integer or boolean value.
bool LevelRecord_IsNumber(const RValue* v);

// True when the number equals k within the game's epsilon.
bool LevelRecord_Is(double type, double k);
