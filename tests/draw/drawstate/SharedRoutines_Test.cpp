// The family's shared routines: array results, sprite draw arguments and the
// sized text form of a value.
#include <gtest/gtest.h>

#include <cstring>

#include "DrawState_Support.h"
#include "draw/Graphics_Builtins.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "runtime/Array_Ref.h"
#include "runtime/Error_Report.h"
#include "world/Instance.h"
#include "runtime/MemoryManager.h"
#include "runtime/Value_Convert.h"

using namespace drawstate_test;

// These suites run in the draw-state tests' fixture.
using SharedRoutinesTest = drawstate_test::GraphicsBuiltinsTest;

TEST_F(SharedRoutinesTest, ArrayResultsHoldOneRowOfNumbersOrTexts)
{
    Result r;
    const double values[] = {0.25, -3, 7};
    ReturnRealArray(r.v, 3, values);
    ASSERT_EQ(r.Kind(), uint32_t(VALUE_ARRAY));
    ASSERT_EQ(r.v.pArr->m_rowCount, 1);
    ASSERT_EQ(r.v.pArr->m_rows[0].length, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RValue_GetReal(RValue_ArrayElementPtr(&r.v, i)), values[i]);

    // Replaces what the result held.
    const ReturnValueItem items[] = {{1, nullptr}, {0, "name"}, {-2, nullptr}};
    ReturnValueArray(r.v, 3, items);
    ASSERT_EQ(r.Kind(), uint32_t(VALUE_ARRAY));
    ASSERT_EQ(r.v.pArr->m_rows[0].length, 3);
    EXPECT_EQ(RValue_GetReal(RValue_ArrayElementPtr(&r.v, 0)), 1);
    RValue* text = RValue_ArrayElementPtr(&r.v, 1);
    ASSERT_EQ(text->Kind(), uint32_t(VALUE_STRING));
    EXPECT_STREQ(RValue_GetStringText(text), "name");
    EXPECT_EQ(RValue_GetReal(RValue_ArrayElementPtr(&r.v, 2)), -2);
}

TEST_F(SharedRoutinesTest, SpriteDrawArgumentsTakeTheImageIndexForNegativeSubImages)
{
    ASSERT_TRUE(Sprite_ResizeList(2));
    Sprite_SetSlot(1, new CSprite(), "spr_test");
    CInstance* self = new CInstance(0, 0, 100001, -1, false);

    const struct {
        double sprite, sub;
        float imageIndex;
        int32_t expectedSub;
    } cases[] = {{1, 3, 9.5f, 3}, {1, -1, 2.7f, 2}, {1, -1, -0.5f, -1}, {1, -0.5, 4.2f, 0}};
    for (const auto& c : cases) {
        self->m_imageIndex = c.imageIndex;
        RValue args[2];
        RValue_InitReal(&args[0], c.sprite);
        RValue_InitReal(&args[1], c.sub);
        int32_t sprite = -9, sub = -9;
        Error_SetOccurred(false);
        EXPECT_TRUE(Sprite_GetDrawArgs(self, args, &sprite, &sub));
        EXPECT_EQ(sprite, 1);
        EXPECT_EQ(sub, c.expectedSub) << c.sub << " / " << c.imageIndex;
        EXPECT_FALSE(Error_Occurred());
    }

    for (double missing : {0.0, 2.0, -1.0}) {
        RValue args[2];
        RValue_InitReal(&args[0], missing);
        RValue_InitReal(&args[1], 0);
        int32_t sprite = -9, sub = -9;
        Error_SetOccurred(false);
        EXPECT_FALSE(Sprite_GetDrawArgs(self, args, &sprite, &sub)) << missing;
        EXPECT_TRUE(Error_Occurred());
        EXPECT_NE(std::strstr(Error_GetLast(), "Trying to draw non-existing sprite."), nullptr);
        EXPECT_FALSE(Error_IsAborting());
    }
    delete self;
    Sprite_FreeAll();
}

TEST_F(SharedRoutinesTest, SizedTextGrowsPastItsCapacityAndIsCutToItsLength)
{
    RValue number;
    RValue_InitReal(&number, 12.5);
    char* a = Value_ToNewTextSized(&number, 1024);
    EXPECT_STREQ(a, "12.50");
    LX_FREE(a);

    RValue text;
    RValue_InitString(&text, "a text longer than the first block");
    char* b = Value_ToNewTextSized(&text, 4);
    EXPECT_STREQ(b, "a text longer than the first block");
    LX_FREE(b);
    RValue_Free(&text);
}
