// The tilemap rows and the tile data word: cells written and read by cell and
// by room position, the tile-set and mask checks, sizes, and the reports of
// missing or damaged tilemaps.
#include <cmath>
#include <functional>

#include "layers/LayerBuiltins_Support.h"

using namespace layerbuiltins_test;

TEST_F(LayerBuiltinsTest, TileDataWord)
{
    struct Case {
        const char* name;
        std::vector<Arg> args;
        double want;
    } cases[] = {
        {"tile_set_rotate", {0, 1}, 1073741824},
        {"tile_get_rotate", {1073741824}, 1},
        {"tile_get_index", {0x40000005}, 5},
        {"tile_set_index", {0x10000003, 7}, 0x10000007},
        {"tile_set_index", {0, 0x80000}, 0x80000},
        {"tile_get_index", {0x80000}, 0},
        {"tile_set_empty", {0x1000FFFF}, 0x10000000},
        {"tile_get_empty", {0x10000000}, 1},
        {"tile_get_empty", {0x10000001}, 0},
        {"tile_set_mirror", {5, 0.6}, 0x10000005},
        {"tile_set_mirror", {0x10000005, 0.5}, 5},
        {"tile_set_flip", {5, 1}, 0x20000005},
        {"tile_get_flip", {0x20000000}, 1},
        {"tile_get_mirror", {0x20000000}, 0},
        // Bit 31 makes the word negative.
        {"tile_set_empty", {-1}, double(int32_t(0xFFF80000u))},
    };
    for (Case& c : cases) EXPECT_EQ(Num(c.name, c.args), c.want) << c.name;

    struct Count {
        const char* name;
        const char* text;
    } counts[] = {
        {"tile_set_index", "tile_set_index() - wrong number of arguments"},
        {"tile_get_empty", "tilemap_tile_get_empty() - wrong number of arguments"},
        {"tile_get_rotate", "tilemap_tile_get_rotate() - wrong number of arguments"},
    };
    for (const Count& c : counts) {
        EXPECT_EQ(Num(c.name, {1, 2, 3}), -1) << c.name;
        EXPECT_EQ(LastError(), c.text);
    }
}

TEST_F(LayerBuiltinsTest, TilemapCellsByCellAndByPixel)
{
    AddTileset(0, 16, 8, 10);
    const double l = Num("layer_create", {0, "Map"});
    Num("layer_x", {l, 20});
    const double t = Num("layer_tilemap_create", {"Map", 100, 0, 0, 4, 3});
    ASSERT_GE(t, 0);
    EXPECT_EQ(Num("tilemap_get_width", {t}), 4);
    EXPECT_EQ(Num("tilemap_get_height", {t}), 3);
    EXPECT_EQ(Num("tilemap_get_tile_width", {t}), 16);
    EXPECT_EQ(Num("tilemap_get_tile_height", {t}), 8);
    EXPECT_EQ(Num("tilemap_get", {t, 3, 2}), 0) << "a new grid is empty";
    EXPECT_EQ(Num("tilemap_get_mask", {t}), 0x7FFFFFFF);

    // Written as given; read back unsigned, mirror bit and all.
    RValue ok = Call("tilemap_set", {t, 0x10000003, 1, 2});
    EXPECT_EQ(ok.Kind(), VALUE_BOOL);
    EXPECT_EQ(RValue_GetReal(&ok), 1.0);
    EXPECT_EQ(Num("tilemap_get", {t, 1, 2}), double(0x10000003));
    EXPECT_EQ(Num("tilemap_get", {t, 4, 0}), -1) << "outside";
    EXPECT_EQ(Num("tilemap_set", {t, 1, -1, 0}), 0);

    // Room x 120 is the grid's left edge (100 + layer offset 20).
    struct Pixel {
        double x, y, column, row;
    } pixels[] = {
        {120, 0, 0, 0}, {135.9, 0, 0, 0}, {136, 0, 1, 0}, {119.9, 0, -1, -1},
        {183.9, 23.9, 3, 2}, {184, 0, -1, -1}, {130, 24, -1, -1}, {140, 16, 1, 2},
    };
    for (const Pixel& p : pixels) {
        EXPECT_EQ(Num("tilemap_get_cell_x_at_pixel", {t, p.x, p.y}), p.column) << p.x << "," << p.y;
        EXPECT_EQ(Num("tilemap_get_cell_y_at_pixel", {t, p.x, p.y}), p.row) << p.x << "," << p.y;
    }
    EXPECT_EQ(Num("tilemap_set_at_pixel", {t, 7, 170, 9}), 1);
    EXPECT_EQ(Num("tilemap_get", {t, 3, 1}), 7);
    EXPECT_EQ(Num("tilemap_get_at_pixel", {t, 170, 9}), 7);
    EXPECT_EQ(Num("tilemap_set_at_pixel", {t, 7, 300, 9}), 0) << "outside: nothing written";
    EXPECT_EQ(TakeConsole(), "");

    Num("tilemap_clear", {t, 2});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(Num("tilemap_get", {t, x, y}), 2);
}

