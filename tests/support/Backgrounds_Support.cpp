#include "support/Backgrounds_Support.h"

#include <cstring>

#include "runtime/Args.h"
#include "assets/Background_Main.h"
#include "platform/Gfx_DeviceRecorder.h"
#include "render/GR_Device.h"
#include "render/Graphics_DisplayM.h"
#include "render/Texture_Load.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"
#include "runtime/Error_Report.h"
#include "runtime/Script_Error.h"
#include "gamedata/Game_Header.h"
#include "gamedata/Loader_Wad.h"

namespace {
gfx::Device* MakeRecorder(SDL_Window*, const char**) { return new gfx::RecordingDevice(); }
}  // namespace

void BackgroundsTest::SetUp()
{
    BuiltGameTest::SetUp();
    ScriptErrors().clear();
    ScriptError_SetHandler(RecordScriptError);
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
    BuiltGameTest::TearDown();
    Error_SetOccurred(false);
    Error_SetLast(nullptr);
    ScriptError_SetHandler(nullptr);
    g_GameHeader.version2 = false;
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
    return BuiltGameTest::LoadBytes(bytes);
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
