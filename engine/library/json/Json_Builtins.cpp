// The JSON built-ins (json_encode, json_decode) and the secure-map built-ins
// of the data-structure family, over the JSON and secure-map modules.
#include "library/json/Json_Builtins.h"

#include <cstdio>
#include <cstring>

#include "library/buffer/Buffer_Table.h"
#include "library/file/LoadSave.h"
#include "library/json/Json_Main.h"
#include "library/json/Json_SecureMap.h"
#include "runtime/Args.h"
#include "runtime/Function_Registry.h"
#include "runtime/IBuffer.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"

namespace {

void F_JsonEncode(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "json_encode"));
    RValue_Free(&result);
    result.flags = 0;
    char* text = Json_EncodeMap(Arg_GetInt32(args, 0));
    RValue_InitString(&result, text ? text : "");
    if (text) LX_FREE(text);
}

void F_JsonDecode(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "json_decode"));
    const char* text = args[0].kind == VALUE_STRING ? RValue_GetStringText(&args[0]) : nullptr;
    char number[400];
    if (!text || !text[0]) {
        std::snprintf(number, sizeof number, "{ \"default\" : \"%.2f\" }", Arg_GetReal(args, 0));
        text = number;
    }
    RValue_Free(&result);
    RValue_InitReal(&result, Json_Decode(text));
}

}  // namespace

void F_DsMapSecureSave(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2, "ds_map_secure_save"));
    RValue_Free(&result);
    RValue_InitReal(&result, 0.0);
    const int32_t map = Arg_GetInt32(args, 0);
    const char* name = Arg_GetString(args, 1);
    if (!name) return;
    char* text = SecureMap_Encode(map);
    LoadSave_WriteSaveFile(name, text, std::strlen(text));
    LX_FREE(text);
}

void F_DsMapSecureSaveBuffer(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 2, "ds_map_secure_save_buffer"));
    const int32_t map = Arg_GetInt32(args, 0);
    const int32_t buffer = Arg_GetInt32(args, 1);
    char* text = SecureMap_Encode(map);
    RValue value;
    value.flags = 0;
    RValue_InitString(&value, text);
    LX_FREE(text);
    const int32_t written = Buffer_WriteValue(buffer, eBuffer_Text, &value);
    RValue_Free(&value);
    RValue_Free(&result);
    RValue_InitReal(&result, written);
}

void F_DsMapSecureLoad(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "ds_map_secure_load"));
    RValue_Free(&result);
    RValue_InitReal(&result, -1.0);
    const char* name = Arg_GetString(args, 0);
    if (!name) return;
    size_t size = 0;
    uint8_t* bytes = LoadSave_ReadSaveFile(name, &size);
    if (!bytes) return;
    const int32_t map = SecureMap_Decode(reinterpret_cast<const char*>(bytes), size);
    LX_FREE(bytes);
    RValue_InitReal(&result, map);
}

void F_DsMapSecureLoadBuffer(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsNamed, argc, 1, "ds_map_secure_load_buffer"));
    RValue_Free(&result);
    RValue_InitReal(&result, -1.0);
    IBuffer* buffer = Buffer_Get(Arg_GetInt32(args, 0));
    if (!buffer) return;
    char* text = buffer->ReadString();
    if (!text) return;
    const int32_t map = SecureMap_Decode(text, std::strlen(text));
    LX_FREE(text);
    RValue_InitReal(&result, map);
}

void Json_RegisterBuiltins()
{
    Function_Add("json_encode", F_JsonEncode, 1, 1);
    Function_Add("json_decode", F_JsonDecode, 1, 1);
}