TEST_F(LayerBuiltinsTest, TileIndexIsCheckedThroughTheMasks)
{
    AddTileset(0, 16, 16, 10);
    Num("layer_create", {0, "Map"});
    const double t = Num("layer_tilemap_create", {"Map", 0, 0, 0, 2, 2});
    EXPECT_EQ(Num("tilemap_set", {t, 10, 0, 0}), 0);
    EXPECT_EQ(TakeConsole(), "tilemap_set() - tile index outside tile set size\n");
    EXPECT_EQ(Num("tilemap_set_at_pixel", {t, 12, 0, 0}), 0);
    EXPECT_EQ(TakeConsole(), "tilemap_set_at_pixel() - tile index outside tile set count\n");
    EXPECT_EQ(Num("tilemap_get", {t, 0, 0}), 0);

    // A mask that clears the high index bits lets the full word through.
    Num("tilemap_set_mask", {t, 0x7});
    EXPECT_EQ(Num("tilemap_set", {t, 0x1F, 0, 0}), 1);
    EXPECT_EQ(Num("tilemap_get", {t, 0, 0}), 0x1F);
    Num("tilemap_set_mask", {t, 0x7FFFFFFF});
    Num("tilemap_set_global_mask", {0x3});
    EXPECT_EQ(Num("tilemap_get_global_mask"), 3);
    EXPECT_EQ(Num("tilemap_set", {t, 0x1F, 1, 1}), 1);
    TilemapGlobalMask = 0x7FFFFFFF;

    // Mirroring masked away still reads back from the cell.
    Num("tilemap_set", {t, 0x10000001, 1, 0});
    Num("tilemap_set_mask", {t, 0x7FFFFFFF & ~0x10000000});
    EXPECT_EQ(Num("tilemap_get_mask", {t}), double(0x6FFFFFFF));
    EXPECT_EQ(Num("tilemap_get", {t, 1, 0}), double(0x10000001));
}

