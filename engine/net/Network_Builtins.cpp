#include "net/Network_Builtins.h"

#include <algorithm>
#include <cstdio>

#include "library/buffer/Buffer_Table.h"
#include "net/Network_Address.h"
#include "net/Network_Main.h"
#include "net/Network_Server.h"
#include "net/Network_Socket.h"
#include "runtime/Args.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/IBuffer.h"

namespace {

void StartNetwork()
{
    if (!g_NetworkLayer.started) Network_Startup();
    g_NetworkLayer.started = true;
}

void Report(const char* text) { Error_ReportRuntime(text, false); }

// The bytes a send may take from a buffer: sizes are cut to the buffer.
int SendSize(const IBuffer* buffer, int size) { return std::clamp(size, 0, buffer->m_Size); }

// The socket of a slot that holds one, else "Illegal socket index".
trSocket* SocketOrReport(int32_t id)
{
    SocketSlot* slot = Network_Slot(id);
    if (slot && slot->inUse && slot->socket) return slot->socket;
    Report("Illegal socket index");
    return nullptr;
}

trSocket* NewSocketSlot(RValue& result, int32_t kind, bool handleAtOnce)
{
    StartNetwork();
    if (kind == kSocketBluetooth) Report("Error: Bluetooth not yet implemented");
    const int32_t id = Network_AllocSlot();
    if (id < 0) {
        Report("Cannot allocate any more sockets");
        return nullptr;
    }
    trSocket* socket = new trSocket();
    socket->Init(kind);
    Network_Slot(id)->socket = socket;
    socket->m_slot = id;
    socket->AllocateBuffer(kSocketBufferSize);
    if (handleAtOnce || kind == 1 || kind == 4 || kind == 5) socket->CreateHandle();
    Result_SetReal(result, id);
    return socket;
}

void F_NetworkCreateSocket(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (argc < 1) return;
    NewSocketSlot(result, Arg_GetInt32(args, 0), false);
}

void F_NetworkCreateSocketExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (argc < 2) return;
    const int32_t kind = Arg_GetInt32(args, 0);
    const int32_t port = Arg_GetInt32(args, 1);
    trSocket* socket = NewSocketSlot(result, kind, true);
    if (!socket || kind == 3) return;
    if (socket->Bind(0, port) != 0) {
        Network_DestroySlot(socket->m_slot);
        Result_SetReal(result, -1);
    }
}

void CreateServer(RValue& result, int argc, RValue* args, bool raw)
{
    Result_SetReal(result, -1);
    if (argc < 3) return;
    StartNetwork();
    const int32_t kind = Arg_GetInt32(args, 0);
    const int32_t port = Arg_GetInt32(args, 1);
    const int32_t maxClients = Arg_GetInt32(args, 2);
    if (maxClients > kMaxServerClients) {
        char text[128];
        std::snprintf(text, sizeof text, "Maximum number of clients for server must be less than %d on this platform",
                      kMaxServerClients);
        Report(text);
        return;
    }
    if (maxClients < 1) {
        Report("Maximum number of clients for server cannot be less than 1");
        return;
    }
    if (kind == kSocketBluetooth) Report("Error: Bluetooth not yet implemented");
    const int32_t id = Network_AllocSlot();
    if (id < 0) {
        Report("Cannot allocate anymore sockets");
        return;
    }
    trServer* server = new trServer(raw);
    SocketSlot* slot = Network_Slot(id);
    slot->server = server;
    if (server->Create(kind, port, maxClients, false) < 0) {
        *slot = SocketSlot();
        delete server;
        return;
    }
    server->SetSlotId(id);
    Result_SetReal(result, id);
}

void F_NetworkCreateServer(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    CreateServer(result, argc, args, false);
}

void F_NetworkCreateServerRaw(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    CreateServer(result, argc, args, true);
}

void Connect(RValue& result, int argc, RValue* args, bool handshake)
{
    Result_SetReal(result, 0);
    StartNetwork();
    if (handshake && argc != 3) {
        Report("Illegal argument count");
        return;
    }
    if (argc < 3) return;
    trSocket* socket = SocketOrReport(Arg_GetInt32(args, 0));
    if (!socket) {
        Result_SetReal(result, -1);
        return;
    }
    const char* host = Arg_GetString(args, 1);
    const int port = Arg_GetInt32(args, 2);
    // A waiting connect polls the servers, whose events run at once.
    NetworkServiceScope scope;
    Result_SetReal(result, handshake ? socket->ConnectHandshake(host, port) : socket->Connect(host, port));
}

