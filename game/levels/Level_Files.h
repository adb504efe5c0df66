#pragma once
// The files of a level on disk: the record file names, the record key, the
// enciphered header read into memory and written back, enciphered record
// files, and the small pieces of text work the level scripts share. Nothing
// here leaves plain text on disk: a reader deciphers into memory and a
// writer enciphers in memory, writes a temporary file beside the target and
// renames it over, so an interrupted write leaves the previous file whole.
#include <cstdint>
#include <string>
#include <vector>

class IniFile;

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
// The value as "%f" writes it (six decimals), as the ini layer stores reals.
std::string Level_RealText(double value);

// The header (or any level file keyed by the header key) deciphered into the
// ini; false, after the file layer's error, when it cannot be loaded.
bool LevelHeader_Read(const std::string& path, IniFile* ini);
// The ini's text enciphered into the file; false (the old file left as it
// was) when it cannot be written.
bool LevelHeader_Write(const std::string& path, IniFile* ini);

// The plain text enciphered with the key into the file; the file's size on
// disk afterwards (the old file's, or 0, when the write failed).
int64_t Level_WriteEnciphered(const std::string& path, const std::string& plain, const std::string& key);
// The file deciphered with the key into a text that ends at the first byte 0;
// false, after the file layer's error, when it cannot be loaded.
bool Level_ReadDeciphered(const std::string& path, const std::string& key, std::string* plain);
// The size in bytes of a save-area file, 0 when there is none.
int64_t Level_FileSize(const std::string& path);

// Writes each record text, enciphered with the key of the password, as record
// number 0, 1, ... in the folder's "Level\"; the sum of the files' sizes.
int64_t Level_WriteRecords(const std::string& folder, const std::vector<std::string>& records,
                           const std::string& password);
