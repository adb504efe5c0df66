// The layer rows: made, found, changed and destroyed by name or id, the
// count reports, the target room, the forced depth, the lists, instances on
// layers and the activation walks.
#include "layers/LayerBuiltins_Support.h"

using namespace layerbuiltins_test;

TEST_F(LayerBuiltinsTest, CreateFindAndChangeByNameOrId)
{
    const double id = Num("layer_create", {100, "Back"});
    ASSERT_GE(id, 0);
    EXPECT_EQ(Num("layer_get_id", {"back"}), id);
    EXPECT_EQ(Num("layer_get_depth", {"Back"}), 100);
    EXPECT_EQ(Num("layer_exists", {id}), 1);
    EXPECT_EQ(Num("layer_exists", {"nothing"}), 0);
    // A number is looked up as a name by layer_get_id.
    const double five = Num("layer_create", {10, "5"});
    EXPECT_EQ(Num("layer_get_id", {5}), five);

    struct Field {
        const char* set;
        const char* get;
        double value;
    } fields[] = {
        {"layer_x", "layer_get_x", 12.5},         {"layer_y", "layer_get_y", -3},
        {"layer_hspeed", "layer_get_hspeed", 2},  {"layer_vspeed", "layer_get_vspeed", -1.5},
        {"layer_shader", "layer_get_shader", 7},  {"layer_set_visible", "layer_get_visible", 0},
        {"layer_script_end", "layer_get_script_end", -1},
    };
    for (const Field& f : fields) {
        EXPECT_EQ(Num(f.set, {"Back", f.value}), -1) << f.set;
        EXPECT_EQ(Num(f.get, {id}), f.value) << f.get;
    }
    EXPECT_EQ(ScriptRunnerInstance, nullptr) << "no script: no script instance";
    Num("layer_script_begin", {id, 3});
    EXPECT_NE(ScriptRunnerInstance, nullptr) << "a layer script needs the script instance";
    EXPECT_EQ(Num("layer_get_script_begin", {id}), 3);

    RValue name = Call("layer_get_name", {id});
    EXPECT_STREQ(RValue_GetStringText(&name), "Back");
    RValue_Free(&name);
    const double unnamed = Num("layer_create", {0});
    name = Call("layer_get_name", {unnamed});
    EXPECT_STREQ(RValue_GetStringText(&name), "");
    RValue_Free(&name);

    Num("layer_destroy", {"Back"});
    EXPECT_EQ(Num("layer_exists", {id}), 0);
}

TEST_F(LayerBuiltinsTest, MissingLayersAnswerTheDefaultAndSayWhere)
{
    struct Case {
        const char* name;
        std::vector<Arg> args;
        double answer;
        const char* line;
    } cases[] = {
        {"layer_get_depth", {"x"}, -1, "layer_get_depth() - layer not found in current room\n"},
        {"layer_destroy", {"x"}, -1, "layer_destroy() - layer not found in current room\n"},
        {"layer_destroy_instances", {"x"}, -1, "layer_destroy_instances() - can't find specified layer\n"},
        {"layer_has_instance", {"x", 0}, -1, "layer_has_instance() - could not find specified layer in current room\n"},
        {"layer_set_visible", {"x", 1}, -1, "layer_set_visible() - could not find specified layer in current room\n"},
        {"layer_get_visible", {"x"}, 0, "layer_get_visible() - could not find specified layer in current room\n"},
        {"layer_get_all_elements", {"x"}, -1, "layer_get_all_elements() - can't find specified layer\n"},
        {"layer_depth", {"x", 4}, -1, "layer_depth() - can't find specified layer\n"},
        {"layer_get_element_layer", {99}, -1, "layer_get_element_layer() - can't find specified element\n"},
        {"layer_get_element_type", {99}, -1, "layer_get_element_type() - can't find specified element\n"},
        {"layer_element_move", {99, 0}, -1, "layer_element_move() - can't find specified element\n"},
        {"layer_get_x", {"x"}, 0, ""},
        {"layer_get_shader", {"x"}, -1, ""},
        {"layer_get_id", {"x"}, -1, ""},
        {"layer_instance_get_instance", {99}, -4, ""},
    };
    for (Case& c : cases) {
        EXPECT_EQ(Num(c.name, c.args), c.answer) << c.name;
        EXPECT_EQ(TakeConsole(), c.line) << c.name;
    }
    Num("layer_add_instance", {"x", 100001});
    EXPECT_EQ(LastError(), "layer_add_instance() - could not find specified layer in current room");
}

