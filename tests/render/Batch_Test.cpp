// The vertex batch, the state manager and the flush order on the recording device.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "render/Matrix_Main.h"
#include "render/StateObjectsM.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"
#include "shell/Mainloop.h"

gfx::RecordingDevice* RecordedBackEnd::s_made = nullptr;

namespace {
using BatchTest = RecordedBackEnd;

void Quad(D3DTexture* t, float x = 0)
{
    auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, t, kVertexTextured, 6));
    for (int i = 0; i < 6; ++i) v[i] = {0, 0, 0xFFFFFFFFu, x + float(i), 0, 0};
}
}  // namespace

TEST_F(BatchTest, CompatibleReservationsBecomeOneDraw)
{
    D3DTexture* t = D3DTexture_Create(8, 8, 0, 0, TK_RGBA8);
    // A small store flushes when a reservation does not fit; warm it up first.
    GR_Batch_Alloc(PR_TRIANGLELIST, t, kVertexTextured, 64);
    GR_Batch_Unreserve(64);
    GR_Batch_Flush();
    rec()->calls.clear();
    Quad(t);
    Quad(t, 10);
    Quad(t, 20);
    EXPECT_EQ(rec()->Count("Draw "), 0u);
    GR_Batch_Flush();
    auto draws = rec()->Find("Draw ");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0], "Draw 18 0");
    // The vertices reached the buffer in order.
    int map = IndexOf("Map ");
    ASSERT_GE(map, 0);
    unsigned handle = 0, sub = 0, mode = 0;
    sscanf(rec()->calls[size_t(map)].c_str(), "Map %u %u %u", &handle, &sub, &mode);
    EXPECT_EQ(mode, unsigned(gfx::MapMode::WriteDiscard));
    const auto* v = reinterpret_cast<const VertexTextured*>(rec()->Memory(handle)->data());
    EXPECT_EQ(v[6].x, 10.0f);
    EXPECT_EQ(v[17].x, 25.0f);
    D3DTexture_Free(t);
}

TEST_F(BatchTest, WhatBreaksABatch)
{
    D3DTexture* a = D3DTexture_Create(8, 8, 0, 0, TK_RGBA8);
    D3DTexture* b = D3DTexture_Create(8, 8, 0, 0, TK_RGBA8);
    Quad(a);
    Quad(b);  // another texture
    auto* c = static_cast<VertexColour*>(GR_Batch_Alloc(PR_TRIANGLELIST, b, kVertexColour, 3));  // another kind
    std::memset(c, 0, 3 * sizeof *c);
    GR_Batch_Alloc(PR_LINELIST, b, kVertexColour, 2);  // another type
    GR_Batch_Alloc(PR_LINELIST, b, kVertexColour, 2);  // merges
    GR_Batch_Alloc(PR_TRIANGLESTRIP, b, kVertexColour, 4);
    GR_Batch_Alloc(PR_TRIANGLESTRIP, b, kVertexColour, 4);  // triangle strips merge as lists
    GR_Batch_Alloc(PR_LINESTRIP, b, kVertexColour, 4);
    GR_Batch_Alloc(PR_LINESTRIP, b, kVertexColour, 4);  // line strips never merge
    GR_Batch_Flush();
    auto draws = rec()->Find("Draw ");
    ASSERT_EQ(draws.size(), 7u);
    EXPECT_EQ(draws[3], "Draw 4 0");
    EXPECT_EQ(draws[4], "Draw 12 0");
    EXPECT_EQ(draws[5], "Draw 4 0");
    D3DTexture_Free(a);
    D3DTexture_Free(b);
}

TEST_F(BatchTest, StateSetBetweenReservationsReachesTheDeviceAfterTheDraw)
{
    Quad(nullptr);
    GR_SetAlphaTest(true);
    EXPECT_EQ(IndexOf("Draw "), -1) << "nothing drawn before the next reservation";
    Quad(nullptr);
    GR_Batch_Flush();
    auto draws = rec()->Find("Draw ");
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0], "Draw 6 0");
    // The first draw used the old pixel constants: they are uploaded again
    // only between the two draws.
    const int first = IndexOf("Draw ");
    const int second = IndexOf("Draw ", first + 1);
    const int upload = IndexOf("UpdateSubresource", first);
    EXPECT_GT(upload, first);
    EXPECT_LT(upload, second);
    EXPECT_EQ(StateManager_Descriptors().alphaTestEnable, 1);
}

