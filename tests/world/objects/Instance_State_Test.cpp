#include <cstring>
#include <string>
#include <vector>

#include "support/Objects_Support.h"
#include "library/buffer/Buffer_Standard.h"
#include "runtime/Array_Ref.h"
#include "runtime/Variable_Names.h"
#include "world/Instance_Variable.h"

using namespace objects_test;

namespace {

struct InstanceStateTest : ObjectsTest {
    Buffer_Standard buffer{16, eBuffer_Grow, 1};

    CInstance* MakeSource()
    {
        CObject* o = Object_Add(3, "obj_saved", -1);
        o->m_flags = OBJECT_TYPE_VISIBLE;
        CInstance* i = new CInstance(12.5f, -4, 100007, 3, true);
        i->m_imageIndex = 2;
        i->m_imageXscale = -1;
        i->m_imageBlend = 0x00FF8040;
        i->m_maskIndex = 6;
        i->m_depth = -100;
        i->m_hspeed = 3;
        i->m_vspeed = -2;
        i->m_gravity = 0.25f;
        i->m_bbox = {1, 2, 3, 4};
        i->m_instFlags &= ~INSTANCE_FLAG_BBOX_DIRTY;  // the box above is taken as current
        i->SetAlarm(0, 10);
        i->SetAlarm(11, 5);
        i->m_layerId = 12;
        i->m_instFlags |= INSTANCE_FLAG_PERSISTENT | INSTANCE_FLAG_TIMELINE_LOOPS;
        PathAndTimelineState* p = i->PathState();
        p->pathIndex = 2;
        p->pathPosition = 0.5f;
        p->pathPositionPrevious = 0.25f;
        p->pathSpeed = 4;
        p->pathStartX = 8;
        p->timelineIndex = 1;
        p->timelineSpeed = 0.5f;
        RValue_InitReal(i->SlotByIndex(0), 42);
        RValue* text = i->SlotByIndex(2);
        text->flags = 0;
        RValue_InitString(text, "saved text");
        RValue one;
        RValue_InitReal(&one, 1);
        RValue_SetArrayElement(i->SlotByIndex(5), &one, 32001);
        return i;
    }

