// The batch's fast paths (the inline reservation and the wide copy that reads
// the colours on the way) against the slow way through every batch: the
// device must see the same calls, in the same order, and the same bytes in
// every draw. A reservation the fast path keeps when it must not (another
// texture, type, kind or state, a strip, a fan awaiting its list form, a full
// store) draws differently from the slow way and fails the comparison.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "render/StateManagerM.h"
#include "render/TexturesM.h"
#include "render/VertexBuilderM.h"

namespace {
using BatchFastPathTest = RecordedBackEnd;

struct Scene {
    D3DTexture* a;
    D3DTexture* b;
};

// `count` textured vertices of the type, the one at `tinted` (if any) of the
// other colour.
void Textured(D3DTexture* t, int32_t type, int count, uint32_t colour, int tinted = -1, uint32_t tint = 0xFF808080u)
{
    auto* v = static_cast<VertexTextured*>(GR_Batch_Alloc(type, t, kVertexTextured, count));
    for (int i = 0; i < count; ++i)
        v[i] = {float(i) / 8, float(i % 3), i == tinted ? tint : colour, float(i), float(i * 2), 0.5f};
}

void Coloured(D3DTexture* t, int32_t type, int count, uint32_t colour, int tinted = -1)
{
    auto* v = static_cast<VertexColour*>(GR_Batch_Alloc(type, t, kVertexColour, count));
    for (int i = 0; i < count; ++i) v[i] = {float(i), float(i * 3), 0.25f, i == tinted ? 0x7F00FF00u : colour};
}

void Normal(D3DTexture* t, int count)
{
    auto* v = static_cast<VertexNormal*>(GR_Batch_Alloc(PR_TRIANGLELIST, t, kVertexNormal, count));
    for (int i = 0; i < count; ++i) v[i] = {float(i), 1, 2, 0, 0, 1, 0xFFFFFFFFu, 0.5f, float(i)};
}

struct Case {
    const char* name;
    void (*script)(const Scene&);
};

const Case kCases[] = {
    {"white quads on one texture",
     [](const Scene& s) { for (int i = 0; i < 50; ++i) Textured(s.a, PR_TRIANGLELIST, 6, 0xFFFFFFFFu); }},
    {"opaque tinted quads",
     [](const Scene& s) { for (int i = 0; i < 50; ++i) Textured(s.a, PR_TRIANGLELIST, 6, 0xFF20C0FFu); }},
    {"translucent quads",
     [](const Scene& s) { for (int i = 0; i < 50; ++i) Textured(s.a, PR_TRIANGLELIST, 6, 0x80FFFFFFu); }},
    {"one tinted or translucent vertex at every place of every length to 40",
     [](const Scene& s) {
         for (int n = 1; n <= 40; ++n)
             for (int tinted = -1; tinted < n; ++tinted) {
                 Textured(s.a, PR_TRIANGLELIST, n, 0xFFFFFFFFu, tinted, n % 2 ? 0xFF808080u : 0x7FFFFFFFu);
                 GR_Batch_Flush();
             }
     }},
    {"opaque shapes on the stage's white texture, one joined by a shape",
     [](const Scene&) {
         for (int i = 0; i < 20; ++i) Textured(GR_DefaultStageTexture(), PR_TRIANGLELIST, 6, 0xFF000000u | uint32_t(i));
         float u, v;
         VertexTextured* shape = GR_Batch_AllocShape(PR_TRIANGLELIST, 3, &u, &v);
         for (int i = 0; i < 3; ++i) shape[i] = {u, v, 0xFFFFFFFFu, float(i), 0, 0};
     }},
    {"texture changes between quads",
     [](const Scene& s) {
         for (int i = 0; i < 12; ++i) Textured(i % 3 ? s.a : s.b, PR_TRIANGLELIST, 6, 0xFFFFFFFFu);
         Textured(nullptr, PR_TRIANGLELIST, 6, 0xFFFFFFFFu);
         Textured(s.a, PR_TRIANGLELIST, 6, 0xFFFFFFFFu);
     }},
    {"kind changes on one texture",
     [](const Scene& s) {
         Textured(s.a, PR_TRIANGLELIST, 6, 0xFFFFFFFFu);
         Coloured(s.a, PR_TRIANGLELIST, 6, 0xFFFFFFFFu);
         Normal(s.a, 6);
         Normal(s.a, 3);
         Textured(s.a, PR_TRIANGLELIST, 6, 0xFFFFFFFFu);
     }},
    {"coloured batches opaque and translucent",
     [](const Scene&) {
         for (int i = 0; i < 10; ++i) Coloured(nullptr, PR_TRIANGLELIST, 6, 0xFF00FF00u);
         GR_Batch_Flush();
         for (int i = 0; i < 10; ++i) Coloured(nullptr, PR_TRIANGLELIST, 6, 0xFF00FF00u, i == 7 ? 2 : -1);
     }},
    {"type changes: points, lines, triangles",
     [](const Scene& s) {
         Coloured(s.a, PR_POINTLIST, 4, 0xFFFFFFFFu);
         Coloured(s.a, PR_POINTLIST, 4, 0xFFFFFFFFu);
         Coloured(s.a, PR_LINELIST, 4, 0xFFFFFFFFu);
         Coloured(s.a, PR_TRIANGLELIST, 3, 0xFFFFFFFFu);
         Coloured(s.a, PR_LINELIST, 2, 0xFFFFFFFFu);
     }},
    {"line strips never join, even after a list of their kind",
     [](const Scene& s) {
         Coloured(s.a, PR_LINELIST, 2, 0xFFFFFFFFu);
         Coloured(s.a, PR_LINELIST, 2, 0xFFFFFFFFu);
         Coloured(s.a, PR_LINESTRIP, 4, 0xFFFFFFFFu);
         Coloured(s.a, PR_LINESTRIP, 4, 0xFFFFFFFFu);
         Coloured(s.a, PR_LINESTRIP, 3, 0xFFFFFFFFu);
     }},
    {"fans and strips between lists are listed first",
     [](const Scene& s) {
         Textured(s.a, PR_TRIANGLELIST, 6, 0xFFFFFFFFu);
         Textured(s.a, PR_TRIANGLEFAN, 6, 0xFFFFFFFFu);
         Textured(s.a, PR_TRIANGLELIST, 6, 0xFFFFFFFFu);
         Textured(s.a, PR_TRIANGLESTRIP, 7, 0xFFFFFFFFu);
         Textured(s.a, PR_TRIANGLESTRIP, 5, 0xFFFFFFFFu);
         Textured(s.a, PR_TRIANGLELIST, 3, 0xFFFFFFFFu);
         Coloured(nullptr, PR_TRIANGLEFAN, 5, 0xFF0000FFu);
         Coloured(nullptr, PR_TRIANGLELIST, 3, 0xFF0000FFu);
     }},
    {"state changes between reservations",
     [](const Scene& s) {
         Textured(s.a, PR_TRIANGLELIST, 6, 0xFFFFFFFFu);
         GR_SetAlphaTest(true);
         Textured(s.a, PR_TRIANGLELIST, 6, 0xFFFFFFFFu);
         Textured(s.a, PR_TRIANGLELIST, 6, 0xFFFFFFFFu);
         GR_SetAlphaTest(false);
         Textured(s.a, PR_TRIANGLELIST, 6, 0xFFFFFFFFu);
         GR_SetBlendMode(1);
         Textured(s.a, PR_TRIANGLELIST, 6, 0xFFFFFFFFu);
         GR_SetBlendMode(0);
         GR_SetTextureFilter(true);
         Textured(s.a, PR_TRIANGLELIST, 6, 0xFFFFFFFFu);
         GR_SetTextureFilter(false);
         Textured(s.a, PR_TRIANGLELIST, 6, 0xFFFFFFFFu);
     }},
    {"empty, given back and negative reservations",
     [](const Scene& s) {
         Textured(s.a, PR_TRIANGLELIST, 6, 0xFFFFFFFFu);
         GR_Batch_Alloc(PR_TRIANGLELIST, s.a, kVertexTextured, 0);
         GR_Batch_Alloc(PR_TRIANGLELIST, s.a, kVertexTextured, -3);
         Textured(s.a, PR_TRIANGLELIST, 12, 0xFFFFFFFFu);
         GR_Batch_Unreserve(6);
         Textured(s.a, PR_TRIANGLELIST, 6, 0xFF808080u);
     }},
    // Past the most one draw takes and past what the store holds, from an
    // empty store and from a full one.
    {"a run of quads past the vertex limit",
     [](const Scene& s) {
         for (int i = 0; i < 4000; ++i) Textured(s.a, PR_TRIANGLELIST, 6, i == 3000 ? 0xFFFFFF00u : 0xFFFFFFFFu);
         for (int i = 0; i < 2000; ++i) Textured(s.a, PR_TRIANGLELIST, 6, 0xFFFFFFFFu);
         Textured(s.a, PR_TRIANGLELIST, GR_Batch_MaxVertices(), 0xFFFFFFFFu);
         Textured(s.a, PR_TRIANGLELIST, 1, 0xFFFFFFFFu);
         for (int i = 0; i < 3000; ++i) Coloured(nullptr, PR_TRIANGLELIST, 9, 0xFF00FF00u);
     }},
};

// Every call the device saw, each draw followed by the bytes it drew.
std::vector<std::string> Seen(gfx::RecordingDevice* rec)
{
    const std::vector<gfx::RecordingDevice::DrawnVertices> drawn = rec->Drawn();
    std::vector<std::string> out;
    size_t next = 0;
    for (size_t i = 0; i < rec->calls.size(); ++i) {
        out.push_back(rec->calls[i]);
        if (next == drawn.size() || drawn[next].line != i) continue;
        const gfx::RecordingDevice::DrawnVertices& d = drawn[next++];
        if (!d.bytes) {
            out.push_back("(outside the buffer)");
            continue;
        }
        std::string hex;
        char digits[3];
        for (size_t k = 0; k < d.size(); ++k) {
            std::snprintf(digits, sizeof digits, "%02x", d.bytes[k]);
            hex += digits;
        }
        out.push_back(hex);
    }
    return out;
}
}  // namespace

