// Levels on disk end to end, in the game's own run on build/data.win: a new
// level's folder and header, its records read into the play room and into
// the editor and written back, single-file levels converted into folders, an
// attempt counted, and a failed write that leaves the header as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Game_Harness.h"
#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"
#include "levels/Level_Files.h"
#include "levels/Level_Glue.h"
#include "levels/Level_Records.h"
#include "levels/Levels_Cipher.h"
#include "levels/Levels_Setting.h"
#include "library/ds/Ds_Map.h"
#include "library/file/File_System.h"
#include "library/file/LoadSave.h"
#include "library/ini/IniFile.h"
#include "library/json/Json_Main.h"
#include "runtime/MemoryManager.h"
#include "world/Instance.h"
#include "world/Instance_Commands.h"

namespace fs = std::filesystem;
using namespace bridge;
using namespace levelglue;
using gameharness::Plan;
using gameharness::Probe;

namespace {

const char* const kUsers = "User levels\\";

std::string Number(double d)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", d);
    return text;
}

RValue* Script(PFUNC_SCRIPT script, CInstance* self, RValue* result, std::vector<RValue*> args = {})
{
    script(self, self, result, static_cast<int>(args.size()), args.data());
    return result;
}

CInstance* Make(double object)
{
    Temp zero(0);
    return CreateInstance(nullptr, &zero.value, &zero.value, &zero.value, object);
}

void SetReal(CInstance* inst, OwnName v, double d) { Own_SetReal(inst, v, d); }

void SetDepths(CInstance* inst)
{
    Temp depths;
    LevelRecord_DefaultDepths(&depths.value);
    Own_Set(inst, OWN_dp, &depths.value);
}

std::string Element(RValue* array, int i)
{
    const RValue* e = RValue_ArrayElementPtr(array, i);
    return e ? Text(e) : "none";
}

// The keys of a record text with their values, sorted by key.
std::string Values(const std::string& text)
{
    const int32_t id = Json_Decode(text.c_str());
    CDS_Map* map = DsMap_Get(id);
    if (!map) return "unreadable";
    std::map<std::string, std::string> pairs;
    map->ForEachEntry([&](CDS_MapEntry* e) {
        pairs[Text(&e->key)] = Level_RealText(RValue_GetReal(&e->value));
        return true;
    });
    DsMap_DestroyNested(id);
    std::string s;
    for (const auto& [k, v] : pairs) s += k + "=" + v + " ";
    return s;
}

std::string Password(const std::string& header)
{
    IniFile ini;
    LevelHeader_Read(header, &ini);
    return ini.ReadText("Controllers", "Password", "");
}

void PrintHeader(const std::string& path)
{
    IniFile ini;
    Probe(std::string("header read ") + (LevelHeader_Read(path, &ini) ? "yes" : "no"));
    std::vector<std::string> lines;
    for (IniSection* s = ini.GetSections(); s; s = s->next)
        for (IniKey* k = s->keys; k; k = k->next) {
            std::string value = k->value;
            if (std::string(k->name) == "Date") value = value.empty() ? "empty" : "set";
            if (std::string(k->name) == "Password")
                value = "\"" + value.substr(0, 3) + "\" and " +
                        (value.size() >= 46 && value.size() <= 48 ? "46 to 48 characters" : std::to_string(value.size()));
            lines.push_back(std::string(s->name) + " " + k->name + " " + value);
        }
    std::sort(lines.begin(), lines.end());
    Probe("header keys " + std::to_string(lines.size()));
    for (const std::string& l : lines) Probe(l);
}

// Every instance of the object: x, y and depth.
void PrintInstances(double object)
{
    Temp o(object), count;
    Call(nullptr, nullptr, FN_instance_number, &count.value, &o);
    std::vector<std::pair<double, std::string>> lines;
    for (int i = 0; i < int(count.Real()); ++i) {
        Temp n(i), id;
        Call(nullptr, nullptr, FN_instance_find, &id.value, &o, &n);
        CInstance* inst = Instance_FindById(RValue_GetInt32(&id.value));
        lines.emplace_back(inst->m_x, "object " + Number(object) + " at " + Number(inst->m_x) + " " + Number(inst->m_y) +
                                          " depth " + Number(inst->m_depth));
    }
    std::sort(lines.begin(), lines.end());
    for (const auto& l : lines) Probe(l.second);
}

