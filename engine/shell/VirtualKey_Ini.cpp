#include "shell/VirtualKey_Ini.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "library/ini/IniFile.h"
#include "runtime/Constants.h"
#include "runtime/MemoryManager.h"
#include "runtime/Value_Convert.h"
#include "world/IO_VirtualKeys.h"

namespace {
std::string s_texture;

// The low 8 bits of a named constant's value, 0 when there is none.
int32_t ConstantByte(const char* name)
{
    const RValue* value = Constant_FindByName(name);
    if (!value) return 0;
    return int32_t(int64_t(RValue_GetReal(value)) & 0xFF);
}

int32_t KeyOf(const char* text)
{
    if (!text || !text[0]) return 0;
    if (strncmp(text, "VK_", 3) == 0) return ConstantByte(text);
    if (strncmp(text, "MB_", 3) == 0) return 0;
    if (isspace(static_cast<unsigned char>(text[0]))) return 0;
    return static_cast<unsigned char>(text[0]);
}

int32_t ButtonOf(const char* text)
{
    if (!text || strncmp(text, "MB_", 3) != 0) return 0;
    return ConstantByte(text);
}
}  // namespace

void IO_LoadVirtualKeys(IniFile* ini)
{
    if (!ini) return;
    // The options file is read before the input starts: the table is made
    // here so the buttons it lists have slots to go to.
    IO_CreateVirtualKeys();
    const char* texture = ini->ReadText("IO_VIRTUAL_BUTTONS", "TEXTURE", nullptr);
    if (texture) s_texture = texture;
    const int count = ini->ReadInt("IO_VIRTUAL_BUTTONS", "NUM_BUTTONS", 0);
    for (int i = 0; i < count; ++i) {
        char section[32];
        snprintf(section, sizeof section, "IO_BUTTON_%d", i);
        VirtualKey* k = IO_GetVirtualKey(IO_FindFreeVirtualKey());
        if (!k) continue;
        k->left = ini->ReadInt(section, "X", 0);
        k->top = ini->ReadInt(section, "Y", 0);
        k->width = ini->ReadInt(section, "W", 0);
        k->height = ini->ReadInt(section, "H", 0);
        k->u = ini->ReadInt(section, "U", 0);
        k->v = ini->ReadInt(section, "V", 0);
        k->right = k->left + k->width;
        k->bottom = k->top + k->height;
        k->key = KeyOf(ini->ReadText(section, "KEY", nullptr));
        k->button = ButtonOf(ini->ReadText(section, "BUTTON", nullptr));
        k->flags = kVirtualKeyInUse;
    }
}

const char* IO_VirtualKeyTexture() { return s_texture.c_str(); }
