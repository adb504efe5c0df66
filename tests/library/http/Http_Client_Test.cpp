// The HTTP built-ins against a real server on the loopback interface.
#include <filesystem>

#include "Http_Support.h"

using namespace http_test;

TEST_F(HttpTest, OnlyWebAddressesMakeRequests)
{
    const int32_t before = Async_NextRequestId();
    const std::string good = server.Url("/echo");
    for (const char* bad : {"HTTP://127.0.0.1/", "Https://x/", "ftp://127.0.0.1/", "http:/x", "https:", " http://x", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(-1, Call("http_get", {S(bad)}).Num());
        EXPECT_EQ(-1, Call("http_get_file", {S(bad), S("f.txt")}).Num());
        EXPECT_EQ(-1, Call("http_post_string", {S(bad), S("a=1")}).Num());
        EXPECT_EQ(-1, Call("http_request", {S(bad), S("GET"), N(-1), S("")}).Num());
    }
    EXPECT_EQ(before, Async_NextRequestId());
    EXPECT_EQ(0, Async_RequestCount());

    // A good address takes the counter's value, and the next one the next.
    EXPECT_EQ(before, Call("http_get", {S(good.c_str())}).Num());
    EXPECT_EQ(before + 1, Call("http_post_string", {S(good.c_str()), S("")}).Num());
    Result(before);
    Result(before + 1);
    EXPECT_EQ("", Call("http_get_request_crossorigin", {}).Text());
}

TEST_F(HttpTest, GetDeliversTheReplyAsAString)
{
    const Event e = Get("/echo");
    EXPECT_EQ(ASYNC_EVENT_HTTP, e.subType);
    EXPECT_EQ(0, e.Num("status"));
    EXPECT_EQ(200, e.Num("http_status"));
    EXPECT_EQ(server.Url("/echo"), e.Text("url"));
    const std::string body = e.Text("result");
    EXPECT_EQ(0u, body.find("GET\n"));
    EXPECT_NE(std::string::npos, body.find("User-Agent: Ludaxis HTTP\n"));
    EXPECT_EQ(std::string::npos, body.find("Accept:"));
    EXPECT_EQ(std::string::npos, body.find("Expect:"));
    // The reply's headers, and async_load naming the event's map.
    EXPECT_EQ("text/plain", e.headers.at("Content-Type"));
    EXPECT_EQ(e.map, e.currentMap);
    EXPECT_EQ(-1, Async_CurrentMap());
    // Both the event map and the header map are gone after the event.
    EXPECT_FALSE(DsMap_IsLive(e.map));
    EXPECT_FALSE(DsMap_IsLive((int32_t)e.Num("response_headers")));
    EXPECT_EQ(0, Async_RequestCount());
}

TEST_F(HttpTest, PostSendsTheFormBodyWithoutWaitingForContinue)
{
    // A large body is where a client would ask the server to continue first.
    std::string big(2 * 1024 * 1024, 'x');
    for (const std::string& body : {std::string("name=ann&score=10"), big}) {
        const double id = Call("http_post_string", {S(server.Url("/echo").c_str()), S(body.c_str())}).Num();
        const Event e = Result(id);
        const std::string echo = e.Text("result");
        EXPECT_EQ(0u, echo.find("POST\n"));
        EXPECT_NE(std::string::npos, echo.find("Content-Type: application/x-www-form-urlencoded\n"));
        EXPECT_EQ(std::string::npos, echo.find("Expect:"));
        EXPECT_NE(std::string::npos, echo.find("len=" + std::to_string(body.size()) + "\n" + body));
        EXPECT_EQ(0, e.Num("status"));
    }
}

TEST_F(HttpTest, RequestSendsMethodHeadersAndBody)
{
    const int32_t headers = DsMap_NewIndex();
    CDS_Map* m = DsMap_Get(headers);
    m->AddNamed("X-Token", 0, "abc");
    m->AddNamed("X-Number", 5);
    m->AddNamed("X-Empty", 0, "");
    const std::string url = server.Url("/echo");

    Event e = Result(Call("http_request", {S(url.c_str()), S("PUT"), N(headers), S("payload")}).Num());
    std::string echo = e.Text("result");
    EXPECT_EQ(0u, echo.find("PUT\n"));
    EXPECT_NE(std::string::npos, echo.find("X-Token: abc\n"));
    EXPECT_NE(std::string::npos, echo.find("X-Number: 5\n"));
    EXPECT_NE(std::string::npos, echo.find("X-Empty:"));
    EXPECT_EQ(std::string::npos, echo.find("Content-Type:"));  // none added
    EXPECT_NE(std::string::npos, echo.find("len=7\npayload"));

    e = Result(Call("http_request", {S(url.c_str()), S("DELETE"), N(-1), S("")}).Num());
    EXPECT_EQ(0u, e.Text("result").find("DELETE\n"));
    e = Result(Call("http_request", {S(url.c_str()), S("GET"), N(-1), S("")}).Num());
    EXPECT_EQ(0u, e.Text("result").find("GET\nHost:"));
    EXPECT_NE(std::string::npos, e.Text("result").find("len=0\n"));
    // HEAD has no body to wait for.
    e = Result(Call("http_request", {S(url.c_str()), S("HEAD"), N(-1), S("")}).Num());
    EXPECT_EQ(200, e.Num("http_status"));
    EXPECT_EQ(-1, e.Num("status"));
    DsMap_DestroyNested(headers);
}

TEST_F(HttpTest, RequestRefusesLineBreaksInHeaders)
{
    const std::string url = server.Url("/echo");
    const int32_t before = Async_NextRequestId();
    for (auto [key, value] : {std::pair{"X-A", "ok\r\nX-Evil: 1"}, {"X-B\n", "ok"}, {"X-C", "a\rb"}}) {
        const int32_t headers = DsMap_NewIndex();
        DsMap_Get(headers)->AddNamed(key, 0, value);
        EXPECT_EQ(-1, Call("http_request", {S(url.c_str()), S("GET"), N(headers), S("")}).Num()) << key;
        DsMap_DestroyNested(headers);
    }
    EXPECT_EQ(-1, Call("http_request", {S(url.c_str()), S("GET /x HTTP/1.1\r\nX:"), N(-1), S("")}).Num());
    EXPECT_EQ(before, Async_NextRequestId());
}

TEST_F(HttpTest, RequestWithABufferSendsItsDataOrReceivesTheReply)
{
    const std::string url = server.Url("/echo");
    // Position not 0: the buffer's data is the body, up to its first NUL
    // without a declared length.
    const int32_t body = Buffer_Create(16, eBuffer_Fixed, 1);
    std::memcpy(Buffer_Get(body)->m_pData, "hello\0world-1234", 16);
    Buffer_Get(body)->m_Position = 3;
    Event e = Result(Call("http_request", {S(url.c_str()), S("POST"), N(-1), N(body)}).Num());
    EXPECT_NE(std::string::npos, e.Text("result").find("len=5\nhello"));
    // A declared length is used, but never past the buffer's end.
    for (auto [declared, sent] : {std::pair{"8", 8}, {"400", 16}}) {
        const int32_t headers = DsMap_NewIndex();
        DsMap_Get(headers)->AddNamed("Content-Length", 0, declared);
        e = Result(Call("http_request", {S(url.c_str()), S("POST"), N(headers), N(body)}).Num());
        EXPECT_NE(std::string::npos, e.Text("result").find("len=" + std::to_string(sent) + "\n")) << declared;
        DsMap_DestroyNested(headers);
    }

    // Position 0: no body, the reply is copied into the buffer.
    const int32_t into = Buffer_Create(4, eBuffer_Grow, 1);
    e = Result(Call("http_request", {S(server.Url("/big/70000").c_str()), S("GET"), N(-1), N(into)}).Num());
    EXPECT_EQ(0, e.Num("status"));
    EXPECT_EQ(70000, e.Num("result"));
    EXPECT_EQ(70000, e.Num("contentLength"));
    EXPECT_EQ(70000, e.Num("sizeDownloaded"));
    IBuffer* b = Buffer_Get(into);
    EXPECT_EQ(70000, b->m_Position);
    EXPECT_EQ(0, std::memcmp(b->m_pData, "abcdefghij", 10));
    EXPECT_EQ('a' + 69999 % 26, b->m_pData[69999]);
    // A fixed buffer keeps its size.
    const int32_t small = Buffer_Create(10, eBuffer_Fixed, 1);
    e = Result(Call("http_request", {S(server.Url("/big/100").c_str()), S("GET"), N(-1), N(small)}).Num());
    EXPECT_EQ(10, e.Num("result"));
    EXPECT_EQ(10, Buffer_Get(small)->m_Size);
    // A buffer deleted before the reply arrives is never written.
    const int32_t gone = Buffer_Create(4, eBuffer_Grow, 1);
    const double id = Call("http_request", {S(server.Url("/hold/g").c_str()), S("GET"), N(-1), N(gone)}).Num();
    Buffer_Free(gone);
    const int32_t other = Buffer_Create(2, eBuffer_Grow, 1);
    ASSERT_EQ(gone, other);
    server.Release("g");
    e = Result(id);
    EXPECT_EQ(-1, e.Num("status"));
    EXPECT_EQ(2, Buffer_Get(other)->m_Size);
    EXPECT_EQ(0, Buffer_Get(other)->m_Position);
    // A number naming no buffer: the reply as a string.
    e = Result(Call("http_request", {S(server.Url("/nul").c_str()), S("GET"), N(-1), N(999)}).Num());
    EXPECT_EQ("abc", e.Text("result"));
}

TEST_F(HttpTest, StatusCodesAndEmptyReplies)
{
    struct Case {
        const char* path;
        int httpStatus;
        int status;
        const char* result;
    } cases[] = {
        {"/status/404", 404, 0, "status 404"}, {"/status/500", 500, 0, "status 500"},
        {"/status/201", 201, 0, "status 201"}, {"/status/204", 204, -1, ""},
        {"/empty", 200, -1, ""},              {"/nul", 200, 0, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Event e = Get(c.path);
        EXPECT_EQ(c.httpStatus, e.Num("http_status"));
        EXPECT_EQ(c.status, e.Num("status"));
        EXPECT_EQ(c.result, e.Text("result"));
    }
}

TEST_F(HttpTest, LargeRepliesArriveWholeWithOrWithoutALength)
{
    for (const char* path : {"/big/300000", "/bigstream/300000", "/big/1", "/bigstream/131072"}) {
        SCOPED_TRACE(path);
        const size_t n = std::stoul(std::string(path).substr(std::string(path).rfind('/') + 1));
        const Event e = Get(path);
        EXPECT_EQ(0, e.Num("status"));
        const std::string r = e.Text("result");
        ASSERT_EQ(n, r.size());
        for (size_t i = 0; i < n; i += 997) ASSERT_EQ((char)('a' + i % 26), r[i]) << i;
        EXPECT_EQ((char)('a' + (n - 1) % 26), r[n - 1]);
    }
}

TEST_F(HttpTest, RepliesArriveWholeWhateverTheirFramingAndSize)
{
    // Sizes on both sides of where a reply without a length outgrows the
    // first buffer or leaves it mostly empty; a length that is short of the
    // bytes sent gives the announced bytes.
    const size_t sizes[] = {1, 100, 87381, 87382, (size_t)HTTP_BUFFER_START - 1, (size_t)HTTP_BUFFER_START,
                            (size_t)HTTP_BUFFER_START + 1, (size_t)HTTP_BUFFER_START * 3 / 2};
    for (const char* route : {"/big/", "/bigstream/", "/chunked/", "/over/"}) {
        for (size_t n : sizes) {
            const std::string path = route + std::to_string(n);
            SCOPED_TRACE(path);
            const Event e = Get(path);
            EXPECT_EQ(0, e.Num("status"));
            EXPECT_EQ(200, e.Num("http_status"));
            const std::string r = e.Text("result");
            ASSERT_EQ(n, r.size());
            for (size_t i = 0; i < n; i += 499) ASSERT_EQ((char)('a' + i % 26), r[i]) << i;
            EXPECT_EQ((char)('a' + (n - 1) % 26), r[n - 1]);
        }
    }
}

TEST_F(HttpTest, ReplyTextTakenFromTheBufferMatchesACopy)
{
    std::string utf8;
    while (utf8.size() < 100000) utf8 += "h\xC3\xA9llo w\xC3\xB6rld \xE2\x82\xAC ";
    const std::string ascii(70000, 'q');
    struct Case {
        std::string bytes;  // the bytes received
        int32_t bufferSize;
        bool taken;         // the buffer becomes the text
    } cases[] = {
        {"hello", 6, true},                    // exactly the text and its terminator
        {"hello", 8, true},                    // a little room to spare
        {"hello", 9, false},                   // more room than the text's half
        {"hello", 5, false},                   // no room for the terminator
        {std::string("abcd\0e", 6), 7, true},  // the text ends at the first NUL
        {std::string("abc\0def", 7), 8, false},
        {std::string("\0abc", 4), 5, false},   // an empty text
        {"", 10, false},
        {"", 0, false},                        // no buffer was ever made
        {utf8, (int32_t)utf8.size() + 1, true},
        {utf8, (int32_t)utf8.size() * 2, false},
        {ascii, (int32_t)ascii.size() * 3 / 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 8) + " in " + std::to_string(c.bufferSize));
        auto* request = new HTTP_REQ_CONTEXT(nullptr, c.bufferSize, nullptr, nullptr, nullptr, true);
        if (!c.bytes.empty()) std::memcpy(request->m_data, c.bytes.data(), c.bytes.size());
        request->m_received.store((int32_t)c.bytes.size());
        uint8_t* const buffer = request->m_data;
        const size_t length = strnlen(c.bytes.c_str(), c.bytes.size());
        StringRef* copy = StringRef_CreateCopyN(c.bytes.c_str(), length);
        StringRef* text = Http_TakeReplyText(request);
        ASSERT_NE(nullptr, text);
        ASSERT_NE(nullptr, text->m_text);
        EXPECT_EQ(std::string(copy->m_text, copy->m_length), std::string(text->m_text, text->m_length));
        EXPECT_EQ(0, text->m_text[text->m_length]);
        EXPECT_EQ(copy->m_length, text->m_length);
        EXPECT_EQ(copy->m_charLength, text->m_charLength);
        EXPECT_EQ(copy->m_isAscii, text->m_isAscii);
        EXPECT_EQ(1, text->m_refCount.load());
        EXPECT_EQ(c.taken, text->m_text == reinterpret_cast<char*>(buffer));
        // A taken buffer is no longer the record's; a copied one stays.
        EXPECT_EQ(c.taken ? nullptr : buffer, request->m_data);
        StringRef_Unref(copy);
        StringRef_Unref(text);
        Http_DeleteRequest(request);
    }
}

TEST_F(HttpTest, HeaderMapHoldsTheFinalResponseOnly)
{
    Event e = Get("/header");
    EXPECT_EQ("a: b", e.headers.at("X-Colon"));
    EXPECT_EQ("text/plain", e.headers.at("Content-Type"));
    EXPECT_EQ(0u, e.headers.count("HTTP/1.1 200 Test"));

    e = Get("/redirect/3");
    EXPECT_EQ("final", e.Text("result"));
    EXPECT_EQ(200, e.Num("http_status"));
    EXPECT_EQ("yes", e.headers.at("X-Final"));
    EXPECT_EQ(0u, e.headers.count("X-Hop"));
    EXPECT_EQ(0u, e.headers.count("Location"));
    // At most ten redirects are followed.
    e = Get("/redirect/10");
    EXPECT_EQ("final", e.Text("result"));
    e = Get("/redirect/11");
    EXPECT_EQ(-1, e.Num("status"));
}

TEST_F(HttpTest, UnreachableServerAndCutTransfersReportFailure)
{
    const std::string dead = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x";
    Event e = Result(Call("http_get", {S(dead.c_str())}).Num());
    EXPECT_EQ(-1, e.Num("status"));
    EXPECT_EQ(200, e.Num("http_status"));
    EXPECT_EQ("", e.Text("result"));
    EXPECT_NE(std::string::npos, tree.console.text.find("HttpError:curl_easy_perform: "));

    // Bytes arrived, then the connection closed early: still a failure.
    e = Get("/cut");
    EXPECT_EQ(-1, e.Num("status"));
    EXPECT_EQ(200, e.Num("http_status"));
    EXPECT_EQ(100u, e.Text("result").size());
}

TEST_F(HttpTest, DownloadToAFile)
{
    const std::string target = tree.save + "dl/sub/file.txt";
    const double id = Call("http_get_file", {S(server.Url("/big/50000").c_str()), S("dl/sub/file.txt")}).Num();
    // The folders are made at once.
    EXPECT_TRUE(std::filesystem::is_directory(tree.save + "dl/sub"));
    Event e = Result(id);
    EXPECT_EQ(0, e.Num("status"));
    EXPECT_EQ(target, e.Text("result"));
    EXPECT_EQ(50000u, FileTestTree::Get(target).size());

    // An empty reply writes an empty file.
    e = Result(Call("http_get_file", {S(server.Url("/empty").c_str()), S("empty.txt")}).Num());
    EXPECT_EQ(0, e.Num("status"));
    EXPECT_TRUE(FileTestTree::Exists(tree.save + "empty.txt"));
    EXPECT_EQ("", FileTestTree::Get(tree.save + "empty.txt"));

    // A transfer cut short leaves the file as it was.
    FileTestTree::Put(tree.save + "keep.txt", "old");
    e = Result(Call("http_get_file", {S(server.Url("/cut").c_str()), S("keep.txt")}).Num());
    EXPECT_EQ(-1, e.Num("status"));
    EXPECT_EQ("old", FileTestTree::Get(tree.save + "keep.txt"));
}

TEST_F(HttpTest, ProgressEventsWhileTheBodyArrives)
{
    const std::string url = server.Url("/slow/p");
    const double id = Call("http_get", {S(url.c_str())}).Num();
    auto progressAt = [&](double size) {
        for (const Event& e : events())
            if (!e.Final() && e.Num("sizeDownloaded") == size) return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil([&] { return progressAt(1000); }));
    for (const Event& e : events()) {
        ASSERT_FALSE(e.Final());
        EXPECT_EQ(ASYNC_EVENT_HTTP, e.subType);
        EXPECT_EQ(id, e.Num("id"));
        EXPECT_EQ(1, e.Num("status"));
        EXPECT_EQ(url, e.Text("url"));
        EXPECT_EQ(3000, e.Num("contentLength"));
        EXPECT_FALSE(DsMap_IsLive(e.map));
    }
    // Every step fires one while the gate holds the rest.
    const size_t seen = events().size();
    Async_Process();
    Async_Process();
    EXPECT_EQ(seen + 2, events().size());

    server.Release("p");
    const Event e = Result(id);
    EXPECT_EQ(0, e.Num("status"));
    EXPECT_EQ(3000u, e.Text("result").size());
}

TEST_F(HttpTest, EightWorkersAtMostAndWaitingRequestsStartOldestFirst)
{
    std::vector<double> ids;
    for (int i = 0; i < 10; ++i) ids.push_back(Call("http_get", {S(server.Url("/hold/" + std::to_string(i)).c_str())}).Num());
    EXPECT_EQ(HTTP_MAX_WORKERS, Http_WorkerCount());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(i >= 8, Record(ids[i])->m_status.load() == eHttpStatus_WaitingGet) << i;
    ASSERT_TRUE(PumpUntil([&] { return server.Held() == 8; }));

    // One ends: the oldest waiting request takes its place, the other waits on.
    server.Release("3");
    Result(ids[3]);
    EXPECT_NE(eHttpStatus_WaitingGet, Record(ids[8])->m_status.load());
    EXPECT_EQ(eHttpStatus_WaitingGet, Record(ids[9])->m_status.load());
    ASSERT_TRUE(PumpUntil([&] { return server.Held() == 8; }));
    EXPECT_EQ(HTTP_MAX_WORKERS, Http_WorkerCount());

    server.Release("5");
    Result(ids[5]);
    EXPECT_NE(eHttpStatus_WaitingGet, Record(ids[9])->m_status.load());
    server.ReleaseAll();
    for (double id : ids) EXPECT_EQ(0, Result(id).Num("status"));
    const std::vector<std::string> arrivals = server.Arrivals();
    ASSERT_EQ(10u, arrivals.size());
    EXPECT_EQ("/hold/8", arrivals[8]);
    EXPECT_EQ("/hold/9", arrivals[9]);
    EXPECT_EQ(0, Http_WorkerCount());
}

TEST_F(HttpTest, WaitForWorkersWakesWhenOneHasEnded)
{
    EXPECT_FALSE(Http_WaitForWorkers(20000000)) << "nothing runs: no wait";
    const double id = Call("http_get", {S(server.Url("/hold/w").c_str())}).Num();
    ASSERT_TRUE(PumpUntil([&] { return server.Held() == 1; }));
    EXPECT_FALSE(Http_WaitForWorkers(0)) << "still held";
    server.Release("w");
    ASSERT_TRUE(Http_WaitForWorkers(20000000));
    // The ended worker's request completes and is delivered in one pass.
    Async_Process();
    ASSERT_FALSE(events().empty());
    EXPECT_TRUE(events().back().Final());
    EXPECT_EQ(id, events().back().Num("id"));
    EXPECT_EQ("w", events().back().Text("result"));
    EXPECT_EQ(0, Http_WorkerCount());
}

TEST_F(HttpTest, RequestsThatCannotStartStillAnswer)
{
    Http_FailNextThreadForTest();
    Event e = Result(Call("http_get", {S(server.Url("/echo").c_str())}).Num());
    EXPECT_EQ(-1, e.Num("status"));
    EXPECT_EQ(200, e.Num("http_status"));
    EXPECT_NE(std::string::npos, tree.console.text.find("Create Http Thread: "));

    Http_FailNextHandleForTest();
    e = Result(Call("http_post_string", {S(server.Url("/echo").c_str()), S("a")}).Num());
    EXPECT_EQ(-1, e.Num("status"));
    EXPECT_NE(std::string::npos, tree.console.text.find("HttpError:curl_easy_init: "));
    // The next request is unaffected.
    EXPECT_EQ(0, Get("/echo").Num("status"));
}

TEST_F(HttpTest, ShutdownStopsWorkersAndFreesUndeliveredRecords)
{
    const double held = Call("http_get", {S(server.Url("/hold/never").c_str())}).Num();
    const double slow = Call("http_get", {S(server.Url("/slow/never").c_str())}).Num();
    ASSERT_TRUE(PumpUntil([&] { return server.Held() == 2; }));
    const int32_t heldHeaders = Record(held)->m_headerMap;
    const int32_t slowHeaders = Record(slow)->m_headerMap;
    const int32_t posted = DsMap_NewIndex();
    Async_PostMapEvent(posted, 75);
    Async_Shutdown();
    EXPECT_EQ(0, Async_RequestCount());
    EXPECT_EQ(0, Http_WorkerCount());
    EXPECT_FALSE(DsMap_IsLive(heldHeaders));
    EXPECT_FALSE(DsMap_IsLive(slowHeaders));
    EXPECT_FALSE(DsMap_IsLive(posted));
    // Nothing was delivered as a final result.
    for (const Event& e : events()) EXPECT_FALSE(e.Final());
    // The client opens again on the next request.
    EXPECT_EQ(0, Get("/echo").Num("status"));
}

TEST_F(HttpTest, RecordStatusesWhileSentAndWhileWaiting)
{
    struct Case {
        const char* builtin;
        const char* method;
        int32_t sent;
        int32_t waiting;
    } cases[] = {
        {"http_get", nullptr, eHttpStatus_Sent, eHttpStatus_WaitingGet},
        {"http_post_string", nullptr, eHttpStatus_Sent, eHttpStatus_WaitingPost},
        {"http_request", "GET", eHttpStatus_Sent, eHttpStatus_WaitingRequest},
        {"http_request", "POST", eHttpStatus_PostSent, eHttpStatus_WaitingRequest},
        {"http_request", "PUT", eHttpStatus_Created, eHttpStatus_WaitingRequest},
    };
    auto start = [&](const Case& c, const std::string& key) {
        const std::string url = server.Url("/hold/" + key);
        if (!c.method) {
            if (std::string(c.builtin) == "http_get") return Call("http_get", {S(url.c_str())}).Num();
            return Call(c.builtin, {S(url.c_str()), S("a=1")}).Num();
        }
        return Call("http_request", {S(url.c_str()), S(c.method), N(-1), S("body")}).Num();
    };
    std::vector<double> sent, waiting;
    for (int i = 0; i < 5; ++i) sent.push_back(start(cases[i], "s" + std::to_string(i)));
    // Three more fill the eight workers; the next five wait.
    for (int i = 0; i < 3; ++i) start(cases[0], "f" + std::to_string(i));
    for (int i = 0; i < 5; ++i) waiting.push_back(start(cases[i], "w" + std::to_string(i)));
    ASSERT_TRUE(PumpUntil([&] { return server.Held() == 8; }));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(std::string(cases[i].builtin) + " " + (cases[i].method ? cases[i].method : ""));
        EXPECT_EQ(cases[i].sent, Record(sent[i])->m_status.load());
        EXPECT_EQ(cases[i].waiting, Record(waiting[i])->m_status.load());
    }
    server.ReleaseAll();
    for (double id : waiting) EXPECT_EQ(0, Result(id).Num("status"));
}