void NewLevelAndPlayRoom()
{
    Temp users;
    RValue_SetString(&users.value, kUsers);
    Global_SetElement(OWN_directory, 0, &users.value);
    Temp force(5);
    Global_Set(OWN_force_cpu, &force.value);

    Temp r, name("My level");
    Script(lxs_Script_scr_create_level, nullptr, &r, {&name.value});
    Probe("create answers " + Text(&r.value));
    const std::string header = std::string(kUsers) + "[ZQL] 0\\data.zqd";
    PrintHeader(header);
    int64_t sizes = 0;
    for (int i = 0; i < 11; ++i)
        sizes += Level_FileSize(std::string(kUsers) + "[ZQL] 0\\Level\\" + Level_RecordFileName(i));
    Probe("record sizes " + std::to_string(sizes));

    Temp levelName("[ZQL] 0\\");
    Global_Set(OWN_level_name, &levelName.value);
    CInstance* loader = Make(34);
    SetDepths(loader);
    OwnSetText(loader, OWN_lvl_pass, Password(header));
    SetReal(loader, OWN_obj_nmb, 0);
    for (int call = 1; call <= 2; ++call) Script(lxs_Script_scr_create_object, loader, &r);
    Probe("obj_nmb " + Text(OwnSlot(loader, OWN_obj_nmb)) + " type " + Text(OwnSlot(loader, OWN_type)));
    Probe("player_pos " + Element(OwnSlot(loader, OWN_player_pos), 0) + " " + Element(OwnSlot(loader, OWN_player_pos), 1) +
          " grav " + Text(OwnSlot(loader, OWN_grav)) + " player_2 " + Element(OwnSlot(loader, OWN_player_2), 0) + " " +
          Element(OwnSlot(loader, OWN_player_2), 1) + " pant_div_ " + Text(OwnSlot(loader, OWN_pant_div_)));
    Probe("pos " + Element(OwnSlot(loader, OWN_pos), 0) + " " + Element(OwnSlot(loader, OWN_pos), 1));
    for (double object : {0, 1, 5, 6, 8, 33}) PrintInstances(object);
}

int Count(double object)
{
    Temp o(object), count;
    Call(nullptr, nullptr, FN_instance_number, &count.value, &o);
    return int(count.Real());
}

std::vector<CInstance*> All(double object)
{
    std::vector<CInstance*> found;
    Temp o(object);
    for (int i = 0; i < Count(object); ++i) {
        Temp n(i), id;
        Call(nullptr, nullptr, FN_instance_find, &id.value, &o, &n);
        found.push_back(Instance_FindById(RValue_GetInt32(&id.value)));
    }
    return found;
}

