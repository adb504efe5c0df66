// The start-up loader (object 27): Create reads the settings and the account
// file, places the window, starts the vsync timeline, finds the player's
// levels and creates the text and music controllers; Step brings one level
// up to date every 5 steps and moves the progress bar; Draw GUI shows the
// logo, the progress text and the bar, fading in after 60 steps and out
// once every level is done, when the loader leaves for the next room.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "bridge/Bridge_Code.h"
#include "bridge/Bridge_Units_Decl.h"
#include "levels/Level_Files.h"
#include "levels/Level_Glue.h"
#include "library/file/File_System.h"
#include "library/ini/IniFile.h"
#include "runtime/Array_Ref.h"
#include "runtime/Console.h"
#include "startup/Startup_Inherited.h"
#include "startup/Startup_Settings.h"
#include "world/Instance.h"

using namespace bridge;
using namespace levelglue;

namespace {

constexpr double kDisplayController = 23;
constexpr double kTextController = 29;
constexpr double kMusicController = 31;
constexpr double kLogo = 76;
constexpr double kLoaderFont = 2;
constexpr double kTimelineVsync = 1;
constexpr int32_t kTimers = 10;
// Steps before anything is shown, and the steps between two levels.
constexpr double kWait = 60;
constexpr double kLevelSteps = 5;
constexpr size_t kShownNameCharacters = 50;
constexpr const char* kJokes[] = {"Loaded bugs!", "Finally loaded!",
                                  "This loading game screen  is only in English!", "Random text!"};

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

double Element(CInstance* self, OwnName v, int32_t i)
{
    const RValue* e = RValue_ArrayElementPtr(OwnSlot(self, v), i);
    return e ? RValue_GetReal(e) : 0;
}

void SetElement(CInstance* self, OwnName v, int32_t i, double d)
{
    Temp t(d);
    OwnSetElement(self, v, i, &t.value);
}

int32_t Length(CInstance* self, OwnName v)
{
    Temp n;
    Call(self, self, FN_array_length_1d, &n.value, OwnSlot(self, v));
    return static_cast<int32_t>(n.Real());
}

void EmptyArray(CInstance* self, OwnName v)
{
    Temp empty;
    ReturnRealArray(empty.value, 0, nullptr);
    Own_Set(self, v, &empty.value);
}

void SetBuiltin(CInstance* self, BuiltinVariable v, double d)
{
    Temp t(d);
    Builtin_Set(self, v, ARRAY_INDEX_NONE, &t.value);
}

std::string FindText(CInstance* self, Function f, const std::string& mask = "")
{
    Temp name;
    if (f == FN_file_find_first) {
        Temp m(mask.c_str()), directories(16);  // fa_directory
        Call(self, self, f, &name.value, &m.value, &directories.value);
    } else {
        Call(self, self, f, &name.value);
    }
    return Text(&name.value);
}

bool FileExists(CInstance* self, const std::string& path)
{
    Temp r, p(path.c_str());
    Call(self, self, FN_file_exists, &r.value, &p.value);
    return Truthy(&r.value);
}

// The window rectangle of the settings, held inside the display, applied
// with a request to the display controller to measure the window again.
void PlaceWindow(CInstance* self, CInstance* other, startup::SavedWindow w)
{
    if (CallReals(self, other, FN_window_get_fullscreen) > 0.5) return;
    const double dw = CallReals(self, other, FN_display_get_width), dh = CallReals(self, other, FN_display_get_height);
    w.width = CallReals(self, other, FN_clamp, w.width, 480, dw);
    w.height = CallReals(self, other, FN_clamp, w.height, 270, dh);
    w.x = CallReals(self, other, FN_clamp, w.x, 0, dw - w.width);
    w.y = CallReals(self, other, FN_clamp, w.y, 0, dh - w.height);
    const double count = CallReals(self, other, FN_instance_number, kDisplayController);
    for (double i = 0; i < count; ++i) {
        CInstance* display =
            Instance_FindById(static_cast<int32_t>(CallReals(self, other, FN_instance_find, kDisplayController, i)));
        if (!display) continue;
        Own_SetReal(display, OWN_actual_width, -1);
        Own_SetReal(display, OWN_actual_height, -1);
    }
    CallDo(self, other, FN_window_set_rectangle, w.x, w.y, w.width, w.height);
}

// Single-file levels first, then the level folders (recognised by their
// header); here_are_levels tells whether the folder search found anything.
void ScanLevels(CInstance* self)
{
    const std::string d = UsersFolder();
    const std::string folder = d.substr(0, d.size() > 1 ? d.size() - 1 : d.size());
    if (FileSystem_EntryExists(folder.c_str()) && !FileSystem_DirectoryExists(folder.c_str()))
        g_DebugConsole->Output("The levels folder %s is not a folder: no level can be found or made\n", folder.c_str());
    EmptyArray(self, OWN_levels);
    EmptyArray(self, OWN_is_file);
    int32_t n = 0;
    for (std::string name = FindText(self, FN_file_find_first, d + "*.zql"); !name.empty();
         name = FindText(self, FN_file_find_next)) {
        Temp value(name.c_str());
        OwnSetElement(self, OWN_levels, n, &value.value);
        SetElement(self, OWN_is_file, n, 1);
        ++n;
    }
    Temp r;
    Call(self, self, FN_file_find_close, &r.value);
    int32_t found = 0;
    for (std::string name = FindText(self, FN_file_find_first, d + "*"); !name.empty();
         name = FindText(self, FN_file_find_next)) {
        ++found;
        if (!FileExists(self, d + name + "\\data.zqd")) continue;
        Temp value(name.c_str());
        OwnSetElement(self, OWN_levels, n, &value.value);
        SetElement(self, OWN_is_file, n, 0);
        ++n;
    }
    Call(self, self, FN_file_find_close, &r.value);
    Own_SetReal(self, OWN_here_are_levels, found > 0 ? 1 : 0);
}

// The next level: a single file is converted into a level folder, a folder
// gives the name of its header.
void HandleLevel(CInstance* self, CInstance* other)
{
    const int32_t f = static_cast<int32_t>(OwnReal(self, OWN_f_nmb));
    if (f >= Length(self, OWN_levels)) return;
    if (Element(self, OWN_is_file, f) == 1) {
        Temp r;
        lxs_Script_scr_uptdate(self, other, &r.value, 0, nullptr);
        Own_SetReal(self, OWN_updating, 1);
    } else {
        const RValue* listed = RValue_ArrayElementPtr(OwnSlot(self, OWN_levels), f);
        const std::string header = UsersFolder() + (listed ? Text(listed) : "") + "\\data.zqd";
        IniFile ini;
        LevelHeader_Read(header, &ini);
        Temp stored(ini.ReadText("Data", "Name", "FATAL_READLVL_ERROR_0")), name;
        Call(self, other, FN_base64_decode, &name.value, &stored.value);
        // The progress line shows no more of a name than a player can type.
        OwnSetText(self, OWN_lvl_name, Level_BoundedText(Text(&name.value), kShownNameCharacters));
        Own_SetReal(self, OWN_updating, 0);
    }
    Own_SetReal(self, OWN_f_nmb, f + 1);
    SetElement(self, OWN_timer, 0, kLevelSteps);
}

void RunTimers(CInstance* self, CInstance* other)
{
    for (int32_t i = 0; i < kTimers; ++i) {
        const double t = Element(self, OWN_timer, i);
        if (!(t > 0)) continue;
        SetElement(self, OWN_timer, i, t - 1);
        if (t - 1 <= 0 && i == 0) HandleLevel(self, other);
    }
}

// The bar's target, its eased length and the text above it.
void Progress(CInstance* self, CInstance* other)
{
    const double next = OwnReal(self, OWN_next);
    Own_SetReal(self, OWN_alph, Lerp(OwnReal(self, OWN_alph), std::fabs(next - 1), 0.05));
    const double ideal = Global_Real(OWN_ideal_width);
    const double w = ideal - 30;
    const int32_t length = Length(self, OWN_levels);
    const double f = OwnReal(self, OWN_f_nmb);
    // With one level the quotient is infinite: 0 times it is not a number,
    // which the clamp below takes as its lower bound.
    const double target = length > 0 ? 20 + w / (length - 1) * f : 20 + w;
    Own_SetReal(self, OWN_load_x_next, target);
    const double bounded = CallReals(self, other, FN_clamp, target, 0, ideal - 10);
    const double loadX = Lerp(OwnReal(self, OWN_load_x), bounded, 0.1);
    Own_SetReal(self, OWN_load_x, loadX);
    if (f < length) {
        const bool updating = OwnReal(self, OWN_updating) == 1;
        const std::string text = std::string(updating ? "Updating " : "Preparing ") + Text(OwnSlot(self, OWN_lvl_name)) +
                                 "..." + (updating ? " This will take a moment..." : "");
        OwnSetText(self, OWN_txt, text);
    } else if (OwnReal(self, OWN_here_are_levels) == 1 || loadX > w - 10) {
        Own_Set(self, OWN_txt, OwnSlot(self, OWN_rand_txt));
        Own_SetReal(self, OWN_next, 1);
    }
}

}  // namespace

