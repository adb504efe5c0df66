// The platform built-ins that do real work on this desktop: operating-system
// and runner queries, GUI sizing, per-device mouse queries, virtual keys,
// web addresses, base64 and digests, the application surface switches and
// launching another game file.
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "draw/Room_Draw.h"
#include "gamedata/Game_Header.h"
#include "library/digest/Digest_Md5.h"
#include "library/digest/Digest_Sha1.h"
#include "library/ds/Ds_Builtins.h"
#include "library/file/File_Names.h"
#include "library/file/LoadSave.h"
#include "library/text/String_Utf8.h"
#include "render/Graphics_DisplayM.h"
#include "render/Graphics_FunctionsM.h"
#include "render/Window_Views.h"
#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Base64.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/MemoryManager.h"
#include "runtime/Timing.h"
#include "shell/Platform_Builtins.h"
#include "shell/Platform_Rows.h"
#include "shell/Platform_Services.h"
#include "shell/Runner_CommandLine.h"
#include "shell/Runner_State.h"
#include "world/IO_Main.h"
#include "world/IO_Pause.h"
#include "world/IO_VirtualKeys.h"
#include "world/Room_WindowMap.h"

namespace {
constexpr size_t kPathArea = 1024;
constexpr size_t kFileDigestPiece = 2048;

struct PlatformSettings {
    float tilt[3] = {0, 0, 0};  // nothing writes them on this platform
    bool keypadOpen = false;
    uint8_t releaseChecks = 1;
};
PlatformSettings s_settings;

bool IsString(const RValue* args, int index) { return args[index].Kind() == VALUE_STRING; }

bool StartsWithNoCase(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (!*text || tolower((unsigned char)*text) != tolower((unsigned char)*prefix)) return false;
    return true;
}

// ---------------------------------------------------------------- virtual keys

void F_VirtualKeyAdd(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Result_SetReal(result, IO_AddVirtualKey(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                            Arg_GetInt32(args, 3), Arg_GetInt32(args, 4)));
}

// The slot of a handle, or null after the report.
VirtualKey* SlotOfHandle(const RValue* args)
{
    const int index = Arg_GetInt32(args, 0) - 1;
    if (index < 0 || index >= kVirtualKeySlots) {
        Error_ReportRuntime("Illegal virtual key handle", false);
        return nullptr;
    }
    return IO_GetVirtualKey(index);
}

void F_VirtualKeyDelete(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (VirtualKey* k = SlotOfHandle(args)) IO_FreeVirtualKey(k->index);
}

void F_VirtualKeyShow(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (VirtualKey* k = SlotOfHandle(args)) k->flags |= kVirtualKeyShown;
}

void F_VirtualKeyHide(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (VirtualKey* k = SlotOfHandle(args)) k->flags &= uint16_t(~kVirtualKeyShown);
}

// ---------------------------------------------------------------- web addresses

// A file name as an address: "file://" and the absolute path of the copy in
// the save area, else of the bundled one; empty when neither exists (false).
bool FileAddress(const char* name, std::string* address)
{
    char path[kPathArea] = {};
    if (LoadSave_SaveFileExists(name)) {
        LoadSave_SavePath(path, sizeof path, name);
    } else if (LoadSave_BundleFileExists(name)) {
        LoadSave_BundlePath(path, sizeof path, name);
    } else {
        return false;
    }
    address->clear();
    if (path[0]) *address = std::string("file://") + (path[0] == '/' ? "" : "/") + path;
    return true;
}

void F_UrlOpen(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, 0);
    if (argc != 1) return Error_ReportRuntime("Illegal argument count", false);
    if (!IsString(args, 0)) return Error_ReportRuntime("Illegal argument type", false);
    const char* text = Arg_GetString(args, 0);
    const char* colon = strchr(text, ':');
    if (!colon || colon - text == 1) {
        std::string address;
        if (!FileAddress(text, &address))
            return Error_ReportRuntime("Protocol missing from URL. Should start with http, https, mailto etc or "
                                       "reference a saved or included file.",
                                       false);
        if (!address.empty()) Result_SetReal(result, OpenURL(address.c_str()));
        return;
    }
    if (StartsWithNoCase(text, "file:/")) return Error_ReportRuntime("file URI protocol not support.", false);
    Result_SetReal(result, OpenURL(text));
}