    int32_t S32At(int32_t offset)
    {
        int32_t v;
        memcpy(&v, buffer.m_pData + offset, 4);
        return v;
    }
    float F32At(int32_t offset)
    {
        float v;
        memcpy(&v, buffer.m_pData + offset, 4);
        return v;
    }
};

TEST_F(InstanceStateTest, RecordLayout)
{
    CInstance* i = MakeSource();
    delete i->m_pathState;
    i->m_pathState = nullptr;
    i->m_slotCount = 0;  // no variable section
    ASSERT_TRUE(i->SaveState(&buffer));
    EXPECT_EQ(buffer.m_UsedSize, 180);
    struct Field {
        int32_t offset;
        int32_t value;
    };
    for (const Field& f : {Field{0, 100007}, Field{8, 3}, Field{40, 0x00FF8040}, Field{44, 6}, Field{104, 1},
                           Field{108, 3}, Field{112, 2}, Field{116, 4}, Field{120, 1}, Field{124, 10},
                           Field{168, 5}, Field{172, 0}, Field{176, 12}})
        EXPECT_EQ(S32At(f.offset), f.value) << "offset " << f.offset;
    EXPECT_EQ(static_cast<uint32_t>(S32At(4)), i->m_instFlags);
    EXPECT_EQ(F32At(16), 2.0f);      // image_index
    EXPECT_EQ(F32At(24), -1.0f);     // image_xscale
    EXPECT_EQ(F32At(48), -100.0f);   // depth
    EXPECT_EQ(F32At(52), 12.5f);     // x
    EXPECT_EQ(F32At(56), -4.0f);     // y
    EXPECT_EQ(F32At(88), 270.0f);    // gravity_direction
    EXPECT_EQ(F32At(100), -2.0f);    // vspeed
    delete i;

    // Layer id is the last word without a path; with one the path block comes first.
    buffer.Seek(eBuffer_SeekStart, 0);
    buffer.m_UsedSize = 0;
    CInstance* j = new CInstance(0, 0, 100008, -1, false);
    j->m_slotCount = 0;
    j->m_layerId = 77;
    j->PathState()->pathIndex = 5;
    ASSERT_TRUE(j->SaveState(&buffer));
    EXPECT_EQ(buffer.m_UsedSize, 180 + 52);
    EXPECT_EQ(S32At(172), 1);
    EXPECT_EQ(S32At(176), 5);
    EXPECT_EQ(S32At(228), 77);
    delete j;
}

TEST_F(InstanceStateTest, OutOfDateBoxIsBroughtUpToDateBeforeItIsWritten)
{
    CInstance* src = MakeSource();
    src->m_instFlags |= INSTANCE_FLAG_BBOX_DIRTY;  // no sprite: the box is the position truncated
    ASSERT_TRUE(src->SaveState(&buffer));
    // Stored left, right, top, bottom.
    EXPECT_EQ(S32At(104), 12);
    EXPECT_EQ(S32At(108), 12);
    EXPECT_EQ(S32At(112), -4);
    EXPECT_EQ(S32At(116), -4);
    EXPECT_FALSE(src->m_instFlags & INSTANCE_FLAG_BBOX_DIRTY);
    delete src;
}

TEST_F(InstanceStateTest, RoundTrip)
{
    CInstance* src = MakeSource();
    ASSERT_TRUE(src->SaveState(&buffer));
    buffer.Seek(eBuffer_SeekStart, 0);

    CInstance* dst = new CInstance(0, 0, 1, -1, false);
    dst->m_instFlags |= INSTANCE_FLAG_ON_LAYER;  // kept whatever the record says
    RValue_InitReal(dst->SlotByIndex(1), 5);     // overwritten by the record's unset
    ASSERT_TRUE(dst->LoadState(&buffer, true));
    EXPECT_EQ(buffer.m_Position, buffer.m_UsedSize);
    EXPECT_EQ(dst->m_id, 100007);
    EXPECT_EQ(dst->m_instFlags, src->m_instFlags | INSTANCE_FLAG_ON_LAYER);
    EXPECT_EQ(dst->m_pObject, Object_FindByIndex(3));
    EXPECT_EQ(Object_FindByIndex(3)->m_instances.count, 2);
    for (auto [a, b] : {std::pair{dst->m_x, src->m_x}, {dst->m_y, src->m_y}, {dst->m_xstart, src->m_xstart},
                        {dst->m_imageIndex, src->m_imageIndex}, {dst->m_imageXscale, src->m_imageXscale},
                        {dst->m_depth, src->m_depth}, {dst->m_hspeed, src->m_hspeed},
                        {dst->m_vspeed, src->m_vspeed}, {dst->m_gravity, src->m_gravity},
                        {dst->m_gravityDirection, src->m_gravityDirection}})
        EXPECT_EQ(a, b);
    EXPECT_EQ(dst->m_imageBlend, src->m_imageBlend);
    EXPECT_EQ(dst->m_maskIndex, 6);
    EXPECT_EQ(dst->m_bbox.left, 1);
    EXPECT_EQ(dst->m_bbox.top, 2);
    EXPECT_EQ(dst->m_bbox.right, 3);
    EXPECT_EQ(dst->m_bbox.bottom, 4);
    EXPECT_EQ(dst->GetAlarm(0), 10);
    EXPECT_EQ(dst->GetAlarm(11), 5);
    EXPECT_EQ(dst->GetAlarm(5), -1);
    EXPECT_EQ(dst->m_layerId, 12);
    EXPECT_EQ(dst->m_cachedFrameCount, -1.0f);
    ASSERT_NE(dst->m_pathState, nullptr);
    EXPECT_EQ(dst->m_pathState->pathIndex, 2);
    EXPECT_EQ(dst->m_pathState->pathPosition, 0.5f);
    EXPECT_EQ(dst->m_pathState->pathStartX, 8.0f);
    EXPECT_EQ(dst->m_pathState->timelineSpeed, 0.5f);
    EXPECT_EQ(dst->SlotByIndex(0)->val, 42);
    EXPECT_EQ(dst->SlotByIndex(1)->Kind(), static_cast<uint32_t>(VALUE_UNSET));
    EXPECT_STREQ(RValue_GetStringText(dst->SlotByIndex(2)), "saved text");
    RValue e;
    RValue_SetUndefined(&e);
    EXPECT_TRUE(RValue_GetArrayElement(&e, dst->SlotByIndex(5), 32001));
    EXPECT_EQ(e.val, 1);
    RValue_Free(&e);

    // A record that says deactivated does not join the object's lists; the
    // path positions are clamped on the way in.
    src->m_instFlags |= INSTANCE_FLAG_DEACTIVATED;
    src->m_instFlags &= ~INSTANCE_FLAG_ON_LAYER;
    src->m_pathState->pathPosition = 3;
    src->m_pathState->pathPositionPrevious = -1;
    buffer.Seek(eBuffer_SeekStart, 0);
    ASSERT_TRUE(src->SaveState(&buffer));
    buffer.Seek(eBuffer_SeekStart, 0);
    CInstance* off = new CInstance(0, 0, 2, -1, false);
    ASSERT_TRUE(off->LoadState(&buffer, true));
    EXPECT_EQ(Object_FindByIndex(3)->m_instances.count, 2);
    EXPECT_TRUE(off->m_instFlags & INSTANCE_FLAG_DEACTIVATED);
    EXPECT_EQ(off->m_pathState->pathPosition, 1.0f);
    EXPECT_EQ(off->m_pathState->pathPositionPrevious, 0.0f);
    delete off;
    delete dst;
    delete src;
}

// A variable's cell is remembered by the record once game code has read it
// by id: every other road to the same variable (by name, the copy of
// instance_copy, a loaded game) must be seen by the next read by id, and a
// write by id by the next read by name.
TEST_F(InstanceStateTest, VariablesReadTheSameByIdAndByNameWhateverRoadWroteThem)
{
    CInstance* src = MakeSource();
    const int32_t slot = Variable_SlotForName(src, "remembered_score");
    ASSERT_GE(slot, 0);
    const int32_t id = kVariableSlotBase + slot;
    const auto byId = [id](CInstance* i) {
        RValue v;
        RValue_SetUndefined(&v);
        EXPECT_TRUE(Variable_GetValue(i, id, ARRAY_INDEX_NONE, &v));
        const double d = v.Kind() == VALUE_REAL ? v.val : -999;
        RValue_Release(&v);
        return d;
    };
    const auto setById = [id](CInstance* i, double d) {
        RValue v;
        RValue_InitReal(&v, d);
        EXPECT_TRUE(Variable_SetValue(i, id, ARRAY_INDEX_NONE, &v));
    };
    const auto byName = [](CInstance* i) {
        RValue* cell = i->FindSlotByName("remembered_score");
        return cell && cell->Kind() == VALUE_REAL ? cell->val : -999;
    };
    setById(src, 1);
    EXPECT_EQ(byName(src), 1);
    src->FindSlotByName("remembered_score")->val = 2;  // by name, after a read by id
    EXPECT_EQ(byId(src), 2);

    // Each road leaves `target` (read by id before, so remembering its own
    // cell) holding the source's 2, then a write by id to it stays its own.
    struct Road {
        const char* name;
        void (*apply)(CInstance* src, CInstance* target, IBuffer* buffer);
    };
    const Road roads[] = {
        {"copy", [](CInstance* s, CInstance* t, IBuffer*) { t->CopyFrom(s, false); }},
        {"load", [](CInstance* s, CInstance* t, IBuffer* b) {
             b->Seek(eBuffer_SeekStart, 0);
             ASSERT_TRUE(s->SaveState(b));
             b->Seek(eBuffer_SeekStart, 0);
             ASSERT_TRUE(t->LoadState(b, false));
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        CInstance* target = new CInstance(0, 0, 100008, -1, false);
        setById(target, 7);
        EXPECT_EQ(byId(target), 7);
        road.apply(src, target, &buffer);
        EXPECT_EQ(byId(target), 2);
        EXPECT_EQ(byName(target), 2);
        setById(target, 9);
        EXPECT_EQ(byName(target), 9);
        EXPECT_EQ(byId(src), 2);
        EXPECT_EQ(byName(src), 2);
        delete target;
    }
    delete src;
}

TEST_F(InstanceStateTest, DamagedRecordsAreRefused)
{
    CInstance* src = MakeSource();
    ASSERT_TRUE(src->SaveState(&buffer));
    const int32_t full = buffer.m_UsedSize;
    std::vector<uint8_t> bytes(buffer.m_pData, buffer.m_pData + full);
    delete src;

    // Cut short anywhere in the fixed part, the count or the values.
    for (int32_t cut : {0, 3, 100, 179, 231, 235, 240, full - 1}) {
        Buffer_Standard b(cut > 0 ? cut : 1, eBuffer_Fixed, 1);
        if (cut > 0) memcpy(b.m_pData, bytes.data(), static_cast<size_t>(cut));
        b.m_UsedSize = cut;
        CInstance* dst = new CInstance(0, 0, 1, -1, false);
        EXPECT_FALSE(dst->LoadState(&b, true)) << "cut at " << cut;
        delete dst;
    }

    // A variable count larger than the data left is refused before anything is made.
    struct Case {
        int32_t count;
    };
    for (const Case& c : {Case{-1}, Case{1 << 28}, Case{1000}}) {
        std::vector<uint8_t> damaged = bytes;
        memcpy(&damaged[232], &c.count, 4);
        Buffer_Standard b(full, eBuffer_Fixed, 1);
        memcpy(b.m_pData, damaged.data(), damaged.size());
        CInstance* dst = new CInstance(0, 0, 1, -1, false);
        EXPECT_FALSE(dst->LoadState(&b, true)) << "count " << c.count;
        EXPECT_EQ(dst->m_slotMap, nullptr);
        delete dst;
    }

    // A smaller count is read with the warning.
    std::vector<uint8_t> fewer(bytes.begin(), bytes.begin() + 236);
    const int32_t one = 1;
    memcpy(&fewer[232], &one, 4);
    fewer.insert(fewer.end(), bytes.begin() + 236, bytes.begin() + 236 + 12);  // the first value (kind + real)
    Buffer_Standard b(static_cast<int32_t>(fewer.size()), eBuffer_Fixed, 1);
    memcpy(b.m_pData, fewer.data(), fewer.size());
    CInstance* dst = new CInstance(0, 0, 1, -1, false);
    EXPECT_TRUE(dst->LoadState(&b, true));
    EXPECT_EQ(dst->SlotByIndex(0)->val, 42);
    delete dst;
}

}  // namespace
