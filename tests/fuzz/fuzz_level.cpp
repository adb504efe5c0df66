// Level files from outside: a record text through the record reader, for the
// play room and the editor, and a single-file level's text through the
// converter's reading (its records text, the records, then each record).
// The first byte chooses: even, one record; odd, a single-file level.
#include <cstddef>
#include <cstdint>
#include <string>

#include "levels/Level_Files.h"
#include "levels/Level_Records.h"

namespace {

// The caller's default depths as the game's catalogue gives them.
const RValue* Depths()
{
    static RValue dp = [] {
        RValue table;
        RValue_SetUndefined(&table);
        LevelRecord_DefaultDepths(&table);
        return table;
    }();
    return &dp;
}

void ReadRecord(const std::string& text)
{
    for (bool editor : {false, true}) {
        LevelRecord record;
        std::string why;
        const LevelRecordParse parse = LevelRecord_Parse(text.c_str(), editor, Depths(), &record, &why);
        if ((parse == RECORD_SKIPPED) == why.empty()) __builtin_trap();
        if (parse != RECORD_VALUES) continue;
        // What the creation needs is a number, and every default is there;
        // only a play-room record that makes obj_editor_bug may leave its
        // depth to that object.
        for (LevelRecordKey k : {REC_X, REC_Y, REC_OBJ_TYPE, REC_TIME, REC_GR, REC_OBJ_SPEED})
            if (!LevelRecord_IsNumber(record[k])) __builtin_trap();
        const int object = LevelRecord_ObjectOf(record[REC_OBJ_TYPE]);
        if (object < 0 || object > 33) __builtin_trap();
        const bool ownDepth = !editor && object == 8 && record[REC_DEPTH]->Kind() == VALUE_UNDEFINED;
        if (!LevelRecord_IsNumber(record[REC_DEPTH]) && !ownDepth) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    // The scripts read texts: a zero byte ends them.
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    text = text.c_str();
    if ((data[0] & 1) == 0) {
        ReadRecord(text);
        return 0;
    }
    const std::string records = Level_RecordsOfSingleFile(text);
    size_t bars = 0;
    for (char c : records) bars += c == '|';
    const std::vector<std::string> pieces = Level_SplitRecords(records);
    if (pieces.size() != bars) __builtin_trap();
    for (const std::string& piece : pieces) ReadRecord(piece);
    return 0;
}
