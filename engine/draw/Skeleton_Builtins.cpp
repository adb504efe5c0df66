#include "draw/Skeleton_Builtins.h"

#include <cmath>
#include <string>
#include <vector>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "draw/Graphics_Builtins.h"
#include "library/ds/Ds_List.h"
#include "library/ds/Ds_Main.h"
#include "physics/Skeleton_Instance.h"
#include "physics/Skeleton_Sprite.h"
#include "render/Draw_State.h"
#include "runtime/Args.h"
#include "runtime/Console.h"
#include "runtime/Error_Report.h"
#include "runtime/Function_Registry.h"
#include "runtime/Mutex.h"
#include "runtime/RValue.h"
#include "world/Instance.h"
#include "world/Instance_Commands.h"

namespace {

constexpr const char* kNoList = "Data structure with index does not exist.";

// ---- shared readers

CSkeletonInstance* SkeletonOf(CInstance* self)
{
    self = Instance_FromSelf(self);
    return self ? self->GetSkeleton() : nullptr;
}

CSprite* SkeletonSprite(int32_t index)
{
    CSprite* s = Sprite_Get(index);
    return s && s->m_kind == SPRITE_KIND_SKELETON ? s : nullptr;
}

bool ListExists(int32_t list)
{
    MutexLock lock(Ds_Mutex());
    return g_DsLists.Get(list) != nullptr;
}

// The list's names replaced by `names`, under the data structures' lock.
void FillList(int32_t id, const std::vector<std::string>& names)
{
    MutexLock lock(Ds_Mutex());
    CDS_List* list = g_DsLists.Get(id);
    if (!list) return;
    list->Clear();
    for (const std::string& n : names) {
        RValue v;
        RValue_InitString(&v, n.c_str());
        list->Add(&v);
        RValue_Release(&v);
    }
}

void SetArray(RValue& result, std::vector<ReturnValueItem> items)
{
    ReturnValueArray(result, int(items.size()), items.data());
}

// ---- animation tracks

void F_AnimationSet(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Result_SetReal(result, 0);
    CSkeletonInstance* s = SkeletonOf(self);
    if (!s) return;
    s->SetAnimation(Arg_GetString(args, 0));
    self->m_imageIndex = 0;
    s->SetFrame(0, 0);
    Result_SetReal(result, 1);
}

void F_AnimationSetExt(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 2));
    Result_SetReal(result, -1);
    CSkeletonInstance* s = SkeletonOf(self);
    if (!s) return;
    const int32_t track = Arg_GetInt32(args, 1);
    s->SetAnimationOnTrack(Arg_GetString(args, 0), track);
    if (track == 0) {
        self->m_imageIndex = 0;
        s->SetFrame(0, 0);
    }
    Result_SetReal(result, 1);
}

void F_AnimationGet(RValue& result, CInstance* self, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    CSkeletonInstance* s = SkeletonOf(self);
    Result_SetString(result, s ? s->GetAnimationName(0) : "");
}

void F_AnimationGetExt(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    CSkeletonInstance* s = SkeletonOf(self);
    Result_SetString(result, s ? s->GetAnimationName(Arg_GetInt32(args, 0)) : "");
}

void F_AnimationMix(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 3));
    Result_SetReal(result, -1);
    CSkeletonInstance* s = SkeletonOf(self);
    if (!s) return;
    s->Mix(Arg_GetString(args, 0), Arg_GetString(args, 1), Arg_GetFloat(args, 2));
    Result_SetReal(result, 1);
}

void F_AnimationClear(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Result_SetReal(result, 0);
    if (CSkeletonInstance* s = SkeletonOf(self)) s->ClearTrack(Arg_GetInt32(args, 0));
}

void F_AnimationGetFrame(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    CSkeletonInstance* s = SkeletonOf(self);
    Result_SetReal(result, s ? double(s->GetFrame(Arg_GetInt32(args, 0))) : -1.0);
}

void F_AnimationSetFrame(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 2));
    Result_SetReal(result, 0);
    if (CSkeletonInstance* s = SkeletonOf(self)) s->SetFrame(Arg_GetInt32(args, 0), float(Arg_GetInt32(args, 1)));
}

