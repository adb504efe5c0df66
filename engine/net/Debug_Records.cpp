#include "net/Debug_Records.h"

#include <cmath>
#include <vector>

#include <box2d/box2d.h>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "gamedata/Game_Header.h"
#include "net/Debug_Handles.h"
#include "net/Debug_Values.h"
#include "net/Debug_Wire.h"
#include "physics/Physics_Object.h"
#include "runtime/Array_Ref.h"
#include "runtime/Console.h"
#include "runtime/IBuffer.h"
#include "runtime/RValue.h"
#include "runtime/Variable_Main.h"
#include "runtime/Variable_Names.h"
#include "runtime/Variable_Table.h"
#include "runtime/Value_Convert.h"
#include "runtime/object/JS_Descriptor.h"
#include "runtime/object/JS_Object.h"
#include "world/Instance.h"

namespace {
constexpr int32_t kArrayRowWindow = 10;
constexpr int32_t kInstanceIdBase = 100000;
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// A count written before the items it counts: noted, written as 0, patched.
class CPlaceholderCount {
public:
    explicit CPlaceholderCount(IBuffer* reply) : m_reply(reply), m_at(reply->Seek(eBuffer_SeekRelative, 0)) { Debug_WriteU32(reply, 0); }
    void Patch(uint32_t count)
    {
        const int32_t end = m_reply->Seek(eBuffer_SeekRelative, 0);
        m_reply->Seek(eBuffer_SeekStart, m_at);
        Debug_WriteU32(m_reply, count);
        m_reply->Seek(eBuffer_SeekStart, end);
    }

private:
    IBuffer* m_reply;
    int32_t m_at;
};

// A number without the conversion errors of scripts (0 for any other kind).
double NumberOf(const RValue* v)
{
    switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return v->val;
    case VALUE_INT32: return v->v32;
    case VALUE_INT64: return double(v->v64);
    default: return 0;
    }
}

// A built-in variable of the instance as its getter gives it (0 when it gives nothing).
double Builtin(CInstance* instance, const char* name, int32_t index = ARRAY_INDEX_NONE)
{
    RValue r;
    RValue_InitUnset(&r);
    const int32_t id = Variable_FindBuiltin(name);
    double d = 0;
    if (id >= 0 && Variable_GetBuiltin(instance, id, index, &r)) d = NumberOf(&r);
    RValue_Free(&r);
    return d;
}

void WriteMotion(IBuffer* reply, CInstance* i)
{
    Debug_WriteU32(reply, uint32_t(i->m_id));
    Debug_WriteU32(reply, uint32_t(i->m_objectIndex));
    for (float f : {i->m_x, i->m_y, i->m_direction, i->m_friction, i->m_gravity, i->m_gravityDirection, i->m_hspeed,
                    i->m_vspeed, i->m_speed, i->m_xprevious, i->m_yprevious})
        Debug_WriteF32(reply, f);
}

void WriteImage(IBuffer* reply, CInstance* i)
{
    Debug_WriteU32(reply, uint32_t(i->m_spriteIndex));
    Debug_WriteF32(reply, i->m_imageAlpha);
    Debug_WriteF32(reply, i->m_imageAngle);
    Debug_WriteU32(reply, i->m_imageBlend);
    Debug_WriteF32(reply, i->GetImageIndex());
    Debug_WriteU32(reply, uint32_t(int32_t(i->GetImageNumber())));
    Debug_WriteF32(reply, i->m_imageSpeed);
    Debug_WriteF32(reply, i->m_imageXscale);
    Debug_WriteF32(reply, i->m_imageYscale);
    for (int32_t a = 0; a < 12; ++a) Debug_WriteU32(reply, uint32_t(int32_t(Builtin(i, "alarm", a))));
}

