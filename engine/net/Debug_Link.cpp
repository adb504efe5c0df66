#include "net/Debug_Link.h"
#include "net/Debug_Records.h"

#include "net/Debug_Breakpoints.h"
#include "net/Debug_Packet.h"
#include "net/Debug_State.h"
#include "net/Debug_Handles.h"
#include "net/Debug_Values.h"
#include "net/Network_Main.h"
#include "net/Network_Server.h"
#include "net/Network_Socket.h"
#include "library/buffer/Buffer_Standard.h"
#include "platform/Platform_Sockets.h"
#include "platform/Platform_Time.h"
#include "runtime/Console.h"
#include "runtime/Profiler.h"
#include "runtime/Timing.h"
#include "runtime/vm/VM_Breakpoints.h"
#include "runtime/vm/VM_Debug.h"

const char* g_DebugErrorText = nullptr;

namespace {
constexpr uint32_t kLoopback = 0x7F000001;
constexpr int64_t kPingInterval = 500000;
constexpr int32_t kPingSlots = 1024;

IBuffer* ReplyBuffer()
{
    DebugLinkState& st = Debug_State();
    if (!st.reply) st.reply = std::make_unique<Buffer_Standard>(kDebugReplyBufferSize, eBuffer_Grow, 1);
    return st.reply.get();
}

void PollServer()
{
    if (trServer* server = Debug_State().server) server->Poll();
}

// The interpreter's long-running loops service the link when half a second
// has passed since this.
void NoteService()
{
    VMDebugState& vm = VM_DebugState();
    vm.timeCheck = true;
    vm.lastService = Timing_NowMicroseconds();
}

void DestroyServer()
{
    DebugLinkState& st = Debug_State();
    if (!st.server) return;
    st.server->Destroy();
    delete st.server;
    st.server = nullptr;
}
}  // namespace

bool Debug_IsConnected() { return Debug_State().connected; }
bool Debug_IsPaused() { return Debug_State().paused; }

void Debug_SetConnected(bool connected)
{
    DebugLinkState& st = Debug_State();
    st.connected = connected;
    g_MainConsole->Output(connected ? "Debugger connected\n" : "Debugger disconnected\n");
    if (connected) return;
    if (st.hooks.setFrameRateWait) st.hooks.setFrameRateWait(true);
    Profiler::SetActive(false);
}

void Debug_SendConsoleText(const char* text)
{
    if (Debug_State().consoleCapture) Debug_CaptureConsoleText(text);
}

int Debug_PauseLoop()
{
    DebugLinkState& st = Debug_State();
    VM_DebugState().forcedBreak = false;
    st.paused = true;
    for (;;) {
        Debug_TrackInstanceUnderMouse();
        NoteService();
        Timing_PumpMessages();
        PollServer();
        if (st.stepMode >= 0) {
            st.stepMode = -1;
            return 1;
        }
        if (!st.paused || !st.server) return 0;
        if (st.hooks.quitReceived && st.hooks.quitReceived()) return 0;
        // A breath between polls: the debugger's requests come at human pace.
        Time_SleepMs(1);
    }
}

void Debug_ProcessPacket(trSocket* client, const unsigned char* data, int size)
{
    DebugReplyContext context;
    context.socket = client;
    ProcessDebugPacket(&context, ReplyBuffer(), data, size);
}

void Debug_LinkOpened(trSocket* client)
{
    DebuggerDestroyIPSocket();
    Debug_State().client = client;
    Debug_SetConnected(true);
}

void Debug_LinkClosed(trSocket* client)
{
    DebugLinkState& st = Debug_State();
    if (st.client != client) return;
    st.client = nullptr;
    Debug_ForgetBreakpoints();
    Debug_ForgetHandles();
    // The next debugger hears every global name again.
    Debug_ForgetSentNames();
    Debug_SetPaused(false);
    Debug_SetConnected(false);
}

void Debug_InitRemoteInterface() {}

int Debug_OpenRemoteInterface(int port)
{
    DebugLinkState& st = Debug_State();
    DestroyServer();
    auto* server = new trServer(false);
    server->m_bindAddress = kLoopback;
    const int r = server->Create(0, port, 1, true);
    if (r != 0) {
        delete server;
        return r;
    }
    st.server = server;
    Debug_InstallVMHooks();
    return 0;
}

int Debug_RemotePort()
{
    const trServer* server = Debug_State().server;
    return server && server->m_listen ? Sock_LocalPort(server->m_listen->m_handle) : -1;
}

namespace {
// The debugger resumed the waiting game, or the link closed under it: its
// first room starts now.
void EndStartupWait(DebugLinkState& st)
{
    st.startupWait = false;
    if (st.hooks.startFirstRoom) st.hooks.startFirstRoom();
    if (st.paused) Debug_SetPaused(false);
}
}  // namespace

void Debug_CloseRemoteInterface()
{
    // Without the link nothing else would end the wait.
    if (Debug_State().startupWait) EndStartupWait(Debug_State());
    VM_RestoreBreakpoints();
    Debug_ForgetBreakpoints();
    Debug_ForgetHandles();
    DestroyServer();
    Debug_ResetState();
}

bool Debug_SetStartupWait(bool wait)
{
    DebugLinkState& st = Debug_State();
    if (wait && !st.server) return false;
    st.startupWait = wait;
    return true;
}

bool Debug_IsWaitingForDebugger() { return Debug_State().startupWait; }

void Debug_BeginStartupWait()
{
    if (!Debug_State().startupWait) return;
    Debug_SetPaused(true);
    g_MainConsole->Output("...Waiting for debugger to connect...\n");
}

void Debug_Tick()
{
    DebugLinkState& st = Debug_State();
    if (!st.server) return;
    NoteService();
    // Commands run with the code as it is, so a breakpoint's saved word is
    // always the instruction its break word replaces.
    VM_RestoreBreakpoints();
    PollServer();
    if (!st.restarting) Debug_ArmBreakpoints();
    if (st.startupWait && !st.paused) EndStartupWait(st);
    if (st.ping) Debug_PingIP();
    if (st.paused) Debug_TrackInstanceUnderMouse();
    if (!st.paused && st.hooks.fpsReal) Debug_SampleFrameRate(st.hooks.fpsReal());
    if (st.connected || !st.quit) return;
    g_MainConsole->Output("Killing debug server\n");
    st.quit = false;
    DestroyServer();
}

void Debug_PingIP()
{
    DebugLinkState& st = Debug_State();
    const int64_t now = Timing_NowMicroseconds();
    if (now - st.lastPing <= kPingInterval) return;
    st.lastPing = now;
    g_MainConsole->Output("PingIP %s Port:%d\n", st.pingAddress.c_str(), int(st.pingPort));
    trSocket* socket = st.pingSlot >= 0 && st.pingSlot < kPingSlots ? Network_SlotSocket(st.pingSlot) : nullptr;
    if (!socket) return;
    static const char kPing[] = "LDS:Ping";
    const int sent = socket->SendUdp(st.pingAddress.c_str(), st.pingPort, kPing, int(sizeof kPing - 1), true);
    g_DebugConsole->Output("---sent= %d\n", sent);
}

void DebuggerDestroyIPSocket()
{
    DebugLinkState& st = Debug_State();
    if (st.pingSlot >= 0) {
        g_MainConsole->Output("DebuggerDestroyIPSocket %d\n", int(st.pingSlot));
        Network_DestroySlot(st.pingSlot);
        st.pingSlot = -1;
    }
    st.ping = false;
}