void F_AnimationGetDuration(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    CSkeletonInstance* s = SkeletonOf(self);
    Result_SetReal(result, s ? double(s->AnimationDuration(Arg_GetString(args, 0))) : 0.0);
}

void F_AnimationGetFrames(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    CSkeletonInstance* s = SkeletonOf(self);
    Result_SetReal(result, s ? double(s->AnimationFrames(Arg_GetString(args, 0))) : 0.0);
}

// ---- skins, attachments and slots

void F_SkinSet(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Range(kArgsGraphics, argc, 1, 2));
    Result_SetReal(result, -1);
    CSkeletonInstance* s = SkeletonOf(self);
    if (!s) return;
    s->SetSkin(Arg_GetString(args, 0));
    Result_SetReal(result, 1);
}

// Registered with two arguments; reads none.
void F_SkinGet(RValue& result, CInstance* self, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Range(kArgsGraphics, argc, 0, 2));
    CSkeletonInstance* s = SkeletonOf(self);
    Result_SetString(result, s ? s->SkinName() : "");
}

// A sprite given as the attachment is first made a region attachment named
// after the sprite, unless the skeleton already has one of that name.
const char* SpriteAttachment(CSkeletonInstance* s, const char* slot, int32_t index)
{
    CSprite* sprite = Sprite_Get(index);
    if (!sprite) return nullptr;
    const char* name = Sprite_GetName(index);
    if (!s->FindAttachment(slot, name))
        s->SetSpriteAttachment(name, sprite, 0, float(sprite->m_xOrigin), float(sprite->m_yOrigin), 1, 1, 0, 0xFFFFFF,
                               1);
    return name;
}

void F_AttachmentSet(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 2));
    Result_SetReal(result, -1);
    CSkeletonInstance* s = SkeletonOf(self);
    if (!s) return;
    const char* slot = Arg_GetString(args, 0);
    const char* name = args[1].Kind() == VALUE_STRING ? Arg_GetString(args, 1)
                                                                        : SpriteAttachment(s, slot, Arg_GetInt32(args, 1));
    s->SetAttachment(slot, name, false);
    Result_SetReal(result, 1);
}

// Registered with two arguments; reads the slot.
void F_AttachmentGet(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Range(kArgsGraphics, argc, 1, 2));
    CSkeletonInstance* s = SkeletonOf(self);
    Result_SetString(result, s ? s->AttachmentName(Arg_GetString(args, 0)) : "");
}

void AttachmentCreate(RValue& result, CInstance* self, RValue* args, int32_t colour, float alpha)
{
    Result_SetReal(result, -1);
    CSkeletonInstance* s = SkeletonOf(self);
    const int32_t index = Arg_GetInt32(args, 1), image = Arg_GetInt32(args, 2);
    CSprite* sprite = Sprite_Get(index);
    if (!s || !sprite || image < 0) return;
    if (sprite->m_kind != SPRITE_KIND_BITMAP) {
        g_MainConsole->Output("ERROR: Sprite '%s' is not valid for use as an attachment (must be a bitmap)\n",
                              Sprite_GetName(index));
        return;
    }
    s->SetSpriteAttachment(Arg_GetString(args, 0), sprite, image, Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                           Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7), colour, alpha);
    Result_SetReal(result, 1);
}

void F_AttachmentCreate(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 8));
    AttachmentCreate(result, self, args, 0xFFFFFF, 1.0f);
}

void F_AttachmentCreateColour(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 10));
    AttachmentCreate(result, self, args, Arg_GetInt32(args, 8), Arg_GetFloat(args, 9));
}

void F_SlotColourSet(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 3));
    Result_SetReal(result, -1);
    CSkeletonInstance* s = SkeletonOf(self);
    if (!s) return;
    const char* slot = Arg_GetString(args, 0);
    s->SetSlotColour(slot, Arg_GetInt32(args, 1));
    s->SetSlotAlpha(slot, Arg_GetFloat(args, 2));
    Result_SetReal(result, 1);
}

void F_SlotColourGet(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    CSkeletonInstance* s = SkeletonOf(self);
    const int32_t c = s ? s->SlotColour(Arg_GetString(args, 0)) : -1;
    Result_SetReal(result, c == -1 ? -1.0 : double(c & 0xFFFFFF));
}

