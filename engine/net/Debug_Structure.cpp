#include "net/Debug_Structure.h"

#include "gamedata/DebugInfo_Main.h"
#include "gamedata/Game_Header.h"
#include "net/Debug_Packet.h"
#include "net/Debug_Paused.h"
#include "net/Debug_Records.h"
#include "net/Debug_State.h"
#include "net/Debug_Wire.h"
#include "runtime/CHash.h"
#include "runtime/Code_Unit.h"
#include "runtime/Console.h"
#include "runtime/Function_Registry.h"
#include "runtime/IBuffer.h"
#include "runtime/Script_Main.h"
#include "runtime/Variable_Names.h"
#include "runtime/Variable_Table.h"
#include "runtime/vm/VM_Buffer.h"
#include "runtime/vm/VM_Hooks.h"
#include "world/Object_Main.h"
#include "world/Room_Load.h"
#include "world/Room_Main.h"
#include "world/Timeline_Main.h"
#include "world/Timeline_Names.h"

namespace {
constexpr uint32_t kFormatVersion = 9;
constexpr int32_t kEventGroups = 15;
constexpr int32_t kInstanceIdBase = 100000;
constexpr int32_t kLocalIdBase = 200000;

enum : uint32_t {
    kTagVersion = 0x5645525F,
    kTagCode = 0x434F4445,
    kTagObjects = 0x4F424A5F,
    kTagScripts = 0x53435254,
    kTagNames = 0x46554E43,
    kTagRoomCodes = 0x43434F44,
    kTagTimelines = 0x544D4C4E,
};

int32_t Position(IBuffer* reply) { return reply->Seek(eBuffer_SeekRelative, 0); }

void PatchAt(IBuffer* reply, int32_t at, uint32_t count)
{
    const int32_t end = Position(reply);
    reply->Seek(eBuffer_SeekStart, at);
    Debug_WriteU32(reply, count);
    reply->Seek(eBuffer_SeekStart, end);
}

int32_t Placeholder(IBuffer* reply)
{
    const int32_t at = Position(reply);
    Debug_WriteU32(reply, 0);
    return at;
}

bool HasByteCode(const CCode* unit) { return unit && unit->m_code && unit->m_code->m_code; }

// A unit's code handle; 0 for a unit without byte code.
uint64_t CodeAddress(const CCode* unit) { return HasByteCode(unit) ? Debug_CodeHandle(unit, 0) : 0; }

void WriteCodeRef(IBuffer* reply, const CCode* unit)
{
    Debug_WriteU32(reply, unit ? uint32_t(unit->m_index) : 0xFFFFFFFFu);
    Debug_WriteU64(reply, CodeAddress(unit));
}

void WriteEvents(IBuffer* reply, const CObject* object)
{
    for (int32_t type = 0; type < kEventGroups; ++type) {
        const int32_t at = Placeholder(reply);
        uint32_t count = 0;
        const auto& events = object->m_events;
        for (int32_t i = 0; events.m_entries && i < events.m_capacity; ++i) {
            const auto& e = events.m_entries[i];
            if (e.hash == 0 || EventKey_Type(e.key) != type || !e.value) continue;
            const CCode* unit = e.value->m_code;
            Debug_WriteU32(reply, uint32_t(EventKey_SubType(e.key)));
            WriteCodeRef(reply, unit);
            Debug_WriteString(reply, unit ? unit->m_name : nullptr);
            ++count;
        }
        if (count) PatchAt(reply, at, count);
    }
}

void WriteObject(IBuffer* reply, const CObject* o)
{
    Debug_WriteU32(reply, uint32_t(o->m_index));
    Debug_WriteU32(reply, o->m_flags);
    Debug_WriteU32(reply, uint32_t(o->m_spriteIndex));
    Debug_WriteU32(reply, uint32_t(o->m_maskIndex));
    Debug_WriteU32(reply, uint32_t(o->m_depth));
    Debug_WriteU32(reply, uint32_t(o->m_parentIndex));
    Debug_WriteString(reply, o->m_pName);
    WriteEvents(reply, o);
}

void WriteNameTable(IBuffer* reply, const VariableNameTable& table, int32_t base, bool markSent)
{
    const int32_t at = Placeholder(reply);
    uint32_t count = 0;
    for (int32_t slot = 0; slot < table.used && table.names; ++slot) {
        if (!table.names[slot]) continue;
        Debug_WriteS32(reply, base + slot);
        Debug_WriteString(reply, table.names[slot]);
        if (markSent) Debug_MarkNameSent(slot);
        ++count;
    }
    PatchAt(reply, at, count);
}

void WriteLocals(IBuffer* reply)
{
    Debug_WriteU32(reply, uint32_t(g_CodeLocalNames ? g_CodeLocalNameCount : 0));
    for (int32_t u = 0; g_CodeLocalNames && u < g_CodeLocalNameCount; ++u) {
        const CodeLocalNames& unit = g_CodeLocalNames[u];
        Debug_WriteString(reply, unit.codeName);
        Debug_WriteU32(reply, uint32_t(unit.count));
        for (int32_t j = 0; j < unit.count; ++j) {
            Debug_WriteS32(reply, kLocalIdBase + j);
            Debug_WriteString(reply, unit.names ? unit.names[j] : nullptr);
        }
    }
}

void WriteBuiltinVariableNames(IBuffer* reply)
{
    uint32_t n = 0;
    for (int32_t i = 0; i < g_BuiltinVariableCount; ++i)
        if (g_BuiltinVariables[i].name) ++n;
    Debug_WriteU32(reply, n);
    for (int32_t i = 0; i < int32_t(n); ++i) Debug_WriteString(reply, g_BuiltinVariables[i].name);
}

// The game data's string table; no address leaves the process, so its
// place is sent as 0.
void WriteStringTable(IBuffer* reply)
{
    const DebugLinkHooks& hooks = Debug_State().hooks;
    const int32_t count = hooks.stringCount ? hooks.stringCount() : 0;
    Debug_WriteU64(reply, 0);
    Debug_WriteU32(reply, uint32_t(count));
    const auto text = VM_ShellHooks().stringText;
    for (int32_t i = 0; i < count; ++i) Debug_WriteString(reply, text ? text(i) : nullptr);
}

// Placed instances with creation code; their names come from the side
// file's instance table, one counter across all rooms.
uint32_t WriteRoomInstances(IBuffer* reply, const CRoom* room, int32_t* nameCounter)
{
    const RoomRecords* records = room->m_records;
    uint32_t count = 0;
    for (int32_t k = 0; records && k < records->instanceCount; ++k) {
        const RoomInstanceRecord& r = records->instances[k];
        const CCode* unit = r.id >= 0 && r.creationSlot >= 0 ? Code_GetByIndex(r.creationSlot) : nullptr;
        if (!unit || unit->m_index == -1) continue;
        WriteCodeRef(reply, unit);
        Debug_WriteString(reply, DebugInfo_InstanceName((*nameCounter)++));
        Debug_WriteU32(reply, uint32_t(r.id));
        ++count;
    }
    return count;
}

const CCode* MomentCode(MomentAction action)
{
    if (!MomentAction_IsScript(action)) {
        const CEvent* event = MomentAction_Event(action);
        return event ? event->m_code : nullptr;
    }
    const CScript* script = Script_GetByIndex(MomentAction_ScriptIndex(action));
    return script ? script->m_code : nullptr;
}
}  // namespace