TEST_F(BatchTest, MatrixChangesFlush)
{
    Quad(nullptr);
    Matrix m;
    Matrix_SetIdentity(&m);
    m.m[12] = 5;
    GR_SetMatrix(kMatrixWorld, &m);
    EXPECT_EQ(rec()->Count("Draw "), 1u);
    Matrix wvp;
    GR_GetMatrix(kMatrixWorld, &wvp);
    EXPECT_EQ(wvp.m[12], 5.0f);
    EXPECT_EQ(GR_KeptMatrices()[4].m[12], 5.0f);  // world x view x projection with identities
    EXPECT_NE(StateManager_DirtyMask() & SG_MatrixConstants, 0u);
}

TEST_F(BatchTest, FanBecomesAList)
{
    auto* v = static_cast<VertexColour*>(GR_Batch_Alloc(PR_TRIANGLEFAN, nullptr, kVertexColour, 5));
    for (int i = 0; i < 5; ++i) v[i] = {float(i), 0, 0, 0};
    GR_Batch_Flush();
    ASSERT_EQ(rec()->Find("Draw ").size(), 1u);
    EXPECT_EQ(rec()->Find("Draw ")[0], "Draw 9 0");
    EXPECT_NE(IndexOf("IASetPrimitiveTopology 3"), -1);  // triangle list
    unsigned handle = 0;
    sscanf(rec()->Find("Map ")[0].c_str(), "Map %u", &handle);
    const auto* out = reinterpret_cast<const VertexColour*>(rec()->Memory(handle)->data());
    const float want[9] = {0, 1, 2, 0, 2, 3, 0, 3, 4};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(out[i].x, want[i]) << i;
    // Fewer than three vertices draw nothing.
    GR_Batch_Alloc(PR_TRIANGLEFAN, nullptr, kVertexColour, 2);
    GR_Batch_Flush();
    EXPECT_EQ(rec()->Count("Draw "), 1u);
}

namespace {
// The vertices of every draw recorded, as "x:colour" texts, one text per draw.
std::vector<std::string> DrawnColourVertices(gfx::RecordingDevice* rec)
{
    std::vector<std::string> out;
    for (const gfx::RecordingDevice::DrawnVertices& d : rec->Drawn()) {
        std::string text = d.bytes ? "" : "(outside the buffer)";
        for (uint32_t i = 0; d.bytes && i < d.count; ++i) {
            VertexColour v;
            std::memcpy(&v, d.bytes + size_t(i) * d.stride, sizeof v);
            text += (i ? " " : "") + std::to_string(int(v.x)) + ":" + std::to_string(v.colour);
        }
        out.push_back(text);
    }
    return out;
}

VertexColour* Reserve(int32_t type, int count, float x0, uint32_t colour)
{
    auto* v = static_cast<VertexColour*>(GR_Batch_Alloc(type, nullptr, kVertexColour, count));
    for (int i = 0; i < count; ++i) v[i] = {x0 + float(i), 0, 0, colour};
    return v;
}
}  // namespace

TEST_F(BatchTest, FansStripsAndListsOfOneStateAreOneDrawInOrder)
{
    Reserve(PR_TRIANGLEFAN, 5, 0, 1);     // (0 1 2) (0 2 3) (0 3 4)
    Reserve(PR_TRIANGLELIST, 3, 10, 2);   // as it is
    Reserve(PR_TRIANGLESTRIP, 5, 20, 3);  // (20 21 22) (22 21 23) (22 23 24): every other one turned
    Reserve(PR_TRIANGLEFAN, 2, 30, 4);    // too few vertices: nothing
    Reserve(PR_TRIANGLEFAN, 3, 40, 5);
    GR_Batch_Flush();
    const auto draws = DrawnColourVertices(rec());
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0],
              "0:1 1:1 2:1 0:1 2:1 3:1 0:1 3:1 4:1 "
              "10:2 11:2 12:2 "
              "20:3 21:3 22:3 22:3 21:3 23:3 22:3 23:3 24:3 "
              "40:5 41:5 42:5");
    EXPECT_NE(IndexOf("IASetPrimitiveTopology 3"), -1);  // triangle list
    EXPECT_EQ(IndexOf("IASetPrimitiveTopology 4"), -1);  // never a strip
}

TEST_F(BatchTest, AStateChangeBetweenFansSplitsThemInTwo)
{
    Reserve(PR_TRIANGLEFAN, 4, 0, 1);
    GR_SetAlphaTest(true);
    Reserve(PR_TRIANGLESTRIP, 4, 10, 2);
    D3DTexture* t = D3DTexture_Create(8, 8, 0, 0, TK_RGBA8);
    auto* v = static_cast<VertexColour*>(GR_Batch_Alloc(PR_TRIANGLEFAN, t, kVertexColour, 3));  // another texture
    for (int i = 0; i < 3; ++i) v[i] = {float(20 + i), 0, 0, 3};
    GR_Batch_Flush();
    const auto draws = DrawnColourVertices(rec());
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0], "0:1 1:1 2:1 0:1 2:1 3:1");
    EXPECT_EQ(draws[1], "10:2 11:2 12:2 12:2 11:2 13:2");
    EXPECT_EQ(draws[2], "20:3 21:3 22:3");
    D3DTexture_Free(t);
}

