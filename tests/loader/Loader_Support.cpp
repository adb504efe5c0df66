#include "Loader_Support.h"

#include <cstring>

#include "runtime/Code_Unit.h"
#include "runtime/Constants.h"
#include "runtime/Function_Registry.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Global.h"
#include "runtime/Script_Error.h"
#include "runtime/Script_Main.h"
#include "runtime/Variable_Names.h"
#include "shell/Loader_Game.h"
#include "gamedata/Loader_Wad.h"
#include "support/Game_Image.h"
#include "platform/Platform_Dialogs.h"
#include "runtime/Error_Report.h"
#include "world/Variable_Builtin.h"

CompiledCodeDescriptor g_TestDescriptor;

namespace {
void FillTestDescriptor(CompiledCodeDescriptor* descriptor) { *descriptor = g_TestDescriptor; }
// Registered before any test runs, as a program registers its compiled code.
[[maybe_unused]] const bool s_fillerRegistered = (CompiledCode_SetFiller(FillTestDescriptor), true);
}  // namespace

namespace {
LoaderTest* s_current = nullptr;
void OnExit(int code) { s_current->exits.push_back(code); }
void OnScriptError(const char* text) { s_current->errors.push_back(text); }
}  // namespace

void LoaderTest::SetUp()
{
    s_current = this;
    memset(&g_TestDescriptor, 0, sizeof g_TestDescriptor);
    Loader_SetExitHandler(OnExit);
    ScriptError_SetHandler(OnScriptError);
    debug = new TErrStreamConsole();
    quiet = new TErrStreamConsole();
    savedDebug = g_DebugConsole;
    savedQuiet = g_QuietConsole;
    savedMain = g_MainConsole;
    g_DebugConsole = debug;
    g_QuietConsole = quiet;
    g_MainConsole = debug;
    BuiltinVariables_Create();
    Platform_SetHeadless(true);
    Error_SetHeadless(true);
}

void LoaderTest::TearDown()
{
    gameimage::FreeLoaded();
    ScriptError_SetHandler(nullptr);
    g_DebugConsole = savedDebug;
    g_QuietConsole = savedQuiet;
    g_MainConsole = savedMain;
    delete debug;
    delete quiet;
    s_current = nullptr;
}

std::vector<uint8_t> LoaderTest::Build(datafile::CDataFileBuilder& b)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(b.Build(bytes, error, &layout)) << error;
    return bytes;
}

void LoaderTest::Give(const std::vector<uint8_t>& bytes)
{
    uint8_t* image = static_cast<uint8_t*>(LX_ALLOC_NOCLEAR(bytes.size() ? bytes.size() : 1));
    if (!bytes.empty()) memcpy(image, bytes.data(), bytes.size());
    Game_SetImage(image, bytes.size());
}

bool LoaderTest::LoadBytes(const std::vector<uint8_t>& bytes)
{
    gameimage::Install(bytes);
    if (!exits.empty()) return false;
    return LoadGameData();
}

bool LoaderTest::Load(datafile::CDataFileBuilder& b) { return LoadBytes(Build(b)); }

uint32_t LoaderTest::Word(uint32_t fileOffset) const
{
    uint32_t v;
    memcpy(&v, Game_Image() + fileOffset, 4);
    return v;
}
