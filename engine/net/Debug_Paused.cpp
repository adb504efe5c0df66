#include "net/Debug_Paused.h"

#include <algorithm>

#include "gamedata/Game_Header.h"
#include "net/Debug_Handles.h"
#include "net/Debug_Packet.h"
#include "net/Debug_Records.h"
#include "net/Debug_State.h"
#include "net/Debug_Values.h"
#include "net/Debug_Wire.h"
#include "render/Draw_State.h"
#include "render/Graphics_3D.h"
#include "render/Graphics_DisplayM.h"
#include "render/Graphics_FunctionsM.h"
#include "render/StateManagerM.h"
#include "render/Surface_Main.h"
#include "render/Texture_Table.h"
#include "render/VertexBuilderM.h"
#include "runtime/Code_Unit.h"
#include "runtime/IBuffer.h"
#include "runtime/MemoryManager.h"
#include "runtime/vm/VM_Exec.h"
#include "runtime/vm/VM_Listing.h"
#include "world/Instance.h"

namespace {
constexpr int32_t kMaxNestedFrames = 100;
constexpr int32_t kRenderStates = 35;
// Surface ids come from a counter upward; the walk over them stops here.
constexpr int32_t kSurfaceIdLimit = 1 << 20;

uint32_t IdOf(const TRObjectBase* o)
{
    return o && o->m_kind == OBJECT_KIND_INSTANCE ? uint32_t(static_cast<const CInstance*>(o)->m_id) : 0;
}

void WriteArguments(IBuffer* reply, const RValue* args, int32_t count)
{
    if (!args || count < 0) count = 0;
    Debug_WriteU32(reply, uint32_t(count));
    for (int32_t i = 0; i < count; ++i) Debug_WriteValue(reply, &args[i]);
}

// The arguments of the call whose frame record is at f (none without one).
const RValue* ArgumentsAt(const uint8_t* f) { return f ? VM_FrameArguments(f) : nullptr; }
int32_t ArgumentCountAt(const uint8_t* f) { return f ? VM_FrameArgumentCount(f) : 0; }

void WriteSelfAndOther(IBuffer* reply, TRObjectBase* self, TRObjectBase* other)
{
    if (!Header_CollectedObjects()) {
        Debug_WriteU32(reply, IdOf(self));
        Debug_WriteU32(reply, IdOf(other));
        return;
    }
    for (TRObjectBase* o : {self, other}) {
        RValue v;
        v.ptr = o;
        v.flags = 0;
        v.kind = VALUE_OBJECT;
        Debug_WriteValue(reply, &v);
    }
}

void WriteRecord(IBuffer* reply, const CCode* unit, int32_t offset, const TRObjectBase* self,
                 const TRObjectBase* other, const RValue* args, int32_t argc, TRObjectBase* locals)
{
    Debug_WriteU64(reply, Debug_CodeHandle(unit, uint32_t(offset)) & ~uint64_t(0xFFFFFFFFu));
    Debug_WriteU32(reply, uint32_t(offset));
    Debug_WriteU32(reply, IdOf(self));
    Debug_WriteU32(reply, IdOf(other));
    WriteArguments(reply, args, argc);
    Debug_WriteObjectVariables(reply, locals, true);
}

// The script frames nested inside one interpreter entry, innermost first:
// each frame record holds its caller's code, position and call.
uint32_t WriteNestedFrames(IBuffer* reply, const VMExec* e)
{
    const int32_t limit = std::min(e->depth, kMaxNestedFrames);
    uint32_t written = 0;
    for (uint8_t* f = e->frame; f && int32_t(written) < limit;) {
        const VMFrame* frame = reinterpret_cast<const VMFrame*>(f);
        uint8_t* caller = VM_CallerFrame(f);
        if (!frame->savedBuffer || !frame->savedUnit || !caller) break;
        // The caller's arguments are its own record's.
        WriteRecord(reply, frame->savedUnit, frame->returnPc, frame->savedSelf, frame->savedOther,
                    VM_FrameArguments(caller), VM_FrameArgumentCount(caller), frame->savedLocals);
        ++written;
        f = caller;
    }
    return written;
}

void WriteFrame(IBuffer* reply, const VMExec* e, int32_t flags)
{
    Debug_WriteU64(reply, Debug_CodeHandle(e->unit, 0));
    Debug_WriteU32(reply, uint32_t(e->current));
    WriteSelfAndOther(reply, e->self, e->other);
    Debug_WriteObjectVariables(reply, e->locals, (flags & 0x10) != 0);
    TRObjectBase* self = e->self;
    const bool record = (flags & 0x20) && self && self->m_kind == OBJECT_KIND_INSTANCE;
    Debug_WriteU32(reply, record ? 1 : 0);
    if (record) Debug_WriteInstance(reply, static_cast<CInstance*>(self));
    Debug_WriteCallStack(reply, e, (flags & 0x40) != 0);
}

void WritePixels(IBuffer* reply, int32_t textureId, int32_t surfaceId, bool surface)
{
    const TexturePage* page = Texture_Get(textureId);
    const int32_t w = page ? page->width : 0, h = page ? page->height : 0;
    GR_Batch_Flush();
    uint8_t* pixels = page && w > 0 && h > 0
                          ? (surface ? GR_ReadTexturePixels(page->texture, 0, 0, w, h)
                                     : GR_ReadSurfacePixels(page->texture, 0, 0, w, h))
                          : nullptr;
    if (!pixels) {
        Debug_WriteS32(reply, -1);
        return;
    }
    const uint32_t bytes = uint32_t(w) * uint32_t(h) * 4;
    Debug_WriteS32(reply, textureId);
    Debug_WriteS32(reply, surfaceId);
    Debug_WriteU32(reply, uint32_t(w));
    Debug_WriteU32(reply, uint32_t(h));
    Debug_WriteU32(reply, bytes);
    reply->WriteRaw(1, pixels, int32_t(bytes));
    LX_FREE(pixels);
}
}  // namespace