// The target and options are ignored: the address is opened as url_open does.
void F_UrlOpenExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    F_UrlOpen(result, self, other, argc <= 0 ? argc : 1, args);
}

void F_UrlGetDomain(RValue& result, CInstance*, CInstance*, int, RValue*) { Result_SetString(result, "localhost"); }

// ---------------------------------------------------------------- runner and os queries

template <int Value>
void F_Number(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, Value);
}

void F_GetDevice(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, Platform_GetDeviceType());
}

void F_GetCPUDetails(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, Platform_GetCPUDetails());
}

void F_GetConfig(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetString(result, g_GameHeader.configName);
}

void F_GetTimer(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, double(Timing_NowMicroseconds()));
}

// The machine's identifier stays out of the map: the game lists every value
// on screen, and nothing of ours needs to tell one machine from another.
void F_OSGetInfo(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, Platform_GetInfoMap());
}

void F_OSGetLanguage(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetString(result, Platform_GetLanguageCode());
}

void F_OSGetRegion(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetText(result, Platform_GetRegionCode());
}

void F_OSIsNetworkConnected(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, Platform_IsNetworkConnected() ? 1 : 0);
}

void F_OSIsPaused(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, PauseLatch_IsPaused() ? 1 : 0);
}

void F_WindowHasFocus(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, GR_WindowHasFocus() ? 1 : 0);
}

// The back end's power-save switch does nothing here; the argument is still read.
void F_OSPowersaveEnable(RValue&, CInstance*, CInstance*, int, RValue* args) { (void)Arg_GetBool(args, 0); }

// The back end's orientation lock does nothing on a desktop.
void F_OSLockOrientation(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    (void)Arg_GetInt32(args, 0);
    Result_SetReal(result, 0);
}

// ---------------------------------------------------------------- display and GUI

void F_DisplayGetDpiX(RValue& result, CInstance*, CInstance*, int, RValue*) { Result_SetReal(result, Platform_GetDpiX()); }
void F_DisplayGetDpiY(RValue& result, CInstance*, CInstance*, int, RValue*) { Result_SetReal(result, Platform_GetDpiY()); }

void F_DisplayGetGuiWidth(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    const int32_t w = int32_t(Gui_Settings().width);
    Result_SetReal(result, w >= 0 ? w : Platform_GetDisplayWidth());
}

void F_DisplayGetGuiHeight(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    const int32_t h = int32_t(Gui_Settings().height);
    Result_SetReal(result, h >= 0 ? h : Platform_GetDisplayHeight());
}

void ApplyGuiNow()
{
    if (GR_DeviceReady()) GUI_ApplyTransform();
}

void F_DisplaySetGuiSize(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    GuiSizeSettings& g = Gui_Settings();
    g.width = float(Arg_GetInt32(args, 0));
    g.height = float(Arg_GetInt32(args, 1));
    g.maximise = false;
    g.offsetX = g.offsetY = kGuiOffsetUnset;
    g.scaleX = g.scaleY = 1.0f;
    ApplyGuiNow();
    Result_SetReal(result, 0);
}

void F_DisplaySetGuiMaximise(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    GuiSizeSettings& g = Gui_Settings();
    g.maximise = true;
    g.offsetX = g.offsetY = kGuiOffsetUnset;
    g.scaleX = g.scaleY = 1.0f;
    g.width = g.height = -1.0f;
    if (argc >= 1) g.scaleX = float(Arg_GetReal(args, 0));
    if (argc >= 2) g.scaleY = float(Arg_GetReal(args, 1));
    if (argc >= 3) g.offsetX = Arg_GetReal(args, 2);
    if (argc >= 4) g.offsetY = Arg_GetReal(args, 3);
    ApplyGuiNow();
}

// ---------------------------------------------------------------- mouse devices

