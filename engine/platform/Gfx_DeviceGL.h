#pragma once
// The graphics device over OpenGL 3.3 core, on an SDL window made with
// SDL_WINDOW_OPENGL.
#include <cstddef>

#include "platform/Gfx_Device.h"

struct SDL_Window;

namespace gfx {

// Sets the GL attributes the device needs; call before creating the window
// (the window's surface is made with them).
void PrepareWindowAttributes();
// Makes a GL 3.3 core context on the window and the device over it. Null with
// the reason in `error` (a static text) when no context can be made.
Device* CreateDeviceGL(SDL_Window* window, const char** error);
// The shader compiler's message of the last refused shader ("" when none).
const char* LastShaderLog(Device* device);
// How many vertices are drawn before the device hands the queued work to the
// rasteriser (4080 unless set); 0 leaves it to flushes, copies and presents.
// For tests that compare the two.
void SetSubmitVertices(Device* device, uint32_t vertices);
// How many times the device has handed its work over to the driver (at a
// change of target, a copy or read, a flush, the present) and how many of
// those it still holds, each until a later one is complete. For tests.
struct HandOverCount {
    uint64_t made = 0;
    std::size_t held = 0;
};
HandOverCount HandOvers(Device* device);
// Whether colour clears of whole textures are made on the texture itself
// where the context can (on unless set); off, every clear goes through a
// framebuffer. True when the context can. For tests that compare the two.
bool SetTextureClears(Device* device, bool on);

// Where a linked program keeps a member of a uniform block.
struct UniformPlacement {
    uint32_t stage;       // 0 vertex, 1 pixel: the block's "_vsN" or "_psN" suffix
    uint32_t slot;        // N: the constant-buffer slot the block binds to
    uint32_t offset;      // the member's byte offset in the block
    uint32_t blockBytes;  // the block's size
};
// Where the program the two shaders link into keeps the uniform-block member
// `name` (also found as "name[0]" and as "<instance>.name"), so that CPU
// copies of constant buffers match what the program reads. NotFound when no
// block with a slot suffix has it, and for every name on other devices.
Result FindUniform(Device* device, Handle vertexShader, Handle pixelShader, const char* name, UniformPlacement* out);

}  // namespace gfx
