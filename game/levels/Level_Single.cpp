// Single-file levels: the editor's placed objects saved into one enciphered
// ini file, and that file loaded into the play room or the editor room. The
// file is copied to the cache folder's "Backup\" before it is touched and
// the copy removed afterwards; it is read by deciphering into memory and
// written by enciphering in memory into a temporary file renamed over it, so
// it never lies plain on disk.
#include <string>
#include <vector>

#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"
#include "levels/Level_Files.h"
#include "levels/Level_Glue.h"
#include "levels/Level_Instances.h"
#include "library/file/File_System.h"
#include "library/ini/IniFile.h"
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

constexpr double kPlaceholder = 43;

std::string LevelFile()
{
    Temp name;
    Global_Get(OWN_level_name, &name.value);
    return UsersFolder() + Text(&name.value);
}

std::string BackupOf()
{
    Temp cache, name;
    Global_GetElement(OWN_directory, 3, &cache.value);
    Global_Get(OWN_level_name, &name.value);
    return Text(&cache.value) + "Backup\\" + Level_Base64(Text(&name.value));
}

// The default level's places: the player, seven blocks, the door, the switch.
struct Place {
    double x, y;
    int object, type;
};
const Place kDefaultPlaces[] = {{384, 224, 1, 1},  {336, 272, 0, 0}, {352, 272, 0, 0}, {368, 272, 0, 0},
                                {384, 272, 0, 0},  {400, 272, 0, 0}, {416, 272, 0, 0}, {432, 272, 0, 0},
                                {416, 256, 5, 12}, {352, 240, 6, 13}};

CInstance* CreateAtOwnDepth(CInstance* self, double x, double y, double object)
{
    Temp a(x), b(y), o(object), made;
    RValue* args[] = {&a.value, &b.value, &o.value};
    lxs_Script_instance_create(self, self, &made.value, 3, args);
    return Instance_FindById(RValue_GetInt32(&made.value));
}

void SetRoomSize(CInstance* self, double width, double height)
{
    Temp w(width), h(height);
    BuiltinSet(self, VAR_room_width, &w.value);
    BuiltinSet(self, VAR_room_height, &h.value);
}

void PlayDefault(CInstance* self)
{
    for (const Place& p : kDefaultPlaces) CreateAtOwnDepth(self, p.x, p.y, p.object);
    SetRoomSize(self, 768, 496);
}

void EditorDefault(CInstance* self)
{
    auto place = [self](double x, double y, double type, const RValue* depth) {
        CInstance* inst = CreateAtOwnDepth(self, x, y, kPlaceholder);
        if (!inst) return;
        Own_SetReal(inst, OWN_type, type);
        if (LevelRecord_IsNumber(depth)) BuiltinSet(inst, VAR_depth, depth);
    };
    for (const Place& p : kDefaultPlaces) {
        const RValue* depth = RValue_ArrayElementPtr(OwnSlot(self, OWN_dp), p.type);
        Temp none;
        place(p.x, p.y, p.type, depth ? depth : &none.value);
    }
    Temp width, height, marker(-257);
    BuiltinGet(self, VAR_room_width, &width.value);
    BuiltinGet(self, VAR_room_height, &height.value);
    place(width.Real(), height.Real(), -1, &marker.value);
}

void CreateForPlay(CInstance* self, LevelRecord& r)
{
    Temp object;
    RValue* detectArgs[] = {r[REC_OBJ_TYPE]};
    lxs_Script_scr_detect_object(self, self, &object.value, 1, detectArgs);
    CInstance* inst = CreateInstance(self, r[REC_X], r[REC_Y], r[REC_DEPTH], object.Real());
    if (!inst) return;
    if (!LevelRecord_Is(r.type, 1) && !LevelRecord_Is(r.type, -1)) {
        LevelInstance_SetScaleAngle(inst, r);
        BuiltinSet(inst, VAR_depth, r[REC_DEPTH]);
    }
    if (LevelRecord_Is(r.type, 0)) Own_Set(inst, OWN_ID, r[REC_ID]);
    LevelInstance_SetTyped(inst, r);
    if (LevelRecord_Is(r.type, 1)) {
        Own_Set(inst, OWN_grav, r[REC_GR]);
        OwnSetPair(inst, OWN_player_2, r[REC_PLAYER_2_X], r[REC_PLAYER_2_Y]);
        Own_Set(inst, OWN_pant_div, r[REC_PANT_DIV]);
    }
    if (LevelInstance_OfType(r.type, {14, 15})) Own_Set(inst, OWN_gr, r[REC_GR]);
}

