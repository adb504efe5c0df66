// Drawing a room by its layers, read back from the recording device: the
// order and depth of layers, the element walk and its stop at a deactivated
// instance, the background fill, tile culling, tile-map cells with their
// flags, masks, culling and batch chunks, and draw_tile.
#include <algorithm>
#include <cmath>

#include "LayerDraw_Support.h"
#include "gamedata/Loader_Script.h"
#include "physics/Particle_Main.h"
#include "render/Texture_Builtin.h"
#include "runtime/Function_Registry.h"
#include "runtime/Script_Main.h"
#include "runtime/vm/VM_Exec.h"
#include "support/Shader_Fixture.h"
#include "world/Event_Perform.h"

using namespace layerdraw_test;

namespace {

// What the probe Draw event saw: "<id>" when it ran with its instance as the
// current drawing instance, "<id>!" otherwise.
std::vector<std::string>& Probe()
{
    static std::vector<std::string> seen;
    return seen;
}
void DrawProbe(CInstance* self, CInstance*)
{
    Probe().push_back(std::to_string(self->m_id) + (g_CurrentDrawingInstance == self ? "" : "!"));
}

// What the layer scripts saw: "<script>:<event type>/<sub-type> layer <id>
// <self> <vertices held by the batch>".
std::vector<std::string>& ScriptLog()
{
    static std::vector<std::string> log;
    return log;
}
CInstance* s_scriptSelf = nullptr;
void LogScript(const char* name, CInstance* self)
{
    s_scriptSelf = self;
    const CurrentEventState& st = g_CurrentEventState;
    ScriptLog().push_back(std::string(name) + ":" + std::to_string(st.eventType) + "/" +
                          std::to_string(st.eventNumber) + " layer " + std::to_string(g_CurrentLayerId) +
                          (self && self == ScriptRunnerInstance ? " runner " : " other ") +
                          std::to_string(g_VertexBatch.count));
}
RValue* BeginScript(CInstance* self, CInstance*, RValue* result, int, RValue**)
{
    LogScript("begin", self);
    return result;
}
RValue* EndScript(CInstance* self, CInstance*, RValue* result, int, RValue**)
{
    LogScript("end", self);
    return result;
}

struct LayerDrawTest : RecordedLayers {
    int32_t probeCode = -1;
    void SetUp() override
    {
        probeCode = code.Add("draw_probe", DrawProbe);
        code.Install();
        RecordedLayers::SetUp();
        Probe().clear();
    }
    // An 8 x 8 white sprite.
    int32_t Square(int xo = 0, int yo = 0) { return AddSprite(PutEntry(0, 0, 8, 8, 0, 0, 8, 8, 8, 8, page), 8, 8, xo, yo); }