void F_SlotAlphaGet(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    CSkeletonInstance* s = SkeletonOf(self);
    Result_SetReal(result, s ? double(s->SlotAlpha(Arg_GetString(args, 0))) : -1.0);
}

void F_SlotDataInstance(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Result_SetReal(result, -1);
    CSkeletonInstance* s = SkeletonOf(self);
    if (!s) return;
    const int32_t list = Arg_GetInt32(args, 0);
    if (!ListExists(list)) {
        Error_ReportRuntime(kNoList, false);
        return;
    }
    s->AppendSlotStates(list);
    Result_SetReal(result, 1);
}

// ---- bones

template <bool (CSkeletonInstance::*Get)(const char*, int32_t) const>
void F_BoneGet(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 2));
    CSkeletonInstance* s = SkeletonOf(self);
    if (!s) return Result_SetReal(result, -1);
    Result_SetReal(result, (s->*Get)(Arg_GetString(args, 0), Arg_GetInt32(args, 1)) ? 1 : 0);
}

template <bool (CSkeletonInstance::*Set)(const char*, int32_t)>
void F_BoneSet(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 2));
    CSkeletonInstance* s = SkeletonOf(self);
    if (!s) return Result_SetReal(result, -1);
    Result_SetReal(result, (s->*Set)(Arg_GetString(args, 0), Arg_GetInt32(args, 1)) ? 1 : 0);
}

// ---- bounds and collision

void F_CollisionDrawSet(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    Result_SetReal(result, -1);
    CSkeletonInstance* s = SkeletonOf(self);
    if (!s) return;
    s->m_drawCollision = Arg_GetBool(args, 0);
    Result_SetReal(result, 1);
}

void F_GetMinMax(RValue& result, CInstance* self, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    CSkeletonInstance* s = SkeletonOf(self);
    float box[4] = {0, 0, 0, 0};
    if (!s || !s->PolygonBox(box)) box[0] = box[1] = box[2] = box[3] = 0;
    SetArray(result, {{box[0], nullptr}, {box[1], nullptr}, {box[2], nullptr}, {box[3], nullptr}});
}

void F_GetNumBounds(RValue& result, CInstance* self, CInstance*, int argc, RValue*)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 0));
    CSkeletonInstance* s = SkeletonOf(self);
    Result_SetReal(result, s ? double(s->PolygonCount()) : 0.0);
}

void F_GetBounds(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 1));
    CSkeletonInstance* s = SkeletonOf(self);
    const int32_t n = Arg_GetInt32(args, 0);
    const int32_t count = s ? s->PolygonCount() : 0;
    if (n < 0 || n >= count || !s->m_bounds) return SetArray(result, {{0, nullptr}, {0, ""}});
    const std::vector<float>& polygon = s->m_bounds->polygons[size_t(n)];
    std::vector<ReturnValueItem> items{{double(polygon.size() / 2), nullptr},
                                       {0, s->m_bounds->boundingBoxes[size_t(n)]->name.c_str()}};
    for (float v : polygon) items.push_back({double(v), nullptr});
    SetArray(result, std::move(items));
}

void F_FindSlot(RValue& result, CInstance* self, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 3));
    const int32_t list = Arg_GetInt32(args, 2);
    if (!ListExists(list)) {
        Error_ReportRuntime(kNoList, false);
        return;
    }
    self = Instance_FromSelf(self);
    if (self) Sprite_FindSkeletonSlots(Sprite_Get(self->m_spriteIndex), self, Arg_GetFloat(args, 0),
                                       Arg_GetFloat(args, 1), list);
    Result_SetUndefined(result);
}

// ---- sprite-side lists

template <SkeletonNames Which>
void F_NameList(RValue& result, CInstance*, CInstance*, int argc, RValue* args, const char* notSkeleton)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 2));
    Result_SetReal(result, -1);
    CSprite* sprite = SkeletonSprite(Arg_GetInt32(args, 0));
    if (!sprite) return Error_ReportRuntime(notSkeleton, false);
    const int32_t list = Arg_GetInt32(args, 1);
    if (!ListExists(list)) return Error_ReportRuntime(kNoList, false);
    if (sprite->m_skeleton) sprite->m_skeleton->AppendNames(Which, list);
}

