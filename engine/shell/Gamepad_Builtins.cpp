#include "shell/Gamepad_Builtins.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "library/file/LoadSave.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"
#include "world/Gamepad.h"
#include "world/Gamepad_Mapping.h"

namespace {
constexpr const char* kMappingFile = "gamecontrollerdb.txt";
constexpr const char* kOutOfRange = "device index out of range";

// The pad of argument 0; null outside the slot table.
CGamepad* PadArg(RValue* args) { return Gamepad_Slot(Arg_GetInt32(args, 0)); }

// Reads a mapping file from the save folder, else from the game's folder; the
// count added, 0 when neither has it.
int ParseMappingFile(const char* name)
{
    size_t size = 0;
    uint8_t* bytes = LoadSave_ReadSaveFile(name, &size);
    if (!bytes) bytes = LoadSave_ReadBundleFile(name, &size);
    if (!bytes) return 0;
    const int added = Mapping_ParseAll(reinterpret_cast<const char*>(bytes), size);
    LX_FREE(bytes);
    return added;
}

void F_IsSupported(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, Gamepad_IsSupported() ? 1 : 0);
}

void F_GetDeviceCount(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, Gamepad_SlotCount());
}

void F_IsConnected(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsLibrary, argc, 1));
    const CGamepad* pad = PadArg(args);
    Result_SetReal(result, pad && pad->Connected() ? 1 : 0);
}

void F_GetDescription(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsLibrary, argc, 1));
    const CGamepad* pad = PadArg(args);
    Result_SetString(result, pad ? pad->description.c_str() : "");
}

void F_GetButtonThreshold(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsLibrary, argc, 1));
    const CGamepad* pad = PadArg(args);
    Result_SetReal(result, pad ? pad->threshold : 0);
}

// A value from 0 to 1 for a setting; outside that range the error is reported
// and the setting kept.
bool UnitValue(float value, const char* error)
{
    if (value >= 0.0f && value <= 1.0f) return true;
    Error_ReportRuntime(error, false);
    return false;
}

void F_SetButtonThreshold(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsLibrary, argc, 2));
    CGamepad* pad = PadArg(args);
    const float value = Arg_GetFloat(args, 1);
    if (pad && UnitValue(value, "Button threshold is outside the accepted range")) pad->threshold = value;
}

void F_GetAxisDeadzone(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsLibrary, argc, 1));
    const CGamepad* pad = PadArg(args);
    Result_SetReal(result, pad ? pad->deadZone : 0);
}

void F_SetAxisDeadzone(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsLibrary, argc, 2));
    CGamepad* pad = PadArg(args);
    const float value = Arg_GetFloat(args, 1);
    if (pad && UnitValue(value, "Axis dead zone is outside the accepted range")) pad->deadZone = value;
}

template <int (CGamepad::*Count)() const>
void F_Count(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsLibrary, argc, 1));
    const CGamepad* pad = PadArg(args);
    Result_SetReal(result, pad ? (pad->*Count)() : 0);
}

template <bool (CGamepad::*Check)(int32_t) const>
void F_ButtonCheck(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Gamepad_ReportMissing();
    LX_ARGS(Args_Exact(kArgsLibrary, argc, 2));
    const int index = Arg_GetInt32(args, 0);
    const CGamepad* pad = Gamepad_Slot(index);
    const int32_t code = Gamepad_MapButtonCode(index, Arg_GetInt32(args, 1));
    Result_SetReal(result, pad && (pad->*Check)(code) ? 1 : 0);
}

void F_ButtonValue(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Gamepad_ReportMissing();
    LX_ARGS(Args_Exact(kArgsLibrary, argc, 2));
    const int index = Arg_GetInt32(args, 0);
    const CGamepad* pad = Gamepad_Slot(index);
    Result_SetReal(result, pad ? pad->ButtonValue(Gamepad_MapButtonCode(index, Arg_GetInt32(args, 1))) : 0);
}

void F_AxisValue(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Gamepad_ReportMissing();
    LX_ARGS(Args_Exact(kArgsLibrary, argc, 2));
    const int index = Arg_GetInt32(args, 0);
    const CGamepad* pad = Gamepad_Slot(index);
    Result_SetReal(result, pad ? pad->AxisValue(Gamepad_MapAxisCode(index, Arg_GetInt32(args, 1))) : 0);
}

void F_HatValue(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Gamepad_ReportMissing();
    LX_ARGS(Args_Exact(kArgsLibrary, argc, 2));
    const CGamepad* pad = PadArg(args);
    Result_SetReal(result, pad ? pad->HatValue(Arg_GetInt32(args, 1)) : 0);
}

void F_RemoveMapping(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsLibrary, argc, 1));
    if (CGamepad* pad = PadArg(args)) pad->SetMapping(nullptr);
}

