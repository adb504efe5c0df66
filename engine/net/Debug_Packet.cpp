#include "net/Debug_Packet.h"

#include <algorithm>

#include "gamedata/DebugInfo_Main.h"
#include "gamedata/Game_Header.h"
#include "library/buffer/Buffer_Table.h"
#include "library/ds/Ds_Grid.h"
#include "library/ds/Ds_List.h"
#include "library/ds/Ds_Map.h"
#include "library/ds/Ds_Priority.h"
#include "library/ds/Ds_Queue.h"
#include "library/ds/Ds_Stack.h"
#include "net/Debug_Paused.h"
#include "net/Debug_Records.h"
#include "net/Debug_State.h"
#include "net/Debug_Structure.h"
#include "net/Debug_Values.h"
#include "net/Debug_Watch.h"
#include "net/Debug_Wire.h"
#include "net/Network_Socket.h"
#include "runtime/Console.h"
#include "runtime/IBuffer.h"
#include "runtime/Profiler.h"
#include "runtime/RValue.h"
#include "runtime/vm/VM_Listing.h"

namespace {
constexpr int32_t kBufferPage = 1024;

void SendReply(DebugReplyContext* context, IBuffer* reply)
{
    const int32_t total = Debug_PatchLength(reply);
    Debug_SendRaw(context, reply->m_pData, total);
}

void WriteMessages(IBuffer* reply)
{
    DebugLinkState& st = Debug_State();
    Debug_WriteU16(reply, uint16_t(st.messages.size()));
    for (const DebugMessage& m : st.messages) {
        Debug_WriteU16(reply, m.category);
        Debug_WriteString(reply, m.text.c_str());
    }
    st.messages.clear();
    st.messageOverflow = false;
}

void WriteFrameRates(IBuffer* reply)
{
    DebugLinkState& st = Debug_State();
    if (Header_IsVersion2()) {
        Debug_WriteU32(reply, uint32_t(st.fpsSamples.size()));
        for (float f : st.fpsSamples) Debug_WriteF32(reply, f);
        Debug_WriteS32(reply, st.hooks.fps ? st.hooks.fps() : 0);
        st.fpsSamples.clear();
        return;
    }
    const int32_t average = st.fpsCount > 0 ? int32_t(float(st.fpsSum) / float(st.fpsCount)) : 0;
    Debug_WriteS32(reply, average);
    st.fpsSum = 0;
    st.fpsCount = 0;
}

}  // namespace

void Debug_WriteConsoleText(IBuffer* reply)
{
    DebugLinkState& st = Debug_State();
    Debug_WriteStringN(reply, st.console.data(), uint32_t(st.console.size()));
    st.console.clear();
}

