// The files of a level on disk (see Level_Files.h).
#include "levels/Level_Files.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "levels/Levels_Cipher.h"
#include "levels/Levels_Setting.h"
#include "library/digest/Digest_Md5.h"
#include "library/file/File_System.h"
#include "library/file/File_Names.h"
#include "library/file/LoadSave.h"
#include "library/ini/IniFile.h"
#include "platform/Platform_Files.h"
#include "runtime/Base64.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"

std::string Level_FolderName(int n) { return "[ZQL] " + std::to_string(n) + "\\"; }

int Level_FirstFreeNumber(const std::string& usersFolder)
{
    int n = 0;
    while (FileSystem_DirectoryExists((usersFolder + Level_FolderName(n)).c_str())) ++n;
    return n;
}

std::string Level_RecordFileName(int64_t n)
{
    // The decimal text is ASCII, so its UTF-16 form is each byte and a zero.
    const std::string digits = std::to_string(n);
    std::string units;
    for (char c : digits) {
        units += c;
        units += '\0';
    }
    Md5Context ctx;
    Md5_Init(&ctx);
    Md5_Update(&ctx, units.data(), units.size());
    Md5_Final(&ctx);
    char hex[33];
    Md5_HexInto(&ctx, hex);
    return Level_Base64(hex) + ".zqol";
}

std::string Level_RecordKey(const std::string& password) { return Level_HeaderKey() + password; }

const std::string& Level_HeaderKey() { return Cipher_Setting().levelKeys[0]; }

std::vector<std::string> Level_SplitRecords(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', start)) {
        pieces.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return pieces;
}

std::string Level_Base64(const std::string& text)
{
    std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
    Base64_Encode(text.data(), text.size(), out.data());
    out.resize(out.size() - 1);
    return out;
}

std::string Level_FromBase64(const std::string& text)
{
    std::string out(Base64_DecodedLength(text.c_str()) + 1, '\0');
    Base64_Decode(text.c_str(), out.size(), out.data(), true);
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

std::string Level_BoundedText(const std::string& text, size_t characters)
{
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that does not continue one.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (seen++ == characters) return text.substr(0, i);
    }
    return text;
}

