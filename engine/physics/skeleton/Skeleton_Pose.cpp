// Skeleton data look-ups, skins, attachments and their world vertices, and the
// posed skeleton: bones with their world transforms, slots, skin changes, and
// the constraints run in the data's order after the bones.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "physics/skeleton/Skeleton_Math.h"

namespace {

bool g_yDown = false;
using skeletonmath::kDegRad;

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
    for (spIkConstraintData* c : data->ikConstraints) delete c;
    for (spTransformConstraintData* c : data->transformConstraints) delete c;
    for (spPathConstraintData* c : data->pathConstraints) delete c;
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

spIkConstraintData* spSkeletonData_findIkConstraint(const spSkeletonData* data, const char* name)
{
    return FindByName(data->ikConstraints, name);
}
spTransformConstraintData* spSkeletonData_findTransformConstraint(const spSkeletonData* data, const char* name)
{
    return FindByName(data->transformConstraints, name);
}
spPathConstraintData* spSkeletonData_findPathConstraint(const spSkeletonData* data, const char* name)
{
    return FindByName(data->pathConstraints, name);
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
    case SP_ATTACHMENT_POINT: made = new spPointAttachment(); break;
    case SP_ATTACHMENT_PATH: made = new spPathAttachment(); break;
    }
    made->type = type;
    made->name = name ? name : "";
    return made;
}

void spAttachment_dispose(spAttachment* attachment) { delete attachment; }

bool spAttachment_isVertex(const spAttachment* a)
{
    return a && (a->type == SP_ATTACHMENT_MESH || a->type == SP_ATTACHMENT_BOUNDING_BOX ||
                 a->type == SP_ATTACHMENT_CLIPPING || a->type == SP_ATTACHMENT_PATH);
}

const spVertexAttachment* spVertexAttachment_deformSource(const spAttachment* a)
{
    if (!spAttachment_isVertex(a)) return nullptr;
    if (a->type == SP_ATTACHMENT_MESH) {
        const spMeshAttachment* m = static_cast<const spMeshAttachment*>(a);
        if (m->parentMesh && m->inheritDeform) return m->parentMesh;
    }
    return static_cast<const spVertexAttachment*>(a);
}

void spPointAttachment_computeWorldPosition(const spPointAttachment* self, const spBone* bone, float* x, float* y)
{
    spBone_localToWorld(bone, self->x, self->y, x, y);
}

float spPointAttachment_computeWorldRotation(const spPointAttachment* self, const spBone* bone)
{
    const float c = cosf(self->rotation * kDegRad), s = sinf(self->rotation * kDegRad);
    return atan2f(c * bone->c + s * bone->d, c * bone->a + s * bone->b) / kDegRad;
}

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

void spBone_parentTransform(const spBone* bone, float m[6])
{
    if (const spBone* p = bone->parent) {
        const float v[6] = {p->a, p->b, p->c, p->d, p->worldX, p->worldY};
        memcpy(m, v, sizeof v);
        return;
    }
    // The root is placed by the skeleton, mirrored vertically in y-down mode.
    const spSkeleton* s = bone->skeleton;
    const float v[6] = {s->scaleX, 0, 0, g_yDown ? -s->scaleY : s->scaleY, s->x, s->y};
    memcpy(m, v, sizeof v);
}

