// A source's gains for one block: listener space, distance, cone, gain
// limits, doppler and panning, all in single precision.
#include <cmath>

#include "audio/mixer/Mixer_Device.h"
#include "audio/mixer/Mixer_Mix.h"

namespace {
struct Vec3 {
    float x, y, z;
};

Vec3 Load(const float v[3]) { return Vec3{v[0], v[1], v[2]}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Length(Vec3 v) { return std::sqrt(Dot(v, v)); }

// A zero vector stays zero.
Vec3 Normalised(Vec3 v)
{
    const float length = Length(v);
    if (length > 0.0f) return Vec3{v.x / length, v.y / length, v.z / length};
    return v;
}

// The listener's axes: right, up and at.
struct ListenerSpace {
    Vec3 right, up, at;
    Vec3 Map(Vec3 v) const { return Vec3{Dot(right, v), Dot(up, v), -Dot(at, v)}; }
};

ListenerSpace SpaceOf(const MixerListener& listener)
{
    ListenerSpace space;
    space.at = Normalised(Load(listener.at));
    space.up = Normalised(Load(listener.up));
    space.right = Normalised(Cross(space.at, space.up));
    return space;
}

// The source's vectors and the listener's velocity, in listener space.
struct SourceGeometry {
    Vec3 position, direction, velocity, listenerVelocity;
};

SourceGeometry GeometryOf(const MixerSource* source, const MixerListener& listener)
{
    SourceGeometry g;
    if (source->relative) {
        g.position = Load(source->position);
        g.direction = Load(source->direction);
        g.velocity = Load(source->velocity);
        g.listenerVelocity = Vec3{0.0f, 0.0f, 0.0f};
        return g;
    }
    const ListenerSpace space = SpaceOf(listener);
    const Vec3 d{source->position[0] - listener.position[0], source->position[1] - listener.position[1],
                 source->position[2] - listener.position[2]};
    g.position = space.Map(d);
    g.direction = space.Map(Load(source->direction));
    g.velocity = space.Map(Load(source->velocity));
    g.listenerVelocity = space.Map(Load(listener.velocity));
    return g;
}

float InverseDistance(float dist, float r, float f)
{
    const float denominator = r + f * (dist - r);
    return (r > 0.0f && denominator > 0.0f) ? r / denominator : 1.0f;
}

float LinearDistance(float dist, float r, float m, float f)
{
    if (m == r) return 1.0f;
    return 1.0f - f * (std::fmin(dist, m) - r) / (m - r);
}

float ExponentDistance(float dist, float r, float f)
{
    return (dist > 0.0f && r > 0.0f) ? std::pow(dist / r, -f) : 1.0f;
}

float DistanceAttenuation(const MixerSource* s, float dist)
{
    const float r = s->referenceDistance, m = s->maxDistance, f = s->rolloffFactor;
    int32_t model = s->distanceModel;
    if (model == AL_INVERSE_DISTANCE_CLAMPED || model == AL_LINEAR_DISTANCE_CLAMPED ||
        model == AL_EXPONENT_DISTANCE_CLAMPED) {
        if (m < r) return 1.0f;
        dist = std::fmin(std::fmax(dist, r), m);
        --model;  // each clamped model follows its unclamped twin
    }
    switch (model) {
    case AL_INVERSE_DISTANCE: return InverseDistance(dist, r, f);
    case AL_LINEAR_DISTANCE: return LinearDistance(dist, r, m, f);
    case AL_EXPONENT_DISTANCE: return ExponentDistance(dist, r, f);
    default: return 1.0f;
    }
}

float ConeGain(const MixerSource* s, Vec3 toListener, Vec3 direction)
{
    // Rounding can push the cosine just past 1; the angle is then 0 or 180.
    const float cosine = std::fmax(-1.0f, std::fmin(1.0f, Dot(toListener, direction)));
    const float angle = std::acos(cosine) * 180.0f / 3.1415927f;
    const float inner = s->coneInnerAngle, outer = s->coneOuterAngle;
    if (angle >= inner && angle <= outer) {
        // Equal angles leave no band to interpolate over.
        if (outer == inner) return 1.0f;
        return 1.0f + (s->coneOuterGain - 1.0f) * (angle - inner) / (outer - inner);
    }
    return angle > outer ? s->coneOuterGain : 1.0f;
}

float LimitedVelocity(float v, float limit)
{
    if (v >= limit) return limit - 1.0f;
    if (v <= -limit) return 1.0f - limit;
    return v;
}

float DopplerRatio(const MixerSource* s, const MixerContext* context, Vec3 toListener, const SourceGeometry& g)
{
    const float factor = s->dopplerFactor * context->dopplerFactor;
    if (factor == 0.0f) return 1.0f;
    const float speed = context->speedOfSound * context->dopplerVelocity;
    const float limit = speed / factor;
    const float vs = LimitedVelocity(Dot(toListener, g.velocity), limit);
    const float vl = LimitedVelocity(Dot(toListener, g.listenerVelocity), limit);
    return (speed - vl * factor) / (speed - vs * factor);
}

// The pan position of the source's heading on the horizontal plane, and how
// far out it is (1 on or beyond the unit circle).
struct Pan {
    int position;
    float directionGain;
};

Pan PanOf(Vec3 p, float dist, float referenceDistance)
{
    const float n = std::fmax(dist, referenceDistance);
    float x = 0.0f, z = 0.0f;
    if (n > 0.0f) {
        x = p.x / n;
        z = p.z / n;
    }
    const float s = std::fabs(z) + std::fabs(x);
    int position = 0;
    // The quotient is NaN only for a NaN geometry, which pans straight ahead.
    const float quarter = s > 0.0f ? std::fabs(x) * 128.0f / s + 0.5f : 0.0f;
    if (quarter == quarter) position = int(quarter);
    if (-z < 0.0f) position = 256 - position;
    if (x < 0.0f) position = 512 - position;
    return Pan{position & (kMixerPanPositions - 1), std::sqrt(x * x + z * z)};
}
}  // namespace

void Mixer_CalcSourceParams(const MixerSource* source, const MixerContext* context, const ALCdevice_struct* device,
                            float gain, MixerGains* out)
{
    const SourceGeometry g = GeometryOf(source, context->listener);
    const Vec3 toListener = Normalised(Vec3{-g.position.x, -g.position.y, -g.position.z});
    const Vec3 direction = Normalised(g.direction);
    const float dist = Length(g.position);

    float level = ConeGain(source, toListener, direction) * DistanceAttenuation(source, dist) * gain;
    level = std::fmin(level, source->maxGain);
    level = std::fmax(level, source->minGain);
    level *= context->listener.gain;

    const int32_t outputs = device->outputChannels;
    for (int32_t i = 0; i < MIXER_CHANNEL_COUNT; ++i) out->gains[i] = 0.0f;
    if (source->unpanned) {
        out->dopplerRatio = 1.0f;
        for (int32_t i = 0; i < outputs && i < MIXER_CHANNEL_COUNT; ++i) out->gains[i] = level;
        return;
    }
    out->dopplerRatio = DopplerRatio(source, context, toListener, g);

    const Pan pan = PanOf(g.position, dist, source->referenceDistance);
    const float ambient = 1.0f / std::sqrt(float(outputs));
    const float* row = device->panning[pan.position];
    for (int32_t i = 0; i < outputs && i < MIXER_CHANNEL_COUNT; ++i) {
        const int32_t channel = device->speakerOrder[i];
        if (channel == MIXER_LFE) out->gains[i] = level;
        else out->gains[i] = (row[channel] * pan.directionGain + ambient * (1.0f - pan.directionGain)) * level;
    }
}
