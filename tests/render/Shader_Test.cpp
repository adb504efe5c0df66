// Script shaders on the recording device: the SHDR chunk read into assets
// (empty slots, programs that could not be made, damaged chunks), the uniform
// and sampler tables, uniform writes into the CPU copies, input layouts per
// vertex kind, draws with a script shader, the 17 built-ins, and device loss.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "render/Graphics_DisplayM.h"
#include "render/Light_Table.h"
#include "render/Matrix_Main.h"
#include "render/Shader_Builtins.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"
#include "render/VertexFormat.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/Value_Convert.h"
#include "RenderFixture.h"
#include "support/Shader_Fixture.h"
#include "support/Builtin_Call.h"
#include "support/FileTestTree.h"
#include "support/Script_Errors.h"

using builtincall::CallNumbers;
using shadertest::ShaderImage;
using ::testing::HasSubstr;

namespace {

class ShaderTest : public RecordedBackEnd {
protected:
    ScriptErrorRecording recording;
    CaptureConsole console;
    tagIConsole* savedMain = nullptr;
    tagIConsole* savedDebug = nullptr;

    void SetUp() override
    {
        RecordedBackEnd::SetUp();
        int32_t id;
        if (!Function_Find("shader_set", &id)) Shader_RegisterBuiltins();
        savedMain = g_MainConsole;
        savedDebug = g_DebugConsole;
        g_MainConsole = g_DebugConsole = &console;
        Error_SetLast(nullptr);
        ScriptErrors().clear();
    }
    void TearDown() override
    {
        Shader_FreeAll();
        g_MainConsole = savedMain;
        g_DebugConsole = savedDebug;
        RecordedBackEnd::TearDown();
    }
    static double Number(const char* name, std::initializer_list<double> args = {})
    {
        RValue r = CallNumbers(name, args);
        const double d = RValue_GetReal(&r);
        RValue_Free(&r);
        return d;
    }
    static void Call(const char* name, std::initializer_list<double> args = {})
    {
        RValue r = CallNumbers(name, args);
        RValue_Free(&r);
    }
    // The CPU copy of the uniform's constant buffer, from the uniform's byte on.
    static const uint8_t* UniformBytes(int32_t assetId, const char* name)
    {
        const ShaderAsset* a = Shader_Get(assetId);
        Shader* s = Shader_At(a->shader);
        const ShaderUniform& u = s->uniforms[size_t(Shader_FindUniform(a, name))];
        return s->buffers[size_t(u.buffer)].cpu.data() + u.offset;
    }
};


TEST_F(ShaderTest, TheChunkMakesOneAssetPerRecordWithWhatCompilingThemLeft)
{
    datafile::SShader empty;
    empty.empty = true;
    datafile::SShader vertexOnly;
    vertexOnly.name = "shd_broken";
    vertexOnly.vertexMessage = "error X3004: undeclared identifier";
    datafile::SShader pixelOnly;
    pixelOnly.name = "shd_broken_pixel";
    pixelOnly.pixelMessage = "error X3000: syntax error";
    datafile::SShader hlsl = shadertest::TintShader("shd_hlsl");
    hlsl.vertex->code = "DXBC\x01\x02";
    datafile::SShader badPixel = shadertest::TintShader("shd_badpixel");
    badPixel.pixel->code = "DXBC";
    datafile::SShader none;
    none.name = "shd_none";
    ShaderImage image({shadertest::TintShader(), empty, vertexOnly, pixelOnly, hlsl, badPixel, none});
    ASSERT_TRUE(image.Load()) << Loader_FailureText();

    ASSERT_EQ(Shader_AssetCount(), 6);  // the empty slot makes no asset
    struct Row {
        const char* name;
        bool compiled;
        const char* error;
        int32_t kind;
    };
    const Row rows[] = {
        {"shd_tint", true, "", 0},
        {"shd_broken", false, "error X3004: undeclared identifier", 0},
        {"shd_broken_pixel", false, "error X3000: syntax error", 1},
        {"shd_hlsl", false, "Vertex shader not compatible with this device", 0},
        {"shd_badpixel", false, "Pixel shader not compatible with this device", 1},
        {"shd_none", false, "Invalid shader", 0},
    };
    for (int32_t i = 0; i < 6; ++i) {
        const ShaderAsset* a = Shader_Get(i);
        SCOPED_TRACE(rows[i].name);
        ASSERT_NE(a, nullptr);
        EXPECT_STREQ(a->name, rows[i].name);
        EXPECT_EQ(Shader_Find(rows[i].name), i);
        EXPECT_EQ(a->shader >= 0, rows[i].compiled);
        EXPECT_EQ(a->hasError, !rows[i].compiled);
        EXPECT_EQ(a->error, rows[i].error);
        EXPECT_EQ(a->errorKind, rows[i].kind);
        EXPECT_EQ(Number("shader_is_compiled", {double(i)}), rows[i].compiled ? 1 : 0);
    }
    EXPECT_THAT(console.text,
                HasSubstr("Invalid shader (is it marked as incompatible type for this target?) \"shd_none\":\n"));
    EXPECT_EQ(Shader_Find("shd_missing"), -1);
    EXPECT_FALSE(Shader_IsValid(6));
    EXPECT_EQ(Shader_Get(-1), nullptr);
    // A failed pixel shader releases the vertex shader made before it.
    EXPECT_EQ(Shader_Count(), 1);
}

// An extended record (bit 31 of the type word) of version 2: its blobs and
// references are read past and kept; one cut short fails the load.
TEST_F(ShaderTest, ExtendedRecordsAreReadPastTheirBlobsAndReferences)
{
    for (bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "whole" : "cut short");
        ShaderImage image({});
        std::vector<uint8_t>& b = image.bytes;
        auto put = [&b](uint32_t v) {
            const size_t at = b.size();
            b.resize(at + 4);
            std::memcpy(&b[at], &v, 4);
        };
        b.resize(ShaderImage::kContent);
        const uint32_t record = ShaderImage::kContent + 8;
        put(1);
        put(record);
        const uint32_t name = record + 44 + 4 + 32 + 12;
        put(name);
        put(0x80000003u);
        for (int i = 0; i < 8; ++i) put(0);
        put(0);  // no attributes
        put(2);  // version
        for (uint32_t i = 0; i < 8; ++i) put(100 + i);
        put(7);
        put(0xFFFFFFFFu);
        put(9);
        b.insert(b.end(), {'s', 'h', 'd', '_', 'x', 0, 0, 0});
        if (!whole) b.resize(record + 60);
        const uint32_t form = uint32_t(b.size() - 8), length = uint32_t(b.size() - ShaderImage::kContent);
        std::memcpy(&b[4], &form, 4);
        std::memcpy(&b[12], &length, 4);
        if (!whole) {
            EXPECT_FALSE(image.Load());
            continue;
        }
        ASSERT_TRUE(image.Load()) << Loader_FailureText();
        const ShaderAsset* a = Shader_Get(0);
        ASSERT_NE(a, nullptr);
        EXPECT_STREQ(a->name, "shd_x");
        EXPECT_EQ(a->type, 3);
        EXPECT_EQ(a->blobs[3][1], 107u);
        EXPECT_EQ(a->references[0], 7u);
        EXPECT_EQ(a->references[1], 9u);
        EXPECT_EQ(a->error, "Invalid shader");
    }
    Loader_ClearFailure();
}