TEST_F(LayerBuiltinsTest, TilemapElementsAndTheirReports)
{
    AddTileset(1, 8, 8, 4);
    const double l = Num("layer_create", {0, "Ground"});
    const double t = Num("layer_tilemap_create", {l, 3, 4, 1, 5, 5});
    EXPECT_EQ(Num("tilemap_get_x", {t}), 3);
    EXPECT_EQ(Num("tilemap_get_y", {t}), 4);
    EXPECT_EQ(Num("tilemap_get_tileset", {t}), 1);
    Num("tilemap_x", {t, 9});
    Num("tilemap_y", {t, -9});
    Num("tilemap_tileset", {t, 2});
    EXPECT_EQ(Num("tilemap_get_x", {t}), 9);
    EXPECT_EQ(Num("tilemap_get_y", {t}), -9);
    EXPECT_EQ(Num("tilemap_get_tile_width", {t}), -1);
    EXPECT_EQ(LastError(), "tilemap_get_tile_width() - could not find tileset for this map");
    Num("tilemap_tileset", {t, 1});

    EXPECT_EQ(Num("layer_tilemap_exists", {"Ground", t}), 1);
    EXPECT_EQ(Num("layer_tilemap_exists", {"None", t}), 0);
    EXPECT_EQ(TakeConsole(), "layer_tilemap_exists() - specified tilemap not found\n");
    EXPECT_EQ(Num("layer_tilemap_get_id", {"Ground"}), -1) << "made tilemaps have no name";
    Layer_FindElement(room, int32_t(t), nullptr)->name = "ground";
    EXPECT_EQ(Num("layer_tilemap_get_id", {"Ground"}), t);
    EXPECT_EQ(Num("layer_tilemap_get_id", {"None"}), -1);
    EXPECT_EQ(TakeConsole(), "layer_tilemap_get_id() - specified tilemap not found\n");

    Num("tilemap_set", {t, 3, 1, 1});
    Num("tilemap_set_width", {t, 0});
    EXPECT_EQ(Num("tilemap_get_width", {t}), 1) << "at least one cell";
    Num("tilemap_set_height", {t, 7});
    EXPECT_EQ(Num("tilemap_get_height", {t}), 7);
    EXPECT_EQ(Num("tilemap_get", {t, 0, 6}), 0);
    EXPECT_EQ(Num("tilemap_get_frame", {t}), 0);

    // No grid is never made: a size below one answers -1 and says so.
    EXPECT_EQ(Num("layer_tilemap_create", {l, 0, 0, 1, 0, 5}), -1);
    EXPECT_EQ(Num("layer_tilemap_create", {l, 0, 0, 1, 4, -2}), -1);
    EXPECT_EQ(TakeConsole(), "layer_tilemap_create() - width and height must be at least 1\n"
                             "layer_tilemap_create() - width and height must be at least 1\n");
    Num("layer_tilemap_create", {"None", 0, 0, 1, 1, 1});
    EXPECT_EQ(TakeConsole(), "layer_tilemap_create() - could not find specified layer in current room\n");

    // Not a tilemap: the lines of the rows that have one.
    const double sprite = Num("layer_sprite_create", {l, 0, 0, 1});
    const char* lines[] = {"tilemap_get", "tilemap_get_at_pixel", "tilemap_get_cell_x_at_pixel",
                           "tilemap_get_cell_y_at_pixel", "tilemap_set_at_pixel"};
    for (const char* name : lines) {
        Num(name, name == std::string("tilemap_set_at_pixel") ? std::vector<Arg>{sprite, 1, 0, 0}
                                                               : std::vector<Arg>{sprite, 0, 0});
        EXPECT_EQ(TakeConsole(), std::string(name) + "() - couldn't find specified tilemap\n");
    }
    Num("tilemap_set", {sprite, 1, 0, 0});
    EXPECT_EQ(TakeConsole(), "tilemap_set() - couldn't find specified tilemap\n");
    Num("tilemap_set_mask", {sprite, 1});
    EXPECT_EQ(TakeConsole(), "tilemap_set_mask() - couldn't find specified tilemap\n");
    Num("tilemap_get_frame", {sprite});
    EXPECT_EQ(TakeConsole(), "tilemap_get_frame() - couldn't find specified tilemap\n");
    EXPECT_EQ(Num("tilemap_get_mask", {sprite}), -1);
    Num("tilemap_set", {t, 1, 0});
    EXPECT_EQ(LastError(), "tilemap_set() - wrong number of arguments\n");

    // A grid lost from under an element is reported as corrupted.
    auto* e = static_cast<CLayerTilemapElement*>(Layer_FindElement(room, int32_t(t), nullptr));
    uint32_t* cells = e->cells;
    e->cells = nullptr;
    Num("tilemap_get", {t, 0, 0});
    EXPECT_EQ(LastError(), "tilemap_get() - tilemap element corrupted");
    Num("tilemap_clear", {t, 0});
    EXPECT_EQ(LastError(), "tilemap_clear() - tilemap element corrupted");
    Num("tilemap_set", {t, 1, 0, 0});
    EXPECT_EQ(TakeConsole(), "tilemap_set() - tilemap is 0 by 0, not setting anything\n");
    e->cells = cells;

    // Destroy takes any kind; the tilemap row destroys a sprite element.
    Num("layer_tilemap_destroy", {sprite});
    EXPECT_EQ(Layer_FindElement(room, int32_t(sprite), nullptr), nullptr);
    Num("layer_tilemap_destroy", {t});
    EXPECT_EQ(Num("layer_tilemap_exists", {l, t}), 0);
}

