// Virtual keys: the per-step hit test against the frame's pointer records,
// the flags it adds to the keyboard and mouse state, and the saved block.
#include <gtest/gtest.h>

#include "render/Window_Views.h"
#include "runtime/IBuffer.h"
#include "runtime/RValue.h"
#include "world/IO_Main.h"
#include "world/IO_VirtualKeys.h"

namespace {
bool NoKeyDown(int) { return false; }
void NoCursor(int* x, int* y) { *x = *y = 0; }

struct VirtualKeysTest : ::testing::Test {
    void SetUp() override
    {
        static const IOPoll poll = {NoKeyDown, NoCursor};
        IO_SetPoll(&poll);
        IO_Init();
        // Window to GUI: halved, so a window point (2x, 2y) is GUI (x, y).
        float m[16] = {};
        m[0] = m[5] = 0.5f;
        m[10] = m[15] = 1.0f;
        Gui_SetWindowToGui(m);
    }
    void TearDown() override
    {
        IO_End();
        IO_SetPoll(nullptr);
        IO_ClearPointerTables();
        float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        Gui_SetWindowToGui(identity);
    }
    // A step with the pointers of the frame down at the window points given.
    static void Step(std::initializer_list<std::pair<int, int>> down)
    {
        IO_ClearPointerTables();
        int i = 0;
        for (auto [x, y] : down) g_PointerTableFrame[i++] = {int32_t(0x80000003u), x, y, {0, 0}};
        IO_Update();
    }
};
}  // namespace

TEST_F(VirtualKeysTest, AHeldKeyIsPressedThenDownThenReleased)
{
    ASSERT_EQ(IO_AddVirtualKey(10, 10, 20, 20, 'A'), 1);
    struct Expect {
        bool pressed, down, released;
    };
    const std::pair<int, int> inside{40, 40}, outside{100, 100};
    Step({inside});
    EXPECT_TRUE(IO_KeyPressed('A'));
    EXPECT_FALSE(IO_KeyDown('A'));
    Step({inside});
    EXPECT_FALSE(IO_KeyPressed('A'));
    EXPECT_TRUE(IO_KeyDown('A'));
    Step({outside});
    EXPECT_TRUE(IO_KeyReleased('A'));
    EXPECT_FALSE(IO_KeyDown('A'));
    Step({});
    EXPECT_FALSE(IO_KeyReleased('A'));
    // The pointer record is consumed: nothing later sees it.
    Step({inside});
    EXPECT_EQ(g_PointerTableFrame[0].state, 0);
}

TEST_F(VirtualKeysTest, EverySlotReactsHiddenOrShownAndButtonsDriveDeviceZero)
{
    // Fill the table so the last key sits in slot 127; only it covers the point.
    for (int i = 0; i < kVirtualKeySlots - 2; ++i) IO_AddVirtualKey(500, 500, 1, 1, 0);
    const int mouseKey = IO_AddVirtualKey(0, 0, 10, 10, 0);
    IO_GetVirtualKey(mouseKey - 1)->button = 2;
    const int letter = IO_AddVirtualKey(20, 0, 10, 10, 'Z');
    EXPECT_EQ(letter, kVirtualKeySlots);
    Step({{50, 10}, {4, 4}});
    EXPECT_TRUE(IO_KeyPressed('Z'));
    EXPECT_TRUE(IO_ButtonPressed(2, 0));
    Step({{50, 10}, {4, 4}});
    EXPECT_TRUE(IO_KeyDown('Z'));
    EXPECT_TRUE(IO_ButtonDown(2, 0));
    // A key with neither a key nor a button drives nothing.
    IO_ClearVirtualKeys();
    IO_AddVirtualKey(0, 0, 10, 10, 0);
    Step({{4, 4}});
    EXPECT_EQ(IO_CheckButtonPressed(-1, 0), 0);
    EXPECT_EQ(Keyboard_CheckPressed(1), 0);
}

TEST_F(VirtualKeysTest, TheSavedBlockRoundTripsAndIsCheckedOnLoad)
{
    IO_AddVirtualKey(1, 2, 3, 4, 65);
    IO_GetVirtualKey(0)->flags |= kVirtualKeyShown;
    IBuffer* buffer = new IBuffer(8192, eBuffer_Grow, 1);
    IO_SaveVirtualKeys(buffer);
    EXPECT_EQ(buffer->m_Position, 8 + kVirtualKeySlots * 44);
    IO_ClearVirtualKeys();
    buffer->Seek(0, 0);
    ASSERT_TRUE(IO_LoadVirtualKeysState(buffer));
    const VirtualKey* k = IO_GetVirtualKey(0);
    EXPECT_EQ(k->flags, kVirtualKeyInUse | kVirtualKeyShown);
    EXPECT_EQ(k->right, 4);
    EXPECT_EQ(k->bottom, 6);
    EXPECT_EQ(k->key, 65);
    EXPECT_EQ(IO_GetVirtualKey(5)->index, 5);

    struct Case {
        int32_t tag, count;
        const char* what;
    } refused[] = {{851, 128, "wrong tag"}, {852, 129, "more slots than the table"}, {852, 100, "bytes missing"}};
    for (const Case& c : refused) {
        buffer->Seek(0, 0);
        RValue v;
        RValue_InitReal(&v, c.tag);
        buffer->Write(eBuffer_S32, &v);
        RValue_InitReal(&v, c.count);
        buffer->Write(eBuffer_S32, &v);
        IBuffer* cut = new IBuffer(8 + 44 * 50, eBuffer_Fixed, 1);
        buffer->Seek(0, 0);
        for (int i = 0; i < 8 + 44 * 50; ++i) {
            RValue b;
            RValue_InitReal(&b, 0);
            buffer->Read(eBuffer_U8, &b);
            cut->Write(eBuffer_U8, &b);
        }
        cut->Seek(0, 0);
        EXPECT_FALSE(IO_LoadVirtualKeysState(cut)) << c.what;
        delete cut;
    }
    delete buffer;
}
