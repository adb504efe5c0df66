#include "shell/Platform_Services.h"

#include <cstring>

#include "library/ds/Ds_Map.h"
#include "library/json/Json_SecureMap.h"
#include "platform/Platform_System.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "shell/Achievement_Cache.h"

namespace {
struct LanguageRow {
    uint16_t id;
    const char* code;
};
// Primary language ids and their codes, searched from the first row.
constexpr LanguageRow kLanguageTable[] = {
    {0x36, "af"},  {0x1C, "sq"},  {0x84, "gsw"}, {0x5E, "am"},  {0x01, "ar"},  {0x2B, "hy"},  {0x4D, "as"},
    {0x2C, "az"},  {0x6D, "ba"},  {0x2D, "eu"},  {0x23, "be"},  {0x45, "bn"},  {0x7E, "br"},  {0x02, "bg"},
    {0x92, "ku"},  {0x5C, "chr"}, {0x03, "ca"},  {0x04, "zh"},  {0x83, "co"},  {0x1A, "hr"},  {0x05, "cs"},
    {0x06, "da"},  {0x8C, "prs"}, {0x65, "dv"},  {0x13, "nl"},  {0x09, "en"},  {0x25, "et"},  {0x38, "fo"},
    {0x64, "fil"}, {0x0B, "fi"},  {0x0C, "fr"},  {0x62, "fy"},  {0x56, "gl"},  {0x37, "ka"},  {0x07, "de"},
    {0x08, "el"},  {0x6F, "kl"},  {0x47, "gu"},  {0x68, "ha"},  {0x75, "haw"}, {0x0D, "he"},  {0x39, "hi"},
    {0x0E, "hu"},  {0x0F, "is"},  {0x70, "ig"},  {0x21, "id"},  {0x5D, "iu"},  {0x3C, "ga"},  {0x34, "xh"},
    {0x35, "zu"},  {0x10, "it"},  {0x11, "ja"},  {0x4B, "kn"},  {0x3F, "kk"},  {0x53, "kh"},  {0x86, "qut"},
    {0x87, "rw"},  {0x57, "kok"}, {0x12, "ko"},  {0x40, "ky"},  {0x54, "lo"},  {0x26, "lv"},  {0x27, "lt"},
    {0x2E, "dsb"}, {0x6E, "lb"},  {0x2F, "mk"},  {0x3E, "ms"},  {0x4C, "ml"},  {0x3A, "mt"},  {0x81, "mi"},
    {0x7A, "arn"}, {0x4E, "mr"},  {0x7C, "moh"}, {0x50, "mn"},  {0x61, "ne"},  {0x14, "no"},  {0x82, "oc"},
    {0x48, "or"},  {0x63, "ps"},  {0x15, "pl"},  {0x16, "pt"},  {0x67, "ff"},  {0x46, "pa"},  {0x6B, "quz"},
    {0x18, "ro"},  {0x17, "rm"},  {0x19, "ru"},  {0x85, "sah"}, {0x3B, "smn"}, {0x4F, "sa"},  {0x6C, "nso"},
    {0x32, "tn"},  {0x5B, "si"},  {0x1B, "sk"},  {0x24, "sl"},  {0x0A, "es"},  {0x41, "sw"},  {0x1D, "sv"},
    {0x5A, "syr"}, {0x28, "tg"},  {0x5F, "tzm"}, {0x49, "ta"},  {0x44, "tt"},  {0x4A, "te"},  {0x1E, "th"},
    {0x51, "bo"},  {0x73, "ti"},  {0x1F, "tr"},  {0x42, "tk"},  {0x22, "uk"},  {0x2E, "hsb"}, {0x20, "ur"},
    {0x80, "ug"},  {0x43, "uz"},  {0x2A, "vi"},  {0x52, "cy"},  {0x88, "wo"},  {0x78, "ii"},  {0x6A, "yo"},
};
constexpr const char* kNoLanguage = "--";

bool SystemHasDesktop() { return PlatformSys_HasDesktop(); }
constexpr UrlLauncher kSystemLauncher = {SystemHasDesktop, PlatformSys_OpenInBrowser};
UrlLauncher s_launcher = kSystemLauncher;

// "ll_TT.codeset@modifier": the language part ends at "_", "." or "@".
size_t LanguageLength(const char* locale) { return strcspn(locale, "_.@"); }

int32_t UrlFailure(const char* text)
{
    g_DebugConsole->Output("%s", text);
    Error_ReportRuntime("Could not launch openUrl", false);
    return 1;
}
}  // namespace