void F_AnimationList(RValue& r, CInstance* s, CInstance* o, int argc, RValue* a)
{
    F_NameList<SkeletonNames::Animations>(r, s, o, argc, a, "skeleton_animation_list: Sprite is not a Skeleton");
}
void F_SkinList(RValue& r, CInstance* s, CInstance* o, int argc, RValue* a)
{
    F_NameList<SkeletonNames::Skins>(r, s, o, argc, a, "skeleton_skin_list: Sprite is not a Skeleton");
}
void F_BoneList(RValue& r, CInstance* s, CInstance* o, int argc, RValue* a)
{
    F_NameList<SkeletonNames::Bones>(r, s, o, argc, a, "skeleton_bone_list: Sprite is not a Skeleton");
}
void F_SlotList(RValue& r, CInstance* s, CInstance* o, int argc, RValue* a)
{
    F_NameList<SkeletonNames::Slots>(r, s, o, argc, a, "skeleton_slot_list: Sprite is not a Skeleton");
}

void F_SlotData(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 2));
    Result_SetReal(result, -1);
    CSprite* sprite = SkeletonSprite(Arg_GetInt32(args, 0));
    if (!sprite) return Error_ReportRuntime("skeleton_slot_map: Sprite is not a Skeleton", false);
    const int32_t list = Arg_GetInt32(args, 1);
    if (!ListExists(list)) return Error_ReportRuntime(kNoList, false);
    if (sprite->m_skeleton) sprite->m_skeleton->AppendSlotData(list);
    Result_SetReal(result, 1);
}

// ---- drawing

// A name argument: an empty text names nothing.
const char* NameArg(RValue* args, int i)
{
    const char* s = Arg_GetString(args, i);
    return s && *s ? s : nullptr;
}

CSkeletonSprite* DrawnSkeleton(RValue* args)
{
    CSprite* sprite = SkeletonSprite(Arg_GetInt32(args, 0));
    return sprite && sprite->m_skeleton ? sprite->m_skeleton : nullptr;
}

void F_DrawSkeleton(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 11));
    if (CSkeletonSprite* k = DrawnSkeleton(args))
        k->Draw(NameArg(args, 1), NameArg(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4), Arg_GetFloat(args, 5),
                Arg_GetFloat(args, 6), Arg_GetFloat(args, 7), Arg_GetFloat(args, 8), Arg_GetInt32(args, 9),
                Arg_GetFloat(args, 10), nullptr);
}

void F_DrawSkeletonTime(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 11));
    if (CSkeletonSprite* k = DrawnSkeleton(args))
        k->DrawTime(NameArg(args, 1), NameArg(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                    Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7), Arg_GetFloat(args, 8),
                    Arg_GetInt32(args, 9), Arg_GetFloat(args, 10));
}

// The polygons are drawn as lines in the given colour at the current alpha.
void F_DrawSkeletonCollision(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 9));
    CSkeletonSprite* k = DrawnSkeleton(args);
    if (!k) return;
    const uint32_t saved = Draw_GetColour();
    Draw_SetColour(Arg_GetInt32(args, 8));
    k->DrawCollision(NameArg(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                     Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7));
    Draw_SetColour(int32_t(saved & 0xFFFFFF));
}

// Registered with four arguments but reads eleven: the count is checked
// against what it reads.
void F_DrawSkeletonInstance(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    LX_ARGS(Args_Exact(kArgsGraphics, argc, 11));
    const int32_t id = Arg_GetInt32(args, 0);
    CInstance* inst = Instance_FindById(id);
    if (!inst) return g_DebugConsole->Output("skeleton_draw_instance: could not find specified instance %d\n", id);
    CSkeletonInstance* s = inst->GetSkeleton();
    if (!s || !s->m_sprite)
        return g_DebugConsole->Output("skeleton_draw_instance: specified instance %d does not have skeleton data\n", id);
    s->m_sprite->DrawCopy(s, NameArg(args, 1), NameArg(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                          Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7), Arg_GetFloat(args, 8),
                          Arg_GetInt32(args, 9), Arg_GetFloat(args, 10));
}