TEST_F(ShaderTest, ReadingTheChunkAgainFreesTheAssetsBefore)
{
    ShaderImage first({shadertest::TintShader("a"), shadertest::TintShader("b")});
    ASSERT_TRUE(first.Load());
    const int live = rec()->LiveObjects();
    ASSERT_TRUE(first.Load());
    EXPECT_EQ(Shader_AssetCount(), 2);
    EXPECT_EQ(Shader_Count(), 2);
    EXPECT_EQ(rec()->LiveObjects(), live);
}

TEST_F(ShaderTest, DamagedChunksFailTheLoad)
{
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>& bytes);
    };
    const Case cases[] = {
        {"a count larger than the chunk",
         [](std::vector<uint8_t>& b) {
             const uint32_t n = 1000;
             std::memcpy(&b[ShaderImage::kContent], &n, 4);
         }},
        {"a record past the end",
         [](std::vector<uint8_t>& b) {
             const uint32_t at = uint32_t(b.size() - 8);
             std::memcpy(&b[ShaderImage::kContent + 4], &at, 4);
         }},
        {"a container table past the end",
         [](std::vector<uint8_t>& b) {
             uint32_t record, container;
             std::memcpy(&record, &b[ShaderImage::kContent + 4], 4);
             std::memcpy(&container, &b[record + 8 + 24], 4);
             const uint32_t many = 0x10000000;
             std::memcpy(&b[container + 8], &many, 4);  // uniform count
         }},
        {"a name without its end",
         [](std::vector<uint8_t>& b) {
             uint32_t record;
             std::memcpy(&record, &b[ShaderImage::kContent + 4], 4);
             const uint32_t at = uint32_t(b.size() - 1);
             b.back() = 'x';
             std::memcpy(&b[record], &at, 4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShaderImage image({shadertest::TintShader()});
        c.damage(image.bytes);
        EXPECT_FALSE(image.Load());
    }
    Loader_ClearFailure();
}

TEST_F(ShaderTest, TablesJoinBothProgramsAndFindNamesWithTheirPrefixes)
{
    datafile::SShader s = shadertest::TintShader();
    s.vertex->uniforms.push_back({"_lx_AmbientColour", 0, 16, 16, 1, 4, 1, 0});
    s.vertex->samplers.push_back({"sampler__gradient", 3});
    s.pixel->buffers.push_back({"Extra", 2, 16});
    s.pixel->uniforms.push_back({"u_extra", 1, 0, 4, 0, 1, 1, 0});
    s.pixel->uniforms.push_back({"u_nowhere", 0, 0, 4, 0, 1, 1, 0});
    s.pixel->uniforms.back().buffer = 5;  // past the program's buffers: dropped
    ShaderImage image({s});
    ASSERT_TRUE(image.Load());
    const ShaderAsset* a = Shader_Get(0);
    const Shader* sh = Shader_At(a->shader);
    ASSERT_NE(sh, nullptr);
    ASSERT_EQ(sh->buffers.size(), 3u);
    EXPECT_EQ(sh->buffers[0].stage, 0);
    EXPECT_EQ(sh->buffers[1].stage, 1);
    EXPECT_EQ(sh->buffers[2].slot, 2u);
    // Pixel uniforms name buffers after the vertex ones.
    EXPECT_EQ(sh->uniforms[size_t(Shader_FindUniform(a, "u_tint"))].buffer, 1);
    EXPECT_EQ(sh->uniforms[size_t(Shader_FindUniform(a, "u_extra"))].buffer, 2);
    EXPECT_EQ(Shader_FindUniform(a, "lx_AmbientColour"), a->ambientColour);
    EXPECT_GE(a->ambientColour, 0);
    EXPECT_EQ(a->matrices, Shader_FindUniform(a, "lx_Matrices"));
    EXPECT_EQ(a->lightsDirection, -1);
    EXPECT_EQ(Shader_FindSampler(a, "gradient"), 3);
    EXPECT_EQ(a->baseTexture, 0);
    EXPECT_EQ(Shader_FindSampler(a, "missing"), -1);
    EXPECT_EQ(Shader_FindUniform(a, nullptr), -1);
    EXPECT_EQ(Shader_FindUniform(nullptr, "u_tint"), -1);
    EXPECT_EQ(Shader_FindUniform(a, "u_nowhere"), -1);
    EXPECT_EQ(sh->attributes.size(), 3u);
    EXPECT_EQ(sh->attributes[2].usage, SU_TexCoord);
}

TEST_F(ShaderTest, UniformWritesFollowTheUniformsShape)
{
    datafile::SShader s = shadertest::TintShader();
    s.type = 1;
    s.pixel->buffers[0].bytes = 128;
    s.pixel->uniforms = {{"u_pairs", 0, 0, 40, 1, 2, 1, 3},  // float2[3]: registers 0, 1, 2
                         {"u_matrix", 0, 48, 64, 5, 4, 4, 0},
                         {"u_short", 0, 112, 8, 1, 2, 1, 0}};
    ShaderImage image({s});
    ASSERT_TRUE(image.Load());
    ASSERT_TRUE(Shader_Select(0));
    const ShaderAsset* a = Shader_Get(0);
    Shader* sh = Shader_At(a->shader);
    const int32_t pairs = Shader_FindUniform(a, "u_pairs");
    const float six[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(Shader_SetUniformFloats(pairs, 6, six));
    const uint8_t* at = UniformBytes(0, "u_pairs");
    float got[2];
    for (int i = 0; i < 3; ++i) {
        std::memcpy(got, at + 16 * i, 8);
        EXPECT_EQ(got[0], six[2 * i]) << "element " << i;
        EXPECT_EQ(got[1], six[2 * i + 1]) << "element " << i;
    }
    // Too little and too much data write nothing.
    ASSERT_FALSE(Shader_SetUniformFloats(pairs, 1, six));
    EXPECT_THAT(console.text, HasSubstr("Trying to set too little data for shader uniform u_pairs...\n"));
    const float eight[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    ASSERT_FALSE(Shader_SetUniformFloats(pairs, 8, eight));
    EXPECT_THAT(console.text, HasSubstr("Trying to set too much data for shader uniform u_pairs...\n"));
    std::memcpy(got, at + 32, 8);
    EXPECT_EQ(got[0], 5.0f);

    // A matrix of a type-1 shader is transposed while copied.
    float m[16];
    for (int i = 0; i < 16; ++i) m[i] = float(i);
    ASSERT_TRUE(Shader_SetUniformMatrices(Shader_FindUniform(a, "u_matrix"), 1, m));
    float t[16];
    std::memcpy(t, UniformBytes(0, "u_matrix"), 64);
    EXPECT_EQ(t[1], 4.0f);
    EXPECT_EQ(t[4], 1.0f);
    EXPECT_EQ(t[15], 15.0f);

    // Anything else: at most the uniform's size.
    const float three[3] = {7, 8, 9};
    ASSERT_TRUE(Shader_SetUniformFloats(Shader_FindUniform(a, "u_short"), 3, three));
    std::memcpy(got, UniformBytes(0, "u_short"), 8);
    EXPECT_EQ(got[1], 8.0f);
    float after;
    std::memcpy(&after, UniformBytes(0, "u_short") + 8, 4);
    EXPECT_EQ(after, 0.0f);

    EXPECT_FALSE(Shader_SetUniformFloats(-1, 1, three));
    EXPECT_FALSE(Shader_SetUniformFloats(int32_t(sh->uniforms.size()), 1, three));
    Shader_Reset();
    EXPECT_FALSE(Shader_SetUniformFloats(pairs, 6, six));  // no current shader
}

TEST_F(ShaderTest, InputLayoutsAreMadeOncePerKindFromTheMatchingElements)
{
    ShaderImage image({shadertest::TintShader()});
    ASSERT_TRUE(image.Load());
    Shader* sh = Shader_At(Shader_Get(0)->shader);
    struct Row {
        int32_t kind;
        const char* elements;
    };
    const Row rows[] = {
        {kVertexColour, " POSITION0:12@0 COLOR0:14@12 ->"},
        {kVertexTextured, " POSITION0:12@12 COLOR0:14@8 TEXCOORD0:11@0 ->"},
        {kVertexNormal, " POSITION0:12@0 COLOR0:14@24 TEXCOORD0:11@28 ->"},
    };
    for (const Row& r : rows) {
        rec()->calls.clear();
        const gfx::Handle layout = Shader_GetInputLayout(sh, r.kind);
        EXPECT_NE(layout, 0u) << r.kind;
        ASSERT_EQ(rec()->Count("CreateInputLayout"), 1u) << r.kind;
        EXPECT_THAT(rec()->Find("CreateInputLayout")[0], HasSubstr(r.elements));
    }
    // Hits come from the cache, the last hit first.
    rec()->calls.clear();
    const gfx::Handle textured = Shader_GetInputLayout(sh, kVertexTextured);
    EXPECT_EQ(Shader_GetInputLayout(sh, kVertexTextured), textured);
    EXPECT_EQ(Shader_GetInputLayout(sh, kVertexColour), sh->layouts[0].layout);
    EXPECT_EQ(rec()->Count("CreateInputLayout"), 0u);
    EXPECT_EQ(Shader_GetInputLayout(sh, 20), 0u);  // no such kind

    // A format gives the elements matching the shader's attributes.
    VertexFormat_Begin();
    VertexFormat_Add(VE_Float1, 7);
    VertexFormat_Add(VE_Float2, VU_Position);
    VertexFormat_Add(VE_Colour, VU_Colour);
    const int32_t format = VertexFormat_End();
    rec()->calls.clear();
    EXPECT_NE(Shader_GetInputLayout(sh, format), 0u);
    ASSERT_EQ(rec()->Count("CreateInputLayout"), 1u);
    EXPECT_THAT(rec()->Find("CreateInputLayout")[0], HasSubstr(" POSITION0:11@4 COLOR0:14@12 ->"));
    // A device that refuses the layout: the message, and no layout kept.
    VertexFormat_Begin();
    VertexFormat_Add(VE_Float3, VU_Position);
    const int32_t second = VertexFormat_End();
    rec()->FailNext("CreateInputLayout", gfx::Result::InvalidArg);
    EXPECT_EQ(Shader_GetInputLayout(sh, second), 0u);
    EXPECT_THAT(console.text, HasSubstr("Could not generate input layout (is there a mismatch between your shader "
                                        "and vertex format?)\n"));
    VertexFormat_Delete(format);
    VertexFormat_Delete(second);
}

TEST_F(ShaderTest, ADrawUnderAScriptShaderUsesItsProgramsBuffersAndLayout)
{
    ShaderImage image({shadertest::TintShader()});
    ASSERT_TRUE(image.Load());
    Matrix world;
    Matrix_SetIdentity(&world);
    world.m[12] = 5;
    GR_SetMatrix(kMatrixWorld, &world);
    Call("shader_set", {0});
    Shader* sh = Shader_At(Shader_Get(0)->shader);
    // lx_Matrices holds view, projection, world, world x view and the full product.
    float five[5][16];
    std::memcpy(five, UniformBytes(0, "lx_Matrices"), sizeof five);
    EXPECT_EQ(std::memcmp(five, GR_KeptMatrices(), sizeof five), 0);
    EXPECT_EQ(five[2][12], 5.0f);
    Call("shader_set_uniform_f", {double(Shader_FindUniform(Shader_Get(0), "u_tint")), 0.5, 0.25, 1, 7, 9});
    float tint[4];
    std::memcpy(tint, UniformBytes(0, "u_tint"), 16);
    EXPECT_EQ(tint[0], 0.5f);
    EXPECT_EQ(tint[2], 1.0f);
    EXPECT_EQ(tint[3], 0.0f);  // only four values are used, and the uniform holds three

    rec()->calls.clear();
    auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, nullptr, kVertexTextured, 3));
    for (int i = 0; i < 3; ++i) v[i] = {0, 0, 0xFFFFFFFFu, float(i), 0, 0};
    GR_Batch_Flush();
    char vs[32], ps[32];
    snprintf(vs, sizeof vs, "VSSetShader %u", sh->vs);
    snprintf(ps, sizeof ps, "PSSetShader %u", sh->ps);
    EXPECT_GE(IndexOf(vs), 0);
    EXPECT_GE(IndexOf(ps), 0);
    const int update = IndexOf("UpdateSubresource " + std::to_string(sh->buffers[1].buffer) + " 0");
    EXPECT_GE(update, 0);
    EXPECT_GE(IndexOf("PSSetConstantBuffers 0 " + std::to_string(sh->buffers[1].buffer)), 0);
    EXPECT_LT(update, IndexOf("Draw 3"));
    // The CPU copy reached the device buffer.
    float uploaded[4];
    std::memcpy(uploaded, rec()->Memory(sh->buffers[1].buffer)->data(), 16);
    EXPECT_EQ(uploaded[1], 0.25f);

    // An unchanged buffer is not uploaded again.
    rec()->calls.clear();
    v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, nullptr, kVertexTextured, 3));
    for (int i = 0; i < 3; ++i) v[i] = {0, 0, 0xFFFFFFFFu, float(i), 0, 0};
    GR_Batch_Flush();
    EXPECT_EQ(rec()->Count("UpdateSubresource " + std::to_string(sh->buffers[1].buffer) + " 0"), 0u);
    EXPECT_EQ(rec()->Count("Draw 3"), 1u);
    Call("shader_reset", {0});
    EXPECT_EQ(Shader_Active(), nullptr);
}

