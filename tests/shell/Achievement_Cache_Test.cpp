// The achievement cache: its file byte for byte, the sender's five states
// through a store that has achievements, the pause latch, the callback queue
// and the cloud answer map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/async/Async_Requests.h"
#include "library/ds/Ds_Map.h"
#include "library/ds/Ds_Queue.h"
#include "library/file/LoadSave.h"
#include "runtime/Error_Report.h"
#include "shell/Achievement_Cache.h"
#include "shell/Runner_Step.h"
#include "support/FileTestTree.h"
#include "world/IO_Pause.h"

namespace {
const std::string kFile = "playerachievementcache.dat";

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

struct AchievementCacheTest : ::testing::Test {
    FileTestTree tree;
    void SetUp() override
    {
        AchievementCache_Reset();
        AchievementCache_Init();
    }
    void TearDown() override { AchievementCache_Reset(); }
    std::string SavedFile() const { return FileTestTree::Get(tree.save + kFile); }
};
}  // namespace

TEST_F(AchievementCacheTest, OneScoreEntryIsElevenBytesReadAndWrittenBackUnchanged)
{
    // The kind, the name and its zero byte, the value: n + 9 bytes.
    const std::string entry("\x01\x00\x00\x00lb\x00\x64\x00\x00\x00", 11);
    FileTestTree::Put(tree.save + kFile, entry);
    AchievementCache_Read();
    ASSERT_EQ(AchievementCache_Entries().size(), 1u);
    EXPECT_EQ(AchievementCache_Entries()[0].kind, 1);
    EXPECT_EQ(AchievementCache_Entries()[0].name, "lb");
    EXPECT_EQ(AchievementCache_Entries()[0].value, 100);
    AchievementCache_WriteAtExit();
    EXPECT_EQ(SavedFile(), entry);
    EXPECT_FALSE(AchievementCache_Dirty());
}

TEST_F(AchievementCacheTest, TheParserNeverReadsPastTheFile)
{
    const std::string two("\x02\x00\x00\x00" "a\x00" "\x05\x00\x00\x00" "\x03\x00\x00\x00" "bc\x00" "\xff\xff\xff\xff",
                          21);
    const std::vector<AchievementCacheEntry> whole =
        AchievementCache_Parse(reinterpret_cast<const uint8_t*>(two.data()), two.size());
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole[1].name, "bc");
    EXPECT_EQ(whole[1].value, -1);
    EXPECT_EQ(Bytes(AchievementCache_Serialise(whole)), two);
    // Every cut inside the second entry keeps only the first.
    for (size_t cut = 10; cut < two.size(); ++cut) {
        std::vector<uint8_t> part(two.begin(), two.begin() + std::ptrdiff_t(cut));
        EXPECT_EQ(AchievementCache_Parse(part.data(), part.size()).size(), 1u) << cut;
    }
}

TEST_F(AchievementCacheTest, AddingRewritesTheFileAndAnEmptyListEmptiesIt)
{
    AchievementCache_WriteAtExit();
    EXPECT_FALSE(FileTestTree::Exists(tree.save + kFile));  // nothing to empty: no file made
    EXPECT_TRUE(AchievementCache_Add(2, "ach", 7));
    EXPECT_EQ(SavedFile(), std::string("\x02\x00\x00\x00" "ach\x00" "\x07\x00\x00\x00", 12));
    AchievementCache_Remove(0);
    EXPECT_TRUE(FileTestTree::Exists(tree.save + kFile));
    EXPECT_EQ(SavedFile(), "");
    // The list holds at most 2,049 entries.
    for (int i = 0; i <= kAchievementCacheLimit; ++i) ASSERT_TRUE(AchievementCache_Add(1, "x", i));
    EXPECT_FALSE(AchievementCache_Add(1, "x", 0));
    EXPECT_EQ(AchievementCache_Entries().size(), size_t(kAchievementCacheLimit + 1));
}

TEST_F(AchievementCacheTest, TheSenderWalksItsStatesOnlyWhileAchievementsAreAvailable)
{
    AchievementCache_Add(1, "first", 1);
    AchievementCache_Add(7, "odd", 2);
    AchievementCache_Add(3, "third", 3);
    AchievementCache_Tick();
    EXPECT_EQ(AchievementCache_SendState(), kAchievementIdle);  // not available: nothing moves

    Achievements_SetAvailable(true);
    AchievementCache_Tick();
    EXPECT_EQ(AchievementCache_SendState(), kAchievementInFlight);
    AchievementCache_Tick();
    EXPECT_EQ(AchievementCache_SendState(), kAchievementInFlight);  // waits for the store's answer
    // A failure sends the entry to the back of the list and waits 600 steps.
    AchievementCache_SetSendState(kAchievementFailed);
    AchievementCache_Tick();
    EXPECT_EQ(AchievementCache_SendState(), kAchievementWaiting);
    EXPECT_EQ(AchievementCache_Entries().front().name, "odd");
    EXPECT_EQ(AchievementCache_Entries().back().name, "first");
    for (int i = 0; i < kAchievementRetrySteps; ++i) AchievementCache_Tick();
    EXPECT_EQ(AchievementCache_SendState(), kAchievementWaiting);
    EXPECT_EQ(AchievementCache_WaitSteps(), 0);
    AchievementCache_Tick();
    EXPECT_EQ(AchievementCache_SendState(), kAchievementIdle);
    // An entry of an unknown kind is dropped, then the sender waits.
    AchievementCache_Tick();
    EXPECT_EQ(AchievementCache_SendState(), kAchievementWaiting);
    EXPECT_EQ(AchievementCache_Entries().front().name, "third");
    for (int i = 0; i <= kAchievementRetrySteps; ++i) AchievementCache_Tick();
    AchievementCache_Tick();
    EXPECT_EQ(AchievementCache_SendState(), kAchievementInFlight);
    // A sent entry is removed and the file follows.
    AchievementCache_SetSendState(kAchievementSent);
    AchievementCache_Tick();
    EXPECT_EQ(AchievementCache_SendState(), kAchievementIdle);
    ASSERT_EQ(AchievementCache_Entries().size(), 1u);
    EXPECT_EQ(AchievementCache_Entries()[0].name, "first");
    EXPECT_EQ(SavedFile(), Bytes(AchievementCache_Serialise(AchievementCache_Entries())));
}

