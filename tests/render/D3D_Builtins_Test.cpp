// The 3-D built-ins of older games on the recording device: mode and depth
// switches, the transform operations and their stack, the lights, the
// primitive builder with its splitting of long primitives, the shapes, and
// models with their text form and recorded sets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "gamedata/Game_Header.h"
#include "library/buffer/Buffer_Table.h"
#include "render/D3D_Builtins.h"
#include "render/Draw_State.h"
#include "render/Graphics_3D.h"
#include "render/Light_Table.h"
#include "render/Matrix_Main.h"
#include "render/Model_3D.h"
#include "render/Primitive_3D.h"
#include "render/Shader_Asset.h"
#include "render/StateManagerM.h"
#include "render/StateObjectsM.h"
#include "render/TexturesM.h"
#include "runtime/Array_Ref.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/IBuffer.h"
#include "runtime/Value_Convert.h"
#include "support/Builtin_Call.h"
#include "support/FileTestTree.h"
#include "support/Script_Errors.h"
#include "support/Values.h"

using builtincall::CallNumbers;

namespace {
// What reaches the recorder sink: one entry per ended primitive.
struct Ended {
    int32_t kind;
    std::vector<VertexNormal> v;
};
std::vector<Ended>& Sunk()
{
    static std::vector<Ended> ended;
    return ended;
}
void Sink(int32_t kind, int32_t count, const VertexNormal* v) { Sunk().push_back({kind, {v, v + count}}); }

class D3DBuiltinsTest : public RecordedBackEnd {
protected:
    ScriptErrorRecording recording;
    void SetUp() override
    {
        RecordedBackEnd::SetUp();
        int32_t id;
        if (!Function_Find("d3d_start", &id) || !Function_Find("draw_light_get", &id)) {
            // Both groups: the d3d_ names of older games, the draw_light_ names of version-2 games.
            g_GameHeader.version2 = false;
            D3D_RegisterBuiltins();
            g_GameHeader.version2 = true;
            D3D_RegisterBuiltins();
        }
        g_GameHeader.version2 = false;
        Light_Reset();
        GR_Set3DMode(false);
        GPUState_Reset();
        Draw_SetColourWord(0xFF0000FEu);
        Sunk().clear();
        Error_SetLast(nullptr);
        Call("d3d_transform_stack_clear");
        Call("d3d_transform_set_identity");
    }
    void TearDown() override
    {
        GR_Prim_SetRecorder(nullptr);
        GR_Set3DMode(false);
        Model3D_FreeAll();
        RecordedBackEnd::TearDown();
    }
    static double Call(const char* name, std::initializer_list<double> args = {})
    {
        RValue r = CallNumbers(name, args);
        const double d = r.Kind() == VALUE_UNDEFINED || r.Kind() == VALUE_ARRAY ? 0.0 : RValue_GetReal(&r);
        RValue_Free(&r);
        return d;
    }
    static std::vector<double> Array(const char* name, std::initializer_list<double> args = {})
    {
        return builtincall::CallForArray(name, args);
    }
    static void ExpectPoint(const std::vector<double>& got, double x, double y, double z, const char* what)
    {
        ASSERT_EQ(got.size(), 3u) << what;
        EXPECT_NEAR(got[0], x, 1e-4) << what;
        EXPECT_NEAR(got[1], y, 1e-4) << what;
        EXPECT_NEAR(got[2], z, 1e-4) << what;
    }
};

// The triangles of a strip, each wound as the strip winds it.
std::vector<float> StripTriangles(const std::vector<VertexNormal>& v)
{
    std::vector<float> out;
    for (size_t i = 0; i + 2 < v.size(); ++i) {
        const size_t a = i % 2 ? i + 2 : i, c = i % 2 ? i : i + 2;
        for (size_t k : {a, i + 1, c}) out.push_back(v[k].x);
    }
    return out;
}
}  // namespace