void lxs_Object_obj_load_game_PreCreate_0(CInstance* self, CInstance* other)
{
    startup::RunInherited("lxs_Object_obj_load_game_PreCreate_0", self, other);
}

void lxs_Object_obj_load_game_Create_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_load_game_Create_0");
    Global_SetReal(OWN_restart, 0);
    frame.SetLine(1);
    startup::SavedWindow window;
    startup::Settings_ReadAtStart(self, other, &window);
    frame.SetLine(2);
    startup::Account_ReadAtStart(self, other);
    frame.SetLine(3);
    PlaceWindow(self, other, window);
    frame.SetLine(4);
    SetBuiltin(self, VAR_timeline_index, kTimelineVsync);
    SetBuiltin(self, VAR_timeline_loop, 0);
    SetBuiltin(self, VAR_timeline_running, 1);
    frame.SetLine(5);
    const double counters[] = {0, kWait};
    Temp init;
    ReturnRealArray(init.value, 2, counters);
    Own_Set(self, OWN_init, &init.value);
    for (OwnName v : {OWN_alph, OWN_load_x, OWN_load_x_next, OWN_f_nmb}) Own_SetReal(self, v, 0);
    SetBuiltin(self, VAR_image_alpha, 0);
    SetBuiltin(self, VAR_image_speed, 0);
    const double zeros[kTimers] = {};
    Temp timer;
    ReturnRealArray(timer.value, kTimers, zeros);
    Own_Set(self, OWN_timer, &timer.value);
    SetElement(self, OWN_timer, 0, kWait + 15);
    frame.SetLine(6);
    ScanLevels(self);
    frame.SetLine(7);
    OwnSetText(self, OWN_lvl_name, "");
    Own_SetReal(self, OWN_updating, 0);
    OwnSetText(self, OWN_txt, "Loading");
    Own_SetReal(self, OWN_next, 0);
    frame.SetLine(8);
    CallDo(self, other, FN_randomize);
    const double last = static_cast<double>(std::size(kJokes)) - 1;
    const double pick = std::clamp(CallReals(self, other, FN_irandom, last), 0.0, last);
    OwnSetText(self, OWN_rand_txt, kJokes[static_cast<size_t>(pick)]);
    frame.SetLine(9);
    for (double object : {kTextController, kMusicController}) {
        Temp r, zero(0), index(object);
        RValue* args[] = {&zero.value, &zero.value, &index.value};
        lxs_Script_instance_create(self, other, &r.value, 3, args);
    }
    frame.SetLine(10);
    CallDo(self, other, FN_window_set_cursor, -1);  // cr_none
}

