#pragma once
// The layer-drawing tests' scene: a live version-2 room with layers, sprites
// and tile sets over page entries written into a stand-in for the loaded data
// file, object types with their events, and the world reset around each test.
// The back end is either the recording device (what reached it is read back
// as draws with their vertices) or OpenGL on the offscreen driver.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/World_Support.h"
#include "assets/Background_Class.h"
#include "assets/Background_Main.h"
#include "render/Draw_State.h"
#include "draw/Layer_Draw.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "platform/Gfx_DeviceRecorder.h"
#include "render/GR_Device.h"
#include "render/Graphics_3D.h"
#include "render/Graphics_DisplayM.h"
#include "render/Matrix_Main.h"
#include "render/StateManagerM.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"
#include "runtime/MemoryManager.h"
#include "render/Window_Views.h"
#include "world/Layer_Main.h"

namespace layerdraw_test {

// A tile set's record fields.
struct TilesetDef {
    int32_t tileWidth = 16, tileHeight = 16, borderX = 0, borderY = 0, columns = 4, framesPerTile = 1;
    int32_t tileCount = 0;
    std::vector<uint32_t> frames;  // tile index x frames per tile + frame -> texture tile number
};

struct LayerScene : world_test::WorldTest {
    std::vector<uint8_t> wad = std::vector<uint8_t>(16384, 0);
    uint32_t wadUsed = 16;  // offset 0 means "no entry"
    CRoom* room = nullptr;
    int32_t nextSprite = 0, nextTileset = 0;
    std::vector<CInstance*> instances;

    // Call after the back end is up (textures need it).
    void SetUpScene()
    {
        g_GameHeader.version2 = true;
        g_WadBase = wad.data();
        g_WadSize = wad.size();
        Draw_ResetDefaults();
        Draw_SetCornerIds(false);
        Layer_InitPools();
        room = new CRoom;
        room->m_width = 64;
        room->m_height = 48;
        Room_SetCurrent(room);
        ASSERT_TRUE(Sprite_ResizeList(8));
        ASSERT_TRUE(Background_ResizeList(8));
        TilemapGlobalMask = 0x7FFFFFFF;
        g_LayerForcedDepthOn = false;
        g_LayerForcedDepth = 0;
    }
    // Call before the back end goes.
    void TearDownScene()
    {
        Room_SetCurrent(nullptr);
        delete room;
        room = nullptr;
        for (CInstance* i : instances) delete i;
        instances.clear();
        Sprite_FreeAll();
        Background_FreeAll();
        TilemapGlobalMask = 0x7FFFFFFF;
        g_LayerForcedDepthOn = false;
        GR_SetDepth(0);
        g_GameHeader.version2 = false;
        g_WadBase = nullptr;
        g_WadSize = 0;
    }

    // ---- the stand-in file
    uint32_t PutBytes(const void* p, size_t n)
    {
        const uint32_t at = wadUsed;
        std::memcpy(&wad[at], p, n);
        wadUsed += uint32_t((n + 3) & ~size_t(3));
        return at;
    }
    uint32_t PutEntry(int sx, int sy, int sw, int sh, int tx, int ty, int tw, int th, int bw, int bh, int32_t page)
    {
        TexturePageEntry e;
        e.sourceX = int16_t(sx), e.sourceY = int16_t(sy), e.sourceWidth = int16_t(sw), e.sourceHeight = int16_t(sh);
        e.targetX = int16_t(tx), e.targetY = int16_t(ty), e.targetWidth = int16_t(tw), e.targetHeight = int16_t(th);
        e.boundingWidth = int16_t(bw), e.boundingHeight = int16_t(bh), e.page = int16_t(page);
        return PutBytes(&e, sizeof e);
    }