// tilemap_get and tilemap_set answer the common call from the tilemap found
// last; every change of room, target room, element, layer or grid must reach
// them at once.
TEST_F(LayerBuiltinsTest, TilemapCellCallsFollowEveryChange)
{
    AddTileset(0, 16, 16, 10);
    Num("layer_create", {0, "Map"});
    const double t = Num("layer_tilemap_create", {"Map", 0, 0, 0, 3, 2});
    EXPECT_EQ(Num("tilemap_set", {t, 4, 2, 1}), 1);
    EXPECT_EQ(Num("tilemap_get", {t, 2, 1}), 4);
    // Not found: reported by both rows, nothing read or written.
    auto expectGone = [&](double id) {
        EXPECT_EQ(Num("tilemap_get", {id, 1, 1}), -1);
        EXPECT_EQ(Num("tilemap_set", {id, 5, 1, 1}), 0);
        EXPECT_EQ(TakeConsole(), "tilemap_get() - couldn't find specified tilemap\n"
                                 "tilemap_set() - couldn't find specified tilemap\n");
    };

    // Another running room: the tilemap is not there, and nothing is written.
    CRoom* other = new CRoom;
    Room_SetCurrent(other);
    expectGone(t);
    Room_SetCurrent(room);
    delete other;
    EXPECT_EQ(Num("tilemap_get", {t, 2, 1}), 4);

    // A target room other than the running one is searched instead.
    const int32_t index = Room_Add();
    Num("layer_set_target_room", {index});
    expectGone(t);
    Num("layer_create", {0, "Far"});
    const double far = Num("layer_tilemap_create", {"Far", 0, 0, 0, 2, 2});
    EXPECT_EQ(Num("tilemap_set", {far, 6, 1, 1}), 1);
    EXPECT_EQ(Num("tilemap_get", {far, 1, 1}), 6);
    Num("layer_reset_target_room");
    EXPECT_EQ(Num("tilemap_get", {far, 1, 1}), -1);
    EXPECT_EQ(TakeConsole(), "tilemap_get() - couldn't find specified tilemap\n");
    EXPECT_EQ(Num("tilemap_get", {t, 2, 1}), 4);

    // The grid shrunk under the last cell read: that cell is now outside.
    Num("tilemap_set_width", {t, 2});
    EXPECT_EQ(Num("tilemap_get", {t, 2, 1}), -1);
    EXPECT_EQ(Num("tilemap_set", {t, 1, 2, 1}), 0);
    EXPECT_EQ(Num("tilemap_get", {t, 1, 1}), 0);
    // A tile set shrunk under the tilemap refuses the index it took before.
    EXPECT_EQ(Num("tilemap_set", {t, 9, 1, 1}), 1);
    AddTileset(0, 16, 16, 5);
    EXPECT_EQ(Num("tilemap_set", {t, 9, 1, 1}), 0);
    EXPECT_EQ(TakeConsole(), "tilemap_set() - tile index outside tile set size\n");

    // Another element found last, then the tilemap again.
    const double sprite = Num("layer_sprite_create", {"Map", 0, 0, 1});
    EXPECT_EQ(Num("tilemap_get", {sprite, 0, 0}), -1);
    EXPECT_EQ(TakeConsole(), "tilemap_get() - couldn't find specified tilemap\n");
    EXPECT_EQ(Num("tilemap_get", {t, 1, 1}), 9);

    // Destroyed, alone and with its layer: reported, never read or written.
    Num("layer_tilemap_destroy", {t});
    expectGone(t);
    Num("layer_create", {0, "Gone"});
    const double g = Num("layer_tilemap_create", {"Gone", 0, 0, 0, 2, 2});
    EXPECT_EQ(Num("tilemap_set", {g, 3, 1, 1}), 1);
    Num("layer_destroy", {"Gone"});
    expectGone(g);
}

