// The ini built-ins over the cores of IniFile.cpp. With no ini open the
// cores report; the read, write and exists built-ins then leave their result
// undefined, except ini_read_real, which answers its default.
#include "library/ini/Ini_Builtins.h"

#include "library/ini/IniFile.h"
#include "runtime/Args.h"
#include "runtime/Function_Registry.h"

namespace {

// An absent text (undefined) is an empty one; other kinds give their text form.
const char* TextOrEmpty(const RValue* args, int index)
{
    const uint32_t kind = args[index].Kind();
    if (kind == VALUE_UNDEFINED || kind == VALUE_UNSET) return "";
    const char* text = Arg_GetString(args, index);
    return text ? text : "";
}

void F_IniOpen(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Ini_Open(Arg_GetString(args, 0));
}

void F_IniOpenFromString(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Ini_OpenFromString(TextOrEmpty(args, 0));
}

void F_IniClose(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 0));
    Result_SetText(result, Ini_Close());
}

void F_IniReadString(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    const char* section = Arg_GetString(args, 0);
    const char* key = Arg_GetString(args, 1);
    // A missing key answers the default's text form, so a number default
    // comes back as its text.
    const char* value = Ini_ReadString(section, key, Arg_GetString(args, 2));
    if (value) Result_SetString(result, value);
}

void F_IniReadReal(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    const char* section = Arg_GetString(args, 0);
    const char* key = Arg_GetString(args, 1);
    Result_SetReal(result, Ini_ReadReal(section, key, Arg_GetReal(args, 2)));
}

void F_IniWriteString(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    const char* section = Arg_GetString(args, 0);
    const char* key = Arg_GetString(args, 1);
    Ini_WriteString(section, key, Arg_GetString(args, 2));
}

void F_IniWriteReal(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 3));
    const char* section = Arg_GetString(args, 0);
    const char* key = Arg_GetString(args, 1);
    Ini_WriteReal(section, key, Arg_GetReal(args, 2));
}

void F_IniKeyExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const char* section = Arg_GetString(args, 0);
    const bool found = Ini_KeyExists(section, Arg_GetString(args, 1));
    if (Ini_Current()) Result_SetReal(result, found ? 1.0 : 0.0);
}

void F_IniSectionExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    const bool found = Ini_SectionExists(Arg_GetString(args, 0));
    if (Ini_Current()) Result_SetReal(result, found ? 1.0 : 0.0);
}

void F_IniKeyDelete(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 2));
    const char* section = Arg_GetString(args, 0);
    Ini_KeyDelete(section, Arg_GetString(args, 1));
}

void F_IniSectionDelete(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_AtLeast(kArgsLibrary, argc, 1));
    Ini_SectionDelete(Arg_GetString(args, 0));
}

const BuiltinTableRow kIniBuiltins[] = {
    {"ini_open", F_IniOpen, 1},
    {"ini_open_from_string", F_IniOpenFromString, 1},
    {"ini_close", F_IniClose, 0},
    {"ini_read_string", F_IniReadString, 3},
    {"ini_read_real", F_IniReadReal, 3},
    {"ini_write_string", F_IniWriteString, 3},
    {"ini_write_real", F_IniWriteReal, 3},
    {"ini_key_exists", F_IniKeyExists, 2},
    {"ini_section_exists", F_IniSectionExists, 1},
    {"ini_key_delete", F_IniKeyDelete, 2},
    {"ini_section_delete", F_IniSectionDelete, 1},
};

}  // namespace

void Ini_RegisterBuiltins() { Function_AddTable(kIniBuiltins, 0); }
