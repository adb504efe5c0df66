#include "Textures_Support.h"

#include <png.h>

#include <cstring>

#include "platform/Gfx_DeviceRecorder.h"
#include "render/GR_Device.h"
#include "render/Graphics_DisplayM.h"
#include "render/Texture_Load.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"

namespace {
gfx::Device* MakeRecorder(SDL_Window*, const char**) { return new gfx::RecordingDevice(); }
}  // namespace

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
    BuiltGameTest::TearDown();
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
