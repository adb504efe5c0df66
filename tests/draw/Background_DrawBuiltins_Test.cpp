// The draw_background* entries of the graphics family: each registered with
// its own routine and argument count, and each taking a call with another
// count as the family takes it.
#include <string>
#include <vector>

#include "support/Backgrounds_Support.h"
#include "draw/Background_Builtins.h"
#include "draw/Graphics_Builtins.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "support/Builtin_Call.h"

namespace {

struct Entry {
    const char* name;
    PFUNC_BUILTIN routine;
    int32_t count;
};

const Entry kEntries[] = {
    {"draw_background", F_DrawBackground, 3},
    {"draw_background_ext", F_DrawBackgroundExt, 8},
    {"draw_background_general", F_DrawBackgroundGeneral, 15},
    {"draw_background_part", F_DrawBackgroundPart, 7},
    {"draw_background_part_ext", F_DrawBackgroundPartExt, 11},
    {"draw_background_stretched", F_DrawBackgroundStretched, 5},
    {"draw_background_stretched_ext", F_DrawBackgroundStretchedExt, 7},
    {"draw_background_tiled", F_DrawBackgroundTiled, 3},
    {"draw_background_tiled_ext", F_DrawBackgroundTiledExt, 7},
};

struct DrawEntriesTest : BackgroundsTest {
    void SetUp() override
    {
        BackgroundsTest::SetUp();
        Graphics_RegisterBuiltins();
    }
};

}  // namespace

TEST_F(DrawEntriesTest, RegisteredWithTheirRoutinesAndCounts)
{
    for (const Entry& e : kEntries) {
        int32_t id = -1;
        ASSERT_TRUE(Function_Find(e.name, &id)) << e.name;
        const BuiltinFunctionEntry* entry = nullptr;
        PFUNC_BUILTIN routine = nullptr;
        int32_t count = -2;
        Function_GetInfo(id, &entry, &routine, &count, nullptr);
        int32_t family = -1;
        ASSERT_TRUE(Function_Find("display_get_width", &family));
        EXPECT_EQ(Graphics_BuiltinRoutine(id - family), e.routine) << e.name;
        EXPECT_EQ(count, e.count) << e.name;
    }
    // The family keeps its order: the background entries follow the sprite ones.
    int32_t spriteTiled = -1, first = -1;
    ASSERT_TRUE(Function_Find("draw_sprite_tiled_ext", &spriteTiled));
    ASSERT_TRUE(Function_Find("draw_background", &first));
    EXPECT_EQ(first, spriteTiled + 1);
}

// Other counts are taken as the family takes them: an argument past the
// count is never read, and a missing one reads as 0. No background exists
// here, so each call ends in the one report of the missing background.
TEST_F(DrawEntriesTest, OtherArgumentCountsAreTakenAsTheFamilyTakesThem)
{
    for (const Entry& e : kEntries)
        for (int32_t count : {e.count - 1, e.count + 1}) {
            ScriptErrors().clear();
            std::vector<RValue> args(static_cast<size_t>(count));
            for (RValue& a : args) RValue_InitReal(&a, 0);
            // Past the count: an argument no number conversion accepts.
            if (count > e.count) RValue_InitUnset(&args.back());
            RValue r = builtincall::CallValues(e.name, args);
            EXPECT_TRUE(ScriptErrors().empty()) << e.name << " with " << count;
            EXPECT_NE(std::string(Error_GetLast()).find("Trying to draw non-existing background."), std::string::npos)
                << e.name << " with " << count;
            EXPECT_EQ(r.Kind(), uint32_t(VALUE_UNDEFINED));
        }
}
