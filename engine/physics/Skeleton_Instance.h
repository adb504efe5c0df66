#pragma once
// CSkeletonInstance: the posed skeleton, animation state and bounding
// polygons of one game instance (or of one drawing call) whose sprite is a
// skeletal-animation sprite. The instance's image index is turned into
// animation time when it is posed; keyed events reach the instance being
// drawn as Other events. The folders above supply what of the world the
// skeleton needs through SkeletonHooks.
#include <cstdint>
#include <vector>

#include "physics/Skeleton_Sprite.h"

class CInstance;
class CSprite;

struct SkeletonHooks {
    // The frame-rate timer's target (version-2 games) and the room speed (30
    // without a room) of older games.
    double (*timerFps)() = nullptr;
    double (*roomSpeed)() = nullptr;
    // The instance's sprite, or null.
    CSprite* (*instanceSprite)(CInstance* instance) = nullptr;
    // Other event 58 or 59 to the instance, itself as other.
    void (*performOther)(CInstance* instance, int32_t subevent) = nullptr;
    // The value event_data answers.
    void (*setEventData)(int32_t map) = nullptr;
    // The skeleton instance of a game instance (made on demand), or null.
    CSkeletonInstance* (*instanceSkeleton)(CInstance* instance) = nullptr;
    // Drawing: the skeleton blend-modes switch, the current shader (-1 none),
    // a uniform's handle (-1 none), writing four floats to it, and a line in
    // the current drawing colour.
    bool (*blendModes)() = nullptr;
    int32_t (*currentShader)() = nullptr;
    int32_t (*findUniform)(int32_t shader, const char* name) = nullptr;
    void (*setUniformFloats)(int32_t handle, const float* values, int32_t count) = nullptr;
    void (*drawLine)(float x1, float y1, float x2, float y2) = nullptr;
};
void Skeleton_SetHooks(const SkeletonHooks* hooks);
const SkeletonHooks& Skeleton_Hooks();

// The instance being drawn, collided or measured, set around those calls;
// keyed events are delivered to it only.
void Skeleton_SetCurrentInstance(CInstance* instance);
CInstance* Skeleton_CurrentInstance();

// Frames per second for the frame operations other than a track's frame count.
double Skeleton_FrameRate();

class CSkeletonInstance {
public:
    explicit CSkeletonInstance(CSkeletonSprite* sprite);
    ~CSkeletonInstance();
    CSkeletonInstance(const CSkeletonInstance&) = delete;
    CSkeletonInstance& operator=(const CSkeletonInstance&) = delete;

    void CopyFrom(const CSkeletonInstance* other);

    // Track 0; null means the first animation. An unknown name changes nothing.
    void SetAnimation(const char* name);
    bool SetAnimationOnTrack(const char* name, int32_t track);
    void ClearTrack(int32_t track);
    bool Mix(const char* from, const char* to, float duration);
    // The animation on the track, "" when out of range or empty.
    const char* GetAnimationName(int32_t track) const;
    float GetFrameCount(const CSprite* sprite, int32_t track) const;
    float GetFrame(int32_t track) const;
    void SetFrame(int32_t track, float frame);
    // Seconds and frames of an animation by name; 0 with a warning when unknown.
    float AnimationDuration(const char* name) const;
    int32_t AnimationFrames(const char* name) const;

    void UpdatePose(float frame, float x, float y, float xscale, float yscale, float angle, CInstance* instance,
                    CSprite* sprite);

    void SetSkin(const char* name);
    const char* SkinName() const;
    // 0 for an unknown slot, else 1 (whether or not an attachment was found).
    int32_t SetAttachment(const char* slot, const char* name, bool runtimeOnly);
    const char* FindAttachment(const char* slot, const char* name) const;
    const char* AttachmentName(const char* slot) const;
    // 0xFFBBGGRR of the slot's colour; -1 for an unknown slot.
    int32_t SlotColour(const char* slot) const;
    float SlotAlpha(const char* slot) const;
    void SetSlotColour(const char* slot, int32_t colour);
    void SetSlotAlpha(const char* slot, float alpha);
    // A region attachment of the sprite's frame (colour 0x00BBGGRR, alpha
    // 0..1), found by SetAttachment among the run-time attachments.
    void SetSpriteAttachment(const char* name, const CSprite* sprite, int32_t frame, float xOrigin, float yOrigin,
                             float xscale, float yscale, float rotation, int32_t colour, float alpha);

    // Script lists and maps, each under the data structures' mutex; false
    // when the list, map or bone does not exist. Slot states: for each slot
    // a new map of its name, bone and current attachment ("(none)").
    bool AppendSlotStates(int32_t list) const;
    // Setup data: length, x, y, angle, xscale, yscale and parent; setting it
    // changes every instance of the sprite.
    bool GetBoneData(const char* bone, int32_t map) const;
    bool SetBoneData(const char* bone, int32_t map);
    // The local pose with the world values; setting takes the local values.
    bool GetBoneState(const char* bone, int32_t map) const;
    bool SetBoneState(const char* bone, int32_t map);

    // Bounds and collisions (Skeleton_Draw.cpp). Each poses first, the
    // box with the current skeleton instance, the tests with none.
    bool ComputeBoundingBox(float frame, float x, float y, float xscale, float yscale, float angle, int32_t box[4]);
    bool PolygonBox(float box[4]);
    int32_t PolygonCount();
    struct Pose {
        float frame, x, y, xscale, yscale, angle;
    };
    bool CollidePoint(const Pose& p, float x, float y);
    bool CollideLine(const Pose& p, float x1, float y1, float x2, float y2);
    bool CollideRectangle(const Pose& p, float x1, float y1, float x2, float y2);
    bool CollideEllipse(const Pose& p, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    bool CollideSkeleton(const Pose& p, CSkeletonInstance* other, const Pose& q);
    // Against a placed sprite: its frame, integer box (left, top, right,
    // bottom), position, scale and angle.
    bool CollideSprite(const Pose& p, CSprite* sprite, int32_t frame, const int32_t box[4], float x, float y,
                       float xscale, float yscale, float angle);

    CSkeletonSprite* m_sprite = nullptr;
    float m_lastFrame = 0;
    int32_t m_lastDirection = 0;
    bool m_drawCollision = false;
    bool m_dirty = false;
    float m_baseXScale = 1, m_baseYScale = 1;
    std::vector<spRegionAttachment*> m_runtimeAttachments;
    std::vector<spAtlas*> m_runtimeAtlases;
    spSkeleton* m_skeleton = nullptr;
    spSkeletonBounds* m_bounds = nullptr;
    spAnimation* m_animation = nullptr;
    spAnimationState* m_state = nullptr;
    spAnimationStateData* m_stateData = nullptr;
    const spSkeletonData* m_data = nullptr;

private:
    void Setup(const spSkeletonData* data);
    // Each run-time region attachment of the other made again here.
    void CopyRuntimeAttachments(const CSkeletonInstance* other);
    spTrackEntry* Track(int32_t track) const;
};
