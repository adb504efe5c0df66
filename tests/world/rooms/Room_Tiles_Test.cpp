// The legacy tiles of the running room through the tile built-ins: added
// with the next tile id, found by id and by point, changed, shifted, hidden
// and deleted by tile layer, and the reports for unknown tiles and
// backgrounds; the room's tile records made and cleared at run time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/Background_Class.h"
#include "assets/Background_Main.h"
#include "draw/Graphics_Builtins.h"
#include "runtime/Array_Ref.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/Value_Convert.h"
#include "support/Builtin_Call.h"
#include "support/Script_Errors.h"
#include "support/Values.h"
#include "support/World_Support.h"

namespace {

struct RoomTilesTest : world_test::WorldTest {
    CRoom* room = nullptr;
    ScriptErrorRecording errors;

    void SetUp() override
    {
        WorldTest::SetUp();
        room = new CRoom;
        Room_SetCurrent(room);
        Function_FreeAll();
        Graphics_RegisterBuiltins();
        ASSERT_TRUE(Background_ResizeList(2));
        Background_SetSlot(0, new CBackground(), "bg");
        g_RoomTileIdCounter = 10000000;
    }
    void TearDown() override
    {
        Room_SetCurrent(nullptr);
        delete room;
        Background_FreeAll();
        Function_FreeAll();
        WorldTest::TearDown();
    }
    double Num(const char* name, std::initializer_list<double> args = {})
    {
        RValue r = builtincall::CallNumbers(name, args);
        const double d = RValue_GetReal(&r);
        RValue_Free(&r);
        return d;
    }
    // The row of an array result; empty for anything else.
    std::vector<double> Ids(const char* name, std::initializer_list<double> args = {})
    {
        RValue r = builtincall::CallNumbers(name, args);
        std::vector<double> out;
        if (r.Kind() == VALUE_ARRAY && r.pArr && r.pArr->m_rowCount > 0)
            for (int32_t i = 0; i < r.pArr->m_rows[0].length; ++i) out.push_back(RValue_GetReal(&r.pArr->m_rows[0].items[i]));
        RValue_Free(&r);
        return out;
    }
    // background, left, top, width, height, x, y, depth
    double Add(double x, double y, double w, double h, double depth)
    {
        return Num("tile_add", {0, 1, 2, w, h, x, y, depth});
    }
    std::string TakeError()
    {
        std::string e = Error_GetLast() ? Error_GetLast() : "";
        Error_SetLast(nullptr);
        return e;
    }
};

TEST_F(RoomTilesTest, AddedTilesTakeTheNextIdAndTheirDefaults)
{
    const double a = Add(10, 20, 16, 8, 100);
    EXPECT_EQ(a, 10000001);
    EXPECT_EQ(Num("tile_exists", {a}), 1);
    EXPECT_EQ(room->m_lastFoundTile, 0) << "a new tile is the last one found";
    struct Field {
        const char* get;
        double want;
    } fields[] = {
        {"tile_get_x", 10},      {"tile_get_y", 20},       {"tile_get_left", 1},        {"tile_get_top", 2},
        {"tile_get_width", 16},  {"tile_get_height", 8},   {"tile_get_depth", 100},     {"tile_get_visible", 1},
        {"tile_get_xscale", 1},  {"tile_get_yscale", 1},   {"tile_get_blend", 0xFFFFFF}, {"tile_get_alpha", 1},
        {"tile_get_background", 0},
    };
    for (const Field& f : fields) EXPECT_EQ(Num(f.get, {a}), f.want) << f.get;

    struct Set {
        const char* set;
        std::initializer_list<double> values;
        const char* get;
        double want;
    } sets[] = {
        {"tile_set_position", {5, 6}, "tile_get_y", 6},   {"tile_set_region", {3, 4, 30, 40}, "tile_get_height", 40},
        {"tile_set_background", {7}, "tile_get_background", 7}, {"tile_set_depth", {-5}, "tile_get_depth", -5},
        {"tile_set_scale", {2, 3}, "tile_get_xscale", 2}, {"tile_set_blend", {0xFF}, "tile_get_blend", 0xFF},
        {"tile_set_alpha", {0.5}, "tile_get_alpha", 0.5}, {"tile_set_visible", {0}, "tile_get_visible", 0},
    };
    for (const Set& s : sets) {
        std::vector<double> args{a};
        args.insert(args.end(), s.values);
        std::vector<RValue> values;
        for (double d : args) values.push_back(testvalue::Real(d));
        builtincall::CallValues(s.set, values);
        EXPECT_EQ(Num(s.get, {a}), s.want) << s.set;
    }

    // A capacity of ten, grown by ten.
    for (int i = 0; i < 10; ++i) Add(0, 0, 1, 1, 0);
    EXPECT_EQ(room->m_tileCapacity, 20);
    EXPECT_EQ(Num("tile_get_count"), 11);
    EXPECT_EQ(Num("tile_get_id", {1}), 10000002);
    EXPECT_EQ(Num("tile_get_id", {11}), -1);
    EXPECT_EQ(Num("tile_get_id", {-1}), -1);
}

TEST_F(RoomTilesTest, UnknownTilesAndBackgroundsAreReported)
{
    EXPECT_EQ(Num("tile_add", {1, 0, 0, 8, 8, 0, 0, 0}), -1);
    EXPECT_NE(TakeError().find("Background does not exist."), std::string::npos);
    EXPECT_EQ(room->m_tileCount, 0);
    const char* rows[] = {"tile_get_x", "tile_get_visible", "tile_delete"};
    for (const char* name : rows) {
        Num(name, {12345});
        EXPECT_NE(TakeError().find("Tile does not exist."), std::string::npos) << name;
    }
    EXPECT_EQ(Num("tile_get_alpha", {12345}), 0);
    EXPECT_NE(TakeError().find("Tile does not exist."), std::string::npos);
    Num("tile_set_alpha", {12345, 1});
    EXPECT_NE(TakeError().find("Tile does not exist."), std::string::npos);
    EXPECT_EQ(Num("tile_exists", {12345}), 0);

    // With no tiles the id arrays stay unset.
    RValue none = builtincall::CallNumbers("tile_get_ids", {});
    EXPECT_NE(none.Kind(), VALUE_ARRAY);
    RValue_Free(&none);
    builtincall::CallNumbers("tile_get_ids", {1});
    EXPECT_NE(TakeError().find("Incorrect argument count"), std::string::npos);
}

TEST_F(RoomTilesTest, TileLayersAreTheTilesOfOneDepth)
{
    const double a = Add(0, 0, 10, 10, 100);
    const double b = Add(20, 0, 10, 10, 100);
    const double c = Add(0, 0, 10, 10, 100.5);
    EXPECT_EQ(Ids("tile_get_ids"), (std::vector<double>{a, b, c}));
    EXPECT_EQ(Ids("tile_get_ids_at_depth", {100}), (std::vector<double>{a, b}));
    EXPECT_EQ(Ids("tile_get_ids_at_depth", {7}), std::vector<double>{0}) << "none at that depth";

    Num("tile_layer_hide", {100});
    EXPECT_EQ(Num("tile_get_visible", {a}) + Num("tile_get_visible", {b}), 0);
    EXPECT_EQ(Num("tile_get_visible", {c}), 1);
    Num("tile_layer_show", {100});
    EXPECT_EQ(Num("tile_get_visible", {b}), 1);

    Num("tile_layer_shift", {100, 5, -2});
    EXPECT_EQ(Num("tile_get_x", {b}), 25);
    EXPECT_EQ(Num("tile_get_y", {a}), -2);
    EXPECT_EQ(Num("tile_get_x", {c}), 0);

    Num("tile_layer_depth", {100.5, 100});
    EXPECT_EQ(Ids("tile_get_ids_at_depth", {100}), (std::vector<double>{a, b, c}));
    Num("tile_layer_delete_at", {100, 26, 0});
    EXPECT_EQ(Num("tile_exists", {b}), 0);
    EXPECT_EQ(Ids("tile_get_ids"), (std::vector<double>{a, c}));
    Num("tile_layer_delete", {100});
    EXPECT_EQ(Num("tile_get_count"), 0);
    EXPECT_EQ(room->m_tiles, nullptr) << "the storage goes with the last tile";
}

TEST_F(RoomTilesTest, FindingAtAPointTakesTheNearestCentreOnHalfOpenRectangles)
{
    const double big = Add(0, 0, 100, 100, 0);   // centre 50,50
    const double small = Add(0, 0, 20, 20, 0);   // centre 10,10
    const double twin = Add(0, 0, 20, 20, 0);    // the same centre, later
    const double deeper = Add(0, 0, 4, 4, 1);
    struct Case {
        double x, y, want;
    } cases[] = {
        {5, 5, small},     // nearer the small centre; the earlier of the twins
        {60, 60, big},
        {20, 5, big},      // the small tiles' right edge is outside them
        {0, 0, small},     // left and top edges inside
        {100, 50, -1},
        {-1, 5, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Num("tile_layer_find", {0, c.x, c.y}), c.want) << c.x << "," << c.y;
    EXPECT_EQ(Num("tile_layer_find", {1, 1, 1}), deeper);

    // Negative scales flip the rectangle to the left.
    const double flipped = Num("tile_add", {0, 0, 0, 10, 10, 300, 0, 5});
    Num("tile_set_scale", {flipped, -1, 1});
    EXPECT_EQ(Num("tile_layer_find", {5, 295, 5}), flipped);
    EXPECT_EQ(Num("tile_layer_find", {5, 300, 5}), -1);
    (void)twin;
}

TEST_F(RoomTilesTest, FindByIdUsesTheCacheAndDeletingKeepsTheOrder)
{
    std::vector<double> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(Add(i, 0, 1, 1, 0));
    EXPECT_EQ(room->FindTile(int32_t(ids[1])), 1);
    EXPECT_EQ(room->m_lastFoundTile, 1);
    // A stale cache is never trusted: the id is checked.
    room->m_lastFoundTile = 3;
    EXPECT_EQ(room->FindTile(int32_t(ids[2])), 2);
    Num("tile_delete", {ids[1]});
    EXPECT_EQ(Ids("tile_get_ids"), (std::vector<double>{ids[0], ids[2], ids[3]}));
    EXPECT_EQ(room->FindTile(int32_t(ids[3])), 2);
    EXPECT_EQ(room->FindTile(int32_t(ids[1])), -1);
}

TEST_F(RoomTilesTest, TileRecordsAddedAndClearedAtRunTime)
{
    const int32_t id = room->AddTileToData(0, 1, 2, 3, 4, 5, 6, 7, 1.5f, 2.5f, 0x80FFFFFF);
    EXPECT_EQ(id, 10000001);
    ASSERT_NE(room->m_records, nullptr);
    EXPECT_TRUE(room->m_ownsRecords);
    ASSERT_EQ(room->m_records->tileCount, 1);
    const RoomTileRecord& r = room->m_records->tiles[0];
    EXPECT_EQ(r.id, id);
    EXPECT_EQ(r.depth, 7);
    EXPECT_EQ(r.yscale, 2.5f);
    room->AddTileToData(0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0);
    EXPECT_EQ(room->m_records->tileCount, 2);
    room->ClearTileData();
    EXPECT_EQ(room->m_records->tileCount, 0);
    EXPECT_EQ(room->m_records->tiles, nullptr);
}

}  // namespace
