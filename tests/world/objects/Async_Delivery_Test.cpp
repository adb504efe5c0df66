// Asynchronous results reach every instance whose object has the event, even
// while a room change is pending; other sub-types and dead instances get none.
#include <gtest/gtest.h>

#include "support/World_Support.h"
#include "world/Async_Events.h"
#include "world/Event_Perform.h"

using namespace world_test;

namespace {

struct AsyncDeliveryTest : WorldTest {};

TEST_F(AsyncDeliveryTest, HttpResultsGoToEveryInstanceWithTheEventWhateverTheRoomCode)
{
    Image im;
    ObjectDef listener{"obj_listener"};
    listener.events = {{7, 62, 0}, {7, 66, 0}};
    ObjectDef child{"obj_child", 0};  // inherits the HTTP event
    ObjectDef deaf{"obj_deaf"};
    deaf.events = {{7, 10, 0}};
    std::vector<uint32_t> recs = {WriteObject(im, listener), WriteObject(im, child), WriteObject(im, deaf)};
    ASSERT_TRUE(Object_Load(WriteObjectChunk(im, recs))) << Loader_FailureText();
    ObjectLists_Build();

    CInstance* a = new CInstance(0, 0, 100001, 0, true);
    CInstance* b = new CInstance(0, 0, 100002, 1, true);
    CInstance* dead = new CInstance(0, 0, 100003, 0, true);
    CInstance* other = new CInstance(0, 0, 100004, 2, true);
    dead->m_instFlags |= INSTANCE_FLAG_MARKED;

    g_NewRoom = 3;  // a room change pending does not hold results back
    Async_FireEvent(62, 5);
    g_NewRoom = -1;
    EXPECT_EQ(Log(), (std::vector<std::string>{"100001:7/62@0", "100002:7/62@0"}));

    // In-app purchases and networking have producers of their own.
    Log().clear();
    Async_FireEvent(66, 5);
    EXPECT_TRUE(Log().empty());

    for (CInstance* i : {a, b, dead, other}) delete i;
}

}  // namespace
