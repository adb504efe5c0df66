// The background, sprite and single-tile element rows: what a made element
// holds, each setter read back through its getter, the answers for a missing
// element or one of another kind, the count reports, and destroy of any kind.
#include "layers/LayerBuiltins_Support.h"

using namespace layerbuiltins_test;

namespace {

struct SetGet {
    const char* set;
    const char* get;
    double value;
    double readBack;
};

struct Missing {
    const char* get;
    double notFound;
};

}  // namespace

TEST_F(LayerBuiltinsTest, BackgroundElements)
{
    const double l = Num("layer_create", {0, "Sky"});
    const double bg = Num("layer_background_create", {"Sky", 3});
    ASSERT_GE(bg, 0);
    auto* e = static_cast<CLayerBackgroundElement*>(Layer_FindElement(room, int32_t(bg), nullptr));
    EXPECT_TRUE(e->bound) << "made in the running room";
    const CLayerBackground& b = *e->background;
    EXPECT_TRUE(b.visible);
    EXPECT_EQ(b.sprite, 3);
    EXPECT_EQ(b.blend, 0xFFFFFFFFu);
    EXPECT_EQ(b.imageSpeed, 1.0f);
    EXPECT_EQ(b.speedType, 0);
    EXPECT_EQ(Num("layer_background_exists", {l, bg}), 1);
    EXPECT_EQ(Num("layer_background_get_id", {"Sky"}), -1) << "made backgrounds have no name";
    e->name = "Sky";
    EXPECT_EQ(Num("layer_background_get_id", {"Sky"}), bg) << "room-data backgrounds carry the layer's name";

    const SetGet rows[] = {
        {"layer_background_visible", "layer_background_get_visible", 0, 0},
        {"layer_background_htiled", "layer_background_get_htiled", 1, 1},
        {"layer_background_vtiled", "layer_background_get_vtiled", 1, 1},
        {"layer_background_stretch", "layer_background_get_stretch", 1, 1},
        {"layer_background_xscale", "layer_background_get_xscale", 2.5, 2.5},
        {"layer_background_yscale", "layer_background_get_yscale", -1, -1},
        {"layer_background_blend", "layer_background_get_blend", 0xFF00FF, 0xFF00FF},
        {"layer_background_blend", "layer_background_get_blend", -1, -1},
        {"layer_background_alpha", "layer_background_get_alpha", 2, 2},
        {"layer_background_index", "layer_background_get_index", 1.5, 1.5},
        {"layer_background_speed", "layer_background_get_speed", 0.25, 0.25},
        {"layer_background_sprite", "layer_background_get_sprite", 7, 7},
        {"layer_background_change", "layer_background_get_sprite", 8, 8},
    };
    for (const SetGet& r : rows) {
        EXPECT_EQ(Num(r.set, {bg, r.value}), -1) << r.set;
        EXPECT_EQ(Num(r.get, {bg}), r.readBack) << r.get;
    }

    // Another kind, or nothing: each getter's own answer; a wrong count -1.
    const double sprite = Num("layer_sprite_create", {l, 0, 0, 1});
    const Missing missing[] = {
        {"layer_background_get_visible", 1}, {"layer_background_get_htiled", 0},
        {"layer_background_get_stretch", 0}, {"layer_background_get_sprite", -1},
        {"layer_background_get_blend", 0},   {"layer_background_get_xscale", 1},
        {"layer_background_get_alpha", 0},   {"layer_background_get_index", -1},
    };
    for (const Missing& m : missing) {
        EXPECT_EQ(Num(m.get, {sprite}), m.notFound) << m.get;
        EXPECT_EQ(Num(m.get, {9999}), m.notFound) << m.get;
        EXPECT_EQ(Num(m.get, {}), -1) << m.get;
        EXPECT_EQ(LastError(), std::string(m.get) + "() - wrong number of arguments");
    }
    Num("layer_background_alpha", {sprite, 0.5});
    EXPECT_EQ(Num("layer_background_exists", {l, sprite}), 0);

    Num("layer_background_create", {"Nope", 1});
    EXPECT_EQ(TakeConsole(), "layer_background_create() - could not find specified layer in current room");
    // Destroy takes an element of any kind.
    Num("layer_background_destroy", {sprite});
    EXPECT_EQ(Layer_FindElement(room, int32_t(sprite), nullptr), nullptr);
}