namespace {

void ApplyStatusFlags(int32_t flags)
{
    Profiler::SetActive((flags & 1) != 0);
    const DebugLinkHooks& hooks = Debug_State().hooks;
    if (hooks.setFrameRateWait) hooks.setFrameRateWait((flags & 2) == 0);
}

// A counted list of request entries: the count goes out as sent, then each
// entry's answer; reading stops at the first entry that does not fit.
template <typename Entry>
void ForEachEntry(CDebugRequest* request, IBuffer* reply, Entry entry)
{
    uint32_t n = 0;
    if (!request->ReadU32(&n)) return;
    Debug_WriteU32(reply, n);
    for (uint32_t i = 0; i < n && !request->Failed(); ++i) entry();
}

void WriteInstances(CDebugRequest* request, IBuffer* reply)
{
    ForEachEntry(request, reply, [&] {
        uint32_t id = 0;
        if (!request->ReadU32(&id)) return;
        Debug_WriteInstanceEntry(reply, id);
    });
}

void WriteStructs(CDebugRequest* request, IBuffer* reply)
{
    ForEachEntry(request, reply, [&] {
        uint64_t ref = 0;
        if (!request->ReadU64(&ref)) return;
        Debug_WriteStructEntry(reply, ref);
    });
}

void WriteArrays(CDebugRequest* request, IBuffer* reply)
{
    ForEachEntry(request, reply, [&] {
        uint64_t ref = 0;
        int32_t first = 0;
        if (!request->ReadU64(&ref) || !request->ReadS32(&first)) return;
        Debug_WriteArrayEntry(reply, ref, first);
    });
}

void WriteDsContents(CDebugRequest* request, IBuffer* reply)
{
    ForEachEntry(request, reply, [&] {
        uint32_t kind = 0, id = 0, start = 0;
        if (!request->ReadU32(&kind) || !request->ReadU32(&id) || !request->ReadU32(&start)) return;
        Debug_WriteU32(reply, kind);
        Debug_WriteU32(reply, id);
        Debug_WriteU32(reply, int32_t(start) < 0 ? 0 : start);
        Debug_WriteDsContents(reply, kind, int32_t(id), int32_t(start));
    });
}

void WriteBufferPage(IBuffer* reply, int32_t id, uint32_t page)
{
    Debug_WriteU32(reply, uint32_t(id));
    IBuffer* b = Buffer_Get(id);
    if (!b || b == reply) {
        Debug_WriteU32(reply, 0xFFFFFFFFu);
        return;
    }
    const int64_t size = b->m_Size;
    int64_t offset = int64_t(page) * kBufferPage;
    if (offset >= size) offset = size > 0 ? ((size - 1) / kBufferPage) * kBufferPage : 0;
    const int32_t n = int32_t(std::clamp<int64_t>(size - offset, 0, kBufferPage));
    Debug_WriteU32(reply, uint32_t(size));
    Debug_WriteU32(reply, uint32_t(b->m_Type));
    Debug_WriteU32(reply, uint32_t(b->m_Alignment));
    Debug_WriteU32(reply, uint32_t(b->m_Position));
    Debug_WriteU32(reply, uint32_t(offset));
    Debug_WriteU32(reply, uint32_t(n));
    if (n > 0) reply->WriteRaw(1, b->m_pData + offset, n);
}

void WriteBuffers(CDebugRequest* request, IBuffer* reply)
{
    ForEachEntry(request, reply, [&] {
        int32_t id = 0;
        uint32_t page = 0;
        if (!request->ReadS32(&id) || !request->ReadU32(&page)) return;
        WriteBufferPage(reply, id, page);
    });
}

void WriteImages(CDebugRequest* request, IBuffer* reply)
{
    ForEachEntry(request, reply, [&] {
        uint32_t id = 0, kind = 0;
        if (!request->ReadU32(&id) || !request->ReadU32(&kind)) return;
        Debug_WriteImage(reply, id, kind);
    });
}

void SetElement(CDebugRequest* request, IBuffer* reply)
{
    uint32_t kind = 0, id = 0, position = 0, second = 0, valueKind = 0;
    if (!request->ReadU32(&kind) || !request->ReadU32(&id) || !request->ReadU32(&position) ||
        !request->ReadU32(&second) || !request->ReadU32(&valueKind))
        return;
    std::string text;
    double number = 0;
    if (!(valueKind == 1 ? request->ReadString(&text) : request->ReadF64(&number))) return;
    RValue value;
    if (valueKind == 1) {
        value.flags = 0;
        RValue_InitString(&value, text.c_str());
    } else {
        RValue_InitReal(&value, number);
    }
    const bool set = Debug_SetElement(kind, int32_t(id), int32_t(position), int32_t(second), &value);
    RValue_Free(&value);
    Debug_WriteU32(reply, set ? 1 : 0);
}

}  // namespace

void Debug_SendRaw(DebugReplyContext* context, const void* data, int32_t length)
{
    if (!context || length <= 0) return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (context->sent) context->sent->insert(context->sent->end(), bytes, bytes + length);
    if (context->socket) context->socket->Write(data, length);
}

void Debug_WriteStatus(CDebugRequest* request, IBuffer* reply)
{
    uint32_t echo = 0;
    int32_t flags = 0;
    if (!request->ReadU32(&echo) || !request->ReadS32(&flags)) return;
    DebugLinkState& st = Debug_State();
    Debug_WriteU32(reply, st.paused ? 1 : 0);
    Debug_WriteU32(reply, echo);
    WriteFrameRates(reply);
    Debug_WriteU32(reply, Debug_MemoryInUse());
    Debug_WriteU64(reply, 0);
    if (Header_IsVersion2()) WriteMessages(reply);
    Debug_WriteConsoleText(reply);
    ApplyStatusFlags(flags);
    Profiler::WriteFrameData(reply);
}

void Debug_WriteState(CDebugRequest* request, IBuffer* reply)
{
    int32_t flags = 0;
    if (!request->ReadS32(&flags)) return;
    const DebugLinkState& st = Debug_State();
    Debug_WriteU32(reply, st.paused ? 1 : 0);
    if (st.paused) {
        Debug_WriteU32(reply, Debug_MemoryInUse());
        Debug_WriteU64(reply, 0);
        Debug_WritePausedState(reply, flags);
        return;
    }
    Debug_WriteGlobals(reply, (flags & 0x08) != 0);
    Debug_WriteDsCounts(reply);
    VMDebug_WriteInstanceList(reply, (flags & 0x01) != 0);
}

void Debug_WriteGlobals(IBuffer* reply, bool withEntries) { Debug_WriteGlobalList(reply, withEntries); }

void Debug_WriteDsCounts(IBuffer* reply)
{
    // Table sizes in the order the debugger numbers its views.
    for (int32_t n : {g_DsLists.count, g_DsStacks.count, g_DsMaps.count, g_DsQueues.count, g_DsPriorities.count,
                      g_DsGrids.count})
        Debug_WriteU32(reply, uint32_t(n));
}

void Debug_SendInstanceUnderMouse(IBuffer* reply) { Debug_WriteU32(reply, uint32_t(Debug_State().mouseInstance)); }

