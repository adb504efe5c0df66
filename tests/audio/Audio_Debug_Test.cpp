// The audio debug overlay: the switches in the overlay's flag word, and the
// source table and sync-group overlay as they reach the recording graphics
// device (text decoded back from the glyph sheet's cells).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Audio_Fixture.h"
#include "audio/Audio_Debug.h"
#include "audio/Audio_Ogg.h"
#include "audio/Audio_Queue.h"
#include "library/buffer/Buffer_Table.h"
#include "platform/Gfx_DeviceRecorder.h"
#include "render/Graphics_DisplayM.h"
#include "render/Overlay_Draw.h"
#include "render/Texture_Builtin.h"
#include "render/VertexBuilderM.h"
#include "runtime/IBuffer.h"
#include "shell/Debug_Overlay.h"
#include "Test_Paths.h"

namespace {

gfx::RecordingDevice* s_device = nullptr;
gfx::Device* MakeDevice(SDL_Window*, const char**)
{
    s_device = new gfx::RecordingDevice();
    return s_device;
}

struct Quad {  // one glyph: top-left corner, colour, texture corner
    float x, y;
    uint32_t colour;
    float u, v;
};
struct Box {
    float x, y, w, h;
    uint32_t colour;
};
struct Drawn {
    std::vector<Quad> glyphs;
    std::vector<Box> boxes;
};

// The draws the device saw since `from`, as glyph quads and filled boxes.
Drawn Decode(size_t from)
{
    Drawn out;
    unsigned buffer = 0, stride = 0, offset = 0;
    const auto& calls = s_device->calls;
    for (size_t i = from; i < calls.size(); ++i) {
        const std::string& line = calls[i];
        if (line.rfind("IASetVertexBuffer ", 0) == 0) {
            sscanf(line.c_str(), "IASetVertexBuffer %u %u %u", &buffer, &stride, &offset);
            continue;
        }
        if (line.rfind("Draw ", 0) != 0) continue;
        unsigned count = 0, first = 0;
        sscanf(line.c_str(), "Draw %u %u", &count, &first);
        const uint8_t* p = s_device->Memory(buffer)->data() + offset;
        if (stride != 24) continue;
        // Quads arrive as list triangles, six vertices each, boxes and glyphs
        // in one draw when they share a page: a box samples one texel at all
        // its corners, a glyph spans its cell.
        for (unsigned k = 0; k + 6 <= count; k += 6) {
            VertexTextured v[6];
            memcpy(v, p + size_t(k) * 24, sizeof v);
            bool oneTexel = true;
            float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
            for (const VertexTextured& c : v) {
                oneTexel = oneTexel && c.u == v[0].u && c.v == v[0].v;
                x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
                y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
            }
            if (oneTexel)
                out.boxes.push_back({x0, y0, x1 - x0, y1 - y0, v[0].colour});
            else
                out.glyphs.push_back({v[0].x, v[0].y, v[0].colour, v[0].u, v[0].v});
        }
    }
    return out;
}

// Whether `text` was drawn from (x, y) in that colour, glyph by glyph.
bool HasText(const Drawn& d, float x, float y, uint32_t colour, const std::string& text)
{
    float pen = std::trunc(x);
    for (unsigned char c : text) {
        const uint8_t* cell = BuiltinImages_GlyphCell(c);
        if (!cell) return false;
        if (c != ' ') {
            bool found = false;
            for (const Quad& q : d.glyphs)
                found = found || (q.x == pen && q.y == std::trunc(y) && q.colour == colour && q.u == cell[0] / 256.0f &&
                                  q.v == cell[1] / 128.0f);
            if (!found) return false;
        }
        pen += cell[2];
    }
    return true;
}

bool HasBox(const Drawn& d, float x, float y, float w, float h, uint32_t colour)
{
    for (const Box& b : d.boxes)
        if (b.x == x && b.y == y && b.w == w && b.h == h && b.colour == colour) return true;
    return false;
}

}  // namespace

class AudioDebugTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        GR_SetDeviceFactory(MakeDevice);
        ASSERT_TRUE(GR_D3D_Init(nullptr, 640, 480, 0));
        Overlay_Init();
        m_savedFlags = g_CommandLine.debugOverlayFlags;
    }
    void TearDown() override
    {
        g_CommandLine.debugOverlayFlags = m_savedFlags;
        COggAudio::SetDebugSyncGroup(-1);
        COggAudio::Shutdown();
        for (int32_t b : m_buffers) {
            if (IBuffer* p = Buffer_Get(b)) p->m_UseCount = 0;
            Buffer_Free(b);
        }
        Audio_ResetState();
        GR_Shutdown();
        GR_SetDeviceFactory(nullptr);
        s_device = nullptr;
        AudioTest::TearDown();
    }
    template <typename F>
    Drawn Capture(F&& draw)
    {
        GR_Batch_Flush();
        const size_t from = s_device->calls.size();
        Overlay_BeginDraw();
        draw();
        Overlay_EndDraw();
        GR_Batch_Flush();
        return Decode(from);
    }
    int32_t Samples(size_t n, int16_t value)
    {
        const std::vector<uint8_t> bytes = audiotest::Samples16(std::vector<int16_t>(n, value));
        const int32_t index = Buffer_Create(int32_t(bytes.size()), 0, 1);
        memcpy(Buffer_Get(index)->m_pData, bytes.data(), bytes.size());
        m_buffers.push_back(index);
        return index;
    }
    std::vector<int32_t> m_buffers;
    uint32_t m_savedFlags = 0;
};

TEST_F(AudioDebugTest, TextToolsStepTabsAndStopAtTheMaximum)
{
    const float wa = BuiltinImages_GlyphCell('a')[2], wb = BuiltinImages_GlyphCell('b')[2];
    float width = 0, outlined = 0;
    const Drawn d = Capture([&] {
        width = Overlay_DrawText(3.7f, 20.2f, 1, 1, 0xFF0000FF, "a\tb", 100);
        Overlay_DrawText(0, 40, 1, 1, 0xFF00FF00, "ab", 1);
        outlined = Overlay_PrintOutlined(0, 60, 0xFF000000, 0xFFFFFFFF, "%c", 'b');
        Overlay_DrawText(0, 80, 1, 1, 0xFFFF0000, "\x01\xc8", 10);  // no glyphs: nothing drawn
    });
    EXPECT_TRUE(HasText(d, 3, 20, 0xFF0000FF, "a"));
    EXPECT_TRUE(HasText(d, 64, 20, 0xFF0000FF, "b"));  // the tab goes to the next multiple of 64
    EXPECT_FLOAT_EQ(width, 64 + wb - 3);  // measured from the truncated start
    EXPECT_TRUE(HasText(d, 0, 40, 0xFF00FF00, "a"));
    EXPECT_FALSE(HasText(d, wa, 40, 0xFF00FF00, "b"));
    EXPECT_EQ(outlined, wb + 2);
    for (float x : {-1.0f, 1.0f})
        for (float y : {59.0f, 61.0f}) EXPECT_TRUE(HasText(d, x, y, 0xFF000000, "b"));
    EXPECT_EQ(d.glyphs.size(), 1u + 1u + 1u + 5u);
    EXPECT_EQ(Overlay_TextWidth("ab", 100), int32_t(wa + wb));
    EXPECT_EQ(Overlay_TextWidth("ab\xc8", 1), int32_t(wa));
}

TEST_F(AudioDebugTest, SwitchesReplaceTheWholeFlagWord)
{
    struct Case {
        uint32_t before;
        void (*set)();
        uint32_t after;
        int32_t syncGroup;
    };
    const Case cases[] = {
        {2, [] { Audio_SetDebug(true); }, 16, -1},
        {2 | 16, [] { Audio_SetDebug(false); }, 0, -1},
        {2, [] { Audio_SyncGroupDebug(3); }, 32, 3},
        {32 | 1, [] { Audio_SyncGroupDebug(-1); }, 0, -1},
    };
    for (const Case& c : cases) {
        g_CommandLine.debugOverlayFlags = c.before;
        COggAudio::SetDebugSyncGroup(-1);
        c.set();
        EXPECT_EQ(g_CommandLine.debugOverlayFlags, c.after) << c.before;
        EXPECT_EQ(COggAudio::DebugSyncGroup(), c.syncGroup) << c.before;
    }
}

