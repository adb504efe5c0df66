// Layers: the depth order and its moves, instances on dynamic layers, the
// build of a version-2 game's layers and cameras from a data file written by
// the builder, the template copy at room start, and the saved layer record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/World_Support.h"
#include "datafile/DataFile.h"
#include "library/buffer/Buffer_Standard.h"
#include "world/Instance.h"
#include "world/Instance_Map.h"
#include "shell/Loader_Game.h"
#include "shell/Mainloop.h"
#include "shell/Runner_State.h"
#include "world/Camera_Manager.h"
#include "world/Layer_Main.h"

using namespace world_test;

namespace {

std::vector<int32_t> Depths(CRoom* room)
{
    std::vector<int32_t> out;
    for (CLayer* l = Layer_First(room); l; l = l->next) out.push_back(l->depth);
    return out;
}
std::vector<std::string> Names(CRoom* room)
{
    std::vector<std::string> out;
    for (CLayer* l = Layer_First(room); l; l = l->next) out.push_back(l->name ? l->name : "-");
    return out;
}
// "<kind>:<x>" per element, x of tiles and sprites, the image index otherwise.
std::vector<std::string> Elements(CLayer* l)
{
    std::vector<std::string> out;
    for (CLayerElementBase* e = l->firstElement; e; e = e->next) {
        std::string s = std::to_string(e->kind);
        if (e->kind == eLayerElement_Sprite) s += ":" + std::to_string(int(static_cast<CLayerSpriteElement*>(e)->x));
        if (e->kind == eLayerElement_Tile) s += ":" + std::to_string(int(static_cast<CLayerTileElement*>(e)->x));
        out.push_back(s);
    }
    return out;
}

struct LayerTest : WorldTest {
    CRoom* room = nullptr;
    void SetUp() override
    {
        WorldTest::SetUp();
        g_GameHeader.version2 = true;
        Layer_InitPools();
        room = new CRoom;
        Room_SetCurrent(room);
    }
    void TearDown() override
    {
        Room_SetCurrent(nullptr);
        delete room;
        WorldTest::TearDown();
        g_GameHeader.version2 = false;
    }
    CInstance* Instance(int32_t id, float depth)
    {
        auto* inst = new CInstance(0, 0, id, -1, false);
        inst->m_depth = depth;
        Instance_AddToMap(inst);
        return inst;
    }
};

TEST_F(LayerTest, DepthOrderEqualDepthsAndDepthChanges)
{
    CLayer* a = Layer_Create(room, 100, "A");
    CLayer* b = Layer_Create(room, 50, "B");
    CLayer* c = Layer_Create(room, 100, "C");
    Layer_Create(room, 200, "D");
    EXPECT_EQ(Names(room), (std::vector<std::string>{"B", "A", "C", "D"}));
    EXPECT_GT(c->id, a->id);
    EXPECT_EQ(Layer_FindByName(room, "c"), c);
    Layer_Create(room, 10, "a");
    EXPECT_EQ(Layer_FindByName(room, "A")->depth, 10) << "the smallest depth of equal names";

    struct Move {
        CLayer* layer;
        int32_t depth;
        std::vector<std::string> want;
    } moves[] = {
        {b, 100, {"a", "A", "C", "B", "D"}},   // greater: after the equal depths
        {c, 50, {"a", "C", "A", "B", "D"}},    // smaller: into the gap
        {b, 50, {"a", "B", "C", "A", "D"}},    // smaller: before the equal depths
        {a, 300, {"a", "B", "C", "D", "A"}},   // past the end
        {a, 5, {"A", "a", "B", "C", "D"}},     // to the front
    };
    for (const Move& m : moves) {
        Layer_ChangeDepth(room, m.layer, m.depth, true);
        EXPECT_EQ(Names(room), m.want) << m.layer->name << " -> " << m.depth;
        EXPECT_EQ(Layer_Find(room, m.layer->id), m.layer);
    }
    Layer_Destroy(room, a->id);
    EXPECT_EQ(Layer_Find(room, a->id), nullptr);
    EXPECT_EQ(Names(room), (std::vector<std::string>{"a", "B", "C", "D"}));
}

TEST_F(LayerTest, InstancesOnDynamicLayersFollowTheirDepth)
{
    CInstance* i1 = Instance(100001, 100);
    CInstance* i2 = Instance(100002, 130);
    Layer_AddInstance(room, i1);
    Layer_AddInstance(room, i2);
    ASSERT_TRUE(i1->m_instFlags & INSTANCE_FLAG_ON_LAYER);
    const int32_t first = i1->m_layerId;
    EXPECT_TRUE(Layer_Find(room, first)->dynamic);
    EXPECT_EQ(Depths(room), (std::vector<int32_t>{100, 130}));

    // A small change drags the lone instance's layer along.
    i1->m_depth = 110;
    Layer_InstanceDepthChanged(room, i1);
    EXPECT_EQ(i1->m_layerId, first);
    EXPECT_EQ(Depths(room), (std::vector<int32_t>{110, 130}));
    // Dragged onto the other dynamic layer's depth, the two merge.
    i1->m_depth = 125;
    Layer_InstanceDepthChanged(room, i1);
    i1->m_depth = 130;
    Layer_InstanceDepthChanged(room, i1);
    EXPECT_EQ(Depths(room), (std::vector<int32_t>{130}));
    EXPECT_EQ(i1->m_layerId, i2->m_layerId);
    EXPECT_EQ(Layer_Find(room, first), nullptr);
    // A large change moves the instance to a new dynamic layer.
    i2->m_depth = 500;
    Layer_InstanceDepthChanged(room, i2);
    EXPECT_EQ(Depths(room), (std::vector<int32_t>{130, 500}));
    EXPECT_EQ(Layer_GetInstanceLayerId(room, 100002), i2->m_layerId);

    // Deactivated instances go to the tail and come back to the front.
    CLayer* shared = Layer_Find(room, i1->m_layerId);
    CInstance* i3 = Instance(100003, 130);
    Layer_AddInstance(room, i3);
    CLayerSpriteElement* s = Layer_NewSpriteElement();
    Layer_AddElement(room, shared, s, true);
    EXPECT_EQ(shared->firstElement, Layer_FindElement(room, Layer_RoomData(room).instanceMap.FindValue(100003)[0]->id, nullptr));
    i3->m_instFlags |= INSTANCE_FLAG_DEACTIVATED;
    Layer_UpdateInstanceActivation(room, i3);
    EXPECT_EQ(static_cast<CLayerInstanceElement*>(shared->lastElement)->instance, i3);
    i3->m_instFlags &= ~INSTANCE_FLAG_DEACTIVATED;
    Layer_UpdateInstanceActivation(room, i3);
    EXPECT_EQ(static_cast<CLayerInstanceElement*>(shared->firstElement)->instance, i3);

    // Removing the only instance of a dynamic layer destroys the layer.
    const int32_t lone = i2->m_layerId;
    Layer_RemoveInstance(room, i2);
    EXPECT_EQ(Layer_Find(room, lone), nullptr);
    EXPECT_EQ(i2->m_layerId, -1);
    EXPECT_FALSE(i2->m_instFlags & INSTANCE_FLAG_ON_LAYER);
    // An element destroyed without its instance leaves the instance alive.
    Layer_DestroyElementById(room, Layer_RoomData(room).instanceMap.FindValue(100001)[0]->id, true, false);
    EXPECT_FALSE(i1->m_instFlags & (INSTANCE_FLAG_ON_LAYER | INSTANCE_FLAG_MARKED));
}

// Each layer's count of instance elements (the step passes over layers of
// instances alone) agrees with its elements through adds, merges, moves,
// deactivation and removals.
TEST_F(LayerTest, InstanceElementCountsFollowTheElements)
{
    auto agree = [this] {
        for (CLayer* l = Layer_First(room); l; l = l->next) {
            int32_t instances = 0, all = 0;
            for (CLayerElementBase* e = l->firstElement; e; e = e->next, ++all)
                instances += e->kind == eLayerElement_Instance;
            EXPECT_EQ(l->instanceElementCount, instances) << l->depth;
            EXPECT_EQ(l->elementCount, all) << l->depth;
        }
    };
    CInstance* i1 = Instance(100001, 100);
    CInstance* i2 = Instance(100002, 130);
    CInstance* i3 = Instance(100003, 130);
    for (CInstance* i : {i1, i2, i3}) Layer_AddInstance(room, i);
    agree();
    CLayer* shared = Layer_Find(room, i2->m_layerId);
    Layer_AddElement(room, shared, Layer_NewSpriteElement(), true);
    agree();
    i1->m_depth = 125;  // dragged onto the other layer: the two merge
    Layer_InstanceDepthChanged(room, i1);
    i1->m_depth = 130;
    Layer_InstanceDepthChanged(room, i1);
    agree();
    i3->m_instFlags |= INSTANCE_FLAG_DEACTIVATED;
    Layer_UpdateInstanceActivation(room, i3);
    agree();
    CLayer* other = Layer_Create(room, 7, "other");
    Layer_MoveElement(room, Layer_FindElementInLayer(shared, Layer_RoomData(room).instanceMap.FindValue(100002)[0]->id),
                      other);
    agree();
    EXPECT_EQ(other->instanceElementCount, 1);
    Layer_RemoveInstance(room, i1);
    Layer_RemoveInstance(room, i2);
    agree();
}

TEST_F(LayerTest, TilemapResizeKeepsTheOverlap)
{
    CLayerTilemapElement* t = Layer_NewTilemapElement();
    Tilemap_Resize(t, 3, 2);
    for (uint32_t i = 0; i < 6; ++i) t->cells[i] = i + 1;
    struct Case {
        int32_t w, h;
        std::vector<uint32_t> want;
    } cases[] = {
        {3, 2, {1, 2, 3, 4, 5, 6}},
        {2, 3, {1, 2, 4, 5, 0, 0}},
        {4, 1, {1, 2, 0, 0}},
        {0, 0, {1}},
    };
    for (const Case& c : cases) {
        Tilemap_Resize(t, c.w, c.h);
        EXPECT_EQ(t->width, c.w < 1 ? 1 : c.w);
        EXPECT_EQ(std::vector<uint32_t>(t->cells, t->cells + c.want.size()), c.want) << c.w << "x" << c.h;
    }
    CLayer* l = Layer_Create(room, 0, nullptr);
    Layer_AddElement(room, l, t, false);
}

// A version-2 game written by the builder: the room's layers and views.
struct LayerDataTest : LayerTest {
    void TearDown() override
    {
        g_Running = 0;
        EndAll();
        Game_FreeData();
        CameraManager_Clear();
        LayerTest::TearDown();
    }
};

TEST_F(LayerDataTest, RoomDataLayersTemplateCopyAndRoomStart)
{
    datafile::CDataFileBuilder b;
    b.Header().majorVersion = 2;
    b.Header().roomOrder = {0};
    datafile::SObject o;
    o.name = "obj_a";
    b.AddObject(o);
    datafile::SRoom r;
    r.name = "rm_layers";
    r.width = 1000;
    r.height = 800;
    datafile::SRoomInstance inst;
    inst.object = 0;
    inst.id = 100001;
    r.instances = {inst};
    datafile::SRoomView v;
    v.visible = true;
    v.viewX = 10;
    v.viewWidth = 300;
    v.viewHeight = 200;
    v.object = 0;
    r.views = {v};
    using L = datafile::SRoomLayer;
    L assets;
    assets.name = "Assets";
    assets.id = 5;
    assets.kind = datafile::LAYER_KIND_ASSETS;
    assets.depth = 100;
    for (int x : {1, 2}) {
        datafile::STileRecord t;
        t.x = x;
        t.index = 3;
        t.width = 16;
        t.colour = 0x40FFFFFF;
        assets.tiles.push_back(t);
    }
    for (int x : {10, 20}) {
        datafile::SLayerSprite s;
        s.name = "s" + std::to_string(x);
        s.x = x;
        s.sprite = 4;
        s.imageIndex = 2;
        assets.sprites.push_back(s);
    }
    L back;
    back.name = "Back";
    back.id = 3;
    back.kind = datafile::LAYER_KIND_BACKGROUND;
    back.depth = 200;
    back.background.sprite = 7;
    back.background.colour = 0x80112233;
    back.background.speedType = 1;
    back.background.secondFlag = true;
    L insts;
    insts.name = "Inst";
    insts.id = 9;
    insts.kind = datafile::LAYER_KIND_INSTANCES;
    insts.instances = {100001};
    L map;
    map.name = "Map";
    map.id = 4;
    map.kind = datafile::LAYER_KIND_TILEMAP;
    map.depth = 100;
    map.tileset = 2;
    map.tilemapWidth = 3;
    map.tilemapHeight = 2;
    map.cells = {1, 2, 3, 4, 5, 0x10000006};
    L empty;
    empty.name = "Empty";
    empty.id = 2;
    empty.kind = 0;
    empty.depth = -50;
    r.layers = {assets, back, insts, map, empty};
    b.AddRoom(r);
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(b.Build(file, error)) << error;

    GiveBuiltGame(file);
    ASSERT_TRUE(LoadGameData()) << Loader_FailureText();
    ASSERT_TRUE(Header_IsVersion2());

    CRoom* tmpl = Room_Get(0);
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(Names(tmpl), (std::vector<std::string>{"Empty", "Inst", "Assets", "Map", "Back"}));
    EXPECT_EQ(Layer_First(tmpl)->elementCount, 0);
    CLayer* tAssets = Layer_Find(tmpl, 5);
    ASSERT_NE(tAssets, nullptr);
    EXPECT_EQ(Elements(tAssets), (std::vector<std::string>{"4:20", "4:10", "7:2", "7:1"}));
    auto* tile = static_cast<CLayerTileElement*>(tAssets->lastElement);
    EXPECT_EQ(tile->sprite, 3);
    EXPECT_EQ(tile->width, 16);
    EXPECT_EQ(tile->blend, 0xFFFFFFu);
    EXPECT_FLOAT_EQ(tile->alpha, 64.0f / 255.0f);
    EXPECT_TRUE(tile->visible);
    auto* sprite = static_cast<CLayerSpriteElement*>(tAssets->firstElement);
    EXPECT_STREQ(sprite->name, "s20");
    EXPECT_EQ(sprite->imageIndex, 2.0f);
    CLayer* tBack = Layer_Find(tmpl, 3);
    auto* bg = static_cast<CLayerBackgroundElement*>(tBack->firstElement);
    ASSERT_EQ(bg->kind, eLayerElement_Background);
    EXPECT_STREQ(bg->name, "Back");
    EXPECT_EQ(bg->background->sprite, 7);
    EXPECT_EQ(bg->background->blend, 0x112233u);
    EXPECT_FLOAT_EQ(bg->background->alpha, 128.0f / 255.0f);
    EXPECT_EQ(bg->background->speedType, 1);
    EXPECT_TRUE(bg->background->secondFlag);
    auto* tMap = static_cast<CLayerTilemapElement*>(Layer_Find(tmpl, 4)->firstElement);
    EXPECT_EQ(tMap->width, 3);
    EXPECT_EQ(tMap->cells[5], 0x10000006u);
    EXPECT_GE(g_LayerHighestRoomDataId, 9);
    const int32_t tmplCamera = tmpl->m_views[0].cameraId;
    CCamera* tc = g_CameraManager.GetCamera(tmplCamera);
    ASSERT_NE(tc, nullptr);
    EXPECT_EQ(tc->GetViewX(), 10.0f);
    EXPECT_EQ(tc->m_target, 0);

    g_Running = 0;
    Run_Start();
    CRoom* live = g_RunRoom;
    ASSERT_NE(live, nullptr);
    ASSERT_NE(live, tmpl);
    EXPECT_EQ(Names(live), Names(tmpl));
    CLayer* lAssets = Layer_Find(live, 5);
    EXPECT_EQ(Elements(lAssets), (std::vector<std::string>{"7:1", "7:2", "4:10", "4:20"}));
    EXPECT_EQ(lAssets->firstElement->id, tAssets->lastElement->id) << "copies keep the template's ids";
    for (CLayerElementBase* e = lAssets->firstElement; e; e = e->next) EXPECT_TRUE(e->bound);
    auto* lMap = static_cast<CLayerTilemapElement*>(Layer_Find(live, 4)->firstElement);
    EXPECT_NE(lMap->cells, tMap->cells);
    EXPECT_EQ(std::vector<uint32_t>(lMap->cells, lMap->cells + 6), std::vector<uint32_t>(tMap->cells, tMap->cells + 6));
    EXPECT_EQ(lMap->mask, 0x7FFFFFFFu);
    CInstance* a = Instance_FindById(100001);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->m_instFlags & INSTANCE_FLAG_ON_LAYER);
    EXPECT_EQ(a->m_layerId, 9);
    auto* ie = static_cast<CLayerInstanceElement*>(Layer_Find(live, 9)->firstElement);
    EXPECT_EQ(ie->instance, a);
    // The live view has its own room camera cloned from the template's.
    CCamera* lc = g_CameraManager.GetCamera(live->m_views[0].cameraId);
    ASSERT_NE(lc, nullptr);
    EXPECT_NE(lc, tc);
    EXPECT_TRUE(lc->m_roomCamera);
    EXPECT_EQ(lc->GetViewWidth(), 300.0f);
    // New layers never reuse a room-data id.
    EXPECT_GT(Layer_Create(live, 0, "new")->id, 9);
}