void EditorReadAndWrite()
{
    Temp r;
    const std::string header = std::string(kUsers) + "[ZQL] 0\\data.zqd";
    CInstance* editor = Make(32);
    SetDepths(editor);
    OwnSetText(editor, OWN_lvl_pass, Password(header));
    SetReal(editor, OWN_obj_nmb, 0);
    SetReal(editor, OWN_obj_nmb_fix, 0);
    for (int call = 1; call <= 2; ++call) Script(lxs_Script_scr_create_object_editor, editor, &r);
    Probe("editor obj_nmb " + Text(OwnSlot(editor, OWN_obj_nmb)) + " obj_nmb_fix " + Text(OwnSlot(editor, OWN_obj_nmb_fix)));
    std::string types;
    for (int i = 0; i < 11; ++i) {
        CInstance* p = Instance_FindById(RValue_GetInt32(RValue_ArrayElementPtr(OwnSlot(editor, OWN_obj_id_arr), i)));
        CInstance* q = Instance_FindById(RValue_GetInt32(RValue_ArrayElementPtr(OwnSlot(editor, OWN_init_obj_id_arr), i)));
        if (!p || p != q || p->m_objectIndex != 43) {
            Probe("placeholder " + std::to_string(i) + " wrong");
            continue;
        }
        const RValue* depth = OwnSlot(p, OWN__depth);
        types += Text(OwnSlot(p, OWN_type)) + "/" + Number(p->m_depth) + "/" +
                 (depth->Kind() == VALUE_REAL ? Text(depth) : "unset") + " ";
        // What the placeholder's own Create event gives it.
        SetReal(p, OWN_is_scnd_player, 0);
        if (i == 1) {
            Temp angle(45.5), look(33.3333333);
            BuiltinSet(p, VAR_image_angle, &angle.value);
            Own_Set(p, OWN_ID, &look.value);
        }
    }
    Probe("placeholders " + types);

    // The editor removes the records before it writes them again.
    FileSystem_DirectoryDestroy((std::string(kUsers) + "[ZQL] 0\\Level").c_str());
    CInstance* holder = Make(52);
    Own_Set(holder, OWN_obj_id_arr, OwnSlot(editor, OWN_obj_id_arr));
    SetReal(editor, OWN_obj_nmb, 0);
    SetReal(editor, OWN_player_nmb, 0);
    SetReal(editor, OWN_file_size, 0);
    Temp zero(0);
    for (int k = 0; k < 3; ++k) OwnSetElement(editor, OWN_player_2, k, &zero.value);
    for (int call = 1; call <= 2; ++call) Script(lxs_Script_scr_save_object, editor, &r);
    Probe("saved obj_nmb " + Text(OwnSlot(editor, OWN_obj_nmb)) + " player_nmb " + Text(OwnSlot(editor, OWN_player_nmb)));
    const std::vector<std::string> defaults = Level_SplitRecords(Level_DefaultText());
    int64_t sizes = 0;
    for (int i = 0; i < 11; ++i) {
        const std::string path = std::string(kUsers) + "[ZQL] 0\\Level\\" + Level_RecordFileName(i);
        sizes += Level_FileSize(path);
        std::string plain;
        Level_ReadDeciphered(path, Level_RecordKey(Password(header)), &plain);
        std::string expected = Values(defaults[i]);
        // The player's record holds the second player's three values too.
        if (i == 0) expected = "gr=1.000000 obj_type=1.000000 pant_div=0.000000 player_2_x=0.000000 player_2_y=0.000000 x=384.000000 y=224.000000 ";
        // A value keeps six decimals.
        if (i == 1) expected.replace(0, 32, "ID=33.333333 image_angle=45.500000");
        if (i >= 1 && i <= 7) expected.replace(expected.find(" ") + 1, 0, "depth=-11.000000 ");
        if (i == 8 || i == 9) expected = "depth=-9.000000 " + expected;
        if (Values(plain) != expected) Probe("record " + std::to_string(i) + " " + Values(plain) + "| expected " + expected);
    }
    Probe("file_size matches " + std::string(std::to_string(sizes) == Text(OwnSlot(editor, OWN_file_size)) ? "yes" : "no"));

    // Without the holder of the list nothing is written; the numbers still advance.
    Instance_DestroyTarget(nullptr, nullptr, holder->m_id, false);
    Script(lxs_Script_scr_save_object, editor, &r);
    Probe("without the list: tt " + Text(OwnSlot(editor, OWN_tt)) + " obj_nmb " + Text(OwnSlot(editor, OWN_obj_nmb)));

    // A record from outside that the reader cannot use is skipped, its number consumed.
    Level_WriteEnciphered(std::string(kUsers) + "[ZQL] 0\\Level\\" + Level_RecordFileName(11),
                          "{ \"x\": 1, \"y\": 2, \"obj_type\": \"block\" }", Level_RecordKey(Password(header)));
    SetReal(editor, OWN_obj_nmb, 11);
    Script(lxs_Script_scr_create_object_editor, editor, &r);
    Probe("outside record: obj_nmb " + Text(OwnSlot(editor, OWN_obj_nmb)) + " obj_nmb_fix " +
          Text(OwnSlot(editor, OWN_obj_nmb_fix)) + " placeholders " + std::to_string(Count(43)));
}