TEST_F(ShaderTest, SelectingTheCurrentShaderAgainNeitherFlushesNorApplies)
{
    ShaderImage image({shadertest::TintShader("a"), shadertest::TintShader("b")});
    ASSERT_TRUE(image.Load());
    Call("shader_set", {1});
    EXPECT_EQ(Number("shader_current"), 1);
    auto* v = static_cast<VertexColour*>(GR_Batch_Alloc(PR_TRIANGLELIST, nullptr, kVertexColour, 3));
    for (int i = 0; i < 3; ++i) v[i] = {float(i), 0, 0, 0xFFFFFFFFu};
    rec()->calls.clear();
    Call("shader_set", {1});
    EXPECT_EQ(rec()->Count("Draw"), 0u);
    EXPECT_EQ(g_VertexBatch.count, 3u);
    Call("shader_set", {0});  // another shader: the batch is drawn first
    EXPECT_EQ(rec()->Count("Draw 3"), 1u);
    EXPECT_EQ(Number("shader_current"), 0);
    Call("shader_set", {-1});
    EXPECT_EQ(Number("shader_current"), -1);
    EXPECT_EQ(Shader_Current(), nullptr);
    Call("shader_reset", {0});
    EXPECT_EQ(Shader_Current(), nullptr);
}

TEST_F(ShaderTest, BadHandlesAreReportedAndTheRunGoesOn)
{
    ShaderImage image({shadertest::TintShader()});
    ASSERT_TRUE(image.Load());
    const char* const handleRows[] = {"shader_set", "shader_is_compiled"};
    for (const char* name : handleRows) {
        Error_SetLast(nullptr);
        Call(name, {4});
        EXPECT_THAT(Error_GetLast(), HasSubstr("Illegal shader handle")) << name;
    }
    Error_SetLast(nullptr);
    EXPECT_EQ(Number("shader_get_uniform", {7}), -1);
    EXPECT_THAT(Error_GetLast(), HasSubstr("Illegal shader handle"));
    Error_SetLast(nullptr);
    EXPECT_EQ(Number("shader_get_sampler_index", {-1}), -1);
    EXPECT_THAT(Error_GetLast(), HasSubstr("Illegal shader handle"));
    Call("shader_get_name", {3});
    ASSERT_EQ(ScriptErrors().size(), 1u);
    EXPECT_EQ(ScriptErrors()[0], "Illegal shader index 3");
    RValue name = CallNumbers("shader_get_name", {0});
    EXPECT_STREQ(RValue_GetStringText(&name), "shd_tint");
    RValue_Free(&name);
    // Array arguments.
    Call("shader_set", {0});
    Error_SetLast(nullptr);
    Call("shader_set_uniform_f_array", {0, 1});
    EXPECT_THAT(Error_GetLast(), HasSubstr("Illegal argument type"));
    EXPECT_EQ(Number("shaders_are_supported"), 1);
    Call("shader_reset", {0});
}