uint64_t Debug_CodeHandle(const CCode* unit, uint32_t offset)
{
    if (!unit || unit->m_index < 0) return 0;
    return (uint64_t(uint32_t(unit->m_index)) + 1) << 32 | offset;
}

void Debug_WritePausedState(IBuffer* reply, int32_t flags)
{
    if (const VMExec* e = g_VMCurrent) WriteFrame(reply, e, flags);
    else Debug_WriteU64(reply, ~uint64_t(0));
    Debug_WriteGlobals(reply, (flags & 0x08) != 0);
    Debug_WriteConsoleText(reply);
    Debug_WriteDsCounts(reply);
    VMDebug_WriteInstanceList(reply, (flags & 0x01) != 0);
    Debug_WriteRenderState(reply, (flags & 0x02) != 0);
    Debug_WriteSurfaces(reply, (flags & 0x04) != 0);
    Debug_WritePendingError(reply);
}

void Debug_WriteCallStack(IBuffer* reply, const VMExec* frame, bool flag)
{
    if (!flag || !frame) {
        Debug_WriteU32(reply, 0xFFFFFFFFu);
        return;
    }
    WriteArguments(reply, ArgumentsAt(frame->frame), ArgumentCountAt(frame->frame));
    const int32_t at = reply->Seek(eBuffer_SeekRelative, 0);
    Debug_WriteU32(reply, 0);
    uint32_t records = 0;
    for (const VMExec* e = frame; e; e = e->parent) {
        if (e != frame) {
            WriteRecord(reply, e->unit, e->current, e->self, e->other, ArgumentsAt(e->frame),
                        ArgumentCountAt(e->frame), e->locals);
            ++records;
        }
        records += WriteNestedFrames(reply, e);
    }
    const int32_t end = reply->Seek(eBuffer_SeekRelative, 0);
    reply->Seek(eBuffer_SeekStart, at);
    Debug_WriteU32(reply, records);
    reply->Seek(eBuffer_SeekStart, end);
}

void Debug_WriteRenderState(IBuffer* reply, bool flag)
{
    if (!flag) {
        Debug_WriteU32(reply, 0);
        return;
    }
    Debug_WriteU32(reply, kRenderStates + 3);
    for (int32_t id = 1; id <= kRenderStates; ++id) Debug_WriteU32(reply, GPUState_GetRenderState(id));
    Debug_WriteU32(reply, g_DrawState.colourWord);
    Debug_WriteU32(reply, uint32_t(g_DrawState.alphaByte));
    Debug_WriteU32(reply, GR_Get3DMode() ? 1 : 0);
}

void Debug_WriteSurfaces(IBuffer* reply, bool flag)
{
    if (!flag) {
        Debug_WriteU32(reply, 0);
        return;
    }
    const int32_t slots = Texture_Count();
    Debug_WriteS32(reply, slots);
    if (slots < 1) return;
    Debug_WriteS32(reply, Surface_GetApplicationSurface());
    const int32_t total = Surface_Count();
    const int32_t at = reply->Seek(eBuffer_SeekRelative, 0);
    Debug_WriteU32(reply, 0);
    uint32_t found = 0;
    for (int32_t id = 0; int32_t(found) < total && id < kSurfaceIdLimit; ++id) {
        if (!Surface_Exists(id)) continue;
        Debug_WriteU32(reply, uint32_t(id));
        ++found;
    }
    const int32_t end = reply->Seek(eBuffer_SeekRelative, 0);
    reply->Seek(eBuffer_SeekStart, at);
    Debug_WriteU32(reply, found);
    reply->Seek(eBuffer_SeekStart, end);
}

void Debug_WritePendingError(IBuffer* reply)
{
    std::string& text = Debug_State().pendingError;
    Debug_WriteStringN(reply, text.data(), uint32_t(text.size()));
    text.clear();
}

void Debug_WriteImage(IBuffer* reply, uint32_t id, uint32_t kind)
{
    int32_t textureId = int32_t(id), surfaceId = -1;
    if (kind == 0) {
        const Surface* s = Surface_Get(int32_t(id));
        textureId = s ? s->texture : -1;
        surfaceId = int32_t(id);
    }
    if (!GR_DeviceReady() || textureId < 0 || !Texture_Exists(textureId)) {
        Debug_WriteS32(reply, -1);
        return;
    }
    WritePixels(reply, textureId, surfaceId, kind == 0);
}
