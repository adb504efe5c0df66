// Path attachments and path constraints. A path is a run of cubic Bezier
// curves; it is measured by flattening each curve into short chords, so a
// distance along it maps to a curve parameter (at constant speed, or, when
// the path asks for it, evenly in the parameter over the setup lengths).
// The constraint places its bones at distances along the path and turns them
// along its tangent or toward the next bone.
#include <algorithm>
#include <cmath>

#include "physics/skeleton/Skeleton_Math.h"

namespace {

using namespace skeletonmath;

constexpr int kChords = 32;

struct Curve {
    float x[4], y[4];
    // Length at the end of each chord, from the curve's start.
    float chord[kChords];

    void Point(float t, float* px, float* py, float* angle) const
    {
        const float u = 1 - t;
        const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        *px = w0 * x[0] + w1 * x[1] + w2 * x[2] + w3 * x[3];
        *py = w0 * y[0] + w1 * y[1] + w2 * y[2] + w3 * y[3];
        // The derivative; at a degenerate end the chord toward the other end.
        float dx = 3 * (u * u * (x[1] - x[0]) + 2 * u * t * (x[2] - x[1]) + t * t * (x[3] - x[2]));
        float dy = 3 * (u * u * (y[1] - y[0]) + 2 * u * t * (y[2] - y[1]) + t * t * (y[3] - y[2]));
        if (dx * dx + dy * dy < 1e-12f) {
            dx = x[3] - x[0];
            dy = y[3] - y[0];
        }
        *angle = atan2f(dy, dx);
    }

    void Measure()
    {
        float lx = x[0], ly = y[0], total = 0, a;
        for (int i = 0; i < kChords; ++i) {
            float px, py;
            Point(float(i + 1) / kChords, &px, &py, &a);
            total += sqrtf((px - lx) * (px - lx) + (py - ly) * (py - ly));
            chord[i] = total;
            lx = px;
            ly = py;
        }
    }

    float Length() const { return chord[kChords - 1]; }

    // The parameter at a length along this curve.
    float ParameterAt(float length) const
    {
        const float* end = std::lower_bound(chord, chord + kChords, length);
        const int i = std::min(int(end - chord), kChords - 1);
        const float from = i ? chord[i - 1] : 0, span = chord[i] - from;
        const float f = span > 0 ? (length - from) / span : 0;
        return (float(i) + std::clamp(f, 0.0f, 1.0f)) / kChords;
    }
};

struct PathShape {
    std::vector<Curve> curves;
    std::vector<float> ends;  // world length at the end of each curve
    float total = 0;

    PathShape(const spPathAttachment* path, const spSlot* slot)
    {
        const int floats = path->worldVerticesLength;
        const int points = floats / 2;
        if (points < 4 || points % 3 != 0) return;
        std::vector<float> w(static_cast<size_t>(floats));
        spVertexAttachment_computeWorldVertices(path, slot, 0, floats, w.data(), 0, 2);
        // Each point is stored as (in handle, point, out handle).
        const int anchors = points / 3;
        const int count = path->closed ? anchors : anchors - 1;
        for (int i = 0; i < count; ++i) {
            const int p[4] = {3 * i + 1, 3 * i + 2, (3 * i + 3) % points, (3 * i + 4) % points};
            Curve c;
            for (int k = 0; k < 4; ++k) {
                c.x[k] = w[size_t(2 * p[k])];
                c.y[k] = w[size_t(2 * p[k] + 1)];
            }
            c.Measure();
            total += c.Length();
            curves.push_back(c);
            ends.push_back(total);
        }
    }

    // Curve index and parameter at a distance within [0, total].
    void Locate(const spPathAttachment* path, float s, int* curve, float* t) const
    {
        const std::vector<float>& setup = path->lengths;
        if (!path->constantSpeed && setup.size() >= curves.size() && setup.back() > 0 && total > 0) {
            // Evenly in the parameter over each curve's share of the setup length.
            const float at = s / total * setup[curves.size() - 1];
            int i = int(std::lower_bound(setup.begin(), setup.begin() + long(curves.size()), at) - setup.begin());
            i = std::min(i, int(curves.size()) - 1);
            const float from = i ? setup[size_t(i - 1)] : 0, span = setup[size_t(i)] - from;
            *curve = i;
            *t = span > 0 ? std::clamp((at - from) / span, 0.0f, 1.0f) : 0;
            return;
        }
        int i = int(std::lower_bound(ends.begin(), ends.end(), s) - ends.begin());
        i = std::min(i, int(curves.size()) - 1);
        *curve = i;
        *t = curves[size_t(i)].ParameterAt(s - (i ? ends[size_t(i - 1)] : 0));
    }