TEST_F(LayerBuiltinsTest, WrongCountsAreShownInTheRowsOwnWords)
{
    struct Case {
        const char* name;
        std::vector<Arg> args;
        const char* text;
        double answer;
    } cases[] = {
        {"layer_hspeed", {1}, "layer_hspeed() - wrong number of arguments", -1},
        {"layer_get_visible", {}, "layer_get_visible() - wrong number of arguments", 0},
        {"layer_create", {}, "layer_create() - must have at least 1 argument", -1},
        {"layer_destroy_instances", {}, "layer_destroy_instances() - takes one argument", -1},
        {"layer_get_all", {1}, "layer_get_all() - doesn't take any arguments", -1},
        {"layer_get_all_elements", {}, "layer_get_all_elements() - takes one argument", -1},
        {"layer_get_name", {}, "layer_get_name() - takes a layer name or ID", -1},
        {"layer_depth", {1}, "layer_depth() - wrong number of parameters", -1},
        {"layer_get_element_layer", {}, "layer_get_element_layer() - takes a single parameter", -1},
        {"layer_get_element_type", {1, 2}, "layer_get_element_type() - takes a single parameter", -1},
        {"layer_element_move", {1}, "layer_element_move() - takes two parameters", -1},
        {"instance_activate_layer", {}, "instance_activate_layer() - wrong number of arguments", 0},
    };
    for (Case& c : cases) {
        EXPECT_EQ(Num(c.name, c.args), c.answer) << c.name;
        EXPECT_EQ(LastError(), c.text);
    }
    EXPECT_EQ(Row("layer_get_id_at_depth", {}), std::vector<double>{-1});
    EXPECT_EQ(LastError(), "layer_get_id_at_depth() - takes a single argument");
    Num("layer_force_draw_depth", {1});
    EXPECT_EQ(LastError(), "layer_force_draw_depth() - takes two parameters");
    EXPECT_FALSE(g_LayerForcedDepthOn);
}

TEST_F(LayerBuiltinsTest, ForcedDepthIsClampedAndTheResultLeftAlone)
{
    for (auto [asked, stored] : {std::pair{20000, 16000}, {-20000, -16000}, {1234, 1234}}) {
        RValue r = Call("layer_force_draw_depth", {1, asked});
        EXPECT_EQ(r.Kind(), VALUE_UNDEFINED) << "the result is not touched";
        EXPECT_EQ(Num("layer_is_draw_depth_forced"), 1);
        EXPECT_EQ(Num("layer_get_forced_depth"), stored);
    }
    Num("layer_force_draw_depth", {0, 0});
    EXPECT_EQ(Num("layer_is_draw_depth_forced"), 0);
}

TEST_F(LayerBuiltinsTest, ListsSkipDynamicLayersAndFollowTheirOrder)
{
    const double a = Num("layer_create", {50, "A"});
    const double b = Num("layer_create", {10, "B"});
    const double c = Num("layer_create", {50, "C"});
    Layer_CreateDynamic(room, 70);
    EXPECT_EQ(Row("layer_get_all"), (std::vector<double>{b, a, c}));
    EXPECT_EQ(Row("layer_get_id_at_depth", {50}), (std::vector<double>{a, c}));
    EXPECT_EQ(Row("layer_get_id_at_depth", {70}), std::vector<double>{-1}) << "only a dynamic layer there";
    const double s1 = Num("layer_sprite_create", {"A", 0, 0, 1});
    const double t1 = Num("layer_tile_create", {"A", 0, 0, 1, 0, 0, 8, 8});
    EXPECT_EQ(Row("layer_get_all_elements", {a}), (std::vector<double>{t1, s1}));
    EXPECT_EQ(Num("layer_get_element_layer", {s1}), a);
    EXPECT_EQ(Num("layer_get_element_type", {t1}), eLayerElement_Tile);
    Num("layer_element_move", {s1, b});
    EXPECT_EQ(Num("layer_get_element_layer", {s1}), b);
    EXPECT_EQ(TakeConsole(), "");
    Num("layer_element_move", {s1, "B"});
    EXPECT_EQ(TakeConsole(), "layer_element_move() - can't find target layer\n") << "the target is an id only";

    Room_SetCurrent(nullptr);
    EXPECT_EQ(Num("layer_get_all"), -1);
    EXPECT_EQ(Num("layer_get_element_type", {s1}), -1);
    EXPECT_EQ(TakeConsole(), "layer_get_element_type() - room is invalid\n");
    Num("layer_create", {0});
    EXPECT_EQ(LastError(), "layer_create() - can't create layer");
    Room_SetCurrent(room);
}

