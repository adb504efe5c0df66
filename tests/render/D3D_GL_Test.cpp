// Script geometry and the GPU state built-ins on the OpenGL device (offscreen
// driver), read back from the back buffer: a lit block under a perspective
// projection with fog in an older game's 3-D mode, two quads changed by the
// blend mode and the colour-write mask, and a triangle of a custom vertex
// format submitted from a vertex buffer before and after freezing; and a
// shader from a SHDR chunk tinting textured quads by a uniform at two values
// (the uniform's offset taken from the linked program, not from the chunk's
// table) and a vertex buffer submitted under it. A missing GL context is a
// failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "gamedata/Game_Header.h"
#include "render/D3D_Builtins.h"
#include "render/Draw_State.h"
#include "render/Light_Table.h"
#include "render/Shader_Builtins.h"
#include "render/Texture_Table.h"
#include "render/VertexBuffer_Builtins.h"
#include "runtime/Function_Registry.h"
#include "runtime/Value_Convert.h"
#include "support/Builtin_Call.h"
#include "support/GL_Window.h"
#include "support/Kept_Pacing.h"
#include "support/Shader_Fixture.h"
#include "support/Script_Errors.h"

using builtincall::CallNumbers;

namespace {
constexpr int W = 64, H = 64;

class D3DGLTest : public ::testing::Test {
protected:
    ScriptErrorRecording recording;
    KeptPacing keptPacing;
    SDL_Window* window = nullptr;
    gfx::Handle staging = 0;

    void SetUp() override
    {
        window = gltest::OpenWindow("3-D", W, H);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(gltest::StartDevice(window, W, H));
        staging = gltest::MakeStaging(W, H);
        int32_t id;
        if (!Function_Find("d3d_draw_block", &id) || !Function_Find("gpu_set_blendmode", &id)) {
            g_GameHeader.version2 = false;
            D3D_RegisterBuiltins();
            g_GameHeader.version2 = true;
            D3D_RegisterBuiltins();
        }
        if (!Function_Find("vertex_begin", &id)) {
            VertexBuffer_RegisterBuiltins();
            VertexFormat_RegisterBuiltins();
        }
        VertexBuffer_SetWriters(true);
        g_GameHeader.version2 = false;
        GPUState_Reset();
        Light_Reset();
        Draw_SetColourWord(0xFFFFFFFFu);
    }
    void TearDown() override
    {
        // Tests that draw as a newer game turn the header's flag on; the
        // suites after this one start from an older game's header.
        g_GameHeader.version2 = false;
        CallNumbers("d3d_end", {});
        CallNumbers("d3d_set_lighting", {0});
        GPUState_Reset();
        Light_Reset();
        if (GR_D3D_Device && staging) GR_D3D_Device->Release(staging);
        GR_Shutdown();
        gltest::CloseWindow(window);
    }
    static void Call(const char* name, std::initializer_list<double> args = {})
    {
        RValue r = CallNumbers(name, args);
        RValue_Free(&r);
    }
    static double Number(const char* name)
    {
        RValue r = CallNumbers(name, {});
        const double d = RValue_GetReal(&r);
        RValue_Free(&r);
        return d;
    }
};

void ExpectPixel(const std::vector<uint8_t>& px, int x, int y, int r, int g, int b, const char* what)
{
    const uint8_t* p = &px[(size_t(y) * W + x) * 4];
    EXPECT_LE(std::abs(p[2] - r), 2) << what << " red " << int(p[2]);
    EXPECT_LE(std::abs(p[1] - g), 2) << what << " green " << int(p[1]);
    EXPECT_LE(std::abs(p[0] - b), 2) << what << " blue " << int(p[0]);
}

void Quad(float x0, float y0, float x1, float y1, uint32_t colour)
{
    auto* v = static_cast<VertexColour*>(GR_Batch_Alloc(PR_TRIANGLELIST, nullptr, kVertexColour, 6));
    v[0] = {x0, y0, 0, colour};
    v[1] = {x1, y0, 0, colour};
    v[2] = {x0, y1, 0, colour};
    v[3] = {x1, y0, 0, colour};
    v[4] = {x1, y1, 0, colour};
    v[5] = {x0, y1, 0, colour};
}
// Shader tests: the built-ins registered, and a 2 x 2 texture of one colour,
// (200, 100, 240), in the texture table.
int32_t ShaderSwatch()
{
    int32_t id;
    if (!Function_Find("shader_set", &id)) Shader_RegisterBuiltins();
    const uint32_t pixels[4] = {0xFFF064C8u, 0xFFF064C8u, 0xFFF064C8u, 0xFFF064C8u};
    return Texture_CreateFromPixels(2, 2, pixels, sizeof pixels);
}

void TexturedQuad(D3DTexture* texture, float x0, float y0, float x1, float y1)
{
    auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLESTRIP, texture, kVertexTextured, 4));
    v[0] = {0, 0, 0xFFFFFFFFu, x0, y0, 0};
    v[1] = {1, 0, 0xFFFFFFFFu, x1, y0, 0};
    v[2] = {0, 1, 0xFFFFFFFFu, x0, y1, 0};
    v[3] = {1, 1, 0xFFFFFFFFu, x1, y1, 0};
}

}  // namespace

