#pragma once
// The files of a level on disk: the record file names, the record key, the
// enciphered header read into memory and written back, enciphered record
// files, and the small pieces of text work the level scripts share. Nothing
// here leaves plain text on disk: a reader deciphers into memory and a
// writer enciphers in memory, writes a temporary file beside the target and
// renames it over, so an interrupted write leaves the previous file whole.
// A reader takes a level file only when it is a regular file of the size
// such a file can have, so a damaged file costs a console line, not the game.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class IniFile;

// The largest level files read: far beyond what the game writes (a header
// holds a few short keys, a record one object, a single-file level every
// record of a level), and a bound on what a damaged file can cost.
constexpr size_t kLevelHeaderLimit = size_t(64) << 10;
constexpr size_t kLevelRecordLimit = size_t(64) << 10;
constexpr size_t kSingleFileLevelLimit = size_t(64) << 20;
// The most object records a level may say it holds.
constexpr double kLevelRecordsMax = 1000000;

// "[ZQL] " + n + "\": the folder name of level number n.
std::string Level_FolderName(int n);
// The lowest n from 0 up whose folder `usersFolder` + "[ZQL] " + n + "\"
// does not exist.
int Level_FirstFreeNumber(const std::string& usersFolder);
// base64(md5 of the UTF-16 form of n's decimal text) + ".zqol".
std::string Level_RecordFileName(int64_t n);
// The key of a level's records: key-table entry 0 followed by the password.
std::string Level_RecordKey(const std::string& password);
// The key of headers and of the single-file levels of the save scripts.
const std::string& Level_HeaderKey();

// The pieces of a records text, each ended by "|"; text after the last "|"
// is not a record.
std::vector<std::string> Level_SplitRecords(const std::string& text);
// The default level: eleven records, each followed by "|".
std::string Level_DefaultText();

// The records text of a single-file level's plain text: the Base64 of
// [Level] Content in the ini form, else the text with its line breaks dropped.
std::string Level_RecordsOfSingleFile(const std::string& plain);

// Base64 of the text, and the text of a Base64 value (decoding ends at the
// first byte 0).
std::string Level_Base64(const std::string& text);
std::string Level_FromBase64(const std::string& text);
// The text cut after its first `characters` UTF-8 characters: what is shown
// of a name or a description is held to what a player can type, whatever a
// file holds.
std::string Level_BoundedText(const std::string& text, size_t characters);
// The value as "%f" writes it (six decimals), as the ini layer stores reals.
std::string Level_RealText(double value);

// The header (or any level file keyed by the header key) deciphered into the
// ini; false, after a console line saying why, when it cannot be loaded (the
// ini is then empty).
bool LevelHeader_Read(const std::string& path, IniFile* ini, size_t limit = kLevelHeaderLimit);
// The ini's text enciphered into the file, durably: every file written
// before it (the level's records) reaches the disk first, so a header never
// names records a power cut could lose. False (the old file left as it was)
// when it cannot be written.
bool LevelHeader_Write(const std::string& path, IniFile* ini);
// What makes a header unusable, in a few words, or the empty text when
// nothing does: no password, a version that is no version, or a count, size
// or flag that is no number or out of its range. Missing keys are not
// damage: their readers take defaults.
std::string LevelHeader_Damage(const IniFile& ini);
// Whether a text can be a version: digits and dots, at most 32 of them.
bool Level_IsVersionText(const char* text);

// The plain text enciphered with the key into the file (replaced in one
// step); the file's size on disk afterwards (the old file's, or 0, when the
// write failed).
int64_t Level_WriteEnciphered(const std::string& path, const std::string& plain, const std::string& key);
// The file deciphered with the key into a text that ends at the first byte 0;
// false, after a console line saying why, when it is missing, not a regular
// file, longer than `limit` bytes or unreadable.
bool Level_ReadDeciphered(const std::string& path, const std::string& key, std::string* plain,
                          size_t limit = kLevelRecordLimit);
// The plain text of enciphered bytes read from a file: deciphered in place
// with the key, ended at the first byte 0.
void Level_DecipherText(std::vector<uint8_t>& bytes, const std::string& key, std::string* plain);

// The record folder of a level (its "Level\" folder) resolved once for a run
// of record reads: where the game's folder and the save area hold it, as the
// name resolvers place every file in it, and whether it is a folder there.
// A record then costs the look-ups of its own file and nothing more: the
// resolvers' work on the folder (the current folder, the roots, matching
// the letter case of each folder, a listing of the game folder when the
// level is not there) is the same for every record of the level.
struct LevelRecordFolder {
    struct Place {
        std::string folder;      // resolved, without a trailing "/"
        bool isFolder = false;   // a folder exists there
        bool matchCase = false;  // inside a root whose names match without regard to case
    };
    std::string written;  // as the game names it, ending in "\\"
    std::string full;     // its full path as written, before either resolver
    Place bundle, save;
    // False when each file name must go through the resolvers on its own: a
    // folder named from outside the current folder, a game or save folder
    // not known, or a folder a dialog made a whitelisted place.
    bool resolved = false;
};
LevelRecordFolder LevelRecordFolder_Resolve(const std::string& folder);

enum LevelRecordFile {
    RECORD_FILE_NONE,      // no readable file of that name in either place
    RECORD_FILE_UNUSABLE,  // not a regular file, too large or unreadable (a console line says which)
    RECORD_FILE_READ,
};
// Record `file` of the folder read as file_exists and the cipher's reader
// find it (the save area's copy when it is a readable file, else the game's
// own) and deciphered with the key into `plain`, bounded as any record.
LevelRecordFile LevelRecordFolder_Read(const LevelRecordFolder& folder, const std::string& file,
                                       const std::string& key, std::string* plain);

// The size in bytes of a save-area file, 0 when there is none.
int64_t Level_FileSize(const std::string& path);

// Writes each record text, enciphered with the key of the password, as record
// number 0, 1, ... in the folder's "Level\"; the sum of the files' sizes.
// With `stop`, asked before each record: when it answers true the writing
// ends there and *stopped says so.
int64_t Level_WriteRecords(const std::string& folder, const std::vector<std::string>& records,
                           const std::string& password, bool (*stop)() = nullptr, bool* stopped = nullptr);
