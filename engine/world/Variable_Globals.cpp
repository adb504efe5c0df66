// The global block of the built-in variable table: the running script's
// arguments, fixed values, the room index and room requests, score, lives and
// health, game information and folders, the room's instances, input, frame
// rate and clock, the current event and the error state. The room's own
// settings, backgrounds and views are in Variable_Room.cpp.
#include "world/Variable_Globals.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "library/date/Date_Core.h"
#include "library/text/String_Utf8.h"
#include "render/Surface_Main.h"
#include "runtime/Args.h"
#include "runtime/Array_Ref.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "world/Instance.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "runtime/Script_Main.h"
#include "runtime/Timing.h"
#include "gamedata/Game_Header.h"
#include "world/IO_Main.h"
#include "library/file/File_Names.h"
#include "platform/Platform_Paths.h"
#include "world/Room_Switch.h"
#include "render/Window_Views.h"
#include "world/Room_WindowMap.h"
#include "world/Event_Perform.h"
#include "world/Room_Commands.h"
#include "world/Room_Load.h"
#include "world/Room_Main.h"
#include "world/Variable_Builtin.h"
#include "assets/Font_Class.h"

GameGlobals g_GameGlobals;
bool g_ArgumentRelative = false;
PendingBuiltinValues g_PendingBuiltins;

namespace {
constexpr int32_t kEventOther = 7;
constexpr int32_t kOtherNoMoreLives = 6;
constexpr int32_t kOtherNoMoreHealth = 9;
constexpr int32_t kScriptArgumentSlots = 16;
constexpr int32_t kNoInstance = -4;
}  // namespace

void GameGlobals_Reset()
{
    StringRef_Unref(g_GameGlobals.captionScore);
    StringRef_Unref(g_GameGlobals.captionLives);
    StringRef_Unref(g_GameGlobals.captionHealth);
    g_GameGlobals = GameGlobals{};
    g_ArgumentRelative = false;
    g_PendingBuiltins = PendingBuiltinValues{};
}

void GameGlobals_SetLives(int32_t lives)
{
    const int32_t old = g_GameGlobals.lives;
    g_GameGlobals.lives = lives;
    // The handlers run after the store, so they read the new value.
    if (old > 0 && lives < 1) PerformEventAll(kEventOther, kOtherNoMoreLives);
}

void GameGlobals_SetHealth(double health)
{
    const double old = g_GameGlobals.health;
    g_GameGlobals.health = health;
    if (old > 0.0 && health <= 0.0) PerformEventAll(kEventOther, kOtherNoMoreHealth);
}