TEST_F(BatchFastPathTest, TheDeviceSeesWhatTheSlowWayGivesIt)
{
    // The slow way, then the fast ones: sixteen bytes a step, and 32 where
    // the processor has such words.
    struct Way {
        bool fast, wide;
        const char* name;
    };
    const Way ways[] = {
        {false, false, "slow"}, {true, false, "fast, 16-byte words"}, {true, true, "fast, widest words"}};
    for (const Case& c : kCases) {
        std::vector<std::string> seen[3];
        BatchCounters counters[3];
        for (int w = 0; w < 3; ++w) {
            // A new device for each run, so that every run hands out the same handles.
            GR_Shutdown();
            ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 48, 0));
            GR_Batch_SetFastPaths(ways[w].fast);
            GR_Batch_SetWideCopy(ways[w].wide);
            Scene scene{D3DTexture_Create(8, 8, 0, 0, TK_RGBA8), D3DTexture_Create(8, 8, 0, 0, TK_RGBA8)};
            GR_SetTexture(0, scene.a);  // made on the device before the script
            GR_SetTexture(0, scene.b);
            rec()->calls.clear();
            const BatchCounters before = GR_Batch_Counters();
            c.script(scene);
            GR_Batch_Flush();
            seen[w] = Seen(rec());
            counters[w] = GR_Batch_Counters();
            counters[w].reservations -= before.reservations;
            counters[w].drawCalls -= before.drawCalls;
            D3DTexture_Free(scene.a);
            D3DTexture_Free(scene.b);
            GR_Batch_SetFastPaths(true);
            GR_Batch_SetWideCopy(true);
        }
        ASSERT_FALSE(seen[0].empty()) << c.name;
        for (int w = 1; w < 3; ++w) {
            EXPECT_EQ(counters[w].reservations, counters[0].reservations) << c.name << ", " << ways[w].name;
            EXPECT_EQ(counters[w].drawCalls, counters[0].drawCalls) << c.name << ", " << ways[w].name;
            ASSERT_EQ(seen[w].size(), seen[0].size()) << c.name << ", " << ways[w].name;
            for (size_t i = 0; i < seen[0].size(); ++i)
                ASSERT_EQ(seen[w][i], seen[0][i]) << c.name << ", " << ways[w].name << ", line " << i;
        }
    }
}