template <int (*Check)(int, int)>
void F_MouseCheck(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Result_SetReal(result, Check(Arg_GetInt32(args, 1), Arg_GetInt32(args, 0)));
}

void F_MouseX(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Result_SetReal(result, Device_GetRoomMouseX(Arg_GetInt32(args, 0)));
}

void F_MouseY(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Result_SetReal(result, Device_GetRoomMouseY(Arg_GetInt32(args, 0)));
}

void F_MouseRawX(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Result_SetReal(result, Device_GetRawMouseX(Arg_GetInt32(args, 0)));
}

void F_MouseRawY(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    Result_SetReal(result, Device_GetRawMouseY(Arg_GetInt32(args, 0)));
}

// axis 0: x, 1: y. Outside devices 0 to 9 the result stays as prepared.
template <int Axis>
void F_MouseToGui(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const int device = Arg_GetInt32(args, 0);
    if (device < 0 || device >= kIODevices) return;
    float gui[2] = {0, 0};
    GUI_WindowToGui(float(Device_GetRawMouseX(device)), float(Device_GetRawMouseY(device)), &gui[0], &gui[1]);
    Result_SetReal(result, std::floor(gui[Axis]));
}

template <int Axis>
void F_Tilt(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, s_settings.tilt[Axis]);
}

void F_IsKeypadOpen(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, s_settings.keypadOpen ? 1 : 0);
}

// ---------------------------------------------------------------- base64 and digests

void F_Base64Encode(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* text = Arg_GetString(args, 0);
    const size_t n = strlen(text);
    std::vector<char> out(n * 4 / 3 + 4 + 1, '\0');
    Base64_Encode(text, n, out.data());
    Result_SetString(result, out.data());
}

// The decoded bytes end at the first zero byte: stored names were made so.
void F_Base64Decode(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* text = Arg_GetString(args, 0);
    const size_t size = strlen(text) * 3 / 4 + 4;
    std::vector<char> out(size, '\0');
    Base64_Decode(text, size, out.data(), true);
    Result_SetString(result, out.data());
}

// One 16-bit little-endian unit per character of the UTF-8 text (characters
// beyond 16 bits keep their low 16 bits: stored names were made so).
std::vector<uint8_t> Utf16Units(const char* text)
{
    std::vector<uint8_t> bytes;
    const char* p = text;
    while (*p) {
        const uint32_t c = Utf8_Decode(&p);
        bytes.push_back(uint8_t(c & 0xFF));
        bytes.push_back(uint8_t((c >> 8) & 0xFF));
    }
    return bytes;
}

struct Md5Digest {
    Md5Context ctx;
    Md5Digest() { Md5_Init(&ctx); }
    void Add(const void* p, size_t n) { Md5_Update(&ctx, p, n); }
    std::string Finish()
    {
        Md5_Final(&ctx);
        char hex[33];
        Md5_HexInto(&ctx, hex);
        return hex;
    }
};

struct Sha1Digest {
    Sha1Context ctx;
    Sha1Digest() { Sha1_Reset(&ctx); }
    void Add(const void* p, size_t n) { Sha1_Input(&ctx, p, n); }
    std::string Finish()
    {
        Sha1_Result(&ctx);
        char hex[41];
        Sha1_HexInto(&ctx, hex);
        return hex;
    }
};

template <typename Digest>
void F_DigestUtf8(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* text = Arg_GetString(args, 0);
    Digest d;
    d.Add(text, strlen(text));
    Result_SetString(result, d.Finish().c_str());
}

template <typename Digest>
void F_DigestUnicode(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const std::vector<uint8_t> units = Utf16Units(Arg_GetString(args, 0));
    Digest d;
    d.Add(units.data(), units.size());
    Result_SetString(result, d.Finish().c_str());
}