TEST_F(LayerTest, SavedLayerComesBackWithGroupsInReadOrderAndShortInputIsRefused)
{
    CLayer* l = Layer_Create(room, 40, "Saved");
    l->beginScript = 2;
    l->hspeed = 1.5f;
    auto sprite = [&](float x) {
        CLayerSpriteElement* s = Layer_NewSpriteElement();
        s->x = x;
        s->imageIndex = 3;
        s->blend = 0x80FF00FFu;
        return s;
    };
    // Elements are added at the front: the list ends up S1, B, M, T, S2.
    Layer_AddElement(room, l, sprite(2), false);
    CLayerTileElement* t = Layer_NewTileElement();
    t->visible = true;
    t->x = 7;
    t->left = 3;
    t->width = 8;
    Layer_AddElement(room, l, t, false);
    CLayerTilemapElement* m = Layer_NewTilemapElement();
    Tilemap_Resize(m, 2, 2);
    m->cells[3] = 0xC0000001u;
    m->mask = 0x0FFFFFFF;
    m->tileset = 5;
    Layer_AddElement(room, l, m, false);
    CLayerBackgroundElement* be = Layer_NewBackgroundElement();
    be->background = LayerBackground_New();
    be->background->sprite = 9;
    be->background->alpha = 2.0f;
    Layer_AddElement(room, l, be, false);
    Layer_AddElement(room, l, sprite(1), false);
    EXPECT_EQ(Elements(l), (std::vector<std::string>{"4:1", "1", "5", "7:7", "4:2"}));

    Buffer_Standard buf(16, eBuffer_Grow, 1);
    Layer_SaveState(l, &buf);
    const int32_t size = buf.m_UsedSize;
    buf.Seek(eBuffer_SeekStart, 0);
    delete ScriptRunnerInstance;
    ScriptRunnerInstance = nullptr;
    CRoom* other = new CRoom;
    ASSERT_TRUE(Layer_LoadState(other, &buf));
    CLayer* back = Layer_Find(other, l->id);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->name, "Saved");
    EXPECT_EQ(back->depth, 40);
    EXPECT_EQ(back->hspeed, 1.5f);
    EXPECT_NE(ScriptRunnerInstance, nullptr) << "a begin script needs the runner";
    EXPECT_EQ(Elements(back), (std::vector<std::string>{"7:7", "4:2", "4:1", "5", "1"}));
    for (CLayerElementBase* e = back->firstElement; e; e = e->next) {
        EXPECT_GT(e->id, be->id) << "loaded elements take new ids";
        if (e->kind == eLayerElement_Sprite) {
            EXPECT_EQ(static_cast<CLayerSpriteElement*>(e)->imageIndex, 0.0f);
            EXPECT_EQ(static_cast<CLayerSpriteElement*>(e)->blend, 0x80FF00FFu);
        }
    }
    auto* lm = static_cast<CLayerTilemapElement*>(back->lastElement->prev);
    EXPECT_EQ(lm->tileset, 5);
    EXPECT_EQ(lm->cells[3], 0xC0000001u);
    EXPECT_EQ(lm->mask, 0x0FFFFFFFu);
    auto* lt = static_cast<CLayerTileElement*>(back->firstElement);
    EXPECT_EQ(lt->left, 3);
    EXPECT_EQ(lt->width, 8);
    EXPECT_EQ(static_cast<CLayerBackgroundElement*>(back->lastElement)->background->alpha, 2.0f);
    delete other;

    // Every cut of the record fails cleanly.
    for (int32_t cut : {0, 4, 10, 60, 70, 100, size / 2, size - 4, size - 1}) {
        Buffer_Standard part(cut > 0 ? cut : 1, eBuffer_Fixed, 1);
        part.WriteBytes(buf.m_pData, 1, cut);
        part.Seek(eBuffer_SeekStart, 0);
        CRoom* target = new CRoom;
        EXPECT_FALSE(Layer_LoadState(target, &part)) << cut;
        delete target;
    }
    // A tilemap whose size claims more cells than the bytes hold is refused
    // before its grid is made, also where four bytes a cell for that many
    // cells is past any 64-bit count.
    CLayer* big = Layer_Create(room, 0, nullptr);
    CLayerTilemapElement* huge = Layer_NewTilemapElement();
    Tilemap_Resize(huge, 1, 1);
    Layer_AddElement(room, big, huge, false);
    for (double side : {100000.0, 2147483647.0}) {
        Buffer_Standard lie(16, eBuffer_Grow, 1);
        Layer_SaveState(big, &lie);
        // Rewrite the saved width and height (after the tileset, the name
        // "\x04" and x, y) as side x side.
        const int32_t widthAt = 4 + 2 + 4 * 11 + 4 + 4 + 2 + 8;
        RValue v;
        RValue_InitReal(&v, side);
        lie.Poke(widthAt, eBuffer_S32, &v);
        lie.Poke(widthAt + 4, eBuffer_S32, &v);
        lie.Seek(eBuffer_SeekStart, 0);
        CRoom* target = new CRoom;
        EXPECT_FALSE(Layer_LoadState(target, &lie)) << side;
        delete target;
    }
}

}  // namespace
