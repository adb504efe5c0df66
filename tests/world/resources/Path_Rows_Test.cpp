// The path rows of the resource table: queries with their missing-path
// answers, point edits, the list operations and their error texts.
#include "world/Path_Main.h"
#include "Resources_Support.h"

using namespace resources_test;
using testvalue::Str;

namespace {

struct PathRowsTest : ResourcesTest {
    void SetUp() override
    {
        ResourcesTest::SetUp();
        Path_Init();
        // Path 0: open straight, (0, 0) -> (100, 0) at 100 -> (100, 100) at 50.
        Number(CallNumbers("path_add", {}));
        CallNumbers("path_set_closed", {0, 0});
        CallNumbers("path_add_point", {0, 0, 0, 100});
        CallNumbers("path_add_point", {0, 100, 0, 100});
        CallNumbers("path_add_point", {0, 100, 100, 50});
    }
    void TearDown() override
    {
        Path_FreeAll();
        ResourcesTest::TearDown();
    }
    static std::string Text(RValue v)
    {
        const char* t = RValue_GetStringText(&v);
        std::string s = t ? t : "?";
        RValue_Free(&v);
        return s;
    }
};

}  // namespace

TEST_F(PathRowsTest, QueriesAnswerThePathAndTheirOwnValueForAMissingOne)
{
    struct Case {
        const char* name;
        std::initializer_list<double> args;  // after the path index
        double value, missing;
    };
    const Case cases[] = {
        {"path_get_length", {}, 200, -1},
        {"path_get_time", {2}, (100 + 100 / 0.75) * 2, -1},
        {"path_get_kind", {}, 0, -1},
        {"path_get_closed", {}, 0, 0},
        {"path_get_precision", {}, 4, -1},
        {"path_get_number", {}, 3, -1},
        {"path_get_point_x", {1}, 100, -1},
        {"path_get_point_y", {2}, 100, -1},
        {"path_get_point_speed", {2}, 50, -1},
        {"path_get_point_speed", {9}, 1, -1},  // outside the path: the default point
        {"path_get_x", {0.25}, 50, -1},
        {"path_get_y", {0.75}, 50, -1},
        {"path_get_speed", {0.75}, 75, -1},
        {"path_exists", {}, 1, 0},
    };
    for (const Case& c : cases) {
        std::vector<double> present = {0}, missing = {4};
        present.insert(present.end(), c.args);
        missing.insert(missing.end(), c.args);
        std::vector<RValue> a, m;
        for (double d : present) a.push_back(testvalue::Real(d));
        for (double d : missing) m.push_back(testvalue::Real(d));
        EXPECT_NEAR(Number(CallValues(c.name, a)), c.value, 1e-3) << c.name;
        EXPECT_EQ(Number(CallValues(c.name, m)), c.missing) << c.name;
    }
    EXPECT_EQ(Text(CallNumbers("path_get_name", {0})), "__newpath0");
    EXPECT_EQ(Text(CallNumbers("path_name", {3})), "<undefined>");
    EXPECT_TRUE(NothingReported());
}

TEST_F(PathRowsTest, EditsChangeTheCurveAndIgnoreAMissingPath)
{
    CallNumbers("path_insert_point", {0, 0, -100, 0, 100});
    CallNumbers("path_change_point", {0, 3, 100, 0, 100});
    CallNumbers("path_delete_point", {0, 2});
    CallNumbers("path_set_precision", {0, 20});
    CallNumbers("path_set_kind", {0, 7});
    const CPath* p = Path_Get(0);
    ASSERT_EQ(p->GetCount(), 3);
    EXPECT_EQ(p->GetPoint(0).x, -100.0f);
    EXPECT_EQ(p->GetPrecision(), 8);
    EXPECT_FLOAT_EQ(p->GetLength(), 200);
    CallNumbers("path_shift", {0, 10, 0});
    CallNumbers("path_rescale", {0, 0.5, 1});
    EXPECT_FLOAT_EQ(p->GetPoint(0).x, -50.0f + 10.0f);
    CallNumbers("path_clear_points", {0});
    EXPECT_EQ(p->GetCount(), 0);
    for (const char* name : {"path_reverse", "path_mirror", "path_flip", "path_clear_points"})
        CallNumbers(name, {8});
    CallNumbers("path_rotate", {8, 90});
    CallNumbers("path_add_point", {8, 1, 1, 100});
    EXPECT_EQ(Path_Count(), 1);
    EXPECT_TRUE(NothingReported());
}

TEST_F(PathRowsTest, ListRowsReportMissingPaths)
{
    EXPECT_EQ(Number(CallNumbers("path_duplicate", {0})), 1);
    EXPECT_FLOAT_EQ(Path_Get(1)->GetLength(), 200);
    EXPECT_EQ(Number(CallNumbers("path_duplicate", {9})), 0);
    EXPECT_TRUE(Reported("Trying to duplicate non-existing path."));

    CallNumbers("path_append", {1, 0});
    EXPECT_EQ(Path_Get(1)->GetCount(), 6);
    CallNumbers("path_append", {9, 0});
    EXPECT_TRUE(Reported("Appending to non-existing path."));
    CallNumbers("path_append", {0, 9});
    EXPECT_TRUE(Reported("Appending a non-existing path."));
    EXPECT_EQ(Path_Get(0)->GetCount(), 3);

    CallNumbers("path_assign", {1, 0});
    EXPECT_EQ(Path_Get(1)->GetCount(), 3);
    EXPECT_TRUE(NothingReported());
    CallNumbers("path_assign", {0, 0});
    EXPECT_TRUE(Reported("Error assigning a path."));
    CallNumbers("path_assign", {0, 9});
    EXPECT_TRUE(Reported("Error assigning a path."));

    EXPECT_EQ(Number(CallNumbers("path_delete", {1})), 1);
    EXPECT_EQ(Number(CallNumbers("path_delete", {1})), 0);
    EXPECT_TRUE(Reported("Trying to delete non-existing path."));
    EXPECT_EQ(Number(CallNumbers("path_add", {})), 2);
}