// A save-area file is fed in pieces; a bundled one in one piece.
template <typename Digest>
void F_DigestFile(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* name = Arg_GetString(args, 0);
    Digest d;
    if (LoadSave_SaveFileExists(name)) {
        size_t size = 0;
        uint8_t* bytes = LoadSave_ReadSaveFile(name, &size);
        if (!bytes) return Result_SetString(result, "");
        for (size_t at = 0; at < size; at += kFileDigestPiece)
            d.Add(bytes + at, size - at < kFileDigestPiece ? size - at : kFileDigestPiece);
        LX_FREE(bytes);
    } else if (LoadSave_BundleFileExists(name)) {
        size_t size = 0;
        uint8_t* bytes = LoadSave_ReadBundleFile(name, &size);
        if (!bytes) return Result_SetString(result, "");
        d.Add(bytes, size);
        LX_FREE(bytes);
    } else {
        return Result_SetString(result, "");
    }
    Result_SetString(result, d.Finish().c_str());
}

// ---------------------------------------------------------------- release mode and surface

void F_ReleaseMode(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const bool checked = Arg_GetReal(args, 0) < 0.5;
    // LX_PENDING: the vertex writers' unchecked forms come with vertex buffers.
    Ds_SetGridAccessors(checked);
    s_settings.releaseChecks = checked ? 1 : 0;
}

void F_SurfaceEnable(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    AppSurface_SetEnabled(Arg_GetReal(args, 0) > 0.5);
}

void F_SurfaceIsEnabled(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, AppSurface_GetEnabled() ? 1 : 0);
}

void F_SurfaceDrawEnable(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    AppSurface_SetDrawAutomatically(Arg_GetReal(args, 0) > 0.5);
}

void F_ApplicationGetPosition(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    const DrawRect r = AppSurface_GetDrawRect();
    const double values[4] = {double(r.left), double(r.top), double(r.right), double(r.bottom)};
    ReturnRealArray(result, 4, values);
}

// ---------------------------------------------------------------- another game

void F_PlayerLaunchArgs(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetString(result, CommandLine_LaunchParameter());
}

void F_PlayerRestarted(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, g_FirstPass ? 0 : 1);
}

std::string SavePath(const char* name)
{
    char path[kPathArea] = {};
    LoadSave_SavePath(path, sizeof path, name);
    return path;
}

void F_PlayerRun(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const std::string game = Arg_GetString(args, 0);
    const std::string folder = Arg_GetString(args, 1);
    std::string gamePath;
    if (LoadSave_SaveFileExists(game.c_str()) || !LoadSave_BundleFileExists(game.c_str())) {
        gamePath = SavePath(game.c_str());
    } else {
        char path[kPathArea] = {};
        LoadSave_BundlePath(path, sizeof path, game.c_str());
        gamePath = path;
    }
    const std::string saveFolder = SavePath(folder.c_str());
    const std::string launching = SavePath(GetSavePrePend());
    LoadSave_SetLaunchingSaveFolder(launching.c_str());
    Runner_QueueGameChange(gamePath.c_str(), Runner_GetFirstGamePath(), saveFolder.c_str());
    g_DebugConsole->Output("Launching game from trg_player_run..\n");
}

void F_StubReal(RValue& result, CInstance*, CInstance*, int, RValue*) { Result_SetReal(result, 0); }
void F_StubString(RValue& result, CInstance*, CInstance*, int, RValue*) { Result_SetString(result, ""); }

// ---------------------------------------------------------------- rows

