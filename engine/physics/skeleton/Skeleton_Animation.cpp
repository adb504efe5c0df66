// Animations (keyed timelines applied to a skeleton at a time) and the
// animation state: tracks, looping, crossfades by the mix table, keyed events.
#include <algorithm>
#include <cmath>

#include "physics/skeleton/Skeleton_Runtime.h"

namespace {

// Index of the last key at or before the time (-1 before the first key).
int KeyAt(const std::vector<float>& times, float time)
{
    const auto it = std::upper_bound(times.begin(), times.end(), time);
    return static_cast<int>(it - times.begin()) - 1;
}

// Key k, the next key and the curved percent between them; false before the first.
bool Span(const spTimeline* t, float time, int* k, float* percent)
{
    *k = KeyAt(t->times, time);
    if (*k < 0) return false;
    *percent = 0;
    const size_t n = t->times.size();
    if (static_cast<size_t>(*k) + 1 < n) {
        const float t0 = t->times[*k], t1 = t->times[*k + 1];
        const float p = t1 > t0 ? (time - t0) / (t1 - t0) : 0.0f;
        *percent = spCurve_apply(t->curves[*k], p < 0 ? 0 : (p > 1 ? 1 : p));
    }
    return true;
}

// The keyed values at the time, between key k and the next.
void Interpolate(const spTimeline* t, int k, float percent, float* out)
{
    const int w = t->valuesPerKey;
    // A deform of an attachment without vertices keys nothing.
    if (w == 0) return;
    const float* a = &t->values[static_cast<size_t>(k) * w];
    const bool last = static_cast<size_t>(k) + 1 >= t->times.size();
    const float* b = last ? a : a + w;
    for (int i = 0; i < w; ++i) out[i] = a[i] + (b[i] - a[i]) * percent;
}

float WrapAngle(float degrees)
{
    degrees = fmodf(degrees, 360.0f);
    if (degrees > 180) degrees -= 360;
    if (degrees < -180) degrees += 360;
    return degrees;
}

void Mix(float* value, float target, float alpha) { *value += (target - *value) * alpha; }

void MixColor(spColor* c, const float* v, float alpha)
{
    Mix(&c->r, v[0], alpha);
    Mix(&c->g, v[1], alpha);
    Mix(&c->b, v[2], alpha);
    Mix(&c->a, v[3], alpha);
}

void ApplyBone(const spTimeline* t, spBone* bone, const float* v, float alpha)
{
    const spBoneData* d = bone->data;
    switch (t->type) {
    case SP_TIMELINE_ROTATE:
        bone->rotation += WrapAngle(d->rotation + v[0] - bone->rotation) * alpha;
        break;
    case SP_TIMELINE_TRANSLATE:
        Mix(&bone->x, d->x + v[0], alpha);
        Mix(&bone->y, d->y + v[1], alpha);
        break;
    case SP_TIMELINE_SCALE:
        Mix(&bone->scaleX, d->scaleX * v[0], alpha);
        Mix(&bone->scaleY, d->scaleY * v[1], alpha);
        break;
    default:
        Mix(&bone->shearX, d->shearX + v[0], alpha);
        Mix(&bone->shearY, d->shearY + v[1], alpha);
        break;
    }
}

void ApplyDeform(const spTimeline* t, spSlot* slot, int k, float percent, float alpha)
{
    const spVertexAttachment* a = t->attachment;
    // A linked mesh that inherits deform follows its parent's keys.
    if (spVertexAttachment_deformSource(slot->attachment) != a) return;
    std::vector<float> delta(t->valuesPerKey);
    Interpolate(t, k, percent, delta.data());
    const bool plain = a->bones.empty();
    if (plain && delta.size() != a->vertices.size()) return;
    std::vector<float> target(delta);
    if (plain)
        for (size_t i = 0; i < target.size(); ++i) target[i] += a->vertices[i];
    if (slot->deform.size() != target.size() || alpha >= 1) {
        if (slot->deform.size() != target.size()) slot->deform = plain ? a->vertices : std::vector<float>(target.size());
        if (alpha >= 1) {
            slot->deform = target;
            return;
        }
    }
    for (size_t i = 0; i < target.size(); ++i) Mix(&slot->deform[i], target[i], alpha);
}

void ApplyTimeline(const spTimeline* t, spSkeleton* skeleton, float time, float alpha)
{
    int k;
    float percent;
    if (t->type == SP_TIMELINE_EVENT || !Span(t, time, &k, &percent)) return;
    float v[8];
    switch (t->type) {
    case SP_TIMELINE_ROTATE:
    case SP_TIMELINE_TRANSLATE:
    case SP_TIMELINE_SCALE:
    case SP_TIMELINE_SHEAR:
        if (t->type == SP_TIMELINE_ROTATE && static_cast<size_t>(k) + 1 < t->times.size()) {
            // Rotation takes the short way between keys.
            const float a = t->values[k];
            v[0] = a + WrapAngle(t->values[k + 1] - a) * percent;
        } else {
            Interpolate(t, k, percent, v);
        }
        ApplyBone(t, skeleton->bones[t->index], v, alpha);
        break;
    case SP_TIMELINE_COLOR:
        Interpolate(t, k, percent, v);
        MixColor(&skeleton->slots[t->index]->color, v, alpha);
        break;
    case SP_TIMELINE_TWOCOLOR: {
        Interpolate(t, k, percent, v);
        spSlot* slot = skeleton->slots[t->index];
        MixColor(&slot->color, v, alpha);
        Mix(&slot->darkColor.r, v[4], alpha);
        Mix(&slot->darkColor.g, v[5], alpha);
        Mix(&slot->darkColor.b, v[6], alpha);
        slot->hasDarkColor = true;
        break;
    }
    case SP_TIMELINE_ATTACHMENT: {
        spSlot* slot = skeleton->slots[t->index];
        const char* name = t->hasName[k] ? t->names[k].c_str() : nullptr;
        spSlot_setAttachment(slot, spSkeleton_getAttachmentForSlotIndex(skeleton, t->index, name));
        break;
    }
    case SP_TIMELINE_DEFORM:
        ApplyDeform(t, skeleton->slots[t->index], k, percent, alpha);
        break;
    case SP_TIMELINE_DRAWORDER: {
        const std::vector<int>& order = t->drawOrders[k];
        if (order.empty()) {
            skeleton->drawOrder = skeleton->slots;
        } else {
            for (size_t i = 0; i < order.size(); ++i) skeleton->drawOrder[i] = skeleton->slots[order[i]];
        }
        break;
    }
    case SP_TIMELINE_IKCONSTRAINT: {
        Interpolate(t, k, percent, v);
        spIkConstraint* c = skeleton->ikConstraints[t->index];
        Mix(&c->mix, v[0], alpha);
        Mix(&c->softness, v[1], alpha);
        // The switches are stepped: they take the key's value.
        const float* key = &t->values[static_cast<size_t>(k) * t->valuesPerKey];
        c->bendDirection = key[2] < 0 ? -1 : 1;
        c->compress = key[3] != 0;
        c->stretch = key[4] != 0;
        break;
    }
    case SP_TIMELINE_TRANSFORMCONSTRAINT: {
        Interpolate(t, k, percent, v);
        spTransformConstraint* c = skeleton->transformConstraints[t->index];
        Mix(&c->rotateMix, v[0], alpha);
        Mix(&c->translateMix, v[1], alpha);
        Mix(&c->scaleMix, v[2], alpha);
        Mix(&c->shearMix, v[3], alpha);
        break;
    }
    case SP_TIMELINE_PATHCONSTRAINTPOSITION:
    case SP_TIMELINE_PATHCONSTRAINTSPACING:
    case SP_TIMELINE_PATHCONSTRAINTMIX: {
        Interpolate(t, k, percent, v);
        spPathConstraint* c = skeleton->pathConstraints[t->index];
        if (t->type == SP_TIMELINE_PATHCONSTRAINTPOSITION) {
            Mix(&c->position, v[0], alpha);
        } else if (t->type == SP_TIMELINE_PATHCONSTRAINTSPACING) {
            Mix(&c->spacing, v[0], alpha);
        } else {
            Mix(&c->rotateMix, v[0], alpha);
            Mix(&c->translateMix, v[1], alpha);
        }
        break;
    }
    case SP_TIMELINE_EVENT: break;
    }
}

// Keys of the event timeline in (from, to], the animation repeated when looping.
void CollectEvents(const spTimeline* t, float duration, bool loop, float from, float to, std::vector<spEvent*>* out)
{
    if (to < from) return;
    if (!loop || duration <= 0) {
        for (spEvent* e : t->events)
            if (e->time > from && e->time <= to) out->push_back(e);
        return;
    }
    // At most two passes through the loop per apply keep a long jump bounded.
    double first = floor(std::max(from, 0.0f) / duration);
    const double last = floor(to / duration);
    if (last - first > 2) first = last - 2;
    for (double k = first; k <= last; ++k)
        for (spEvent* e : t->events) {
            const double at = k * duration + e->time;
            if (at > from && at <= to && e->time < duration) out->push_back(e);
        }
}

}  // namespace

