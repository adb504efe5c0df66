// The defaults of the cipher setting, chosen once: every file the game has
// written depends on them; and the reading of a player's setting file.
#include "levels/Levels_Setting.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "library/file/File_Names.h"
#include "library/ini/IniFile.h"
#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "runtime/Thread.h"

namespace {

const CipherSetting kDefaults = {
    {"K-qyGkwWEpFIv#x$)i$eOy5AgfYXs.{@M,eEN5@e)*K|mzB#K^-,q; amber_lantern_417",
     "w~%G2z!2>:E8Zzv(h,h9u#b+GX8j{?IM+4ZI>DB:WDF:=,zwj]yX) quiet_harbour_208",
     "W.oimP!39zln-k|>W6fmM<J%lXP@kJOK1h+]L*6ht}^>QHoyL3z2S copper_thistle_953"},
    "1msYVUULaTChwDjKPyBblHhmSNtdhOMB",
    "c5flkp1hHDiH1OUX2jPZJdTVIqauLxxfR",
    37,
    11,
    203,
    300,
    91,
};

CipherSetting s_setting = kDefaults;

constexpr const char* kSection = "cipher";

// The file the environment names, else the one beside the data file; empty
// when neither is known. `named` is true for a file the player named.
std::string SettingPath(bool* named)
{
    char* fromEnvironment = Platform_GetEnvironmentVariable(kCipherSettingVariable);
    std::string path = fromEnvironment ? fromEnvironment : "";
    if (fromEnvironment) LX_FREE(fromEnvironment);
    *named = !path.empty();
    if (path.empty() && !File_GameFolder().empty()) path = File_GameFolder() + kCipherSettingFile;
    return path;
}

bool ReadWhole(const std::string& path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream bytes;
    bytes << in.rdbuf();
    *text = bytes.str();
    return !in.bad();
}

bool TakeText(const IniFile& ini, const char* key, std::string* out)
{
    const char* value = ini.ReadText(kSection, key, nullptr);
    if (!value) return true;
    if (!*value) return false;
    *out = value;
    return true;
}

bool TakeNumber(const IniFile& ini, const char* key, long lowest, long highest, int* out)
{
    const char* value = ini.ReadText(kSection, key, nullptr);
    if (!value) return true;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(value, &end, 10);
    if (end == value || *end || errno || n < lowest || n > highest) return false;
    *out = int(n);
    return true;
}

// The first value that is not acceptable, or null when all are.
const char* Take(const IniFile& ini, CipherSetting* s)
{
    const char* const keyNames[] = {"level_key_0", "level_key_1", "level_key_2"};
    for (int i = 0; i < 3; ++i)
        if (!TakeText(ini, keyNames[i], &s->levelKeys[i])) return keyNames[i];
    if (!TakeText(ini, "single_file_key", &s->singleFileKey)) return "single_file_key";
    if (!TakeText(ini, "account_key", &s->accountKey)) return "account_key";
    if (!TakeNumber(ini, "start_value", 0, 255, &s->startValue)) return "start_value";
    if (!TakeNumber(ini, "lower_bound", 0, 255, &s->lowerBound)) return "lower_bound";
    if (!TakeNumber(ini, "upper_bound", 0, 255, &s->upperBound)) return "upper_bound";
    if (!TakeNumber(ini, "rehash_period", 1, 0x7FFFFFFF, &s->rehashPeriod)) return "rehash_period";
    if (!TakeNumber(ini, "byte_offset", 0, 255, &s->byteOffset)) return "byte_offset";
    if (s->lowerBound > s->upperBound) return "lower_bound";
    if (s->startValue < s->lowerBound || s->startValue > s->upperBound) return "start_value";
    return nullptr;
}

}  // namespace

const CipherSetting& Cipher_Setting() { return s_setting; }

void Cipher_SetSetting(const CipherSetting* setting) { s_setting = setting ? *setting : kDefaults; }

bool Cipher_LoadSetting()
{
    s_setting = kDefaults;
    bool named = false;
    const std::string path = SettingPath(&named);
    std::string text;
    if (path.empty() || !ReadWhole(path, &text)) {
        if (named) g_DebugConsole->Output("Cipher setting: %s cannot be read; the defaults stay\n", path.c_str());
        return false;
    }
    IniFile ini;
    ini.ParseText(text.data(), text.size());
    CipherSetting taken = kDefaults;
    if (const char* refused = Take(ini, &taken)) {
        g_DebugConsole->Output("Cipher setting: %s in %s is not valid; the defaults stay\n", refused, path.c_str());
        return false;
    }
    s_setting = taken;
    return true;
}
