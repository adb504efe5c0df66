#include "support/Built_Game.h"

#include "platform/Platform_Dialogs.h"
#include "runtime/Error_Report.h"
#include "shell/Loader_Game.h"
#include "gamedata/Loader_Wad.h"
#include "support/Game_Image.h"
#include "world/Variable_Builtin.h"

namespace {
BuiltGameTest* s_current = nullptr;
void OnExit(int code) { s_current->exits.push_back(code); }
}  // namespace

void BuiltGameTest::SetUp()
{
    s_current = this;
    Loader_SetExitHandler(OnExit);
    debug = new TErrStreamConsole();
    quiet = m_quietApart ? new TErrStreamConsole() : debug;
    m_savedDebug = g_DebugConsole;
    m_savedQuiet = g_QuietConsole;
    m_savedMain = g_MainConsole;
    g_DebugConsole = debug;
    g_QuietConsole = quiet;
    g_MainConsole = debug;
    BuiltinVariables_Create();
    Platform_SetHeadless(true);
    Error_SetHeadless(true);
}

void BuiltGameTest::TearDown()
{
    gameimage::FreeLoaded();
    g_DebugConsole = m_savedDebug;
    g_QuietConsole = m_savedQuiet;
    g_MainConsole = m_savedMain;
    if (quiet != debug) delete quiet;
    delete debug;
    debug = quiet = nullptr;
    s_current = nullptr;
}

std::vector<uint8_t> BuiltGameTest::Build(datafile::CDataFileBuilder& b)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(b.Build(bytes, error, &layout)) << error;
    return bytes;
}

bool BuiltGameTest::LoadBytes(const std::vector<uint8_t>& bytes)
{
    gameimage::Install(bytes);
    if (!exits.empty()) return false;
    return LoadGameData();
}