TEST_F(AchievementCacheTest, APauseEventIsSeenForExactlyOneStep)
{
    PauseLatch_Reset();
    tree.console.text.clear();
    PauseLatch_Register();
    EXPECT_FALSE(PauseLatch_IsPaused());  // seen from the next step on
    PlatformServices_Tick();
    EXPECT_TRUE(PauseLatch_IsPaused());
    PlatformServices_Tick();
    EXPECT_FALSE(PauseLatch_IsPaused());
    PlatformServices_Tick();
    EXPECT_EQ(tree.console.text,
              "Pause event has been registered for this frame\nPause event has been unregistered\n");
}

TEST_F(AchievementCacheTest, TheCallbackQueueDropsUnusableScriptIndices)
{
    const int32_t queue = DsQueue_Create();
    PlatformCallbacks_SetQueue(queue);
    // Negative indices are dropped one value at a time; nothing is run.
    const DsQueueItem items[] = {{-1, nullptr}, {-2, nullptr}};
    DsQueue_Enqueue(queue, 2, items);
    PlatformCallbacks_Drain();
    EXPECT_EQ(DsQueue_Size(queue), 0);
    PlatformCallbacks_SetQueue(-1);
    PlatformCallbacks_Drain();  // no queue: nothing to do
}

// The step's asynchronous stage runs the queued platform callbacks before it
// walks the request list: a request finished in the same step finds the
// queue already drained.
TEST_F(AchievementCacheTest, CallbacksRunBeforeTheRequestWalk)
{
    Step_SetHooks(nullptr);
    const int32_t queue = DsQueue_Create();
    PlatformCallbacks_SetQueue(queue);
    const DsQueueItem items[] = {{-1, nullptr}};
    DsQueue_Enqueue(queue, 1, items);
    static int32_t s_queue = -1, s_seen = -2;
    s_queue = queue;
    s_seen = -2;
    auto* request = new HTTP_REQ_CONTEXT(
        "cb", 0,
        [](HTTP_REQ_CONTEXT*, void*, int32_t*) {
            s_seen = DsQueue_Size(s_queue);
            return int32_t(0);
        },
        nullptr, nullptr, true);
    request->m_status.store(eHttpStatus_Complete);
    Step_Hooks().handleAsyncEvents();
    EXPECT_EQ(s_seen, 0) << "the walk found the callbacks still queued";
    PlatformCallbacks_SetQueue(-1);
}

TEST_F(AchievementCacheTest, CloudAnswersBecomeTheirMap)
{
    struct Case {
        int32_t status;
        std::string data;
        const char *errorString, *resultString, *description;
    } cases[] = {
        {-1, "failed", "failed", nullptr, nullptr},
        {0, std::string("desc\0result", 11), nullptr, "result", "desc"},
        {1, "payload", nullptr, "payload", nullptr},
    };
    for (const Case& c : cases) {
        HTTP_REQ_CONTEXT* request =
            new HTTP_REQ_CONTEXT("cloud", int32_t(c.data.size()), nullptr, nullptr, nullptr, true);
        memcpy(request->m_data, c.data.data(), c.data.size());
        request->m_httpStatus = c.status;
        int32_t map = -1;
        EXPECT_EQ(Cloud_OnResult(request, nullptr, &map), 67);
        CDS_Map* m = DsMap_Get(map);
        ASSERT_NE(m, nullptr);
        auto value = [&](const char* key) {
            RValue k;
            RValue_InitString(&k, key);
            const CDS_MapEntry* e = m->Find(&k);
            RValue_Free(&k);
            return e;
        };
        EXPECT_EQ(value("id")->value.val, request->m_id);
        EXPECT_EQ(value("status")->value.val, c.status);
        const char* keys[] = {"errorString", "resultString", "description"};
        const char* texts[] = {c.errorString, c.resultString, c.description};
        for (int i = 0; i < 3; ++i) {
            const CDS_MapEntry* e = value(keys[i]);
            ASSERT_NE(e, nullptr) << keys[i];
            if (texts[i]) {
                EXPECT_STREQ(RValue_GetStringText(&e->value), texts[i]) << keys[i];
            } else {
                EXPECT_EQ(e->value.val, 0) << keys[i];
            }
        }
        DsMap_DestroyNested(map);
        Http_DeleteRequest(request);
    }
}