namespace {

bool GetZero(CInstance*, int32_t, RValue* result) { return BuiltinResult_Real(result, 0.0); }

// Counted texts (captions): a string value's record is shared; any other
// value leaves the caption unset, which reads as the empty string.
void StoreCounted(StringRef** slot, const RValue* value)
{
    StringRef* incoming = value->Kind() == VALUE_STRING ? value->pStr : nullptr;
    if (incoming) incoming->Inc();
    StringRef_Unref(*slot);
    *slot = incoming;
}
bool ReadCounted(const StringRef* slot, RValue* result)
{
    if (!slot) return BuiltinResult_String(result, "");
    RValue_SetStringRecord(result, const_cast<StringRef*>(slot));
    return true;
}

// ---------------------------------------------------------------- the script call

bool GetArgumentRelative(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_Real(result, g_ArgumentRelative ? 1.0 : 0.0);
}

bool GetArgument(CInstance*, int32_t index, RValue* result)
{
    if (index < 0 || index >= g_ArgumentCount || !g_Arguments) {
        BuiltinResult_Undefined(result);
        Error_ReportRuntime("illegal access of argument, argument is not provided to script", true);
        return true;
    }
    RValue_Assign(result, &g_Arguments[index]);
    return true;
}

// The argument array holds only the arguments passed: a write to a slot at
// or past the count has nowhere to go and is dropped without a report, so
// that game code writing an optional argument's default does not fail.
bool SetArgument(CInstance*, int32_t index, RValue* value)
{
    const int32_t i = BuiltinIndex_Clamp(index, kScriptArgumentSlots);
    if (i >= g_ArgumentCount || !g_Arguments) return true;
    RValue_SetArrayElement(&g_Arguments[i], value, ARRAY_INDEX_NONE);
    return true;
}

template <int32_t N>
bool GetArgumentN(CInstance*, int32_t index, RValue* result)
{
    if (g_ArgumentCount <= N || !g_Arguments) return BuiltinResult_Undefined(result);
    RValue_GetArrayElement(result, &g_Arguments[N], index);
    return true;
}
template <int32_t N>
bool SetArgumentN(CInstance*, int32_t index, RValue* value)
{
    if (g_ArgumentCount <= N || !g_Arguments) return true;  // as SetArgument
    RValue_SetArrayElement(&g_Arguments[N], value, index);
    return true;
}

bool GetArgumentCount(CInstance*, int32_t, RValue* result) { return BuiltinResult_Real(result, g_ArgumentCount); }

// ---------------------------------------------------------------- fixed values

bool GetDebugMode(CInstance*, int32_t, RValue* result) { return BuiltinResult_Real(result, Header_DebugMode()); }

bool GetPointerInvalid(CInstance*, int32_t, RValue* result)
{
    RValue_Release(result);
    RValue_InitPtr(result, reinterpret_cast<void*>(~uintptr_t{0}));
    return true;
}
bool GetPointerNull(CInstance*, int32_t, RValue* result)
{
    RValue_Release(result);
    RValue_InitPtr(result, nullptr);
    return true;
}
bool GetUndefined(CInstance*, int32_t, RValue* result) { return BuiltinResult_Undefined(result); }

// ---------------------------------------------------------------- rooms

bool GetRoom(CInstance*, int32_t, RValue* result) { return BuiltinResult_Real(result, g_RoomIndex); }

bool SetRoom(CInstance*, int32_t, RValue* value)
{
    Command_RoomGoto(BuiltinValue_Rounded(value));
    return true;
}

bool GetRoomFirst(CInstance*, int32_t, RValue* result) { return BuiltinResult_Real(result, Room_First()); }
bool GetRoomLast(CInstance*, int32_t, RValue* result) { return BuiltinResult_Real(result, Room_Last()); }

bool GetTransitionKind(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_Real(result, g_GameGlobals.transitionKind);
}
bool SetTransitionKind(CInstance*, int32_t, RValue* value)
{
    g_GameGlobals.transitionKind = BuiltinValue_Rounded(value);
    g_DebugConsole->Output(
        "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn SV_TransitionKind() .\n");
    g_GameGlobals.transitionKind = 0;
    return true;
}
bool SetTransitionSteps(CInstance*, int32_t, RValue*) { return true; }

// ---------------------------------------------------------------- score, lives and health

bool GetScore(CInstance*, int32_t, RValue* result) { return BuiltinResult_Real(result, g_GameGlobals.score); }
bool SetScore(CInstance*, int32_t, RValue* value)
{
    g_GameGlobals.score = BuiltinValue_Rounded(value);
    return true;
}
bool GetLives(CInstance*, int32_t, RValue* result) { return BuiltinResult_Real(result, g_GameGlobals.lives); }
bool SetLives(CInstance*, int32_t, RValue* value)
{
    GameGlobals_SetLives(BuiltinValue_Rounded(value));
    return true;
}
bool GetHealth(CInstance*, int32_t, RValue* result) { return BuiltinResult_Real(result, g_GameGlobals.health); }
bool SetHealth(CInstance*, int32_t, RValue* value)
{
    GameGlobals_SetHealth(BuiltinValue_Number(value));
    return true;
}

template <bool GameGlobals::*Field>
bool GetSwitch(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_Real(result, g_GameGlobals.*Field ? 1.0 : 0.0);
}
template <bool GameGlobals::*Field>
bool SetSwitch(CInstance*, int32_t, RValue* value)
{
    g_GameGlobals.*Field = BuiltinValue_SwitchByRounding(value);
    return true;
}
bool SetShowScore(CInstance*, int32_t, RValue* value)
{
    g_GameGlobals.showScore = BuiltinValue_SwitchByRounding(value);
    g_GameGlobals.scoreDisplayChosen = true;
    return true;
}

template <StringRef* GameGlobals::*Field>
bool GetCaption(CInstance*, int32_t, RValue* result)
{
    return ReadCounted(g_GameGlobals.*Field, result);
}
template <StringRef* GameGlobals::*Field>
bool SetCaption(CInstance*, int32_t, RValue* value)
{
    StoreCounted(&(g_GameGlobals.*Field), value);
    return true;
}

// ---------------------------------------------------------------- game information and folders

bool GetGameId(CInstance*, int32_t, RValue* result) { return BuiltinResult_Real(result, g_GameHeader.gameId); }
bool GetGameGuid(CInstance*, int32_t, RValue* result) { return BuiltinResult_String(result, ""); }
bool GetGameDisplayName(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_String(result, g_GameHeader.displayName ? g_GameHeader.displayName : kDefaultDisplayName);
}
bool GetGameProjectName(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_String(result, g_GameHeader.gameName);
}
bool GetGameSaveId(CInstance*, int32_t, RValue* result)
{
    Variable_BuiltIn_MakeDirectoryString(result, GetSavePrePend());
    return true;
}
bool GetWorkingDirectory(CInstance*, int32_t, RValue* result)
{
    Variable_BuiltIn_MakeDirectoryString(result, Variable_BuiltIn_WorkingDirectory());
    return true;
}
bool GetTempDirectory(CInstance*, int32_t, RValue* result)
{
    Variable_BuiltIn_MakeDirectoryString(result, Paths_TempFolder());
    return true;
}
bool GetProgramDirectory(CInstance*, int32_t, RValue* result)
{
    char* folder = Path_GetDirectory(Paths_Executable());
    Variable_BuiltIn_MakeDirectoryString(result, folder);
    if (folder) LX_FREE(folder);
    return true;
}

// ---------------------------------------------------------------- instances

bool GetInstanceCount(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_Real(result, g_RunRoom ? g_RunRoom->m_Active.count : 0);
}
bool GetInstanceId(CInstance*, int32_t index, RValue* result)
{
    if (!g_RunRoom || index < 0 || index >= g_RunRoom->m_Active.count) return BuiltinResult_Real(result, kNoInstance);
    CInstance* inst = g_RunRoom->m_Active.first;
    for (int32_t i = 0; i < index && inst; ++i) inst = inst->m_roomNext;
    return BuiltinResult_Real(result, inst ? inst->m_id : kNoInstance);
}

// ---------------------------------------------------------------- input

bool GetMouseX(CInstance*, int32_t, RValue* result) { return BuiltinResult_Real(result, Device_GetRoomMouseX(0)); }
bool GetMouseY(CInstance*, int32_t, RValue* result) { return BuiltinResult_Real(result, Device_GetRoomMouseY(0)); }

bool GetMouseButton(CInstance*, int32_t, RValue* result) { return BuiltinResult_Real(result, IO_GetMouseButton(0)); }
bool SetMouseButton(CInstance*, int32_t, RValue* value)
{
    IO_SetMouseButton(BuiltinValue_Rounded(value), 0);
    return true;
}
bool GetMouseLastButton(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_Real(result, IO_GetLastButton(0));
}
bool SetMouseLastButton(CInstance*, int32_t, RValue* value)
{
    IO_SetLastButton(BuiltinValue_Rounded(value), 0);
    return true;
}
bool GetKeyboardKey(CInstance*, int32_t, RValue* result) { return BuiltinResult_Real(result, IO_GetCurrentKey()); }
bool SetKeyboardKey(CInstance*, int32_t, RValue* value)
{
    IO_SetCurrentKey(BuiltinValue_Rounded(value));
    return true;
}
bool GetKeyboardLastKey(CInstance*, int32_t, RValue* result) { return BuiltinResult_Real(result, IO_GetLastKey()); }
bool SetKeyboardLastKey(CInstance*, int32_t, RValue* value)
{
    IO_SetLastKey(BuiltinValue_Rounded(value));
    return true;
}

bool GetKeyboardLastChar(CInstance*, int32_t, RValue* result)
{
    char text[4] = {};
    const uint32_t code = IO_GetLastChar();
    if (code != 0) {
        char* at = text;
        Utf8_Encode(&at, code);
    }
    return BuiltinResult_String(result, text);
}
bool SetKeyboardLastChar(CInstance*, int32_t, RValue* value)
{
    const char* text = RValue_GetStringText(value);
    if (!text) return true;  // only a string with text sets it
    IO_SetLastChar(static_cast<uint8_t>(text[0]));
    return true;
}

bool GetKeyboardString(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_String(result, IO_GetKeyboardString());
}
bool SetKeyboardString(CInstance*, int32_t, RValue* value)
{
    const char* text = RValue_GetStringText(value);
    IO_SetKeyboardString(text ? text : "");
    return true;
}

template <int32_t GameGlobals::*Field>
bool GetGlobalInt(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_Real(result, g_GameGlobals.*Field);
}
template <int32_t GameGlobals::*Field>
bool SetGlobalRounded(CInstance*, int32_t, RValue* value)
{
    g_GameGlobals.*Field = BuiltinValue_Rounded(value);
    return true;
}

// ---------------------------------------------------------------- frame rate and clock

bool GetFps(CInstance*, int32_t, RValue* result) { return BuiltinResult_Real(result, g_FrameTiming.fps); }
// Measured by the frame end from the frame's work, before the frame waits.
bool GetFpsReal(CInstance*, int32_t, RValue* result) { return BuiltinResult_Real(result, g_FrameTiming.fpsReal); }
bool GetCurrentTime(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_Real(result, static_cast<double>(Timing_NowMicroseconds() / 1000));
}

enum class DateField { Year, Month, Day, Weekday, Hour, Minute, Second };
template <DateField F>
bool GetCurrentDate(CInstance*, int32_t, RValue* result)
{
    const struct tm now = Date_NowTm();
    int value = 0;
    switch (F) {
    case DateField::Year: value = now.tm_year + 1900; break;
    case DateField::Month: value = now.tm_mon + 1; break;
    case DateField::Day: value = now.tm_mday; break;
    case DateField::Weekday: value = now.tm_wday; break;
    case DateField::Hour: value = now.tm_hour; break;
    case DateField::Minute: value = now.tm_min; break;
    case DateField::Second: value = now.tm_sec; break;
    }
    return BuiltinResult_Real(result, value);
}

// ---------------------------------------------------------------- current event and errors

template <int CurrentEventState::*Field>
bool GetEventField(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_Real(result, g_CurrentEventState.*Field);
}

bool GetErrorOccurred(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_Real(result, Error_Occurred() ? 1.0 : 0.0);
}
bool SetErrorOccurred(CInstance*, int32_t, RValue* value)
{
    Error_SetOccurred(BuiltinValue_Number(value) >= 0.5);
    return true;
}
bool GetErrorLast(CInstance*, int32_t, RValue* result) { return BuiltinResult_String(result, Error_GetLast()); }
// As the captions: a string sets the text, anything else clears it.
bool SetErrorLast(CInstance*, int32_t, RValue* value)
{
    Error_SetLast(RValue_GetStringText(value));
    return true;
}

bool GetApplicationSurface(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_Real(result, Surface_GetApplicationSurface());
}

// The glyph page size is the font module's setting, shared with
// font_set_dynamic_texture_size.
bool GetFontTexturePageSize(CInstance*, int32_t, RValue* result)
{
    return BuiltinResult_Real(result, Font_GetPageSize());
}

bool SetFontTexturePageSize(CInstance*, int32_t, RValue* value)
{
    Font_SetPageSize(Arg_GetInt32(value, 0));
    return true;
}

}  // namespace