void WritePath(IBuffer* reply, CInstance* i)
{
    const PathAndTimelineState* p = i->m_pathState;
    Debug_WriteU32(reply, p ? uint32_t(p->pathIndex) : 0xFFFFFFFFu);
    Debug_WriteF32(reply, p ? p->pathPosition : 0);
    Debug_WriteF32(reply, p ? p->pathPositionPrevious : 0);
    Debug_WriteU32(reply, p ? uint32_t(p->pathEndAction) : 0);
    Debug_WriteF32(reply, p ? p->pathScale : 0);
    Debug_WriteF32(reply, p ? p->pathSpeed : 0);
    Debug_WriteF32(reply, p ? p->pathOrientation : 0);
    Debug_WriteF32(reply, i->m_xstart);
    Debug_WriteF32(reply, i->m_ystart);
}

void WriteShape(IBuffer* reply, CInstance* i)
{
    Debug_WriteU32(reply, (i->m_instFlags & INSTANCE_FLAG_PERSISTENT) ? 1 : 0);
    Debug_WriteF32(reply, i->m_depth);
    Debug_WriteU32(reply, (i->m_instFlags & INSTANCE_FLAG_VISIBLE) ? 1 : 0);
    Debug_WriteS32(reply, i->m_maskIndex);
    Debug_WriteU32(reply, (i->m_instFlags & INSTANCE_FLAG_SOLID) ? 1 : 0);
    // The getters bring an out-of-date box up to date first.
    for (const char* side : {"bbox_top", "bbox_bottom", "bbox_left", "bbox_right"})
        Debug_WriteS32(reply, int32_t(Builtin(i, side)));
    const CSprite* sprite = Sprite_Get(i->m_spriteIndex);
    Debug_WriteF32(reply, sprite ? float(sprite->m_width) * i->m_imageXscale : 0);
    Debug_WriteF32(reply, sprite ? float(sprite->m_height) * i->m_imageYscale : 0);
    Debug_WriteF32(reply, sprite ? float(sprite->m_xOrigin) * i->m_imageXscale : 0);
    Debug_WriteF32(reply, sprite ? float(sprite->m_yOrigin) * i->m_imageYscale : 0);
}

// Inertia about the body's origin: about the centre of mass, moved out by
// the mass times the squared distance of the centre.
float OriginInertia(const b2Body* body)
{
    const b2Vec2 c = body->GetLocalCenter();
    return body->GetInertia() + body->GetMass() * (c.x * c.x + c.y * c.y);
}

void WritePhysics(IBuffer* reply, CInstance* i)
{
    const b2Body* body = i->m_physicsBody ? i->m_physicsBody->m_body : nullptr;
    if (!body) {
        for (int n = 0; n < 18; ++n) Debug_WriteU32(reply, 0);
        return;
    }
    Debug_WriteU32(reply, body->IsEnabled() ? 1 : 0);
    Debug_WriteU32(reply, body->IsFixedRotation() ? 1 : 0);
    Debug_WriteF32(reply, float(body->GetAngularVelocity() * kDegrees));
    for (const char* v : {"phy_linear_velocity_x", "phy_linear_velocity_y", "phy_speed_x", "phy_speed_y",
                          "phy_position_x", "phy_position_y"})
        Debug_WriteF32(reply, float(Builtin(i, v)));
    Debug_WriteF32(reply, float(body->GetAngle() * kDegrees));
    Debug_WriteU32(reply, body->IsBullet() ? 1 : 0);
    Debug_WriteF32(reply, float(Builtin(i, "phy_com_x")));
    Debug_WriteF32(reply, float(Builtin(i, "phy_com_y")));
    Debug_WriteU32(reply, body->GetType() == b2_dynamicBody ? 1 : 0);
    Debug_WriteU32(reply, body->GetType() == b2_kinematicBody ? 1 : 0);
    Debug_WriteF32(reply, OriginInertia(body));
    Debug_WriteF32(reply, body->GetMass());
    Debug_WriteU32(reply, body->IsAwake() ? 0 : 1);
}