    // ---- assets
    // A one-frame bitmap sprite over the page entry at `entry`.
    int32_t AddSprite(uint32_t entry, int w, int h, int xo = 0, int yo = 0)
    {
        CSprite* s = new CSprite();
        s->m_kind = SPRITE_KIND_BITMAP;
        s->m_frameCount = 1;
        s->m_width = w, s->m_height = h;
        s->m_xOrigin = xo, s->m_yOrigin = yo;
        s->m_boundingRadius = w + h;
        s->m_pageEntries = static_cast<uint32_t*>(LX_ALLOC(sizeof(uint32_t)));
        s->m_pageEntries[0] = entry;
        s->m_pageEntryCount = 1;
        const int32_t index = nextSprite++;
        Sprite_SetSlot(index, s, "spr");
        s->m_name = Sprite_GetName(index);
        return index;
    }
    // A tile set record (written last in the file so that its frame table
    // runs to the end) read by the background loader.
    int32_t AddTileset(uint32_t entry, const TilesetDef& d)
    {
        std::vector<uint32_t> words = {0, 0, 0, 0, entry, 2, uint32_t(d.tileWidth), uint32_t(d.tileHeight),
                                       uint32_t(d.borderX), uint32_t(d.borderY), uint32_t(d.columns),
                                       uint32_t(d.framesPerTile), uint32_t(d.tileCount), 0, 0, 0};
        words.insert(words.end(), d.frames.begin(), d.frames.end());
        const uint32_t at = PutBytes(words.data(), words.size() * 4);
        CBackground* b = new CBackground();
        EXPECT_TRUE(b->LoadFromChunk(at));
        const int32_t index = nextTileset++;
        Background_SetSlot(index, b, "ts");
        return index;
    }

    // ---- layers and elements
    CLayer* AddLayer(int32_t depth, float xOffset = 0, float yOffset = 0)
    {
        CLayer* l = Layer_Create(room, depth, nullptr);
        l->xOffset = xOffset;
        l->yOffset = yOffset;
        return l;
    }
    void Append(CLayer* layer, CLayerElementBase* e)
    {
        e->id = g_LayerElementIdCounter++;
        Layer_InsertElement(room, layer, e, true);
    }
    CLayerSpriteElement* AddSpriteElement(CLayer* layer, int32_t sprite, float x, float y)
    {
        CLayerSpriteElement* e = Layer_NewSpriteElement();
        e->sprite = sprite;
        e->x = x, e->y = y;
        e->xscale = e->yscale = 1;
        e->angle = 0;
        e->blend = 0xFFFFFF;
        e->alpha = 1;
        e->imageIndex = 0;
        Append(layer, e);
        return e;
    }
    CLayerBackground* AddBackground(CLayer* layer, int32_t sprite, uint32_t blend, float alpha)
    {
        CLayerBackgroundElement* e = Layer_NewBackgroundElement();
        e->background = LayerBackground_New();
        CLayerBackground* bg = e->background;
        bg->visible = true;
        bg->sprite = sprite;
        bg->htiled = bg->vtiled = false;
        bg->xscale = bg->yscale = 1;
        bg->stretch = false;
        bg->blend = blend;
        bg->alpha = alpha;
        bg->imageIndex = 0;
        Append(layer, e);
        return bg;
    }
    // A width x height map whose cells are all `cell`.
    CLayerTilemapElement* AddTilemap(CLayer* layer, int32_t tileset, int32_t width, int32_t height, uint32_t cell,
                                     float x = 0, float y = 0)
    {
        CLayerTilemapElement* e = Layer_NewTilemapElement();
        e->tileset = tileset;
        e->x = x, e->y = y;
        Tilemap_Resize(e, width, height);
        for (int32_t i = 0; i < width * height; ++i) e->cells[i] = cell;
        e->mask = 0xFFFFFFFF;
        e->animationPosition = 0;
        if (layer) Append(layer, e);
        return e;
    }
    CInstance* MakeInstance(int32_t id, int32_t object, float x, float y)
    {
        CInstance* i = new CInstance(x, y, id, object, false);
        i->m_instFlags |= INSTANCE_FLAG_VISIBLE;
        instances.push_back(i);
        return i;
    }
    // An object type with the given sprite and, when code >= 0, a Draw event
    // running that code index.
    CObject* MakeObject(int32_t index, int32_t sprite, int32_t drawCode)
    {
        CObject* o = Object_Add(index, "obj", -1);
        o->m_spriteIndex = sprite;
        if (drawCode >= 0) {
            CEvent* e = Event_New(index);
            e->SetCode(drawCode);
            o->m_events.Insert(Event_Key(8, 0), e);
        }
        return o;
    }
};

// ---------------------------------------------------------------- recording back end

// One draw that reached the device: its vertex stride, topology and vertices.
struct DeviceDraw {
    uint32_t stride = 0;
    unsigned topology = 0;
    std::vector<uint8_t> bytes;
    size_t Count() const { return stride ? bytes.size() / stride : 0; }
    VertexTextured Textured(size_t i) const
    {
        VertexTextured v;
        std::memcpy(&v, &bytes[i * stride], sizeof v);
        return v;
    }
    VertexColour Colour(size_t i) const
    {
        VertexColour v;
        std::memcpy(&v, &bytes[i * stride], sizeof v);
        return v;
    }
};

struct RecordedLayers : LayerScene {
    static inline gfx::RecordingDevice* s_made = nullptr;
    static gfx::Device* Make(SDL_Window*, const char**)
    {
        s_made = new gfx::RecordingDevice();
        return s_made;
    }
    int32_t page = -1;  // a 64 x 64 white texture

