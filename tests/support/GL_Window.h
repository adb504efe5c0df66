#pragma once
// A hidden window with the OpenGL device on the offscreen driver, for tests
// that draw through the batch and read the back buffer back. Header only.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Gfx_DeviceGL.h"
#include "render/GR_Device.h"
#include "render/Graphics_3D.h"
#include "render/Graphics_DisplayM.h"
#include "render/Matrix_Main.h"
#include "render/StateManagerM.h"
#include "render/VertexBuilderM.h"

namespace gltest {

// Opens the window (null, with a test failure, when the driver cannot).
inline SDL_Window* OpenWindow(const char* title, int width, int height)
{
    if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ADD_FAILURE() << SDL_GetError();
        return nullptr;
    }
    gfx::PrepareWindowAttributes();
    SDL_Window* window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) ADD_FAILURE() << SDL_GetError();
    return window;
}

// Starts the device and the batch on the window.
inline bool StartDevice(SDL_Window* window, int width, int height)
{
    GR_SetDeviceFactory(nullptr);
    if (!GR_D3D_Init(window, width, height, 0)) return false;
    if (!GR_Batch_Init()) {
        ADD_FAILURE() << gfx::LastShaderLog(GR_D3D_Device);
        return false;
    }
    return true;
}

// A CPU-readable texture of the given size, in the back buffer's byte order
// unless told otherwise (0 on failure).
inline gfx::Handle MakeStaging(int width, int height, gfx::Format format = gfx::Format::BGRA8)
{
    gfx::Texture2DDesc sd;
    sd.width = width;
    sd.height = height;
    sd.format = format;
    sd.usage = gfx::Usage::Staging;
    sd.bind = 0;
    sd.cpuAccess = gfx::CpuRead;
    gfx::Handle staging = 0;
    EXPECT_EQ(GR_D3D_Device->CreateTexture2D(sd, nullptr, &staging), gfx::Result::Ok);
    return staging;
}

inline void CloseWindow(SDL_Window* window)
{
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A frame begun with the whole window as the 2-D view, cleared to `clear`.
inline void BeginFrame(int width, int height, uint32_t clear)
{
    Start_Frame();
    GR_SetViewport(0, 0, width, height);
    GR_SetProjectionOrtho(0, 0, width, height, 0);
    Matrix identity;
    Matrix_SetIdentity(&identity);
    GR_SetMatrix(kMatrixWorld, &identity);
    GR_D3D_Clear(clear, 1.0f, 0, 3);
}

// The back buffer's pixels (B, G, R, A per pixel, rows top first).
inline std::vector<uint8_t> ReadBackBuffer(gfx::Handle staging, int width, int height)
{
    gfx::Handle back = 0;
    EXPECT_EQ(GR_D3D_Device->GetBuffer(&back), gfx::Result::Ok);
    GR_D3D_Device->CopySubresourceRegion(staging, 0, 0, 0, back, 0, nullptr);
    gfx::Mapped m;
    EXPECT_EQ(GR_D3D_Device->Map(staging, 0, gfx::MapMode::Read, &m), gfx::Result::Ok);
    std::vector<uint8_t> px(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        std::memcpy(&px[size_t(y) * width * 4], static_cast<uint8_t*>(m.data) + y * m.rowPitch, size_t(width) * 4);
    GR_D3D_Device->Unmap(staging, 0);
    return px;
}

// The frame ended and blitted; the back buffer read back, then presented.
inline std::vector<uint8_t> EndFrame(gfx::Handle staging, int width, int height)
{
    GR_D3D_EndFrame();
    GR_D3D_BlitScreenTexture();
    std::vector<uint8_t> px = ReadBackBuffer(staging, width, height);
    GR_D3D_Present();
    return px;
}

}  // namespace gltest
