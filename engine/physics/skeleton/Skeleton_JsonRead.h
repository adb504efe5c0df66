#pragma once
// What the skeleton JSON reader's parts share: the read in progress with its
// first fault, checked look-ups of JSON members, colours, curves, and the
// building of an animation's timelines.
#include <json-c/json.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "physics/skeleton/Skeleton_Runtime.h"

namespace skeletonjson {

// A linked mesh waiting for its parent, which may sit in a skin read later.
struct PendingLink {
    spMeshAttachment* mesh;
    int slotIndex;
    std::string skin, parent;
};

struct Reader {
    spSkeletonJson* json;
    spSkeletonData* data;
    std::string error;
    std::vector<PendingLink> links;

    bool Fail(const std::string& text)
    {
        if (error.empty()) error = text;
        return false;
    }
};

inline json_object* Member(json_object* o, const char* key)
{
    json_object* v = nullptr;
    if (!o || !json_object_is_type(o, json_type_object) || !json_object_object_get_ex(o, key, &v)) return nullptr;
    return v;
}

inline bool IsNumber(json_object* v) { return v && (json_object_is_type(v, json_type_double) || json_object_is_type(v, json_type_int)); }

inline float Num(json_object* o, const char* key, float fallback)
{
    json_object* v = Member(o, key);
    if (!IsNumber(v)) return fallback;
    const double d = json_object_get_double(v);
    return std::isfinite(d) ? static_cast<float>(d) : fallback;
}

inline int Int(json_object* o, const char* key, int fallback)
{
    json_object* v = Member(o, key);
    return IsNumber(v) ? static_cast<int>(json_object_get_int(v)) : fallback;
}

inline const char* Str(json_object* o, const char* key)
{
    json_object* v = Member(o, key);
    return v && json_object_is_type(v, json_type_string) ? json_object_get_string(v) : nullptr;
}

inline json_object* Array(json_object* o, const char* key)
{
    json_object* v = Member(o, key);
    return v && json_object_is_type(v, json_type_array) ? v : nullptr;
}

inline json_object* Object(json_object* o, const char* key)
{
    json_object* v = Member(o, key);
    return v && json_object_is_type(v, json_type_object) ? v : nullptr;
}

// Entries of a list; anything else has none.
inline size_t Length(json_object* a) { return a && json_object_is_type(a, json_type_array) ? json_object_array_length(a) : 0; }

inline bool Floats(json_object* a, std::vector<float>* out)
{
    out->clear();
    for (size_t i = 0, n = Length(a); i < n; ++i) {
        json_object* v = json_object_array_get_idx(a, i);
        if (!IsNumber(v)) return false;
        const double d = json_object_get_double(v);
        out->push_back(std::isfinite(d) ? static_cast<float>(d) : 0.0f);
    }
    return true;
}

// "RRGGBBAA" (or "RRGGBB" for a dark colour) into channels 0..1.
inline bool Colour(const char* hex, spColor* c, bool withAlpha)
{
    const size_t n = withAlpha ? 8 : 6;
    if (!hex || strlen(hex) < n) return false;
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < n; i += 2) {
        int v = 0;
        for (size_t k = i; k < i + 2; ++k) {
            const char h = hex[k];
            const int d = h >= '0' && h <= '9' ? h - '0' : (h >= 'a' && h <= 'f' ? h - 'a' + 10 : (h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1));
            if (d < 0) return false;
            v = v * 16 + d;
        }
        ch[i / 2] = v / 255.0f;
    }
    *c = spColor{ch[0], ch[1], ch[2], ch[3]};
    return true;
}

inline bool ReadColour(Reader& r, json_object* o, const char* key, spColor* c, bool withAlpha)
{
    const char* hex = Str(o, key);
    if (!hex) return true;
    return Colour(hex, c, withAlpha) || r.Fail(std::string("Bad colour: ") + hex);
}

inline void ReadCurve(json_object* key, spCurve* curve)
{
    json_object* c = Member(key, "curve");
    if (!c) return;
    if (json_object_is_type(c, json_type_string)) {
        if (strcmp(json_object_get_string(c), "stepped") == 0) curve->kind = spCurve::STEPPED;
        return;
    }
    float v[4] = {0, 0, 1, 1};
    if (json_object_is_type(c, json_type_array) && Length(c) >= 4) {
        for (int i = 0; i < 4; ++i) {
            json_object* e = json_object_array_get_idx(c, i);
            if (IsNumber(e)) v[i] = static_cast<float>(json_object_get_double(e));
        }
    } else if (IsNumber(c)) {
        v[0] = static_cast<float>(json_object_get_double(c));
        v[1] = Num(key, "c2", 0);
        v[2] = Num(key, "c3", 1);
        v[3] = Num(key, "c4", 1);
    } else {
        return;
    }
    // A curve's x must stay within the key span to be solvable.
    auto clamp = [](float x) { return std::isfinite(x) ? (x < 0 ? 0 : (x > 1 ? 1 : x)) : 0; };
    curve->kind = spCurve::BEZIER;
    curve->cx1 = clamp(v[0]);
    curve->cy1 = std::isfinite(v[1]) ? v[1] : 0;
    curve->cx2 = clamp(v[2]);
    curve->cy2 = std::isfinite(v[3]) ? v[3] : 1;
}

inline bool Bool(json_object* o, const char* key, bool fallback)
{
    json_object* v = Member(o, key);
    return v && json_object_is_type(v, json_type_boolean) ? json_object_get_boolean(v) : fallback;
}

// Builds one animation's timelines; the readers of each kind live beside
// what they read.
struct AnimationReader {
    Reader& r;
    spAnimation* animation;

    spTimeline* Add(spTimelineType type, int index, int valuesPerKey);
    // Adds a key's time and curve; false when keys go back in time.
    bool Key(spTimeline* t, json_object* key);

    bool BoneTimelines(json_object* bones);
    bool SlotTimelines(json_object* slots);
    bool DeformTimelines(json_object* deform);
    bool DrawOrderTimeline(json_object* keys);
    bool EventTimeline(json_object* keys);
    bool IkTimelines(json_object* ik);
    bool TransformTimelines(json_object* transform);
    bool PathTimelines(json_object* paths);
};

// IK, transform and path constraints of the skeleton.
bool ReadConstraints(Reader& r, json_object* root);
// The skin-required bones and constraints a skin switches on.
bool ReadSkinRequirements(Reader& r, spSkin* skin, json_object* o);
// Point and path attachments' own fields; false on a fault.
bool ReadPoint(Reader& r, spPointAttachment* a, json_object* o);
bool ReadPath(Reader& r, spPathAttachment* a, json_object* o);
// Linked meshes take their parent's geometry once every skin is read.
bool ResolveLinkedMeshes(Reader& r);
void MeshUVs(spMeshAttachment* m);
bool ReadVertices(Reader& r, json_object* o, spVertexAttachment* a, size_t vertexCount);

}  // namespace skeletonjson