    void SetUp() override
    {
        WorldTest::SetUp();
        GR_SetDeviceFactory(Make);
        ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 48, 0));
        std::vector<uint32_t> px(64 * 64, 0xFFFFFFFFu);
        page = Texture_CreateFromPixels(64, 64, px.data(), uint32_t(px.size() * 4));
        ASSERT_GE(page, 0);
        SetUpScene();
        GR_SetDepth(0);
        GR_SetVisibleArea(0, 0, 640, 480, 0);
        GR_MarkViewChanged();
        s_made->calls.clear();
    }
    void TearDown() override
    {
        TearDownScene();
        Texture_FreeAll();
        GR_Shutdown();
        GR_SetDeviceFactory(nullptr);
        s_made = nullptr;
        WorldTest::TearDown();
    }

    // Flushes the batch and answers every draw since the last call.
    std::vector<DeviceDraw> Drawn()
    {
        GR_Batch_Flush();
        std::vector<DeviceDraw> out;
        unsigned buffer = 0, stride = 0, offset = 0, topology = 0;
        for (const std::string& line : s_made->calls) {
            unsigned n = 0, first = 0;
            if (sscanf(line.c_str(), "IASetVertexBuffer %u %u %u", &buffer, &stride, &offset) == 3) continue;
            if (sscanf(line.c_str(), "IASetPrimitiveTopology %u", &topology) == 1) continue;
            if (sscanf(line.c_str(), "Draw %u %u", &n, &first) != 2) continue;
            DeviceDraw d;
            d.stride = stride;
            d.topology = topology;
            const std::vector<uint8_t>* mem = s_made->Memory(buffer);
            if (mem && offset + size_t(n) * stride <= mem->size())
                d.bytes.assign(mem->begin() + offset, mem->begin() + offset + size_t(n) * stride);
            out.push_back(std::move(d));
        }
        s_made->calls.clear();
        return out;
    }
    // Every textured vertex drawn, in order.
    std::vector<VertexTextured> TexturedVertices()
    {
        std::vector<VertexTextured> all;
        for (const DeviceDraw& d : Drawn())
            if (d.stride == sizeof(VertexTextured))
                for (size_t i = 0; i < d.Count(); ++i) all.push_back(d.Textured(i));
        return all;
    }
};

inline DrawRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return DrawRect{l, t, r, b}; }

}  // namespace layerdraw_test