const BuiltinTableRow kRows[] = {
    {"skeleton_animation_set", F_AnimationSet, 1},
    {"skeleton_animation_get", F_AnimationGet, 0},
    {"skeleton_animation_mix", F_AnimationMix, 3},
    {"skeleton_animation_set_ext", F_AnimationSetExt, 2},
    {"skeleton_animation_get_ext", F_AnimationGetExt, 1},
    {"skeleton_animation_get_duration", F_AnimationGetDuration, 1},
    {"skeleton_animation_get_frames", F_AnimationGetFrames, 1},
    {"skeleton_animation_clear", F_AnimationClear, 1},
    {"skeleton_skin_set", F_SkinSet, 2},
    {"skeleton_skin_get", F_SkinGet, 2},
    {"skeleton_attachment_set", F_AttachmentSet, 2},
    {"skeleton_attachment_get", F_AttachmentGet, 2},
    {"skeleton_attachment_create", F_AttachmentCreate, 8},
    {"skeleton_attachment_create_colour", F_AttachmentCreateColour, 10},
    {"skeleton_attachment_create_color", F_AttachmentCreateColour, 10},
    {"skeleton_collision_draw_set", F_CollisionDrawSet, 1},
    {"skeleton_bone_data_get", F_BoneGet<&CSkeletonInstance::GetBoneData>, 2},
    {"skeleton_bone_data_set", F_BoneSet<&CSkeletonInstance::SetBoneData>, 2},
    {"skeleton_bone_state_get", F_BoneGet<&CSkeletonInstance::GetBoneState>, 2},
    {"skeleton_bone_state_set", F_BoneSet<&CSkeletonInstance::SetBoneState>, 2},
    {"draw_skeleton", F_DrawSkeleton, 11},
    {"draw_skeleton_time", F_DrawSkeletonTime, 11},
    {"draw_skeleton_instance", F_DrawSkeletonInstance, 4},
    {"draw_skeleton_collision", F_DrawSkeletonCollision, 9},
    {"skeleton_animation_list", F_AnimationList, 2},
    {"skeleton_skin_list", F_SkinList, 2},
    {"skeleton_bone_list", F_BoneList, 2},
    {"skeleton_slot_list", F_SlotList, 2},
    {"skeleton_slot_data", F_SlotData, 2},
    {"skeleton_slot_data_instance", F_SlotDataInstance, 1},
    {"skeleton_slot_colour_set", F_SlotColourSet, 3},
    {"skeleton_slot_color_set", F_SlotColourSet, 3},
    {"skeleton_slot_colour_get", F_SlotColourGet, 1},
    {"skeleton_slot_color_get", F_SlotColourGet, 1},
    {"skeleton_slot_alpha_get", F_SlotAlphaGet, 1},
    {"skeleton_animation_get_frame", F_AnimationGetFrame, 1},
    {"skeleton_animation_set_frame", F_AnimationSetFrame, 2},
    {"skeleton_get_minmax", F_GetMinMax, 0},
    {"skeleton_get_num_bounds", F_GetNumBounds, 0},
    {"skeleton_get_bounds", F_GetBounds, 1},
    {"skeleton_find_slot", F_FindSlot, 3},
};

}  // namespace

const BuiltinTableRow* Skeleton_BuiltinRows(int* count)
{
    *count = int(sizeof kRows / sizeof kRows[0]);
    return kRows;
}

bool Sprite_FindSkeletonSlots(CSprite* sprite, CInstance* instance, float x, float y, int32_t list)
{
    if (!instance || !sprite || sprite->m_kind != SPRITE_KIND_SKELETON || !sprite->m_skeleton || !ListExists(list))
        return false;
    float f = instance->m_imageIndex;
    CSkeletonInstance* own = instance->GetSkeleton();
    const float g = own ? own->GetFrameCount(sprite, 0) : 0.0f;
    if (g > 0) f = (f / g - std::floor(f / g)) * g;
    FillList(list, sprite->m_skeleton->FindSlotsAt(instance, nullptr, nullptr, f, instance->m_x, instance->m_y,
                                                   instance->m_imageXscale, instance->m_imageYscale,
                                                   instance->m_imageAngle, x, y));
    return true;
}
