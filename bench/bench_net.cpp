// HTTP GETs from a loopback server: each request started through http_get and
// collected by running only the asynchronous stage, against the same GETs made
// one after another with a fresh libcurl handle on the calling thread.
// Socket round trips: a 64-byte framed packet to an echo peer and back, sent
// with network_send_packet and collected through the per-step poll until its
// data event, against the same exchange with blocking send and recv. And the
// cost of one per-step poll with all 1,024 slots holding idle sockets.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "library/async/Async_Requests.h"
#include "library/http/Http_Builtins.h"
#include "library/http/Http_Client.h"
#include "library/buffer/Buffer_Table.h"
#include "net/Network_Builtins.h"
#include "net/Network_Main.h"
#include "net/Network_Socket.h"
#include "platform/Platform_Sockets.h"
#include "runtime/IBuffer.h"
#include "runtime/Code_Builtin.h"
#include "runtime/Function_Registry.h"
#include "runtime/Mutex.h"
#include "world/Async_Events.h"

namespace {

constexpr int kRequests = 200;
constexpr size_t kBodyBytes = 64 * 1024;

// Answers every connection with the same 64 KiB reply, one at a time.
class BenchServer {
public:
    BenchServer()
    {
        std::string body(kBodyBytes, 'x');
        for (size_t i = 0; i < body.size(); ++i) body[i] = (char)('a' + i % 26);
        m_reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                  "\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" + body;
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_listen, 64) != 0)
            std::abort();
        socklen_t len = sizeof addr;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/body";
        m_thread = std::thread([this] { Loop(); });
    }
    ~BenchServer()
    {
        m_stop = true;
        m_thread.join();
        close(m_listen);
    }
    const std::string& Url() const { return m_url; }

private:
    void Loop()
    {
        char buf[8192];
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const int fd = accept(m_listen, nullptr, nullptr);
            if (fd < 0) continue;
            timeval tv{5, 0};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            std::string in;
            while (in.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = recv(fd, buf, sizeof buf, 0);
                if (n <= 0) break;
                in.append(buf, (size_t)n);
            }
            for (size_t at = 0; at < m_reply.size();) {
                const ssize_t n = send(fd, m_reply.data() + at, m_reply.size() - at, MSG_NOSIGNAL);
                if (n <= 0) break;
                at += (size_t)n;
            }
            shutdown(fd, SHUT_WR);
            close(fd);
        }
    }

    int m_listen = -1;
    std::string m_url;
    std::string m_reply;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Loopback requests never go through a proxy the environment names.
void BypassProxies()
{
    setenv("no_proxy", "127.0.0.1", 1);
    setenv("NO_PROXY", "127.0.0.1", 1);
}

// The id of the last final HTTP result delivered, and its status.
int32_t s_lastResultId = -1;
double s_lastStatus = 0;

double MapReal(CDS_Map* map, const char* key, double fallback)
{
    RValue k;
    k.flags = 0;
    RValue_InitString(&k, key);
    CDS_MapEntry* e = map->Find(&k);
    RValue_Free(&k);
    return e ? e->value.val : fallback;
}

void Observe(int32_t subType, int32_t mapId)
{
    if (subType != ASYNC_EVENT_HTTP) return;
    MutexLock lock(Ds_Mutex());
    CDS_Map* map = DsMap_Get(mapId);
    if (!map || MapReal(map, "http_status", -1) < 0) return;  // a progress map
    s_lastResultId = (int32_t)MapReal(map, "id", -1);
    s_lastStatus = MapReal(map, "status", -1);
}

int32_t HttpGetId()
{
    static int32_t id = [] {
        Http_RegisterBuiltins();
        int32_t found = -1;
        Function_Find("http_get", &found);
        return found;
    }();
    return id;
}

void BM_HttpGet_Ours(benchmark::State& state)
{
    // The case's own server, stopped when the case ends: no server thread
    // runs on through the cases after it.
    BypassProxies();
    const BenchServer server;
    const std::string& url = server.Url();
    const int32_t builtin = HttpGetId();
    Async_SetEventObserver(Observe);
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            RValue arg, result;
            arg.flags = 0;
            RValue_InitString(&arg, url.c_str());
            RValue_SetUndefined(&result);
            RValue* args[] = {&arg};
            VM_CallBuiltinGeneral(nullptr, nullptr, &result, 1, builtin, args);
            const int32_t id = (int32_t)result.val;
            RValue_Free(&arg);
            // Between passes the thread sleeps until a worker has ended, as
            // a frame loop sleeps between frames.
            for (;;) {
                Async_Process();
                if (s_lastResultId == id) break;
                Http_WaitForWorkers(100000);
            }
            if (s_lastStatus != 0) state.SkipWithError("a request failed");
        }
    }
    Async_SetEventObserver(nullptr);
    state.SetItemsProcessed(state.iterations() * kRequests);
}

size_t AppendBody(char* bytes, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(bytes, size * count);
    return size * count;
}

void BM_HttpGet_Anchor(benchmark::State& state)
{
    // The case's own server, stopped when the case ends: no server thread
    // runs on through the cases after it.
    BypassProxies();
    const BenchServer server;
    const std::string& url = server.Url();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            std::string body;
            CURL* handle = curl_easy_init();
            curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
            curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, AppendBody);
            curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
            if (curl_easy_perform(handle) != CURLE_OK || body.size() != kBodyBytes)
                state.SkipWithError("a request failed");
            curl_easy_cleanup(handle);
            benchmark::DoNotOptimize(body.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}