// The shared road of the two loaders; `create` makes one record's instances,
// `fallback` the default level.
template <typename Create, typename Fallback>
void LoadLevel(CInstance* self, bool editor, Create create, Fallback fallback)
{
    // The catalogue gives the caller the default depths of the kinds.
    CatalogueDepths(self);
    const std::string file = LevelFile();
    if (!FileSystem_Exists(file.c_str())) return fallback(self);
    const std::string backup = BackupOf();
    FileSystem_Copy(file.c_str(), backup.c_str());
    // An empty file counts as none; its backup stays.
    if (Level_FileSize(file) == 0) return fallback(self);
    IniFile ini;
    LevelHeader_Read(file, &ini, kSingleFileLevelLimit);
    const std::string content = Level_FromBase64(ini.ReadText("Level", "Content", ""));
    for (const std::string& text : Level_SplitRecords(content)) {
        LevelRecord r;
        std::string why;
        const LevelRecordParse parse = LevelRecord_Parse(text.c_str(), editor, OwnSlot(self, OWN_dp), &r, &why);
        if (parse == RECORD_SKIPPED) g_DebugConsole->Output("Level: a record of %s skipped: %s\n", file.c_str(), why.c_str());
        if (parse == RECORD_VALUES) create(self, r);
    }
    // Read into memory, the file is as it was: nothing to encipher again.
    FileSystem_Delete(backup.c_str());
}

}  // namespace

RValue* lxs_Script_scr_save_level(CInstance* self, CInstance*, RValue* result, int, RValue**)
{
    ScriptFrameScope frame("lxs_Script_scr_save_level");
    StartResult(result);
    Temp placeholder(kPlaceholder), count;
    Call(self, self, FN_instance_number, &count.value, &placeholder);
    std::string file = LevelFile();
    IniFile ini;
    const std::string backup = BackupOf();
    const bool existed = FileSystem_Exists(file.c_str());
    if (existed) {
        FileSystem_Copy(file.c_str(), backup.c_str());
        LevelHeader_Read(file, &ini, kSingleFileLevelLimit);
    } else {
        // A new level folder, as the game always made here; the level file
        // is then the current level_name, made with an empty Content.
        Temp zero("0"), made;
        RValue* args[] = {&zero.value};
        lxs_Script_scr_create_level(self, self, &made.value, 1, args);
        file = LevelFile();
    }
    ini.Write("Level", "Content", "");
    std::string content;
    int heroes = 0;
    for (int i = 0; i < static_cast<int>(count.Real()); ++i) {
        Temp index(i), id;
        Call(self, self, FN_instance_find, &id.value, &placeholder, &index);
        CInstance* v = Instance_FindById(RValue_GetInt32(&id.value));
        if (!v) continue;
        if (LevelInstance_IsOfType(v, 1)) ++heroes;
        if (!LevelInstance_IsMarker(v)) content += LevelInstance_RecordText(self, v) + "|";
    }
    ini.Write("Level", "Content", Level_Base64(content).c_str());
    ini.Write("Data", "Pant_div", heroes > 1 ? "1" : "0");
    LevelHeader_Write(file, &ini);
    if (existed) FileSystem_Delete(backup.c_str());
    RValue_Release(result);
    RValue_InitReal(result, count.Real());
    return result;
}

RValue* lxs_Script_scr_load_level(CInstance* self, CInstance*, RValue* result, int, RValue**)
{
    ScriptFrameScope frame("lxs_Script_scr_load_level");
    StartResult(result);
    LoadLevel(self, false, CreateForPlay, PlayDefault);
    return result;
}

RValue* lxs_Script_scr_load_level_in_editor(CInstance* self, CInstance*, RValue* result, int, RValue**)
{
    ScriptFrameScope frame("lxs_Script_scr_load_level_in_editor");
    StartResult(result);
    LoadLevel(
        self, true, [](CInstance* caller, LevelRecord& r) { LevelInstance_CreatePlaceholder(caller, r, nullptr); },
        EditorDefault);
    return result;
}