    // Top-left corner of every quad drawn (six textured vertices each).
    std::vector<std::string> QuadCorners()
    {
        std::vector<std::string> out;
        std::vector<VertexTextured> v = TexturedVertices();
        for (size_t i = 0; i + 6 <= v.size(); i += 6) {
            float x = v[i].x, y = v[i].y;
            for (size_t k = i; k < i + 6; ++k) x = std::min(x, v[k].x), y = std::min(y, v[k].y);
            char buf[64];
            snprintf(buf, sizeof buf, "%g,%g@%g", double(x), double(y), double(v[i].z));
            out.push_back(buf);
        }
        return out;
    }
};

TEST_F(LayerDrawTest, LayersDrawDeepestFirstAtTheirOwnOrTheForcedDepth)
{
    const int32_t s = Square();
    AddSpriteElement(AddLayer(100), s, 10, 0);
    AddSpriteElement(AddLayer(300, 5, 7), s, 20, 0);  // the offset moves the element
    CLayer* hidden = AddLayer(200);
    hidden->visible = false;
    AddSpriteElement(hidden, s, 30, 0);

    Room_DrawLayers(Rect(0, 0, 64, 48));
    EXPECT_EQ(QuadCorners(), (std::vector<std::string>{"25,7@300", "10,0@100"}));

    g_LayerForcedDepthOn = true;
    g_LayerForcedDepth = -40;
    Room_DrawLayers(Rect(0, 0, 64, 48));
    EXPECT_EQ(QuadCorners(), (std::vector<std::string>{"25,7@-40", "10,0@-40"}));
    // The forced value is used as it is, beyond the range layer depths are cut to.
    g_LayerForcedDepth = -20000;
    Room_DrawLayers(Rect(0, 0, 64, 48));
    EXPECT_EQ(QuadCorners(), (std::vector<std::string>{"25,7@-20000", "10,0@-20000"}));

    // No room: nothing at all.
    Room_SetCurrent(nullptr);
    Room_DrawLayers(Rect(0, 0, 64, 48));
    EXPECT_TRUE(Drawn().empty());
    Room_SetCurrent(room);
}

TEST_F(LayerDrawTest, AParticleSystemOnALayerDrawsBetweenItsNeighbours)
{
    const int32_t s = Square();
    AddSpriteElement(AddLayer(100), s, 10, 0);
    CLayer* middle = AddLayer(200);
    AddSpriteElement(AddLayer(300), s, 20, 0);
    Particle_Init();
    BuiltinTextures_Register();
    Particles_CreateShapeTextures();
    const int32_t ps = ParticleSystem_Create(middle->id, true);
    ASSERT_GE(ps, 0);
    const int32_t t = ParticleType_Create();
    ParticleType_Shape(t, 1);
    ParticleSystem_CreateParticles(ps, 40, 30, t, 1);

    // The disk is 64 x 64 about the particle, at its layer's depth.
    Room_DrawLayers(Rect(0, 0, 64, 48));
    EXPECT_EQ(QuadCorners(), (std::vector<std::string>{"20,0@300", "8,-2@200", "10,0@100"}));
    // Its element draws nothing while the system is not drawn automatically.
    ParticleSystem_AutomaticDraw(ps, false);
    Room_DrawLayers(Rect(0, 0, 64, 48));
    EXPECT_EQ(QuadCorners(), (std::vector<std::string>{"20,0@300", "10,0@100"}));
    Particle_FreeAll();
}

TEST_F(LayerDrawTest, LayerScriptsRunAroundTheirLayerAsDrawEvents)
{
    // Two scripts whose code is compiled: a SCPT chunk in the stand-in file.
    CompiledFunctionEntry begin{}, end{};
    begin.name = "lxs_Script_begin";
    begin.script = BeginScript;
    end.name = "lxs_Script_end";
    end.script = EndScript;
    const int32_t beginCode = int32_t(code.entries.size());
    code.entries.push_back(begin);
    code.entries.push_back(end);
    code.Install();
    const char names[] = "begin\0end\0\0";
    const uint32_t text = PutBytes(names, sizeof names);
    const uint32_t records[4] = {text, uint32_t(beginCode), text + 6, uint32_t(beginCode + 1)};
    const uint32_t at = PutBytes(records, sizeof records);
    const uint32_t list[3] = {2, at, at + 8};
    WadChunk chunk{};
    std::memcpy(chunk.tag, "SCPT", 5);
    chunk.offset = PutBytes(list, sizeof list);
    chunk.length = sizeof list;
    chunk.content = wad.data() + chunk.offset;
    ASSERT_TRUE(Script_Load(chunk));
    ASSERT_TRUE(Script_GetByIndex(0)->Prepare());
    ASSERT_TRUE(Script_GetByIndex(1)->Prepare());

    const int32_t s = Square();
    CLayer* deep = AddLayer(50);
    deep->beginScript = 0;
    deep->endScript = 1;
    AddSpriteElement(deep, s, 0, 0);
    CLayer* near = AddLayer(10);
    near->endScript = 1;  // no begin script
    CLayer* hidden = AddLayer(20);
    hidden->beginScript = hidden->endScript = 0;
    hidden->visible = false;

    ScriptLog().clear();
    g_CurrentEventState.eventType = 3;
    g_CurrentEventState.eventNumber = 2;
    Room_DrawLayers(Rect(0, 0, 64, 48));
    const std::string d = std::to_string(deep->id), n = std::to_string(near->id);
    EXPECT_EQ(ScriptLog(), (std::vector<std::string>{"begin:8/0 layer " + d + " runner 0",
                                                     "end:8/0 layer " + d + " runner 6",
                                                     "end:8/0 layer " + n + " runner 6"}));
    EXPECT_EQ(g_CurrentEventState.eventType, 3);
    EXPECT_EQ(g_CurrentEventState.eventNumber, 2);
    EXPECT_EQ(g_CurrentLayerId, -1);

    // A byte-code game runs them with the interpreter's current instance,
    // and with the layer-script instance while the interpreter runs none.
    auto* current = new CInstance(0, 0, 100007, -1, false);
    VMExec running;
    running.self = current;
    struct Case {
        VMExec* exec;
        CInstance* self;
    };
    g_FunctionByteCodeMode = true;
    for (Case k : {Case{&running, current}, Case{nullptr, ScriptRunnerInstance}}) {
        g_VMCurrent = k.exec;
        ScriptLog().clear();
        s_scriptSelf = nullptr;
        Room_DrawLayers(Rect(0, 0, 64, 48));
        EXPECT_EQ(ScriptLog().size(), 3u);
        EXPECT_EQ(s_scriptSelf, k.self);
    }
    g_VMCurrent = nullptr;
    g_FunctionByteCodeMode = false;
    delete current;
    Script_FreeAll();
}

TEST_F(LayerDrawTest, ALayersShaderDrawsItsElementsAndIsResetAfterTheLayer)
{
    shadertest::ShaderImage image({shadertest::TintShader()});
    ASSERT_TRUE(image.Load());
    const Shader* shader = Shader_At(Shader_Get(0)->shader);
    ASSERT_NE(shader, nullptr);
    const int32_t s = Square();
    CLayer* shaded = AddLayer(300);
    shaded->shader = 0;
    AddSpriteElement(shaded, s, 10, 0);
    AddSpriteElement(AddLayer(100), s, 20, 0);
    s_made->calls.clear();
    Room_DrawLayers(Rect(0, 0, 64, 48));
    GR_Batch_Flush();
    // The program set before each draw: the script one for the shaded layer only.
    std::vector<bool> scripted;
    unsigned vs = 0;
    for (const std::string& line : s_made->calls) {
        unsigned n, first;
        if (sscanf(line.c_str(), "VSSetShader %u", &vs) == 1) continue;
        if (sscanf(line.c_str(), "Draw %u %u", &n, &first) == 2) scripted.push_back(vs == shader->vs);
    }
    EXPECT_EQ(scripted, (std::vector<bool>{true, false}));
    EXPECT_EQ(Shader_Current(), nullptr);
    EXPECT_EQ(Shader_Pending(), nullptr);
}

TEST_F(LayerDrawTest, ADeactivatedInstanceEndsItsLayersWalk)
{
    const int32_t s = Square();
    MakeObject(0, s, -1);          // drawn by default
    MakeObject(1, s, probeCode);   // has a Draw event
    CLayer* layer = AddLayer(10);
    CInstance* a = MakeInstance(100001, 1, 0, 0);
    CInstance* b = MakeInstance(100002, 0, 40, 0);
    b->m_instFlags |= INSTANCE_FLAG_DEACTIVATED;
    Layer_AddInstanceToLayer(room, layer, a);
    Layer_AddInstanceToLayer(room, layer, b);  // after the active ones
    AddSpriteElement(layer, s, 50, 0);
    // A second layer goes on: its instance is drawn by default, at its place.
    CLayer* next = AddLayer(5);
    CInstance* c = MakeInstance(100003, 0, 20, 30);
    Layer_AddInstanceToLayer(room, next, c);
    CInstance* hidden = MakeInstance(100004, 1, 0, 0);
    hidden->m_instFlags &= ~INSTANCE_FLAG_VISIBLE;
    Layer_AddInstanceToLayer(room, next, hidden);
    CInstance* dying = MakeInstance(100005, 0, 0, 0);
    dying->m_instFlags |= INSTANCE_FLAG_MARKED;
    Layer_AddInstanceToLayer(room, next, dying);

    Room_DrawLayers(Rect(0, 0, 64, 48));
    EXPECT_EQ(Probe(), (std::vector<std::string>{"100001"}));
    EXPECT_EQ(QuadCorners(), (std::vector<std::string>{"20,30@5"}));
    EXPECT_EQ(g_CurrentDrawingInstance, nullptr);

    CLayerInstanceElement missing{};
    missing.kind = eLayerElement_Instance;
    EXPECT_FALSE(LayerInstance_Draw(Rect(0, 0, 64, 48), layer, &missing));
    missing.instance = b;
    EXPECT_TRUE(LayerInstance_Draw(Rect(0, 0, 64, 48), layer, &missing));
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(LayerDrawTest, ABackgroundWithoutASpriteFillsTheTargetThroughIdentityMatrices)
{
    CLayer* layer = AddLayer(0);
    AddBackground(layer, -1, 0x0000FF, 0.5f);
    CLayerBackground* gone = AddBackground(layer, 7, 0x00FF00, 1.0f);  // names no sprite
    CLayerBackground* off = AddBackground(layer, -1, 0xFF0000, 1.0f);
    off->visible = false;
    // A view somewhere else in the room, as a view with a port would set.
    GR_SetProjectionOrtho(100, 50, 32, 24, 0);
    GPUState_SetRenderState(RS_CullMode, 2);
    Matrix before[3];
    std::memcpy(before, GR_KeptMatrices(), sizeof before);

    Room_DrawLayers(Rect(100, 50, 132, 74));
    // The opaque fill is a clear of the whole target (the window's buffer
    // here), made after the translucent fill is drawn.
    const std::vector<std::string> calls = s_made->calls;
    const auto at = [&](const std::string& prefix) {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].rfind(prefix, 0) == 0) return i;
        return calls.size();
    };
    const std::string clear = "ClearRenderTargetView " + std::to_string(GR_BackBufferView()) + " 0 1 0 1";
    EXPECT_EQ(s_made->Find("ClearRenderTargetView"), (std::vector<std::string>{clear}));
    EXPECT_LT(at("Draw "), at(clear));
    std::vector<DeviceDraw> draws = Drawn();
    ASSERT_EQ(draws.size(), 1u);
    const uint32_t colours[1] = {0x7F0000FFu};
    for (size_t d = 0; d < 1; ++d) {
        ASSERT_EQ(draws[d].stride, 16u);
        ASSERT_EQ(draws[d].Count(), 6u) << "a strip of four vertices as two list triangles";
        const float xs[4] = {-1, -1, 1, 1}, ys[4] = {-1, 1, -1, 1};
        const size_t strip[6] = {0, 1, 2, 2, 1, 3};
        for (size_t i = 0; i < 6; ++i) {
            const VertexColour v = draws[d].Colour(i);
            EXPECT_EQ(v.x, xs[strip[i]]);
            EXPECT_EQ(v.y, ys[strip[i]]);
            EXPECT_EQ(v.z, 1.0f);
            EXPECT_EQ(v.colour, colours[d]) << std::hex << v.colour;
        }
    }
    EXPECT_EQ(std::memcmp(before, GR_KeptMatrices(), sizeof before), 0) << "the view's matrices come back";
    EXPECT_EQ(GPUState_GetRenderState(RS_CullMode), 2u);
    (void)gone;
}