constexpr BuiltinTableRow kVirtualKeys[] = {
    {"Trevant_AddVirtualKey", F_VirtualKeyAdd, 5}, {"Trevant_DeleteVirtualKey", F_VirtualKeyDelete, 1},
    {"Trevant_ShowVirtualKey", F_VirtualKeyShow, 1}, {"Trevant_HideVirtualKey", F_VirtualKeyHide, 1},
    {"virtual_key_add", F_VirtualKeyAdd, 5},       {"virtual_key_delete", F_VirtualKeyDelete, 1},
    {"virtual_key_show", F_VirtualKeyShow, 1},     {"virtual_key_hide", F_VirtualKeyHide, 1},
};
constexpr BuiltinTableRow kWeb[] = {
    {"url_open", F_UrlOpen, 1},          {"Trevant_OpenURL", F_UrlOpen, 1},
    {"url_open_ext", F_UrlOpenExt, 2},   {"Trevant_OpenURL_ext", F_UrlOpenExt, 2},
    {"url_open_full", F_UrlOpenExt, 3},  {"Trevant_OpenURL_full", F_UrlOpenExt, 3},
    {"url_get_domain", F_UrlGetDomain, 1},
};
constexpr BuiltinTableRow kRunner[] = {
    {"Trevant_GetPlatform", F_Number<0>, 0}, {"Trevant_GetDevice", F_GetDevice, 0},
    {"Trevant_GetCPUDetails", F_GetCPUDetails, 0}, {"Trevant_GetConfig", F_GetConfig, 0},
    {"Trevant_GetTimer", F_GetTimer, 0},     {"get_timer", F_GetTimer, 0},
};
constexpr BuiltinTableRow kOS[] = {
    {"os_get_config", F_GetConfig, 0},         {"os_get_info", F_OSGetInfo, 0},
    {"os_get_language", F_OSGetLanguage, 0},   {"os_get_region", F_OSGetRegion, 0},
    {"os_check_permission", F_Number<0>, 1},   {"os_request_permission", F_Number<0>, 1},
    {"code_is_compiled", F_Number<1>, 0},
};
constexpr BuiltinTableRow kDisplay[] = {
    {"display_get_dpi_x", F_DisplayGetDpiX, 0},          {"display_get_dpi_y", F_DisplayGetDpiY, 0},
    {"display_get_gui_width", F_DisplayGetGuiWidth, 0},  {"display_get_gui_height", F_DisplayGetGuiHeight, 0},
    {"display_set_gui_size", F_DisplaySetGuiSize, 2},    {"display_set_gui_maximise", F_DisplaySetGuiMaximise, 2},
    {"display_set_gui_maximize", F_DisplaySetGuiMaximise, 2},
};
constexpr BuiltinTableRow kMouse[] = {
    {"Trevant_MouseCheckButton", F_MouseCheck<IO_CheckButtonDown>, 2},
    {"Trevant_MouseCheckButtonPressed", F_MouseCheck<IO_CheckButtonPressed>, 2},
    {"Trevant_MouseCheckButtonReleased", F_MouseCheck<IO_CheckButtonReleased>, 2},
    {"Trevant_MouseX", F_MouseX, 1},
    {"Trevant_MouseY", F_MouseY, 1},
    {"Trevant_MouseXRaw", F_MouseRawX, 1},
    {"Trevant_MouseYRaw", F_MouseRawY, 1},
    {"device_mouse_check_button", F_MouseCheck<IO_CheckButtonDown>, 2},
    {"device_mouse_check_button_pressed", F_MouseCheck<IO_CheckButtonPressed>, 2},
    {"device_mouse_check_button_released", F_MouseCheck<IO_CheckButtonReleased>, 2},
    {"device_mouse_x", F_MouseX, 1},
    {"device_mouse_y", F_MouseY, 1},
    {"device_mouse_raw_x", F_MouseRawX, 1},
    {"device_mouse_raw_y", F_MouseRawY, 1},
    {"device_mouse_x_to_gui", F_MouseToGui<0>, 1},
    {"device_mouse_y_to_gui", F_MouseToGui<1>, 1},
    {"Trevant_GetTiltX", F_Tilt<0>, 0},
    {"Trevant_GetTiltY", F_Tilt<1>, 0},
    {"Trevant_GetTiltZ", F_Tilt<2>, 0},
    {"device_get_tilt_x", F_Tilt<0>, 0},
    {"device_get_tilt_y", F_Tilt<1>, 0},
    {"device_get_tilt_z", F_Tilt<2>, 0},
    {"Trevant_IsKeypadOpen", F_IsKeypadOpen, 0},
    {"device_is_keypad_open", F_IsKeypadOpen, 0},
};
constexpr BuiltinTableRow kPause[] = {
    {"Trevant_OSPauseEvent", F_OSIsPaused, 0},
    {"os_is_paused", F_OSIsPaused, 0},
    {"window_has_focus", F_WindowHasFocus, 0},
};
constexpr BuiltinTableRow kDigests[] = {
    {"base64_encode", F_Base64Encode, 1},
    {"base64_decode", F_Base64Decode, 1},
    {"md5_string_utf8", F_DigestUtf8<Md5Digest>, 1},
    {"md5_string_unicode", F_DigestUnicode<Md5Digest>, 1},
    {"md5_file", F_DigestFile<Md5Digest>, 1},
    {"sha1_string_utf8", F_DigestUtf8<Sha1Digest>, 1},
    {"sha1_string_unicode", F_DigestUnicode<Sha1Digest>, 1},
    {"sha1_file", F_DigestFile<Sha1Digest>, 1},
};
constexpr BuiltinTableRow kNetwork[] = {{"os_is_network_connected", F_OSIsNetworkConnected, 0}};
constexpr BuiltinTableRow kPower[] = {{"os_powersave_enable", F_OSPowersaveEnable, 1}};
constexpr BuiltinTableRow kOrientation[] = {{"os_lock_orientation", F_OSLockOrientation, 1}};
constexpr BuiltinTableRow kSurfaceSwitches[] = {
    {"lxs_release_mode", F_ReleaseMode, 1},
    {"application_surface_enable", F_SurfaceEnable, 1},
    {"application_surface_is_enabled", F_SurfaceIsEnabled, 0},
    {"application_surface_draw_enable", F_SurfaceDrawEnable, 1},
};
constexpr BuiltinTableRow kSurfacePosition[] = {{"application_get_position", F_ApplicationGetPosition, 0}};
constexpr BuiltinTableRow kPlayer[] = {
    {"trg_player_launch_args", F_PlayerLaunchArgs, 0},
    {"trg_player_restarted", F_PlayerRestarted, 0},
    {"trg_player_run", F_PlayerRun, 4},
};
constexpr BuiltinTableRow kExtensionStubs[] = {
    {"extension_stubfunc_real", F_StubReal, 0},
    {"extension_stubfunc_string", F_StubString, 0},
};
}  // namespace