namespace {
// A 3x2 tilemap on layer "Map" over tile set 0 whose cell (x, y) holds
// 10 * (3y + x); *id is its element id and *map the element.
void MakeNumberedMap(LayerBuiltinsTest& test, int32_t* id, CLayerTilemapElement** map)
{
    test.AddTileset(0, 16, 16, 10);
    test.Num("layer_create", {0, "Map"});
    *id = int32_t(test.Num("layer_tilemap_create", {"Map", 0, 0, 0, 3, 2}));
    auto* e = static_cast<CLayerTilemapElement*>(Layer_FindElement(test.room, *id, nullptr));
    ASSERT_NE(e, nullptr);
    for (uint32_t i = 0; i < 6; ++i) e->cells[i] = 10 * i;
    *map = e;
}
}  // namespace

// Every kind and size of number reads as the plain whole number would, and a
// result holding a string is released before the answer is written.
TEST_F(LayerBuiltinsTest, TilemapCellCallsReadEveryNumberAlike)
{
    int32_t t = -1;
    CLayerTilemapElement* e = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeNumberedMap(*this, &t, &e));
    const double wrap = 4294967296.0;  // whole numbers wrap into the int32 range
    struct Case {
        std::vector<RValue> args;
        double want;
    } gets[] = {
        {{testvalue::Real(t + 0.7), testvalue::Real(1), testvalue::Real(1)}, 40},
        {{testvalue::I32(t), testvalue::I64(2), testvalue::Bool(true)}, 50},
        {{testvalue::Real(t), testvalue::Real(-0.5), testvalue::Real(1.9)}, 30},
        {{testvalue::Real(t), testvalue::Real(2.999), testvalue::Real(0)}, 20},
        {{testvalue::Real(t), testvalue::Real(wrap + 1), testvalue::Real(0)}, 10},
        {{testvalue::Real(t + wrap), testvalue::Real(0), testvalue::Real(1)}, 30},
        {{testvalue::Real(t), testvalue::Real(3), testvalue::Real(0)}, -1},
        {{testvalue::Real(t), testvalue::Real(-1), testvalue::Real(0)}, -1},
        {{testvalue::Real(t), testvalue::Real(0), testvalue::Real(2)}, -1},
        {{testvalue::Real(t), testvalue::Real(2147483648.0), testvalue::Real(0)}, -1},
        {{testvalue::Real(t), testvalue::Real(1), testvalue::Real(-2147483649.0)}, -1},
        // Right after plain calls: the ends of the int32 range, whose
        // truncation is itself or the processor's answer for reals outside
        // it, and a row past 2^32 whose low 32 bits alone name row 1.
        {{testvalue::Real(t), testvalue::Real(1), testvalue::Real(wrap + 1)}, 40},
        {{testvalue::Real(t), testvalue::Real(-2147483648.0), testvalue::Real(0)}, -1},
        {{testvalue::Real(t), testvalue::Real(0), testvalue::Real(-2147483648.0)}, -1},
        {{testvalue::Real(t), testvalue::Real(2147483647.0), testvalue::Real(1)}, -1},
        {{testvalue::Real(t), testvalue::Real(0), testvalue::Real(2147483647.0)}, -1},
        {{testvalue::Real(t), testvalue::Real(wrap - 1), testvalue::Real(0)}, -1},
        {{testvalue::Real(t), testvalue::Real(2), testvalue::Real(1)}, 50},
    };
    for (Case& c : gets) {
        RValue r = builtincall::CallValues("tilemap_get", c.args);
        EXPECT_EQ(r.Kind(), VALUE_REAL);
        EXPECT_EQ(RValue_GetReal(&r), c.want) << RValue_GetReal(&c.args[0]) << " " << RValue_GetReal(&c.args[1]);
    }
    struct Write {
        std::vector<RValue> args;
        uint32_t cell, word;
    } sets[] = {
        {{testvalue::Real(t), testvalue::Real(6.9), testvalue::Real(0.5), testvalue::Real(0)}, 0, 6},
        {{testvalue::Real(t), testvalue::I64(int64_t(wrap) + 7), testvalue::I32(2), testvalue::Real(1)}, 5, 7},
        {{testvalue::Real(t), testvalue::Real(wrap + 8), testvalue::Real(1), testvalue::Real(wrap + 1)}, 4, 8},
        {{testvalue::Real(t), testvalue::Real(-2147483648.0), testvalue::Real(2), testvalue::Real(0)}, 2, 0x80000000u},
        // Words past the int32 range, in a plain call answered inline: the
        // low 32 bits of the truncation, 0 past the int64 range and for NaN.
        {{testvalue::Real(t), testvalue::Real(3 - wrap), testvalue::Real(0), testvalue::Real(1)}, 3, 3},
        {{testvalue::Real(t), testvalue::Real(1099511627781.9), testvalue::Real(0), testvalue::Real(0)}, 0, 5},
        {{testvalue::Real(t), testvalue::Real(9223372036854774784.0 + 4096.0), testvalue::Real(2), testvalue::Real(1)},
         5, 0},
        {{testvalue::Real(t), testvalue::Real(-1e300), testvalue::Real(2), testvalue::Real(0)}, 2, 0},
        {{testvalue::Real(t), testvalue::Real(std::nan("")), testvalue::Real(1), testvalue::Real(1)}, 4, 0},
    };
    for (Write& w : sets) {
        RValue r = builtincall::CallValues("tilemap_set", w.args);
        EXPECT_EQ(r.Kind(), VALUE_BOOL);
        EXPECT_EQ(RValue_GetReal(&r), 1.0) << w.cell;
        EXPECT_EQ(e->cells[w.cell], w.word);
    }
    EXPECT_EQ(TakeConsole(), "");

    // The routines called with a result that holds a string of two holders.
    PFUNC_BUILTIN get = nullptr, set = nullptr;
    Function_GetInfo(Id("tilemap_get"), nullptr, &get, nullptr, nullptr);
    Function_GetInfo(Id("tilemap_set"), nullptr, &set, nullptr, nullptr);
    RValue held = testvalue::Str("held");
    RValue getArgs[] = {testvalue::Real(t), testvalue::Real(1), testvalue::Real(0)};
    RValue setArgs[] = {testvalue::Real(t), testvalue::Real(2), testvalue::Real(1), testvalue::Real(0)};
    for (PFUNC_BUILTIN routine : {get, set}) {
        RValue result = testvalue::Copy(held);
        ASSERT_EQ(held.pStr->m_refCount.load(), 2);
        routine(result, nullptr, nullptr, routine == get ? 3 : 4, routine == get ? getArgs : setArgs);
        EXPECT_EQ(held.pStr->m_refCount.load(), 1);
        EXPECT_EQ(RValue_GetReal(&result), routine == get ? 10 : 1);
    }
    EXPECT_EQ(e->cells[1], 2u);
    RValue_Free(&held);
    // A result of any kind that holds nothing to release is written over
    // alike, with the answer's own kind.
    for (const RValue& before : {testvalue::I64(5), testvalue::I32(-3), testvalue::Undef(),
                                 testvalue::OfKind(VALUE_UNSET), testvalue::Bool(false), testvalue::Real(7)}) {
        for (PFUNC_BUILTIN routine : {get, set}) {
            RValue result = before;
            routine(result, nullptr, nullptr, routine == get ? 3 : 4, routine == get ? getArgs : setArgs);
            EXPECT_EQ(result.Kind(), routine == get ? VALUE_REAL : VALUE_BOOL) << before.Kind();
            EXPECT_EQ(result.flags, 0u) << before.Kind();
            EXPECT_EQ(RValue_GetReal(&result), routine == get ? 2 : 1) << before.Kind();
        }
    }
    // Ids read by truncation, plain or wrapped into the int32 range: a
    // fraction of the tilemap's own, one just below it, and its id moved by
    // two whole turns of 2^32.
    const struct {
        double id, want;
    } ids[] = {{t + 0.25, 2}, {t - 0.5, std::trunc(t - 0.5) == t ? 2.0 : -1.0}, {t + 2 * wrap, 2}, {t - 2 * wrap, 2}};
    for (const auto& c : ids) {
        std::vector<RValue> args = {testvalue::Real(c.id), testvalue::Real(1), testvalue::Real(0)};
        RValue r = builtincall::CallValues("tilemap_get", args);
        EXPECT_EQ(RValue_GetReal(&r), c.want) << c.id;
    }
    TakeConsole();
}

