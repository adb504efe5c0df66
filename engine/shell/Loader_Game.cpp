#include "shell/Loader_Game.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "runtime/Console.h"
#include "runtime/MemoryManager.h"
#include "shell/OS_Dialogs.h"
#include "shell/Runner_CommandLine.h"
#include "shell/Runner_Paths.h"
#include "shell/Runner_State.h"
#include "shell/Runner_Functions.h"
#include "world/Game_Control.h"

namespace {
uint8_t* s_image = nullptr;
size_t s_imageSize = 0;

// Reads a whole regular file through the memory manager. On failure returns
// null and leaves a reason in why.
uint8_t* ReadWholeFile(const char* path, size_t* size, std::string* why)
{
    struct stat st;
    if (stat(path, &st) != 0) {
        *why = strerror(errno);
        return nullptr;
    }
    if (S_ISDIR(st.st_mode)) {
        *why = "it is a folder";
        return nullptr;
    }
    FILE* f = fopen(path, "rb");
    if (!f) {
        *why = strerror(errno);
        return nullptr;
    }
    if (st.st_size <= 0 || (uint64_t)st.st_size > 0xFFFFFFDFull) {
        fclose(f);
        *why = st.st_size <= 0 ? "it is empty" : "it is too large";
        return nullptr;
    }
    size_t n = (size_t)st.st_size;
    uint8_t* data = static_cast<uint8_t*>(MemoryManager::Alloc(n, __FILE__, __LINE__, false));
    if (!data || fread(data, 1, n, f) != n) {
        fclose(f);
        MemoryManager::Free(data);
        *why = "it could not be read";
        return nullptr;
    }
    fclose(f);
    *size = n;
    return data;
}

// No game: the process ends with code 1, or a sub-game ends and the first
// game starts again.
void NoGame(const char* path, const std::string& why)
{
    std::string text = std::string("Unable to find game!!: ") + path;
    ShowMessageBox(text.c_str());
    g_MainConsole->Output("%s\n", text.c_str());
    fprintf(stderr, "ludaxis: no game data file%s%s%s%s\n", *path ? " at " : " found", path,
            why.empty() ? "" : ": ", why.c_str());
    if (g_SubGame) {
        Game_End(0, nullptr);
        return;
    }
    exit(1);
}
}  // namespace

// LX_PENDING: the data-file loader completes this (compiled-code descriptor,
// bundle/save resolution, options.ini, the debug-information file); what is
// here finds the file, reads it whole and stops the process when it cannot.
bool RunnerLoadGame()
{
    g_QuietConsole->Output("RunnerLoadGame: %s\n", Runner_GetGamePath());
    std::string path = Runner_GetGamePath();
    if (path.empty() && !g_CommandLine.headless) {
        if (char* picked = OS_PickGameFile()) {
            path = picked;
            MemoryManager::Free(picked);
        }
    }
    if (path.empty()) {
        NoGame("", std::string());
        return false;
    }
    g_QuietConsole->Output("RunnerLoadGame() - %s\n", path.c_str());
    g_QuietConsole->Output("TRG Game launching. Game file: %s\n", path.c_str());
    g_QuietConsole->Output("Reading File %s\n", path.c_str());
    std::string why;
    size_t size = 0;
    MemoryManager::PushTag("WAD file");
    uint8_t* data = ReadWholeFile(path.c_str(), &size, &why);
    MemoryManager::PopTag();
    if (!data) {
        g_MainConsole->Output("FAILED to load File %s\n", path.c_str());
        NoGame(path.c_str(), why);
        return false;
    }
    g_QuietConsole->Output("Loaded File %s(%d)\n", path.c_str(), (int)size);
    s_image = data;
    s_imageSize = size;
    if (!*Runner_GetFirstGamePath()) Runner_SetFirstGamePath(path.c_str());
    return false;
}

// LX_PENDING: the chunk pre-scan belongs to the data-file loader; until it is
// built the built-ins are registered here so the start sequence keeps its order.
void Wad_PreScan(const uint8_t* image, size_t size)
{
    (void)image;
    (void)size;
    g_QuietConsole->Output("InitLXSFunctions\n");
    InitLXSFunctions();
}

// LX_PENDING: the chunk walk belongs to the data-file loader.
bool LoadGameData()
{
    g_QuietConsole->Output("LoadGameData()\n");
    return false;
}

// LX_PENDING: the graphics device comes with the rendering back end.
bool Runner_InitGraphics()
{
    g_QuietConsole->Output("GR_D3D_Init()\n");
    return false;
}

// LX_PENDING: the preparation chain belongs to the data-file loader.
bool Runner_PrepareChain() { return false; }

void Game_FreeData()
{
    MemoryManager::Free(s_image);
    s_image = nullptr;
    s_imageSize = 0;
}

const uint8_t* Game_Image() { return s_image; }
size_t Game_ImageSize() { return s_imageSize; }
int Game_WindowWidth() { return 0; }
int Game_WindowHeight() { return 0; }