const PlatformRowGroup kPlatformVirtualKeyRows = PlatformGroup(kVirtualKeys);
const PlatformRowGroup kPlatformWebRows = PlatformGroup(kWeb);
const PlatformRowGroup kPlatformRunnerRows = PlatformGroup(kRunner);
const PlatformRowGroup kPlatformOSRows = PlatformGroup(kOS);
const PlatformRowGroup kPlatformDisplayRows = PlatformGroup(kDisplay);
const PlatformRowGroup kPlatformMouseRows = PlatformGroup(kMouse);
const PlatformRowGroup kPlatformPauseRows = PlatformGroup(kPause);
const PlatformRowGroup kPlatformDigestRows = PlatformGroup(kDigests);
const PlatformRowGroup kPlatformNetworkRows = PlatformGroup(kNetwork);
const PlatformRowGroup kPlatformPowerRows = PlatformGroup(kPower);
const PlatformRowGroup kPlatformOrientationRows = PlatformGroup(kOrientation);
const PlatformRowGroup kPlatformSurfaceSwitchRows = PlatformGroup(kSurfaceSwitches, 1);
const PlatformRowGroup kPlatformSurfacePositionRows = PlatformGroup(kSurfacePosition);
const PlatformRowGroup kPlatformPlayerRows = PlatformGroup(kPlayer);
const PlatformRowGroup kPlatformExtensionStubRows = PlatformGroup(kExtensionStubs);

void GUI_WindowToGui(float x, float y, float* gx, float* gy)
{
    const float* m = Gui_WindowToGui();
    *gx = x * m[0] + y * m[4] + m[12];
    *gy = x * m[1] + y * m[5] + m[13];
}

int Device_GetRawMouseX(int device) { return IO_GetMouseX(device); }
int Device_GetRawMouseY(int device) { return IO_GetMouseY(device); }

uint8_t Platform_ReleaseChecks() { return s_settings.releaseChecks; }

void PlatformBuiltins_Reset()
{
    s_settings = PlatformSettings();
    Gui_Settings() = GuiSizeSettings();
}
