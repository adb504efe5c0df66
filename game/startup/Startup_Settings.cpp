// The settings file and the account file as the start-up loader reads them
// (see Startup_Settings.h). The settings go through the engine's ini
// built-ins, so only one ini file is ever open and the file is written on
// close only when a repair changed it.
#include "startup/Startup_Settings.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"
#include "levels/Levels_Cipher.h"
#include "levels/Levels_Setting.h"
#include "library/file/File_Names.h"
#include "library/file/File_System.h"
#include "library/ini/IniFile.h"
#include "platform/Platform_Files.h"
#include "runtime/Console.h"

using namespace bridge;

namespace startup {
namespace {

constexpr const char* kSettingsFile = "User_data.zqx";
constexpr const char* kAccountFile = "User_account.zqx";
// The largest account file read: a few short keys are all it holds.
constexpr size_t kAccountFileLimit = size_t(64) << 10;

double IniReal(CInstance* self, CInstance* other, const char* section, const char* key, double fallback)
{
    Temp r, s(section), k(key), d(fallback);
    Call(self, other, FN_ini_read_real, &r.value, &s.value, &k.value, &d.value);
    return r.Real();
}

bool IniHas(CInstance* self, CInstance* other, Function f, const char* section, const char* key = nullptr)
{
    Temp r, s(section), k(key ? key : "");
    if (key)
        Call(self, other, f, &r.value, &s.value, &k.value);
    else
        Call(self, other, f, &r.value, &s.value);
    return Truthy(&r.value);
}

// One channel of the colour as two (or more) lower-case hexadecimal digits:
// dec2hex, padded with "0" by string_fill. The channel is held to 0..255
// first, since a longer text would be misread as a colour later.
std::string Channel(CInstance* self, CInstance* other, double value)
{
    Temp hex, filled, channel(CallReals(self, other, FN_clamp, value, 0, 255)), fill("0"), two(2);
    RValue* hexArgs[] = {&channel.value};
    lxs_Script_dec2hex(self, other, &hex.value, 1, hexArgs);
    RValue* fillArgs[] = {&hex.value, &fill.value, &two.value};
    lxs_Script_string_fill(self, other, &filled.value, 3, fillArgs);
    const char* text = RValue_GetStringText(&filled.value);
    return text ? text : "";
}

// The older colour section becomes the colour text of "player_options".
void ConvertPlayerColour(CInstance* self, CInstance* other)
{
    const char* section = "player_color";
    const double hue = IniReal(self, other, section, "hue", 0);
    const double saturation = IniReal(self, other, section, "saturation", 0);
    const double value = IniReal(self, other, section, "value", 255);
    const double colour = CallReals(self, other, FN_make_colour_hsv, hue, saturation, value);
    const double red = IniReal(self, other, section, "red", CallReals(self, other, FN_colour_get_red, colour));
    const double green = IniReal(self, other, section, "green", CallReals(self, other, FN_colour_get_green, colour));
    const double blue = IniReal(self, other, section, "blue", CallReals(self, other, FN_colour_get_blue, colour));
    const std::string text =
        Channel(self, other, red) + Channel(self, other, green) + Channel(self, other, blue);
    Temp hex(text.c_str());
    Global_Set(OWN_hex_col, &hex.value);
    Temp r, s(section), options("player_options"), key("color");
    Call(self, other, FN_ini_section_delete, &r.value, &s.value);
    Call(self, other, FN_ini_write_string, &r.value, &options.value, &key.value, &hex.value);
}

void ReadColour(CInstance* self, CInstance* other)
{
    Temp value, s("player_options"), k("color"), d("ffffff");
    Call(self, other, FN_ini_read_string, &value.value, &s.value, &k.value, &d.value);
    Global_Set(OWN_hex_col, &value.value);
}

void ReadGameSettings(CInstance* self, CInstance* other)
{
    Temp os;
    Builtin_Get(self, VAR_os_type, ARRAY_INDEX_NONE, &os.value);
    const double type = os.Real();
    // os_ios and os_android show the touch controls by default.
    const double touch = type == 3 || type == 4 ? 1 : 0;
    const char* section = "game_settings";
    const struct {
        OwnName global;
        const char* key;
        double fallback;
    } before[] = {{OWN_gamepad_size, "gamepad_size", 1}, {OWN_joy_type, "joy_type", 0}, {OWN_resolution, "resolution", 3}};
    for (const auto& s : before) Global_SetReal(s.global, IniReal(self, other, section, s.key, s.fallback));
    {
        Temp value, s(section), k("languaje"), d("Ingl\xC3\xA9s");
        Call(self, other, FN_ini_read_string, &value.value, &s.value, &k.value, &d.value);
        Global_Set(OWN_languaje, &value.value);
    }
    const struct {
        OwnName global;
        const char* key;
        double fallback;
    } after[] = {{OWN_vsync, "vsync", 1},           {OWN_custom_cursor, "custom_cursor", 1},
                 {OWN_show_cursor, "show_cursor", 1}, {OWN_touch_controls, "touch_controls", touch},
                 {OWN_hide_particles, "hide_particles", 0}, {OWN_fx_volume, "fx_volume", 1},
                 {OWN_mus_volume, "mus_volume", 1}, {OWN_gen_volume, "gen_volume", 1},
                 {OWN_force_cpu, "force_cpu", 5},   {OWN_prec_data, "prec_data", 1}};
    for (const auto& s : after) Global_SetReal(s.global, IniReal(self, other, section, s.key, s.fallback));
    // Fewer than one level object a step would never finish a level's load.
    Global_SetReal(OWN_force_cpu, CallReals(self, other, FN_clamp, Global_Real(OWN_force_cpu), 1, 50));
}

}  // namespace

void Settings_ReadAtStart(CInstance* self, CInstance* other, SavedWindow* window)
{
    // The cipher's keys first: the account and level files read from here on
    // are enciphered with them.
    Cipher_LoadSetting();
    // Something else where the save area belongs: the game runs on its
    // defaults and says why nothing it keeps will last.
    std::string area = File_SaveFolder();
    if (area.size() > 1) area.pop_back();  // the trailing "/" would ask for a folder
    FileStatus status;
    if (!area.empty() && Files_Status(area.c_str(), &status) && status.kind != FILE_KIND_FOLDER)
        g_DebugConsole->Output("The save area %s is not a folder: nothing the game keeps can be saved\n", area.c_str());
    Temp r, file(kSettingsFile);
    Call(self, other, FN_ini_open, &r.value, &file.value);
    if (IniHas(self, other, FN_ini_section_exists, "player_color"))
        ConvertPlayerColour(self, other);
    else
        ReadColour(self, other);
    ReadGameSettings(self, other);
    if (IniHas(self, other, FN_ini_key_exists, "game_settings", "spr_player")) {
        Temp s("game_settings"), k("spr_player");
        Call(self, other, FN_ini_key_delete, &r.value, &s.value, &k.value);
    }
    const char* section = "window_data";
    window->x = IniReal(self, other, section, "x", CallReals(self, other, FN_display_get_width) / 2 - 240);
    window->y = IniReal(self, other, section, "y", CallReals(self, other, FN_display_get_height) / 2 - 135);
    window->width = IniReal(self, other, section, "width", 480);
    window->height = IniReal(self, other, section, "height", 270);
    Call(self, other, FN_ini_close, &r.value);
}

void Account_ReadAtStart(CInstance* self, CInstance* other)
{
    {
        Temp exists, name(kAccountFile);
        Call(self, other, FN_file_exists, &exists.value, &name.value);
        // Made empty as every file of the game is written: in one step, a
        // link at the name replaced rather than written through. A name
        // taken by something unusable (a folder, a file nobody may read) is
        // left alone: it may be the player's to mend.
        if (!Truthy(&exists.value) && !FileSystem_EntryExists(kAccountFile)) Cipher_SaveFile(kAccountFile, nullptr, 0);
    }
    // Deciphered into memory: a crash never leaves the account file plain.
    std::vector<uint8_t> plain;
    const FileReadResult read = Cipher_ReadFile(kAccountFile, kAccountFileLimit, &plain);
    if (read != FILE_READ_OK) {
        g_DebugConsole->Output("The account file %s is %s: the first skin is taken\n", kAccountFile,
                               Files_ReadResultText(read));
    }
    Cipher_Transform(plain.data(), plain.size(), false, Cipher_Setting().accountKey);
    size_t n = 0;
    while (n < plain.size() && plain[n] != 0) ++n;
    IniFile ini;
    ini.ParseText(reinterpret_cast<const char*>(plain.data()), n);
    const char* stored = ini.ReadText("Player", "spr_player", nullptr);
    double skin = stored ? std::atof(stored) : 0;
    // Only the four skins are drawable.
    if (!(skin >= 0 && skin <= 3) || skin != std::floor(skin)) skin = 0;
    Global_SetReal(OWN_spr_player, skin);
}

}  // namespace startup
