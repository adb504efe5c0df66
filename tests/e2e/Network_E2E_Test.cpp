// A game built with lxpack, run in this process through the real start-up and
// frame loop on the off-screen driver. Its object makes a server on the port
// the test chose and a non-blocking client that connects to it with the
// greeting; the test's bare peer connects too, speaks the greeting, sends a
// framed packet and leaves. The networking events (Other 68) reach the
// object right after Begin Step with the keys of their type, payload bytes
// exact and "size" without the header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "library/async/Async_Requests.h"
#include "library/buffer/Buffer_Table.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "net/Network_Server.h"
#include "net/Network_Socket.h"
#include "platform/Platform_Sockets.h"
#include "runtime/Code_Descriptor.h"
#include "runtime/IBuffer.h"
#include "runtime/Mutex.h"
#include "runtime/RValue.h"
#include "runtime/Script_Frame.h"
#include "shell/Mainloop.h"
#include "shell/Runner_StartUp.h"
#include "shell/Runner_State.h"
#include "support/Packed_Game.h"
#include "world/Instance.h"

namespace fs = std::filesystem;

namespace {

CompiledNameRef s_variables[] = {{nullptr, 0}};
enum { FN_CREATE_SERVER, FN_CREATE_SOCKET, FN_SET_CONFIG, FN_CONNECT, FN_BUFFER_CREATE, FN_BUFFER_WRITE, FN_SEND_PACKET };
CompiledNameRef s_functions[] = {
    {"network_create_server", 0}, {"network_create_socket", 0}, {"network_set_config", 0}, {"network_connect", 0},
    {"buffer_create", 0},         {"buffer_write", 0},          {"network_send_packet", 0}, {nullptr, 0},
};

struct SeenEvent {
    std::vector<std::string> keys;  // sorted
    std::map<std::string, std::string> values;
    std::string payload;
    int step = 0;
};

struct Game {
    int port = 0;
    double server = -1, client = -1, connectResult = -99;
    int steps = 0;
    bool beginStepRan = false;
    std::vector<SeenEvent> events;
};
Game s_game;

using packedgame::Real;
using packedgame::Text;

double Call(CInstance* self, int f, std::vector<RValue> args) { return packedgame::Call(self, &s_functions[f], std::move(args)); }

void Net_Create(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_net_Create_0");
    s_game.server = Call(self, FN_CREATE_SERVER, {Real(0), Real(s_game.port), Real(8)});
    Call(self, FN_SET_CONFIG, {Real(1), Real(1)});
    s_game.client = Call(self, FN_CREATE_SOCKET, {Real(0)});
    s_game.connectResult = Call(self, FN_CONNECT, {Real(s_game.client), Text("127.0.0.1"), Real(s_game.port)});
}

void Net_BeginStep(CInstance*, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_net_Step_1");
    ++s_game.steps;
}

std::string ValueText(const RValue& v)
{
    if (const char* t = RValue_GetStringText(&v)) return t;
    return std::to_string(static_cast<long long>(v.val));
}

// Other 68: what async_load holds; the game's client sends a packet once it
// is connected.
void Net_Networking(CInstance* self, CInstance*)
{
    ScriptFrameScope frame("lxs_Object_obj_net_Other_68");
    SeenEvent e;
    e.step = s_game.steps;
    {
        MutexLock lock(Ds_Mutex());
        CDS_Map* map = DsMap_Get(Async_CurrentMap());
        if (!map) return;
        map->ForEachEntry([&](CDS_MapEntry* entry) {
            const std::string key = RValue_GetStringText(&entry->key);
            e.keys.push_back(key);
            e.values[key] = ValueText(entry->value);
            return true;
        });
    }
    std::sort(e.keys.begin(), e.keys.end());
    if (e.values["type"] == "3") {
        IBuffer* b = Buffer_Get(std::stoi(e.values["buffer"]));
        if (b) e.payload.assign(reinterpret_cast<const char*>(b->m_pData), size_t(b->m_Size));
    }
    s_game.events.push_back(e);
    if (e.values["type"] == "4" && e.values["succeeded"] == "1") {
        const double buffer = Call(self, FN_BUFFER_CREATE, {Real(16), Real(1), Real(1)});
        Call(self, FN_BUFFER_WRITE, {Real(buffer), Real(11), Text("from game")});  // buffer_text
        Call(self, FN_SEND_PACKET, {Real(s_game.client), Real(buffer), Real(9)});
    }
}

const CompiledFunctionEntry kFunctions[] = {
    {"lxs_Object_obj_net_Create_0", {.event = Net_Create}},
    {"lxs_Object_obj_net_Step_1", {.event = Net_BeginStep}},
    {"lxs_Object_obj_net_Other_68", {.event = Net_Networking}},
    {nullptr, {.routine = nullptr}},
};

void FillCode(CompiledCodeDescriptor* d) { RunnerGame_Describe(d, 0, s_variables, s_functions, kFunctions); }

const char* kManifest = R"({
 "header": {"game_name": "net_e2e", "display_name": "Network test", "major_version": 2, "room_order": [0],
            "window_width": 64, "window_height": 48, "game_speed": 60},
 "options": {"layout": "new"},
 "has_code": true,
 "code": [{"name": "lxs_Object_obj_net_Create_0"}, {"name": "lxs_Object_obj_net_Step_1"},
          {"name": "lxs_Object_obj_net_Other_68"}],
 "objects": [{"name": "obj_net", "events": [{"type": "create", "code": 0}, {"type": "step", "subtype": 1, "code": 1},
                                            {"type": "other", "subtype": 68, "code": 2}]}],
 "rooms": [{"name": "rm_net", "width": 64, "height": 48,
            "instances": [{"x": 0, "y": 0, "object": 0, "id": 100001}],
            "layers": [{"name": "Instances", "id": 1, "kind": "instances", "depth": 0, "instances": [100001]}]}]
})";