float spCurve_apply(const spCurve& curve, float percent)
{
    if (curve.kind == spCurve::STEPPED) return 0;
    if (curve.kind == spCurve::LINEAR) return percent;
    // Bezier from (0,0) to (1,1): find the parameter whose x is the percent.
    float lo = 0, hi = 1, s = percent;
    for (int i = 0; i < 24; ++i) {
        s = (lo + hi) / 2;
        const float u = 1 - s;
        const float x = 3 * u * u * s * curve.cx1 + 3 * u * s * s * curve.cx2 + s * s * s;
        (x < percent ? lo : hi) = s;
    }
    const float u = 1 - s;
    return 3 * u * u * s * curve.cy1 + 3 * u * s * s * curve.cy2 + s * s * s;
}

void spTimeline_dispose(spTimeline* timeline)
{
    if (!timeline) return;
    for (spEvent* e : timeline->events) delete e;
    delete timeline;
}

void spAnimation_apply(const spAnimation* animation, spSkeleton* skeleton, float lastTime, float time, bool loop,
                       std::vector<spEvent*>* events, float alpha)
{
    const float d = animation->duration;
    if (loop && d > 0) {
        if (events)
            for (const spTimeline* t : animation->timelines)
                if (t->type == SP_TIMELINE_EVENT) CollectEvents(t, d, true, lastTime, time, events);
        time = fmodf(time, d);
        if (time < 0) time += d;
    } else if (events) {
        for (const spTimeline* t : animation->timelines)
            if (t->type == SP_TIMELINE_EVENT) CollectEvents(t, d, false, lastTime, time, events);
    }
    for (const spTimeline* t : animation->timelines) ApplyTimeline(t, skeleton, time, alpha);
}