namespace {

// The axes a bone keeps of parent axes p (within the skeleton, free of its
// placement), written to f. The parent's turn is the direction of its x
// axis; undoing it leaves an upper-triangular matrix of its scale and shear,
// whose y scale is negative when the parent is mirrored.
void KeptAxes(spTransformMode mode, const float p[4], float f[4])
{
    if (mode == SP_TRANSFORMMODE_ONLYTRANSLATION) {
        const float unit[4] = {1, 0, 0, 1};
        memcpy(f, unit, sizeof unit);
        return;
    }
    const float scaleX = hypotf(p[0], p[2]);
    // A parent squashed to nothing along x still turns its y axis.
    const float turn = scaleX > 1e-6f ? atan2f(p[2], p[0]) : atan2f(p[3], p[1]) - 90 * kDegRad;
    const float cs = cosf(turn), sn = sinf(turn);
    const float det = p[0] * p[3] - p[1] * p[2];
    const float side = det < 0 ? -1.0f : 1.0f;
    switch (mode) {
    case SP_TRANSFORMMODE_NOSCALE: {
        // The parent's direction and its mirroring, at unit size.
        const float v[4] = {cs, -sn * side, sn, cs * side};
        memcpy(f, v, sizeof v);
        return;
    }
    case SP_TRANSFORMMODE_NOSCALEORREFLECTION: {
        const float v[4] = {cs, -sn, sn, cs};
        memcpy(f, v, sizeof v);
        return;
    }
    default: {
        // The parent's stretch along its own axes, without its turn, its
        // mirroring or the partial turn of its y axis that a shear is: the x
        // scale and the y scale that keeps the parent's area.
        const float sx = scaleX, sy = scaleX > 1e-6f ? fabsf(det) / scaleX : hypotf(p[1], p[3]);
        f[0] = sx * cs * cs + sy * sn * sn;
        f[1] = f[2] = (sx - sy) * cs * sn;
        f[3] = sx * sn * sn + sy * cs * cs;
        return;
    }
    }
}

// The axes matrix of a bone whose parent transform is p.
void InheritedAxes(const spBone* bone, const float p[6], float m[4])
{
    const spTransformMode mode = bone->data->transformMode;
    if (mode == SP_TRANSFORMMODE_NORMAL || !bone->parent) {
        memcpy(m, p, 4 * sizeof(float));
        return;
    }
    // Take the skeleton's placement off the parent, choose what the bone
    // keeps, and put the placement back on.
    const spSkeleton* s = bone->skeleton;
    const float kx = s->scaleX, ky = g_yDown ? -s->scaleY : s->scaleY;
    const float ix = kx != 0 ? 1 / kx : 0, iy = ky != 0 ? 1 / ky : 0;
    const float own[4] = {p[0] * ix, p[1] * ix, p[2] * iy, p[3] * iy};
    float f[4];
    KeptAxes(mode, own, f);
    m[0] = kx * f[0];
    m[1] = kx * f[1];
    m[2] = ky * f[2];
    m[3] = ky * f[3];
}

}  // namespace

void spBone_inheritedAxes(const spBone* bone, float m[4])
{
    float p[6];
    spBone_parentTransform(bone, p);
    InheritedAxes(bone, p, m);
}

void spBone_updateWorldTransformWith(spBone* bone, float x, float y, float rotation, float scaleX, float scaleY,
                                     float shearX, float shearY)
{
    bone->ax = x;
    bone->ay = y;
    bone->appliedRotation = rotation;
    bone->ascaleX = scaleX;
    bone->ascaleY = scaleY;
    bone->ashearX = shearX;
    bone->ashearY = shearY;
    const float rx = (rotation + shearX) * kDegRad;
    const float ry = (rotation + 90 + shearY) * kDegRad;
    const float la = cosf(rx) * scaleX, lb = cosf(ry) * scaleY;
    const float lc = sinf(rx) * scaleX, ld = sinf(ry) * scaleY;
    float p[6], m[4];
    spBone_parentTransform(bone, p);
    InheritedAxes(bone, p, m);
    bone->worldX = p[0] * x + p[1] * y + p[4];
    bone->worldY = p[2] * x + p[3] * y + p[5];
    bone->a = m[0] * la + m[1] * lc;
    bone->b = m[0] * lb + m[1] * ld;
    bone->c = m[2] * la + m[3] * lc;
    bone->d = m[2] * lb + m[3] * ld;
}

void spBone_updateAppliedTransform(spBone* bone)
{
    float p[6], m[4];
    spBone_parentTransform(bone, p);
    InheritedAxes(bone, p, m);
    const float det = p[0] * p[3] - p[1] * p[2], mdet = m[0] * m[3] - m[1] * m[2];
    if (fabsf(det) < 1e-12f || fabsf(mdet) < 1e-12f) return;
    // The origin is placed by the parent transform, the axes by the
    // inherited ones: the local values undo each.
    const float dx = bone->worldX - p[4], dy = bone->worldY - p[5];
    bone->ax = (p[3] * dx - p[1] * dy) / det;
    bone->ay = (p[0] * dy - p[2] * dx) / det;
    const float ia = m[3] / mdet, ib = -m[1] / mdet, ic = -m[2] / mdet, id = m[0] / mdet;
    const float la = ia * bone->a + ib * bone->c, lb = ia * bone->b + ib * bone->d;
    const float lc = ic * bone->a + id * bone->c, ld = ic * bone->b + id * bone->d;
    // Shear stays on the y axis; a mirrored local matrix keeps a negative y scale.
    const float rotation = atan2f(lc, la) / kDegRad;
    float shearY = skeletonmath::WrapDegrees(atan2f(ld, lb) / kDegRad - rotation - 90);
    float scaleY = sqrtf(lb * lb + ld * ld);
    if (la * ld - lb * lc < 0) {
        scaleY = -scaleY;
        shearY = skeletonmath::WrapDegrees(shearY + 180);
    }
    bone->appliedRotation = rotation;
    bone->ascaleX = sqrtf(la * la + lc * lc);
    bone->ascaleY = scaleY;
    bone->ashearX = 0;
    bone->ashearY = shearY;
}

