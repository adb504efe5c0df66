// IK and transform constraints. IK turns one bone to point at its target, or
// a parent and child so the child's tip reaches it (the two-bone solution by
// the law of cosines); a transform constraint moves bones toward the target
// bone's world or local transform. Both mix with the animated pose by their
// mix values and leave the bones' local animated pose untouched: they write
// the applied values and the world transform only.
#include <cmath>

#include "physics/skeleton/Skeleton_Math.h"

namespace {

using namespace skeletonmath;

constexpr float kEpsilon = 1e-5f;

// A world offset in the space the bone's local axes live in: its parent's,
// less what the bone does not inherit.
void ToAxesSpace(const spBone* bone, float dx, float dy, float* lx, float* ly)
{
    float m[4];
    spBone_inheritedAxes(bone, m);
    const float det = m[0] * m[3] - m[1] * m[2];
    if (fabsf(det) < 1e-12f) {
        *lx = *ly = 0;
        return;
    }
    *lx = (dx * m[3] - dy * m[1]) / det;
    *ly = (dy * m[0] - dx * m[2]) / det;
}

// The rotation that lays the bone's x axis along world direction (dx, dy).
float AimAt(const spBone* bone, float dx, float dy)
{
    float lx, ly;
    ToAxesSpace(bone, dx, dy, &lx, &ly);
    // Within its axes the bone's x axis lies at rotation + shear x.
    const float rotation = atan2f(ly, lx) / kDegRad - bone->ashearX;
    return bone->ascaleX < 0 ? rotation + 180 : rotation;
}

void Pose(spBone* b, float rotation, float scaleX, float scaleY)
{
    spBone_updateWorldTransformWith(b, b->ax, b->ay, rotation, scaleX, scaleY, b->ashearX, b->ashearY);
}

// ---- IK -------------------------------------------------------------------------

void IkOne(spBone* bone, float targetX, float targetY, bool compress, bool stretch, bool uniform, float mix)
{
    float dx, dy;
    ToAxesSpace(bone, targetX - bone->worldX, targetY - bone->worldY, &dx, &dy);
    float rotation = AimAt(bone, targetX - bone->worldX, targetY - bone->worldY);
    rotation = bone->appliedRotation + WrapDegrees(rotation - bone->appliedRotation) * mix;
    float sx = bone->ascaleX, sy = bone->ascaleY;
    const float reach = bone->data->length * fabsf(sx);
    if ((compress || stretch) && reach > kEpsilon) {
        const float distance = sqrtf(dx * dx + dy * dy);
        if ((compress && distance < reach) || (stretch && distance > reach)) {
            const float s = (distance / reach - 1) * mix + 1;
            sx *= s;
            if (uniform) sy *= s;
        }
    }
    Pose(bone, rotation, sx, sy);
}

// A distance past (reach - softness) eases in so the chain only straightens
// fully once the target is softness beyond its reach.
float Soften(float distance, float reach, float softness)
{
    if (softness <= 0) return distance;
    const float start = reach - softness;
    if (distance <= start) return distance;
    const float over = distance - start;
    if (over >= 2 * softness) return reach;
    return start + over - over * over / (4 * softness);
}

float Acos(float v) { return acosf(v < -1 ? -1 : (v > 1 ? 1 : v)); }

// The world length of the child's x axis over its bone length, seen in the
// parent's axes space: for a child that does not inherit fully, whose reach
// does not follow the parent's scale.
float OwnReach(const spBone* parent, const spBone* child)
{
    float lx, ly;
    ToAxesSpace(parent, child->a * child->data->length, child->c * child->data->length, &lx, &ly);
    return sqrtf(lx * lx + ly * ly);
}

void IkTwo(spBone* parent, spBone* child, float targetX, float targetY, int bend, bool stretch, float softness, float mix)
{
    float dx, dy;
    ToAxesSpace(parent, targetX - parent->worldX, targetY - parent->worldY, &dx, &dy);
    const float distance = sqrtf(dx * dx + dy * dy);
    const bool childFollows = child->data->transformMode == SP_TRANSFORMMODE_NORMAL;
    const float ownReach = childFollows ? 0 : OwnReach(parent, child);
    float psx = parent->ascaleX;
    // In the parent's axes space: the first segment runs from the parent to
    // the child's origin, the second along the child's x axis.
    auto segments = [&](float* l1, float* angle1, float* l2) {
        const float ux = psx * child->ax, uy = parent->ascaleY * child->ay;
        *l1 = sqrtf(ux * ux + uy * uy);
        *angle1 = atan2f(uy, ux);
        *l2 = childFollows ? child->data->length * fabsf(child->ascaleX * psx) : ownReach;
    };
    float l1, a1, l2;
    segments(&l1, &a1, &l2);
    if (l1 < kEpsilon) {
        IkOne(parent, targetX, targetY, false, stretch, false, mix);
        return;
    }
    float d = distance;
    if (stretch && distance > l1 + l2 && l1 + l2 > kEpsilon) {
        psx *= (distance / (l1 + l2) - 1) * mix + 1;
        segments(&l1, &a1, &l2);
    } else {
        d = Soften(distance, l1 + l2, softness);
    }
    d = fmaxf(fabsf(l1 - l2), fminf(d, l1 + l2));
    const float sign = bend < 0 ? -1.0f : 1.0f;
    // Interior angles at the parent and at the child's joint.
    const float atParent = d > kEpsilon ? Acos((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d)) : 0;
    const float atJoint = l2 > kEpsilon ? Acos((l1 * l1 + l2 * l2 - d * d) / (2 * l1 * l2)) : kPi;
    const float toTarget = atan2f(dy, dx);
    // Bending the positive way turns the child anticlockwise from the
    // parent, which puts the joint on the clockwise side of the line.
    const float upper = toTarget - sign * atParent;
    const float lower = upper + sign * (kPi - atJoint);
    const float parentRotation = (upper - a1) / kDegRad - parent->ashearX;
    // The space the solved angles lie in, to turn them back into the world.
    float m[4];
    spBone_inheritedAxes(parent, m);
    Pose(parent, parent->appliedRotation + WrapDegrees(parentRotation - parent->appliedRotation) * mix, psx,
         parent->ascaleY);
    // A child that turns with its parent is turned relative to it; one that
    // does not is aimed along the solved direction in its own axes.
    const float childRotation =
        childFollows ? (lower - upper + a1) / kDegRad - child->ashearX
                     : AimAt(child, m[0] * cosf(lower) + m[1] * sinf(lower), m[2] * cosf(lower) + m[3] * sinf(lower));
    Pose(child, child->appliedRotation + WrapDegrees(childRotation - child->appliedRotation) * mix, child->ascaleX,
         child->ascaleY);
}

// ---- transform ------------------------------------------------------------------

// Sets the angle of the bone's world y axis, keeping its length.
void SetYAxis(spBone* b, float angle)
{
    const float s = sqrtf(b->b * b->b + b->d * b->d);
    b->b = cosf(angle) * s;
    b->d = sinf(angle) * s;
}

void ScaleAxes(spBone* b, float sx, float sy)
{
    b->a *= sx;
    b->c *= sx;
    b->b *= sy;
    b->d *= sy;
}

void TransformWorld(spTransformConstraint* self)
{
    const spTransformConstraintData* d = self->data;
    const spBone* t = self->target;
    // Offsets are given in the skeleton's own orientation: a mirrored target
    // turns them the other way.
    const bool mirrored = t->a * t->d - t->b * t->c < 0;
    const float reflect = mirrored ? -kDegRad : kDegRad;
    const float offsetRotation = d->offsetRotation * reflect, offsetShearY = d->offsetShearY * reflect;
    const float targetRotation = atan2f(t->c, t->a);
    const float targetShear = atan2f(t->d, t->b) - targetRotation - (mirrored ? -kPi / 2 : kPi / 2);
    const float targetScaleX = sqrtf(t->a * t->a + t->c * t->c), targetScaleY = sqrtf(t->b * t->b + t->d * t->d);
    float tx, ty;
    spBone_localToWorld(t, d->offsetX, d->offsetY, &tx, &ty);
    for (spBone* b : self->bones) {
        if (self->rotateMix != 0) {
            const float r = d->relative ? targetRotation + offsetRotation
                                        : WrapRadians(targetRotation - atan2f(b->c, b->a) + offsetRotation);
            TurnWorld(b, r * self->rotateMix);
        }
        if (self->translateMix != 0) {
            if (d->relative) {
                // The target's own translation (and the offset) added on.
                float p[6];
                spBone_parentTransform(t, p);
                const float ox = p[0] * t->ax + p[1] * t->ay + t->a * d->offsetX + t->b * d->offsetY;
                const float oy = p[2] * t->ax + p[3] * t->ay + t->c * d->offsetX + t->d * d->offsetY;
                b->worldX += ox * self->translateMix;
                b->worldY += oy * self->translateMix;
            } else {
                b->worldX += (tx - b->worldX) * self->translateMix;
                b->worldY += (ty - b->worldY) * self->translateMix;
            }
        }
        if (self->scaleMix > 0) {
            const float sx = sqrtf(b->a * b->a + b->c * b->c), sy = sqrtf(b->b * b->b + b->d * b->d);
            float fx = 1, fy = 1;
            if (d->relative) {
                fx = (targetScaleX - 1 + d->offsetScaleX) * self->scaleMix + 1;
                fy = (targetScaleY - 1 + d->offsetScaleY) * self->scaleMix + 1;
            } else {
                if (sx > kEpsilon) fx = (sx + (targetScaleX + d->offsetScaleX - sx) * self->scaleMix) / sx;
                if (sy > kEpsilon) fy = (sy + (targetScaleY + d->offsetScaleY - sy) * self->scaleMix) / sy;
            }
            ScaleAxes(b, fx, fy);
        }
        if (self->shearMix > 0) {
            const float xAngle = atan2f(b->c, b->a), yAngle = atan2f(b->d, b->b);
            const float shear = yAngle - xAngle - (mirrored ? -kPi / 2 : kPi / 2);
            const float want = d->relative ? shear + (targetShear + offsetShearY) * self->shearMix
                                           : shear + WrapRadians(targetShear + offsetShearY - shear) * self->shearMix;
            SetYAxis(b, yAngle + want - shear);
        }
        spBone_updateAppliedTransform(b);
    }
}

void TransformLocal(spTransformConstraint* self)
{
    const spTransformConstraintData* d = self->data;
    const spBone* t = self->target;
    for (spBone* b : self->bones) {
        float rotation = b->appliedRotation, x = b->ax, y = b->ay;
        float sx = b->ascaleX, sy = b->ascaleY, shearY = b->ashearY;
        if (d->relative) {
            rotation += (t->appliedRotation + d->offsetRotation) * self->rotateMix;
            x += (t->ax + d->offsetX) * self->translateMix;
            y += (t->ay + d->offsetY) * self->translateMix;
            sx *= (t->ascaleX - 1 + d->offsetScaleX) * self->scaleMix + 1;
            sy *= (t->ascaleY - 1 + d->offsetScaleY) * self->scaleMix + 1;
            shearY += (t->ashearY + d->offsetShearY) * self->shearMix;
        } else {
            rotation += WrapDegrees(t->appliedRotation + d->offsetRotation - rotation) * self->rotateMix;
            x += (t->ax + d->offsetX - x) * self->translateMix;
            y += (t->ay + d->offsetY - y) * self->translateMix;
            sx += (t->ascaleX + d->offsetScaleX - sx) * self->scaleMix;
            sy += (t->ascaleY + d->offsetScaleY - sy) * self->scaleMix;
            shearY += WrapDegrees(t->ashearY + d->offsetShearY - shearY) * self->shearMix;
        }
        spBone_updateWorldTransformWith(b, x, y, rotation, sx, sy, b->ashearX, shearY);
    }
}

}  // namespace

void spIkConstraint_apply(spIkConstraint* self)
{
    if (self->mix == 0 || self->bones.empty()) return;
    const spBone* t = self->target;
    if (self->bones.size() == 1)
        IkOne(self->bones[0], t->worldX, t->worldY, self->compress, self->stretch, self->data->uniform, self->mix);
    else
        IkTwo(self->bones[0], self->bones[1], t->worldX, t->worldY, self->bendDirection, self->stretch, self->softness,
              self->mix);
}

void spTransformConstraint_apply(spTransformConstraint* self)
{
    if (self->data->local) TransformLocal(self);
    else TransformWorld(self);
}