const char* PlatformLanguage_FromLocale(const char* locale)
{
    if (!locale) return kNoLanguage;
    const size_t n = LanguageLength(locale);
    for (const LanguageRow& row : kLanguageTable) {
        if (strlen(row.code) != n || strncmp(row.code, locale, n) != 0) continue;
        // The first row of the same language id wins, as the id search does.
        for (const LanguageRow& first : kLanguageTable)
            if (first.id == row.id) return first.code;
    }
    return kNoLanguage;
}

std::string PlatformRegion_FromLocale(const char* locale)
{
    if (!locale) return std::string();
    const char* p = locale + LanguageLength(locale);
    if (*p != '_') return std::string();
    ++p;
    return std::string(p, strcspn(p, ".@"));
}

double Platform_GetDpiX() { return PlatformSys_DpiX(); }
double Platform_GetDpiY() { return PlatformSys_DpiY(); }
double Platform_GetOSVersion() { return PlatformSys_OSVersion(); }
const char* Platform_GetLanguageCode() { return PlatformLanguage_FromLocale(PlatformSys_LocaleName().c_str()); }

char* Platform_GetRegionCode()
{
    const std::string region = PlatformRegion_FromLocale(PlatformSys_LocaleName().c_str());
    char* text = static_cast<char*>(LX_ALLOC(region.size() + 1));
    if (text) memcpy(text, region.c_str(), region.size() + 1);
    return text;
}

bool Platform_IsNetworkConnected() { return PlatformSys_IsNetworkConnected(); }

std::string OpenURL_Normalise(const char* url)
{
    std::string s = url ? url : "";
    for (char& c : s)
        if (c == '\\') c = '/';
    size_t i = 0;
    while (i + 1 < s.size()) {
        if (s[i] != '/' || s[i + 1] != '/') {
            ++i;
            continue;
        }
        // Slashes that follow a scheme's colon are kept, all of them: a local
        // file's address is "file://" and its absolute path, "file:///home/...".
        size_t runStart = i;
        while (runStart > 0 && s[runStart - 1] == '/') --runStart;
        if (runStart > 0 && s[runStart - 1] == ':') {
            ++i;
        } else {
            s.erase(i, 1);  // examined again at the same place
        }
    }
    return s;
}

void OpenURL_SetLauncher(const UrlLauncher* launcher) { s_launcher = launcher ? *launcher : kSystemLauncher; }

int32_t OpenURL(const char* url)
{
    const std::string address = OpenURL_Normalise(url);
    // Nothing is started where no window could be shown: the address goes to
    // the console so a headless run still says what it would have opened.
    if (!s_launcher.hasDesktop()) {
        g_DebugConsole->Output("OpenURL: %s\n", address.c_str());
        return 0;
    }
    bool found = true;
    if (s_launcher.launch(address.c_str(), &found)) return 0;
    return UrlFailure(found ? "OpenURL: ShellExecute failed." : "OpenURL: Failed to identify registry key.");
}

int32_t Platform_GetInfoMap()
{
    const std::string description = PlatformSys_GraphicsDescription();
    const int32_t map = static_cast<int32_t>(DsMap_CreateLocked());
    DsMap_AddStringLocked(map, "video_adapter_description", description.c_str());
    for (const char* key : {"video_adapter_vendorid", "video_adapter_deviceid", "video_adapter_subsysid",
                            "video_adapter_revision", "video_adapter_dedicatedvideomemory",
                            "video_adapter_dedicatedsystemmemory", "video_adapter_sharedsystemmemory"})
        DsMap_AddRealLocked(map, key, 0);
    // The device pointers of a Direct3D back end: this one has none to give.
    for (const char* key : {"video_d3d11_device", "video_d3d11_context"}) {
        RValue k, v;
        RValue_InitString(&k, key);
        RValue_InitPtr(&v, nullptr);
        DsMap_AddValue(map, &k, &v);
        RValue_Free(&k);
    }
    return map;
}

std::string Platform_GetDeviceID() { return SecureMap_MachineId(); }

int32_t Platform_GetDeviceType() { return -1; }
int32_t Platform_GetOrientation() { return 0; }
int32_t Platform_GetCPUDetails() { return 0; }
const char* Achievements_GetPlayerPrefix() { return "player"; }
bool Achievements_SendAchievement(int32_t, const char*) { return false; }
bool Achievements_SendScore(int32_t, const char*, int32_t) { return false; }
bool Achievements_LoginStatus() { return false; }
void Achievements_InitAvailability() { Achievements_SetAvailable(false); }
