#include "platform/Platform_Paths.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
struct PathState {
    std::string exePath;
    std::string exeDir;
    std::string gamePath;
    std::string gameDir;
    bool gameDirKnown = false;
    std::string gameName;
    bool roaming = false;
    std::string saveFolder;
    std::string tempFolder;
    bool tempKnown = false;
};
PathState s_paths;

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) slash = path.find_last_of('\\');
    if (slash == std::string::npos) return std::string();
    return path.substr(0, slash + 1);
}

std::string SaveBase()
{
    const char* env = getenv(s_paths.roaming ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME");
    // The XDG rules ignore relative values.
    if (env && env[0] == '/') return env;
    const char* home = getenv("HOME");
    if (!home || !home[0]) return std::string();
    return std::string(home) + (s_paths.roaming ? "/.config" : "/.local/share");
}
}  // namespace

const char* Paths_Executable()
{
    if (s_paths.exePath.empty()) {
        char buf[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n > 0) {
            buf[n] = 0;
            s_paths.exePath = buf;
        }
    }
    return s_paths.exePath.c_str();
}

const char* Paths_ExecutableFolder()
{
    if (s_paths.exeDir.empty()) s_paths.exeDir = FolderOf(Paths_Executable());
    return s_paths.exeDir.c_str();
}

const char* Paths_GamePath() { return s_paths.gamePath.c_str(); }

void Paths_SetGamePath(const char* path)
{
    s_paths.gamePath = path ? path : "";
    s_paths.gameDirKnown = false;
}

const char* Paths_GameFolder()
{
    if (!s_paths.gameDirKnown) {
        s_paths.gameDir = FolderOf(s_paths.gamePath);
        s_paths.gameDirKnown = true;
    }
    return s_paths.gameDir.c_str();
}

void Paths_SetGameName(const char* name) { s_paths.gameName = name ? name : ""; }
const char* Paths_GameName() { return s_paths.gameName.c_str(); }
void Paths_SetSaveRoaming(bool roaming) { s_paths.roaming = roaming; }

const char* Paths_SaveFolder(bool* madeNow)
{
    if (madeNow) *madeNow = false;
    if (s_paths.gameName.empty() || !s_paths.saveFolder.empty()) return s_paths.saveFolder.c_str();
    std::string base = SaveBase();
    if (base.empty()) return s_paths.saveFolder.c_str();
    s_paths.saveFolder = base + "/" + s_paths.gameName + "/";
    if (madeNow) *madeNow = true;
    return s_paths.saveFolder.c_str();
}

void Paths_SetSaveFolder(const char* path) { s_paths.saveFolder = path ? path : ""; }

void Paths_Reset()
{
    s_paths.gamePath.clear();
    s_paths.gameDir.clear();
    s_paths.gameDirKnown = false;
    s_paths.saveFolder.clear();
    s_paths.gameName.clear();
    s_paths.roaming = false;
}

const char* Paths_InitTempFolder()
{
    const char* env = getenv("TMPDIR");
    s_paths.tempFolder = env && env[0] == '/' ? env : "/tmp";
    s_paths.tempKnown = true;
    return s_paths.tempFolder.c_str();
}

const char* Paths_TempFolder()
{
    if (!s_paths.tempKnown) Paths_InitTempFolder();
    return s_paths.tempFolder.c_str();
}