TEST_F(LayerDrawTest, ASpriteBackgroundIsPlacedByItsCornerAtTheLayerOffset)
{
    const int32_t s = Square(4, 4);
    CLayer* layer = AddLayer(0, 10, 5);
    CLayerBackground* bg = AddBackground(layer, s, 0xFFFFFF, 1.0f);
    struct Case {
        bool stretch;
        float xscale, yscale;
        float right, bottom;
    } cases[] = {
        {false, 2, 1, 26, 13},
        {true, 2, 1, 10 + 64, 5 + 48},  // the room is 64 x 48
    };
    for (const Case& c : cases) {
        bg->stretch = c.stretch;
        bg->xscale = c.xscale, bg->yscale = c.yscale;
        Room_DrawLayers(Rect(0, 0, 64, 48));
        std::vector<VertexTextured> v = TexturedVertices();
        ASSERT_EQ(v.size(), 6u) << "stretch " << c.stretch;
        float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
        for (const VertexTextured& p : v) l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
        EXPECT_EQ(l, 10.0f);
        EXPECT_EQ(t, 5.0f);
        EXPECT_EQ(r, c.right);
        EXPECT_EQ(b, c.bottom);
        EXPECT_EQ(Sprite_Get(s)->m_xOrigin, 4);
        EXPECT_EQ(Sprite_Get(s)->m_yOrigin, 4);
    }
}