void Debug_WriteBytesPadded(IBuffer* reply, const uint8_t* bytes, uint32_t length)
{
    Debug_WriteU32(reply, length);
    for (uint32_t i = 0; i < length; ++i) Debug_WriteU8(reply, bytes[i]);
    for (uint32_t i = length; i % 4; ++i) Debug_WriteU8(reply, 0);
}

void Debug_WriteCodeBlocks(IBuffer* reply)
{
    uint32_t units = 0;
    for (const CCode* c = g_pFirstCode; c; c = c->m_next) ++units;
    Debug_WriteU32(reply, units);
    for (const CCode* c = g_pFirstCode; c; c = c->m_next) {
        Debug_WriteU32(reply, uint32_t(c->m_index));
        Debug_WriteString(reply, c->m_name);
        if (c->m_codeOffset != 0) {
            Debug_WriteU32(reply, 0);
            continue;
        }
        // A compiled unit has no byte code: length 0.
        const VMBuffer* b = HasByteCode(c) ? c->m_code : nullptr;
        Debug_WriteBytesPadded(reply, b ? b->m_code : nullptr, b && b->m_size > 0 ? uint32_t(b->m_size) : 0);
    }
    g_DebugConsole->Output("%d code buffers added (%d)\n", int(units), int(Position(reply)));
}

