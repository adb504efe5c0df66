#include "shell/Runner_Paths.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "runtime/Console.h"

namespace {
std::string s_exePath;
std::string s_exeDir;
std::string s_gamePath;
std::string s_gameDir;
bool s_gameDirKnown = false;
std::string s_gameName;
bool s_roaming = false;
std::string s_savePrePend;

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) slash = path.find_last_of('\\');
    if (slash == std::string::npos) return std::string();
    return path.substr(0, slash + 1);
}

std::string SaveBase()
{
    const char* env = getenv(s_roaming ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME");
    // The XDG rules ignore relative values.
    if (env && env[0] == '/') return env;
    const char* home = getenv("HOME");
    if (!home || !home[0]) return std::string();
    return std::string(home) + (s_roaming ? "/.config" : "/.local/share");
}
}  // namespace

const char* GetExecutablePath()
{
    if (s_exePath.empty()) {
        char buf[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n > 0) {
            buf[n] = 0;
            s_exePath = buf;
        }
    }
    return s_exePath.c_str();
}

const char* Runner_GetExecutableDirectory()
{
    if (s_exeDir.empty()) s_exeDir = FolderOf(GetExecutablePath());
    return s_exeDir.c_str();
}

const char* Runner_GetGamePath() { return s_gamePath.c_str(); }

void Runner_SetGamePath(const char* path)
{
    s_gamePath = path ? path : "";
    s_gameDirKnown = false;
}

const char* Runner_GetGameDirectory()
{
    if (!s_gameDirKnown) {
        s_gameDir = FolderOf(s_gamePath);
        s_gameDirKnown = true;
    }
    return s_gameDir.c_str();
}

void Runner_SetGameName(const char* name) { s_gameName = name ? name : ""; }
const char* Runner_GetGameName() { return s_gameName.c_str(); }
void Runner_SetSaveRoaming(bool roaming) { s_roaming = roaming; }

const char* GetSavePrePend()
{
    if (s_gameName.empty() || !s_savePrePend.empty()) return s_savePrePend.c_str();
    std::string base = SaveBase();
    if (base.empty()) return s_savePrePend.c_str();
    s_savePrePend = base + "/" + s_gameName + "/";
    g_QuietConsole->Output("SavePrePend = %s\n", s_savePrePend.c_str());
    return s_savePrePend.c_str();
}

void Runner_SetSavePrePend(const char* path) { s_savePrePend = path ? path : ""; }

void Runner_ResetPaths()
{
    s_gamePath.clear();
    s_gameDir.clear();
    s_gameDirKnown = false;
    s_savePrePend.clear();
    s_gameName.clear();
    s_roaming = false;
}