void Debug_ReplyInstanceUnderMouse(DebugReplyContext* context)
{
    uint8_t packet[16];
    Network_WriteWord(packet, kDebugMagic);
    Network_WriteWord(packet + 4, 16);
    Network_WriteWord(packet + 8, kDebugCmdMouseInstance);
    Network_WriteWord(packet + 12, uint32_t(Debug_State().mouseInstance));
    Debug_SendRaw(context, packet, 16);
}

void Debug_SendTRDebug(DebugReplyContext* context, IBuffer* reply)
{
    Debug_BeginReply(reply, false, 0);
    const uint8_t* image = DebugInfo_Image();
    const size_t size = image ? DebugInfo_Size() : 0;
    if (size > 0 && size <= size_t(INT32_MAX - kDebugReplyHeaderSize)) reply->WriteRaw(1, image, int32_t(size));
    else Debug_WriteU32(reply, 0);
    const int32_t total = Debug_PatchLength(reply);
    g_DebugConsole->Output("Debug_SendTRDebug: packet size %d\n", int(total));
    Debug_SendRaw(context, reply->m_pData, total);
}

bool Debug_ReadCommand(uint32_t command, IBuffer* reply, CDebugRequest* request)
{
    switch (command) {
    case kDebugCmdStatus: Debug_WriteStatus(request, reply); return true;
    case kDebugCmdInstances: WriteInstances(request, reply); return true;
    case kDebugCmdStructs: WriteStructs(request, reply); return true;
    case kDebugCmdWatches: Debug_EvaluateWatches(request, reply); return true;
    case kDebugCmdState: Debug_WriteState(request, reply); return true;
    case kDebugCmdArrays: WriteArrays(request, reply); return true;
    case kDebugCmdDataStructures: WriteDsContents(request, reply); return true;
    case kDebugCmdMouseInstance: Debug_SendInstanceUnderMouse(reply); return true;
    case kDebugCmdBuffers: WriteBuffers(request, reply); return true;
    case kDebugCmdSetElement: SetElement(request, reply); return true;
    case kDebugCmdImages: WriteImages(request, reply); return true;
    default: break;
    }
    g_DebugConsole->Output("Debug_ReadCommand: unknown command %d\n", int(command));
    return false;
}

void Debug_BuildReply(uint32_t command, DebugReplyContext* context, IBuffer* reply, const uint8_t* packet,
                      int32_t size)
{
    CDebugRequest request(packet, size);
    Debug_BeginReply(reply, true, command);
    request.Skip(kDebugRequestHeaderSize);
    if (command != kDebugCmdBatch) {
        Debug_ReadCommand(command, reply, &request);
    } else {
        int32_t count = 0;
        if (request.ReadS32(&count)) {
            Debug_WriteU32(reply, uint32_t(count));
            for (int32_t i = 0; i < count && !request.Failed(); ++i) {
                int32_t sub = 0;
                if (!request.ReadS32(&sub)) break;
                Debug_WriteU32(reply, uint32_t(sub));
                Debug_ReadCommand(uint32_t(sub), reply, &request);
            }
        }
    }
    SendReply(context, reply);
}

void Debug_SetPaused(bool paused)
{
    DebugLinkState& st = Debug_State();
    Profiler::SetPaused(paused);
    st.paused = paused;
    st.stepLine = -1;
    st.stepCode = nullptr;
    if (!paused && st.hooks.bringToFront) st.hooks.bringToFront();
}

void ProcessDebugPacket(DebugReplyContext* context, IBuffer* reply, const uint8_t* packet, int32_t size)
{
    CDebugRequest header(packet, size);
    uint32_t command = 0;
    if (!header.Skip(12) || !header.ReadU32(&command)) return;
    switch (command) {
    case kDebugCmdStatus: case kDebugCmdInstances: case kDebugCmdStructs: case kDebugCmdWatches:
    case kDebugCmdState: case kDebugCmdArrays: case kDebugCmdDataStructures: case kDebugCmdBuffers:
    case kDebugCmdSetElement: case kDebugCmdImages: case kDebugCmdBatch:
        Debug_BuildReply(command, context, reply, packet, size);
        return;
    case kDebugCmdPause: Debug_SetPaused(true); return;
    case kDebugCmdResume: Debug_SetPaused(false); return;
    case kDebugCmdMouseInstance: Debug_ReplyInstanceUnderMouse(context); return;
    case kDebugCmdDebugInfo: Debug_SendTRDebug(context, reply); return;
    case kDebugCmdStructure: Debug_SendGameStructure(context, reply); return;
    case kDebugCmdStep:
    case kDebugCmdBreakpoints:
    case kDebugCmdRestart:
    case kDebugCmdQuit:
        Debug_RunControlCommand(command, &header, packet, size);
        return;
    default: break;
    }
    g_MainConsole->Output("ProcessDebugPacket called with unknown command %d\n", int(command));
}