// The cell calls test the kinds of all their arguments together: an
// argument of another kind in any one place, right after a plain call that
// left the tilemap found last, is read by its kind. An int64 read as the
// bits of a real would name cell 0 and write the word 0.
TEST_F(LayerBuiltinsTest, TilemapCellCallsReadEachArgumentByItsKind)
{
    int32_t t = -1;
    CLayerTilemapElement* e = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeNumberedMap(*this, &t, &e));
    auto plainCall = [&] { EXPECT_EQ(Num("tilemap_get", {t, 0, 0}), 0); };
    const struct {
        std::vector<RValue> args;
        double want;
    } gets[] = {
        {{testvalue::Real(t), testvalue::I64(2), testvalue::Real(1)}, 50},
        {{testvalue::Real(t), testvalue::Real(2), testvalue::I64(1)}, 50},
        {{testvalue::Real(t), testvalue::I64(1), testvalue::I64(1)}, 40},
    };
    for (const auto& c : gets) {
        plainCall();
        std::vector<RValue> args = c.args;
        RValue r = builtincall::CallValues("tilemap_get", args);
        EXPECT_EQ(RValue_GetReal(&r), c.want) << c.want;
    }
    const struct {
        std::vector<RValue> args;
        uint32_t cell, word;
    } sets[] = {
        {{testvalue::Real(t), testvalue::I64(7), testvalue::Real(2), testvalue::Real(1)}, 5, 7},
        {{testvalue::Real(t), testvalue::Real(8), testvalue::I64(2), testvalue::Real(0)}, 2, 8},
        {{testvalue::Real(t), testvalue::Real(9), testvalue::Real(1), testvalue::I64(1)}, 4, 9},
    };
    for (const auto& w : sets) {
        plainCall();
        std::vector<RValue> args = w.args;
        RValue r = builtincall::CallValues("tilemap_set", args);
        EXPECT_EQ(RValue_GetReal(&r), 1.0) << w.cell;
        EXPECT_EQ(e->cells[w.cell], w.word) << w.cell;
        EXPECT_EQ(e->cells[0], 0u) << w.cell;
    }
    EXPECT_EQ(TakeConsole(), "");
}

