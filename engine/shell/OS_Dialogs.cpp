#include "shell/OS_Dialogs.h"

#include <cstring>
#include <string>
#include <sys/stat.h>

#include "platform/Platform_Dialogs.h"
#include "runtime/MemoryManager.h"
#include "shell/Runner_Paths.h"

bool OS_ShowOpenFileDialog(void*, const char* filter, char* buffer, size_t bufferLength)
{
    if (!buffer || bufferLength == 0) return false;
    memset(buffer, 0, bufferLength);
    std::string chosen;
    if (!Platform_OpenFileDialog(nullptr, filter, nullptr, nullptr, chosen)) return false;
    // The file must exist.
    struct stat st;
    if (stat(chosen.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    if (chosen.size() + 1 > bufferLength) return false;
    memcpy(buffer, chosen.c_str(), chosen.size() + 1);
    return true;
}

char* OS_PickGameFile()
{
    char buffer[2048];
    if (!OS_ShowOpenFileDialog(nullptr, "All Files (*.*)|*.*", buffer, sizeof buffer)) return nullptr;
    size_t n = strlen(buffer);
    char* text = static_cast<char*>(LX_ALLOC_NOCLEAR(n + 1));
    memcpy(text, buffer, n + 1);
    return text;
}

void ShowMessageBox(const char* text)
{
    // LX_PENDING: the window caption store (window operations) is not built
    // yet; the game's name stands in as the title.
    Platform_ShowMessage(Runner_GetGameName(), text, PLATFORM_MSG_INFO);
}