void Conversions()
{
    Temp r;
    const std::string raw = "{ \"obj_type\": 0.000000, \"x\": 16.000000, \"y\": 32.000000 }|\r\n"
                            "{ \"obj_type\": -1.000000, \"x\": 640.0\r\n00000, \"y\": 480.000000 }|";
    const std::string ini = "[Data]\r\nPant_div=\"0\"\r\n[Level]\r\nContent=\"" +
                            Level_Base64("{ \"obj_type\": 13.000000, \"x\": 8.000000, \"y\": 8.000000 }|") + "\"\r\n";
    const struct {
        const char* file;
        std::string plain;
    } files[] = {{"3.zql", raw}, {"imported.zql", ini}, {"7.zql", ""}};
    for (const auto& f : files) {
        const std::vector<uint8_t> bytes(f.plain.begin(), f.plain.end());
        Cipher_EncipherToFile((std::string(kUsers) + f.file).c_str(), bytes.data(), bytes.size(),
                              Cipher_Setting().singleFileKey);
        CInstance* loader = Make(27);
        Temp entry(f.file);
        OwnSetElement(loader, OWN_levels, 0, &entry.value);
        SetReal(loader, OWN_f_nmb, 0);
        Script(lxs_Script_scr_uptdate, loader, &r);
        const std::string folder = Element(OwnSlot(loader, OWN_levels), 0);
        Probe(std::string(f.file) + " becomes " + folder + " named " + Text(OwnSlot(loader, OWN_lvl_name)) + ", file left " +
              (FileSystem_Exists((std::string(kUsers) + f.file).c_str()) ? "yes" : "no"));
        const std::string header = std::string(kUsers) + folder + "data.zqd";
        IniFile h;
        LevelHeader_Read(header, &h);
        int64_t sizes = 0;
        std::string records;
        for (int i = 0; i < 12; ++i) {
            const std::string path = std::string(kUsers) + folder + "Level\\" + Level_RecordFileName(i);
            if (!FileSystem_Exists(path.c_str())) continue;
            sizes += Level_FileSize(path);
            std::string plain;
            Level_ReadDeciphered(path, Level_RecordKey(h.ReadText("Controllers", "Password", "")), &plain);
            records += i < 2 ? " [" + plain + "]" : "";
        }
        Probe(std::string("Name ") + h.ReadText("Data", "Name", "") + " Obj_nmb " + h.ReadText("Controllers", "Obj_nmb", "") +
              " sizes " + (std::to_string(sizes) + ".000000" == h.ReadText("Data", "Level_size", "") ? "match" : "differ") +
              records);
    }
}

void Attempts()
{
    Temp r;
    const std::string header = std::string(kUsers) + "[ZQL] 0\\data.zqd";
    IniFile h;
    LevelHeader_Read(header, &h);
    h.Write("Data", "Attempts", "4.000000");
    LevelHeader_Write(header, &h);
    Temp path(header.c_str()), one(1);
    Script(lxs_Script_scr_save_att, nullptr, &r, {&path.value, &one.value});
    IniFile after;
    LevelHeader_Read(header, &after);
    Probe(std::string("Attempts ") + after.ReadText("Data", "Attempts", "none") + " keys " +
          std::to_string([&] {
              int n = 0;
              for (IniSection* s = after.GetSections(); s; s = s->next)
                  for (IniKey* k = s->keys; k; k = k->next) ++n;
              return n;
          }()));

    // A write made to fail: the header stays byte for byte.
    size_t size = 0;
    uint8_t* before = LoadSave_ReadSaveFile(header.c_str(), &size);
    const std::string kept(reinterpret_cast<char*>(before), size);
    LX_FREE(before);
    FileSystem_DirectoryCreate((header + ".part").c_str());
    Script(lxs_Script_scr_save_att, nullptr, &r, {&path.value, &one.value});
    uint8_t* now = LoadSave_ReadSaveFile(header.c_str(), &size);
    Probe(std::string("after a failed write the header is ") +
          (std::string(reinterpret_cast<char*>(now), size) == kept ? "unchanged" : "changed"));
    LX_FREE(now);
}

