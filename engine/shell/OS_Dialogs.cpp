#include "shell/OS_Dialogs.h"

#include <cstring>

#include "platform/Platform_Dialogs.h"
#include "runtime/MemoryManager.h"

char* OS_PickGameFile()
{
    char buffer[2048];
    if (!Platform_PickExistingFile("All Files (*.*)|*.*", buffer, sizeof buffer)) return nullptr;
    size_t n = strlen(buffer);
    char* text = static_cast<char*>(LX_ALLOC_NOCLEAR(n + 1));
    memcpy(text, buffer, n + 1);
    return text;
}
