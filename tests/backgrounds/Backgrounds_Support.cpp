#include "Backgrounds_Support.h"

#include <cstring>

#include "runtime/Args.h"
#include "assets/Background_Main.h"
#include "platform/Gfx_DeviceRecorder.h"
#include "platform/Platform_Dialogs.h"
#include "render/GR_Device.h"
#include "render/Graphics_DisplayM.h"
#include "render/Texture_Load.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"
#include "runtime/Code_Descriptor.h"
#include "runtime/Code_Unit.h"
#include "runtime/Constants.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/MemoryManager.h"
#include "runtime/Object_Global.h"
#include "runtime/Script_Error.h"
#include "runtime/Script_Main.h"
#include "runtime/Variable_Names.h"
#include "gamedata/Game_Header.h"
#include "shell/Loader_Game.h"
#include "gamedata/Loader_Wad.h"
#include "world/Variable_Builtin.h"
#include "support/Game_Image.h"

namespace {
BackgroundsTest* s_current = nullptr;
void OnExit(int code) { s_current->exits.push_back(code); }
gfx::Device* MakeRecorder(SDL_Window*, const char**) { return new gfx::RecordingDevice(); }
void RecordError(const char* text) { ScriptErrors().emplace_back(text); }
}  // namespace

std::vector<std::string>& ScriptErrors()
{
    static std::vector<std::string> errors;
    return errors;
}

void BackgroundsTest::SetUp()
{
    s_current = this;
    Loader_SetExitHandler(OnExit);
    console = new TErrStreamConsole();
    savedDebug = g_DebugConsole;
    savedQuiet = g_QuietConsole;
    savedMain = g_MainConsole;
    g_DebugConsole = g_QuietConsole = g_MainConsole = console;
    BuiltinVariables_Create();
    Platform_SetHeadless(true);
    Error_SetHeadless(true);
    ScriptErrors().clear();
    ScriptError_SetHandler(RecordError);
    GR_SetDeviceFactory(window ? nullptr : MakeRecorder);
    ASSERT_TRUE(GR_D3D_Init(window, width, height, 0));
    ASSERT_TRUE(GR_Batch_Init());
}

void BackgroundsTest::TearDown()
{
    Background_FreeAll();
    Texture_FreeAll();
    GR_Shutdown();
    GR_SetDeviceFactory(nullptr);
    TextureTables_Reset();
    gameimage::FreeLoaded();
    Error_SetOccurred(false);
    Error_SetLast(nullptr);
    ScriptError_SetHandler(nullptr);
    g_IsVersion2 = false;
    g_DebugConsole = savedDebug;
    g_QuietConsole = savedQuiet;
    g_MainConsole = savedMain;
    delete console;
    s_current = nullptr;
}

void BackgroundsTest::Build(datafile::CDataFileBuilder& b)
{
    std::string error;
    bytes.clear();
    ASSERT_TRUE(b.Build(bytes, error, &layout)) << error;
}

bool BackgroundsTest::LoadBytes()
{
    Loader_ClearFailure();
    gameimage::Install(bytes);
    if (!exits.empty()) return false;
    return LoadGameData();
}

std::vector<uint8_t> RawPage(int w, int h)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 0xFF);
    return datafile::Blob_MakeRaw(w, h, datafile::RAW_FORMAT_RGBA8, px);
}

CallResult::CallResult()
{
    RValue_InitUnset(&v);
    RValue_SetUndefined(&v);
}
CallResult::~CallResult() { RValue_Free(&v); }

void CallBuiltin(CallResult& out, const char* name, void (*routine)(RValue&, CInstance*, CInstance*, int, RValue*),
                 std::vector<double> args)
{
    std::vector<RValue> passed(args.size());
    for (size_t i = 0; i < args.size(); ++i) RValue_InitReal(&passed[i], args[i]);
    const char* previous = Builtin_SetCurrent(name);
    routine(out.v, nullptr, nullptr, int(passed.size()), passed.data());
    Builtin_SetCurrent(previous);
}