TEST_F(LayerBuiltinsTest, TargetRoomSendsTheRowsToATemplate)
{
    // A template of the room list; the running room is another.
    const int32_t index = Room_Add();
    CRoom* tmpl = Room_Get(index);
    ASSERT_NE(tmpl, nullptr);
    RValue none = Call("layer_set_target_room", {index});
    EXPECT_EQ(none.Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Num("layer_get_target_room"), index);
    const double l = Num("layer_create", {5, "T"});
    EXPECT_NE(Layer_Find(tmpl, int32_t(l)), nullptr);
    EXPECT_EQ(Layer_Find(room, int32_t(l)), nullptr);

    // An instance id goes onto the template as an unbound element, once.
    CInstance* inst = Instance(100001, 0, 0);
    Num("layer_add_instance", {"T", 100001});
    Num("layer_add_instance", {"T", 100001});
    std::vector<double> elements = Row("layer_get_all_elements", {"T"});
    ASSERT_EQ(elements.size(), 1u);
    auto* e = static_cast<CLayerInstanceElement*>(Layer_FindElement(tmpl, int32_t(elements[0]), nullptr));
    EXPECT_EQ(e->instanceId, 100001);
    EXPECT_EQ(e->instance, nullptr);
    EXPECT_FALSE(e->bound);
    EXPECT_EQ(Num("layer_instance_get_instance", {elements[0]}), 100001);
    EXPECT_FALSE(inst->m_instFlags & INSTANCE_FLAG_ON_LAYER) << "the live instance is not touched";

    Call("layer_reset_target_room");
    EXPECT_EQ(Num("layer_get_target_room"), -1);
    EXPECT_EQ(Num("layer_exists", {"T"}), 0);
}

TEST_F(LayerBuiltinsTest, InstancesOnLayersInTheRunningRoom)
{
    const double a = Num("layer_create", {10, "A"});
    const double b = Num("layer_create", {20, "B"});
    ObjectTable_Reset();
    Object_Add(0, "parent", -1);
    Object_Add(1, "child", 0);
    Object_Add(2, "other", -1);
    CInstance* i1 = Instance(100001, 1, 10);
    CInstance* i2 = Instance(100002, 2, 10);
    Num("layer_add_instance", {a, 100001});
    Num("layer_add_instance", {a, 100002});
    EXPECT_EQ(i1->m_layerId, int32_t(a));
    Num("layer_add_instance", {"B", 100002});
    EXPECT_EQ(i2->m_layerId, int32_t(b)) << "moved at once";
    Num("layer_add_instance", {a, 100009});
    EXPECT_EQ(LastError(), "layer_add_instance() - could not find specified instance");

    struct Has {
        Arg layer;
        double which, want;
    } has[] = {
        {a, 100001, 1}, {b, 100001, -1}, {a, 1, 1}, {a, 0, 1}, {a, 2, -1}, {b, 2, 1},
    };
    for (const Has& h : has)
        EXPECT_EQ(Num("layer_has_instance", {h.layer, h.which}), h.want) << h.layer.number << " " << h.which;
    EXPECT_EQ(Num("layer_has_instance", {a, 100077}), -1);
    EXPECT_EQ(TakeConsole(), "layer_has_instance() - could not find specified instance\n");

    // The depth moves the instances with it; they stay on the layer.
    Num("layer_depth", {a, 300});
    EXPECT_EQ(Num("layer_get_depth", {a}), 300);
    EXPECT_EQ(i1->m_depth, 300.0f);
    EXPECT_EQ(i1->m_layerId, int32_t(a));
    EXPECT_TRUE(InstanceArray_Contains(&g_DepthChangeQueue, i1));
    EXPECT_EQ(Row("layer_get_all"), (std::vector<double>{b, a}));
}