TEST_F(LayerDrawTest, TilesAreCulledWhereTheyAreDrawn)
{
    const int32_t s = Square();
    // The layer's offset brings the tile at x = -20 into view and takes the
    // one at x = 60 out of it.
    CLayer* layer = AddLayer(0, 30, 0);
    struct Tile {
        float x, y, xscale;
        bool visible;
        bool drawn;
    } tiles[] = {
        {0, 0, 1, true, true},
        {-20, 10, 1, true, true},
        {-38, 20, 1, true, true},    // ends at 0: an edge that touches counts
        {-39, 20, 1, true, false},   // one pixel short
        {-39, 20, 2, true, true},    // twice as wide: reaches 7
        {34, 0, 1, true, true},      // starts at 64
        {35, 0, 1, true, false},
        {10, 49, 1, true, false},    // below the rectangle
        {10, 30, -1, true, true},    // mirrored: spans 32 .. 40
        {0, 0, 1, false, false},
    };
    OldTileBlock* block = Layer_NewOldTileBlock();
    block->count = 0;
    CLayerOldTilemapElement* container = Layer_NewOldTilemapElement();
    container->firstBlock = container->lastBlock = block;
    container->blockCount = 1;
    std::vector<std::string> want;
    for (const Tile& t : tiles) {
        OldTileSlot& slot = block->slots[block->count++];
        slot = OldTileSlot{};
        slot.x = t.x, slot.y = t.y;
        slot.sprite = s;
        slot.width = slot.height = 8;
        slot.xscale = t.xscale, slot.yscale = 1;
        slot.blend = 0xFFFFFF;
        slot.alpha = 1;
        slot.visible = t.visible;
        CLayerTileElement* e = Layer_NewTileElement();
        e->visible = t.visible;
        e->sprite = s;
        e->x = t.x, e->y = t.y;
        e->width = e->height = 8;
        e->xscale = t.xscale, e->yscale = 1;
        e->blend = 0xFFFFFF;
        e->alpha = 1;
        e->left = e->top = 0;
        Append(layer, e);
        if (t.drawn) {
            const float x = t.x + 30 + std::min(0.0f, 8 * t.xscale);
            want.push_back(std::to_string(int(x)) + "," + std::to_string(int(t.y)) + "@0");
        }
    }
    Append(layer, container);
    std::vector<std::string> both = want;
    both.insert(both.end(), want.begin(), want.end());

    Room_DrawLayers(Rect(0, 0, 64, 48));
    EXPECT_EQ(QuadCorners(), both) << "tile elements, then the legacy container";
}