void WriteTimeline(IBuffer* reply, CInstance* i)
{
    const PathAndTimelineState* p = i->m_pathState;
    Debug_WriteU32(reply, p ? uint32_t(p->timelineIndex) : 0xFFFFFFFFu);
    Debug_WriteU32(reply, (i->m_instFlags & 0x800) ? 1 : 0);
    Debug_WriteF32(reply, p ? p->timelineSpeed : -1.0f);
    Debug_WriteF32(reply, p ? p->timelinePosition : -1.0f);
    Debug_WriteU32(reply, (i->m_instFlags & 0x1000) ? 1 : 0);
    if (Header_IsVersion2()) Debug_WriteF32(reply, float(Builtin(i, "layer")));
}

// Global names already sent on this connection, by slot.
std::vector<bool>& SentNames()
{
    static std::vector<bool> sent;
    return sent;
}
bool s_sentTableMade = false;

bool GlobalNameSent(int32_t slot)
{
    if (slot > 99999 || !s_sentTableMade) return true;
    std::vector<bool>& sent = SentNames();
    if (size_t(slot) >= sent.size()) sent.resize(size_t(slot) + 64, false);
    if (sent[size_t(slot)]) return false;
    sent[size_t(slot)] = true;
    return true;
}

void WriteGlobalName(IBuffer* reply, int32_t slot)
{
    if (!GlobalNameSent(slot)) {
        Debug_WriteU32(reply, 0);
        return;
    }
    const char* name = slot < g_GlobalNames.used ? g_GlobalNames.names[slot] : nullptr;
    Debug_WriteString(reply, name);
    g_DebugConsole->Output("Sending global name: varind:%d name:%s\n", int(slot), name ? name : "<null>");
}

// Rows sent of an array: all of at most 10 with a negative first row, else
// up to 10 from the first row.
int32_t RowsSent(int32_t rows, int32_t first)
{
    if (first < 0) return rows <= kArrayRowWindow ? rows : 0;
    const int32_t left = rows - first;
    return left < 0 ? 0 : (left > kArrayRowWindow ? kArrayRowWindow : left);
}
}  // namespace

RValue* VarMap_GetNth(const CSlotMap* map, int32_t n, int32_t* slot)
{
    if (!map || !map->m_entries || n < 0 || n > map->m_count) return nullptr;
    int32_t seen = 0;
    for (int32_t i = 0; i < map->m_capacity; ++i) {
        const CSlotMap::Entry& e = map->m_entries[i];
        if (e.hash == 0) continue;
        if (seen++ < n) continue;
        *slot = e.key;
        return e.value;
    }
    return nullptr;
}

void Debug_WriteInstance(IBuffer* reply, CInstance* instance)
{
    WriteMotion(reply, instance);
    WriteImage(reply, instance);
    WritePath(reply, instance);
    WriteShape(reply, instance);
    WritePhysics(reply, instance);
    WriteTimeline(reply, instance);
    Debug_WriteInstanceVariables(reply, instance, true, kInstanceIdBase);
}

void Debug_WriteInstanceVariables(IBuffer* reply, CInstance* instance, bool flag, int32_t base)
{
    CPlaceholderCount count(reply);
    if (!flag || !instance || !instance->m_slotMap) return;
    uint32_t written = 0;
    int32_t slot = 0;
    for (int32_t n = 0; RValue* v = VarMap_GetNth(instance->m_slotMap, n, &slot); ++n) {
        if (v->Kind() == VALUE_UNSET) continue;
        Debug_WriteS32(reply, base + slot);
        Debug_WriteValue(reply, v);
        ++written;
    }
    count.Patch(written);
}

void Debug_WriteObjectVariables(IBuffer* reply, TRObjectBase* object, bool flag)
{
    CPlaceholderCount count(reply);
    if (!flag || !object || !object->m_slotMap) return;
    uint32_t written = 0;
    int32_t slot = 0;
    for (int32_t n = 0; RValue* v = VarMap_GetNth(object->m_slotMap, n, &slot); ++n, ++written) {
        Debug_WriteS32(reply, slot);
        Debug_WriteValue(reply, v);
    }
    count.Patch(written);
}