// A write takes the tile set the tilemap names only when the index names a
// slot of the list: a negative index, or one at the list's end or past it,
// checks no tile index; a slot's own tile count refuses an index at or past
// it.
TEST_F(LayerBuiltinsTest, TilemapSetChecksTheIndexOnlyAgainstAListedTileSet)
{
    AddTileset(0, 16, 16, 10);
    AddTileset(1, 16, 16, 20);
    Num("layer_create", {0, "Map"});
    const double t = Num("layer_tilemap_create", {"Map", 0, 0, 0, 3, 2});
    const struct {
        double tileset, word, written;
    } cases[] = {
        {0, 9, 1}, {0, 10, 0}, {1, 19, 1}, {1, 20, 0}, {2, 500, 1}, {-1, 500, 1}, {-2147483648.0, 500, 1},
    };
    for (const auto& c : cases) {
        Num("tilemap_tileset", {t, c.tileset});
        EXPECT_EQ(Num("tilemap_get", {t, 1, 1}), 0);  // the tilemap found last
        EXPECT_EQ(Num("tilemap_set", {t, c.word, 1, 1}), c.written) << c.tileset << " " << c.word;
        EXPECT_EQ(TakeConsole(), c.written ? "" : "tilemap_set() - tile index outside tile set size\n") << c.tileset;
        Num("tilemap_set", {t, 0, 1, 1});
    }
}