void F_TestMapping(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsLibrary, argc, 2));
    CGamepad* pad = PadArg(args);
    const char* text = Arg_GetString(args, 1);
    if (pad) pad->SetMapping(Mapping_Parse(text));
}

void F_GetMapping(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsLibrary, argc, 1));
    const CGamepad* pad = PadArg(args);
    if (!pad) return Result_SetString(result, kOutOfRange);
    Result_SetString(result, pad->mapping ? Mapping_ToString(pad->mapping).c_str() : "no mapping");
}

void F_GetGuid(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsLibrary, argc, 1));
    const CGamepad* pad = PadArg(args);
    if (!pad) return Result_SetString(result, kOutOfRange);
    Result_SetString(result, pad->guid.empty() ? "none" : pad->guid.c_str());
}

void F_SetVibration(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    Gamepad_ReportMissing();
    LX_ARGS(Args_Exact(kArgsLibrary, argc, 3));
    CGamepad* pad = PadArg(args);
    const float left = Arg_GetFloat(args, 1), right = Arg_GetFloat(args, 2);
    if (pad) pad->SetVibration(left, right);
}

void F_AddMappingFromString(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsLibrary, argc, 1));
    const char* text = Arg_GetString(args, 0);
    GamepadMapping* m = Mapping_Parse(text);
    if (!m) {
        g_MainConsole->Output("Unable to parse mapping string - %s\n", text ? text : "");
        return;
    }
    Mapping_AddToList(m);
}

void F_AddMappingFromFile(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsLibrary, argc, 1));
    const char* name = Arg_GetString(args, 0);
    Result_SetReal(result, name ? ParseMappingFile(name) : 0);
}

void F_GetHardwareMappings(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetString(result, Mapping_ListText().c_str());
}

// The pads have no light to set: the request is only written out, on the
// quiet console, since games set the colour every frame.
void F_SetColour(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Gamepad_ReportMissing();
    LX_ARGS(Args_Exact(kArgsLibrary, argc, 2));
    const uint32_t colour = (Arg_GetUInt32(args, 1) & 0xFFFFFF) | 0x1000000;
    g_QuietConsole->Output("setting pad color to 0x%x\n", colour);
    Result_SetReal(result, 0);
}

const BuiltinTableRow kGamepadRows[] = {
    {"gamepad_is_supported", F_IsSupported, 0},
    {"gamepad_get_device_count", F_GetDeviceCount, 0},
    {"gamepad_is_connected", F_IsConnected, 1},
    {"gamepad_get_description", F_GetDescription, 1},
    {"gamepad_get_button_threshold", F_GetButtonThreshold, 1},
    {"gamepad_set_button_threshold", F_SetButtonThreshold, 2},
    {"gamepad_get_axis_deadzone", F_GetAxisDeadzone, 1},
    {"gamepad_set_axis_deadzone", F_SetAxisDeadzone, 2},
    {"gamepad_button_count", F_Count<&CGamepad::ButtonCount>, 1},
    {"gamepad_button_check", F_ButtonCheck<&CGamepad::ButtonDown>, 2},
    {"gamepad_button_check_pressed", F_ButtonCheck<&CGamepad::ButtonPressed>, 2},
    {"gamepad_button_check_released", F_ButtonCheck<&CGamepad::ButtonReleased>, 2},
    {"gamepad_button_value", F_ButtonValue, 2},
    {"gamepad_axis_count", F_Count<&CGamepad::AxisCount>, 1},
    {"gamepad_axis_value", F_AxisValue, 2},
    {"gamepad_hat_count", F_Count<&CGamepad::HatCount>, 1},
    {"gamepad_hat_value", F_HatValue, 2},
    {"gamepad_remove_mapping", F_RemoveMapping, 1},
    {"gamepad_test_mapping", F_TestMapping, 2},
    {"gamepad_get_mapping", F_GetMapping, 1},
    {"gamepad_get_guid", F_GetGuid, 1},
    {"gamepad_set_vibration", F_SetVibration, 3},
    {"gamepad_add_hardware_mapping_from_string", F_AddMappingFromString, 1},
    {"gamepad_add_hardware_mapping_from_file", F_AddMappingFromFile, 1},
    {"gamepad_get_hardware_mappings", F_GetHardwareMappings, 0},
    {"gamepad_set_color", F_SetColour, 2},
    {"gamepad_set_colour", F_SetColour, 2},
};
}  // namespace

void Gamepad_RegisterBuiltins()
{
    Function_AddTable(kGamepadRows, 1);
    Mapping_FreeAll();
    Mapping_ParseAll(kBuiltinMappings, strlen(kBuiltinMappings));
    ParseMappingFile(kMappingFile);
    if (const char* env = getenv("SDL_GAMECONTROLLERCONFIG"); env && env[0]) {
        if (GamepadMapping* m = Mapping_Parse(env)) Mapping_AddToList(m);
    }
}