    void At(const spPathAttachment* path, float s, float* x, float* y, float* angle) const
    {
        if (path->closed) {
            s = fmodf(s, total);
            if (s < 0) s += total;
        } else if (s < 0 || s > total) {
            // Straight on from the nearer end.
            const bool before = s < 0;
            curves[before ? 0 : curves.size() - 1].Point(before ? 0.0f : 1.0f, x, y, angle);
            const float past = before ? s : s - total;
            *x += cosf(*angle) * past;
            *y += sinf(*angle) * past;
            return;
        }
        int i;
        float t;
        Locate(path, s, &i, &t);
        curves[size_t(i)].Point(t, x, y, angle);
    }
};

}  // namespace

float spPathAttachment_worldLength(const spPathAttachment* path, const spSlot* slot)
{
    return PathShape(path, slot).total;
}

void spPathAttachment_pointsAt(const spPathAttachment* path, const spSlot* slot, const std::vector<float>& distances,
                               std::vector<float>* out)
{
    out->clear();
    const PathShape shape(path, slot);
    if (shape.curves.empty()) return;
    for (float s : distances) {
        float x, y, angle;
        shape.At(path, s, &x, &y, &angle);
        out->insert(out->end(), {x, y, angle});
    }
}

void spPathConstraint_apply(spPathConstraint* self)
{
    const spAttachment* a = self->target->attachment;
    if (!a || a->type != SP_ATTACHMENT_PATH || (self->rotateMix == 0 && self->translateMix == 0)) return;
    const spPathAttachment* path = static_cast<const spPathAttachment*>(a);
    const spPathConstraintData* d = self->data;
    const PathShape shape(path, self->target);
    if (shape.curves.empty()) return;
    const size_t n = self->bones.size();
    const bool chain = d->rotateMode != SP_ROTATE_MODE_TANGENT;
    // Where each bone sits along the path, plus the point after the last
    // bone that a chain turns its last bone toward.
    std::vector<float> along(n + 1);
    float s = d->positionMode == SP_POSITION_MODE_PERCENT ? self->position * shape.total : self->position;
    for (size_t i = 0; i <= n; ++i) {
        along[i] = s;
        if (i == n) break;
        const spBone* b = self->bones[i];
        switch (d->spacingMode) {
        case SP_SPACING_MODE_LENGTH: s += b->data->length * spBone_getWorldScaleX(b) + self->spacing; break;
        case SP_SPACING_MODE_FIXED: s += self->spacing; break;
        default: s += self->spacing * shape.total; break;
        }
    }
    std::vector<float> points(3 * (n + 1));
    for (size_t i = 0; i <= n; ++i) shape.At(path, along[i], &points[3 * i], &points[3 * i + 1], &points[3 * i + 2]);
    const spBone* slotBone = self->target->bone;
    const float reflect = slotBone->a * slotBone->d - slotBone->b * slotBone->c < 0 ? -kDegRad : kDegRad;
    for (size_t i = 0; i < n; ++i) {
        spBone* b = self->bones[i];
        const float* p = &points[3 * i];
        b->worldX += (p[0] - b->worldX) * self->translateMix;
        b->worldY += (p[1] - b->worldY) * self->translateMix;
        if (self->rotateMix != 0) {
            float want = p[2];
            if (chain) {
                const float dx = p[3] - b->worldX, dy = p[4] - b->worldY;
                want = atan2f(dy, dx);
                const float length = b->data->length * spBone_getWorldScaleX(b);
                if (d->rotateMode == SP_ROTATE_MODE_CHAIN_SCALE && length > 1e-5f) {
                    const float f = (sqrtf(dx * dx + dy * dy) / length - 1) * self->rotateMix + 1;
                    b->a *= f;
                    b->c *= f;
                }
            }
            TurnWorld(b, WrapRadians(want + d->offsetRotation * reflect - atan2f(b->c, b->a)) * self->rotateMix);
        }
        spBone_updateAppliedTransform(b);
    }
}
