#include "physics/Skeleton_Instance.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "assets/Sprite_Class.h"
#include "gamedata/Game_Header.h"
#include "library/ds/Ds_Main.h"
#include "library/ds/Ds_Map.h"
#include "runtime/Console.h"
#include "runtime/Mutex.h"

namespace {

double DefaultRate() { return 30.0; }

struct SkeletonInstanceState {
    SkeletonHooks hooks;
    CInstance* current = nullptr;
};
SkeletonInstanceState g_skeletons;

const SkeletonHooks& Hooks() { return g_skeletons.hooks; }

double TimerFps() { return Hooks().timerFps ? Hooks().timerFps() : DefaultRate(); }
double RoomSpeed() { return Hooks().roomSpeed ? Hooks().roomSpeed() : DefaultRate(); }

float Wrap(float value, float period)
{
    if (period <= 0) return value;
    const float q = value / period;
    return (q - std::floor(q)) * period;
}

// The listener: keyed events become Other 59 of the instance being drawn,
// with their data in a map event_data names for the event's length.
void DeliverEvent(spAnimationState*, spEventType type, spTrackEntry* entry, spEvent* event)
{
    CInstance* current = g_skeletons.current;
    if (type != SP_ANIMATION_EVENT || !event || !current) return;
    const spEventData* d = event->data;
    const char* text = event->hasString ? event->stringValue.c_str() : (d ? d->stringValue.c_str() : "");
    const DsMapPair pairs[] = {{"name", 0, d ? d->name.c_str() : ""},
                               {"track", static_cast<double>(entry ? entry->trackIndex : 0), nullptr},
                               {"integer", static_cast<double>(event->intValue), nullptr},
                               {"float", event->floatValue, nullptr},
                               {"string", 0, text}};
    const int map = DsMap_CreateFromPairsEx(5, pairs);
    if (Hooks().setEventData) Hooks().setEventData(map);
    if (Hooks().performOther) Hooks().performOther(current, 59);
    MutexLock lock(Ds_Mutex());
    DsMap_DestroyNested(map);
    if (Hooks().setEventData) Hooks().setEventData(-1);
}

}  // namespace

void Skeleton_SetHooks(const SkeletonHooks* hooks) { g_skeletons.hooks = hooks ? *hooks : SkeletonHooks{}; }
const SkeletonHooks& Skeleton_Hooks() { return g_skeletons.hooks; }
void Skeleton_SetCurrentInstance(CInstance* instance) { g_skeletons.current = instance; }
CInstance* Skeleton_CurrentInstance() { return g_skeletons.current; }

double Skeleton_FrameRate() { return Header_IsVersion2() ? std::trunc(TimerFps()) : RoomSpeed(); }

// ---- life ----------------------------------------------------------------------

CSkeletonInstance::CSkeletonInstance(CSkeletonSprite* sprite) : m_sprite(sprite)
{
    if (sprite && sprite->m_data) Setup(sprite->m_data);
}

CSkeletonInstance::~CSkeletonInstance()
{
    if (m_state) {
        spAnimationState_dispose(m_state);
        spAnimationStateData_dispose(m_stateData);
    }
    if (m_skeleton) {
        spSkeletonBounds_dispose(m_bounds);
        spSkeleton_dispose(m_skeleton);
    }
    for (size_t i = 0; i < m_runtimeAttachments.size(); ++i) {
        spAttachment_dispose(m_runtimeAttachments[i]);
        spAtlas_dispose(m_runtimeAtlases[i]);
    }
}

