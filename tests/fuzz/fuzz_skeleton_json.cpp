// Skeleton JSON reader: any text either gives skeleton data that can be
// posed, animated (every animation, looping, with its events) and drawn
// (every attachment's world vertices, clipping, bounds), or is refused with
// a reason.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "physics/skeleton/Skeleton_Runtime.h"

namespace {

const char kAtlas[] = "p.png\nsize: 64,64\na\n  xy: 0, 0\n  size: 16, 16\nb\n  rotate: true\n  xy: 16, 0\n  size: 8, 16\n";

void PoseEverything(spSkeletonData* data)
{
    spSkeleton* skeleton = spSkeleton_create(data);
    spAnimationStateData* sd = spAnimationStateData_create(data);
    spAnimationState* state = spAnimationState_create(sd);
    state->listener = [](spAnimationState*, spEventType, spTrackEntry*, spEvent* e) {
        if (!e || !e->data) __builtin_trap();
    };
    spSkeletonClipping* clipper = spSkeletonClipping_create();
    spSkeletonBounds* bounds = spSkeletonBounds_create();
    std::vector<float> world;
    for (spSkin* skin : data->skins) {
        spSkeleton_setSkin(skeleton, skin);
        spSkeleton_setSlotsToSetupPose(skeleton);
        for (const spSkinEntry& e : skin->entries) spSlot_setAttachment(skeleton->slots[e.slotIndex], e.attachment);
        for (spAnimation* a : data->animations) {
            spAnimationState_setAnimation(state, 0, a, true);
            for (float dt : {0.0f, 0.3f, 1.7f, -0.2f}) {
                spAnimationState_update(state, dt);
                spAnimationState_apply(state, skeleton);
            }
        }
        spSkeleton_updateWorldTransform(skeleton);
        for (spSlot* slot : skeleton->drawOrder) {
            spAttachment* a = slot->attachment;
            if (!a) continue;
            if (a->type == SP_ATTACHMENT_REGION) {
                world.resize(8);
                spRegionAttachment_computeWorldVertices(static_cast<spRegionAttachment*>(a), slot->bone, world.data(), 0, 2);
                continue;
            }
            if (!spAttachment_isVertex(a)) continue;
            spVertexAttachment* v = static_cast<spVertexAttachment*>(a);
            world.resize(v->worldVerticesLength);
            spVertexAttachment_computeWorldVertices(v, slot, 0, v->worldVerticesLength, world.data(), 0, 2);
            if (a->type == SP_ATTACHMENT_CLIPPING) {
                spSkeletonClipping_clipStart(clipper, slot, static_cast<spClippingAttachment*>(a));
            } else if (a->type == SP_ATTACHMENT_MESH && spSkeletonClipping_isClipping(clipper)) {
                spMeshAttachment* m = static_cast<spMeshAttachment*>(a);
                spSkeletonClipping_clipTriangles(clipper, world.data(), v->worldVerticesLength, m->triangles.data(),
                                                 static_cast<int>(m->triangles.size()), m->uvs.data(), 2);
            }
            spSkeletonClipping_clipEnd(clipper, slot);
        }
        spSkeletonClipping_clipEnd2(clipper);
        spSkeletonBounds_update(bounds, skeleton, true);
        spSkeletonBounds_containsPoint(bounds, 0, 0);
        spSkeletonBounds_intersectsSegment(bounds, -10, -10, 10, 10);
    }
    spSkeletonBounds_dispose(bounds);
    spSkeletonClipping_dispose(clipper);
    spAnimationState_dispose(state);
    spAnimationStateData_dispose(sd);
    spSkeleton_dispose(skeleton);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16)) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    spAtlas* atlas = spAtlas_create(kAtlas, static_cast<int>(sizeof kAtlas - 1), "", nullptr);
    spSkeletonJson* json = spSkeletonJson_create(atlas);
    spSkeletonData* skeleton = spSkeletonJson_readSkeletonData(json, text.c_str());
    if (skeleton) {
        PoseEverything(skeleton);
        spSkeletonData_dispose(skeleton);
    } else if (json->error.empty()) {
        __builtin_trap();
    }
    spSkeletonJson_dispose(json);
    spAtlas_dispose(atlas);
    return 0;
}