// ---------------------------------------------------------------- tile maps

// A 4 x 4 grid of 16-pixel tiles on the whole 64 x 64 page; tile index i is
// texture tile i, except index 15, which names no tile.
TilesetDef Grid()
{
    TilesetDef d;
    for (uint32_t i = 0; i < 16; ++i) d.frames.push_back(i == 15 ? 0 : i);
    return d;
}

// The texture corners (TL, TR, BL, BR) of each drawn tile, in the quarters of
// the page: "L" / "R" for u, "T" / "B" for v, relative to the tile.
std::string Corners(const std::vector<VertexTextured>& v, size_t at, float u0, float v0)
{
    // Vertices come as TL, TR, BL, BL, TR, BR.
    const size_t idx[4] = {0, 1, 2, 5};
    std::string s;
    for (size_t k : idx) {
        const VertexTextured& p = v[at + k];
        s += std::fabs(p.u - u0) < 1e-6f ? "L" : (std::fabs(p.u - u0 - 0.25f) < 1e-6f ? "R" : "?");
        s += std::fabs(p.v - v0) < 1e-6f ? "T" : (std::fabs(p.v - v0 - 0.25f) < 1e-6f ? "B" : "?");
        if (k != 5) s += " ";
    }
    return s;
}

TEST_F(LayerDrawTest, TileMapCellsTheirFlagsAndTheMasks)
{
    const int32_t ts = AddTileset(PutEntry(0, 0, 64, 64, 0, 0, 64, 64, 64, 64, page), Grid());
    CLayer* layer = AddLayer(0);
    CLayerTilemapElement* map = AddTilemap(layer, ts, 1, 1, 0, 8, 4);
    constexpr uint32_t M = kTileMirror, F = kTileFlip, R = kTileRotate;
    struct Case {
        uint32_t cell, elementMask, globalMask;
        const char* corners;  // null: nothing drawn
        float u0, v0;          // the tile's corner on the page
    } cases[] = {
        {5, ~0u, 0x7FFFFFFF, "LT RT LB RB", 0.25f, 0.25f},
        {5 | M, ~0u, 0x7FFFFFFF, "RT LT RB LB", 0.25f, 0.25f},
        {5 | F, ~0u, 0x7FFFFFFF, "LB RB LT RT", 0.25f, 0.25f},
        {5 | R, ~0u, 0x7FFFFFFF, "LB LT RB RT", 0.25f, 0.25f},
        {5 | M | R, ~0u, 0x7FFFFFFF, "RB RT LB LT", 0.25f, 0.25f},
        {5 | M | F | R, ~0u, 0x7FFFFFFF, "RT RB LT LB", 0.25f, 0.25f},
        {5 | 0x0F800000, ~0u, 0x7FFFFFFF, "LT RT LB RB", 0.25f, 0.25f},  // other bits are ignored
        {M | F | R, ~0u, 0x7FFFFFFF, nullptr, 0, 0},                   // index 0 is an empty cell
        {15, ~0u, 0x7FFFFFFF, nullptr, 0, 0},                           // a tile that names no texture tile
        {5, ~0u, 0, nullptr, 0, 0},                                     // the global mask hides every map
        {5, 0x3, 0x7FFFFFFF, "LT RT LB RB", 0.25f, 0.0f},               // the element mask: index 1
        {6 | M | F, ~0u, 0x7 | F, "LB RB LT RT", 0.5f, 0.25f},           // the global mask drops the mirror
    };
    for (const Case& c : cases) {
        map->cells[0] = c.cell;
        map->mask = c.elementMask;
        TilemapGlobalMask = c.globalMask;
        Room_DrawLayers(Rect(0, 0, 64, 48));
        std::vector<VertexTextured> v = TexturedVertices();
        if (!c.corners) {
            EXPECT_TRUE(v.empty()) << std::hex << c.cell;
            continue;
        }
        ASSERT_EQ(v.size(), 6u) << std::hex << c.cell;
        EXPECT_EQ(Corners(v, 0, c.u0, c.v0), c.corners) << std::hex << c.cell;
        // Positions TL, TR, BL, BL, TR, BR of the cell at the map's place, white, at the layer's depth.
        const float xs[6] = {8, 24, 8, 8, 24, 24}, ys[6] = {4, 4, 20, 20, 4, 20};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(v[size_t(i)].x, xs[i]);
            EXPECT_EQ(v[size_t(i)].y, ys[i]);
            EXPECT_EQ(v[size_t(i)].colour, 0xFFFFFFFFu);
            EXPECT_EQ(v[size_t(i)].z, 0.0f);
        }
    }
}