// New levels take the lowest free number; a blank name is "Unnamed".
void Names()
{
    FileSystem_DirectoryDestroy((std::string(kUsers) + "[ZQL] 1").c_str());
    for (const char* typed : {"", "   ", " a b "}) {
        const int n = Level_FirstFreeNumber(kUsers);
        Temp r, name(typed);
        Script(lxs_Script_scr_create_level, nullptr, &r, {&name.value});
        IniFile h;
        LevelHeader_Read(std::string(kUsers) + Level_FolderName(n) + "data.zqd", &h);
        Probe("\"" + std::string(typed) + "\" made " + Level_FolderName(n) + " named \"" +
              Level_FromBase64(h.ReadText("Data", "Name", "")) + "\"");
    }
}

void LevelRun(int frame)
{
    if (frame != 1) return;
    NewLevelAndPlayRoom();
    EditorReadAndWrite();
    Conversions();
    Attempts();
    Names();
}

// Runs the game for one frame with the probe: the probe lines, and the run's
// output and folder.
struct OneFrame {
    std::string probes, out;
    fs::path folder;
    bool ended = false;
};
OneFrame RunOneFrame(void (*probe)(int))
{
    Plan plan;
    plan.lastFrame = 1;
    plan.probe = probe;
    const gameharness::Result r = gameharness::Run(plan);
    OneFrame run{"", r.out, r.folder, r.ended};
    for (const std::string& l : r.At(1)) run.probes += l + "\n";
    return run;
}