void CSkeletonInstance::Setup(const spSkeletonData* data)
{
    m_data = data;
    m_skeleton = spSkeleton_create(data);
    if (m_skeleton->root) {
        m_baseXScale = m_skeleton->root->scaleX;
        m_baseYScale = m_skeleton->root->scaleY;
    }
    m_stateData = spAnimationStateData_create(data);
    m_state = spAnimationState_create(m_stateData);
    m_state->rendererObject = this;
    m_state->listener = DeliverEvent;
    if (!data->animations.empty()) {
        m_lastFrame = 0;
        m_animation = data->animations[0];
        spAnimationState_setAnimation(m_state, 0, m_animation, true);
    }
    if (data->defaultSkin) spSkeleton_setSkinByName(m_skeleton, data->defaultSkin->name.c_str());
    spSkeleton_setSlotsToSetupPose(m_skeleton);
    m_bounds = spSkeletonBounds_create();
    // A skeleton never posed has no world transform: its first pose runs in
    // full even when it matches the setup values.
    m_dirty = true;
}

void CSkeletonInstance::CopyFrom(const CSkeletonInstance* other)
{
    if (!other || !other->m_skeleton) return;
    Setup(other->m_data);
    if (const spTrackEntry* e = other->Track(0)) SetAnimation(e->animation->name.c_str());
    const char* skin = other->m_skeleton->skin ? other->m_skeleton->skin->name.c_str() : nullptr;
    if (!skin && m_data->defaultSkin) skin = m_data->defaultSkin->name.c_str();
    if (skin) spSkeleton_setSkinByName(m_skeleton, skin);
    spSkeleton_setSlotsToSetupPose(m_skeleton);
    CopyRuntimeAttachments(other);
    for (const spSlot* slot : other->m_skeleton->slots)
        SetAttachment(slot->data->name.c_str(), slot->attachment ? slot->attachment->name.c_str() : nullptr, false);
    for (const spAnimationStateData::Mix& m : other->m_stateData->mixes)
        spAnimationStateData_setMix(m_stateData, m.from, m.to, m.duration);
    m_drawCollision = other->m_drawCollision;
    const spSkeleton* s = other->m_skeleton;
    const spBone* root = s->root;
    UpdatePose(other->m_lastFrame, s->x, s->y, root ? root->scaleX : 1, root ? root->scaleY : 1,
               root ? -root->rotation : 0, nullptr, nullptr);
    m_lastDirection = 0;
    m_dirty = false;
}

// ---- animation -----------------------------------------------------------------

spTrackEntry* CSkeletonInstance::Track(int32_t track) const
{
    return m_state ? spAnimationState_getCurrent(m_state, track) : nullptr;
}

void CSkeletonInstance::SetAnimation(const char* name)
{
    if (!m_state) return;
    spAnimation* a = name ? spSkeletonData_findAnimation(m_data, name)
                          : (m_data->animations.empty() ? nullptr : m_data->animations[0]);
    if (!a) return;
    m_lastFrame = 0;
    m_animation = a;
    spAnimationState_setAnimation(m_state, 0, a, true);
}

bool CSkeletonInstance::SetAnimationOnTrack(const char* name, int32_t track)
{
    if (!m_state || track < 0) return false;
    spAnimation* a = spSkeletonData_findAnimation(m_data, name);
    if (!name && track == 0 && !m_data->animations.empty()) a = m_data->animations[0];
    if (!a) return false;
    if (track == 0) {
        m_lastFrame = 0;
        m_animation = a;
    }
    spAnimationState_setAnimation(m_state, track, a, true);
    return true;
}

void CSkeletonInstance::ClearTrack(int32_t track)
{
    if (m_state && track >= 0 && static_cast<size_t>(track) < m_state->tracks.size())
        spAnimationState_clearTrack(m_state, track);
}

bool CSkeletonInstance::Mix(const char* from, const char* to, float duration)
{
    return m_stateData && spAnimationStateData_setMixByName(m_stateData, from, to, duration);
}

const char* CSkeletonInstance::GetAnimationName(int32_t track) const
{
    const spTrackEntry* e = Track(track);
    return e ? e->animation->name.c_str() : "";
}

