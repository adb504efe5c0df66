// The skeleton JSON reader's constraints: IK, transform and path constraints
// with the skins that switch the skin-required ones on, their timelines in
// animations, and the attachments they need (paths, points, linked meshes).
// Lengths are scaled by the reader's scale like every other length.
#include <algorithm>

#include "physics/skeleton/Skeleton_JsonRead.h"

namespace skeletonjson {

namespace {

bool ReadBoneNames(Reader& r, json_object* o, const std::string& what, std::vector<spBoneData*>* bones)
{
    json_object* names = Array(o, "bones");
    for (size_t i = 0, n = Length(names); i < n; ++i) {
        json_object* v = json_object_array_get_idx(names, i);
        const char* name = v && json_object_is_type(v, json_type_string) ? json_object_get_string(v) : nullptr;
        spBoneData* b = spSkeletonData_findBone(r.data, name);
        if (!b) return r.Fail(what + " bone not found: " + (name ? name : ""));
        bones->push_back(b);
    }
    return true;
}

// Name, order, skin flag and bones, common to every kind.
template <typename Data>
Data* ReadCommon(Reader& r, json_object* o, const std::string& what, std::vector<Data*>* list)
{
    const char* name = Str(o, "name");
    if (!name) {
        r.Fail(what + " constraint without a name");
        return nullptr;
    }
    Data* d = new Data();
    list->push_back(d);
    d->name = name;
    d->order = Int(o, "order", 0);
    d->skinRequired = Bool(o, "skin", false);
    return ReadBoneNames(r, o, what, &d->bones) ? d : nullptr;
}

spBoneData* Target(Reader& r, json_object* o, const std::string& what)
{
    const char* name = Str(o, "target");
    spBoneData* b = spSkeletonData_findBone(r.data, name);
    if (!b) r.Fail(what + " target bone not found: " + (name ? name : ""));
    return b;
}

bool ReadIk(Reader& r, json_object* o)
{
    spIkConstraintData* d = ReadCommon(r, o, "IK", &r.data->ikConstraints);
    if (!d || !(d->target = Target(r, o, "IK"))) return false;
    // One bone aims; two are a parent and its child solved together.
    if (d->bones.empty() || d->bones.size() > 2) return r.Fail("IK constraint needs one or two bones: " + d->name);
    if (d->bones.size() == 2 && d->bones[1]->parent != d->bones[0])
        return r.Fail("IK bones are not a parent and its child: " + d->name);
    d->mix = Num(o, "mix", 1);
    d->softness = Num(o, "softness", 0) * r.json->scale;
    d->bendDirection = Bool(o, "bendPositive", true) ? 1 : -1;
    d->compress = Bool(o, "compress", false);
    d->stretch = Bool(o, "stretch", false);
    d->uniform = Bool(o, "uniform", false);
    return true;
}

bool ReadTransform(Reader& r, json_object* o)
{
    spTransformConstraintData* d = ReadCommon(r, o, "Transform", &r.data->transformConstraints);
    if (!d || !(d->target = Target(r, o, "Transform"))) return false;
    const float s = r.json->scale;
    d->offsetRotation = Num(o, "rotation", 0);
    d->offsetX = Num(o, "x", 0) * s;
    d->offsetY = Num(o, "y", 0) * s;
    d->offsetScaleX = Num(o, "scaleX", 0);
    d->offsetScaleY = Num(o, "scaleY", 0);
    d->offsetShearY = Num(o, "shearY", 0);
    d->rotateMix = Num(o, "rotateMix", 1);
    d->translateMix = Num(o, "translateMix", 1);
    d->scaleMix = Num(o, "scaleMix", 1);
    d->shearMix = Num(o, "shearMix", 1);
    d->local = Bool(o, "local", false);
    d->relative = Bool(o, "relative", false);
    return true;
}

// The index of text among names, the fallback when absent, -1 when unknown.
int Mode(json_object* o, const char* key, std::initializer_list<const char*> names, int fallback)
{
    const char* text = Str(o, key);
    if (!text) return fallback;
    int i = 0;
    for (const char* n : names) {
        if (!strcmp(text, n)) return i;
        ++i;
    }
    return -1;
}

bool ReadPathConstraint(Reader& r, json_object* o)
{
    spPathConstraintData* d = ReadCommon(r, o, "Path", &r.data->pathConstraints);
    if (!d) return false;
    const char* slot = Str(o, "target");
    d->target = spSkeletonData_findSlot(r.data, slot);
    if (!d->target) return r.Fail(std::string("Path target slot not found: ") + (slot ? slot : ""));
    const int position = Mode(o, "positionMode", {"fixed", "percent"}, SP_POSITION_MODE_PERCENT);
    const int spacing = Mode(o, "spacingMode", {"length", "fixed", "percent"}, SP_SPACING_MODE_LENGTH);
    const int rotate = Mode(o, "rotateMode", {"tangent", "chain", "chainScale"}, SP_ROTATE_MODE_TANGENT);
    if (position < 0 || spacing < 0 || rotate < 0) return r.Fail("Path constraint mode not known: " + d->name);
    d->positionMode = spPositionMode(position);
    d->spacingMode = spSpacingMode(spacing);
    d->rotateMode = spRotateMode(rotate);
    const float s = r.json->scale;
    d->offsetRotation = Num(o, "rotation", 0);
    d->position = Num(o, "position", 0) * (d->positionMode == SP_POSITION_MODE_FIXED ? s : 1);
    d->spacing = Num(o, "spacing", 0) * (d->spacingMode != SP_SPACING_MODE_PERCENT ? s : 1);
    d->rotateMix = Num(o, "rotateMix", 1);
    d->translateMix = Num(o, "translateMix", 1);
    return true;
}

template <typename Data>
bool ListNamed(Reader& r, json_object* o, const char* key, const std::vector<Data*>& all, std::vector<const Data*>* out)
{
    json_object* names = Array(o, key);
    for (size_t i = 0, n = Length(names); i < n; ++i) {
        json_object* v = json_object_array_get_idx(names, i);
        const char* name = v && json_object_is_type(v, json_type_string) ? json_object_get_string(v) : nullptr;
        auto it = std::find_if(all.begin(), all.end(), [&](const Data* d) { return name && d->name == name; });
        if (it == all.end()) return r.Fail(std::string("Skin ") + key + " not found: " + (name ? name : ""));
        out->push_back(*it);
    }
    return true;
}

bool IsPending(const std::vector<PendingLink>& links, const spAttachment* a)
{
    return std::any_of(links.begin(), links.end(), [a](const PendingLink& l) { return l.mesh == a; });
}

void Link(spMeshAttachment* m, spMeshAttachment* parent)
{
    m->parentMesh = parent->parentMesh ? parent->parentMesh : parent;
    m->bones = parent->bones;
    m->vertices = parent->vertices;
    m->worldVerticesLength = parent->worldVerticesLength;
    m->regionUVs = parent->regionUVs;
    m->triangles = parent->triangles;
    MeshUVs(m);
}

}  // namespace

bool ReadConstraints(Reader& r, json_object* root)
{
    for (size_t i = 0, n = Length(Array(root, "ik")); i < n; ++i)
        if (!ReadIk(r, json_object_array_get_idx(Array(root, "ik"), i))) return false;
    for (size_t i = 0, n = Length(Array(root, "transform")); i < n; ++i)
        if (!ReadTransform(r, json_object_array_get_idx(Array(root, "transform"), i))) return false;
    for (size_t i = 0, n = Length(Array(root, "path")); i < n; ++i)
        if (!ReadPathConstraint(r, json_object_array_get_idx(Array(root, "path"), i))) return false;
    return true;
}

bool ReadSkinRequirements(Reader& r, spSkin* skin, json_object* o)
{
    return ListNamed(r, o, "bones", r.data->bones, &skin->bones) &&
           ListNamed(r, o, "ik", r.data->ikConstraints, &skin->ikConstraints) &&
           ListNamed(r, o, "transform", r.data->transformConstraints, &skin->transformConstraints) &&
           ListNamed(r, o, "path", r.data->pathConstraints, &skin->pathConstraints);
}

bool ReadPoint(Reader& r, spPointAttachment* a, json_object* o)
{
    a->x = Num(o, "x", 0) * r.json->scale;
    a->y = Num(o, "y", 0) * r.json->scale;
    a->rotation = Num(o, "rotation", 0);
    return ReadColour(r, o, "color", &a->color, true);
}

bool ReadPath(Reader& r, spPathAttachment* a, json_object* o)
{
    a->closed = Bool(o, "closed", false);
    a->constantSpeed = Bool(o, "constantSpeed", true);
    const int count = Int(o, "vertexCount", 0);
    if (count < 0 || count > 65535 || count % 3 != 0) return r.Fail("Bad vertex count of path: " + a->name);
    if (!Floats(Array(o, "lengths"), &a->lengths)) return r.Fail("Bad lengths of path: " + a->name);
    for (float& l : a->lengths) l *= r.json->scale;
    return ReadVertices(r, o, a, size_t(count)) && ReadColour(r, o, "color", &a->color, true);
}

bool ResolveLinkedMeshes(Reader& r)
{
    std::vector<PendingLink>& todo = r.links;
    // A linked mesh may name another as its parent: link those whose parent
    // is settled until none is left.
    while (!todo.empty()) {
        bool progress = false;
        for (size_t i = 0; i < todo.size();) {
            const PendingLink& l = todo[i];
            const spSkin* skin = spSkeletonData_findSkin(r.data, l.skin.c_str());
            if (!skin) return r.Fail("Linked mesh skin not found: " + l.skin);
            spAttachment* parent = spSkin_getAttachment(skin, l.slotIndex, l.parent.c_str());
            if (!parent || parent->type != SP_ATTACHMENT_MESH || parent == l.mesh)
                return r.Fail("Linked mesh parent not found: " + l.parent);
            if (IsPending(todo, parent)) {
                ++i;
                continue;
            }
            Link(l.mesh, static_cast<spMeshAttachment*>(parent));
            todo.erase(todo.begin() + long(i));
            progress = true;
        }
        if (!progress) return r.Fail("Linked meshes name each other as parents");
    }
    return true;
}

// ---- timelines ------------------------------------------------------------------

namespace {

// One timeline per constraint named in the map, each key's values from `values`.
template <typename Data, typename Values>
bool ConstraintTimelines(AnimationReader& ar, json_object* map, const std::vector<Data*>& all, const char* what,
                         spTimelineType type, int width, Values values)
{
    if (!map) return true;
    json_object_object_foreach(map, name, keys)
    {
        const auto it = std::find_if(all.begin(), all.end(), [&](const Data* d) { return d->name == name; });
        if (it == all.end()) return ar.r.Fail(std::string("Animated ") + what + " constraint not found: " + name);
        spTimeline* t = ar.Add(type, int(it - all.begin()), width);
        for (size_t i = 0, n = Length(keys); i < n; ++i) {
            json_object* key = json_object_array_get_idx(keys, i);
            if (!ar.Key(t, key)) return false;
            values(key, &t->values);
        }
    }
    return true;
}

}  // namespace

bool AnimationReader::IkTimelines(json_object* ik)
{
    const float scale = r.json->scale;
    return ConstraintTimelines(*this, ik, r.data->ikConstraints, "IK", SP_TIMELINE_IKCONSTRAINT, 5,
                               [scale](json_object* key, std::vector<float>* v) {
                                   v->insert(v->end(), {Num(key, "mix", 1), Num(key, "softness", 0) * scale,
                                                        Bool(key, "bendPositive", true) ? 1.0f : -1.0f,
                                                        Bool(key, "compress", false) ? 1.0f : 0.0f,
                                                        Bool(key, "stretch", false) ? 1.0f : 0.0f});
                               });
}

bool AnimationReader::TransformTimelines(json_object* transform)
{
    return ConstraintTimelines(*this, transform, r.data->transformConstraints, "transform",
                               SP_TIMELINE_TRANSFORMCONSTRAINT, 4, [](json_object* key, std::vector<float>* v) {
                                   v->insert(v->end(), {Num(key, "rotateMix", 1), Num(key, "translateMix", 1),
                                                        Num(key, "scaleMix", 1), Num(key, "shearMix", 1)});
                               });
}

bool AnimationReader::PathTimelines(json_object* paths)
{
    if (!paths) return true;
    json_object_object_foreach(paths, name, timelines)
    {
        const spPathConstraintData* d = spSkeletonData_findPathConstraint(r.data, name);
        if (!d) return r.Fail(std::string("Animated path constraint not found: ") + name);
        const auto& all = r.data->pathConstraints;
        const int index = int(std::find(all.begin(), all.end(), d) - all.begin());
        if (!json_object_is_type(timelines, json_type_object)) continue;
        json_object_object_foreach(timelines, kind, keys)
        {
            spTimeline* t;
            float scale = 1;
            if (!strcmp(kind, "position")) {
                t = Add(SP_TIMELINE_PATHCONSTRAINTPOSITION, index, 1);
                if (d->positionMode == SP_POSITION_MODE_FIXED) scale = r.json->scale;
            } else if (!strcmp(kind, "spacing")) {
                t = Add(SP_TIMELINE_PATHCONSTRAINTSPACING, index, 1);
                if (d->spacingMode != SP_SPACING_MODE_PERCENT) scale = r.json->scale;
            } else if (!strcmp(kind, "mix")) {
                t = Add(SP_TIMELINE_PATHCONSTRAINTMIX, index, 2);
            } else {
                return r.Fail(std::string("Path timeline not supported: ") + kind);
            }
            for (size_t i = 0, n = Length(keys); i < n; ++i) {
                json_object* key = json_object_array_get_idx(keys, i);
                if (!Key(t, key)) return false;
                if (t->type == SP_TIMELINE_PATHCONSTRAINTMIX) {
                    t->values.insert(t->values.end(), {Num(key, "rotateMix", 1), Num(key, "translateMix", 1)});
                } else {
                    t->values.push_back(Num(key, kind, 0) * scale);
                }
            }
        }
    }
    return true;
}

}  // namespace skeletonjson