// ---- mix table -----------------------------------------------------------------

spAnimationStateData* spAnimationStateData_create(const spSkeletonData* data)
{
    spAnimationStateData* d = new spAnimationStateData();
    d->skeletonData = data;
    return d;
}

void spAnimationStateData_dispose(spAnimationStateData* data) { delete data; }

void spAnimationStateData_setMix(spAnimationStateData* data, const spAnimation* from, const spAnimation* to,
                                 float duration)
{
    for (spAnimationStateData::Mix& m : data->mixes)
        if (m.from == from && m.to == to) {
            m.duration = duration;
            return;
        }
    data->mixes.push_back({from, to, duration});
}

bool spAnimationStateData_setMixByName(spAnimationStateData* data, const char* from, const char* to, float duration)
{
    const spAnimation* a = spSkeletonData_findAnimation(data->skeletonData, from);
    const spAnimation* b = spSkeletonData_findAnimation(data->skeletonData, to);
    if (!a || !b) return false;
    spAnimationStateData_setMix(data, a, b, duration);
    return true;
}

float spAnimationStateData_getMix(const spAnimationStateData* data, const spAnimation* from, const spAnimation* to)
{
    for (const spAnimationStateData::Mix& m : data->mixes)
        if (m.from == from && m.to == to) return m.duration;
    return data->defaultMix;
}

