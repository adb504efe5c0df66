// The files of a level on disk (see Level_Files.h).
#include "levels/Level_Files.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "levels/Levels_Cipher.h"
#include "levels/Levels_Setting.h"
#include "library/digest/Digest_Md5.h"
#include "library/file/File_System.h"
#include "library/file/LoadSave.h"
#include "library/ini/IniFile.h"
#include "runtime/Base64.h"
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

std::string Level_RealText(double value)
{
    char text[400];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

bool LevelHeader_Read(const std::string& path, IniFile* ini)
{
    std::string plain;
    const bool loaded = Level_ReadDeciphered(path, Level_HeaderKey(), &plain);
    ini->ParseText(plain.c_str());
    return loaded;
}

bool LevelHeader_Write(const std::string& path, IniFile* ini)
{
    size_t length = 0;
    char* text = ini->ToText(&length);
    const std::string plain(text, length);
    LX_FREE(text);
    std::vector<uint8_t> bytes(plain.begin(), plain.end());
    return Cipher_EncipherToFile(path.c_str(), bytes.data(), bytes.size(), Level_HeaderKey());
}

int64_t Level_WriteEnciphered(const std::string& path, const std::string& plain, const std::string& key)
{
    const std::vector<uint8_t> bytes(plain.begin(), plain.end());
    Cipher_EncipherToFile(path.c_str(), bytes.data(), bytes.size(), key);
    return Level_FileSize(path);
}

bool Level_ReadDeciphered(const std::string& path, const std::string& key, std::string* plain)
{
    std::vector<uint8_t> bytes;
    const bool loaded = Cipher_DecipherFile(path.c_str(), key, &bytes);
    size_t n = 0;
    while (n < bytes.size() && bytes[n] != 0) ++n;
    plain->assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    return loaded;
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
                           const std::string& password)
{
    const std::string key = Level_RecordKey(password);
    int64_t size = 0;
    for (size_t i = 0; i < records.size(); ++i)
        size += Level_WriteEnciphered(folder + "Level\\" + Level_RecordFileName(static_cast<int64_t>(i)), records[i], key);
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
