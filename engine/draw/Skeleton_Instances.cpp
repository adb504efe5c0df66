#include "draw/Skeleton_Instances.h"

#include <cmath>

#include "assets/Sprite_Class.h"
#include "assets/Sprite_Main.h"
#include "draw/Draw_Primitive.h"
#include "draw/Layer_Draw.h"
#include "draw/Sprite_Draw.h"
#include "gamedata/Game_Header.h"
#include "physics/Skeleton_Instance.h"
#include "physics/Skeleton_Main.h"
#include "render/Draw_State.h"
#include "render/Graphics_3D.h"
#include "render/Shader_Asset.h"
#include "render/VertexBuilderM.h"
#include "render/Texture_Load.h"
#include "world/Event_Perform.h"
#include "world/Frame_RateTimer.h"
#include "world/Instance.h"
#include "world/Object_Main.h"
#include "world/Room_Main.h"
#include "world/Variable_Globals.h"

namespace {

// The current skeleton owner for one call, restored afterwards.
struct CurrentOwner {
    CInstance* saved;
    explicit CurrentOwner(CInstance* instance) : saved(Skeleton_CurrentInstance()) { Skeleton_SetCurrentInstance(instance); }
    ~CurrentOwner() { Skeleton_SetCurrentInstance(saved); }
};

CSkeletonInstance::Pose PoseOf(const CInstance* inst, bool roundPosition)
{
    const float x = roundPosition ? std::round(inst->m_x) : inst->m_x;
    const float y = roundPosition ? std::round(inst->m_y) : inst->m_y;
    return {inst->m_imageIndex, x, y, inst->m_imageXscale, inst->m_imageYscale, inst->m_imageAngle};
}

// ---- the world's side -------------------------------------------------------

CSkeletonInstance* Create(CSprite* sprite)
{
    return sprite->m_skeleton && sprite->m_skeleton->m_data ? new CSkeletonInstance(sprite->m_skeleton) : nullptr;
}

CSkeletonInstance* Copy(CSkeletonInstance* other)
{
    CSkeletonInstance* s = new CSkeletonInstance(nullptr);
    s->m_sprite = other->m_sprite;
    s->CopyFrom(other);
    return s;
}

void Destroy(CSkeletonInstance* s) { delete s; }
float FrameCount(CSkeletonInstance* s, CSprite* sprite) { return s->GetFrameCount(sprite, 0); }
void ScaleFrame(CSkeletonInstance* s, float factor) { s->m_lastFrame = std::trunc(s->m_lastFrame * factor); }

bool Box(CInstance* inst, BoundingBox* out)
{
    CSkeletonInstance* s = inst->m_skeleton;
    if (!s) return false;
    CurrentOwner owner(inst);
    int32_t box[4];
    const CSkeletonInstance::Pose p = PoseOf(inst, false);
    if (!s->ComputeBoundingBox(p.frame, p.x, p.y, p.xscale, p.yscale, p.angle, box)) return false;
    *out = BoundingBox{box[0], box[1], box[2], box[3]};
    return true;
}

bool CollideRect(CInstance* inst, float x1, float y1, float x2, float y2)
{
    return inst->m_skeleton->CollideRectangle(PoseOf(inst, false), x1, y1, x2, y2);
}

bool CollideEllipse(CInstance* inst, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return inst->m_skeleton->CollideEllipse(PoseOf(inst, true), x1, y1, x2, y2);
}

bool CollideLine(CInstance* inst, float x1, float y1, float x2, float y2)
{
    return inst->m_skeleton->CollideLine(PoseOf(inst, false), x1, y1, x2, y2);
}

bool CollidePoint(CInstance* inst, float x, float y) { return inst->m_skeleton->CollidePoint(PoseOf(inst, false), x, y); }

bool CollideSkeleton(CInstance* inst, CInstance* other)
{
    return inst->m_skeleton->CollideSkeleton(PoseOf(inst, false), other->m_skeleton, PoseOf(other, false));
}

bool CollideSprite(CInstance* inst, CSprite* sprite, CInstance* other)
{
    const int32_t box[4] = {other->m_bbox.left, other->m_bbox.top, other->m_bbox.right, other->m_bbox.bottom};
    return inst->m_skeleton->CollideSprite(PoseOf(inst, false), sprite, static_cast<int32_t>(other->m_imageIndex), box,
                                           other->m_x, other->m_y, other->m_imageXscale, other->m_imageYscale,
                                           other->m_imageAngle);
}

// ---- the skeleton's side ----------------------------------------------------

double TimerFps() { return g_FrameRateTimer.GetFPS(); }
double RoomSpeed() { return g_RunRoom ? g_RunRoom->m_speed : 30.0; }
CSprite* InstanceSprite(CInstance* inst) { return Sprite_Get(inst->m_spriteIndex); }
void PerformOther(CInstance* inst, int32_t subevent) { PerformEventInstance(inst, inst, EVENT_OTHER, subevent); }
void SetEventData(int32_t map) { g_PendingBuiltins.eventData = map; }
CSkeletonInstance* InstanceSkeleton(CInstance* inst) { return inst->GetSkeleton(); }
bool BlendModes() { return g_DrawState.skeletonBlendModes; }

// The tint goes to the shader that draws: the current asset's, if any.
int32_t CurrentShader()
{
    const ShaderAsset* s = Shader_Current();
    return s ? s->index : -1;
}
int32_t FindUniform(int32_t shader, const char* name) { return Shader_FindUniform(Shader_Get(shader), name); }
void SetUniformFloats(int32_t handle, const float* values, int32_t count)
{
    Shader_SetUniformFloats(handle, count, values);
}

// Under a shader the polygon edges go to the batch as they are (no primitive
// pixel offsets), so the shader sees the skeleton's own coordinates.
void DrawLine(float x1, float y1, float x2, float y2)
{
    if (!Shader_Current()) {
        Draw_Line(x1, y1, x2, y2);
        return;
    }
    auto* v = static_cast<VertexColour*>(GR_Batch_Alloc(PR_LINELIST, Draw_WhiteTexture(), kVertexColour, 2));
    if (!v) return;
    const float z = GR_GetDepth();
    v[0] = {x1, y1, z, g_DrawState.colourWord};
    v[1] = {x2, y2, z, g_DrawState.colourWord};
}

// ---- the texture groups' side ----------------------------------------------

const CSkeletonSprite* SkeletonOf(int32_t sprite)
{
    const CSprite* s = Sprite_Get(sprite);
    return s ? s->m_skeleton : nullptr;
}
int32_t PageCount(int32_t sprite)
{
    const CSkeletonSprite* s = SkeletonOf(sprite);
    return s ? s->GetPageCount() : 0;
}
int32_t PageTexture(int32_t sprite, int32_t page)
{
    const CSkeletonSprite* s = SkeletonOf(sprite);
    return s ? s->GetPageTexture(page) : -1;
}

}  // namespace