// The cell calls remember the tilemap they found by the id's real; any
// change of what that id names must reach them at once, even when a new
// tilemap takes the destroyed one's record (the pools hand records out
// again). Each case: a call finds the tilemap, the change, then the same
// calls again.
TEST_F(LayerBuiltinsTest, TilemapCellCallsForgetATilemapWhoseIdNamesAnotherElement)
{
    AddTileset(0, 16, 16, 10);
    const struct {
        const char* change;
        std::function<double(double)> apply;  // answers the id of a tilemap made after the change, or -1
    } cases[] = {
        {"destroyed, then another made",
         [&](double t) {
             Num("layer_tilemap_destroy", {t});
             Num("layer_create", {0, "Next"});
             return Num("layer_tilemap_create", {"Next", 0, 0, 0, 3, 2});
         }},
        {"its layer destroyed, then another made",
         [&](double t) {
             CLayer* l = nullptr;
             Layer_FindElement(room, int32_t(t), &l);
             Num("layer_destroy", {l->id});
             Num("layer_create", {0, "Next"});
             return Num("layer_tilemap_create", {"Next", 0, 0, 0, 3, 2});
         }},
        {"destroyed alone", [&](double t) {
             Num("layer_tilemap_destroy", {t});
             return -1.0;
         }},
    };
    for (const auto& c : cases) {
        Num("layer_create", {0, "Own"});
        const double t = Num("layer_tilemap_create", {"Own", 0, 0, 0, 3, 2});
        EXPECT_EQ(Num("tilemap_set", {t, 4, 2, 1}), 1) << c.change;
        EXPECT_EQ(Num("tilemap_get", {t, 2, 1}), 4) << c.change;
        const double next = c.apply(t);
        if (next >= 0) {
            EXPECT_EQ(Num("tilemap_set", {next, 7, 2, 1}), 1) << c.change;
        }
        EXPECT_EQ(Num("tilemap_get", {t, 2, 1}), -1) << c.change;
        EXPECT_EQ(Num("tilemap_set", {t, 5, 2, 1}), 0) << c.change;
        EXPECT_EQ(TakeConsole(), "tilemap_get() - couldn't find specified tilemap\n"
                                 "tilemap_set() - couldn't find specified tilemap\n")
            << c.change;
        if (next >= 0) {
            EXPECT_EQ(Num("tilemap_get", {next, 2, 1}), 7) << c.change;
        }
        Num("layer_destroy", {"Own"});
        Num("layer_destroy", {"Next"});
        TakeConsole();
    }
}

// The tilemap the cell calls found last is forgotten by the change itself,
// not by a later call that finds another: right after a new tilemap has
// taken the old one's record, the first call with the old id finds nothing,
// and the new tilemap's cells (written here without a call) are untouched.
TEST_F(LayerBuiltinsTest, TilemapCellCallsForgetTheirTilemapAtTheChange)
{
    AddTileset(0, 16, 16, 10);
    const struct {
        const char* change;
        std::function<void(double)> apply;
    } cases[] = {
        {"destroyed", [&](double t) { Num("layer_tilemap_destroy", {t}); }},
        {"its layer destroyed", [&](double) { Num("layer_destroy", {"Own"}); }},
        {"every layer of the room dropped", [&](double) { Layer_DestroyAll(room); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        Num("layer_create", {0, "Own"});
        const double t = Num("layer_tilemap_create", {"Own", 0, 0, 0, 3, 2});
        const CLayerElementBase* old = Layer_FindElement(room, int32_t(t), nullptr);
        EXPECT_EQ(Num("tilemap_set", {t, 4, 2, 1}), 1);
        EXPECT_EQ(Num("tilemap_get", {t, 2, 1}), 4);
        c.apply(t);
        Num("layer_create", {0, "Next"});
        const double next = Num("layer_tilemap_create", {"Next", 0, 0, 0, 3, 2});
        auto* e = static_cast<CLayerTilemapElement*>(Layer_FindElement(room, int32_t(next), nullptr));
        ASSERT_NE(e, nullptr);
        // The pools hand the record out again: an id remembered with it
        // would otherwise name the new tilemap.
        ASSERT_EQ(static_cast<const CLayerElementBase*>(e), old);
        e->cells[5] = 7;
        EXPECT_EQ(Num("tilemap_get", {t, 2, 1}), -1);
        EXPECT_EQ(Num("tilemap_set", {t, 5, 2, 1}), 0);
        EXPECT_EQ(TakeConsole(), "tilemap_get() - couldn't find specified tilemap\n"
                                 "tilemap_set() - couldn't find specified tilemap\n");
        EXPECT_EQ(e->cells[5], 7u);
        EXPECT_EQ(Num("tilemap_get", {next, 2, 1}), 7);
        Num("layer_destroy", {"Own"});
        Num("layer_destroy", {"Next"});
        TakeConsole();
    }
}
