// The instance record of a saved game.
#include "runtime/IBuffer.h"
#include "runtime/Console.h"
#include "world/Game_SaveIO.h"
#include "world/Instance.h"
#include "world/Instance_Geometry.h"
#include "runtime/RValue_Binary.h"
#include "runtime/Value_Convert.h"
#include "runtime/Variable_Names.h"
#include "world/Object_Main.h"
#include "world/Step_List.h"
#include "world/Instance_SetStamp.h"

namespace {
using Writer = SaveWriter;
using Reader = SaveReader;

// Bytes after the buffer's position.
int64_t Remaining(IBuffer* b)
{
    const int32_t pos = b->Seek(eBuffer_SeekRelative, 0);
    const int32_t end = b->Seek(eBuffer_SeekEnd, 0);
    b->Seek(eBuffer_SeekStart, pos);
    return end > pos ? int64_t(end) - pos : 0;
}

bool Damaged(const CInstance* instance, const char* what)
{
    g_MainConsole->Output("game_load: damaged instance record (id %d): %s\n", instance->m_id, what);
    return false;
}

float Clamp01(float t) { return t < 0 ? 0.0f : (t > 1 ? 1.0f : t); }

// The fixed part of a record, read whole before anything is changed.
struct Record {
    int32_t id;
    uint32_t flags;
    int32_t objectIndex, spriteIndex;
    float image[6];  // index, speed, xscale, yscale, angle, alpha
    uint32_t blend;
    int32_t maskIndex;
    float depth;
    float motion[13];  // x .. vspeed
    int32_t bbox[4];   // left, right, top, bottom
    int32_t persistent;
    int32_t alarms[kInstanceAlarms];
    int32_t hasPath;
    PathAndTimelineState path;
    int32_t layerId;
};
}  // namespace

bool CInstance::SaveState(IBuffer* buffer)
{
    if (!buffer) return false;
    // The record carries the box, so an out-of-date one is brought up to date first.
    if (m_instFlags & INSTANCE_FLAG_BBOX_DIRTY) Compute_BoundingBox(this, true);
    Writer w{buffer};
    w.S32(m_id);
    w.U32(m_instFlags);
    w.S32(m_objectIndex);
    w.S32(m_spriteIndex);
    for (float f : {m_imageIndex, m_imageSpeed, m_imageXscale, m_imageYscale, m_imageAngle, m_imageAlpha}) w.F32(f);
    w.U32(m_imageBlend);
    w.S32(m_maskIndex);
    w.F32(m_depth);
    for (float f : {m_x, m_y, m_xstart, m_ystart, m_xprevious, m_yprevious, m_direction, m_speed, m_friction,
                    m_gravityDirection, m_gravity, m_hspeed, m_vspeed})
        w.F32(f);
    w.S32(m_bbox.left);
    w.S32(m_bbox.right);
    w.S32(m_bbox.top);
    w.S32(m_bbox.bottom);
    w.S32((m_instFlags & INSTANCE_FLAG_PERSISTENT) ? 1 : 0);
    for (int32_t a : m_alarms) w.S32(a);
    w.S32(m_pathState ? 1 : 0);
    if (const PathAndTimelineState* p = m_pathState) {
        w.S32(p->pathIndex);
        w.F32(p->pathPosition);
        w.F32(p->pathPositionPrevious);
        w.F32(p->pathSpeed);
        w.F32(p->pathScale);
        w.F32(p->pathOrientation);
        w.S32(p->pathEndAction);
        w.F32(p->pathStartX);
        w.F32(p->pathStartY);
        w.S32(p->timelineIndex);
        w.F32(p->timelinePosition);
        w.F32(p->timelinePositionPrevious);
        w.F32(p->timelineSpeed);
    }
    w.S32(m_layerId);
    if (m_slotCount != 0 && w.ok) {
        w.S32(m_slotCount);
        RValue unset;
        RValue_InitUnset(&unset);
        for (int32_t i = 0; i < m_slotCount && w.ok; ++i) {
            // Cells never made are written unset without making them.
            const RValue* cell = &unset;
            if (m_slots && i < m_slotCount) cell = &m_slots[i];
            else if (m_slotMap)
                if (RValue** found = m_slotMap->FindValue(i)) cell = *found;
            if (!RValue_WriteToBuffer(cell, buffer)) w.ok = false;
        }
    }
    return w.ok;
}