TEST_F(LayerDrawTest, TileMapsAnimateThroughTheFrameTable)
{
    TilesetDef d;
    d.framesPerTile = 3;
    d.frames = {0, 0, 0, 1, 2, 7};  // tile 1: texture tiles 1, 2, 7
    const int32_t ts = AddTileset(PutEntry(0, 0, 64, 64, 0, 0, 64, 64, 64, 64, page), d);
    CLayerTilemapElement* map = AddTilemap(AddLayer(0), ts, 1, 1, 1);
    struct Case {
        float position;
        float u, v;  // top-left texture corner; u < 0: nothing
    } cases[] = {{0, 0.25f, 0}, {1.9f, 0.5f, 0}, {2, 0.75f, 0.25f}, {3, -1, 0}};
    for (const Case& c : cases) {
        map->animationPosition = c.position;
        Room_DrawLayers(Rect(0, 0, 64, 48));
        std::vector<VertexTextured> v = TexturedVertices();
        if (c.u < 0) {
            EXPECT_TRUE(v.empty()) << c.position;
            continue;
        }
        ASSERT_EQ(v.size(), 6u) << c.position;
        EXPECT_FLOAT_EQ(v[0].u, c.u) << c.position;
        EXPECT_FLOAT_EQ(v[0].v, c.v) << c.position;
    }

    // draw_tile takes its frame modulo the frames per tile.
    for (int32_t frame : {2, 5, -1}) {
        Tilemap_DrawTile(ts, 1, frame, 0, 0, 0);
        std::vector<VertexTextured> v = TexturedVertices();
        ASSERT_EQ(v.size(), 6u) << frame;
        EXPECT_FLOAT_EQ(v[0].u, 0.75f) << frame;
        EXPECT_FLOAT_EQ(v[0].v, 0.25f) << frame;
    }
}