int FreePort()
{
    const SocketHandle h = Sock_CreateTcp();
    Sock_Bind(h, 0x7F000001, 0);
    const int port = Sock_LocalPort(h);
    Sock_ShutdownClose(h);
    return port;
}

// Runs frames until `done` (at most 300).
template <typename F>
bool RunUntil(F done)
{
    for (int i = 0; i < 300; ++i) {
        if (done()) return true;
        Mainloop_Process();
    }
    return done();
}

const SeenEvent* Find(const std::string& type, const std::string& key, const std::string& value)
{
    for (const SeenEvent& e : s_game.events) {
        auto t = e.values.find("type");
        auto v = e.values.find(key);
        if (t != e.values.end() && t->second == type && v != e.values.end() && v->second == value) return &e;
    }
    return nullptr;
}

using Keys = std::vector<std::string>;
const Keys kConnectKeys = {"id", "ip", "other_port", "port", "socket", "type"};
const Keys kDataKeys = {"buffer", "id", "ip", "port", "size", "type"};
const Keys kResultKeys = {"id", "ip", "port", "socket", "succeeded", "type"};

}  // namespace

TEST(NetworkE2E, ServerClientAndPeerEventsArriveRightAfterBeginStep)
{
    s_game = Game{};  // a repeated run starts from no events
    const fs::path dir = RunnerGame_Folder("lx_net_e2e");
    ASSERT_FALSE(dir.empty());
    const std::string data = packedgame::Pack(dir, kManifest);
    ASSERT_FALSE(data.empty());
    s_game.port = FreePort();
    ASSERT_EQ(packedgame::Start("net_e2e", data, FillCode), "");
    CRunnerGameEnd ended;
    EXPECT_EQ(s_game.server, 0);
    EXPECT_EQ(s_game.client, 1);
    EXPECT_EQ(s_game.connectResult, 0);  // pending: finished by the steps

    // The game's client: the server's connect event, the connect result, and
    // the packet the client sent from its result event.
    ASSERT_TRUE(RunUntil([] { return Find("3", "id", "2") != nullptr; }));
    const SeenEvent* accepted = Find("1", "socket", "2");
    ASSERT_NE(accepted, nullptr);
    EXPECT_EQ(accepted->keys, kConnectKeys);
    EXPECT_EQ(accepted->values.at("id"), "0");
    EXPECT_EQ(accepted->values.at("port"), std::to_string(s_game.port));
    EXPECT_EQ(accepted->values.at("ip"), "127.0.0.1");
    const SeenEvent* result = Find("4", "socket", "1");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->keys, kResultKeys);
    EXPECT_EQ(result->values.at("succeeded"), "1");
    EXPECT_EQ(result->values.at("id"), "1");
    EXPECT_EQ(result->values.at("port"), std::to_string(s_game.port));
    const SeenEvent* fromGame = Find("3", "id", "2");
    EXPECT_EQ(fromGame->keys, kDataKeys);
    EXPECT_EQ(fromGame->values.at("size"), "9");
    EXPECT_EQ(fromGame->payload, "from game");
    // Each event ran in a step after that step's Begin Step.
    for (const SeenEvent& e : s_game.events) EXPECT_GE(e.step, 1);

    // The test's peer: greeting, answer, reply, a packet, and leaving.
    const SocketHandle peer = Sock_CreateTcp();
    ASSERT_EQ(Sock_Connect(peer, 0x7F000001, s_game.port), 0);
    std::string greeting;
    ASSERT_TRUE(RunUntil([&] {
        char buf[64];
        while (Sock_BytesAvailable(peer) > 0) {
            const int n = Sock_Recv(peer, buf, sizeof buf);
            if (n <= 0) break;
            greeting.append(buf, size_t(n));
        }
        return greeting.size() >= size_t(kServerGreetingSize);
    }));
    EXPECT_EQ(greeting, std::string(kServerGreeting, kServerGreetingSize));
    uint8_t answer[16] = {};
    Network_WriteWord(answer, kHandshakeAnswerA);
    Network_WriteWord(answer + 4, kHandshakeAnswerB);
    Network_WriteWord(answer + 8, 16);
    ASSERT_EQ(Sock_Send(peer, answer, 16), 16);
    ASSERT_TRUE(RunUntil([] { return Find("1", "socket", "3") != nullptr; }));
    // The peer's own port, as the server sees it.
    const int peerPort = Sock_LocalPort(peer);
    EXPECT_EQ(Find("1", "socket", "3")->values.at("other_port"), std::to_string(peerPort));
    uint8_t packet[12 + 5];
    Network_WriteWord(packet, kPacketMagic);
    Network_WriteWord(packet + 4, 12);
    Network_WriteWord(packet + 8, 5);
    std::memcpy(packet + 12, "peer!", 5);
    ASSERT_EQ(Sock_Send(peer, packet, sizeof packet), int(sizeof packet));
    ASSERT_TRUE(RunUntil([] { return Find("3", "id", "3") != nullptr; }));
    EXPECT_EQ(Find("3", "id", "3")->payload, "peer!");
    EXPECT_EQ(Find("3", "id", "3")->values.at("size"), "5");
    Sock_ShutdownClose(peer);
    ASSERT_TRUE(RunUntil([] { return Find("2", "socket", "3") != nullptr; }));
    const SeenEvent* left = Find("2", "socket", "3");
    EXPECT_EQ(left->keys, kConnectKeys);
    EXPECT_EQ(left->values.at("other_port"), std::to_string(peerPort));

    EXPECT_EQ(g_Running, 1);
    ended.End();
    fs::remove_all(dir);
}