void Debug_WriteObjects(IBuffer* reply)
{
    const int32_t at = Placeholder(reply);
    uint32_t count = 0;
    if (g_ObjectHash)
        g_ObjectHash->ForEach([&](int32_t, CObject* o) {
            if (o) {
                WriteObject(reply, o);
                ++count;
            }
            return true;
        });
    PatchAt(reply, at, count);
}

void Debug_WriteScripts(IBuffer* reply)
{
    const int32_t at = Placeholder(reply);
    const int32_t n = Script_Count();
    for (int32_t i = 0; i < n; ++i) {
        const CScript* s = Script_GetByIndex(i);
        const int32_t index = s ? s->m_codeIndex : -1;
        Debug_WriteU32(reply, uint32_t(index));
        if (index >= 0) {
            // Each unit's handle names its own first instruction.
            Debug_WriteU64(reply, CodeAddress(s->m_code));
            Debug_WriteU64(reply, CodeAddress(s->m_code));
        }
        Debug_WriteString(reply, s ? s->m_name : nullptr);
    }
    PatchAt(reply, at, uint32_t(n < 0 ? 0 : n));
}

void Debug_WriteNames(IBuffer* reply)
{
    const bool version2 = Header_IsVersion2();
    Debug_WriteU32(reply, uint32_t(g_BuiltinFunctionCount));
    for (int32_t i = 0; i < g_BuiltinFunctionCount; ++i) Debug_WriteString(reply, g_BuiltinFunctions[i].name);
    if (!version2) WriteBuiltinVariableNames(reply);
    Debug_ResetSentNames(g_GlobalNames.used);
    WriteNameTable(reply, g_GlobalNames, 0, true);
    WriteNameTable(reply, g_InstanceNames, kInstanceIdBase, false);
    WriteLocals(reply);
    if (!version2) WriteStringTable(reply);
}

void Debug_WriteRoomCodes(IBuffer* reply)
{
    const int32_t rooms = Room_Count();
    Debug_WriteU32(reply, uint32_t(rooms < 0 ? 0 : rooms));
    int32_t nameCounter = 0;
    for (int32_t i = 0; i < rooms; ++i) {
        const CRoom* room = Room_Get(i);
        Debug_WriteString(reply, room ? room->m_name : nullptr);
        const CCode* code = room ? room->m_creationCode : nullptr;
        if (code) WriteCodeRef(reply, code);
        else Debug_WriteU32(reply, 0xFFFFFFFFu);
        const int32_t at = Placeholder(reply);
        if (room) PatchAt(reply, at, WriteRoomInstances(reply, room, &nameCounter));
    }
}

void Debug_WriteTimelines(IBuffer* reply)
{
    const int32_t n = TimeLine_Count();
    Debug_WriteU32(reply, uint32_t(n < 0 ? 0 : n));
    for (int32_t i = 0; i < n; ++i) {
        const CTimeLine* t = TimeLine_Exists(i) ? TimeLine_Get(i) : nullptr;
        Debug_WriteString(reply, t ? TimeLine_GetName(i) : "<undefined>");
        const int32_t moments = t ? t->GetMomentCount() : 0;
        Debug_WriteU32(reply, uint32_t(moments));
        for (int32_t m = 0; m < moments; ++m) {
            const CCode* unit = MomentCode(t->GetMomentAction(m));
            Debug_WriteU32(reply, uint32_t(t->GetMomentTime(m)));
            WriteCodeRef(reply, unit);
        }
    }
}

void Debug_SendGameStructure(DebugReplyContext* context, IBuffer* reply)
{
    Debug_BeginReply(reply, true, kDebugCmdStructure);
    Debug_WriteU32(reply, kTagVersion);
    Debug_WriteU32(reply, kFormatVersion);
    Debug_WriteU32(reply, 0);  // the operating-system type this platform answers
    Debug_WriteU32(reply, kTagCode);
    Debug_WriteCodeBlocks(reply);
    Debug_WriteU32(reply, kTagObjects);
    Debug_WriteObjects(reply);
    Debug_WriteU32(reply, kTagScripts);
    Debug_WriteScripts(reply);
    Debug_WriteU32(reply, kTagNames);
    Debug_WriteNames(reply);
    Debug_WriteU32(reply, kTagRoomCodes);
    Debug_WriteRoomCodes(reply);
    Debug_WriteU32(reply, kTagTimelines);
    Debug_WriteTimelines(reply);
    const int32_t total = Debug_PatchLength(reply);
    g_DebugConsole->Output("Debug_SendGameStructure: packet size %d\n", int(total));
    Debug_SendRaw(context, reply->m_pData, total);
}