void Debug_WriteStructVariables(IBuffer* reply, TRObjectBase* object, bool flag)
{
    CPlaceholderCount count(reply);
    if (!flag || !object) return;
    CPropertyIterator it;
    it.Init(object, 0);
    it.m_showInternal = true;
    uint32_t written = 0;
    RValue name;
    RValue_InitUnset(&name);
    while (JS_PropertyIterator_Next(&it, &name)) {
        const char* text = RValue_GetStringText(&name);
        RValue value;
        RValue_SetUndefined(&value);
        if (text) JS_GetOwnProperty(object, &value, text);
        if (value.Kind() == VALUE_UNSET) RValue_SetUndefined(&value);
        Debug_WriteString(reply, text);
        Debug_WriteValue(reply, &value);
        RValue_Free(&value);
        RValue_Free(&name);
        ++written;
    }
    count.Patch(written);
}

void Debug_WriteGlobalList(IBuffer* reply, bool flag)
{
    CPlaceholderCount count(reply);
    if (!flag || !g_pGlobal || !g_pGlobal->m_slotMap) return;
    const bool names = Header_IsVersion2();
    uint32_t written = 0;
    int32_t slot = 0;
    for (int32_t n = 0; RValue* v = VarMap_GetNth(g_pGlobal->m_slotMap, n, &slot); ++n) {
        if (v->Kind() == VALUE_UNSET) continue;
        Debug_WriteS32(reply, slot);
        if (names) WriteGlobalName(reply, slot);
        Debug_WriteValue(reply, v);
        ++written;
    }
    count.Patch(written);
}

void Debug_ResetSentNames(int32_t slots)
{
    SentNames().assign(size_t(slots < 0 ? 0 : slots), false);
    s_sentTableMade = true;
}

void Debug_MarkNameSent(int32_t slot)
{
    if (slot >= 0 && size_t(slot) < SentNames().size()) SentNames()[size_t(slot)] = true;
}

void Debug_WriteInstanceEntry(IBuffer* reply, uint32_t id)
{
    Debug_WriteU32(reply, id);
    CInstance* instance = int32_t(id) >= 0 ? Instance_FindById(int32_t(id)) : nullptr;
    Debug_WriteU32(reply, instance ? 1 : 0);
    if (instance) Debug_WriteInstance(reply, instance);
}

void Debug_WriteStructEntry(IBuffer* reply, uint64_t handle)
{
    Debug_WriteU64(reply, handle);
    TRObjectBase* object = Debug_ObjectOf(handle);
    Debug_WriteU32(reply, object ? 1 : 0);
    if (object) Debug_WriteStructVariables(reply, object, true);
}

void Debug_WriteArrayEntry(IBuffer* reply, uint64_t handle, int32_t firstRow)
{
    Debug_WriteU64(reply, handle);
    const ArrayRef* array = Debug_ArrayOf(handle);
    const int32_t rows = array && array->m_rows ? array->m_rowCount : 0;
    Debug_WriteU32(reply, uint32_t(rows));
    Debug_WriteU32(reply, uint32_t(firstRow < 0 ? 0 : firstRow));
    const int32_t n = RowsSent(rows, firstRow);
    Debug_WriteU32(reply, uint32_t(n));
    const int32_t first = firstRow < 0 ? 0 : firstRow;
    for (int32_t r = first; r < first + n; ++r) {
        const ArrayRow& row = array->m_rows[r];
        Debug_WriteU32(reply, uint32_t(row.length));
        for (int32_t k = 0; k < row.length; ++k) Debug_WriteValue(reply, &row.items[k]);
    }
}

void Debug_ForgetSentNames()
{
    SentNames().clear();
    s_sentTableMade = false;
}