TEST_F(D3DGLTest, ALitBlockUnderAPerspectiveProjectionIsFoggedByItsDepth)
{
    gltest::BeginFrame(W, H, 0xFF000000u);
    Call("d3d_start");
    Call("d3d_set_projection_ext", {0, 0, -100, 0, 0, 0, 0, 1, 0, 45, 1, 1, 1000});
    Call("d3d_light_define_ambient", {0});
    Call("d3d_light_define_direction", {0, 0, 0, 1, 0x808080});
    Call("d3d_light_enable", {0, 1});
    Call("d3d_set_lighting", {1});
    // The front face is 80 from the eye: half way from fog start to fog end.
    Call("d3d_set_fog", {1, 0x0000FF, 0, 160});
    Call("d3d_draw_block", {-20, -20, -20, 20, 20, 20, -1, 1, 1});
    auto px = gltest::EndFrame(staging, W, H);
    // Light 0.502 on white, then half way to the red fog: the front face, with
    // the dark back face hidden behind it by the depth test.
    ExpectPixel(px, 32, 32, 191, 64, 64, "front face");
    ExpectPixel(px, 2, 2, 0, 0, 0, "outside the block");
}

TEST_F(D3DGLTest, BlendModeAndColourWriteMaskChangeTwoQuads)
{
    g_GameHeader.version2 = true;
    gltest::BeginFrame(W, H, 0xFF000000u);
    // Left: red, then green added on top. Right: red, then green with only
    // red and blue written.
    Quad(0, 0, 32, 64, 0xFF0000FFu);
    Quad(32, 0, 64, 64, 0xFF0000FFu);
    Call("gpu_set_blendmode", {1});
    Quad(0, 16, 32, 48, 0xFF00FF00u);
    Call("gpu_set_blendmode", {0});
    Call("gpu_set_colourwriteenable", {1, 0, 1, 1});
    Quad(32, 16, 64, 48, 0xFFFF4000u);
    Call("gpu_set_colourwriteenable", {1, 1, 1, 1});
    auto px = gltest::EndFrame(staging, W, H);
    ExpectPixel(px, 16, 32, 255, 255, 0, "added");
    ExpectPixel(px, 16, 4, 255, 0, 0, "left, above the added quad");
    ExpectPixel(px, 48, 32, 0, 0, 255, "masked: red and blue written, green kept");
    ExpectPixel(px, 48, 4, 255, 0, 0, "right, above the masked quad");
}

TEST_F(D3DGLTest, ACustomFormatTriangleLightsItsPixelsBeforeAndAfterFreezing)
{
    // A float1 padding element ahead of the position shifts every offset: the
    // layout must follow the format, not the built-in kinds.
    g_GameHeader.version2 = true;
    Call("vertex_format_begin");
    Call("vertex_format_add_custom", {1, 7});
    Call("vertex_format_add_position");
    Call("vertex_format_add_colour");
    const double format = Number("vertex_format_end");
    const double vb = Number("vertex_create_buffer");
    Call("vertex_begin", {vb, format});
    const double corners[3][2] = {{4, 4}, {60, 4}, {4, 60}};
    for (const auto& c : corners) {
        Call("vertex_float1", {vb, 123});
        Call("vertex_colour", {vb, 0x00FF00, 1});
        Call("vertex_position", {vb, c[0], c[1]});
    }
    Call("vertex_end", {vb});

    for (bool frozen : {false, true}) {
        if (frozen) Call("vertex_freeze", {vb});
        gltest::BeginFrame(W, H, 0xFF000040u);
        Call("vertex_submit", {vb, 4, -1});
        auto px = gltest::EndFrame(staging, W, H);
        const char* what = frozen ? "frozen" : "copied";
        ExpectPixel(px, 10, 10, 0, 255, 0, what);
        ExpectPixel(px, 40, 10, 0, 255, 0, what);
        ExpectPixel(px, 50, 50, 0x40, 0, 0, what);  // beyond the diagonal
        ExpectPixel(px, 2, 2, 0x40, 0, 0, what);
    }
    Call("vertex_delete_buffer", {vb});
    Call("vertex_format_delete", {format});
}

