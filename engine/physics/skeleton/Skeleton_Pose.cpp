// Skeleton data look-ups, skins, attachments and their world vertices, and the
// posed skeleton: bones with their world transforms, slots, skin changes.
#include <cmath>
#include <cstring>

#include "physics/skeleton/Skeleton_Runtime.h"

namespace {

bool g_yDown = false;
constexpr float kDegRad = 3.14159265358979323846f / 180.0f;

template <typename T>
T* FindByName(const std::vector<T*>& items, const char* name)
{
    if (!name) return nullptr;
    for (T* item : items)
        if (item->name == name) return item;
    return nullptr;
}

}  // namespace

// ---- data ------------------------------------------------------------------

void spSkeletonData_dispose(spSkeletonData* data)
{
    if (!data) return;
    for (spSkin* skin : data->skins) {
        for (spSkinEntry& e : skin->entries) spAttachment_dispose(e.attachment);
        delete skin;
    }
    for (spAnimation* animation : data->animations) {
        for (spTimeline* t : animation->timelines) spTimeline_dispose(t);
        delete animation;
    }
    for (spEventData* e : data->events) delete e;
    for (spSlotData* s : data->slots) delete s;
    for (spBoneData* b : data->bones) delete b;
    delete data;
}

spBoneData* spSkeletonData_findBone(const spSkeletonData* data, const char* name) { return FindByName(data->bones, name); }
spSlotData* spSkeletonData_findSlot(const spSkeletonData* data, const char* name) { return FindByName(data->slots, name); }
spSkin* spSkeletonData_findSkin(const spSkeletonData* data, const char* name) { return FindByName(data->skins, name); }
spEventData* spSkeletonData_findEvent(const spSkeletonData* data, const char* name)
{
    return FindByName(data->events, name);
}
spAnimation* spSkeletonData_findAnimation(const spSkeletonData* data, const char* name)
{
    return FindByName(data->animations, name);
}

int spSkeletonData_findSlotIndex(const spSkeletonData* data, const char* name)
{
    const spSlotData* slot = spSkeletonData_findSlot(data, name);
    return slot ? slot->index : -1;
}

spAttachment* spSkin_getAttachment(const spSkin* skin, int slotIndex, const char* name)
{
    if (!skin || !name) return nullptr;
    for (const spSkinEntry& e : skin->entries)
        if (e.slotIndex == slotIndex && e.name == name) return e.attachment;
    return nullptr;
}

// ---- attachments -------------------------------------------------------------

spAttachmentLoader* spAtlasAttachmentLoader_create(spAtlas* atlas)
{
    spAttachmentLoader* loader = new spAttachmentLoader();
    loader->atlas = atlas;
    return loader;
}

void spAttachmentLoader_dispose(spAttachmentLoader* loader) { delete loader; }

spAttachment* spAttachmentLoader_createAttachment(spAttachmentLoader* loader, spSkin* skin, spAttachmentType type,
                                                  const char* name, const char* path)
{
    (void)skin;
    spAttachment* made = nullptr;
    switch (type) {
    case SP_ATTACHMENT_REGION:
    case SP_ATTACHMENT_MESH: {
        spAtlasRegion* region = spAtlas_findRegion(loader->atlas, path);
        if (!region) {
            loader->error = std::string("Region not found: ") + (path ? path : "");
            return nullptr;
        }
        if (type == SP_ATTACHMENT_REGION) {
            spRegionAttachment* a = new spRegionAttachment();
            a->region = region;
            a->path = path;
            spRegionAttachment_setUVs(a, region->u, region->v, region->u2, region->v2, region->rotate);
            made = a;
        } else {
            spMeshAttachment* a = new spMeshAttachment();
            a->region = region;
            a->path = path;
            made = a;
        }
        break;
    }
    case SP_ATTACHMENT_BOUNDING_BOX: made = new spBoundingBoxAttachment(); break;
    case SP_ATTACHMENT_CLIPPING: made = new spClippingAttachment(); break;
    }
    made->type = type;
    made->name = name ? name : "";
    return made;
}

void spAttachment_dispose(spAttachment* attachment) { delete attachment; }

void spRegionAttachment_setUVs(spRegionAttachment* self, float u, float v, float u2, float v2, bool rotate)
{
    // Corners: bottom-left, top-left, top-right, bottom-right of the picture.
    // A turned region was stored a quarter turn clockwise: the picture's
    // top-left corner sits at the stored area's top-right.
    const float plain[8] = {u, v2, u, v, u2, v, u2, v2};
    const float turned[8] = {u, v, u2, v, u2, v2, u, v2};
    memcpy(self->uvs, rotate ? turned : plain, sizeof self->uvs);
}