TEST_F(AudioDebugTest, SourceTableRowsFollowTheStates)
{
    const int32_t playing = AddTone("playing", 48000);
    Audio_GetSoundData(playing)->fileName = String_Duplicate("tone.wav");
    const int32_t v1 = Audio_PlaySimpleSound(playing, 1.0, 1);
    const int32_t v2 = Audio_PlaySimpleSound(playing, 1.0, 1);
    Audio_PauseSound(v2);
    // A queue of two buffers, 4,800 frames into the first.
    const int32_t queue = Audio_CreatePlayQueue(4, 48000, 0);
    Audio_QueueBufferSound(queue, Samples(9600, 100), 0, 0);
    Audio_QueueBufferSound(queue, Samples(4800, 100), 0, 0);
    const int32_t v4 = Audio_PlaySimpleSound(queue, 1.0, 0);
    const int32_t v3 = Audio_PlaySimpleSound(playing, 1.0, 0);
    Audio_StopSound(v3);  // a soft stop: the third tick stops it for good
    for (int i = 0; i < 3; ++i) Audio_Tick();
    Mix(4800);
    const uint32_t s1 = SourceOf(v1), s2 = SourceOf(v2), s3 = SourceOf(v3), s4 = SourceOf(v4);
    ASSERT_EQ(SourceInt(s3, AL_SOURCE_STATE), AL_STOPPED);

    const Drawn d = Capture([] { AudioDebug_Draw(); });
    const float h = float(Overlay_LineHeight());
    EXPECT_EQ(h, float(BuiltinImages_GlyphCell('@')[3] + 2));
    EXPECT_TRUE(HasText(d, 10, 100, 0xFFFFFFFF, "Audio Debug!"));
    EXPECT_TRUE(HasText(d, 9, 99, 0x0FF00000, "Audio Debug!"));  // the outline
    EXPECT_TRUE(HasText(d, 10, 114, 0xFFFFFFFF, "Active Sources"));
    const float w3 = float(Overlay_TextWidth("MMM", 3)), w5 = float(Overlay_TextWidth("MMMMM", 5)),
                w8 = float(Overlay_TextWidth("MMMMMMMM", 8));
    struct Row {
        uint32_t source;
        uint32_t colour;
        std::string buffer, name;
    };
    const std::string tone = std::to_string(Audio_GetSoundData(playing)->mixerBuffer);
    const std::string first = std::to_string(Audio_GetSoundData(kAudioBufferSoundBase)->mixerBuffer);
    // Sources in list order; those that never played (all the rest) have no row.
    const Row rows[] = {
        {s1, 0xFFFFFFFF, tone, "tone.wav  "},
        {s2, 0xFF00FFFF, tone, "tone.wav  "},
        {s4, 0xFFFFFFFF, first, "test      "},  // the mixer's name of a buffer never named
        {s3, 0xFF0000FF, "-1", "none      "},   // released: not in use
    };
    ASSERT_LT(s1, s2);
    ASSERT_LT(s2, s4);
    ASSERT_LT(s4, s3);
    for (size_t i = 0; i < 4; ++i) {
        const Row& r = rows[i];
        const float y = 128.0f + h * float(i);
        SCOPED_TRACE(i);
        EXPECT_TRUE(HasText(d, 10, y, r.colour, std::to_string(r.source)));
        EXPECT_TRUE(HasText(d, w3 + 10, y, r.colour, r.buffer));
        EXPECT_TRUE(HasText(d, 4 * w3 + 10, y, r.colour, "65536"));
        EXPECT_TRUE(HasText(d, 4 * w3 + w5 + 10, y, r.colour, r.name));
    }
    // Nothing drawn below the last row.
    for (const Quad& q : d.glyphs) EXPECT_LT(q.y, 128.0f + 4 * h + 2);
    // The queue's row: processed 0, queued 2, position 4,800 = 0x12c0, and a
    // box per buffer with the mark half way through the first.
    const float y = 128.0f + 2 * h;
    EXPECT_TRUE(HasText(d, 2 * w3 + 10, y, 0xFFFFFFFF, "0"));
    EXPECT_TRUE(HasText(d, 3 * w3 + 10, y, 0xFFFFFFFF, "2"));
    EXPECT_TRUE(HasText(d, 4 * w3 + w5 + 2 * w8 + 10, y, 0xFFFFFFFF, "000012c0"));
    const float x0 = 4 * w3 + w5 + 3 * w8 + 10;
    EXPECT_TRUE(HasBox(d, x0, y, 100, h, 0xFFFFFFFF));
    EXPECT_TRUE(HasBox(d, x0 + 105, y, 100, h, 0xFFFFFFFF));
    EXPECT_TRUE(HasBox(d, x0 + 50, y, 1, h, 0xFFFF0000));
    EXPECT_EQ(d.boxes.size(), 3u);
}

