#include "platform/Platform_System.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <cstring>

#include "platform/Platform_Dialogs.h"
#include "platform/Platform_Process.h"

namespace {
constexpr double kDefaultDpi = 96.0;
constexpr unsigned kGLRenderer = 0x1F01;

// 0 horizontal, 1 vertical; the default when the video system is not up or
// the display does not report it.
double Dpi(int axis)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return kDefaultDpi;
    float h = 0, v = 0;
    if (SDL_GetDisplayDPI(0, nullptr, &h, &v) != 0) return kDefaultDpi;
    const float value = axis == 0 ? h : v;
    return value > 0 ? double(value) : kDefaultDpi;
}
}  // namespace

double PlatformSys_DpiX() { return Dpi(0); }
double PlatformSys_DpiY() { return Dpi(1); }

double PlatformSys_VersionFromRelease(const char* release)
{
    if (!release || *release < '0' || *release > '9') return -1;
    char* end = nullptr;
    const long major = std::strtol(release, &end, 10);
    long minor = 0;
    if (*end == '.' && end[1] >= '0' && end[1] <= '9') minor = std::strtol(end + 1, nullptr, 10);
    return double(major) * 65536.0 + double(minor);
}

double PlatformSys_OSVersion()
{
    utsname names;
    if (uname(&names) != 0) return -1;
    return PlatformSys_VersionFromRelease(names.release);
}

std::string PlatformSys_LocaleName()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && value[0]) return value;
    }
    return std::string();
}

bool PlatformSys_IsNetworkConnected()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool connected = false;
    for (const ifaddrs* a = list; a && !connected; a = a->ifa_next) {
        const unsigned flags = a->ifa_flags;
        connected = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return connected;
}

std::string PlatformSys_GraphicsDescription()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_GL_GetCurrentContext()) return std::string();
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return std::string();
    const unsigned char* text = getString(kGLRenderer);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

bool PlatformSys_HasDesktop() { return Platform_CanShowDialogs(); }

bool PlatformSys_OpenInBrowser(const char* address, bool* found)
{
    const std::string program = Process_FindProgram("xdg-open");
    if (found) *found = !program.empty();
    if (program.empty()) return false;
    ProcessId pid = 0;
    if (!Process_Spawn({program, address ? address : ""}, nullptr, &pid)) return false;
    Process_Detach(pid);
    return true;
}