TEST_F(LayerBuiltinsTest, SpriteElements)
{
    const double l = Num("layer_create", {0, "Props"});
    const double s = Num("layer_sprite_create", {"Props", 10, 20, 4});
    auto* e = static_cast<CLayerSpriteElement*>(Layer_FindElement(room, int32_t(s), nullptr));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->speedType, 0) << "frames per second";
    EXPECT_EQ(Num("layer_sprite_get_blend", {s}), 4294967295.0);
    EXPECT_EQ(Num("layer_sprite_exists", {"Props", s}), 1);
    EXPECT_EQ(Num("layer_sprite_get_id", {l, "spr"}), -1) << "made sprites have no name";
    e->name = "Spr";
    EXPECT_EQ(Num("layer_sprite_get_id", {l, "spr"}), s);

    const SetGet rows[] = {
        {"layer_sprite_x", "layer_sprite_get_x", 10, 10},
        {"layer_sprite_change", "layer_sprite_get_sprite", 6, 6},
        {"layer_sprite_index", "layer_sprite_get_index", 2.5, 2.5},
        {"layer_sprite_speed", "layer_sprite_get_speed", 3, 3},
        {"layer_sprite_xscale", "layer_sprite_get_xscale", -2, -2},
        {"layer_sprite_yscale", "layer_sprite_get_yscale", 0.5, 0.5},
        {"layer_sprite_angle", "layer_sprite_get_angle", 90, 90},
        {"layer_sprite_blend", "layer_sprite_get_blend", -1, 4294967295.0},
        {"layer_sprite_alpha", "layer_sprite_get_alpha", 0.25, 0.25},
        {"layer_sprite_x", "layer_sprite_get_x", -7, -7},
        {"layer_sprite_y", "layer_sprite_get_y", 33, 33},
    };
    for (const SetGet& r : rows) {
        EXPECT_EQ(Num(r.set, {s, r.value}), -1) << r.set;
        EXPECT_EQ(Num(r.get, {s}), r.readBack) << r.get;
    }
    EXPECT_EQ(e->speedType, 0) << "the speed row keeps the speed type";

    const Missing missing[] = {
        {"layer_sprite_get_yscale", 1}, {"layer_sprite_get_angle", 0}, {"layer_sprite_get_index", -1},
        {"layer_sprite_get_blend", 0},  {"layer_sprite_get_sprite", -1},
    };
    const double tile = Num("layer_tile_create", {l, 0, 0, 1, 0, 0, 4, 4});
    for (const Missing& m : missing) {
        EXPECT_EQ(Num(m.get, {9999}), m.notFound) << m.get;
        EXPECT_EQ(Num(m.get, {tile}), m.notFound) << m.get;
        EXPECT_EQ(Num(m.get, {1, 2}), -1) << m.get;
    }
    EXPECT_EQ(Num("layer_sprite_exists", {l, tile}), 0);
    EXPECT_EQ(Num("layer_sprite_exists", {}), 0);
    EXPECT_EQ(LastError(), "layer_sprite_exists() - wrong number of arguments");

    Num("layer_sprite_create", {"Nope", 0, 0, 1});
    EXPECT_EQ(TakeConsole(), "layer_sprite_create() - could not find specified layer in current room\n");

    // The last element of a dynamic layer takes the layer with it.
    CLayer* dyn = Layer_CreateDynamic(room, 90);
    const double lone = Num("layer_sprite_create", {dyn->id, 0, 0, 1});
    const int32_t dynId = dyn->id;
    Num("layer_sprite_destroy", {lone});
    EXPECT_EQ(Layer_Find(room, dynId), nullptr);
}