TEST_F(LayerDrawTest, TileMapsDrawOnlyTheVisibleCells)
{
    TilesetDef d = Grid();
    const int32_t ts = AddTileset(PutEntry(0, 0, 64, 64, 0, 0, 64, 64, 64, 64, page), d);
    struct Case {
        float layerX, mapX;
        DrawRect rect;
        int32_t firstColumn, lastColumn, firstRow, lastRow;
    } cases[] = {
        {0, 0, {0, 0, 320, 240}, 0, 20, 0, 15},       // one more cell for the partly visible ones
        {-30, -10, {0, 0, 320, 240}, 2, 22, 0, 15},   // the layer's offset and the map's place both count
        {0, 0, {160, 96, 200, 130}, 10, 12, 6, 8},
        {0, 0, {1700, 0, 1800, 240}, 0, -1, 0, 0},    // past the map's right edge
    };
    for (const Case& c : cases) {
        CLayer* layer = AddLayer(0, c.layerX, 0);
        AddTilemap(layer, ts, 100, 100, 1, c.mapX, 0);
        Room_DrawLayers(c.rect);
        std::vector<VertexTextured> v = TexturedVertices();
        const int32_t columns = c.lastColumn - c.firstColumn + 1, rows = c.lastRow - c.firstRow + 1;
        ASSERT_EQ(v.size(), size_t(columns > 0 ? columns * rows * 6 : 0)) << c.rect.left;
        Layer_Destroy(room, layer->id);
        if (v.empty()) continue;
        float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
        for (const VertexTextured& p : v) l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
        const float x = c.layerX + c.mapX;
        EXPECT_EQ(l, x + 16.0f * float(c.firstColumn));
        EXPECT_EQ(r, x + 16.0f * float(c.lastColumn + 1));
        EXPECT_EQ(t, 16.0f * float(c.firstRow));
        EXPECT_EQ(b, 16.0f * float(c.lastRow + 1));
    }
}

TEST_F(LayerDrawTest, TileMapsFillTheBatchInChunksAndGiveBackWhatTheyDidNotUse)
{
    const int32_t ts = AddTileset(PutEntry(0, 0, 64, 64, 0, 0, 64, 64, 64, 64, page), Grid());
    CLayer* layer = AddLayer(0);
    CLayerTilemapElement* map = AddTilemap(layer, ts, 100, 100, 1);
    // 10,000 visible cells: chunks of 2730 tiles, 2730, 2730 and 1810.
    uint32_t before = GR_Batch_Counters().reservations;
    LayerTilemap_Draw(Rect(0, 0, 1600, 1600), layer, map, 0, 0, 0);
    EXPECT_EQ(GR_Batch_Counters().reservations - before, 4u);
    std::vector<DeviceDraw> draws = Drawn();
    std::vector<size_t> counts;
    for (const DeviceDraw& d : draws) counts.push_back(d.Count());
    EXPECT_EQ(counts, (std::vector<size_t>{16380, 16380, 16380, 10860}));

    // Every other cell empty: one reservation for the ten visible cells, the
    // five unused tiles given back.
    for (int32_t i = 0; i < 100 * 100; ++i) map->cells[i] = (i % 2) ? 0 : 1;
    before = GR_Batch_Counters().reservations;
    LayerTilemap_Draw(Rect(0, 0, 144, 0), layer, map, 0, 0, 0);
    EXPECT_EQ(GR_Batch_Counters().reservations - before, 1u);
    std::vector<VertexTextured> v = TexturedVertices();
    ASSERT_EQ(v.size(), 30u);
    for (size_t i = 0; i < v.size(); i += 6) EXPECT_EQ(v[i].x, float(i / 6) * 32.0f);
}