TEST_F(LayerBuiltinsTest, ActivationWalksStopAtTheFirstInstanceInTheOtherState)
{
    CLayer* l = Layer_Create(room, 0, "L");
    CInstance* inst[3];
    for (int i = 0; i < 3; ++i) {
        inst[i] = Instance(100001 + i, 0, 0);
        Layer_AddInstanceToLayer(room, l, inst[i]);
    }
    // A sprite after them is passed over by both walks.
    Layer_AddElement(room, l, Layer_NewSpriteElement(), true);
    std::vector<CInstance*> order;
    for (CLayerElementBase* e = l->firstElement; e; e = e->next)
        if (e->kind == eLayerElement_Instance) order.push_back(static_cast<CLayerInstanceElement*>(e)->instance);
    ASSERT_EQ(order, (std::vector<CInstance*>{inst[2], inst[1], inst[0]}));
    ASSERT_EQ(l->lastElement->kind, eLayerElement_Sprite);
    auto states = [&] {
        std::vector<int> out;
        for (CInstance* i : order) out.push_back((i->m_instFlags & INSTANCE_FLAG_DEACTIVATED) ? 1 : 0);
        return out;
    };
    auto set = [&](std::vector<int> s) {
        for (size_t k = 0; k < order.size(); ++k) order[k]->SetDeactivated(s[k] != 0);
        InstanceArray_Clear(&g_PendingActivation);
    };

    set({0, 1, 0});
    EXPECT_EQ(Num("instance_deactivate_layer", {"L"}), 0);
    EXPECT_EQ(states(), (std::vector<int>{1, 1, 0})) << "from the first, up to the deactivated one";
    ASSERT_EQ(g_PendingActivation.count, 1);
    EXPECT_EQ(g_PendingActivation.items[0], order[0]);

    set({1, 0, 1});
    EXPECT_EQ(Num("instance_activate_layer", {l->id}), 0);
    EXPECT_EQ(states(), (std::vector<int>{1, 0, 0})) << "from the last, up to the active one";
    ASSERT_EQ(g_PendingActivation.count, 1);
    EXPECT_EQ(g_PendingActivation.items[0], order[2]);
    InstanceArray_Clear(&g_PendingActivation);
}

TEST_F(LayerBuiltinsTest, DestroyingInstancesKeepsTheLayerDestroyingTheLayerTakesThem)
{
    CLayer* dyn = Layer_CreateDynamic(room, 40);
    CInstance* i1 = Instance(100001, 0, 40);
    CInstance* i2 = Instance(100002, 0, 40);
    Layer_AddInstanceToLayer(room, dyn, i1);
    Layer_AddInstanceToLayer(room, dyn, i2);
    Layer_AddElement(room, dyn, Layer_NewSpriteElement(), true);
    Num("layer_destroy_instances", {dyn->id});
    EXPECT_EQ(Layer_Find(room, dyn->id), dyn) << "an emptied dynamic layer stays";
    EXPECT_EQ(dyn->elementCount, 1);
    EXPECT_TRUE(i1->m_instFlags & INSTANCE_FLAG_MARKED);
    EXPECT_TRUE(i2->m_instFlags & INSTANCE_FLAG_MARKED);

    CLayer* l = Layer_Create(room, 0, "Gone");
    CInstance* i3 = Instance(100003, 0, 0);
    Layer_AddInstanceToLayer(room, l, i3);
    Num("layer_destroy", {"Gone"});
    EXPECT_EQ(Num("layer_exists", {"Gone"}), 0);
    EXPECT_TRUE(i3->m_instFlags & INSTANCE_FLAG_MARKED);
}
