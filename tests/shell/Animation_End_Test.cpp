// The Animation End event of the step's first walk: an animation that wraps
// runs the event of the instance's object (its own or inherited), and none
// where the object has no such event. Objects keep that answer between
// steps, so each case changes the event tables after answers were kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Builtin_Call.h"
#include "support/World_Support.h"
#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "runtime/Function_Registry.h"
#include "shell/Runner_Step.h"
#include "world/Event_Perform.h"
#include "world/Instance.h"
#include "world/Instance_Commands.h"
#include "world/Object_Main.h"
#include "world/Resource_Builtins.h"

using namespace world_test;

namespace {
// obj_parent has Animation End; obj_child inherits it; obj_plain and
// obj_other have none.
enum : int32_t { OBJ_PARENT = 0, OBJ_CHILD = 1, OBJ_PLAIN = 2, OBJ_OTHER = 3 };

struct AnimationEndTest : WorldTest {
    Image image;
    CRoom* live = nullptr;
    std::vector<CInstance*> instances;  // one per object, in object order

    void SetUp() override
    {
        WorldTest::SetUp();
        Step_SetHooks(nullptr);
        Function_FreeAll();
        Resource_RegisterBuiltins();
        ASSERT_TRUE(Sprite_ResizeList(1));
        // One frame: an image speed of 1 wraps at every advance.
        CSprite* s = new CSprite;
        s->m_bbox = {0, 0, 15, 15};
        s->m_frameCount = 1;
        s->m_width = s->m_height = 16;
        Sprite_SetSlot(0, s, "spr_one");
        ObjectDef parent("obj_parent");
        parent.events = {{EVENT_OTHER, OTHER_ANIMATION_END, 0}};
        ObjectDef child("obj_child", OBJ_PARENT);
        ObjectDef plain("obj_plain");
        ObjectDef other("obj_other");
        std::vector<ObjectDef> defs{parent, child, plain, other};
        for (ObjectDef& o : defs) o.sprite = 0;
        ASSERT_NO_FATAL_FAILURE(StartOneRoom(image, defs, &live));
        for (int32_t o = OBJ_PARENT; o <= OBJ_OTHER; ++o) instances.push_back(Command_CreateInstance(0, 0, o));
    }
    void TearDown() override
    {
        g_RunRoom = nullptr;
        delete live;
        live = nullptr;
        Sprite_FreeAll();
        Function_FreeAll();
        Step_SetHooks(nullptr);
        WorldTest::TearDown();
    }

    // Advances every instance's animation once; answers the ids whose
    // Animation End ran, in object order.
    std::string Wraps()
    {
        Log().clear();
        for (CInstance* inst : instances) Instance_AdvanceAnimation(inst);
        std::string ids;
        for (const std::string& line : Log()) ids += line.substr(0, line.find(':')) + " ";
        return ids;
    }
};

TEST_F(AnimationEndTest, AWrapRunsTheEventTheObjectHasNowOwnOrInherited)
{
    const std::string parent = std::to_string(instances[OBJ_PARENT]->m_id);
    const std::string child = std::to_string(instances[OBJ_CHILD]->m_id);
    const std::string other = std::to_string(instances[OBJ_OTHER]->m_id);
    struct Case {
        const char* what;
        std::initializer_list<double> setParent;  // object_set_parent's arguments; empty for none
        std::string ran;
    } cases[] = {
        {"as loaded: the parent's own and the child's inherited", {}, parent + " " + child + " "},
        {"asked again with nothing changed", {}, parent + " " + child + " "},
        {"an object without the event given the parent", {OBJ_OTHER, OBJ_PARENT}, parent + " " + child + " " + other + " "},
        {"the child given no parent", {OBJ_CHILD, -1}, parent + " " + other + " "},
        {"the object given another parent without the event", {OBJ_OTHER, OBJ_PLAIN}, parent + " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.setParent.size()) builtincall::CallNumbers("object_set_parent", c.setParent);
        EXPECT_EQ(Wraps(), c.ran);
    }
}

// The event's code is performed as PerformEventInstance performs it: with
// the current-event state of the Other event of the object that owns it.
TEST_F(AnimationEndTest, TheEventRunsWithItsOwnersEventState)
{
    Log().clear();
    Instance_AdvanceAnimation(instances[OBJ_CHILD]);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0], std::to_string(instances[OBJ_CHILD]->m_id) + ":7/7@0");
}

// An object made, or deleted, after answers were kept is answered afresh.
TEST_F(AnimationEndTest, ObjectsMadeOrDeletedAfterTheAnswersWereKept)
{
    EXPECT_TRUE(Object_HasAnimationEndEvent(OBJ_PARENT));
    EXPECT_FALSE(Object_HasAnimationEndEvent(OBJ_PLAIN));
    ASSERT_TRUE(Object_Delete(OBJ_PARENT));
    EXPECT_FALSE(Object_HasAnimationEndEvent(OBJ_PARENT));
    CObject* again = Object_Add(OBJ_PLAIN + 10, "obj_new", -1);
    EXPECT_FALSE(Object_HasAnimationEndEvent(OBJ_PLAIN + 10));
    CEvent* e = Event_New(again->m_index);
    e->SetCode(0);
    again->m_events.Insert(Event_Key(EVENT_OTHER, OTHER_ANIMATION_END), e);
    ObjectLists_Build();
    EXPECT_TRUE(Object_HasAnimationEndEvent(OBJ_PLAIN + 10));
}
}  // namespace
