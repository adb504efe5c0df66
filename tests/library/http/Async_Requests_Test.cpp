// The asynchronous request list: posted maps, completion callbacks, requests
// made from inside an event, and the buffer group saves and loads delivered
// through it.
#include "Http_Support.h"

using namespace http_test;

namespace {

int32_t s_madeMap = -1;

// A completion that makes a map and answers a sub-type below 60.
int32_t QuietCompletion(HTTP_REQ_CONTEXT*, void*, int32_t* asyncMap)
{
    s_madeMap = DsMap_NewIndex();
    *asyncMap = s_madeMap;
    return 50;
}

int s_cleanups = 0;
void CountCleanup(HTTP_REQ_CONTEXT*) { ++s_cleanups; }

}  // namespace

TEST_F(HttpTest, PostedMapsArriveInPostingOrderAndAreDestroyed)
{
    const int32_t first = DsMap_NewIndex();
    DsMap_Get(first)->AddNamed("n", 1);
    const int32_t second = DsMap_NewIndex();
    DsMap_Get(second)->AddNamed("n", 2);
    Async_PostMapEvent(first, 75);
    Async_PostMapEvent(second, 70);
    EXPECT_TRUE(events().empty());
    Async_Process();
    ASSERT_EQ(2u, events().size());
    EXPECT_EQ(75, events()[0].subType);
    EXPECT_EQ("1", events()[0].Text("n"));
    EXPECT_EQ(first, events()[0].currentMap);
    EXPECT_EQ(70, events()[1].subType);
    EXPECT_EQ("2", events()[1].Text("n"));
    EXPECT_FALSE(DsMap_IsLive(first));
    EXPECT_FALSE(DsMap_IsLive(second));
    EXPECT_EQ(0, Async_RequestCount());
    EXPECT_EQ(-1, Async_CurrentMap());

    // A sub-type the event dispatch does not send still has its map destroyed.
    const int32_t third = DsMap_NewIndex();
    Async_PostMapEvent(third, 66);
    Async_Process();
    EXPECT_EQ(2u, events().size());
    EXPECT_FALSE(DsMap_IsLive(third));

    // A posted map with a buffer frees the buffer after delivery.
    const int32_t buffer = Buffer_Create(8, eBuffer_Grow, 1);
    Async_PostMapEventWithBuffer(DsMap_NewIndex(), buffer, 73);
    Async_Process();
    EXPECT_EQ(73, events().back().subType);
    EXPECT_EQ(nullptr, Buffer_Get(buffer));
}

TEST_F(HttpTest, CompletionBelowSixtySendsNothingButItsMapGoes)
{
    s_cleanups = 0;
    HTTP_REQ_CONTEXT* record;
    {
        MutexLock lock(Http_Mutex());
        record = new HTTP_REQ_CONTEXT(nullptr, 16, QuietCompletion, CountCleanup, nullptr, true);
    }
    const int32_t headers = record->m_headerMap;
    EXPECT_TRUE(DsMap_IsLive(headers));
    // Not complete: stays in the list, every pass.
    Async_Process();
    Async_Process();
    EXPECT_EQ(1, Async_RequestCount());
    record->m_status.store(eHttpStatus_Complete);
    Async_Process();
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(DsMap_IsLive(s_madeMap));
    EXPECT_FALSE(DsMap_IsLive(headers));
    EXPECT_EQ(1, s_cleanups);
    EXPECT_EQ(0, Async_RequestCount());
}

TEST_F(HttpTest, ARequestStartedInsideAnEventIsDeliveredLater)
{
    const std::string url = server.Url("/echo");
    double inner = -1;
    Recorder::Then() = [&](const Event& e) {
        if (inner < 0 && e.Final()) inner = Call("http_get", {S(url.c_str())}).Num();
    };
    const double outer = Call("http_get", {S(url.c_str())}).Num();
    Result(outer);
    EXPECT_EQ(outer + 1, inner);
    // Delivered at a later pass, not in the one that ran the event.
    for (const Event& e : events()) EXPECT_NE(inner, e.Num("id"));
    const Event e = Result(inner);
    EXPECT_EQ(0, e.Num("status"));
}