TEST(LevelE2E, NewLevelPlayRoomEditorConversionAndAttempts)
{
    const OneFrame r = RunOneFrame(LevelRun);
    ASSERT_TRUE(r.ended) << r.out;
    EXPECT_EQ(r.probes,
              "create answers 0\n"
              "header read yes\n"
              "header keys 10\n"
              "Controllers LX_version 0.2.5.3\n"
              "Controllers Obj_nmb 11.000000\n"
              "Controllers Password \" | \" and 46 to 48 characters\n"
              "Controllers Saved 1.000000\n"
              "Controllers Verify 0.000000\n"
              "Data Date set\n"
              "Data Description \n"
              "Data Level_size 1390.000000\n"
              "Data Name TXkgbGV2ZWw=\n"
              "Data Pant_div 0.000000\n"
              "record sizes 1390\n"
              "obj_nmb 12 type -1\n"
              "player_pos 384 224 grav 1 player_2 0 0 pant_div_ 0\n"
              "pos 768 496\n"
              "object 0 at 336 272 depth -11\n"
              "object 0 at 352 272 depth -11\n"
              "object 0 at 368 272 depth -11\n"
              "object 0 at 384 272 depth -11\n"
              "object 0 at 400 272 depth -11\n"
              "object 0 at 416 272 depth -11\n"
              "object 0 at 432 272 depth -11\n"
              "object 5 at 416 256 depth -9\n"
              "object 6 at 352 240 depth -9\n"
              "object 33 at 768 496 depth -257\n"
              "editor obj_nmb 12 obj_nmb_fix 11\n"
              "placeholders 1/-10/0 0/-11/-11 0/-11/-11 0/-11/-11 0/-11/-11 0/-11/-11 0/-11/-11 0/-11/-11 "
              "12/-9/-9 13/-9/-9 -1/-257/0 \n"
              "saved obj_nmb 12 player_nmb 1\n"
              "file_size matches yes\n"
              "without the list: tt ERROR obj_nmb 18\n"
              "outside record: obj_nmb 17 obj_nmb_fix 12 placeholders 11\n"
              "3.zql becomes [ZQL] 1\\ named 3, file left no\n"
              "Name Mw== Obj_nmb 3.000000 sizes match "
              "[{ \"obj_type\": 0.000000, \"x\": 16.000000, \"y\": 32.000000 }] "
              "[{ \"obj_type\": -1.000000, \"x\": 640.000000, \"y\": 480.000000 }]\n"
              "imported.zql becomes [ZQL] 2\\ named imported, file left no\n"
              "Name aW1wb3J0ZWQ= Obj_nmb 2.000000 sizes match [{ \"obj_type\": 13.000000, \"x\": 8.000000, \"y\": 8.000000 }]\n"
              // An empty text stands for the default level.
              "7.zql becomes [ZQL] 3\\ named 7, file left no\n"
              "Name Nw== Obj_nmb 12.000000 sizes match "
              "[{ \"obj_type\": 1.000000, \"x\": 384.000000, \"y\": 224.000000 }] "
              "[{ \"image_yscale\": 1.000000, \"obj_type\": 0.000000, \"image_angle\": 0.000000, \"x\":336, "
              "\"image_xscale\": 1.000000, \"ID\": 0.000000, \"y\": 272.000000 }]\n"
              "Attempts 5.000000 keys 11\n"
              "after a failed write the header is unchanged\n"
              "\"\" made [ZQL] 1\\ named \"Unnamed\"\n"
              "\"   \" made [ZQL] 4\\ named \"Unnamed\"\n"
              "\" a b \" made [ZQL] 5\\ named \" a b \"\n")
        << r.out;
    EXPECT_NE(r.out.find("Level: record User levels\\[ZQL] 0\\Level\\" + Level_RecordFileName(11) +
                         " skipped: its obj_type is no number"),
              std::string::npos)
        << r.out;
    // The paths' backslashes are real folders in the save area.
    bool found = false;
    for (const auto& e : fs::recursive_directory_iterator(r.folder))
        found = found || (e.path().filename() == "YTQ2YzNiNTRmMmM5ODcxY2Q4MWRhZjdhOTMyNDk5YzA=.zqol" &&
                          e.path().parent_path().filename() == "Level" &&
                          e.path().parent_path().parent_path().filename() == "[ZQL] 0");
    EXPECT_TRUE(found);
    fs::remove_all(r.folder);
}

// ---------------------------------------------------------------- single-file levels and level management

void DestroyAll(double object)
{
    for (CInstance* inst : All(object)) Instance_DestroyTarget(nullptr, nullptr, inst->m_id, false);
}

void PrintSingleFile(const std::string& file)
{
    IniFile ini;
    LevelHeader_Read(file, &ini);
    const std::vector<std::string> records = Level_SplitRecords(Level_FromBase64(ini.ReadText("Level", "Content", "")));
    std::string player = "none";
    for (const std::string& record : records)
        if (record.find("\"obj_type\": 1.000000") != std::string::npos) player = Values(record);
    Probe("Pant_div " + std::string(ini.ReadText("Data", "Pant_div", "none")) + " records " + std::to_string(records.size()) +
          " player " + player);
}