void SkeletonGlue_Install()
{
    static const InstanceSkeletonHooks world{Create,         Copy,          Destroy,     FrameCount,
                                             ScaleFrame,     Box,           CollideRect, CollideEllipse,
                                             CollideLine,    CollidePoint,  CollideSkeleton, CollideSprite};
    Instance_SetSkeletonHooks(&world);
    static const SkeletonHooks skeleton{TimerFps,     RoomSpeed,        InstanceSprite, PerformOther, SetEventData,
                                        InstanceSkeleton, BlendModes,   CurrentShader,  FindUniform,  SetUniformFloats,
                                        DrawLine};
    Skeleton_SetHooks(&skeleton);
    // Kind-2 sprites get their skeleton data from the skeleton module.
    static const SpriteSkeletonHooks sprites{Skeleton_LoadPages, Skeleton_LoadSingle, Skeleton_LoadFile,
                                             Skeleton_IsLoaded,  Skeleton_Destroy,    Skeleton_GetLastError,
                                             Skeleton_SetLastError};
    Sprite_SetSkeletonHooks(&sprites);
    static const TextureSkeletonHooks textures{PageCount, PageTexture};
    Texture_SetSkeletonHooks(&textures);
}

void SkeletonGlue_Draw(CSprite* sprite, CInstance* instance, float subImage, float x, float y, float xscale,
                       float yscale, float angle, int32_t colour, float alpha)
{
    CSkeletonSprite* skeleton = sprite->m_skeleton;
    if (!skeleton) return;
    // The instance whose Draw event is running is the one being drawn: its
    // skeleton is posed (and its keyed events reach it) when no caller named
    // one.
    CInstance* drawing = Skeleton_CurrentInstance() ? Skeleton_CurrentInstance() : g_CurrentDrawingInstance;
    CurrentOwner owner(instance ? instance : drawing);
    CInstance* current = Skeleton_CurrentInstance();
    CSkeletonInstance* own = current ? current->GetSkeleton() : nullptr;
    float frame;
    if (own) {
        frame = WrapFloat(subImage, own->GetFrameCount(sprite, 0));
    } else {
        constexpr double kFrames = 2147483647.0;
        frame = static_cast<float>(subImage - std::floor(subImage / kFrames) * kFrames);
    }
    skeleton->DrawInstance(frame, x, y, xscale, yscale, angle, colour, alpha);
}
