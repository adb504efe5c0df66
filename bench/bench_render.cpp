// The vertex batch and the frame path.
// - BatchFill: 100,000 textured quads written through the batch into a device
//   that counts calls and copies nothing, against a plain loop writing the
//   same vertices into one array.
// - PresentFrame: one 1280x720 frame on the offscreen driver with no pacing
//   and swap interval 0 (clear, end of frame with its screen-texture blit,
//   present, glFinish), against a bare SDL + OpenGL loop doing an FBO clear,
//   one full-window textured quad to the window, swap and glFinish.
// - BatchQuadsGL: 100,000 8x8 textured quads per frame on the GL device.
// - VertexBufferWrite: 100,000 vertices of position, colour and texture
//   coordinate written through the unchecked vertex writer routines from
//   argument arrays, against a loop converting the same argument values and
//   writing the same bytes into an array.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "Bench_Builtins.h"
#include "platform/Gfx_DeviceGL.h"
#include "render/GR_Device.h"
#include "render/Graphics_DisplayM.h"
#include "render/Matrix_Main.h"
#include "render/Graphics_3D.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"
#include "render/Draw_State.h"
#include "render/VertexBuffer.h"
#include "render/VertexBuffer_Builtins.h"
#include "render/VertexFormat.h"
#include "runtime/Function_Registry.h"
#include "runtime/Value_Convert.h"
#include "shell/Mainloop.h"

#include "Bench_NullDevice.h"

namespace {
using bench::MakeNull;
using bench::NullDevice;
constexpr int kQuads = 100000;


inline void FillQuad(VertexTextured* v, float x, float y, float w, float h, uint32_t c)
{
    v[0] = {0, 0, c, x, y, 0};
    v[1] = {1, 0, c, x + w, y, 0};
    v[2] = {0, 1, c, x, y + h, 0};
    v[3] = {1, 0, c, x + w, y, 0};
    v[4] = {1, 1, c, x + w, y + h, 0};
    v[5] = {0, 1, c, x, y + h, 0};
}

void DrawQuads(D3DTexture* tex, float size)
{
    for (int i = 0; i < kQuads; ++i) {
        auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, tex, kVertexTextured, 6));
        FillQuad(v, float(i % 1280), float((i / 1280) * 8 % 720), size, size, 0xFFFFFFFFu);
    }
}

void BM_BatchFill_Ours(benchmark::State& state)
{
    GR_SetDeviceFactory(MakeNull);
    if (!GR_D3D_Init(nullptr, 1280, 720, 0)) {
        state.SkipWithError("no device");
        return;
    }
    const uint32_t px = 0xFFFFFFFFu;
    D3DTexture* tex = D3DTexture_CreateFromPixels(&px, 1, 1, nullptr);
    // The batch's counters run on across repetitions: only this run's draws.
    const uint32_t drawsBefore = GR_Batch_Counters().drawCalls;
    for (auto _ : state) {
        DrawQuads(tex, 8);
        GR_Batch_Flush();
        GR_Batch_EndFrame();
    }
    state.counters["draws"] = double(GR_Batch_Counters().drawCalls - drawsBefore) / double(state.iterations());
    state.counters["largest_batch"] = double(GR_Batch_Counters().largestBatch);
    D3DTexture_Free(tex);
    GR_Shutdown();
    GR_SetDeviceFactory(nullptr);
}
BENCHMARK(BM_BatchFill_Ours)->Unit(benchmark::kMillisecond);