TEST_F(LayerBuiltinsTest, TileElements)
{
    const double l = Num("layer_create", {0, "Tiles"});
    const double t = Num("layer_tile_create", {"Tiles", 5, 6, 2, 8, 16, 32, 24});
    auto* e = static_cast<CLayerTileElement*>(Layer_FindElement(room, int32_t(t), nullptr));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->visible);
    EXPECT_EQ(e->xscale, 1.0f);
    EXPECT_EQ(e->alpha, 1.0f);
    EXPECT_EQ(Num("layer_tile_get_blend", {t}), 4294967295.0);
    EXPECT_EQ(Row("layer_tile_get_region", {t}), (std::vector<double>{8, 16, 32, 24}));

    const SetGet rows[] = {
        {"layer_tile_change", "layer_tile_get_sprite", 9, 9},
        {"layer_tile_x", "layer_tile_get_x", 1.5, 1.5},
        {"layer_tile_y", "layer_tile_get_y", -4, -4},
        {"layer_tile_xscale", "layer_tile_get_xscale", 2, 2},
        {"layer_tile_yscale", "layer_tile_get_yscale", 3, 3},
        {"layer_tile_blend", "layer_tile_get_blend", 16777215.9, 16777215},
        {"layer_tile_alpha", "layer_tile_get_alpha", 0.5, 0.5},
        {"layer_tile_visible", "layer_tile_get_visible", 0, 0},
        {"layer_tile_visible", "layer_tile_get_visible", 0.5, 1},
    };
    for (const SetGet& r : rows) {
        EXPECT_EQ(Num(r.set, {t, r.value}), -1) << r.set;
        EXPECT_EQ(Num(r.get, {t}), r.readBack) << r.get;
    }
    Num("layer_tile_region", {t, 1, 2, 3, 4});
    EXPECT_EQ(Row("layer_tile_get_region", {t}), (std::vector<double>{1, 2, 3, 4}));

    // Count reports: most rows quote their name.
    struct Count {
        const char* name;
        std::vector<Arg> args;
        const char* text;
        double answer;
    } counts[] = {
        {"layer_tile_alpha", {t, 1, 2}, "\"layer_tile_alpha\"() - wrong number of arguments", -1},
        {"layer_tile_get_x", {}, "\"layer_tile_get_x\"() - wrong number of arguments", -1},
        {"layer_tile_region", {t}, "layer_tile_region() - wrong number of arguments", -1},
        {"layer_tile_get_region", {}, "layer_tile_get_region() - wrong number of arguments", -1},
        {"layer_tile_create", {l}, "layer_tile_create() - wrong number of arguments", -1},
        {"layer_tile_exists", {}, "layer_tile_exists() - takes one or two parameters", 0},
    };
    for (Count& c : counts) {
        EXPECT_EQ(Num(c.name, c.args), c.answer) << c.name;
        EXPECT_EQ(LastError(), c.text);
    }

    const Missing missing[] = {{"layer_tile_get_xscale", 1}, {"layer_tile_get_x", 0}, {"layer_tile_get_sprite", -1},
                               {"layer_tile_get_visible", 0}, {"layer_tile_get_region", -1}};
    for (const Missing& m : missing) EXPECT_EQ(Num(m.get, {9999}), m.notFound) << m.get;

    // One argument: any kind; two: a tile on that layer.
    const double sprite = Num("layer_sprite_create", {l, 0, 0, 1});
    EXPECT_EQ(Num("layer_tile_exists", {sprite}), 1);
    EXPECT_EQ(Num("layer_tile_exists", {l, sprite}), 0);
    EXPECT_EQ(Num("layer_tile_exists", {"Tiles", t}), 1);
    EXPECT_EQ(Num("layer_tile_exists", {"Nope", t}), 0);

    Num("layer_tile_create", {"Nope", 0, 0, 1, 0, 0, 1, 1});
    EXPECT_EQ(TakeConsole(), "layer_tile_create() - could not find specified layer in current room\n");
    Num("layer_tile_destroy", {sprite});
    EXPECT_EQ(Num("layer_tile_exists", {sprite}), 0);
}

TEST_F(LayerBuiltinsTest, ElementsMadeForATemplateWaitToBeBound)
{
    const int32_t index = Room_Add();
    CRoom* tmpl = Room_Get(index);
    Num("layer_set_target_room", {index});
    Num("layer_create", {0, "L"});
    const double ids[] = {Num("layer_background_create", {"L", 1}), Num("layer_sprite_create", {"L", 0, 0, 1}),
                          Num("layer_tile_create", {"L", 0, 0, 1, 0, 0, 1, 1}),
                          Num("layer_tilemap_create", {"L", 0, 0, 0, 2, 2})};
    for (double id : ids) {
        CLayerElementBase* e = Layer_FindElement(tmpl, int32_t(id), nullptr);
        ASSERT_NE(e, nullptr) << id;
        EXPECT_FALSE(e->bound) << e->kind;
        EXPECT_EQ(Layer_FindElement(room, int32_t(id), nullptr), nullptr);
    }
}