TEST_F(HttpTest, AsyncBufferSaveIsDoneAndDeliveredAtTheNextStage)
{
    const int32_t id = Call("buffer_create", {N(8), N(eBuffer_Fixed), N(1)}).Num();
    Call("buffer_write", {N(id), N(eBuffer_Text), S("abcdefgh")});
    const double request = Call("buffer_save_async", {N(id), S("slot.bin"), N(0), N(8)}).Num();
    EXPECT_GE(request, 0);
    EXPECT_FALSE(FileTestTree::Exists(tree.save + "default/slot.bin"));
    Async_Process();
    EXPECT_EQ("abcdefgh", FileTestTree::Get(tree.save + "default/slot.bin"));
    ASSERT_EQ(1u, events().size());
    const Event& e = events()[0];
    EXPECT_EQ(ASYNC_EVENT_SAVE_LOAD, e.subType);
    EXPECT_EQ((MapCopy{{"id", std::to_string((int)request)}, {"status", "1"}, {"error", "0"}}), e.values);
    EXPECT_FALSE(DsMap_IsLive(e.map));

    // The ids come from the one request counter that HTTP requests use too.
    EXPECT_EQ(request + 1, Call("http_get", {S(server.Url("/echo").c_str())}).Num());
    Result(request + 1);

    // A group load fills its buffers at the next stage.
    const int32_t into = Call("buffer_create", {N(1), N(eBuffer_Fixed), N(1)}).Num();
    Call("buffer_async_group_begin", {S("default")});
    Call("buffer_load_async", {N(into), S("slot.bin"), N(2), N(-1)});
    const double load = Call("buffer_async_group_end", {}).Num();
    EXPECT_EQ(1, Buffer_Get(into)->m_Size);
    events().clear();
    Async_Process();
    EXPECT_EQ(std::string("\0\0abcdefgh", 10), std::string((const char*)Buffer_Get(into)->m_pData, 10));
    ASSERT_EQ(1u, events().size());
    EXPECT_EQ(load, events()[0].Num("id"));
    EXPECT_EQ(1, events()[0].Num("status"));
}

TEST_F(HttpTest, AsyncBufferFailuresReachTheEvent)
{
    // A missing file.
    const int32_t id = Call("buffer_create", {N(4), N(eBuffer_Grow), N(1)}).Num();
    Call("buffer_load_async", {N(id), S("missing.bin"), N(0), N(-1)});
    // A buffer deleted (and its slot reused) before the load runs.
    FileTestTree::Put(tree.save + "late.dat", "LATE");
    const int32_t victim = Call("buffer_create", {N(4), N(eBuffer_Fixed), N(1)}).Num();
    Call("buffer_load_async", {N(victim), S("late.dat"), N(0), N(-1)});
    Buffer_Free(victim);
    ASSERT_EQ(victim, Buffer_Create(2, eBuffer_Fixed, 1));
    // A file where the group folder should be.
    FileTestTree::Put(tree.save + "blocked", "a file");
    Call("buffer_async_group_begin", {S("blocked")});
    Call("buffer_save_async", {N(id), S("x.dat"), N(0), N(-1)});
    Call("buffer_async_group_end", {});

    Async_Process();
    ASSERT_EQ(3u, events().size());
    for (const Event& e : events()) {
        EXPECT_EQ(ASYNC_EVENT_SAVE_LOAD, e.subType);
        EXPECT_EQ(0, e.Num("status"));
    }
    EXPECT_EQ(std::string(2, '\0'), std::string((const char*)Buffer_Get(victim)->m_pData, 2));
    EXPECT_EQ(0, Async_RequestCount());
}