TEST_F(BatchTest, AFanIsListedBeforeTheStoreIsReadOrCutBack)
{
    Reserve(PR_TRIANGLELIST, 3, 0, 1);
    Reserve(PR_TRIANGLEFAN, 4, 10, 2);
    GR_Batch_Settle();
    ASSERT_EQ(g_VertexBatch.count, 9u);
    const auto* v = reinterpret_cast<const VertexColour*>(g_VertexBatch.store);
    EXPECT_EQ(v[8].x, 13.0f);
    Reserve(PR_TRIANGLESTRIP, 4, 20, 3);
    GR_Batch_Unreserve(3);  // the strip's second triangle
    GR_Batch_Flush();
    const auto draws = DrawnColourVertices(rec());
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0], "0:1 1:1 2:1 10:2 11:2 12:2 10:2 12:2 13:2 20:3 21:3 22:3");
}

namespace {
// A device texture of 8 x 8 texels, clear but for a white block centred on (cx, cy).
D3DTexture* PageWithWhite(int cx, int cy, bool whole = true)
{
    D3DTexture* t = D3DTexture_Create(8, 8, 0, 0, TK_RGBA8);
    auto* p = reinterpret_cast<uint32_t*>(t->pixels);
    for (int i = 0; i < 64; ++i) p[i] = 0x00FFFFFFu;
    for (int y = cy - 1; y <= cy + 1; ++y)
        for (int x = cx - 1; x <= cx + 1; ++x)
            if (x >= 0 && y >= 0 && x < 8 && y < 8) p[y * 8 + x] = 0xFFFFFFFFu;
    if (!whole) p[(cy + 1) * 8 + cx + 1] = 0xFEFFFFFFu;
    SetupD3DTexture(t, -1);
    return t;
}

void Sprite(D3DTexture* t)
{
    auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, t, kVertexTextured, 6));
    for (int i = 0; i < 6; ++i) v[i] = {0.125f, 0.125f, 0xFFFFFFFFu, float(i), 0, 0};
}

void Shape(int32_t type, int count, uint32_t colour)
{
    float u = -1, v = -1;
    VertexTextured* out = GR_Batch_AllocShape(type, count, &u, &v);
    for (int i = 0; i < count; ++i) out[i] = {u, v, colour, float(100 + i), 0, 0};
}

struct Textured {
    std::vector<VertexTextured> v;
};
std::vector<Textured> DrawnTextured(gfx::RecordingDevice* rec)
{
    std::vector<Textured> out;
    unsigned buffer = 0, stride = 0, offset = 0;
    for (const std::string& line : rec->calls) {
        unsigned n = 0, first = 0;
        if (sscanf(line.c_str(), "IASetVertexBuffer %u %u %u", &buffer, &stride, &offset) == 3) continue;
        if (sscanf(line.c_str(), "Draw %u %u", &n, &first) != 2) continue;
        Textured d;
        d.v.resize(n);
        std::memcpy(d.v.data(), rec->Memory(buffer)->data() + offset, size_t(n) * sizeof(VertexTextured));
        out.push_back(std::move(d));
    }
    return out;
}
}  // namespace

TEST_F(BatchTest, WhiteBlocksAreFoundOnlyWhole)
{
    const struct {
        int cx, cy;
        bool whole;
        bool found;
    } cases[] = {{3, 4, true, true}, {0, 4, true, false}, {3, 7, true, false}, {3, 4, false, false}};
    for (const auto& c : cases) {
        D3DTexture* t = PageWithWhite(c.cx, c.cy, c.whole);
        float u = 0, v = 0;
        ASSERT_EQ(Texture_WhiteTexel(t, &u, &v), c.found) << c.cx << "," << c.cy;
        if (c.found) {
            EXPECT_EQ(u, 3.5f / 8);
            EXPECT_EQ(v, 4.5f / 8);
        }
        D3DTexture_Free(t);
    }
}