bool CInstance::LoadState(IBuffer* buffer, bool joinObjectList)
{
    if (!buffer) return false;
    Reader r{buffer};
    Record rec{};
    rec.id = r.S32();
    rec.flags = r.U32();
    rec.objectIndex = r.S32();
    rec.spriteIndex = r.S32();
    for (float& f : rec.image) f = r.F32();
    rec.blend = r.U32();
    rec.maskIndex = r.S32();
    rec.depth = r.F32();
    for (float& f : rec.motion) f = r.F32();
    for (int32_t& b : rec.bbox) b = r.S32();
    rec.persistent = r.S32();
    for (int32_t& a : rec.alarms) a = r.S32();
    rec.hasPath = r.S32();
    if (r.ok && rec.hasPath != 0 && rec.hasPath != 1) return Damaged(this, "bad path-state marker");
    if (rec.hasPath == 1) {
        PathAndTimelineState& p = rec.path;
        p.pathIndex = r.S32();
        p.pathPosition = r.F32();
        p.pathPositionPrevious = r.F32();
        p.pathSpeed = r.F32();
        p.pathScale = r.F32();
        p.pathOrientation = r.F32();
        p.pathEndAction = r.S32();
        p.pathStartX = r.F32();
        p.pathStartY = r.F32();
        p.timelineIndex = r.S32();
        p.timelinePosition = r.F32();
        p.timelinePositionPrevious = r.F32();
        p.timelineSpeed = r.F32();
    }
    rec.layerId = r.S32();
    if (!r.ok) return Damaged(this, "the record runs past the end of the data");

    // Apply: the object first (it sets flags, mask, depth and sprite of its
    // own), then the record's fields over it.
    m_id = rec.id;
    const bool deactivated = (rec.flags & INSTANCE_FLAG_DEACTIVATED) != 0;
    SetObjectIndex(rec.objectIndex, joinObjectList && !deactivated);
    m_instFlags = (rec.flags & ~INSTANCE_FLAG_ON_LAYER) | (m_instFlags & INSTANCE_FLAG_ON_LAYER);
    InstanceSet_Touch();
    m_cachedFrameCount = -1.0f;
    m_spriteIndex = rec.spriteIndex;
    m_imageIndex = rec.image[0];
    m_imageSpeed = rec.image[1];
    m_imageXscale = rec.image[2];
    m_imageYscale = rec.image[3];
    m_imageAngle = rec.image[4];
    m_imageAlpha = rec.image[5];
    m_imageBlend = rec.blend;
    m_maskIndex = rec.maskIndex;
    m_depth = rec.depth;
    float* motion[13] = {&m_x,         &m_y,     &m_xstart,   &m_ystart,           &m_xprevious,
                         &m_yprevious, &m_direction, &m_speed, &m_friction, &m_gravityDirection,
                         &m_gravity,   &m_hspeed, &m_vspeed};
    for (int i = 0; i < 13; ++i) *motion[i] = rec.motion[i];
    m_bbox = {rec.bbox[0], rec.bbox[2], rec.bbox[1], rec.bbox[3]};
    if (rec.persistent) m_instFlags |= INSTANCE_FLAG_PERSISTENT;
    else m_instFlags &= ~INSTANCE_FLAG_PERSISTENT;
    for (int i = 0; i < kInstanceAlarms; ++i) m_alarms[i] = rec.alarms[i];
    if (m_pObject && joinObjectList && !deactivated) m_pObject->m_alarmsArmed |= ArmedAlarms();
    StepList_Mark(this);
    if (rec.hasPath == 1) {
        PathAndTimelineState* p = PathState();
        *p = rec.path;
        p->pathPosition = Clamp01(p->pathPosition);
        p->pathPositionPrevious = Clamp01(p->pathPositionPrevious);
    }
    m_layerId = rec.layerId;

    if (m_slotCount == 0) return true;
    const int32_t count = r.S32();
    if (!r.ok) return Damaged(this, "no variable count");
    // Every value takes at least its 4-byte kind.
    if (count < 0 || int64_t(count) * 4 > Remaining(buffer)) return Damaged(this, "the variable count exceeds the data");
    if (count != m_slotCount) g_DebugConsole->Output("WARNING! game_load variable mismatch - unpredictable results!\n");
    for (int32_t i = 0; i < count; ++i) {
        RValue* cell = SlotByIndex(i);
        if (!cell) return Damaged(this, "out of memory");
        Object_ReleaseSlotValue(cell);
        if (!RValue_ReadFromBuffer(cell, buffer)) return Damaged(this, "a variable value is damaged");
    }
    return true;
}