void spRegionAttachment_updateOffset(spRegionAttachment* self)
{
    const spAtlasRegion* r = self->region;
    const float ow = r && r->originalWidth ? static_cast<float>(r->originalWidth) : self->width;
    const float oh = r && r->originalHeight ? static_cast<float>(r->originalHeight) : self->height;
    const float rsx = ow != 0 ? self->width / ow * self->scaleX : self->scaleX;
    const float rsy = oh != 0 ? self->height / oh * self->scaleY : self->scaleY;
    const float offX = r ? static_cast<float>(r->offsetX) : 0.0f, offY = r ? static_cast<float>(r->offsetY) : 0.0f;
    const float rw = r ? static_cast<float>(r->width) : ow, rh = r ? static_cast<float>(r->height) : oh;
    const float localX = -self->width / 2 * self->scaleX + offX * rsx;
    const float localY = -self->height / 2 * self->scaleY + offY * rsy;
    const float localX2 = localX + rw * rsx;
    const float localY2 = localY + rh * rsy;
    const float rad = self->rotation * kDegRad;
    const float cosR = cosf(rad), sinR = sinf(rad);
    const float corners[8] = {localX, localY, localX, localY2, localX2, localY2, localX2, localY};
    for (int i = 0; i < 8; i += 2) {
        self->offset[i] = corners[i] * cosR - corners[i + 1] * sinR + self->x;
        self->offset[i + 1] = corners[i] * sinR + corners[i + 1] * cosR + self->y;
    }
}

void spRegionAttachment_computeWorldVertices(const spRegionAttachment* self, const spBone* bone, float* out,
                                             int offset, int stride)
{
    for (int i = 0; i < 4; ++i) {
        const float x = self->offset[2 * i], y = self->offset[2 * i + 1];
        out[offset + i * stride] = x * bone->a + y * bone->b + bone->worldX;
        out[offset + i * stride + 1] = x * bone->c + y * bone->d + bone->worldY;
    }
}

void spVertexAttachment_computeWorldVertices(const spVertexAttachment* self, const spSlot* slot, int start, int count,
                                             float* out, int offset, int stride)
{
    count = offset + (count >> 1) * stride;
    const std::vector<float>& deform = slot->deform;
    if (self->bones.empty()) {
        // A deform of a plain attachment holds its whole posed vertex list.
        const float* v = deform.size() == self->vertices.size() ? deform.data() : self->vertices.data();
        const spBone* bone = slot->bone;
        for (int at = start, w = offset; w < count; at += 2, w += stride) {
            const float x = v[at], y = v[at + 1];
            out[w] = x * bone->a + y * bone->b + bone->worldX;
            out[w + 1] = x * bone->c + y * bone->d + bone->worldY;
        }
        return;
    }
    // Weighted: walk to the first wanted vertex, then sum each vertex's bones.
    const std::vector<spBone*>& bones = slot->bone->skeleton->bones;
    const std::vector<int>& spans = self->bones;
    size_t v = 0, b = 0, f = 0;
    for (int i = 0; i < start; i += 2) {
        const int n = spans[v];
        v += n + 1;
        b += n * 3;
        f += n * 2;
    }
    const bool useDeform = !deform.empty();
    for (int w = offset; w < count; w += stride) {
        float wx = 0, wy = 0;
        const int n = spans[v++];
        for (int k = 0; k < n; ++k, ++v, b += 3, f += 2) {
            const spBone* bone = bones[spans[v]];
            float vx = self->vertices[b], vy = self->vertices[b + 1];
            const float weight = self->vertices[b + 2];
            if (useDeform && f + 1 < deform.size()) vx += deform[f], vy += deform[f + 1];
            wx += (vx * bone->a + vy * bone->b + bone->worldX) * weight;
            wy += (vx * bone->c + vy * bone->d + bone->worldY) * weight;
        }
        out[w] = wx;
        out[w + 1] = wy;
    }
}

// ---- bones and slots ---------------------------------------------------------

void spBone_setYDown(bool yDown) { g_yDown = yDown; }
bool spBone_isYDown() { return g_yDown; }

void spBone_setToSetupPose(spBone* bone)
{
    const spBoneData* d = bone->data;
    bone->x = d->x;
    bone->y = d->y;
    bone->rotation = d->rotation;
    bone->scaleX = d->scaleX;
    bone->scaleY = d->scaleY;
    bone->shearX = d->shearX;
    bone->shearY = d->shearY;
}

static void UpdateBoneWorld(spBone* bone)
{
    const spSkeleton* s = bone->skeleton;
    bone->appliedRotation = bone->rotation;
    const float rx = (bone->rotation + bone->shearX) * kDegRad;
    const float ry = (bone->rotation + 90 + bone->shearY) * kDegRad;
    const float la = cosf(rx) * bone->scaleX, lb = cosf(ry) * bone->scaleY;
    const float lc = sinf(rx) * bone->scaleX, ld = sinf(ry) * bone->scaleY;
    const spBone* p = bone->parent;
    if (!p) {
        const float sx = s->scaleX, sy = g_yDown ? -s->scaleY : s->scaleY;
        bone->a = la * sx;
        bone->b = lb * sx;
        bone->c = lc * sy;
        bone->d = ld * sy;
        bone->worldX = bone->x * sx + s->x;
        bone->worldY = bone->y * sy + s->y;
        return;
    }
    bone->worldX = p->a * bone->x + p->b * bone->y + p->worldX;
    bone->worldY = p->c * bone->x + p->d * bone->y + p->worldY;
    bone->a = p->a * la + p->b * lc;
    bone->b = p->a * lb + p->b * ld;
    bone->c = p->c * la + p->d * lc;
    bone->d = p->c * lb + p->d * ld;
}