TEST_F(BatchTest, UntexturedShapesJoinASpriteBatchThroughItsWhiteBlock)
{
    D3DTexture* page = PageWithWhite(3, 4);
    const float u = 3.5f / 8, v = 4.5f / 8;
    // Sprite, shape, fan shape, sprite: one draw on the page.
    Sprite(page);
    Shape(PR_TRIANGLELIST, 3, 0x80FF0000u);
    Shape(PR_TRIANGLEFAN, 4, 0xFF00FF00u);
    Sprite(page);
    // A shape first, on the plain white texture, moves onto the page the next sprite is drawn with.
    GR_Batch_Flush();
    Shape(PR_TRIANGLELIST, 3, 0x400000FFu);
    Sprite(page);
    GR_Batch_Flush();
    const auto draws = DrawnTextured(rec());
    ASSERT_EQ(draws.size(), 2u);
    ASSERT_EQ(draws[0].v.size(), 6u + 3 + 6 + 6);
    EXPECT_EQ(draws[0].v[5].x, 5.0f);
    for (int i = 6; i < 15; ++i) {
        EXPECT_EQ(draws[0].v[size_t(i)].u, u) << i;
        EXPECT_EQ(draws[0].v[size_t(i)].v, v) << i;
    }
    EXPECT_EQ(draws[0].v[6].colour, 0x80FF0000u);
    // The fan (100 101 102 103) as (100 101 102) (100 102 103).
    EXPECT_EQ(draws[0].v[9].colour, 0xFF00FF00u);
    EXPECT_EQ(draws[0].v[13].x, 102.0f);
    EXPECT_EQ(draws[0].v[14].x, 103.0f);
    EXPECT_EQ(draws[0].v[15].u, 0.125f);
    ASSERT_EQ(draws[1].v.size(), 9u);
    EXPECT_EQ(draws[1].v[0].u, u);
    EXPECT_EQ(draws[1].v[2].v, v);
    EXPECT_EQ(draws[1].v[0].colour, 0x400000FFu);
    EXPECT_EQ(draws[1].v[3].u, 0.125f);
    D3DTexture_Free(page);
}

TEST_F(BatchTest, ShapesOnAWhiteBlockAreDrawnBeforeTheirTextureIsWritten)
{
    D3DTexture* page = PageWithWhite(3, 4);
    // Sprites alone wait for their batch as before.
    Sprite(page);
    rec()->calls.clear();
    D3DTexture_UpdateRect(page, 0, 0, 1, 1);
    EXPECT_EQ(rec()->Count("Draw "), 0u);
    // A shape on the block: the write may change it, the batch is drawn first.
    D3DTexture_Upload(page, nullptr, 0, 0);  // puts the block back: the pixels kept are written again
    Shape(PR_TRIANGLELIST, 3, 0xFF00FF00u);
    rec()->calls.clear();
    D3DTexture_UpdateRect(page, 0, 0, 1, 1);
    const int draw = IndexOf("Draw ");
    ASSERT_GE(draw, 0);
    EXPECT_LT(draw, IndexOf("UpdateSubresource"));
    D3DTexture_Free(page);
}

TEST_F(BatchTest, ShapesKeepTheWhiteTextureWhereNoWhiteBlockIsSure)
{
    D3DTexture* plain = PageWithWhite(3, 4, false);
    D3DTexture* written = PageWithWhite(3, 4);
    const uint32_t clear = 0;
    D3DTexture_Upload(written, &clear, 1, 1);  // a new picture: the block is looked for again (and kept)
    float u, v;
    EXPECT_TRUE(Texture_WhiteTexel(written, &u, &v));
    D3DTexture_UpdateRect(written, 0, 0, 1, 1);  // a part written: where is not known, the block is dropped
    EXPECT_FALSE(Texture_WhiteTexel(written, &u, &v));
    for (D3DTexture* t : {plain, written}) {
        rec()->calls.clear();
        Sprite(t);
        Shape(PR_TRIANGLELIST, 3, 0xFFFFFFFFu);
        Sprite(t);
        GR_Batch_Flush();
        const auto draws = DrawnTextured(rec());
        ASSERT_EQ(draws.size(), 3u);
        EXPECT_EQ(draws[1].v[0].u, 0.0f);
        EXPECT_EQ(draws[1].v[0].v, 0.0f);
    }
    // A shape batch holding a vertex that samples elsewhere is not moved.
    rec()->calls.clear();
    D3DTexture* page = PageWithWhite(3, 4);
    Shape(PR_TRIANGLELIST, 3, 0xFFFFFFFFu);
    auto* odd = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, GR_DefaultStageTexture(), kVertexTextured, 3));
    for (int i = 0; i < 3; ++i) odd[i] = {0.5f, 0.5f, 0xFFFFFFFFu, 0, 0, 0};
    Sprite(page);
    GR_Batch_Flush();
    EXPECT_EQ(DrawnTextured(rec()).size(), 2u);
    for (D3DTexture* t : {plain, written, page}) D3DTexture_Free(t);
}

