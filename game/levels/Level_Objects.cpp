// The record scripts: the object of a record's type, the play-room and the
// editor readers and the editor's writer. Each call handles force_cpu + 1
// record numbers and moves the caller's obj_nmb past them, found or not, so
// a level is read or written over several steps. A record the reader cannot
// use (a file that is no regular file or too large, an obj_type that is no
// number, a default depth it has no entry for, an x, y or depth that is no
// number) is skipped with a debug-console line naming the file: a level from
// outside never stops the game.
#include <string>

#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"
#include "levels/Level_Files.h"
#include "levels/Level_Glue.h"
#include "levels/Level_Instances.h"
#include "levels/Level_Records.h"
#include "library/file/File_System.h"
#include "runtime/Console.h"
#include "world/Instance.h"

using namespace bridge;
using namespace levelglue;

namespace {

// lxs_Script_scr_editor_obj(0) on the caller: the catalogue's sprites, depths
// and names, of which the readers use the depths (dp).
void CatalogueDepths(CInstance* self)
{
    Temp r, full(0);
    RValue* args[] = {&full.value};
    lxs_Script_scr_editor_obj(self, self, &r.value, 1, args);
}

enum ReadOutcome { READ_NO_FILE, READ_NOTHING, READ_VALUES };

// Reads record number n of the level's record folder into r.
ReadOutcome ReadRecord(CInstance* self, const LevelRecordFolder& folder, int64_t n, bool editor, LevelRecord* r)
{
    std::string plain, why;
    const std::string file = Level_RecordFileName(n);
    // A record that is no regular file, or larger than a record can be, is
    // skipped (its reader said why); the level plays without it.
    switch (LevelRecordFolder_Read(folder, file, Level_RecordKey(Text(OwnSlot(self, OWN_lvl_pass))), &plain)) {
    case RECORD_FILE_NONE:
        return READ_NO_FILE;
    case RECORD_FILE_UNUSABLE:
        return READ_NOTHING;
    case RECORD_FILE_READ:
        break;
    }
    const LevelRecordParse parse = LevelRecord_Parse(plain.c_str(), editor, OwnSlot(self, OWN_dp), r, &why);
    if (parse == RECORD_SKIPPED)
        g_DebugConsole->Output("Level: record %s skipped: %s\n", (folder.written + file).c_str(), why.c_str());
    return parse == RECORD_VALUES ? READ_VALUES : READ_NOTHING;
}

void AdvanceOwn(CInstance* self, OwnName v) { Own_SetReal(self, v, OwnReal(self, v) + 1); }

// Reads force_cpu + 1 record numbers from the caller's obj_nmb on, handing
// each outcome to `use` and moving obj_nmb past the number, found or not.
template <typename Use>
void ReadSlice(CInstance* self, bool editor, Use use)
{
    const LevelRecordFolder folder = LevelRecordFolder_Resolve(LevelFolder() + "Level\\");
    for (int i = SliceLength(); i > 0; --i) {
        LevelRecord r;
        use(ReadRecord(self, folder, static_cast<int64_t>(OwnReal(self, OWN_obj_nmb)), editor, &r), r);
        AdvanceOwn(self, OWN_obj_nmb);
    }
}

void CreateInEditor(CInstance* self, LevelRecord& r)
{
    int32_t id = -4;
    LevelInstance_CreatePlaceholder(self, r, &id);
    Temp idValue(static_cast<double>(id));
    const int32_t at = static_cast<int32_t>(OwnReal(self, OWN_obj_nmb_fix));
    OwnSetElement(self, OWN_init_obj_id_arr, at, &idValue.value);
    OwnSetElement(self, OWN_obj_id_arr, at, &idValue.value);
}

void CreateInPlayRoom(CInstance* self, LevelRecord& r)
{
    Temp object;
    RValue* detectArgs[] = {r[REC_OBJ_TYPE]};
    lxs_Script_scr_detect_object(self, self, &object.value, 1, detectArgs);
    CInstance* inst = nullptr;
    // An obj_type the default depths do not cover, without a depth of its
    // own, is made at the object's depth and keeps what its Create sets.
    const bool ownDepth = r[REC_DEPTH]->Kind() == VALUE_UNDEFINED;
    if (!LevelRecord_Is(r.type, 1)) {
        Temp depth;
        RValue* objectArgs[] = {&object.value};
        if (ownDepth) lxs_Script_object_get_depth(self, self, &depth.value, 1, objectArgs);
        inst = CreateInstance(self, r[REC_X], r[REC_Y], ownDepth ? &depth.value : r[REC_DEPTH], object.Real());
        OwnSetPair(self, OWN_pos, r[REC_X], r[REC_Y]);
    } else {
        // The loader places the players itself.
        Own_Set(self, OWN_grav, r[REC_GR]);
        OwnSetPair(self, OWN_player_2, r[REC_PLAYER_2_X], r[REC_PLAYER_2_Y]);
        Own_Set(self, OWN_pant_div_, r[REC_PANT_DIV]);
        OwnSetPair(self, OWN_player_pos, r[REC_X], r[REC_Y]);
    }
    if (!inst) return;
    if (!LevelRecord_Is(r.type, -1)) {
        LevelInstance_SetScaleAngle(inst, r);
        if (!ownDepth) BuiltinSet(inst, VAR_depth, r[REC_DEPTH]);
    }
    if (LevelRecord_Is(r.type, 0)) Own_Set(inst, OWN_ID, r[REC_ID]);
    LevelInstance_SetTyped(inst, r);
    if (LevelInstance_OfType(r.type, {14, 15})) Own_Set(inst, OWN_gr, r[REC_GR]);
}

// Writes the record of editor instance n as record number `number`.
void WriteRecord(CInstance* self, CInstance* n, int64_t number)
{
    const std::string path = LevelFolder() + "Level\\" + Level_RecordFileName(number);
    if (LevelInstance_IsOfType(n, 1)) AdvanceOwn(self, OWN_player_nmb);
    if (LevelInstance_IsMarker(n)) {
        // The marker's place is in the main player's record: its number has no file.
        FileSystem_Delete(path.c_str());
        return;
    }
    const int64_t size = Level_WriteEnciphered(path, LevelInstance_RecordText(self, n),
                                               Level_RecordKey(Text(OwnSlot(self, OWN_lvl_pass))));
    Own_SetReal(self, OWN_file_size, OwnReal(self, OWN_file_size) + static_cast<double>(size));
}

}  // namespace