TEST_F(D3DGLTest, AUniformTintsATexturedQuadAtTwoValues)
{
    const int32_t swatch = ShaderSwatch();
    D3DTexture* texture = Texture_GetD3DTexture(swatch);
    shadertest::ShaderImage image({shadertest::TintShader()});
    ASSERT_TRUE(image.Load());
    RValue compiled = CallNumbers("shader_is_compiled", {0});
    ASSERT_EQ(RValue_GetReal(&compiled), 1);
    RValue args[2];
    RValue_InitReal(&args[0], 0);
    RValue_InitString(&args[1], "u_tint");
    std::vector<RValue> list(args, args + 2);
    RValue u = builtincall::CallValues("shader_get_uniform", list);
    const double uniform = RValue_GetReal(&u);
    RValue_Free(&u);
    for (RValue& a : list) RValue_Free(&a);
    ASSERT_GE(uniform, 0);

    gltest::BeginFrame(W, H, 0xFF000000u);
    Call("shader_set", {0});
    Call("shader_set_uniform_f", {uniform, 1, 0.5, 0.25});
    TexturedQuad(texture, 0, 0, 32, 64);
    Call("shader_set_uniform_f", {uniform, 0.5, 1, 0});
    TexturedQuad(texture, 32, 0, 64, 64);
    Call("shader_reset", {0});
    auto px = gltest::EndFrame(staging, W, H);
    ExpectPixel(px, 16, 32, 200, 50, 60, "left: tint (1, 0.5, 0.25)");
    ExpectPixel(px, 48, 32, 100, 100, 0, "right: tint (0.5, 1, 0)");
    Texture_Free(swatch);
}

TEST_F(D3DGLTest, AVertexBufferOfAScriptFormatIsSubmittedUnderTheShader)
{
    const int32_t textureId = ShaderSwatch();
    shadertest::ShaderImage image({shadertest::TintShader()});
    ASSERT_TRUE(image.Load());
    Call("vertex_format_begin");
    Call("vertex_format_add_position");
    Call("vertex_format_add_colour");
    Call("vertex_format_add_texcoord");
    const double format = Number("vertex_format_end");
    const double vb = Number("vertex_create_buffer");
    Call("vertex_begin", {vb, format});
    const double corners[3][2] = {{4, 4}, {60, 4}, {4, 60}};
    for (const auto& c : corners) {
        Call("vertex_position", {vb, c[0], c[1]});
        Call("vertex_colour", {vb, 0xFFFFFF, 1});
        Call("vertex_texcoord", {vb, 0.5, 0.5});
    }
    Call("vertex_end", {vb});

    gltest::BeginFrame(W, H, 0xFF000040u);
    Call("shader_set", {0});
    Shader* sh = Shader_Active();
    ASSERT_NE(sh, nullptr);
    const float tint[3] = {0, 1, 0.5};
    ASSERT_TRUE(Shader_SetUniformFloats(Shader_FindUniform(Shader_Current(), "u_tint"), 3, tint));
    Call("vertex_submit", {vb, 4, double(textureId)});
    Call("shader_reset", {0});
    auto px = gltest::EndFrame(staging, W, H);
    ExpectPixel(px, 10, 10, 0, 100, 120, "inside the triangle");
    ExpectPixel(px, 50, 50, 0x40, 0, 0, "beyond the diagonal");
    Call("vertex_delete_buffer", {vb});
    Call("vertex_format_delete", {format});
    Texture_Free(textureId);
}