TEST_F(BatchTest, RingAppendsWithinAFrameAndDiscardsInTheNext)
{
    Quad(nullptr);
    GR_Batch_Flush();
    Quad(nullptr);
    GR_Batch_Flush();
    auto maps = rec()->Find("Map ");
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[1].back(), char('0' + unsigned(gfx::MapMode::WriteNoOverwrite)));
    auto vbs = rec()->Find("IASetVertexBuffer");
    EXPECT_EQ(vbs[1].substr(vbs[1].rfind(' ') + 1), "144");  // second draw after the first 6 x 24 bytes
    EXPECT_EQ(rec()->Count("CreateBuffer 589824"), 1u);       // one ring buffer of the smallest size
    // A new kind continues at a multiple of its stride.
    auto* c = static_cast<VertexNormal*>(GR_Batch_Alloc(PR_TRIANGLELIST, nullptr, kVertexNormal, 3));
    std::memset(c, 0, 3 * sizeof *c);
    GR_Batch_Flush();
    vbs = rec()->Find("IASetVertexBuffer");
    EXPECT_EQ(vbs[2].substr(vbs[2].rfind(' ') + 1), "288");
}

TEST_F(BatchTest, StoreGrowsToHoldThePreviousBatchAndNeverOverflows)
{
    // Many 16-byte vertices, then a 36-byte kind: the store must hold both.
    for (int i = 0; i < 100; ++i) {
        auto* v = static_cast<VertexColour*>(GR_Batch_Alloc(PR_TRIANGLELIST, nullptr, kVertexColour, 30));
        for (int k = 0; k < 30; ++k) v[k] = {float(i), float(k), 0, 0xFFu};
    }
    auto* n = static_cast<VertexNormal*>(GR_Batch_Alloc(PR_TRIANGLELIST, nullptr, kVertexNormal, 3000));
    for (int k = 0; k < 3000; ++k) n[k] = VertexNormal{1, 2, 3, 0, 0, 1, 0xFFFFFFFFu, 0, 0};
    GR_Batch_Flush();
    size_t vertices = 0;
    for (const auto& d : rec()->Find("Draw ")) vertices += std::stoul(d.substr(5));
    EXPECT_EQ(vertices, 3000u + 3000u);
}

// A long run of compatible reservations goes to the device in draws of a
// few thousand vertices, in order, whether the inline or the slow way takes
// them; one reservation larger than that is still one draw.
TEST_F(BatchTest, ALongRunIsHandedOverEveryFewThousandVertices)
{
    D3DTexture* t = D3DTexture_Create(8, 8, 0, 0, TK_RGBA8);
    const uint32_t most = GR_Batch_SubmitVertices();
    ASSERT_EQ(most % 6, 0u) << "whole quads";
    for (bool fast : {true, false}) {
        GR_Batch_SetFastPaths(fast);
        rec()->calls.clear();
        for (int i = 0; i < 2000; ++i) Quad(t, float(i));
        GR_Batch_Flush();
        std::vector<std::string> want;
        for (uint32_t left = 12000; left > 0; left -= std::min(left, most))
            want.push_back("Draw " + std::to_string(std::min(left, most)) + " 0");
        EXPECT_EQ(rec()->Find("Draw "), want) << (fast ? "inline" : "slow");
        // Every quad reached the ring in order, the draws one after another.
        const int map = IndexOf("Map ");
        ASSERT_GE(map, 0);
        unsigned handle = 0;
        sscanf(rec()->calls[size_t(map)].c_str(), "Map %u", &handle);
        auto vbs = rec()->Find("IASetVertexBuffer");
        ASSERT_EQ(vbs.size(), want.size());
        auto offset = [&](size_t k) { return std::stoul(vbs[k].substr(vbs[k].rfind(' ') + 1)); };
        EXPECT_EQ(offset(1) - offset(0), most * sizeof(VertexTextured));
        const auto* v = reinterpret_cast<const VertexTextured*>(rec()->Memory(handle)->data() + offset(0));
        for (int i = 0; i < 2000; i += 97) EXPECT_EQ(v[6 * i].x, float(i)) << "quad " << i;
    }
    GR_Batch_SetFastPaths(true);
    rec()->calls.clear();
    auto* big = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, t, kVertexTextured, 6000));
    for (int i = 0; i < 6000; ++i) big[i] = {0, 0, 0xFFFFFFFFu, float(i), 0, 0};
    Quad(t);
    GR_Batch_Flush();
    EXPECT_EQ(rec()->Find("Draw "), (std::vector<std::string>{"Draw 6000 0", "Draw 6 0"}));
    D3DTexture_Free(t);
}