std::string Level_RealText(double value)
{
    char text[400];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

bool LevelHeader_Read(const std::string& path, IniFile* ini, size_t limit)
{
    std::string plain;
    const bool loaded = Level_ReadDeciphered(path, Level_HeaderKey(), &plain, limit);
    ini->ParseText(plain.c_str());
    return loaded;
}

bool LevelHeader_Write(const std::string& path, IniFile* ini)
{
    size_t length = 0;
    char* text = ini->ToText(&length);
    const std::vector<uint8_t> bytes(text, text + length);
    LX_FREE(text);
    // The records were written without waiting for the disk; they reach it
    // here, in one flush, before the header that names them does.
    const std::string save = File_SaveFolder();
    if (!save.empty()) Files_SyncFileSystemOf(save.c_str());
    return Cipher_EncipherToFile(path.c_str(), bytes.data(), bytes.size(), Level_HeaderKey(), FILE_WRITE_DURABLE);
}

bool Level_IsVersionText(const char* text)
{
    const size_t n = std::strlen(text);
    if (n == 0 || n > 32) return false;
    for (size_t i = 0; i < n; ++i)
        if (!(text[i] == '.' || (text[i] >= '0' && text[i] <= '9'))) return false;
    return true;
}

namespace {

// A key that is missing is no damage; one whose number is not finite or
// lies outside [low, high] is.
bool NumberOutside(const IniFile& ini, const char* section, const char* key, double low, double high)
{
    const IniKey* k = ini.FindKey(section, key);
    if (!k) return false;
    const double d = std::atof(k->value);
    return !std::isfinite(d) || d < low || d > high;
}

}  // namespace

std::string LevelHeader_Damage(const IniFile& ini)
{
    const IniKey* password = ini.FindKey("Controllers", "Password");
    if (!password || !password->value[0]) return "no password";
    const IniKey* version = ini.FindKey("Controllers", "LX_version");
    if (version && !Level_IsVersionText(version->value)) return "a version that is no version";
    constexpr double kBytesMax = 1e15;
    if (NumberOutside(ini, "Controllers", "Obj_nmb", -1, kLevelRecordsMax)) return "an object count out of range";
    if (NumberOutside(ini, "Data", "Level_size", -1, kBytesMax)) return "a size out of range";
    if (NumberOutside(ini, "Data", "Attempts", 0, kBytesMax)) return "an attempt count out of range";
    if (NumberOutside(ini, "Data", "Pant_div", -kBytesMax, kBytesMax)) return "a flag that is no number";
    for (const char* flag : {"Verify", "Saved"})
        if (NumberOutside(ini, "Controllers", flag, -kBytesMax, kBytesMax)) return "a flag that is no number";
    return std::string();
}

int64_t Level_WriteEnciphered(const std::string& path, const std::string& plain, const std::string& key)
{
    const std::vector<uint8_t> bytes(plain.begin(), plain.end());
    // A record needs no flush of its own: the header written after the
    // records flushes them all at once.
    Cipher_EncipherToFile(path.c_str(), bytes.data(), bytes.size(), key, FILE_WRITE_ATOMIC);
    return Level_FileSize(path);
}

void Level_DecipherText(std::vector<uint8_t>& bytes, const std::string& key, std::string* plain)
{
    Cipher_Transform(bytes.data(), bytes.size(), false, key);
    size_t n = 0;
    while (n < bytes.size() && bytes[n] != 0) ++n;
    plain->assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

bool Level_ReadDeciphered(const std::string& path, const std::string& key, std::string* plain, size_t limit)
{
    std::vector<uint8_t> bytes;
    const FileReadResult read = Cipher_ReadFile(path.c_str(), limit, &bytes);
    plain->clear();
    if (read != FILE_READ_OK) {
        g_DebugConsole->Output("Level file %s is %s\n", path.c_str(), Files_ReadResultText(read));
        return false;
    }
    Level_DecipherText(bytes, key, plain);
    return true;
}

namespace {

// One place of the record folder from its resolver's answer.
LevelRecordFolder::Place PlaceOf(std::string resolved)
{
    LevelRecordFolder::Place place;
    if (resolved.size() > 1 && resolved.back() == '/') resolved.pop_back();
    place.folder = resolved;
    place.isFolder = Files_KindOf(resolved.c_str()) == FILE_KIND_FOLDER;
    place.matchCase =
        Files_PathInside(resolved, File_GameFolder()) || Files_PathInside(resolved, File_SaveFolder());
    return place;
}

// The readable file of that name in the place, its name's letter case
// matched as the resolvers match it; empty when there is none. Nothing lies
// in a folder that is not there: that costs no look-up at all.
std::string ReadableIn(const LevelRecordFolder::Place& place, const std::string& file)
{
    if (!place.isFolder) return std::string();
    std::string full = place.folder + "/" + file;
    if (place.matchCase) Files_MatchCase(full, place.folder + "/", place.folder + "/");
    return Files_Readable(full.c_str()) ? full : std::string();
}

// A name the folder's places hold as one entry.
bool PlainFileName(const std::string& file)
{
    return !file.empty() && file.find_first_of("/\\") == std::string::npos && !Files_IsDotEntry(file.c_str());
}

}  // namespace

LevelRecordFolder LevelRecordFolder_Resolve(const std::string& folder)
{
    LevelRecordFolder f;
    f.written = folder;
    std::string name = folder;
    while (!name.empty() && (name.back() == '\\' || name.back() == '/')) name.pop_back();
    f.full = Files_FullPath(name.c_str());
    const std::string current = Files_CurrentFolder();
    // Only a folder named below the current folder is placed the same way
    // for every name in it by both resolvers, with nothing to report.
    if (name.empty() || Files_NativePath(name.c_str())[0] == '/' || !Files_PathInside(f.full, current) ||
        File_GameFolder().empty() || File_SaveFolder().empty() ||
        Whitelist_Allows(SaveWhitelist, f.full.c_str()))
        return f;
    f.bundle = PlaceOf(LoadSave_BundleName(name.c_str()));
    f.save = PlaceOf(LoadSave_SaveName(name.c_str()));
    f.resolved = !f.bundle.folder.empty() && !f.save.folder.empty();
    return f;
}

LevelRecordFile LevelRecordFolder_Read(const LevelRecordFolder& folder, const std::string& file,
                                       const std::string& key, std::string* plain)
{
    plain->clear();
    const std::string written = folder.written + file;
    if (!folder.resolved || !PlainFileName(file) ||
        Whitelist_Allows(SaveWhitelist, (folder.full + "/" + file).c_str())) {
        if (!FileSystem_Exists(written.c_str())) return RECORD_FILE_NONE;
        return Level_ReadDeciphered(written, key, plain) ? RECORD_FILE_READ : RECORD_FILE_UNUSABLE;
    }
    std::vector<uint8_t> bytes;
    // The usual case, a record in the save area under its own name, is one
    // open and read: the look-ups below (the name's entry, its kind, its
    // permission) each walk the whole path again, which on a level of
    // thousands of records is most of the load. Any other outcome is judged
    // by them as before, so it answers and reports exactly as they do.
    if (folder.save.isFolder) {
        const std::string direct = folder.save.folder + "/" + file;
        if (Files_ReadRegular(direct.c_str(), kLevelRecordLimit, &bytes) == FILE_READ_OK) {
            Level_DecipherText(bytes, key, plain);
            return RECORD_FILE_READ;
        }
    }
    std::string full = ReadableIn(folder.save, file);
    if (full.empty()) full = ReadableIn(folder.bundle, file);
    if (full.empty()) return RECORD_FILE_NONE;
    const FileReadResult read = Files_ReadRegular(full.c_str(), kLevelRecordLimit, &bytes);
    if (read != FILE_READ_OK) {
        g_DebugConsole->Output("Level file %s is %s\n", written.c_str(), Files_ReadResultText(read));
        return RECORD_FILE_UNUSABLE;
    }
    Level_DecipherText(bytes, key, plain);
    return RECORD_FILE_READ;
}

int64_t Level_FileSize(const std::string& path)
{
    const std::string full = LoadSave_SaveName(path.c_str());
    if (full.empty()) return 0;
    std::error_code error;
    const auto size = std::filesystem::file_size(std::filesystem::path(full), error);
    return error ? 0 : static_cast<int64_t>(size);
}

int64_t Level_WriteRecords(const std::string& folder, const std::vector<std::string>& records,
                           const std::string& password, bool (*stop)(), bool* stopped)
{
    if (stopped) *stopped = false;
    const std::string key = Level_RecordKey(password);
    // The record folder is resolved once: the name of a file not yet written
    // is matched against every entry of its folder without regard to case,
    // which, record after record, would cost the square of their number.
    const std::string first = LoadSave_WritableSaveName((folder + "Level\\" + Level_RecordFileName(0)).c_str());
    if (first.empty()) return 0;
    File_CreateFolderOf(first.c_str());
    const std::string disk = first.substr(0, first.find_last_of('/') + 1);
    int64_t size = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (stop && stop()) {
            if (stopped) *stopped = true;
            break;
        }
        std::vector<uint8_t> bytes(records[i].begin(), records[i].end());
        Cipher_Transform(bytes.data(), bytes.size(), true, key);
        const std::string path = disk + Level_RecordFileName(static_cast<int64_t>(i));
        // No flush per record: the header written after them flushes all.
        if (Files_WriteWhole(path.c_str(), bytes.data(), bytes.size(), FILE_WRITE_ATOMIC))
            size += static_cast<int64_t>(bytes.size());
        else
            g_DebugConsole->Output("Cipher: could not write %s\n", path.c_str());
    }
    return size;
}

std::string Level_DefaultText()
{
    std::string text = "{ \"obj_type\": 1.000000, \"x\": 384.000000, \"y\": 224.000000 }|";
    for (int i = 0; i < 7; ++i)
        text += "{ \"image_yscale\": 1.000000, \"obj_type\": 0.000000, \"image_angle\": 0.000000, \"x\":" +
                std::to_string(336 + 16 * i) + ", \"image_xscale\": 1.000000, \"ID\": 0.000000, \"y\": 272.000000 }|";
    text += "{ \"image_yscale\": 1.000000, \"obj_type\": 12.000000, \"image_angle\": 0.000000, \"x\": 416.000000, "
            "\"image_xscale\": 1.000000, \"y\": 256.000000 }|";
    text += "{ \"image_yscale\": 1.000000, \"obj_type\": 13.000000, \"image_angle\": 0.000000, \"x\": 352.000000, "
            "\"image_xscale\": 1.000000, \"y\": 240.000000 }|";
    text += "{ \"obj_type\": -1.000000, \"x\": 768.000000, \"y\": 496.000000 }|";
    return text;
}

std::string Level_RecordsOfSingleFile(const std::string& plain)
{
    IniFile ini;
    ini.ParseText(plain.c_str());
    if (ini.FindSection("Level")) return Level_FromBase64(ini.ReadText("Level", "Content", ""));
    // The raw form: records with line breaks anywhere, which are dropped.
    std::string text;
    for (char c : plain)
        if (c != '\r' && c != '\n') text += c;
    return text;
}