float CSkeletonInstance::GetFrameCount(const CSprite* sprite, int32_t track) const
{
    const spTrackEntry* e = Track(track);
    if (!e) return 0;
    double fps;
    if (!Header_IsVersion2()) fps = RoomSpeed();
    else if (sprite && sprite->m_playbackSpeedType != 1) fps = sprite->m_playbackSpeed;
    else fps = TimerFps();
    return static_cast<float>(e->animation->duration * fps);
}

float CSkeletonInstance::GetFrame(int32_t track) const
{
    const spTrackEntry* e = Track(track);
    const float fps = static_cast<float>(Skeleton_FrameRate());
    if (!e || fps <= 0) return 0;
    return Wrap(e->trackTime * fps, e->animation->duration * fps);
}

void CSkeletonInstance::SetFrame(int32_t track, float frame)
{
    spTrackEntry* e = Track(track);
    const float fps = static_cast<float>(Skeleton_FrameRate());
    if (!e || fps <= 0) return;
    e->trackTime = Wrap(frame, e->animation->duration * fps) / fps;
    m_dirty = true;
}

float CSkeletonInstance::AnimationDuration(const char* name) const
{
    const spAnimation* a = m_data ? spSkeletonData_findAnimation(m_data, name) : nullptr;
    if (!a) {
        g_DebugConsole->Output("WARNING: Could not find animation \"%s\"\n", name ? name : "");
        return 0;
    }
    return a->duration;
}

int32_t CSkeletonInstance::AnimationFrames(const char* name) const
{
    const spAnimation* a = m_data ? spSkeletonData_findAnimation(m_data, name) : nullptr;
    if (!a) {
        g_DebugConsole->Output("WARNING: Could not find animation \"%s\"\n", name ? name : "");
        return 0;
    }
    return static_cast<int32_t>(a->duration * Skeleton_FrameRate() + 0.5);
}

void CSkeletonInstance::UpdatePose(float frame, float x, float y, float xscale, float yscale, float angle,
                                   CInstance* instance, CSprite* sprite)
{
    if (!m_skeleton) return;
    spBone_setYDown(true);
    spSkeleton* s = m_skeleton;
    spBone* root = s->root;
    const float sx = m_baseXScale * xscale, sy = m_baseYScale * yscale;
    const float gx = sx < 0 ? -1.0f : 1.0f, gy = sy < 0 ? -1.0f : 1.0f;
    const float rot = -angle;
    const bool same = !m_dirty && frame == m_lastFrame && x == s->x && y == s->y && root &&
                      std::fabs(sx) == root->scaleX && std::fabs(sy) == root->scaleY && gx == s->scaleX &&
                      gy == s->scaleY && rot == root->rotation;
    if (!same) {
        if (!sprite && instance && Hooks().instanceSprite) sprite = Hooks().instanceSprite(instance);
        const float f = GetFrameCount(sprite, 0);
        if (f > 0 && m_animation) {
            float b = Wrap(frame, f);
            const float c = Wrap(m_lastFrame, f);
            int32_t direction = b > c ? 1 : (b < c ? -1 : 0);
            if (std::fabs(b - c) >= f / 2) direction = 0;
            if (m_lastDirection > 0 && b < c) b += f;
            if (c - b >= f - 1) b += f;
            m_lastDirection = direction;
            spAnimationState_update(m_state, (b - c) / f * m_animation->duration);
        }
        spAnimationState_apply(m_state, s);
        m_lastFrame = frame;
        s->x = x;
        s->y = y;
        s->scaleX = gx;
        s->scaleY = gy;
        if (root) {
            root->scaleX = std::fabs(sx);
            root->scaleY = std::fabs(sy);
            root->rotation = rot;
        }
        m_dirty = false;
    } else if (!instance) {
        return;
    }
    if (instance && Hooks().performOther) Hooks().performOther(instance, 58);
    spSkeleton_updateWorldTransform(s);
    spSkeletonBounds_update(m_bounds, s, true);
}