void F_NetworkConnect(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { Connect(result, argc, args, true); }

void F_NetworkConnectRaw(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Connect(result, argc, args, false);
}

void Send(RValue& result, int argc, RValue* args, bool framed)
{
    Result_SetReal(result, -1);
    if (argc < 3) return;
    trSocket* socket = Network_SlotSocket(Arg_GetInt32(args, 0));
    IBuffer* buffer = Buffer_Get(Arg_GetInt32(args, 1));
    if (!socket || !buffer) return;
    const int size = SendSize(buffer, Arg_GetInt32(args, 2));
    Result_SetReal(result, framed ? socket->SendPacket(buffer->m_pData, size) : socket->Write(buffer->m_pData, size));
}

void F_NetworkSendPacket(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { Send(result, argc, args, true); }

void F_NetworkSendRaw(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { Send(result, argc, args, false); }

void F_NetworkSendBroadcast(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, -1);
    if (argc < 4) return;
    StartNetwork();
    trSocket* socket = Network_SlotSocket(Arg_GetInt32(args, 0));
    const int port = Arg_GetInt32(args, 1);
    IBuffer* buffer = Buffer_Get(Arg_GetInt32(args, 2));
    if (!buffer) {
        Report("Illegal Buffer ID");
        return;
    }
    if (!socket) return;
    const int size = SendSize(buffer, Arg_GetInt32(args, 3));
    const int r = socket->SendBroadcast(port, buffer->m_pData, size);
    Result_SetReal(result, r == 0 ? size : r);
}

void SendUdp(RValue& result, int argc, RValue* args, bool framed)
{
    Result_SetReal(result, -1);
    if (argc < 5) return;
    const int32_t slot = Arg_GetInt32(args, 0);
    const char* host = Arg_GetString(args, 1);
    const int port = Arg_GetInt32(args, 2);
    const int32_t buffer = Arg_GetInt32(args, 3);
    const int size = Arg_GetInt32(args, 4);
    Result_SetReal(result, Network_SendUdp(slot, host, port, buffer, size, framed));
}

void F_NetworkSendUdp(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { SendUdp(result, argc, args, true); }

void F_NetworkSendUdpRaw(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SendUdp(result, argc, args, false);
}

void F_NetworkResolve(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetString(result, "");
    if (argc < 1) return;
    StartNetwork();
    char text[16];
    if (Network_ResolveText(Arg_GetString(args, 0), text, sizeof text)) Result_SetString(result, text);
}

void F_NetworkDestroy(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 1) return;
    const int32_t id = Arg_GetInt32(args, 0);
    SocketSlot* slot = Network_Slot(id);
    if (!slot || !slot->inUse) {
        Report("Illegal socket index");
        Result_SetReal(result, -1);
        return;
    }
    Network_DestroySlot(id);
}

void F_NetworkSetTimeout(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, 0);
    if (argc < 3) return;
    trSocket* socket = Network_SlotSocket(Arg_GetInt32(args, 0));
    if (socket) Result_SetReal(result, socket->SetTimeouts(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)));
}

void F_NetworkSetConfig(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, 0);
    if (argc < 2) return;
    const int32_t option = Arg_GetInt32(args, 0);
    switch (option) {
    case 0: g_NetworkLayer.connectTimeout = Arg_GetInt32(args, 1); break;
    case 1: g_NetworkLayer.nonBlockingConnect = Arg_GetBool(args, 1); break;
    case 2:
    case 3:
    case 4: {
        trSocket* socket = SocketOrReport(Arg_GetInt32(args, 1));
        if (!socket) {
            Result_SetReal(result, -1);
        } else if (option == 4) {
            Result_SetReal(result, socket->SetLinger());
        } else {
            socket->m_reliable = option == 2;
        }
        break;
    }
    default:
        Report("network_set_config : unknown parameter");
        Result_SetReal(result, -1);
        break;
    }
}

const BuiltinTableRow kBuiltins[] = {
    {"network_create_socket", F_NetworkCreateSocket, 1},
    {"network_create_socket_ext", F_NetworkCreateSocketExt, 2},
    {"network_create_server", F_NetworkCreateServer, 3},
    {"network_create_server_raw", F_NetworkCreateServerRaw, 3},
    {"network_connect", F_NetworkConnect, 3},
    {"network_connect_raw", F_NetworkConnectRaw, 3},
    {"network_send_packet", F_NetworkSendPacket, 3},
    {"network_send_raw", F_NetworkSendRaw, 3},
    // Registered with the four arguments it reads.
    {"network_send_broadcast", F_NetworkSendBroadcast, 4},
    {"network_send_udp", F_NetworkSendUdp, 5},
    {"network_send_udp_raw", F_NetworkSendUdpRaw, 5},
    {"network_resolve", F_NetworkResolve, 1},
    {"network_destroy", F_NetworkDestroy, 1},
    {"network_set_timeout", F_NetworkSetTimeout, 3},
    {"network_set_config", F_NetworkSetConfig, 2},
};

}  // namespace

void Network_RegisterBuiltins()
{
    Network_ClearSlots();
    Function_AddTable(kBuiltins, 0);
}
