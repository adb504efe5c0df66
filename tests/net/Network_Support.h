#pragma once
// What the network tests share: a fresh network layer per test with the
// networking events recorded (map keys, and the data buffer's bytes while it
// exists), a bare peer on the platform sockets, and calls of the built-ins.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "library/buffer/Buffer_Table.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "net/Network_Address.h"
#include "net/Network_Builtins.h"
#include "net/Network_Main.h"
#include "net/Network_Rely.h"
#include "net/Network_Server.h"
#include "net/Network_Socket.h"
#include "platform/Platform_Sockets.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/IBuffer.h"
#include "runtime/Mutex.h"
#include "runtime/Timing.h"
#include "support/Builtin_Call.h"
#include "support/Script_Errors.h"

namespace nettest {

constexpr uint32_t kLoopback = 0x7F000001;

struct NetEvent {
    std::vector<std::string> keys;  // in map order
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> texts;
    std::string payload;  // the data buffer's bytes

    double N(const char* key) const
    {
        auto it = numbers.find(key);
        return it == numbers.end() ? -12345 : it->second;
    }
};

inline std::vector<std::string> SortedKeys(const NetEvent& e)
{
    std::vector<std::string> keys = e.keys;
    std::sort(keys.begin(), keys.end());
    return keys;
}

inline std::vector<NetEvent>& Events()
{
    static std::vector<NetEvent> events;
    return events;
}
// Runs inside each event after it is recorded (tests that act from inside).
inline std::function<void(const NetEvent&)>& OnEvent()
{
    static std::function<void(const NetEvent&)> f;
    return f;
}

inline void RecordEvent(int32_t mapId)
{
    NetEvent e;
    {
        MutexLock lock(Ds_Mutex());
        CDS_Map* map = DsMap_Get(mapId);
        if (!map) return;
        map->ForEachEntry([&](CDS_MapEntry* entry) {
            const std::string key = RValue_GetStringText(&entry->key);
            e.keys.push_back(key);
            if (const char* t = RValue_GetStringText(&entry->value)) {
                e.texts[key] = t;
            } else {
                e.numbers[key] = entry->value.val;
            }
            return true;
        });
    }
    if (e.numbers.count("buffer")) {
        IBuffer* b = Buffer_Get(int32_t(e.numbers["buffer"]));
        if (b) e.payload.assign(reinterpret_cast<const char*>(b->m_pData), size_t(b->m_Size));
    }
    Events().push_back(e);
    if (OnEvent()) OnEvent()(Events().back());
}

// A port that was free a moment ago.
inline int FreePort(bool udp = false)
{
    SocketHandle h = udp ? Sock_CreateUdp() : Sock_CreateTcp();
    Sock_Bind(h, kLoopback, 0);
    const int port = Sock_LocalPort(h);
    Sock_ShutdownClose(h);
    return port;
}

inline RValue Text(const char* text)
{
    RValue v;
    v.flags = 0;
    RValue_InitString(&v, text);
    return v;
}
inline RValue Num(double d)
{
    RValue v;
    RValue_InitReal(&v, d);
    return v;
}

// Calls a built-in with numbers and texts; the result as a number (texts
// give -99999).
inline double Call(const char* name, std::vector<RValue> args)
{
    RValue r = builtincall::CallValues(name, args);
    for (RValue& a : args) RValue_Free(&a);
    const double d = RValue_GetStringText(&r) ? -99999 : r.val;
    RValue_Free(&r);
    return d;
}

// A buffer holding the bytes; its index.
inline int32_t BufferOf(const std::string& bytes)
{
    const int32_t index = Buffer_Create(int32_t(bytes.size()), eBuffer_Fixed, 1);
    if (!bytes.empty()) std::memcpy(Buffer_Get(index)->m_pData, bytes.data(), bytes.size());
    return index;
}

inline std::string Framed(const std::string& payload)
{
    std::string out(12, '\0');
    Network_WriteWord(reinterpret_cast<uint8_t*>(&out[0]), kPacketMagic);
    Network_WriteWord(reinterpret_cast<uint8_t*>(&out[4]), 12);
    Network_WriteWord(reinterpret_cast<uint8_t*>(&out[8]), uint32_t(payload.size()));
    return out + payload;
}

inline void SendAll(SocketHandle h, const std::string& bytes)
{
    for (size_t at = 0; at < bytes.size();) {
        const int n = Sock_Send(h, bytes.data() + at, int(bytes.size() - at));
        ASSERT_GT(n, 0);
        at += size_t(n);
    }
}

// Reads what arrives within `ms` (until the peer closes).
inline std::string ReceiveFor(SocketHandle h, int ms)
{
    std::string out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (Sock_Wait(h, true, false, 10) <= 0) continue;
        char buf[4096];
        const int n = Sock_Recv(h, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, size_t(n));
    }
    return out;
}

// Runs the per-step poll until `done` or about two seconds have passed.
inline bool ProcessUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 400; ++i) {
        Network_Process();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}
// A few steps, for what must not happen.
inline void ProcessSteps(int steps = 10)
{
    for (int i = 0; i < steps; ++i) {
        Network_Process();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A bare TCP listener of the test on a system-chosen port.
struct BareListener {
    SocketHandle h = Sock_CreateTcp();
    int port = 0;
    BareListener()
    {
        Sock_Bind(h, kLoopback, 0);
        Sock_Listen(h, 8);
        port = Sock_LocalPort(h);
    }
    ~BareListener() { Sock_ShutdownClose(h); }
    SocketHandle Accept(int ms = 2000)
    {
        if (Sock_Wait(h, true, false, ms) <= 0) return -1;
        uint32_t a;
        int p;
        return Sock_Accept(h, &a, &p);
    }
};

// A bare TCP client of the test connected to the port (blocking).
inline SocketHandle BareConnect(int port)
{
    SocketHandle h = Sock_CreateTcp();
    if (Sock_Connect(h, kLoopback, port) != 0) {
        Sock_ShutdownClose(h);
        return -1;
    }
    return h;
}

// A fake microsecond clock for the time-outs of the layer.
inline int64_t& FakeNow()
{
    static int64_t now = 1000000;
    return now;
}

class NetworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int32_t id = -1;
        if (!Function_Find("network_create_socket", &id)) Network_RegisterBuiltins();
        Network_Shutdown();
        Network_ClearSlots();
        Network_ResetLayer();
        Events().clear();
        OnEvent() = nullptr;
        Network_SetEventObserver(RecordEvent);
        ScriptErrors().clear();
        Error_SetOccurred(false);
    }
    void TearDown() override
    {
        Network_SetEventObserver(nullptr);
        OnEvent() = nullptr;
        Network_Shutdown();
        Network_ResetLayer();
        Timing_SetHooks(nullptr);
        Network_SetReadHooks(nullptr);
        Network_SetBroadcastAddress(0xFFFFFFFF);
    }
    // Lets the clock be set by the test.
    void UseFakeClock()
    {
        TimingHooks hooks;
        hooks.now = [] { return FakeNow(); };
        Timing_SetHooks(&hooks);
    }
    bool ErrorReported(const char* text) { return Error_Occurred() && std::strstr(Error_GetLast(), text) != nullptr; }

    ScriptErrorRecording m_errors;
};

}  // namespace nettest
