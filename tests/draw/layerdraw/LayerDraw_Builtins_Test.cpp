// draw_tilemap and draw_tile called through the registry, read back from the
// recording device: the place and depth they draw at, and their reports.
#include "LayerDraw_Support.h"
#include "draw/Layer_Builtins.h"
#include "runtime/Function_Registry.h"
#include "support/Builtin_Call.h"
#include "support/FileTestTree.h"
#include "support/Script_Errors.h"

using namespace layerdraw_test;

namespace {

struct LayerDrawBuiltinsTest : RecordedLayers {
    CaptureConsole console;
    tagIConsole* savedDebug = nullptr;
    ScriptErrorRecording errors;
    int32_t tileset = -1;
    CInstance* self = nullptr;

    void SetUp() override
    {
        RecordedLayers::SetUp();
        Function_FreeAll();
        Layer_RegisterBuiltins();
        savedDebug = g_DebugConsole;
        g_DebugConsole = &console;
        TilesetDef d;
        for (uint32_t i = 0; i < 16; ++i) d.frames.push_back(i);
        d.tileCount = 16;
        tileset = AddTileset(PutEntry(0, 0, 64, 64, 0, 0, 64, 64, 64, 64, page), d);
        self = MakeInstance(100001, -1, 0, 0);
        self->m_depth = -7;
    }
    void TearDown() override
    {
        g_DebugConsole = savedDebug;
        Function_FreeAll();
        RecordedLayers::TearDown();
    }
    void Call(const char* name, std::initializer_list<double> args)
    {
        RValue r = builtincall::CallNumbers(name, args, self);
        RValue_Free(&r);
    }
    std::string TakeConsole()
    {
        std::string t = console.text;
        console.text.clear();
        return t;
    }
};

TEST_F(LayerDrawBuiltinsTest, DrawTilemapUsesTheGivenPlaceAndTheCallersDepth)
{
    CLayer* layer = AddLayer(0, 40, 40);  // the layer's offsets are not added
    CLayerTilemapElement* map = AddTilemap(layer, tileset, 2, 1, 1, 100, 100);
    Call("draw_tilemap", {double(map->id), 3, 4});
    std::vector<VertexTextured> v = TexturedVertices();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].x, 3.0f);
    EXPECT_EQ(v[0].y, 4.0f);
    EXPECT_EQ(v[6].x, 19.0f);
    EXPECT_EQ(v[0].z, -7.0f);

    Call("draw_tilemap", {999, 0, 0});
    EXPECT_EQ(TakeConsole(), "draw_tilemap() - couldn't find specified tilemap\n");
    uint32_t* cells = map->cells;
    map->cells = nullptr;
    Call("draw_tilemap", {double(map->id), 0, 0});
    EXPECT_EQ(std::string(Error_GetLast()), "draw_tilemap() - tilemap element corrupted");
    map->cells = cells;
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(LayerDrawBuiltinsTest, DrawTileChecksTheTileSetAndItsCount)
{
    Call("draw_tile", {double(tileset), 0x10000005, 0, 20, 10});
    std::vector<VertexTextured> v = TexturedVertices();
    ASSERT_EQ(v.size(), 6u);
    float l = 1e9f, t = 1e9f;
    for (const VertexTextured& p : v) l = std::min(l, p.x), t = std::min(t, p.y);
    EXPECT_EQ(l, 20.0f);
    EXPECT_EQ(t, 10.0f);
    EXPECT_EQ(v[0].z, -7.0f);

    Call("draw_tile", {double(tileset), 16, 0, 0, 0});
    EXPECT_EQ(TakeConsole(), "draw_tile() - tile index outside tile set count\n");
    Call("draw_tile", {7, 1, 0, 0, 0});
    EXPECT_EQ(TakeConsole(), "draw_tile() - couldn't find specified tilemap\n");
    EXPECT_TRUE(Drawn().empty());
}

}  // namespace