void SingleFileRun(int frame)
{
    if (frame != 1) return;
    Temp users(kUsers), cache("Cache\\"), name("single.zql"), force(5), colour("ff8000");
    Global_SetElement(OWN_directory, 0, &users.value);
    Global_SetElement(OWN_directory, 3, &cache.value);
    Global_Set(OWN_level_name, &name.value);
    // The hero's colour, which start-up leaves for the hero's Create event.
    Global_Set(OWN_hex_col, &colour.value);
    Global_Set(OWN_force_cpu, &force.value);
    CInstance* editor = Make(32);
    SetDepths(editor);
    Temp r;
    // No file yet: the editor's default level.
    Script(lxs_Script_scr_load_level_in_editor, editor, &r);
    std::string placed;
    for (CInstance* p : All(43)) {
        placed += Text(OwnSlot(p, OWN_type)) + "@" + Number(p->m_x) + "," + Number(p->m_y) + "/" + Number(p->m_depth) + " ";
        SetReal(p, OWN_is_scnd_player, 0);
    }
    Probe("editor default " + placed);

    Temp a(100), b(200), c(1);
    OwnSetElement(editor, OWN_player_2, 0, &a.value);
    OwnSetElement(editor, OWN_player_2, 1, &b.value);
    OwnSetElement(editor, OWN_player_2, 2, &c.value);
    const std::string file = std::string(kUsers) + "single.zql";
    Script(lxs_Script_scr_save_level, editor, &r);
    Probe("saved " + Text(&r.value) + " file " + (FileSystem_Exists(file.c_str()) ? "yes" : "no") + " new folder " +
          (FileSystem_Exists((std::string(kUsers) + "[ZQL] 0\\data.zqd").c_str()) ? "yes" : "no"));
    PrintSingleFile(file);
    // A second player's marker: counted, but no record of its own.
    CInstance* second = Make(43);
    SetReal(second, OWN_type, 1);
    SetReal(second, OWN_is_scnd_player, 1);
    Script(lxs_Script_scr_save_level, editor, &r);
    Probe("saved " + Text(&r.value) + " backup left " +
          (FileSystem_Exists(("Cache\\Backup\\" + Level_Base64("single.zql")).c_str()) ? "yes" : "no"));
    PrintSingleFile(file);
    DestroyAll(43);

    Script(lxs_Script_scr_load_level, editor, &r);
    for (double object : {0, 1, 5, 6, 33}) Probe("play object " + Number(object) + " count " + std::to_string(Count(object)));
    CInstance* player = All(1).front();
    Probe("player grav " + Text(OwnSlot(player, OWN_grav)) + " player_2 " + Element(OwnSlot(player, OWN_player_2), 0) + " " +
          Element(OwnSlot(player, OWN_player_2), 1) + " pant_div " + Text(OwnSlot(player, OWN_pant_div)));
    Script(lxs_Script_scr_load_level_in_editor, editor, &r);
    std::string markers;
    for (CInstance* p : All(43))
        if (RValue_GetReal(OwnSlot(p, OWN_type)) == 1)
            markers += (OwnSlot(p, OWN_is_scnd_player)->Kind() == VALUE_REAL ? Text(OwnSlot(p, OWN_is_scnd_player)) : "unset") +
                       "@" + Number(p->m_x) + "," + Number(p->m_y) + " ";
    Probe("editor " + std::to_string(Count(43)) + " placeholders, players " + markers);

    // An empty file: the defaults, and the backup stays.
    Level_WriteEnciphered(std::string(kUsers) + "empty.zql", "", "k");
    Temp empty("empty.zql");
    Global_Set(OWN_level_name, &empty.value);
    const int players = Count(1);
    Script(lxs_Script_scr_load_level, editor, &r);
    Probe("empty file: players " + std::to_string(Count(1) - players) + " backup left " +
          (FileSystem_Exists(("Cache\\Backup\\" + Level_Base64("empty.zql")).c_str()) ? "yes" : "no"));

    // Renames to free names.
    for (const char* f : {"a.zql", "Unnamed.zql", "Unnamed1.zql"}) Level_WriteEnciphered(std::string(kUsers) + f, "x", "k");
    const struct {
        const char* typed;
        const char* old;
    } renames[] = {{"  ", "a.zql"}, {"x/y\\z", "Unnamed2.zql"}, {"x_y_z", "x_y_z.zql"}, {"\xc3\xa9", "missing.zql"}};
    for (const auto& rn : renames) {
        Temp typed(rn.typed), old(rn.old), answer, level;
        Script(lxs_Script_scr_rename_level, nullptr, &answer.value, {&typed.value, &old.value});
        Global_Get(OWN_level_name, &level.value);
        Probe(std::string("rename ") + rn.old + " -> " + Text(&answer.value) + " level_name " + Text(&level.value) +
              " old left " + (FileSystem_Exists((std::string(kUsers) + rn.old).c_str()) ? "yes" : "no"));
    }

    // The editor's list of level folders.
    FileSystem_DirectoryCreate((std::string(kUsers) + "Junk").c_str());
    Temp zero(0), ideal(270);
    Global_Set(OWN_x_camera, &zero.value);
    Global_Set(OWN_y_camera, &zero.value);
    Global_Set(OWN_ideal_height, &ideal.value);
    Script(lxs_Script_scr_search_editor_levels, editor, &r);
    for (CInstance* entry : All(47))
        Probe("entry " + Text(OwnSlot(entry, OWN_file)) + " pos " + Text(OwnSlot(entry, OWN_pos)) + " t " +
              Text(OwnSlot(entry, OWN_t)) + " at " + Number(entry->m_x));
    Probe("sliders " + std::to_string(Count(26)) + " new_inst " + Element(OwnSlot(editor, OWN_new_inst), 1) + " cam " +
          (OwnSlot(editor, OWN_cam)->Kind() == VALUE_REAL ? "kept" : "not kept"));

    Temp from("User levels\\[ZQL] 0"), to("Copied\\level"), attributes(16);
    FileSystem_DirectoryCreate("Copied\\level\\old");
    Script(lxs_Script_file_copy_dir, nullptr, &r, {&from.value, &to.value, &attributes.value});
    Probe(std::string("copied header ") + (FileSystem_Exists("Copied\\level\\data.zqd") ? "yes" : "no") + " record " +
          (FileSystem_Exists(("Copied\\level\\Level\\" + Level_RecordFileName(10)).c_str()) ? "yes" : "no") +
          " old kept " + (FileSystem_DirectoryExists("Copied\\level\\old") ? "yes" : "no") + " same bytes " +
          (Level_FileSize("Copied\\level\\data.zqd") == Level_FileSize(std::string(kUsers) + "[ZQL] 0\\data.zqd") ? "yes" : "no"));
}