TEST_F(D3DBuiltinsTest, TransformsActInTheOrderTheyAreAdded)
{
    Call("d3d_transform_set_rotation_z", {90});
    ExpectPoint(Array("d3d_transform_vertex", {1, 0, 0}), 0, -1, 0, "rotation z");
    Call("d3d_transform_set_rotation_axis", {0, 0, 1, 90});
    ExpectPoint(Array("d3d_transform_vertex", {1, 0, 0}), 0, -1, 0, "rotation about z");
    Call("d3d_transform_set_translation", {10, 0, 0});
    Call("d3d_transform_add_rotation_z", {90});
    ExpectPoint(Array("d3d_transform_vertex", {0, 0, 0}), 0, -10, 0, "translation, then rotation");
    Call("d3d_transform_set_scaling", {2, 3, 4});
    Call("d3d_transform_add_translation", {1, 1, 1});
    ExpectPoint(Array("d3d_transform_vertex", {1, 1, 1}), 3, 4, 5, "scaling, then translation");
}

TEST_F(D3DBuiltinsTest, TheTransformStackHoldsFiftyOneWorldMatrices)
{
    EXPECT_EQ(Call("d3d_transform_stack_pop"), 0);
    EXPECT_EQ(Call("d3d_transform_stack_empty"), 1);
    Call("d3d_transform_set_translation", {5, 0, 0});
    for (int i = 0; i < 51; ++i) EXPECT_EQ(Call("d3d_transform_stack_push"), 1) << i;
    EXPECT_EQ(Call("d3d_transform_stack_push"), 0);
    Call("d3d_transform_set_identity");
    EXPECT_EQ(Call("d3d_transform_stack_top"), 1);
    ExpectPoint(Array("d3d_transform_vertex", {0, 0, 0}), 5, 0, 0, "top");
    Call("d3d_transform_set_identity");
    EXPECT_EQ(Call("d3d_transform_stack_discard"), 1);
    EXPECT_EQ(Call("d3d_transform_stack_pop"), 1);
    ExpectPoint(Array("d3d_transform_vertex", {0, 0, 0}), 5, 0, 0, "popped");
    Call("d3d_transform_stack_clear");
    Call("d3d_transform_set_identity");
    EXPECT_EQ(Call("d3d_transform_stack_pop"), 0);
    ExpectPoint(Array("d3d_transform_vertex", {1, 2, 3}), 1, 2, 3, "an empty pop leaves the world matrix");
}

TEST_F(D3DBuiltinsTest, ModeHiddenAndDepthSwitches)
{
    Call("d3d_set_hidden", {1});
    EXPECT_EQ(GPUState_GetRenderState(RS_ZTestEnable), 0u) << "no depth test outside 3-D mode";
    Call("d3d_set_depth", {20000});
    EXPECT_EQ(GR_GetDepth(), 0.0f);
    EXPECT_EQ(Call("d3d_start"), 1);
    EXPECT_EQ(GPUState_GetRenderState(RS_ZTestEnable), 1u);
    Call("d3d_set_depth", {20000});
    EXPECT_EQ(GR_GetDepth(), 16000.0f);
    Call("d3d_set_hidden", {0});
    EXPECT_EQ(GPUState_GetRenderState(RS_ZTestEnable), 0u);
    Call("d3d_set_culling", {1});
    EXPECT_EQ(GPUState_GetRenderState(RS_CullMode), 2u);
    Call("d3d_set_shading", {0});
    EXPECT_EQ(GPUState_GetRenderState(RS_ShadeMode), 1u);
    Call("d3d_set_fog", {1, 0x0000FF, 10, 70000});
    EXPECT_EQ(GPUState_GetRenderState(RS_FogColor), 0xFF0000FFu);
    EXPECT_EQ(GPUState_GetRenderStateFloat(RS_FogEnd), 4464.0f);
    EXPECT_EQ(Call("d3d_end"), 1);
    EXPECT_FALSE(GR_Get3DMode());
    GR_SetDepth(0);
}