TEST_F(BatchTest, StateObjectsFollowTheDescriptors)
{
    EXPECT_EQ(State_ColourBlend(12), 1u);
    EXPECT_EQ(State_ColourBlend(13), 1u);
    EXPECT_EQ(State_ColourBlend(5), 5u);
    EXPECT_EQ(State_AlphaBlend(3), 5u);
    EXPECT_EQ(State_AlphaBlend(9), 7u);
    EXPECT_EQ(State_AlphaBlend(12), 1u);
    EXPECT_EQ(State_Compare(0), 8u);
    EXPECT_EQ(State_Compare(9), 8u);
    EXPECT_EQ(State_StencilOp(0), 1u);

    GR_SetBlendModeExt(5, 6);
    GPUState_SetRenderState(RS_BlendEnable, 1);
    GPUState_SetRenderState(RS_CullMode, 2);
    GPUState_SetRenderState(RS_FillMode, 2);
    Quad(nullptr);
    GR_Batch_Flush();
    EXPECT_NE(IndexOf("CreateBlendState enable=1 src=5 dest=6"), -1);
    EXPECT_NE(IndexOf("CreateRasterizerState fill=1 cull=2 ccw=0 clip=1 scissor=1"), -1);
    // Nothing changed: no state object is rebuilt for the next draw.
    rec()->calls.clear();
    Quad(nullptr);
    GR_Batch_Flush();
    EXPECT_EQ(rec()->Count("Create"), 0u);
}

TEST_F(BatchTest, SamplerChangeWaitsForABoundTexture)
{
    Quad(nullptr);  // the first draw after start-up builds every sampler
    GR_Batch_Flush();
    rec()->calls.clear();
    GPUState_SetSamplerState(3, SS_AddressU, 1);
    Quad(nullptr);
    GR_Batch_Flush();
    EXPECT_EQ(rec()->Count("CreateSamplerState"), 0u) << "stage 3 holds no texture";
    D3DTexture* t = D3DTexture_Create(8, 8, 0, 0, TK_RGBA8);
    GR_SetTexture(3, t);
    Quad(nullptr);
    GR_Batch_Flush();
    EXPECT_NE(IndexOf("PSSetSamplers 0 "), -1);
    auto samplers = rec()->Find("CreateSamplerState");
    ASSERT_EQ(samplers.size(), 1u);
    EXPECT_NE(samplers[0].find("u=1"), std::string::npos);
    D3DTexture_Free(t);
}

TEST_F(BatchTest, FogConstantsAndRangeOfOne)
{
    GR_SetFog(true, 0x0000FF, 10, 10);
    Quad(nullptr);
    GR_Batch_Flush();
    const StateDescriptors& d = StateManager_Descriptors();
    EXPECT_EQ(d.fogEnable, 1u);
    EXPECT_EQ(d.fogStart, 10.0f);
    // The vertex material buffer holds (lighting, fog, start, 1.0).
    bool found = false;
    for (const auto& line : rec()->Find("CreateBuffer 16 ")) {
        unsigned h = std::stoul(line.substr(line.rfind(' ') + 1));
        const auto* c = reinterpret_cast<const VertexMaterialConstants*>(rec()->Memory(h)->data());
        if (c->fogEnable == 1 && c->fogStart == 10.0f && c->rcpFogRange == 1.0f) found = true;
    }
    EXPECT_TRUE(found);
}

TEST_F(BatchTest, ClearWholeTargetOrDrawnInASmallerViewport)
{
    Start_Frame();
    rec()->calls.clear();
    GR_D3D_Clear(0xFF0000FFu, 1.0f, 0, 3);
    EXPECT_NE(IndexOf("ClearRenderTargetView"), -1);
    EXPECT_NE(IndexOf("ClearRenderTargetView")  , -1);
    EXPECT_NE(rec()->Find("ClearRenderTargetView")[0].find(" 1 0 0 1"), std::string::npos);
    EXPECT_EQ(IndexOf("ClearDepthStencilView"), IndexOf("ClearRenderTargetView") + 1);
    rec()->calls.clear();
    GR_SetViewport(0, 0, 10, 10);
    GR_D3D_Clear(0xFF0000FFu, 1.0f, 0, 1);
    EXPECT_EQ(IndexOf("ClearRenderTargetView"), -1);
    EXPECT_EQ(rec()->Find("Draw ").size(), 1u);
    End_Frame(false);
}