void spSlot_setAttachment(spSlot* slot, spAttachment* attachment)
{
    if (slot->attachment == attachment) return;
    slot->attachment = attachment;
    slot->deform.clear();
}

void spSlot_setToSetupPose(spSlot* slot)
{
    const spSlotData* d = slot->data;
    slot->color = d->color;
    slot->darkColor = d->darkColor;
    slot->hasDarkColor = d->hasDarkColor;
    spAttachment* a = nullptr;
    if (d->hasAttachmentName) a = spSkeleton_getAttachmentForSlotIndex(slot->bone->skeleton, d->index, d->attachmentName.c_str());
    slot->attachment = nullptr;
    spSlot_setAttachment(slot, a);
}

// ---- skeleton ----------------------------------------------------------------

spSkeleton* spSkeleton_create(const spSkeletonData* data)
{
    spSkeleton* s = new spSkeleton();
    s->data = data;
    for (const spBoneData* bd : data->bones) {
        spBone* bone = new spBone();
        bone->data = bd;
        bone->skeleton = s;
        bone->parent = bd->parent ? s->bones[bd->parent->index] : nullptr;
        spBone_setToSetupPose(bone);
        s->bones.push_back(bone);
    }
    s->root = s->bones.empty() ? nullptr : s->bones[0];
    for (const spSlotData* sd : data->slots) {
        spSlot* slot = new spSlot();
        slot->data = sd;
        slot->bone = s->bones[sd->boneData->index];
        s->slots.push_back(slot);
    }
    s->drawOrder = s->slots;
    spSkeleton_setSlotsToSetupPose(s);
    return s;
}

void spSkeleton_dispose(spSkeleton* skeleton)
{
    if (!skeleton) return;
    for (spSlot* slot : skeleton->slots) delete slot;
    for (spBone* bone : skeleton->bones) delete bone;
    delete skeleton;
}

void spSkeleton_updateWorldTransform(spSkeleton* skeleton)
{
    // Bones are stored parents first, so one pass in order is enough.
    for (spBone* bone : skeleton->bones) UpdateBoneWorld(bone);
}

void spSkeleton_setBonesToSetupPose(spSkeleton* skeleton)
{
    for (spBone* bone : skeleton->bones) spBone_setToSetupPose(bone);
}

void spSkeleton_setSlotsToSetupPose(spSkeleton* skeleton)
{
    skeleton->drawOrder = skeleton->slots;
    for (spSlot* slot : skeleton->slots) spSlot_setToSetupPose(slot);
}

void spSkeleton_setSkin(spSkeleton* skeleton, spSkin* skin)
{
    if (skin == skeleton->skin) return;
    if (skin) {
        if (skeleton->skin) {
            // Keep what is showing: the new skin's attachment of the same name.
            for (const spSkinEntry& e : skeleton->skin->entries) {
                spSlot* slot = skeleton->slots[e.slotIndex];
                if (slot->attachment != e.attachment) continue;
                spAttachment* a = spSkin_getAttachment(skin, e.slotIndex, e.name.c_str());
                if (a) spSlot_setAttachment(slot, a);
            }
        } else {
            for (spSlot* slot : skeleton->slots) {
                if (!slot->data->hasAttachmentName) continue;
                spAttachment* a = spSkin_getAttachment(skin, slot->data->index, slot->data->attachmentName.c_str());
                if (a) spSlot_setAttachment(slot, a);
            }
        }
    }
    skeleton->skin = skin;
}

bool spSkeleton_setSkinByName(spSkeleton* skeleton, const char* name)
{
    if (!name) {
        spSkeleton_setSkin(skeleton, nullptr);
        return true;
    }
    spSkin* skin = spSkeletonData_findSkin(skeleton->data, name);
    if (!skin) return false;
    spSkeleton_setSkin(skeleton, skin);
    return true;
}

spAttachment* spSkeleton_getAttachmentForSlotIndex(const spSkeleton* skeleton, int slotIndex, const char* name)
{
    if (!name) return nullptr;
    if (skeleton->skin) {
        spAttachment* a = spSkin_getAttachment(skeleton->skin, slotIndex, name);
        if (a) return a;
    }
    return spSkin_getAttachment(skeleton->data->defaultSkin, slotIndex, name);
}

spBone* spSkeleton_findBone(const spSkeleton* skeleton, const char* name)
{
    if (!name) return nullptr;
    for (spBone* bone : skeleton->bones)
        if (bone->data->name == name) return bone;
    return nullptr;
}

spSlot* spSkeleton_findSlot(const spSkeleton* skeleton, const char* name)
{
    if (!name) return nullptr;
    for (spSlot* slot : skeleton->slots)
        if (slot->data->name == name) return slot;
    return nullptr;
}