// After a start or a display reset an older game finds blending on, depth
// testing as 3-D mode and the hidden flag say, its fog as it set it, stage 0
// empty, filtering as the start-up option gives, and all of it on the device.
TEST_F(D3DBuiltinsTest, ResetRenderStatesPutsBackTheStatesOfAnOlderGame)
{
    struct Case {
        const char* name;
        bool threeD, hidden, interpolate;
        uint32_t zTest;
    };
    const Case cases[] = {
        {"3-D with hidden surfaces", true, true, false, 1},
        {"3-D without", true, false, true, 0},
        {"2-D", false, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GR_Set3DMode(c.threeD);
        GR_SetHidden(c.hidden);
        Call("d3d_set_fog", {1, 0x00FF00, 10, 300});
        GR_SetTextureRepeat(true);
        // Changed behind the setters' backs, as a script's gpu_set_state does.
        GPUState_SetRenderState(RS_BlendEnable, 0);
        GPUState_SetRenderState(RS_FogEnable, 0);
        GPUState_SetRenderState(RS_ZTestEnable, 1 - c.zTest);
        GR_SetTexture(0, GR_DefaultStageTexture());

        GR_ResetRenderStates(c.interpolate);
        EXPECT_EQ(GPUState_GetRenderState(RS_BlendEnable), 1u);
        EXPECT_EQ(GPUState_GetRenderState(RS_ZTestEnable), c.zTest);
        EXPECT_EQ(GPUState_GetRenderState(RS_FogEnable), 1u);
        EXPECT_EQ(GPUState_GetRenderState(RS_FogColor), 0xFF00FF00u);
        EXPECT_EQ(GPUState_GetRenderStateFloat(RS_FogEnd), 300.0f);
        EXPECT_EQ(GR_GetTextureInterpolation(), c.interpolate);
        EXPECT_EQ(GPUState_GetSamplerState(7, SS_MagFilter), c.interpolate ? 1u : 0u);
        EXPECT_TRUE(GR_GetTextureRepeat());
        EXPECT_EQ(GR_GetStageTexture(0), nullptr);
        EXPECT_EQ(Shader_BaseTextureStage(), 0);
        EXPECT_FALSE(GPUState_IsDirty()) << "everything is on the device";
    }
    Call("d3d_set_fog", {0, 0, 0, 0});
}

// A display reset of an older game in 3-D mode keeps its depth test and fog.
TEST_F(D3DBuiltinsTest, DisplayResetOfAnOlderGameKeepsItsThreeDStates)
{
    Call("d3d_start");
    Call("d3d_set_fog", {1, 0x0000FF, 5, 50});
    GPUState_SetRenderState(RS_FogEnable, 0);
    GR_ResetDisplayAndClear();
    EXPECT_EQ(GPUState_GetRenderState(RS_ZTestEnable), 1u);
    EXPECT_EQ(GPUState_GetRenderState(RS_FogEnable), 1u);
    EXPECT_FALSE(GPUState_IsDirty());
    Call("d3d_set_fog", {0, 0, 0, 0});
    Call("d3d_end");
}

TEST_F(D3DBuiltinsTest, LightsKeepTheirDefinitionApartFromTheirSwitch)
{
    EXPECT_EQ(Call("draw_light_get_ambient"), 4294967295.0);
    Call("draw_light_define_direction", {0, 0, 0, 2, 0xFFFFFF});
    EXPECT_EQ(Array("draw_light_get", {0}), (std::vector<double>{0, 0, 0, 0, -1, 1, 4294967295.0}));
    Call("d3d_light_define_point", {3, 10, 20, 30, 100, 0x0000FF});
    Call("d3d_light_enable", {3, 1});
    EXPECT_EQ(Array("draw_light_get", {3}), (std::vector<double>{1, 1, 10, 20, 30, 100, 4278190335.0}));
    // The built-in lit program sees light 3 as a point light with its colour, light 0 dark.
    const LightConstants& c = StateManager_Lights();
    EXPECT_EQ(c.point[3].range, 100.0f);
    EXPECT_EQ(c.point[3].colour[0], 1.0f);
    EXPECT_EQ(c.dir[0].colour[0], 0.0f);
    EXPECT_EQ(c.dir[0].vec[2], 1.0f);
    Call("draw_light_define_direction", {3, 1, 0, 0, 0xFFFFFF});
    EXPECT_EQ(Array("draw_light_get", {3})[5], 1) << "a redefined light's position and range are cleared";
    EXPECT_EQ(Light_Table().posRange[3][3], 0.0f);
    Call("draw_light_enable", {8, 1});
    EXPECT_NE(std::string(Error_GetLast()).find("Light index out of range - must be between 0 and 7 (inclusive)"),
              std::string::npos);
    Error_SetLast(nullptr);
    Call("draw_light_get", {-1});
    EXPECT_NE(std::string(Error_GetLast()).find("draw_light_get() - light index out of range"), std::string::npos);
    Call("d3d_set_lighting", {1});
    EXPECT_EQ(Call("draw_get_lighting"), 1);
    EXPECT_EQ(GPUState_GetRenderState(RS_LightingEnable), 1u);
    Call("d3d_light_define_ambient", {0x102030});
    EXPECT_EQ(Call("draw_light_get_ambient"), double(0x102030));
}

TEST_F(D3DBuiltinsTest, LongPrimitivesAreSplitWithoutAGapOrAFlippedTriangle)
{
    GR_Prim_SetRecorder(Sink);
    Call("d3d_primitive_begin", {5});
    for (int i = 0; i < 2500; ++i) Call("d3d_vertex", {double(i), 0, 0});
    Call("d3d_primitive_end");
    std::vector<VertexNormal> whole;
    for (int i = 0; i < 2500; ++i) whole.push_back({float(i), 0, 0, 0, 0, 0, 0, 0, 0});
    std::vector<float> pieces;
    for (const Ended& e : Sunk()) {
        std::vector<float> t = StripTriangles(e.v);
        pieces.insert(pieces.end(), t.begin(), t.end());
    }
    // The repeated vertex of an odd split makes one empty triangle; drop it.
    std::vector<float> real;
    for (size_t i = 0; i + 2 < pieces.size(); i += 3)
        if (pieces[i] != pieces[i + 1] && pieces[i + 1] != pieces[i + 2] && pieces[i] != pieces[i + 2])
            real.insert(real.end(), {pieces[i], pieces[i + 1], pieces[i + 2]});
    EXPECT_EQ(real, StripTriangles(whole));

    Sunk().clear();
    Call("d3d_primitive_begin", {4});
    for (int i = 0; i < 1000; ++i) Call("d3d_vertex", {double(i), 0, 0});
    Call("d3d_primitive_end");
    ASSERT_EQ(Sunk().size(), 2u);
    EXPECT_EQ(Sunk()[0].v.size(), 999u) << "a list is split between whole triangles";
    EXPECT_EQ(Sunk()[1].v.size(), 1u);
    Call("d3d_primitive_end");
    EXPECT_EQ(Sunk().size(), 3u) << "a second end submits the same vertices again";
}

TEST_F(D3DBuiltinsTest, VertexColoursTellGivenColoursFromTheDrawColour)
{
    GR_Prim_SetRecorder(Sink);
    Call("d3d_primitive_begin", {1});
    Call("d3d_vertex", {0, 0, 0});
    Call("d3d_vertex_colour", {0, 0, 0, 0x123456, 2});
    Call("d3d_vertex_normal_texture_colour", {0, 0, 0, 0, 0, 1, 0.5, 0.25, 0x123456, -1});
    Call("d3d_primitive_end");
    ASSERT_EQ(Sunk().size(), 1u);
    const std::vector<VertexNormal>& v = Sunk()[0].v;
    EXPECT_EQ(v[0].colour, 0xFF0000FEu & ~1u);
    EXPECT_EQ(v[1].colour, 0xFF123457u);
    EXPECT_EQ(v[2].colour, 0x00123457u);
    EXPECT_EQ(v[2].u, 0.5f);
    EXPECT_EQ(v[2].nz, 1.0f);
}

TEST_F(D3DBuiltinsTest, ShapesClampTheirStepsAndDrawTheirRingsAndFans)
{
    GR_Prim_SetRecorder(Sink);
    struct Row {
        const char* name;
        std::initializer_list<double> args;
        std::vector<std::pair<int32_t, size_t>> primitives;  // kind, vertices
    } rows[] = {
        {"d3d_draw_cylinder", {0, 0, 0, 10, 10, 10, -1, 1, 1, 1, 1}, {{6, 5}, {5, 8}, {6, 5}}},
        {"d3d_draw_cylinder", {0, 0, 0, 10, 10, 10, -1, 1, 1, 0, 500}, {{5, 258}}},
        {"d3d_draw_cone", {0, 0, 0, 10, 10, 10, -1, 1, 1, 1, 24}, {{5, 50}, {6, 26}}},
        {"d3d_draw_ellipsoid", {0, 0, 0, 10, 10, 10, -1, 1, 1, 3}, {{5, 8}, {5, 8}}},
        {"d3d_draw_block", {0, 0, 0, 10, 10, 10, -1, 1, 1}, {{4, 36}}},
        {"d3d_draw_floor", {0, 0, 0, 10, 0, 10, -1, 1, 1}, {{6, 4}}},
        {"d3d_draw_wall", {0, 0, 0, 0, 0, 10, -1, 1, 1}, {}},
    };
    for (const Row& r : rows) {
        Sunk().clear();
        GR_SetTextureRepeat(false);
        CallNumbers(r.name, r.args);
        EXPECT_FALSE(GR_GetTextureRepeat()) << r.name << ": the repeat setting comes back";
        ASSERT_EQ(Sunk().size(), r.primitives.size()) << r.name;
        for (size_t i = 0; i < r.primitives.size(); ++i) {
            EXPECT_EQ(Sunk()[i].kind, r.primitives[i].first) << r.name << " " << i;
            EXPECT_EQ(Sunk()[i].v.size(), r.primitives[i].second) << r.name << " " << i;
        }
    }
    Sunk().clear();
    Call("d3d_draw_ellipsoid", {0, 0, 0, 10, 10, 10, -1, 1, 1, 24});
    ASSERT_EQ(Sunk().size(), 12u);
    EXPECT_EQ(Sunk()[0].v.size(), 50u);
    EXPECT_NEAR(Sunk()[0].v[0].z, 10, 1e-4) << "ring 0 starts at the top";
    Sunk().clear();
    Call("d3d_draw_block", {0, 0, 0, 10, 20, 30, -1, 2, 3});
    const VertexNormal& top = Sunk()[0].v[7];  // z = z2, second corner
    EXPECT_EQ(top.z, 30);
    EXPECT_EQ(top.x, 10);
    EXPECT_EQ(top.u, 2);
    EXPECT_EQ(top.nz, 1);
}

TEST_F(D3DBuiltinsTest, ModelsSaveAndLoadTheirTextAndRecordEachPrimitiveAsLists)
{
    const int32_t m = int32_t(Call("d3d_model_create"));
    Call("d3d_model_cone", {double(m), 0, 0, 0, 10, 10, 10, 1, 1, 1, 24});
    Call("d3d_model_vertex_colour", {double(m), 1, 2, 3, 16711680, 0.5});
    const std::string text = Model3D_Get(m)->SaveText(true);
    EXPECT_EQ(text.substr(0, 6), "100\n2\n");
    EXPECT_NE(text.find(" 16711680.0000 "), std::string::npos);
    const std::string file = Model3D_Get(m)->SaveText(false);
    EXPECT_NE(file.find("12     0.0000     0.0000"), std::string::npos) << file;

    const int32_t copy = int32_t(Call("d3d_model_create"));
    std::string crlf = file;
    for (size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2) crlf.insert(at, "\r");
    ASSERT_TRUE(Model3D_Get(copy)->LoadText(crlf.data(), crlf.size()));
    ASSERT_EQ(Model3D_Get(copy)->records.size(), 2u);
    EXPECT_EQ(Model3D_Get(copy)->records[0].a[8], 1);
    EXPECT_EQ(Model3D_Get(copy)->records[0].a[9], 24);
    EXPECT_EQ(Model3D_Get(copy)->records[1].a[3], 16711680);
    EXPECT_FALSE(Model3D_Get(copy)->LoadText("101\n0\n", 6));
    EXPECT_TRUE(Model3D_Get(copy)->records.empty());
    // A count larger than the lines that follow makes only the records present.
    ASSERT_TRUE(Model3D_Get(copy)->LoadText("100\n5\n2 1 2 3\n", 14));
    EXPECT_EQ(Model3D_Get(copy)->records.size(), 1u);

    Call("d3d_model_destroy", {double(m)});
    EXPECT_EQ(Call("d3d_model_create"), m) << "the lowest free slot is reused";
}

TEST_F(D3DBuiltinsTest, ModelDrawsRecordOncePerTextureAndRecolourDrawColourVertices)
{
    const int32_t m = int32_t(Call("d3d_model_create"));
    Call("d3d_model_primitive_begin", {double(m), 5});
    for (int i = 0; i < 5; ++i) Call("d3d_model_vertex", {double(m), double(i), 0, 0});
    Call("d3d_model_primitive_end", {double(m)});
    Call("d3d_model_primitive_begin", {double(m), 3});
    for (int i = 0; i < 4; ++i) Call("d3d_model_vertex_colour", {double(m), double(i), 1, 0, 0x00FF00, 1});
    Call("d3d_model_primitive_end", {double(m)});
    Call("d3d_model_primitive_begin", {double(m), 6});
    Call("d3d_model_primitive_end", {double(m)});
    rec()->calls.clear();
    Call("d3d_model_draw", {double(m), 0, 0, 0, -1});
    EXPECT_EQ(rec()->Find("Draw "), (std::vector<std::string>{"Draw 9 0", "Draw 6 0"}));
    Model3D* model = Model3D_Get(m);
    ASSERT_EQ(model->sets.size(), 1u);
    GraphicsRecorder* set = model->sets[0];
    EXPECT_EQ(set->triangles.vertices[0].colour, 0xFF0000FEu);
    Draw_SetColourWord(0xFF00FF00u);
    Call("d3d_model_draw", {double(m), 5, 0, 0, -1});
    EXPECT_EQ(model->sets.size(), 1u) << "the set is reused";
    EXPECT_EQ(set->triangles.vertices[0].colour, 0xFF00FF00u);
    EXPECT_EQ(set->lines.vertices[0].colour, 0xFF00FF01u) << "given colours never change";
    // Odd strip triangles are turned round.
    EXPECT_EQ(set->triangles.vertices[3].x, 3);
    EXPECT_EQ(set->triangles.vertices[5].x, 1);
}

TEST_F(D3DBuiltinsTest, ModelsRoundTripThroughABuffer)
{
    const int32_t m = int32_t(Call("d3d_model_create"));
    Call("d3d_model_block", {double(m), 0, 0, 0, 1, 2, 3, 4, 5});
    const int32_t b = Buffer_Create(16, 1, 1);
    Call("d3d_model_save_buffer", {double(m), double(b)});
    EXPECT_EQ(Buffer_Get(b)->m_Position, 0);
    const int32_t copy = int32_t(Call("d3d_model_create"));
    Call("d3d_model_load_buffer", {double(copy), double(b)});
    ASSERT_EQ(Model3D_Get(copy)->records.size(), 1u);
    EXPECT_EQ(Model3D_Get(copy)->records[0].kind, MR_Block);
    EXPECT_EQ(Model3D_Get(copy)->records[0].a[7], 5);
    Buffer_Free(b);
}

// A model saved to a file lands in the save area in its text form and loads
// back record for record; a model file shipped in the game folder loads too,
// and a missing one leaves the model as it is and says so.
TEST_F(D3DBuiltinsTest, ModelsSaveToAndLoadFromFiles)
{
    FileTestTree tree;
    auto callWithName = [](const char* name, int32_t model, const std::string& file) {
        std::vector<RValue> args(2);
        RValue_InitReal(&args[0], model);
        RValue_InitString(&args[1], file.c_str());
        RValue r = builtincall::CallValues(name, args);
        for (RValue& a : args) RValue_Free(&a);
        const double d = r.Kind() == VALUE_UNDEFINED ? -1.0 : RValue_GetReal(&r);
        RValue_Free(&r);
        return d;
    };
    const int32_t m = int32_t(Call("d3d_model_create"));
    Call("d3d_model_cone", {double(m), 0, 0, 0, 10, 10, 10, 1, 1, 1, 24});
    Call("d3d_model_vertex_colour", {double(m), 1, 2, 3, 16711680, 0.5});
    callWithName("d3d_model_save", m, "shape.d3d");
    EXPECT_EQ(FileTestTree::Get(tree.save + "shape.d3d"), Model3D_Get(m)->SaveText(false));

    FileTestTree::Put(tree.game + "shipped.d3d", "100\n1\n2 4 5 6 0 0 0 0 0 0 0\n");
    struct Case {
        const char* file;
        double answer;
        size_t records;
    };
    const Case cases[] = {{"shape.d3d", 1, 2}, {"shipped.d3d", 1, 1}, {"missing.d3d", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const int32_t copy = int32_t(Call("d3d_model_create"));
        EXPECT_EQ(callWithName("d3d_model_load", copy, c.file), c.answer);
        ASSERT_EQ(Model3D_Get(copy)->records.size(), c.records);
        if (c.records == 2) {
            EXPECT_EQ(Model3D_Get(copy)->SaveText(false), Model3D_Get(m)->SaveText(false));
        } else if (c.records == 1) {
            EXPECT_EQ(Model3D_Get(copy)->records[0].a[0], 4);
        }
    }
    EXPECT_NE(tree.console.text.find("d3d_model_load - unable to find file missing.d3d"), std::string::npos);
}

TEST_F(D3DBuiltinsTest, TheViewAreaIsOrthographicUnlessThreeDModeAsksForPerspective)
{
    Matrix projection;
    GR_SetViewArea(0, 0, 640, 480, 0);
    GR_GetMatrix(kMatrixProjection, &projection);
    EXPECT_FLOAT_EQ(projection.m[5], -2.0f / 480.0f) << "y grows downward in 2-D";
    EXPECT_EQ(projection.m[11], 0.0f);
    EXPECT_EQ(GR_GetVisibleArea().right, 640);
    Call("d3d_start");
    GR_SetViewArea(0, 0, 640, 480, 0);
    GR_GetMatrix(kMatrixProjection, &projection);
    EXPECT_EQ(projection.m[11], 1.0f) << "perspective in 3-D mode";
    Call("d3d_set_perspective", {0});
    GR_SetViewArea(0, 0, 640, 480, 0);
    GR_GetMatrix(kMatrixProjection, &projection);
    EXPECT_FLOAT_EQ(projection.m[5], 2.0f / 480.0f);
    // The plane z = 0 shows exactly the rectangle under the perspective projection.
    Call("d3d_set_projection_perspective", {0, 0, 640, 480, 0});
    Matrix view, both;
    GR_GetMatrix(kMatrixView, &view);
    GR_GetMatrix(kMatrixProjection, &projection);
    Matrix_Multiply(&both, &view, &projection);
    float corner[3];
    Matrix_TransformPoint(&both, 640, 480, 0, corner);
    const float w = 640 * both.m[3] + 480 * both.m[7] + both.m[15];
    EXPECT_NEAR(std::abs(corner[0] / w), 1.0f, 1e-4);
    EXPECT_NEAR(std::abs(corner[1] / w), 1.0f, 1e-4);
}