TEST_F(HttpTest, AProcessEndingWithARequestInFlightEndsNormally)
{
    // The fixture's server runs on threads: the child starts afresh and makes
    // its own, since a forked copy of a threaded process may wait forever on
    // a lock another thread held at the fork (the sanitizers' allocator's).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string url = server.Url("/hold/exit");
    EXPECT_EXIT(
        {
            const double id = Call("http_get", {S(url.c_str())}).Num();
            for (int i = 0; i < 20000 && Record(id)->m_status.load() != eHttpStatus_Sent; ++i) usleep(1000);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace {

// What one request must answer, whichever thread ran it and whenever it was
// started.
struct Outcome {
    std::string url;
    double status;
    double httpStatus;
    std::string result;
    size_t arrivals;  // requests the server sees for it
};

std::string Letters(size_t n)
{
    std::string s(n, 'a');
    for (size_t i = 0; i < n; ++i) s[i] = (char)('a' + i % 26);
    return s;
}

// Successes and failures of every kind, so a failure answered as a success
// (or one request's outcome given to another) shows.
std::vector<Outcome> MixedOutcomes(const TestServer& server)
{
    const std::string dead = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x";
    return {
        {server.Url("/big/70000"), 0, 200, Letters(70000), 1},
        {server.Url("/cut"), -1, 200, Letters(100), 1},
        {server.Url("/status/404"), 0, 404, "status 404", 1},
        {dead, -1, 200, "", 0},
        {server.Url("/redirect/1"), 0, 200, "final", 2},
        {server.Url("/empty"), -1, 200, "", 1},
        {server.Url("/nul"), 0, 200, "abc", 1},
    };
}

// Every id gets exactly one final event, carrying its own request's outcome,
// and nothing for that id comes after it.
void ExpectEachAnsweredOnce(const std::vector<Event>& events, const std::vector<double>& ids,
                            const std::vector<const Outcome*>& expected)
{
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE("request " + std::to_string(i) + " " + expected[i]->url);
        int finals = 0;
        for (const Event& e : events) {
            if (e.Num("id") != ids[i]) continue;
            EXPECT_EQ(0, finals) << "an event for the id after its final one";
            if (!e.Final()) continue;
            ++finals;
            EXPECT_EQ(expected[i]->status, e.Num("status"));
            EXPECT_EQ(expected[i]->httpStatus, e.Num("http_status"));
            EXPECT_EQ(expected[i]->url, e.Text("url"));
            EXPECT_TRUE(e.Text("result") == expected[i]->result) << "result of " << e.Text("result").size() << " bytes";
        }
        EXPECT_EQ(1, finals);
    }
}

// Runs the asynchronous stage as a frame loop that only waits for HTTP
// results does, sleeping until a worker has ended, until the condition holds
// (at most about 20 s); false when it never did.
bool PumpWaiting(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        Async_Process();
        if (done()) return true;
        Http_WaitForWorkers(100000);
    }
    return false;
}

}  // namespace

TEST_F(HttpTest, RequestsStartedFromTheirPredecessorsResultsEachAnswerOnce)
{
    // Each request starts inside the event of the one before, while the loop
    // sleeps only until a worker has ended: the new request goes to the
    // thread that has just marked its request ended and may still be
    // releasing that connection.
    const std::vector<Outcome> cases = MixedOutcomes(server);
    const size_t total = 5 * cases.size();
    std::vector<double> ids;
    std::vector<const Outcome*> expected;
    auto start = [&] {
        expected.push_back(&cases[ids.size() % cases.size()]);
        ids.push_back(Call("http_get", {S(expected.back()->url.c_str())}).Num());
    };
    std::vector<double> finalOrder;
    Recorder::Then() = [&](const Event& e) {
        if (!e.Final()) return;
        finalOrder.push_back(e.Num("id"));
        if (ids.size() < total && e.Num("id") == ids.back()) start();
    };
    start();
    PumpWaiting([&] { return finalOrder.size() >= total; });
    ASSERT_EQ(total, ids.size());
    EXPECT_EQ(ids, finalOrder) << "each result arrives before the next request starts";
    ExpectEachAnsweredOnce(events(), ids, expected);
    EXPECT_EQ(std::string::npos, tree.console.text.find("Create Http Thread"));
    EXPECT_EQ(0, Http_WorkerCount());
    EXPECT_EQ(0, Async_RequestCount());
}

TEST_F(HttpTest, BurstsLargerThanThePoolEachAnswerOnceAndGoOutOnce)
{
    // Twenty at once: eight run, the others take the threads as they free
    // up, each the moment its predecessor is marked ended. A thread counted
    // busy too long leaves a request without one (it then fails to start); a
    // hand-over to a thread that already holds one loses a request or runs
    // one twice.
    const std::vector<Outcome> cases = MixedOutcomes(server);
    std::vector<double> ids;
    std::vector<const Outcome*> expected;
    size_t arrivals = 0;
    for (int burst = 0; burst < 3; ++burst) {
        const size_t first = ids.size();
        for (size_t i = 0; i < 20; ++i) {
            expected.push_back(&cases[(i + burst) % cases.size()]);
            arrivals += expected.back()->arrivals;
            ids.push_back(Call("http_get", {S(expected.back()->url.c_str())}).Num());
        }
        EXPECT_EQ(HTTP_MAX_WORKERS, Http_WorkerCount());
        auto allFinal = [&] {
            size_t finals = 0;
            for (const Event& e : events())
                if (e.Final() && e.Num("id") >= ids[first]) ++finals;
            return finals >= ids.size() - first;
        };
        ASSERT_TRUE(PumpWaiting(allFinal)) << "burst " << burst;
    }
    ExpectEachAnsweredOnce(events(), ids, expected);
    EXPECT_EQ(arrivals, server.Arrivals().size());
    EXPECT_EQ(std::string::npos, tree.console.text.find("Create Http Thread"));
    EXPECT_EQ(0, Http_WorkerCount());
    EXPECT_EQ(0, Async_RequestCount());
}

namespace {

// A request as a script makes it, and the final event it gets.
struct Made {
    const char* what;
    std::function<double(const TestServer&)> start;
};

// The final event of each request made one after another (each on the
// thread, and the library handle, the one before it ran on), or each on a
// pool made for it alone.
std::vector<Event> RunEach(HttpTest& test, const std::vector<Made>& requests, bool freshPool)
{
    std::vector<Event> finals;
    for (const Made& r : requests) {
        if (freshPool) Async_Shutdown();
        Event e = test.Result(r.start(test.server));
        e.values.erase("id");
        e.values.erase("response_headers");
        finals.push_back(e);
    }
    return finals;
}

}  // namespace

TEST_F(HttpTest, AKeptHandleSendsEachRequestAsANewOneWould)
{
    // A worker keeps its library handle from one request to the next: a
    // method, header, body or receive mode left over from the one before
    // would show in the echo of the next.
    auto request = [](const char* method, bool headers, const char* body) {
        return [=](const TestServer& s) {
            int32_t map = -1;
            if (headers) {
                map = DsMap_NewIndex();
                DsMap_Get(map)->AddNamed("X-Token", 0, "abc");
                DsMap_Get(map)->AddNamed("Content-Type", 0, "text/x-test");
            }
            const double id = Call("http_request", {S(s.Url("/echo").c_str()), S(method), N(map), S(body)}).Num();
            if (map >= 0) DsMap_DestroyNested(map);
            return id;
        };
    };
    auto get = [](const char* path) {
        return [=](const TestServer& s) { return Call("http_get", {S(s.Url(path).c_str())}).Num(); };
    };
    const std::string dead = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x";
    const std::vector<Made> requests = {
        {"PUT with headers and a body", request("PUT", true, "payload")},
        {"GET", get("/echo")},
        {"HEAD", request("HEAD", false, "")},
        {"GET after HEAD", get("/echo")},
        {"form POST", [](const TestServer& s) { return Call("http_post_string", {S(s.Url("/echo").c_str()), S("a=1")}).Num(); }},
        {"DELETE", request("DELETE", false, "")},
        {"redirects", get("/redirect/2")},
        {"GET after redirects", get("/header")},
        {"unreachable", [dead](const TestServer&) { return Call("http_get", {S(dead.c_str())}).Num(); }},
        {"GET after a failure", get("/status/404")},
        {"cut short", get("/cut")},
        {"GET after a cut", get("/echo")},
    };
    const std::vector<Event> kept = RunEach(*this, requests, false);
    const std::vector<Event> fresh = RunEach(*this, requests, true);
    ASSERT_EQ(fresh.size(), kept.size());
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i].what);
        EXPECT_EQ(fresh[i].values, kept[i].values);
        EXPECT_EQ(fresh[i].headers, kept[i].headers);
    }
    // The echoes really are of the requests asked for.
    EXPECT_EQ(0u, kept[1].Text("result").find("GET\n"));
    EXPECT_EQ(std::string::npos, kept[1].Text("result").find("X-Token"));
    EXPECT_NE(std::string::npos, kept[3].Text("result").find("len=0\n"));
}

TEST_F(HttpTest, ConnectionsLeftOpenAreReusedAndADroppedOneIsReplaced)
{
    EXPECT_EQ("one", Get("/keep/one").Text("result"));
    EXPECT_EQ("two", Get("/keep/two").Text("result"));
    EXPECT_EQ(1, server.Connections()) << "the second request went over the first one's connection";
    // The server closes this one after its reply, although it said it would
    // stay open: the next request must find a new connection.
    EXPECT_EQ("three", Get("/keepdrop/three").Text("result"));
    Event e = Get("/keep/four");
    EXPECT_EQ(0, e.Num("status"));
    EXPECT_EQ("four", e.Text("result"));
    EXPECT_EQ("three", Get("/keepdrop/three").Text("result"));
    e = Result(Call("http_post_string", {S(server.Url("/keep/five").c_str()), S("a=1")}).Num());
    EXPECT_EQ(0, e.Num("status"));
    EXPECT_EQ("five", e.Text("result"));
    EXPECT_EQ(3, server.Connections());
    EXPECT_EQ((std::vector<std::string>{"/keep/one", "/keep/two", "/keepdrop/three", "/keep/four", "/keepdrop/three",
                                        "/keep/five"}),
              server.Arrivals())
        << "each request went out once";
}
