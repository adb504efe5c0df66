#include "Textures_Support.h"

#include <png.h>

#include <cstring>

#include "platform/Gfx_DeviceRecorder.h"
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
#include "runtime/Script_Main.h"
#include "runtime/Variable_Names.h"
#include "platform/Platform_Dialogs.h"
#include "shell/Loader_Game.h"
#include "gamedata/Loader_Wad.h"
#include "world/Variable_Builtin.h"
#include "support/Game_Image.h"

namespace {
TexturesTest* s_current = nullptr;
void OnExit(int code) { s_current->exits.push_back(code); }
gfx::Device* MakeRecorder(SDL_Window*, const char**) { return new gfx::RecordingDevice(); }
}  // namespace

void TexturesTest::SetUp()
{
    s_current = this;
    Loader_SetExitHandler(OnExit);
    debug = new TErrStreamConsole();
    savedDebug = g_DebugConsole;
    savedQuiet = g_QuietConsole;
    savedMain = g_MainConsole;
    g_DebugConsole = g_QuietConsole = g_MainConsole = debug;
    BuiltinVariables_Create();
    Platform_SetHeadless(true);
    Error_SetHeadless(true);
}

void TexturesTest::StartBackEnd(SDL_Window* on, int width, int height)
{
    GR_SetDeviceFactory(on ? nullptr : MakeRecorder);
    ASSERT_TRUE(GR_D3D_Init(on, width, height, 0));
    ASSERT_TRUE(GR_Batch_Init());
}

void TexturesTest::TearDown()
{
    Texture_FreeAll();
    GR_Shutdown();
    GR_SetDeviceFactory(nullptr);
    TextureTables_Reset();
    gameimage::FreeLoaded();
    g_DebugConsole = savedDebug;
    g_QuietConsole = savedQuiet;
    g_MainConsole = savedMain;
    delete debug;
    s_current = nullptr;
}

std::vector<uint8_t> TexturesTest::Build(datafile::CDataFileBuilder& b)
{
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(b.Build(bytes, error, &layout)) << error;
    return bytes;
}

bool TexturesTest::LoadBytes(const std::vector<uint8_t>& bytes)
{
    gameimage::Install(bytes);
    if (!exits.empty()) return false;
    return LoadGameData();
}

std::vector<uint8_t> MakePng(int w, int h, const std::vector<uint8_t>& rgba)
{
    png_image img;
    memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = uint32_t(w);
    img.height = uint32_t(h);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, rgba.data(), 0, nullptr));
    std::vector<uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&img, out.data(), &size, 0, rgba.data(), 0, nullptr));
    out.resize(size);
    return out;
}

std::vector<uint8_t> Solid(int w, int h, uint32_t colour)
{
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) memcpy(&px[i], &colour, 4);
    return px;
}