void spBone_worldToLocal(const spBone* bone, float worldX, float worldY, float* localX, float* localY)
{
    const float det = bone->a * bone->d - bone->b * bone->c;
    const float x = worldX - bone->worldX, y = worldY - bone->worldY;
    if (fabsf(det) < 1e-12f) {
        *localX = *localY = 0;
        return;
    }
    *localX = (x * bone->d - y * bone->b) / det;
    *localY = (y * bone->a - x * bone->c) / det;
}

void spBone_localToWorld(const spBone* bone, float localX, float localY, float* worldX, float* worldY)
{
    *worldX = localX * bone->a + localY * bone->b + bone->worldX;
    *worldY = localX * bone->c + localY * bone->d + bone->worldY;
}

float spBone_getWorldRotationX(const spBone* bone) { return atan2f(bone->c, bone->a) / kDegRad; }
float spBone_getWorldScaleX(const spBone* bone) { return sqrtf(bone->a * bone->a + bone->c * bone->c); }

void spSlot_setAttachment(spSlot* slot, spAttachment* attachment)
{
    if (slot->attachment == attachment) return;
    // A linked mesh that shares its deform keys with the one it replaces
    // keeps the slot's deform.
    const spVertexAttachment* from = spVertexAttachment_deformSource(slot->attachment);
    if (!from || from != spVertexAttachment_deformSource(attachment)) slot->deform.clear();
    slot->attachment = attachment;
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

namespace {

template <typename Constraint, typename Data>
Constraint* MakeConstraint(spSkeleton* s, const Data* d)
{
    Constraint* c = new Constraint();
    c->data = d;
    for (const spBoneData* b : d->bones) c->bones.push_back(s->bones[b->index]);
    return c;
}

void ConstraintsToSetupPose(spSkeleton* s)
{
    for (spIkConstraint* c : s->ikConstraints) {
        c->mix = c->data->mix;
        c->softness = c->data->softness;
        c->bendDirection = c->data->bendDirection;
        c->compress = c->data->compress;
        c->stretch = c->data->stretch;
    }
    for (spTransformConstraint* c : s->transformConstraints) {
        c->rotateMix = c->data->rotateMix;
        c->translateMix = c->data->translateMix;
        c->scaleMix = c->data->scaleMix;
        c->shearMix = c->data->shearMix;
    }
    for (spPathConstraint* c : s->pathConstraints) {
        c->position = c->data->position;
        c->spacing = c->data->spacing;
        c->rotateMix = c->data->rotateMix;
        c->translateMix = c->data->translateMix;
    }
}

template <typename T>
bool Lists(const std::vector<const T*>& items, const T* item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

// A constraint runs when its skin requirement is met and all its bones are posed.
template <typename Constraint, typename Data>
void UpdateConstraintActive(Constraint* c, const spSkin* skin, const std::vector<const Data*>& listed, const spBone* target)
{
    c->active = (!c->data->skinRequired || (skin && Lists(listed, c->data))) && (!target || target->active);
    for (const spBone* b : c->bones) c->active = c->active && b->active;
}

// Skin-required bones and constraints follow the skin; a bone below an
// inactive bone is inactive too.
void UpdateActive(spSkeleton* s)
{
    const spSkin* skin = s->skin;
    for (spBone* b : s->bones)
        b->active = (!b->parent || b->parent->active) && (!b->data->skinRequired || (skin && Lists(skin->bones, b->data)));
    for (spIkConstraint* c : s->ikConstraints)
        UpdateConstraintActive(c, skin, skin ? skin->ikConstraints : std::vector<const spIkConstraintData*>{}, c->target);
    for (spTransformConstraint* c : s->transformConstraints)
        UpdateConstraintActive(c, skin, skin ? skin->transformConstraints : std::vector<const spTransformConstraintData*>{},
                               c->target);
    for (spPathConstraint* c : s->pathConstraints)
        UpdateConstraintActive(c, skin, skin ? skin->pathConstraints : std::vector<const spPathConstraintData*>{},
                               c->target ? c->target->bone : nullptr);
}

// The bones below the marked ones, posed again from their applied values on
// their parents' new world transforms.
void UpdateBelow(spSkeleton* s, std::vector<char>& moved)
{
    for (spBone* b : s->bones) {
        if (moved[b->data->index] || !b->parent || !moved[b->parent->data->index] || !b->active) continue;
        spBone_updateWorldTransformWith(b, b->ax, b->ay, b->appliedRotation, b->ascaleX, b->ascaleY, b->ashearX, b->ashearY);
        moved[b->data->index] = 1;
    }
}

}  // namespace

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
    for (size_t i = 0; i < data->ikConstraints.size(); ++i) {
        spIkConstraint* c = MakeConstraint<spIkConstraint>(s, data->ikConstraints[i]);
        c->target = s->bones[c->data->target->index];
        s->ikConstraints.push_back(c);
        s->constraintOrder.push_back({spConstraintRef::IK, int(i)});
    }
    for (size_t i = 0; i < data->transformConstraints.size(); ++i) {
        spTransformConstraint* c = MakeConstraint<spTransformConstraint>(s, data->transformConstraints[i]);
        c->target = s->bones[c->data->target->index];
        s->transformConstraints.push_back(c);
        s->constraintOrder.push_back({spConstraintRef::TRANSFORM, int(i)});
    }
    for (size_t i = 0; i < data->pathConstraints.size(); ++i) {
        spPathConstraint* c = MakeConstraint<spPathConstraint>(s, data->pathConstraints[i]);
        c->target = s->slots[c->data->target->index];
        s->pathConstraints.push_back(c);
        s->constraintOrder.push_back({spConstraintRef::PATH, int(i)});
    }
    auto order = [s](const spConstraintRef& r) {
        switch (r.kind) {
        case spConstraintRef::IK: return s->ikConstraints[r.index]->data->order;
        case spConstraintRef::TRANSFORM: return s->transformConstraints[r.index]->data->order;
        default: return s->pathConstraints[r.index]->data->order;
        }
    };
    std::stable_sort(s->constraintOrder.begin(), s->constraintOrder.end(),
                     [&](const spConstraintRef& a, const spConstraintRef& b) { return order(a) < order(b); });
    ConstraintsToSetupPose(s);
    UpdateActive(s);
    s->drawOrder = s->slots;
    spSkeleton_setSlotsToSetupPose(s);
    return s;
}

void spSkeleton_dispose(spSkeleton* skeleton)
{
    if (!skeleton) return;
    for (spIkConstraint* c : skeleton->ikConstraints) delete c;
    for (spTransformConstraint* c : skeleton->transformConstraints) delete c;
    for (spPathConstraint* c : skeleton->pathConstraints) delete c;
    for (spSlot* slot : skeleton->slots) delete slot;
    for (spBone* bone : skeleton->bones) delete bone;
    delete skeleton;
}

void spSkeleton_updateWorldTransform(spSkeleton* skeleton)
{
    // Bones are stored parents first, so one pass in order is enough.
    for (spBone* b : skeleton->bones)
        if (b->active) spBone_updateWorldTransformWith(b, b->x, b->y, b->rotation, b->scaleX, b->scaleY, b->shearX, b->shearY);
    if (skeleton->constraintOrder.empty()) return;
    std::vector<char> moved(skeleton->bones.size());
    for (const spConstraintRef& r : skeleton->constraintOrder) {
        std::fill(moved.begin(), moved.end(), 0);
        const std::vector<spBone*>* bones;
        switch (r.kind) {
        case spConstraintRef::IK: {
            spIkConstraint* c = skeleton->ikConstraints[r.index];
            if (!c->active) continue;
            spIkConstraint_apply(c);
            bones = &c->bones;
            break;
        }
        case spConstraintRef::TRANSFORM: {
            spTransformConstraint* c = skeleton->transformConstraints[r.index];
            if (!c->active) continue;
            spTransformConstraint_apply(c);
            bones = &c->bones;
            break;
        }
        default: {
            spPathConstraint* c = skeleton->pathConstraints[r.index];
            if (!c->active) continue;
            spPathConstraint_apply(c);
            bones = &c->bones;
            break;
        }
        }
        for (const spBone* b : *bones) moved[b->data->index] = 1;
        UpdateBelow(skeleton, moved);
    }
}

void spSkeleton_setBonesToSetupPose(spSkeleton* skeleton)
{
    for (spBone* bone : skeleton->bones) spBone_setToSetupPose(bone);
    ConstraintsToSetupPose(skeleton);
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
    UpdateActive(skeleton);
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

template <typename Constraint>
static Constraint* FindConstraint(const std::vector<Constraint*>& items, const char* name)
{
    if (!name) return nullptr;
    for (Constraint* c : items)
        if (c->data->name == name) return c;
    return nullptr;
}

spIkConstraint* spSkeleton_findIkConstraint(const spSkeleton* skeleton, const char* name)
{
    return FindConstraint(skeleton->ikConstraints, name);
}
spTransformConstraint* spSkeleton_findTransformConstraint(const spSkeleton* skeleton, const char* name)
{
    return FindConstraint(skeleton->transformConstraints, name);
}
spPathConstraint* spSkeleton_findPathConstraint(const spSkeleton* skeleton, const char* name)
{
    return FindConstraint(skeleton->pathConstraints, name);
}

spSlot* spSkeleton_findSlot(const spSkeleton* skeleton, const char* name)
{
    if (!name) return nullptr;
    for (spSlot* slot : skeleton->slots)
        if (slot->data->name == name) return slot;
    return nullptr;
}