void BM_BatchFill_Anchor(benchmark::State& state)
{
    std::vector<VertexTextured> out(size_t(kQuads) * 6);
    for (auto _ : state) {
        VertexTextured* v = out.data();
        for (int i = 0; i < kQuads; ++i, v += 6)
            FillQuad(v, float(i % 1280), float((i / 1280) * 8 % 720), 8, 8, 0xFFFFFFFFu);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BatchFill_Anchor)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- GL

using FinishFn = void (*)();

struct GLWindow {
    SDL_Window* window = nullptr;
    bool Open(int w, int h)
    {
        if (!getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        gfx::PrepareWindowAttributes();
        window = SDL_CreateWindow("bench", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        return window != nullptr;
    }
    ~GLWindow()
    {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

bool StartGL(GLWindow& w, benchmark::State& state)
{
    if (!w.Open(1280, 720)) {
        state.SkipWithError("no window");
        return false;
    }
    GR_SetDeviceFactory(nullptr);
    if (!GR_D3D_Init(w.window, 1280, 720, 0)) {
        state.SkipWithError("no GL device");
        return false;
    }
    // No pacing: the sleep method with vsync off presents with interval 0.
    g_FrameTiming.timingMethod = 1;
    GR_SetVSync(false);
    GR_SetProjectionOrtho(0, 0, 1280, 720, 0);
    return true;
}

void BM_PresentFrame_Ours(benchmark::State& state)
{
    GLWindow w;
    if (!StartGL(w, state)) return;
    auto finish = reinterpret_cast<FinishFn>(SDL_GL_GetProcAddress("glFinish"));
    for (auto _ : state) {
        Start_Frame();
        GR_D3D_Clear(0xFF402010u, 1.0f, 0, 1);
        End_Frame(true);
        finish();
    }
    GR_Shutdown();
}
BENCHMARK(BM_PresentFrame_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BatchQuadsGL_Report(benchmark::State& state)
{
    GLWindow w;
    if (!StartGL(w, state)) return;
    auto finish = reinterpret_cast<FinishFn>(SDL_GL_GetProcAddress("glFinish"));
    uint32_t px[64];
    for (uint32_t& p : px) p = 0xFF80C0FFu;
    D3DTexture* tex = D3DTexture_CreateFromPixels(px, 8, 8, nullptr);
    for (auto _ : state) {
        Start_Frame();
        GR_D3D_Clear(0xFF000000u, 1.0f, 0, 3);
        DrawQuads(tex, 8);
        End_Frame(true);
        finish();
    }
    state.counters["quads_per_s"] = benchmark::Counter(double(kQuads) * double(state.iterations()), benchmark::Counter::kIsRate);
    D3DTexture_Free(tex);
    GR_Shutdown();
}
BENCHMARK(BM_BatchQuadsGL_Report)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bare loop: its own GL context, program, FBO texture and quad.
#define LX_GL_FUNCS(X)                                                                              \
    X(void, GenFramebuffers, (int, unsigned*)) X(void, BindFramebuffer, (unsigned, unsigned))       \
    X(void, FramebufferTexture2D, (unsigned, unsigned, unsigned, unsigned, int))                    \
    X(void, GenTextures, (int, unsigned*)) X(void, BindTexture, (unsigned, unsigned))               \
    X(void, TexImage2D, (unsigned, int, int, int, int, int, unsigned, unsigned, const void*))       \
    X(void, TexParameteri, (unsigned, unsigned, int)) X(void, ClearColor, (float, float, float, float)) \
    X(void, Clear, (unsigned)) X(void, Viewport, (int, int, int, int))                              \
    X(unsigned, CreateShader, (unsigned)) X(void, ShaderSource, (unsigned, int, const char**, const int*)) \
    X(void, CompileShader, (unsigned)) X(unsigned, CreateProgram, ()) X(void, AttachShader, (unsigned, unsigned)) \
    X(void, LinkProgram, (unsigned)) X(void, UseProgram, (unsigned))                                \
    X(void, GenVertexArrays, (int, unsigned*)) X(void, BindVertexArray, (unsigned))                 \
    X(void, DrawArrays, (unsigned, int, int)) X(void, Finish, ())                                   \
    X(int, GetUniformLocation, (unsigned, const char*)) X(void, Uniform1i, (int, int))              \
    X(void, ActiveTexture, (unsigned))

struct BareGL {
#define X(ret, name, args) ret(*name) args = nullptr;
    LX_GL_FUNCS(X)
#undef X
    bool Load()
    {
#define X(ret, name, args)                                                              \
    name = reinterpret_cast<ret(*) args>(SDL_GL_GetProcAddress("gl" #name));            \
    if (!name) return false;
        LX_GL_FUNCS(X)
#undef X
        return true;
    }
};

void BM_PresentFrame_Anchor(benchmark::State& state)
{
    GLWindow w;
    if (!w.Open(1280, 720)) {
        state.SkipWithError("no window");
        return;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(w.window);
    BareGL gl;
    if (!ctx || !gl.Load()) {
        state.SkipWithError("no GL context");
        return;
    }
    SDL_GL_SetSwapInterval(0);
    const unsigned TEXTURE_2D = 0x0DE1, RGBA = 0x1908, UNSIGNED_BYTE = 0x1401, FRAMEBUFFER = 0x8D40,
                   COLOR_ATTACHMENT0 = 0x8CE0, COLOR_BUFFER_BIT = 0x4000, TRIANGLE_STRIP = 5;
    unsigned tex, fbo, vao;
    gl.GenTextures(1, &tex);
    gl.BindTexture(TEXTURE_2D, tex);
    gl.TexImage2D(TEXTURE_2D, 0, RGBA, 1280, 720, 0, RGBA, UNSIGNED_BYTE, nullptr);
    gl.TexParameteri(TEXTURE_2D, 0x2801, 0x2601);  // min filter linear
    gl.TexParameteri(TEXTURE_2D, 0x2800, 0x2601);
    gl.GenFramebuffers(1, &fbo);
    gl.BindFramebuffer(FRAMEBUFFER, fbo);
    gl.FramebufferTexture2D(FRAMEBUFFER, COLOR_ATTACHMENT0, TEXTURE_2D, tex, 0);
    const char* vs =
        "#version 330 core\nout vec2 uv;\nvoid main() {\n"
        "  vec2 p = vec2(gl_VertexID & 1, gl_VertexID >> 1);\n"
        "  uv = p; gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n}\n";
    const char* fs =
        "#version 330 core\nin vec2 uv;\nuniform sampler2D image;\nout vec4 target;\n"
        "void main() { target = texture(image, uv); }\n";
    unsigned v = gl.CreateShader(0x8B31), f = gl.CreateShader(0x8B30);
    gl.ShaderSource(v, 1, &vs, nullptr);
    gl.ShaderSource(f, 1, &fs, nullptr);
    gl.CompileShader(v);
    gl.CompileShader(f);
    unsigned prog = gl.CreateProgram();
    gl.AttachShader(prog, v);
    gl.AttachShader(prog, f);
    gl.LinkProgram(prog);
    gl.UseProgram(prog);
    gl.Uniform1i(gl.GetUniformLocation(prog, "image"), 0);
    gl.GenVertexArrays(1, &vao);
    gl.BindVertexArray(vao);
    for (auto _ : state) {
        gl.BindFramebuffer(FRAMEBUFFER, fbo);
        gl.Viewport(0, 0, 1280, 720);
        gl.ClearColor(0.06f, 0.12f, 0.25f, 1.0f);
        gl.Clear(COLOR_BUFFER_BIT);
        gl.BindFramebuffer(FRAMEBUFFER, 0);
        gl.ActiveTexture(0x84C0);
        gl.BindTexture(TEXTURE_2D, tex);
        gl.DrawArrays(TRIANGLE_STRIP, 0, 4);
        SDL_GL_SwapWindow(w.window);
        gl.Finish();
    }
    SDL_GL_DeleteContext(ctx);
}
BENCHMARK(BM_PresentFrame_Anchor)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------- vertex buffers

constexpr int kVertices = 100000;

using bench::Routine;

// The arguments of one vertex: (buffer, x, y), (buffer, colour, alpha), (buffer, u, v).
struct VertexArgs {
    RValue position[3], colour[3], texcoord[3];
    void Set(double buffer, int i)
    {
        RValue_InitReal(&position[0], buffer);
        RValue_InitReal(&position[1], double(i % 1280));
        RValue_InitReal(&position[2], double(i / 1280));
        RValue_InitReal(&colour[0], buffer);
        RValue_InitReal(&colour[1], double(0x00FF8040));
        RValue_InitReal(&colour[2], 1.0);
        RValue_InitReal(&texcoord[0], buffer);
        RValue_InitReal(&texcoord[1], 0.5);
        RValue_InitReal(&texcoord[2], 0.25);
    }
};

void BM_VertexBufferWrite_Ours(benchmark::State& state)
{
    if (!Routine("vertex_begin")) {
        VertexBuffer_RegisterBuiltins();
        VertexFormat_RegisterBuiltins();
    }
    VertexBuffer_SetWriters(false);
    PFUNC_BUILTIN call[] = {Routine("vertex_format_begin"), Routine("vertex_format_add_position"),
                            Routine("vertex_format_add_colour"), Routine("vertex_format_add_texcoord"),
                            Routine("vertex_format_end")};
    RValue result;
    RValue_InitReal(&result, 0);
    for (PFUNC_BUILTIN f : call) f(result, nullptr, nullptr, 0, nullptr);
    const double format = RValue_GetReal(&result);
    const int32_t buffer = VertexBuffer_Create(kVertexBufferDefaultBytes);
    PFUNC_BUILTIN begin = Routine("vertex_begin"), end = Routine("vertex_end");
    PFUNC_BUILTIN position = Routine("vertex_position"), colour = Routine("vertex_colour"),
                  texcoord = Routine("vertex_texcoord");
    std::vector<VertexArgs> args(kVertices);
    for (int i = 0; i < kVertices; ++i) args[size_t(i)].Set(buffer, i);
    RValue beginArgs[2], endArgs[1];
    RValue_InitReal(&beginArgs[0], buffer);
    RValue_InitReal(&beginArgs[1], format);
    RValue_InitReal(&endArgs[0], buffer);
    for (auto _ : state) {
        begin(result, nullptr, nullptr, 2, beginArgs);
        for (VertexArgs& a : args) {
            position(result, nullptr, nullptr, 3, a.position);
            colour(result, nullptr, nullptr, 3, a.colour);
            texcoord(result, nullptr, nullptr, 3, a.texcoord);
        }
        end(result, nullptr, nullptr, 1, endArgs);
        benchmark::DoNotOptimize(VertexBuffer_Get(buffer)->bytes);
    }
    state.counters["vertices"] = double(VertexBuffer_Get(buffer)->vertexCount);
    VertexBuffer_Destroy(buffer);
    // The format goes with the buffer: a run leaves no format behind for the
    // runs and cases after it.
    VertexFormat_Delete(int32_t(format));
    VertexBuffer_SetWriters(true);
}
BENCHMARK(BM_VertexBufferWrite_Ours)->Unit(benchmark::kMillisecond);

void BM_VertexBufferWrite_Anchor(benchmark::State& state)
{
    std::vector<VertexArgs> args(kVertices);
    for (int i = 0; i < kVertices; ++i) args[size_t(i)].Set(0, i);
    struct Out {
        float x, y;
        uint32_t colour;
        float u, v;
    };
    std::vector<Out> out(kVertices);
    for (auto _ : state) {
        Out* o = out.data();
        for (VertexArgs& a : args) {
            o->x = float(RValue_GetReal(&a.position[1]));
            o->y = float(RValue_GetReal(&a.position[2]));
            o->colour = Colour_WithAlpha(int32_t(RValue_GetReal(&a.colour[1])), float(RValue_GetReal(&a.colour[2])));
            o->u = float(RValue_GetReal(&a.texcoord[1]));
            o->v = float(RValue_GetReal(&a.texcoord[2]));
            ++o;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_VertexBufferWrite_Anchor)->Unit(benchmark::kMillisecond);
}  // namespace