TEST_F(BatchTest, FrameBindsTheScreenTextureAndBlitsIt)
{
    Start_Frame();
    Quad(nullptr);
    const int target = IndexOf("OMSetRenderTargets");
    ASSERT_NE(target, -1);
    EXPECT_EQ(rec()->calls[size_t(target)].find("OMSetRenderTargets 0"), std::string::npos) << "a texture view";
    rec()->calls.clear();
    End_Frame(true);
    // The frame's quad, then the blit: the screen texture, one texel a
    // pixel, copied into the back buffer; then present.
    EXPECT_EQ(rec()->Find("Draw ").size(), 1u);
    gfx::Handle back = 0;
    ASSERT_EQ(rec()->GetBuffer(&back), gfx::Result::Ok);
    const std::string copy = "CopySubresourceRegion " + std::to_string(back) + " 0 0 0 " +
                             std::to_string(GR_ScreenTexture()->gpu->texture) + " 0";
    const int blit = IndexOf(copy);
    ASSERT_NE(blit, -1) << copy;
    EXPECT_GT(blit, IndexOf("Draw "));
    EXPECT_GT(IndexOf("Present"), blit);
    EXPECT_EQ(GR_Batch_Counters().verticesThisFrame, 6u) << "the blit belongs to the next frame's count";
}

TEST_F(BatchTest, PacingFallsBackToSleepWithoutAnOutput)
{
    DisplayPacing& p = GR_Pacing();
    p.sleepFallback = false;
    p.lastFrameTime = -1;
    const int64_t carry = p.carry;
    g_FrameTiming.presentInterval = 1;
    g_FrameTiming.targetRate = 1000;  // a 1 ms frame: no sleep to speak of
    g_FrameTiming.timingMethod = 0;
    GR_VSyncWait();  // the first call only sets the time
    EXPECT_EQ(p.carry, carry);
    EXPECT_NE(p.lastFrameTime, -1);
    Start_Frame();
    End_Frame(true);
    EXPECT_TRUE(p.sleepFallback || rec()->Count("GetContainingOutput") == 0u);
    // The frame loop then keeps its own sleep: it reads the fallback as the
    // renderer's timing state.
    EXPECT_EQ(g_FrameTiming.rendererTiming, p.sleepFallback ? 1 : 0);
    GR_D3D_ResetDisplay();
    EXPECT_FALSE(p.sleepFallback);
    EXPECT_EQ(g_FrameTiming.rendererTiming, 0);
}

TEST_F(BatchTest, DeviceLossRecreatesEverything)
{
    D3DTexture* t = D3DTexture_Create(8, 8, 0, 0, TK_RGBA8);
    GR_SetTexture(1, t);
    ASSERT_NE(t->gpu, nullptr);
    const int made = s_madeCount;
    rec()->FailNext("Present", gfx::Result::DeviceRemoved);
    Start_Frame();
    Quad(t);
    End_Frame(true);
    ASSERT_EQ(s_madeCount, made + 1) << "a new device";
    EXPECT_EQ(GR_D3D_Device, rec());
    EXPECT_EQ(t->gpu, nullptr) << "textures come back on next use";
    EXPECT_NE(GR_ScreenTexture(), nullptr);
    EXPECT_EQ(rec()->Count("CreateVertexShader"), 8u) << "the batch's four, its three for 2-D projections and the screen copy";
    EXPECT_EQ(rec()->Count("CreateSwapChain"), 1u);
    // The next frame draws with the new device.
    Start_Frame();
    Quad(t);
    End_Frame(true);
    EXPECT_NE(t->gpu, nullptr);
    // The quad, then the screen copied into the new device's back buffer.
    EXPECT_EQ(rec()->Count("Draw "), 1u);
    gfx::Handle back = 0;
    ASSERT_EQ(rec()->GetBuffer(&back), gfx::Result::Ok);
    EXPECT_EQ(rec()->Count("CopySubresourceRegion " + std::to_string(back) + " 0 0 0 "), 1u);
    D3DTexture_Free(t);
}

// The start-up interpolation option survives the state reset that device
// start-up makes: every stage samples as the option says.
TEST(DeviceStartUp, TheInterpolationOptionHoldsForEveryStage)
{
    for (const uint32_t flags : {0u, kDisplayInterpolate}) {
        GR_SetDeviceFactory([](SDL_Window*, const char**) -> gfx::Device* { return new gfx::RecordingDevice(); });
        ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 48, flags));
        const uint32_t want = flags ? 1u : 0u;
        for (int s = 0; s < kSamplerStages; ++s) {
            EXPECT_EQ(g_GPUCompanions.interpolation[s], want) << flags << " stage " << s;
            EXPECT_EQ(GPUState_GetSamplerState(s, SS_MagFilter), want) << flags << " stage " << s;
        }
        GR_Shutdown();
        GR_SetDeviceFactory(nullptr);
    }
}