void lxs_Object_obj_load_game_Step_0(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_load_game_Step_0");
    RunTimers(self, other);
    frame.SetLine(1);
    const double wait = Element(self, OWN_init, 1);
    const double counted = CallReals(self, other, FN_clamp, Element(self, OWN_init, 0) + 1, 0, wait + 2);
    SetElement(self, OWN_init, 0, counted);
    frame.SetLine(2);
    if (counted > wait) {
        if (counted == wait + 1) SetElement(self, OWN_timer, 0, 2);
        Progress(self, other);
    }
    frame.SetLine(3);
    if (OwnReal(self, OWN_next) == 1 && OwnReal(self, OWN_alph) < 0.05) CallDo(self, other, FN_room_goto_next);
}

void lxs_Object_obj_load_game_Draw_64(CInstance* self, CInstance* other)
{
    ScriptFrameScope frame("lxs_Object_obj_load_game_Draw_64");
    if (!(Element(self, OWN_init, 0) > Element(self, OWN_init, 1))) return;
    frame.SetLine(1);
    const double cx = Global_Real(OWN_ideal_width) / 2, cy = Global_Real(OWN_ideal_height) / 2;
    const double height = Global_Real(OWN_ideal_height), alph = OwnReal(self, OWN_alph);
    CallDo(self, other, FN_draw_set_colour, 0xFFFFFF);
    CallDo(self, other, FN_draw_set_alpha, alph);
    frame.SetLine(2);
    CallDo(self, other, FN_draw_sprite_ext, kLogo, 0, cx, cy, 1.5, 1.5, 0, -1, alph);
    frame.SetLine(3);
    CallDo(self, other, FN_draw_set_font, kLoaderFont);
    CallDo(self, other, FN_draw_set_halign, 1);  // fa_center
    CallDo(self, other, FN_draw_set_valign, 2);  // fa_bottom
    {
        Temp r, x(cx), y(height - 12);
        Call(self, other, FN_draw_text, &r.value, &x.value, &y.value, OwnSlot(self, OWN_txt));
    }
    frame.SetLine(4);
    CallDo(self, other, FN_draw_rectangle, 5, height - 10, OwnReal(self, OWN_load_x) + 5, height - 5, 0);
    frame.SetLine(5);
    CallDo(self, other, FN_draw_set_colour, -1);
    CallDo(self, other, FN_draw_set_font, -1);
    CallDo(self, other, FN_draw_set_halign, -1);
    CallDo(self, other, FN_draw_set_valign, -1);
    CallDo(self, other, FN_draw_set_alpha, 1);
}