// ---- skins, attachments, slots ------------------------------------------------

void CSkeletonInstance::SetSkin(const char* name)
{
    if (!m_skeleton) return;
    const char* skin = name ? name : (m_data->defaultSkin ? m_data->defaultSkin->name.c_str() : nullptr);
    spSkeleton_setSkinByName(m_skeleton, skin);
    spSkeleton_setSlotsToSetupPose(m_skeleton);
}

const char* CSkeletonInstance::SkinName() const
{
    return m_skeleton && m_skeleton->skin ? m_skeleton->skin->name.c_str() : "";
}

int32_t CSkeletonInstance::SetAttachment(const char* slotName, const char* name, bool runtimeOnly)
{
    spSlot* slot = m_skeleton ? spSkeleton_findSlot(m_skeleton, slotName) : nullptr;
    if (!slot) return 0;
    if (!name) {
        spSlot_setAttachment(slot, nullptr);
        return 1;
    }
    const int index = slot->data->index;
    if (!runtimeOnly) {
        spAttachment* a = spSkin_getAttachment(m_skeleton->skin, index, name);
        for (size_t i = 0; !a && i < m_data->skins.size(); ++i)
            if (m_data->skins[i] != m_skeleton->skin) a = spSkin_getAttachment(m_data->skins[i], index, name);
        if (a) {
            spSlot_setAttachment(slot, a);
            return 1;
        }
    }
    for (spRegionAttachment* a : m_runtimeAttachments)
        if (a->name == name) {
            spSlot_setAttachment(slot, a);
            break;
        }
    return 1;
}

const char* CSkeletonInstance::FindAttachment(const char* slotName, const char* name) const
{
    const int index = m_data ? spSkeletonData_findSlotIndex(m_data, slotName) : -1;
    if (index < 0 || !name) return nullptr;
    for (const spSkin* skin : m_data->skins)
        if (spAttachment* a = spSkin_getAttachment(skin, index, name)) return a->name.c_str();
    for (const spRegionAttachment* a : m_runtimeAttachments)
        if (a->name == name) return a->name.c_str();
    return nullptr;
}

const char* CSkeletonInstance::AttachmentName(const char* slotName) const
{
    const spSlot* slot = m_skeleton ? spSkeleton_findSlot(m_skeleton, slotName) : nullptr;
    return slot && slot->attachment ? slot->attachment->name.c_str() : "";
}

int32_t CSkeletonInstance::SlotColour(const char* slotName) const
{
    const spSlot* slot = m_skeleton ? spSkeleton_findSlot(m_skeleton, slotName) : nullptr;
    if (!slot) return -1;
    auto byte = [](float c) { return static_cast<uint32_t>((c < 0 ? 0 : (c > 1 ? 1 : c)) * 255); };
    return static_cast<int32_t>(0xFF000000u | (byte(slot->color.b) << 16) | (byte(slot->color.g) << 8) |
                                byte(slot->color.r));
}

float CSkeletonInstance::SlotAlpha(const char* slotName) const
{
    const spSlot* slot = m_skeleton ? spSkeleton_findSlot(m_skeleton, slotName) : nullptr;
    return slot ? slot->color.a : 1.0f;
}

void CSkeletonInstance::SetSlotColour(const char* slotName, int32_t colour)
{
    spSlot* slot = m_skeleton ? spSkeleton_findSlot(m_skeleton, slotName) : nullptr;
    if (!slot) return;
    slot->color.r = (colour & 0xFF) / 255.0f;
    slot->color.g = ((colour >> 8) & 0xFF) / 255.0f;
    slot->color.b = ((colour >> 16) & 0xFF) / 255.0f;
}

void CSkeletonInstance::SetSlotAlpha(const char* slotName, float alpha)
{
    spSlot* slot = m_skeleton ? spSkeleton_findSlot(m_skeleton, slotName) : nullptr;
    if (slot) slot->color.a = alpha;
}