// ---- state -------------------------------------------------------------------

namespace {

void DisposeEntry(spTrackEntry* entry)
{
    while (entry) {
        spTrackEntry* from = entry->mixingFrom;
        delete entry;
        entry = from;
    }
}

}  // namespace

spAnimationState* spAnimationState_create(spAnimationStateData* data)
{
    spAnimationState* s = new spAnimationState();
    s->data = data;
    return s;
}

void spAnimationState_dispose(spAnimationState* state)
{
    if (!state) return;
    for (spTrackEntry* e : state->tracks) DisposeEntry(e);
    delete state;
}

spTrackEntry* spAnimationState_setAnimation(spAnimationState* state, int trackIndex, spAnimation* animation, bool loop)
{
    if (trackIndex < 0 || !animation) return nullptr;
    if (static_cast<size_t>(trackIndex) >= state->tracks.size()) state->tracks.resize(trackIndex + 1, nullptr);
    spTrackEntry* entry = new spTrackEntry();
    entry->animation = animation;
    entry->trackIndex = trackIndex;
    entry->loop = loop;
    spTrackEntry* current = state->tracks[trackIndex];
    if (current) {
        // Crossfade from what was playing; an older fade is cut short.
        DisposeEntry(current->mixingFrom);
        current->mixingFrom = nullptr;
        entry->mixDuration = spAnimationStateData_getMix(state->data, current->animation, animation);
        if (entry->mixDuration > 0) entry->mixingFrom = current;
        else DisposeEntry(current);
    }
    state->tracks[trackIndex] = entry;
    return entry;
}

spTrackEntry* spAnimationState_setAnimationByName(spAnimationState* state, int trackIndex, const char* name, bool loop)
{
    spAnimation* a = spSkeletonData_findAnimation(state->data->skeletonData, name);
    return a ? spAnimationState_setAnimation(state, trackIndex, a, loop) : nullptr;
}

void spAnimationState_clearTrack(spAnimationState* state, int trackIndex)
{
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= state->tracks.size()) return;
    DisposeEntry(state->tracks[trackIndex]);
    state->tracks[trackIndex] = nullptr;
}

spTrackEntry* spAnimationState_getCurrent(const spAnimationState* state, int trackIndex)
{
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= state->tracks.size()) return nullptr;
    return state->tracks[trackIndex];
}

void spAnimationState_update(spAnimationState* state, float delta)
{
    delta *= state->timeScale;
    for (spTrackEntry* e : state->tracks) {
        if (!e) continue;
        e->trackTime += delta;
        if (spTrackEntry* from = e->mixingFrom) {
            from->trackTime += delta;
            e->mixTime += delta;
            if (e->mixTime >= e->mixDuration) {
                DisposeEntry(from);
                e->mixingFrom = nullptr;
            }
        }
    }
}

void spAnimationState_apply(spAnimationState* state, spSkeleton* skeleton)
{
    std::vector<spEvent*> events;
    // The listener may change tracks: walk a copy of the current entries.
    const std::vector<spTrackEntry*> tracks = state->tracks;
    for (size_t i = 0; i < tracks.size(); ++i) {
        spTrackEntry* e = tracks[i];
        if (!e || i >= state->tracks.size() || state->tracks[i] != e) continue;
        float alpha = 1;
        if (spTrackEntry* from = e->mixingFrom) {
            spAnimation_apply(from->animation, skeleton, from->trackLast, from->trackTime, from->loop, nullptr, 1);
            from->trackLast = from->trackTime;
            alpha = e->mixDuration > 0 ? std::min(1.0f, e->mixTime / e->mixDuration) : 1.0f;
        }
        events.clear();
        spAnimation_apply(e->animation, skeleton, e->trackLast, e->trackTime, e->loop, &events, alpha);
        e->trackLast = e->trackTime;
        for (spEvent* ev : events) {
            if (!state->listener) break;
            if (state->tracks.size() <= i || state->tracks[i] != e) break;
            state->listener(state, SP_ANIMATION_EVENT, e, ev);
        }
    }
}