void Variable_BuiltIn_InitGlobal()
{
    using G = GameGlobals;
    using E = CurrentEventState;
    Variable_AddBuiltin("argument_relative", GetArgumentRelative, nullptr);
    Variable_AddBuiltin("argument", GetArgument, SetArgument);
    Variable_AddBuiltin("argument0", GetArgumentN<0>, SetArgumentN<0>);
    Variable_AddBuiltin("argument1", GetArgumentN<1>, SetArgumentN<1>);
    Variable_AddBuiltin("argument2", GetArgumentN<2>, SetArgumentN<2>);
    Variable_AddBuiltin("argument3", GetArgumentN<3>, SetArgumentN<3>);
    Variable_AddBuiltin("argument4", GetArgumentN<4>, SetArgumentN<4>);
    Variable_AddBuiltin("argument5", GetArgumentN<5>, SetArgumentN<5>);
    Variable_AddBuiltin("argument6", GetArgumentN<6>, SetArgumentN<6>);
    Variable_AddBuiltin("argument7", GetArgumentN<7>, SetArgumentN<7>);
    Variable_AddBuiltin("argument8", GetArgumentN<8>, SetArgumentN<8>);
    Variable_AddBuiltin("argument9", GetArgumentN<9>, SetArgumentN<9>);
    Variable_AddBuiltin("argument10", GetArgumentN<10>, SetArgumentN<10>);
    Variable_AddBuiltin("argument11", GetArgumentN<11>, SetArgumentN<11>);
    Variable_AddBuiltin("argument12", GetArgumentN<12>, SetArgumentN<12>);
    Variable_AddBuiltin("argument13", GetArgumentN<13>, SetArgumentN<13>);
    Variable_AddBuiltin("argument14", GetArgumentN<14>, SetArgumentN<14>);
    Variable_AddBuiltin("argument15", GetArgumentN<15>, SetArgumentN<15>);
    Variable_AddBuiltin("argument_count", GetArgumentCount, nullptr);
    Variable_AddBuiltin("debug_mode", GetDebugMode, nullptr);
    Variable_AddBuiltin("pointer_invalid", GetPointerInvalid, nullptr);
    Variable_AddBuiltin("pointer_null", GetPointerNull, nullptr);
    Variable_AddBuiltin("undefined", GetUndefined, nullptr);
    Variable_AddBuiltin("room", GetRoom, SetRoom);
    Variable_AddBuiltin("room_first", GetRoomFirst, nullptr);
    Variable_AddBuiltin("room_last", GetRoomLast, nullptr);
    Variable_AddBuiltin("transition_kind", GetTransitionKind, SetTransitionKind);
    Variable_AddBuiltin("transition_steps", GetZero, SetTransitionSteps);
    Variable_AddBuiltin("score", GetScore, SetScore);
    Variable_AddBuiltin("lives", GetLives, SetLives);
    Variable_AddBuiltin("health", GetHealth, SetHealth);
    Variable_AddBuiltin("game_id", GetGameId, nullptr);
    Variable_AddBuiltin("game_guid", GetGameGuid, nullptr);
    Variable_AddBuiltin("game_display_name", GetGameDisplayName, nullptr);
    Variable_AddBuiltin("game_project_name", GetGameProjectName, nullptr);
    Variable_AddBuiltin("game_save_id", GetGameSaveId, nullptr);
    Variable_AddBuiltin("working_directory", GetWorkingDirectory, nullptr);
    Variable_AddBuiltin("temp_directory", GetTempDirectory, nullptr);
    Variable_AddBuiltin("program_directory", GetProgramDirectory, nullptr);
    Variable_AddBuiltin("instance_count", GetInstanceCount, nullptr);
    Variable_AddBuiltin("instance_id", GetInstanceId, nullptr);
    Variable_BuiltIn_InitRoom();  // room_width to view_camera
    Variable_AddBuiltin("mouse_x", GetMouseX, nullptr);
    Variable_AddBuiltin("mouse_y", GetMouseY, nullptr);
    Variable_AddBuiltin("mouse_button", GetMouseButton, SetMouseButton);
    Variable_AddBuiltin("mouse_lastbutton", GetMouseLastButton, SetMouseLastButton);
    Variable_AddBuiltin("keyboard_key", GetKeyboardKey, SetKeyboardKey);
    Variable_AddBuiltin("keyboard_lastkey", GetKeyboardLastKey, SetKeyboardLastKey);
    Variable_AddBuiltin("keyboard_lastchar", GetKeyboardLastChar, SetKeyboardLastChar);
    Variable_AddBuiltin("keyboard_string", GetKeyboardString, SetKeyboardString);
    Variable_AddBuiltin("cursor_sprite", GetGlobalInt<&G::cursorSprite>, SetGlobalRounded<&G::cursorSprite>);
    Variable_AddBuiltin("show_score", GetSwitch<&G::showScore>, SetShowScore);
    Variable_AddBuiltin("show_lives", GetSwitch<&G::showLives>, SetSwitch<&G::showLives>);
    Variable_AddBuiltin("show_health", GetSwitch<&G::showHealth>, SetSwitch<&G::showHealth>);
    Variable_AddBuiltin("caption_score", GetCaption<&G::captionScore>, SetCaption<&G::captionScore>);
    Variable_AddBuiltin("caption_lives", GetCaption<&G::captionLives>, SetCaption<&G::captionLives>);
    Variable_AddBuiltin("caption_health", GetCaption<&G::captionHealth>, SetCaption<&G::captionHealth>);
    Variable_AddBuiltin("fps", GetFps, nullptr);
    Variable_AddBuiltin("fps_real", GetFpsReal, nullptr);
    Variable_AddBuiltin("current_time", GetCurrentTime, nullptr);
    Variable_AddBuiltin("current_year", GetCurrentDate<DateField::Year>, nullptr);
    Variable_AddBuiltin("current_month", GetCurrentDate<DateField::Month>, nullptr);
    Variable_AddBuiltin("current_day", GetCurrentDate<DateField::Day>, nullptr);
    Variable_AddBuiltin("current_weekday", GetCurrentDate<DateField::Weekday>, nullptr);
    Variable_AddBuiltin("current_hour", GetCurrentDate<DateField::Hour>, nullptr);
    Variable_AddBuiltin("current_minute", GetCurrentDate<DateField::Minute>, nullptr);
    Variable_AddBuiltin("current_second", GetCurrentDate<DateField::Second>, nullptr);
    Variable_AddBuiltin("event_type", GetEventField<&E::eventType>, nullptr);
    Variable_AddBuiltin("event_number", GetEventField<&E::eventNumber>, nullptr);
    Variable_AddBuiltin("event_object", GetEventField<&E::objectIndex>, nullptr);
    Variable_AddBuiltin("event_action", GetEventField<&E::actionIndex>, nullptr);
    Variable_AddBuiltin("secure_mode", GetZero, nullptr);
    Variable_AddBuiltin("error_occurred", GetErrorOccurred, SetErrorOccurred);
    Variable_AddBuiltin("error_last", GetErrorLast, SetErrorLast);
    Variable_AddBuiltin("application_surface", GetApplicationSurface, nullptr);
    Variable_AddBuiltin("font_texture_page_size", GetFontTexturePageSize, SetFontTexturePageSize);
}