// ---------------------------------------------------------------- sockets

constexpr int kPayload = 64;
constexpr int kFramed = kPayload + 12;

// Echoes every byte it receives, one connection at a time.
class EchoPeer {
public:
    EchoPeer()
    {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_listen, 8) != 0)
            std::abort();
        socklen_t len = sizeof addr;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Loop(); });
    }
    ~EchoPeer()
    {
        m_stop = true;
        m_thread.join();
        close(m_listen);
    }
    int Port() const { return m_port; }

private:
    void Loop()
    {
        char buf[4096];
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const int fd = accept(m_listen, nullptr, nullptr);
            if (fd < 0) continue;
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            while (!m_stop) {
                pollfd q{fd, POLLIN, 0};
                if (poll(&q, 1, 50) <= 0) continue;
                const ssize_t n = recv(fd, buf, sizeof buf, 0);
                if (n <= 0) break;
                for (ssize_t at = 0; at < n;) {
                    const ssize_t m = send(fd, buf + at, size_t(n - at), MSG_NOSIGNAL);
                    if (m <= 0) break;
                    at += m;
                }
            }
            close(fd);
        }
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

double CallBuiltin(const char* name, std::vector<RValue> args)
{
    int32_t id = -1;
    Function_Find(name, &id);
    RValue result;
    RValue_SetUndefined(&result);
    std::vector<RValue*> pointers;
    for (RValue& a : args) pointers.push_back(&a);
    VM_CallBuiltinGeneral(nullptr, nullptr, &result, int(args.size()), id, pointers.data());
    const double d = result.val;
    RValue_Free(&result);
    for (RValue& a : args) RValue_Free(&a);
    return d;
}

RValue Number(double d)
{
    RValue v;
    RValue_InitReal(&v, d);
    return v;
}

RValue Text(const char* text)
{
    RValue v;
    v.flags = 0;
    RValue_InitString(&v, text);
    return v;
}

void RegisterNetwork()
{
    static bool done = [] {
        Network_RegisterBuiltins();
        return true;
    }();
    (void)done;
}

int s_dataEvents = 0;

void BM_SocketRoundTrip_Ours(benchmark::State& state)
{
    RegisterNetwork();
    EchoPeer peer;
    const double socket = CallBuiltin("network_create_socket", {Number(0)});
    if (CallBuiltin("network_connect_raw", {Number(socket), Text("127.0.0.1"), Number(peer.Port())}) != 0)
        state.SkipWithError("connect failed");
    const int32_t buffer = Buffer_Create(kPayload, 0, 1);
    const SocketHandle handle = Network_SlotSocket(int32_t(socket))->m_handle;
    Network_SetEventObserver([](int32_t) { ++s_dataEvents; });
    // The send as compiled code makes it: the routine found once, its
    // arguments in place.
    int32_t send = -1;
    Function_Find("network_send_packet", &send);
    RValue args[3];
    RValue_InitReal(&args[0], socket);
    RValue_InitReal(&args[1], buffer);
    RValue_InitReal(&args[2], kPayload);
    RValue* argp[] = {&args[0], &args[1], &args[2]};
    for (auto _ : state) {
        const int before = s_dataEvents;
        RValue sent;
        RValue_SetUndefined(&sent);
        VM_CallBuiltinGeneral(nullptr, nullptr, &sent, 3, send, argp);
        if (sent.val != kFramed) state.SkipWithError("send failed");
        // Between polls the thread waits for the socket, as a frame loop
        // sleeps between frames.
        while (s_dataEvents == before) {
            Sock_Wait(handle, true, false, 1);
            Network_Process();
        }
    }
    Network_SetEventObserver(nullptr);
    Buffer_Free(buffer);
    Network_Shutdown();
    state.SetItemsProcessed(state.iterations());
}

void BM_SocketRoundTrip_Anchor(benchmark::State& state)
{
    EchoPeer peer;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(peer.Port()));
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) state.SkipWithError("connect failed");
    char packet[kFramed] = {};
    char back[kFramed];
    for (auto _ : state) {
        send(fd, packet, sizeof packet, MSG_NOSIGNAL);
        for (int got = 0; got < kFramed;) {
            const ssize_t n = recv(fd, back + got, size_t(kFramed - got), 0);
            if (n <= 0) break;
            got += int(n);
        }
    }
    close(fd);
    state.SetItemsProcessed(state.iterations());
}

void BM_NetworkPoll1024_Report(benchmark::State& state)
{
    RegisterNetwork();
    for (int i = 0; i < kNetworkSlots; ++i)
        if (CallBuiltin("network_create_socket", {Number(1)}) < 0) state.SkipWithError("no slot");
    for (auto _ : state) Network_Process();
    Network_Shutdown();
    state.SetLabel("one per-step poll, 1024 idle sockets");
}

}  // namespace

BENCHMARK(BM_SocketRoundTrip_Ours)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SocketRoundTrip_Anchor)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_NetworkPoll1024_Report)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HttpGet_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HttpGet_Anchor)->Unit(benchmark::kMillisecond)->UseRealTime();
