#pragma once
// The HTTP and request-list tests: built-ins called through the built-in
// table, every asynchronous event recorded with a copy of its map (and of the
// header map it names), and the asynchronous stage run in bounded loops.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/FileTestTree.h"
#include "Http_TestServer.h"
#include "library/buffer/Buffer_Table.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "library/buffer/Buffer_Builtins.h"
#include "runtime/IBuffer.h"
#include "library/file/LoadSave.h"
#include "library/async/Async_Requests.h"
#include "library/http/Http_Builtins.h"
#include "library/http/Http_Client.h"
#include "runtime/Code_Builtin.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/Mutex.h"
#include "runtime/Script_Error.h"
#include "world/Async_Events.h"
#include "support/Values.h"

namespace http_test {

inline RValue N(double d) { return testvalue::Real(d); }
inline RValue S(const char* text) { return testvalue::Str(text); }

// A result value that releases itself.
struct Out {
    RValue v;
    Out() { RValue_SetUndefined(&v); }
    Out(Out&& o) noexcept : v(o.v) { RValue_SetUndefined(&o.v); }
    Out(const Out&) = delete;
    ~Out() { RValue_Free(&v); }
    double Num() const { return (v.kind & MASK_KIND_RVALUE) == VALUE_REAL ? v.val : -12345; }
    std::string Text() const
    {
        const char* t = RValue_GetStringText(&v);
        return t ? t : "<not a string>";
    }
};

inline Out Call(const char* name, std::vector<RValue> args)
{
    int32_t id = -1;
    EXPECT_TRUE(Function_Find(name, &id)) << name;
    std::vector<RValue*> ptrs;
    for (RValue& a : args) ptrs.push_back(&a);
    Out out;
    if (id >= 0) VM_CallBuiltinGeneral(nullptr, nullptr, &out.v, (int)args.size(), id, ptrs.data());
    for (RValue& a : args) RValue_Free(&a);
    return out;
}

// A map's contents: strings as they are, numbers in the %.17g form.
typedef std::map<std::string, std::string> MapCopy;
inline std::string ValueString(const RValue* v)
{
    if ((v->kind & MASK_KIND_RVALUE) == VALUE_STRING) {
        const char* t = RValue_GetStringText(v);
        return t ? t : "";
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v->val);
    return buf;
}
inline MapCopy CopyMap(int32_t id)
{
    MapCopy copy;
    MutexLock lock(Ds_Mutex());
    if (CDS_Map* m = DsMap_Get(id))
        m->ForEachEntry([&](CDS_MapEntry* e) {
            copy[ValueString(&e->key)] = ValueString(&e->value);
            return true;
        });
    return copy;
}

struct Event {
    int32_t subType;
    int32_t map;
    int32_t currentMap;  // what async_load read during the event
    MapCopy values;
    MapCopy headers;     // the map named by "response_headers", when any
    double Num(const char* key) const
    {
        auto it = values.find(key);
        return it == values.end() ? -12345 : std::atof(it->second.c_str());
    }
    std::string Text(const char* key) const
    {
        auto it = values.find(key);
        return it == values.end() ? "<none>" : it->second;
    }
    bool Final() const { return values.count("http_status") > 0 || subType != ASYNC_EVENT_HTTP; }
};

struct Recorder {
    static std::vector<Event>& Events()
    {
        static std::vector<Event> events;
        return events;
    }
    // Runs inside an event after it is recorded (tests that start requests
    // from an event).
    static std::function<void(const Event&)>& Then()
    {
        static std::function<void(const Event&)> then;
        return then;
    }
    static void Observe(int32_t subType, int32_t map)
    {
        Event e{subType, map, Async_CurrentMap(), CopyMap(map), {}};
        auto it = e.values.find("response_headers");
        if (it != e.values.end()) e.headers = CopyMap(std::atoi(it->second.c_str()));
        Events().push_back(e);
        if (Then()) Then()(Events().back());
    }
};

struct CaptureMain : tagIConsole {
    void Output(const char*, ...) override {}
};

struct HttpTest : ::testing::Test {
    FileTestTree tree;
    TestServer server;
    CaptureMain quietMain;
    tagIConsole* oldMain = nullptr;

    void SetUp() override
    {
        static const bool registered = (Http_RegisterBuiltins(), Buffer_RegisterBuiltins(), true);
        (void)registered;
        // Loopback never goes through a proxy of the machine running the tests.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        LoadSave_SetWorkingFolder(tree.game.c_str());
        Recorder::Events().clear();
        Recorder::Then() = nullptr;
        Async_SetEventObserver(Recorder::Observe);
        oldMain = g_MainConsole;
        g_MainConsole = &quietMain;
    }
    void TearDown() override
    {
        server.ReleaseAll();
        Async_Shutdown();
        Async_SetEventObserver(nullptr);
        Recorder::Then() = nullptr;
        Buffer_FreeAll();
        LoadSave_SetWorkingFolder(nullptr);
        Whitelist_FreeAll();
        g_MainConsole = oldMain;
    }

    std::vector<Event>& events() { return Recorder::Events(); }

    // Runs the asynchronous stage until the condition holds (at most about
    // 20 s of rounds); false when it never did.
    bool PumpUntil(const std::function<bool()>& done, int rounds = 20000)
    {
        for (int i = 0; i < rounds; ++i) {
            Async_Process();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // The final event of request `id`, after pumping until it came.
    Event Result(double id)
    {
        const Event* found = nullptr;
        auto seek = [&] {
            for (const Event& e : events())
                if (e.Final() && e.Num("id") == id) found = &e;
            return found != nullptr;
        };
        EXPECT_TRUE(PumpUntil(seek)) << "no result for request " << id;
        return found ? *found : Event{-1, -1, -1, {}, {}};
    }
    Event Get(const std::string& path)
    {
        const double id = Call("http_get", {S(server.Url(path).c_str())}).Num();
        EXPECT_GE(id, 0);
        return Result(id);
    }
    // The record of a request id in the list, or null.
    static HTTP_REQ_CONTEXT* Record(double id)
    {
        MutexLock lock(Http_Mutex());
        for (HTTP_REQ_CONTEXT* r = Async_RequestListHead(); r; r = r->m_next)
            if (r->m_id == (int32_t)id) return r;
        return nullptr;
    }
};

}  // namespace http_test
