#include "shell/Runner_Splash.h"

#include <string>

#include "shell/Runner_CommandLine.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Paths.h"

namespace {
// Header option bit that asks for the built-in splash.
constexpr unsigned kOptionBuiltinSplash = 0x10000;
unsigned s_headerOptions = 0;
}  // namespace

bool Splash_Available()
{
    if (s_headerOptions & kOptionBuiltinSplash) return true;
    std::string path = std::string(Paths_GameFolder()) + "splash.png";
    return Files_KindOf(path.c_str()) == FILE_KIND_REGULAR;
}

void Runner_ShowSplash()
{
    if (g_CommandLine.headless || !Splash_Available()) return;
    for (int i = 0; i < 5; ++i) Splash_Draw(i);
    Splash_Draw(-1);
}

// LX_PENDING: drawing the letterboxed picture needs the renderer and the
// image codecs.
void Splash_Draw(int step) { (void)step; }
