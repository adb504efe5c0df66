// Virtual keys listed in options.ini: the buttons fill free slots of a table
// made before the input starts, which keeps them.
#include <gtest/gtest.h>

#include "library/ini/IniFile.h"
#include "runtime/Constants.h"
#include "shell/VirtualKey_Ini.h"
#include "world/IO_VirtualKeys.h"

TEST(VirtualKeyIni, ButtonsFillSlotsWithKeysAndMouseButtonsByName)
{
    InitConstants(true);
    IO_DestroyVirtualKeys();
    IniFile* ini = new IniFile();
    ini->ParseText("[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=6\nTEXTURE=pad.png\n"
                   "[IO_BUTTON_0]\nX=10\nY=20\nW=30\nH=40\nU=1\nV=2\nKEY=VK_LEFT\n"
                   "[IO_BUTTON_1]\nKEY=A\n"
                   "[IO_BUTTON_2]\nKEY=MB_RIGHT\nBUTTON=MB_RIGHT\n"
                   "[IO_BUTTON_3]\nKEY=vk_left\nBUTTON=mb_left\n"
                   "[IO_BUTTON_4]\nKEY=VK_NOSUCHKEY\n"
                   "[IO_BUTTON_5]\n");
    IO_LoadVirtualKeys(ini);
    delete ini;
    struct Expect {
        int left, top, right, bottom, u, v, key, button;
    } expected[] = {
        {10, 20, 40, 60, 1, 2, 37, 0},
        {0, 0, 0, 0, 0, 0, 'A', 0},
        {0, 0, 0, 0, 0, 0, 0, 2},
        {0, 0, 0, 0, 0, 0, 'v', 0},  // only upper-case prefixes name constants
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (int i = 0; i < 6; ++i) {
        const VirtualKey* k = IO_GetVirtualKey(i);
        ASSERT_NE(k, nullptr);
        const Expect& e = expected[i];
        EXPECT_EQ(k->flags, kVirtualKeyInUse) << i;
        EXPECT_EQ(k->left, e.left) << i;
        EXPECT_EQ(k->top, e.top) << i;
        EXPECT_EQ(k->right, e.right) << i;
        EXPECT_EQ(k->bottom, e.bottom) << i;
        EXPECT_EQ(k->u, e.u) << i;
        EXPECT_EQ(k->v, e.v) << i;
        EXPECT_EQ(k->key, e.key) << i;
        EXPECT_EQ(k->button, e.button) << i;
    }
    EXPECT_EQ(IO_GetVirtualKey(6)->flags, 0);
    EXPECT_STREQ(IO_VirtualKeyTexture(), "pad.png");
    // The input start keeps the table and what the options file put in it.
    IO_CreateVirtualKeys();
    EXPECT_EQ(IO_GetVirtualKey(0)->key, 37);
    IO_DestroyVirtualKeys();
}
