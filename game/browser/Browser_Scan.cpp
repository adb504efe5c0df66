// The level scan: one entry of the user level folder per scan step. Each
// level folder's header is deciphered into memory (never on disk), its keys
// become a LevelSummary stored as JSON text in `lvls`, and a selection at the
// same index is refreshed from it. The folder search yields its names sorted
// without regard to letter case, so the list comes out in name order. A
// damaged header (one that cannot be read, or whose password, version or
// numbers cannot be used) is listed as a level that cannot be opened, with
// its usable values and a console line saying why: the player sees it and
// can delete it, and every other level stays as it was. Names and
// descriptions are held to what a player can type.
#include <cmath>
#include <cstdlib>
#include <string>

#include "bridge/Bridge_Units_Decl.h"
#include "browser/Browser_Glue.h"
#include "levels/Level_Files.h"
#include "levels/Level_Glue.h"
#include "levels/Level_SafeSave.h"
#include "library/file/File_System.h"
#include "library/ini/IniFile.h"
#include "runtime/Array_Ref.h"
#include "runtime/Console.h"

using namespace bridge;
using play::Own;
using play::SetOwn;

namespace browser {
namespace {

constexpr int32_t kFolderAttribute = 16;
constexpr double kKilo = 1024, kMega = 1048576;

// The ini readers: the stored text, or the default when the key is missing;
// a number is the text read as one (0 when it is none).
std::string IniText(const IniFile& ini, const char* section, const char* key, const char* def)
{
    const IniKey* k = ini.FindKey(section, key);
    return k ? k->value : def;
}

double IniReal(const IniFile& ini, const char* section, const char* key, double def)
{
    const IniKey* k = ini.FindKey(section, key);
    return k ? std::atof(k->value) : def;
}

struct Header {
    std::string name, date, description, id, user, version;
    double pantDiv, size, attempts, verify, saved;
};

// The eleven values in the order the scan reads them.
Header ReadHeader(CInstance* self, const std::string& path, std::string* damage)
{
    IniFile ini;
    const bool loaded = LevelHeader_Read(path, &ini);
    *damage = loaded ? LevelHeader_Damage(ini) : "its header cannot be read";
    Header h;
    h.name = Level_BoundedText(Level_FromBase64(IniText(ini, "Data", "Name", "FATAL_READELVL_ERROR_1")), kNewNameCap);
    h.date = Level_BoundedText(IniText(ini, "Data", "Date", levelglue::Today(self).c_str()), kNewNameCap);
    h.pantDiv = IniReal(ini, "Data", "Pant_div", 0);
    h.size = IniReal(ini, "Data", "Level_size", -1);
    h.attempts = IniReal(ini, "Data", "Attempts", 0);
    h.description = Level_BoundedText(Level_FromBase64(IniText(ini, "Data", "Description", "")), kDescriptionCap);
    h.id = Level_BoundedText(IniText(ini, "Data", "ID", "N/A"), kNewNameCap);
    h.user = Level_BoundedText(IniText(ini, "Data", "User", "N/A"), kNewNameCap);
    h.verify = IniReal(ini, "Controllers", "Verify", 0);
    h.version = IniText(ini, "Controllers", "LX_version", kGameVersion);
    h.saved = IniReal(ini, "Controllers", "Saved", 0);
    return h;
}

// A damaged level is listed as one that cannot be opened; what cannot be
// used takes its default, so nothing shown or compared breaks.
void MarkDamaged(const std::string& entry, const std::string& damage, Header* h)
{
    g_DebugConsole->Output("Level %s is damaged (%s): it is listed but cannot be opened\n", entry.c_str(),
                           damage.c_str());
    if (!Level_IsVersionText(h->version.c_str())) h->version = kGameVersion;
    for (double* number : {&h->pantDiv, &h->attempts, &h->verify})
        if (!std::isfinite(*number) || std::fabs(*number) > kMega * kMega) *number = 0;
    if (!std::isfinite(h->size) || h->size < 0 || h->size > kMega * kMega) h->size = -1;
    h->saved = 0;
}

void MapSet(CInstance* self, double map, const char* key, RValue* value)
{
    Temp id(map), k(key), r;
    Call(self, self, FN_ds_map_set, &r.value, &id, &k, value);
}

void MapSetText(CInstance* self, double map, const char* key, const std::string& text)
{
    Temp v(text.c_str());
    MapSet(self, map, key, &v.value);
}

void MapSetReal(CInstance* self, double map, const char* key, double d)
{
    Temp v(d);
    MapSet(self, map, key, &v.value);
}

// The twelve keys of the summary, in their order, as JSON text.
void Summarise(CInstance* self, const std::string& entry, const Header& h, const std::string& size, RValue* out)
{
    const double map = play::Fn(self, FN_ds_map_create, {});
    MapSetText(self, map, "lvl_file", entry + "\\");
    MapSetText(self, map, "lvl_name", h.name);
    MapSetText(self, map, "lvl_date", h.date);
    MapSetReal(self, map, "lvl_pant_div", h.pantDiv);
    MapSetText(self, map, "lvl_size", size);
    MapSetReal(self, map, "lvl_verify", h.verify);
    MapSetText(self, map, "lvl_lx_version", h.version);
    MapSetReal(self, map, "lvl_saved", h.saved);
    MapSetReal(self, map, "lvl_attempts", h.attempts);
    MapSetText(self, map, "lvl_description", h.description);
    MapSetText(self, map, "lvl_user", h.user);
    MapSetText(self, map, "lvl_id", h.id);
    Temp id(map);
    Call(self, self, FN_json_encode, out, &id);
    play::Fn(self, FN_ds_map_destroy, {map});
}

double ListLength(CInstance* self)
{
    Temp n;
    Call(self, self, FN_array_length_1d, &n.value, Own_Ref(self, OWN_lvls));
    return n.Real();
}

// A selection at this index takes the fresh summary and its wrapped text.
void RefreshSelection(CInstance* self, int32_t k, RValue* summary, const std::string& description)
{
    if (!play::True(play::GElement(OWN_lvl_data, 0)) || !play::Same(play::GElement(OWN_lvl_data, 1), k)) return;
    SetSelection(1, k, summary);
    play::Fn(self, FN_draw_set_font, {kListFont});
    Temp text(description.c_str()), wrapped;
    Wrap(self, &text.value, &wrapped.value);
    Own_Set(self, OWN_new_desc, &wrapped.value);
    play::Fn(self, FN_draw_set_font, {-1});
}

void AddLevel(CInstance* self, const std::string& entry, const std::string& path)
{
    std::string damage;
    Header h = ReadHeader(self, path, &damage);
    if (!damage.empty()) MarkDamaged(entry, damage, &h);
    const std::string size = Scan_SizeText(self, h.size, double(Level_FileSize(path)));
    const auto k = static_cast<int32_t>(ListLength(self));
    Temp summary, zero(0);
    Summarise(self, entry, h, size, &summary.value);
    RValue_SetArrayElement(Own_Ref(self, OWN_lvls), &summary.value, k);
    RValue_SetArrayElement(Own_Ref(self, OWN_lvls_col), &zero.value, k);
    RefreshSelection(self, k, &summary.value, h.description);
}

void FinishScan(CInstance* self)
{
    SetOwn(self, OWN_y_btn, W());
    SetOwn(self, OWN_y_to, 0);
    SetOwn(self, OWN_finding_lvls, 0);
    FileFind_Close();
}

}  // namespace

std::string Scan_SizeText(CInstance* self, double levelSize, double headerBytes)
{
    if (play::Same(levelSize, -1)) return "FATAL_ERROR_FSIZE1";
    const double total = levelSize + headerBytes;
    if (play::Less(total, kKilo)) return Printed(self, total) + " B";
    if (play::Less(total, kMega)) return Printed(self, total / kKilo) + " KB";
    return Printed(self, total / kMega) + " MB";
}

void Scan_Step(CInstance* self)
{
    const std::string users = levelglue::UsersFolder();
    const char* found = nullptr;
    if (play::Same(Own(self, OWN_lvl_nmb), -1)) {
        found = FileFind_First((users + "*").c_str(), kFolderAttribute);
        Temp undefined;
        Own_Set(self, OWN_lvls, &undefined.value);
        Own_Set(self, OWN_lvls_col, &undefined.value);
    } else {
        found = FileFind_Next();
    }
    const std::string entry = found ? found : "";
    if (entry.empty()) return FinishScan(self);
    // A save cut off earlier is put right before its header is judged.
    LevelSave_Recover(users + entry + "\\");
    const std::string path = users + entry + "\\data.zqd";
    if (FileSystem_Exists(path.c_str()))
        AddLevel(self, entry, path);
    else if (FileSystem_EntryExists(path.c_str()))
        g_DebugConsole->Output("Level %s is damaged (its header is no file that can be read): it is not listed\n",
                               entry.c_str());
    SetOwn(self, OWN_lvl_nmb, Own(self, OWN_lvl_nmb) + 1);
    play::SetOwnElement(self, OWN_timer, kScanSlot, 5);
}

}  // namespace browser