// Textured batches of every length up to 13 vertices: one tinted vertex at
// any place keeps the pixel program of all other batches, only an all-white
// batch takes its own; either way every vertex reaches the buffer as written.
TEST_F(BatchTest, OneTintedVertexAnywhereKeepsTheColourProgram)
{
    D3DTexture* t = D3DTexture_Create(8, 8, 0, 0, TK_RGBA8);
    // The pixel program and the vertices the draw of `count` vertices used,
    // the one at `tinted` (if any) grey.
    auto draw = [&](uint32_t count, int tinted, std::vector<VertexTextured>* written) {
        rec()->calls.clear();
        auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(PR_TRIANGLELIST, t, kVertexTextured, int32_t(count)));
        for (uint32_t i = 0; i < count; ++i)
            v[i] = {float(i), 1, int(i) == tinted ? 0xFF808080u : 0xFFFFFFFFu, float(i) * 2, 3, 0};
        written->assign(v, v + count);
        GR_Batch_Flush();
        const auto programs = rec()->Find("PSSetShader ");
        return programs.empty() ? std::string() : programs.back();
    };
    auto reached = [&](const std::vector<VertexTextured>& written) {
        const int map = IndexOf("Map ");
        unsigned handle = 0, sub = 0, mode = 0;
        if (map < 0 || sscanf(rec()->calls[size_t(map)].c_str(), "Map %u %u %u", &handle, &sub, &mode) != 3) return false;
        const std::vector<uint8_t>* memory = rec()->Memory(handle);
        // Somewhere in the ring buffer, at a vertex boundary.
        for (size_t at = 0; memory && at + written.size() * sizeof(VertexTextured) <= memory->size(); at += sizeof(VertexTextured))
            if (std::memcmp(memory->data() + at, written.data(), written.size() * sizeof(VertexTextured)) == 0) return true;
        return false;
    };
    std::vector<VertexTextured> written;
    const std::string white = draw(6, -1, &written);
    const std::string tintedProgram = draw(6, 0, &written);
    ASSERT_FALSE(white.empty());
    ASSERT_NE(white, tintedProgram);
    for (uint32_t count = 1; count <= 13; ++count)
        for (int tinted = -1; tinted < int(count); ++tinted) {
            const std::string program = draw(count, tinted, &written);
            EXPECT_EQ(program, tinted < 0 ? white : tintedProgram) << count << " vertices, tinted " << tinted;
            EXPECT_TRUE(reached(written)) << count << " vertices, tinted " << tinted;
        }
    D3DTexture_Free(t);
}

// A batch of untextured vertices under the normal blend draws with blending
// off when every vertex is opaque; one translucent vertex anywhere in it, or
// another blend mode, keeps the blend.
TEST_F(BatchTest, OnlyAllOpaqueColourBatchesUnderTheNormalBlendDrawUnblended)
{
    // Whether the blend state bound at the last draw blends.
    auto blendsAtLastDraw = [&]() {
        const auto& c = rec()->calls;
        int bound = -1;
        for (size_t i = 0; i < c.size(); ++i)
            if (c[i].rfind("OMSetBlendState ", 0) == 0) bound = int(i);
        unsigned handle = 0;
        if (bound < 0 || sscanf(c[size_t(bound)].c_str(), "OMSetBlendState %u", &handle) != 1) return -1;
        const std::string made = " -> " + std::to_string(handle);
        int enable = -1;
        for (const std::string& line : c)
            if (line.rfind("CreateBlendState enable=", 0) == 0 && line.size() > made.size() &&
                line.compare(line.size() - made.size(), made.size(), made) == 0)
                enable = line[24] - '0';
        return enable;
    };
    auto draw = [&](uint32_t count, int translucent) {
        auto* v = static_cast<VertexColour*>(GR_Batch_Alloc(PR_TRIANGLELIST, nullptr, kVertexColour, int32_t(count)));
        for (uint32_t i = 0; i < count; ++i)
            v[i] = {float(i) * 2, 3, 0, int(i) == translucent ? 0xFE00FF00u : 0xFF00FF00u};
        GR_Batch_Flush();
        return blendsAtLastDraw();
    };
    GR_SetBlendMode(0);
    for (uint32_t count = 3; count <= 13; ++count)
        for (int translucent = -1; translucent < int(count); ++translucent)
            EXPECT_EQ(draw(count, translucent), translucent < 0 ? 0 : 1)
                << count << " vertices, translucent " << translucent;
    GR_SetBlendMode(1);
    EXPECT_EQ(draw(6, -1), 1) << "added";
    GR_SetBlendMode(0);
    GPUState_SetRenderState(RS_AlphaTestEnable, 1);
    EXPECT_EQ(draw(6, -1), 1) << "alpha test on";
    GPUState_SetRenderState(RS_AlphaTestEnable, 0);
}