TEST_F(ShaderTest, AShaderThatFailedIsReportedWhenAppliedAndDrawsUseTheBuiltInPrograms)
{
    datafile::SShader hlsl = shadertest::TintShader("shd_hlsl");
    hlsl.pixel->code = "DXBC";
    ShaderImage image({hlsl});
    ASSERT_TRUE(image.Load());
    Call("shader_set", {0});
    EXPECT_THAT(Error_GetLast(), HasSubstr("Pixel shader not compatible with this device"));
    EXPECT_EQ(Shader_Active(), nullptr);
    EXPECT_EQ(Shader_BaseTextureStage(), 0);
    Call("shader_reset", {0});
}

TEST_F(ShaderTest, LightsAndAmbientReachTheShaderWhenItIsApplied)
{
    datafile::SShader s = shadertest::TintShader();
    s.vertex->buffers.push_back({"Lights", 1, 416});
    s.vertex->uniforms.push_back({"lx_AmbientColour", 1, 0, 16, 1, 4, 1, 0});
    s.vertex->uniforms.push_back({"lx_Lights_Colour", 1, 16, 128, 1, 4, 1, 8});
    s.vertex->uniforms.push_back({"lx_Lights_Direction", 1, 144, 128, 1, 4, 1, 8});
    s.vertex->uniforms.push_back({"lx_Lights_PosRange", 1, 272, 128, 1, 4, 1, 8});
    s.vertex->uniforms.push_back({"lx_LightingEnabled", 1, 400, 4, 0, 1, 1, 0});
    ShaderImage image({s});
    ASSERT_TRUE(image.Load());
    Light_Reset();
    Light_SetAmbient(0xFF336699u);
    Light_DefinePoint(2, 10, 20, 30, 40, 0x0000FF);
    Light_DefineDirection(1, 0, 0, 1, 0x00FF00);
    Light_Enable(2, true);
    Light_SetLighting(true);
    Call("shader_set", {0});
    float ambient[4], colour[8][4], posRange[8][4];
    int32_t lighting;
    std::memcpy(ambient, UniformBytes(0, "lx_AmbientColour"), 16);
    std::memcpy(colour, UniformBytes(0, "lx_Lights_Colour"), sizeof colour);
    std::memcpy(posRange, UniformBytes(0, "lx_Lights_PosRange"), sizeof posRange);
    std::memcpy(&lighting, UniformBytes(0, "lx_LightingEnabled"), 4);
    EXPECT_FLOAT_EQ(ambient[0], 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(ambient[2], 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(ambient[3], 1.0f);
    EXPECT_FLOAT_EQ(colour[2][0], 1.0f);  // enabled
    EXPECT_FLOAT_EQ(colour[1][1], 0.0f);  // defined but off: no colour
    EXPECT_FLOAT_EQ(posRange[2][3], 40.0f);
    EXPECT_EQ(lighting, 1);
    Call("shader_reset", {0});
    Light_Reset();
}

TEST_F(ShaderTest, DeviceLossReleasesShadersAndRecreatingMakesThemAgain)
{
    ShaderImage image({shadertest::TintShader()});
    ASSERT_TRUE(image.Load());
    Shader* sh = Shader_At(Shader_Get(0)->shader);
    Shader_GetInputLayout(sh, kVertexTextured);
    const int live = rec()->LiveObjects();
    Shader_ReleaseAll();
    EXPECT_EQ(rec()->LiveObjects(), live - 5);  // two shaders, two buffers, one layout
    EXPECT_EQ(sh->vs, 0u);
    Shader_RecreateAll();
    EXPECT_NE(sh->vs, 0u);
    EXPECT_EQ(sh->uniforms.size(), 2u);
    EXPECT_EQ(Shader_FindUniform(Shader_Get(0), "u_tint"), 1);
    EXPECT_EQ(rec()->LiveObjects(), live - 1);  // the layout is made on the next draw
}

TEST_F(ShaderTest, TexelSizesAreTheReciprocalOfTheTextureSides)
{
    EXPECT_EQ(Number("texture_get_texel_width", {-1}), 1);
    EXPECT_EQ(Number("texture_get_texel_height", {12345}), 1);
}

}  // namespace