TEST(LevelE2E, SingleFileLevelsAndLevelManagement)
{
    const OneFrame r = RunOneFrame(SingleFileRun);
    ASSERT_TRUE(r.ended) << r.out;
    EXPECT_EQ(r.probes,
              "editor default -1@480,270/-257 13@352,240/-9 12@416,256/-9 0@432,272/-11 0@416,272/-11 0@400,272/-11 "
              "0@384,272/-11 0@368,272/-11 0@352,272/-11 0@336,272/-11 1@384,224/-10 \n"
              "saved 11 file yes new folder yes\n"
              "Pant_div 0 records 11 player gr=1.000000 obj_type=1.000000 pant_div=1.000000 player_2_x=100.000000 "
              "player_2_y=200.000000 x=384.000000 y=224.000000 \n"
              "saved 12 backup left no\n"
              "Pant_div 1 records 11 player gr=1.000000 obj_type=1.000000 pant_div=1.000000 player_2_x=100.000000 "
              "player_2_y=200.000000 x=384.000000 y=224.000000 \n"
              "play object 0 count 7\n"
              "play object 1 count 1\n"
              "play object 5 count 1\n"
              "play object 6 count 1\n"
              "play object 33 count 1\n"
              "player grav 1 player_2 100 200 pant_div 1\n"
              "editor 12 placeholders, players 1@100,200 0@384,224 \n"
              "empty file: players 1 backup left yes\n"
              "rename a.zql -> Unnamed2 level_name Unnamed2.zql old left no\n"
              "rename Unnamed2.zql -> x_y_z level_name x_y_z.zql old left no\n"
              "rename x_y_z.zql -> x_y_z1 level_name x_y_z1.zql old left no\n"
              "rename missing.zql -> Unnamed2 level_name Unnamed2.zql old left no\n"
              "entry [ZQL] 0\\ pos 0 t 0 at 50\n"
              "sliders 1 new_inst none cam not kept\n"
              "copied header yes record yes old kept yes same bytes yes\n")
        << r.out;
    fs::remove_all(r.folder);
}

}  // namespace