TEST_F(AudioDebugTest, SyncGroupOverlayWithoutAGroupCountsTheSlots)
{
    const Drawn none = Capture([] { COggAudio::DrawDebug(); });
    EXPECT_TRUE(none.glyphs.empty());
    COggAudio::SetDebugSyncGroup(5);
    const Drawn d = Capture([] { Audio_DrawSyncGroupDebug(); });
    EXPECT_TRUE(HasText(d, 10, 100, 0xFFFFFFFF, "Audio Sync Count " + std::to_string(COggAudio::SyncGroupSlots())));
    EXPECT_TRUE(d.boxes.empty());
}

TEST_F(AudioDebugTest, SyncGroupOverlayListsItsSounds)
{
    std::ifstream in(std::string(LX_OGG_FIXTURE_DIR) + "/sync_a.ogg", std::ios::binary);
    std::vector<uint8_t> entry;
    const std::vector<uint8_t> ogg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    audiotest::Put32(entry, uint32_t(ogg.size()));
    entry.insert(entry.end(), ogg.begin(), ogg.end());
    m_images.push_back(entry);
    auto* r = new AudioSoundData();
    r->streamed = 1;
    r->mixerBuffer = 0;
    r->data = m_images.back().data();
    Audio_State().sounds.push_back(r);
    Audio_State().names.push_back(String_Duplicate("a"));
    Audio_PrepareSoundData(r, 0);
    const int32_t group = Audio_CreateSyncGroup(false);
    ASSERT_GE(group, 0);
    ASSERT_EQ(Audio_PlayInSyncGroup(group, int32_t(Audio_State().sounds.size() - 1)), 0);
    Audio_SyncGroupDebug(group);
    const float h = float(Overlay_LineHeight());
    // Not started: the group's source has never played, so the line is yellow.
    const Drawn d = Capture([] { Audio_DrawSyncGroupDebug(); });
    EXPECT_TRUE(HasText(d, 10, 100, 0xFFFFFFFF,
                        "Audio Sync Count " + std::to_string(COggAudio::SyncGroupSlots()) + " Debug " +
                            std::to_string(group) + ", 1 channels, 0 fails"));
    EXPECT_TRUE(HasText(d, 11, 101, 0xFF000000, "Audio Sync Count"));
    EXPECT_TRUE(HasText(d, 10, 100 + 2 * h, 0xFFFFFFFF, "0 buffers queued"));
    EXPECT_TRUE(HasText(d, 10, 100 + 4 * h, 0xFF00FFFF, "Channel 0 : a : 0 bytes"));
}

TEST_F(AudioDebugTest, TheFrameEndDrawsWhatTheFlagsAsk)
{
    g_CommandLine.debugOverlayFlags = 0;
    GR_Batch_Flush();
    size_t from = s_device->calls.size();
    DebugOverlay_EndFrame();
    GR_Batch_Flush();
    EXPECT_TRUE(Decode(from).glyphs.empty());
    // The shell's frame end draws the audio displays of bits 16 and 32.
    const std::string count = "Audio Sync Count " + std::to_string(COggAudio::SyncGroupSlots());
    const struct {
        void (*set)();
        std::string shown, hidden;
    } cases[] = {
        {[] { Audio_SetDebug(true); }, "Audio Debug!", count},
        {[] { Audio_SyncGroupDebug(5); }, count, "Audio Debug!"},
    };
    for (const auto& c : cases) {
        c.set();
        from = s_device->calls.size();
        DebugOverlay_EndFrame();
        GR_Batch_Flush();
        const Drawn d = Decode(from);
        EXPECT_TRUE(HasText(d, 10, 100, 0xFFFFFFFF, c.shown));
        EXPECT_FALSE(HasText(d, 10, 100, 0xFFFFFFFF, c.hidden));
    }
}