TEST_F(LayerDrawTest, TileMapsWithoutALayerUseTheGivenPlaceAndDepth)
{
    const int32_t ts = AddTileset(PutEntry(0, 0, 64, 64, 0, 0, 64, 64, 64, 64, page), Grid());
    CLayerTilemapElement* map = AddTilemap(nullptr, ts, 2, 1, 1, 100, 100);  // the element's place is not used
    GR_SetDepth(55);
    LayerTilemap_Draw(Rect(0, 0, 64, 48), nullptr, map, 3, 4, -9);
    std::vector<VertexTextured> v = TexturedVertices();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].x, 3.0f);
    EXPECT_EQ(v[0].y, 4.0f);
    EXPECT_EQ(v[6].x, 19.0f);
    EXPECT_EQ(v[0].z, -9.0f);

    // A missing tile set draws nothing, and so does a map on a page entry
    // whose texture is gone.
    map->tileset = 6;
    LayerTilemap_Draw(Rect(0, 0, 64, 48), nullptr, map, 3, 4, -9);
    map->tileset = AddTileset(PutEntry(0, 0, 64, 64, 0, 0, 64, 64, 64, 64, 40), Grid());
    LayerTilemap_Draw(Rect(0, 0, 64, 48), nullptr, map, 3, 4, -9);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(LayerDrawTest, TilesetGeometryOnItsPage)
{
    TilesetDef d = Grid();
    d.tileWidth = 8, d.tileHeight = 4, d.borderX = 2, d.borderY = 1;
    struct Case {
        const char* what;
        uint32_t entry;
        bool fast;
        float ou, ov, tu, tv, su, sv, fx, fy;
    } cases[] = {
        {"whole page", PutEntry(0, 0, 64, 64, 0, 0, 64, 64, 64, 64, page), true,
         2 / 64.f, 1 / 64.f, 8 / 64.f, 4 / 64.f, 12 / 64.f, 6 / 64.f, 1, 1},
        {"placed on the page", PutEntry(16, 32, 48, 32, 0, 0, 48, 32, 48, 32, page), true,
         18 / 64.f, 33 / 64.f, 8 / 64.f, 4 / 64.f, 12 / 64.f, 6 / 64.f, 1, 1},
        {"stored at half size", PutEntry(0, 0, 32, 16, 0, 0, 64, 32, 64, 32, page), true,
         1 / 64.f, 0.5f / 64.f, 4 / 64.f, 2 / 64.f, 6 / 64.f, 3 / 64.f, 0.5f, 0.5f},
        {"cropped", PutEntry(0, 0, 48, 32, 0, 0, 48, 32, 64, 32, page), false, 0, 0, 0, 0, 0, 0, 0.75f, 1},
        {"offset", PutEntry(0, 0, 64, 30, 0, 2, 64, 30, 64, 32, page), false, 0, 0, 0, 0, 0, 0, 1, 30 / 32.f},
    };
    for (const Case& c : cases) {
        const TilesetDrawInfo info = Tileset_GetDrawInfo(Background_Get(AddTileset(c.entry, d)));
        ASSERT_NE(info.page, nullptr) << c.what;
        EXPECT_EQ(info.fastPath, c.fast) << c.what;
        EXPECT_FLOAT_EQ(info.fx, c.fx) << c.what;
        EXPECT_FLOAT_EQ(info.fy, c.fy) << c.what;
        if (!c.fast) continue;
        const float got[6] = {info.ou, info.ov, info.tu, info.tv, info.su, info.sv};
        const float want[6] = {c.ou, c.ov, c.tu, c.tv, c.su, c.sv};
        for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << c.what << " field " << i;
    }
    EXPECT_EQ(Tileset_GetDrawInfo(nullptr).page, nullptr);
}

TEST_F(LayerDrawTest, DrawTileAppliesTheGlobalMaskOnEitherPath)
{
    // A tile set stored whole and one whose page entry is cropped.
    const int32_t whole = AddTileset(PutEntry(0, 0, 64, 64, 0, 0, 64, 64, 64, 64, page), Grid());
    const int32_t cropped = AddTileset(PutEntry(0, 0, 64, 60, 0, 0, 64, 60, 64, 64, page), Grid());
    struct Case {
        uint32_t globalMask, data;
        size_t vertices;
    } cases[] = {
        {0x7FFFFFFF, 5, 6},
        {0, 5, 0},
        {0x3, 4, 0},  // index 4 masked to 0
        {0x3, 5, 6},  // index 5 masked to 1
    };
    for (int32_t ts : {whole, cropped}) {
        for (const Case& c : cases) {
            TilemapGlobalMask = c.globalMask;
            Tilemap_DrawTile(ts, c.data, 0, 20, 10, 3);
            std::vector<VertexTextured> v = TexturedVertices();
            ASSERT_EQ(v.size(), c.vertices) << "tile set " << ts << " mask " << std::hex << c.globalMask;
            if (v.empty()) continue;
            float l = 1e9f, t = 1e9f;
            for (const VertexTextured& p : v) l = std::min(l, p.x), t = std::min(t, p.y);
            EXPECT_EQ(l, 20.0f);
            EXPECT_EQ(t, 10.0f);
        }
    }
    TilemapGlobalMask = 0x7FFFFFFF;
    Tilemap_DrawTile(5, 5, 0, 0, 0, 0);  // no such tile set
    EXPECT_TRUE(Drawn().empty());
}

}  // namespace