RValue* lxs_Script_scr_detect_object(CInstance* self, CInstance*, RValue* result, int argc, RValue** args)
{
    ScriptFrameScope frame("lxs_Script_scr_detect_object");
    StartResult(result);
    RValue* type = Arg(argc, args, 0);
    if (self) Own_Set(self, OWN_type, type);
    RValue_Release(result);
    RValue_InitReal(result, LevelRecord_ObjectOf(type));
    return result;
}

RValue* lxs_Script_scr_create_object(CInstance* self, CInstance*, RValue* result, int, RValue**)
{
    ScriptFrameScope frame("lxs_Script_scr_create_object");
    StartResult(result);
    // The catalogue gives the caller the default depths of the kinds.
    CatalogueDepths(self);
    ReadSlice(self, false, [self](ReadOutcome read, LevelRecord& r) {
        if (read == READ_VALUES) CreateInPlayRoom(self, r);
    });
    return result;
}

RValue* lxs_Script_scr_create_object_editor(CInstance* self, CInstance*, RValue* result, int, RValue**)
{
    ScriptFrameScope frame("lxs_Script_scr_create_object_editor");
    StartResult(result);
    ReadSlice(self, true, [self](ReadOutcome read, LevelRecord& r) {
        if (read == READ_VALUES) CreateInEditor(self, r);
        if (read != READ_NO_FILE) AdvanceOwn(self, OWN_obj_nmb_fix);
    });
    return result;
}

RValue* lxs_Script_scr_save_object(CInstance* self, CInstance*, RValue* result, int, RValue**)
{
    ScriptFrameScope frame("lxs_Script_scr_save_object");
    StartResult(result);
    constexpr double kTempVars = 52;
    for (int i = SliceLength(); i > 0; --i) {
        Temp holderId, object(kTempVars), first(0);
        Call(self, self, FN_instance_find, &holderId.value, &object, &first);
        CInstance* holder = Instance_FindById(RValue_GetInt32(&holderId.value));
        if (!holder) {
            OwnSetText(self, OWN_tt, "ERROR");
        } else {
            Temp list, length;
            RValue_Assign(&list.value, OwnSlot(holder, OWN_obj_id_arr));
            Call(self, self, FN_array_length_1d, &length.value, &list);
            const double number = OwnReal(self, OWN_obj_nmb);
            if (number < length.Real()) {
                const RValue* entry = RValue_ArrayElementPtr(&list.value, static_cast<int32_t>(number));
                CInstance* n = entry ? Instance_FindById(RValue_GetInt32(entry)) : nullptr;
                if (n)
                    WriteRecord(self, n, static_cast<int64_t>(number));
                else
                    g_DebugConsole->Output("Level: entry %d of the save list is no instance\n", int(number));
            }
        }
        AdvanceOwn(self, OWN_obj_nmb);
    }
    return result;
}