// The comparison above means something only when the switch does route every
// reservation the slow way, and the fast way is open otherwise.
TEST_F(BatchFastPathTest, TheSwitchClosesTheFastWay)
{
    D3DTexture* t = D3DTexture_Create(8, 8, 0, 0, TK_RGBA8);
    Textured(t, PR_TRIANGLELIST, 6, 0xFFFFFFFFu);
    EXPECT_NE(g_VertexBatch.fastEnd, 0u);
    GR_Batch_SetFastPaths(false);
    EXPECT_EQ(g_VertexBatch.fastEnd, 0u);
    Textured(t, PR_TRIANGLELIST, 6, 0xFFFFFFFFu);
    EXPECT_EQ(g_VertexBatch.fastEnd, 0u);
    GR_Batch_SetFastPaths(true);
    Textured(t, PR_TRIANGLELIST, 6, 0xFFFFFFFFu);
    const uint32_t open = std::min(g_VertexBatch.capacity, GR_Batch_SubmitVertices()) + 1;
    EXPECT_EQ(g_VertexBatch.fastEnd, open);
    // A line strip or a fan awaiting its list form closes it.
    Coloured(t, PR_LINESTRIP, 3, 0xFFFFFFFFu);
    EXPECT_EQ(g_VertexBatch.fastEnd, 0u);
    Textured(t, PR_TRIANGLEFAN, 4, 0xFFFFFFFFu);
    EXPECT_EQ(g_VertexBatch.fastEnd, 0u);
    GR_Batch_Settle();
    EXPECT_EQ(g_VertexBatch.fastEnd, std::min(g_VertexBatch.capacity, GR_Batch_SubmitVertices()) + 1);
    D3DTexture_Free(t);
}
