// The skeleton JSON reader: bones, slots, skins with their attachments,
// events and animations. Every index and length in the text is checked, since
// the text comes from outside; the first fault ends the read with its reason.
#include <cstdio>

#include "physics/skeleton/Skeleton_JsonRead.h"

namespace skeletonjson {

// ---- bones, slots, events ----------------------------------------------------

// What the bone inherits: the "transform" mode, or else the older pair of
// flags, each true unless given.
bool ReadTransformMode(Reader& r, json_object* b, spBoneData* d)
{
    const char* mode = Str(b, "transform");
    if (!mode) {
        const bool rotation = Bool(b, "inheritRotation", true), scale = Bool(b, "inheritScale", true);
        d->transformMode = rotation ? (scale ? SP_TRANSFORMMODE_NORMAL : SP_TRANSFORMMODE_NOSCALE)
                                    : (scale ? SP_TRANSFORMMODE_NOROTATIONORREFLECTION : SP_TRANSFORMMODE_ONLYTRANSLATION);
        return true;
    }
    static const struct {
        const char* name;
        spTransformMode mode;
    } kModes[] = {{"normal", SP_TRANSFORMMODE_NORMAL},
                  {"onlyTranslation", SP_TRANSFORMMODE_ONLYTRANSLATION},
                  {"noRotationOrReflection", SP_TRANSFORMMODE_NOROTATIONORREFLECTION},
                  {"noScale", SP_TRANSFORMMODE_NOSCALE},
                  {"noScaleOrReflection", SP_TRANSFORMMODE_NOSCALEORREFLECTION}};
    for (const auto& m : kModes) {
        if (strcmp(mode, m.name) != 0) continue;
        d->transformMode = m.mode;
        return true;
    }
    return r.Fail("Bone transform mode not known: " + d->name);
}

bool ReadBones(Reader& r, json_object* root)
{
    json_object* bones = Array(root, "bones");
    for (size_t i = 0, n = Length(bones); i < n; ++i) {
        json_object* b = json_object_array_get_idx(bones, i);
        const char* name = Str(b, "name");
        if (!name) return r.Fail("Bone without a name");
        spBoneData* d = new spBoneData();
        d->index = static_cast<int>(i);
        d->name = name;
        r.data->bones.push_back(d);
        if (const char* parent = Str(b, "parent")) {
            d->parent = spSkeletonData_findBone(r.data, parent);
            if (!d->parent || d->parent == d) return r.Fail(std::string("Parent bone not found: ") + parent);
        } else if (i > 0) {
            return r.Fail(std::string("Bone without a parent after the root: ") + name);
        }
        const float s = r.json->scale;
        d->length = Num(b, "length", 0) * s;
        d->x = Num(b, "x", 0) * s;
        d->y = Num(b, "y", 0) * s;
        d->rotation = Num(b, "rotation", 0);
        d->scaleX = Num(b, "scaleX", 1);
        d->scaleY = Num(b, "scaleY", 1);
        d->shearX = Num(b, "shearX", 0);
        d->shearY = Num(b, "shearY", 0);
        d->skinRequired = Bool(b, "skin", false);
        if (!ReadTransformMode(r, b, d)) return false;
    }
    return true;
}

bool ReadSlots(Reader& r, json_object* root)
{
    json_object* slots = Array(root, "slots");
    for (size_t i = 0, n = Length(slots); i < n; ++i) {
        json_object* o = json_object_array_get_idx(slots, i);
        const char* name = Str(o, "name");
        const char* bone = Str(o, "bone");
        if (!name) return r.Fail("Slot without a name");
        spSlotData* d = new spSlotData();
        d->index = static_cast<int>(i);
        d->name = name;
        r.data->slots.push_back(d);
        d->boneData = spSkeletonData_findBone(r.data, bone);
        if (!d->boneData) return r.Fail(std::string("Slot bone not found: ") + (bone ? bone : ""));
        if (!ReadColour(r, o, "color", &d->color, true)) return false;
        if (Str(o, "dark")) {
            d->hasDarkColor = true;
            d->darkColor = spColor{0, 0, 0, 1};
            if (!ReadColour(r, o, "dark", &d->darkColor, false)) return false;
        }
        if (const char* a = Str(o, "attachment")) {
            d->attachmentName = a;
            d->hasAttachmentName = true;
        }
        const char* blend = Str(o, "blend");
        if (blend) {
            if (!strcmp(blend, "additive")) d->blendMode = SP_BLEND_MODE_ADDITIVE;
            else if (!strcmp(blend, "multiply")) d->blendMode = SP_BLEND_MODE_MULTIPLY;
            else if (!strcmp(blend, "screen")) d->blendMode = SP_BLEND_MODE_SCREEN;
        }
    }
    return true;
}

bool ReadEvents(Reader& r, json_object* root)
{
    json_object* events = Object(root, "events");
    if (!events) return true;
    json_object_object_foreach(events, name, o)
    {
        spEventData* d = new spEventData();
        d->name = name;
        d->intValue = Int(o, "int", 0);
        d->floatValue = Num(o, "float", 0);
        if (const char* s = Str(o, "string")) d->stringValue = s;
        r.data->events.push_back(d);
    }
    return true;
}

// ---- attachments ---------------------------------------------------------------

// Plain or weighted vertices of a vertex attachment with vertexCount vertices.
bool ReadVertices(Reader& r, json_object* o, spVertexAttachment* a, size_t vertexCount)
{
    std::vector<float> v;
    if (!Floats(Array(o, "vertices"), &v)) return r.Fail("Bad vertices of attachment: " + a->name);
    a->worldVerticesLength = static_cast<int>(vertexCount * 2);
    const float s = r.json->scale;
    if (v.size() == vertexCount * 2) {
        for (float& f : v) f *= s;
        a->vertices = std::move(v);
        return true;
    }
    const size_t boneCount = r.data->bones.size();
    size_t at = 0;
    for (size_t i = 0; i < vertexCount; ++i) {
        if (at >= v.size()) return r.Fail("Weighted vertices too short in attachment: " + a->name);
        const float countF = v[at++];
        if (!(countF >= 0) || countF > 64 || at + static_cast<size_t>(countF) * 4 > v.size())
            return r.Fail("Weighted vertices too short in attachment: " + a->name);
        const int count = static_cast<int>(countF);
        a->bones.push_back(count);
        for (int k = 0; k < count; ++k, at += 4) {
            const float bone = v[at];
            if (!(bone >= 0) || bone >= static_cast<float>(boneCount))
                return r.Fail("Weighted vertex bone out of range in attachment: " + a->name);
            a->bones.push_back(static_cast<int>(bone));
            a->vertices.push_back(v[at + 1] * s);
            a->vertices.push_back(v[at + 2] * s);
            a->vertices.push_back(v[at + 3]);
        }
    }
    if (at != v.size()) return r.Fail("Weighted vertices too long in attachment: " + a->name);
    return true;
}

void MeshUVs(spMeshAttachment* m)
{
    const spAtlasRegion* g = m->region;
    m->uvs.resize(m->regionUVs.size());
    const float w = g->u2 - g->u, h = g->v2 - g->v;
    for (size_t i = 0; i + 1 < m->regionUVs.size(); i += 2) {
        const float px = m->regionUVs[i], py = m->regionUVs[i + 1];
        // A turned region holds the picture a quarter turn clockwise.
        m->uvs[i] = g->rotate ? g->u + (1 - py) * w : g->u + px * w;
        m->uvs[i + 1] = g->rotate ? g->v + px * h : g->v + py * h;
    }
}

spAttachment* ReadAttachment(Reader& r, spSkin* skin, int slotIndex, const char* key, json_object* o)
{
    const char* name = Str(o, "name");
    if (!name) name = key;
    const char* path = Str(o, "path");
    if (!path) path = name;
    const char* typeName = Str(o, "type");
    if (!typeName) typeName = "region";
    spAttachmentType type;
    if (!strcmp(typeName, "region")) type = SP_ATTACHMENT_REGION;
    else if (!strcmp(typeName, "mesh")) type = SP_ATTACHMENT_MESH;
    else if (!strcmp(typeName, "boundingbox")) type = SP_ATTACHMENT_BOUNDING_BOX;
    else if (!strcmp(typeName, "clipping")) type = SP_ATTACHMENT_CLIPPING;
    else if (!strcmp(typeName, "point")) type = SP_ATTACHMENT_POINT;
    else if (!strcmp(typeName, "path")) type = SP_ATTACHMENT_PATH;
    else if (!strcmp(typeName, "linkedmesh")) type = SP_ATTACHMENT_MESH;
    else {
        r.Fail(std::string("Attachment type not supported: ") + typeName);
        return nullptr;
    }
    spAttachment* a = spAttachmentLoader_createAttachment(r.json->loader, skin, type, name, path);
    if (!a) {
        r.Fail(r.json->loader->error);
        return nullptr;
    }
    const float s = r.json->scale;
    bool ok = true;
    if (type == SP_ATTACHMENT_REGION) {
        spRegionAttachment* g = static_cast<spRegionAttachment*>(a);
        g->x = Num(o, "x", 0) * s;
        g->y = Num(o, "y", 0) * s;
        g->rotation = Num(o, "rotation", 0);
        g->scaleX = Num(o, "scaleX", 1);
        g->scaleY = Num(o, "scaleY", 1);
        g->width = Num(o, "width", 32) * s;
        g->height = Num(o, "height", 32) * s;
        ok = ReadColour(r, o, "color", &g->color, true);
        spRegionAttachment_updateOffset(g);
    } else if (type == SP_ATTACHMENT_POINT) {
        ok = ReadPoint(r, static_cast<spPointAttachment*>(a), o);
    } else if (type == SP_ATTACHMENT_PATH) {
        ok = ReadPath(r, static_cast<spPathAttachment*>(a), o);
    } else if (type == SP_ATTACHMENT_MESH && !strcmp(typeName, "linkedmesh")) {
        spMeshAttachment* m = static_cast<spMeshAttachment*>(a);
        const char* parent = Str(o, "parent");
        const char* parentSkin = Str(o, "skin");
        ok = parent ? ReadColour(r, o, "color", &m->color, true) : r.Fail("Linked mesh without a parent: " + m->name);
        m->inheritDeform = Bool(o, "deform", true);
        if (ok) r.links.push_back({m, slotIndex, parentSkin ? parentSkin : "default", parent});
    } else if (type == SP_ATTACHMENT_MESH) {
        spMeshAttachment* m = static_cast<spMeshAttachment*>(a);
        std::vector<float> tri;
        ok = Floats(Array(o, "uvs"), &m->regionUVs) && Floats(Array(o, "triangles"), &tri) && m->regionUVs.size() % 2 == 0;
        const size_t count = m->regionUVs.size() / 2;
        for (size_t i = 0; ok && i < tri.size(); ++i) {
            ok = tri[i] >= 0 && tri[i] < static_cast<float>(count);
            m->triangles.push_back(static_cast<unsigned short>(ok ? tri[i] : 0));
        }
        ok = ok && tri.size() % 3 == 0 && count <= 65535;
        if (!ok) r.Fail("Bad mesh: " + m->name);
        ok = ok && ReadVertices(r, o, m, count) && ReadColour(r, o, "color", &m->color, true);
        if (ok) MeshUVs(m);
    } else {
        const int count = Int(o, "vertexCount", 0);
        ok = count >= 0 && count <= 65535 ? ReadVertices(r, o, static_cast<spVertexAttachment*>(a), count)
                                          : r.Fail("Bad vertex count of attachment: " + a->name);
        if (ok && type == SP_ATTACHMENT_CLIPPING) {
            if (const char* end = Str(o, "end")) {
                spClippingAttachment* c = static_cast<spClippingAttachment*>(a);
                c->endSlot = spSkeletonData_findSlot(r.data, end);
                if (!c->endSlot) ok = r.Fail(std::string("Clipping end slot not found: ") + end);
            }
        }
    }
    if (!ok) {
        spAttachment_dispose(a);
        return nullptr;
    }
    return a;
}

bool ReadSkin(Reader& r, const char* name, json_object* slots, json_object* requirements)
{
    spSkin* skin = new spSkin();
    skin->name = name;
    r.data->skins.push_back(skin);
    if (!strcmp(name, "default")) r.data->defaultSkin = skin;
    if (requirements && !ReadSkinRequirements(r, skin, requirements)) return false;
    if (!slots || !json_object_is_type(slots, json_type_object)) return true;
    json_object_object_foreach(slots, slotName, attachments)
    {
        const int slotIndex = spSkeletonData_findSlotIndex(r.data, slotName);
        if (slotIndex < 0) return r.Fail(std::string("Skin slot not found: ") + slotName);
        if (!json_object_is_type(attachments, json_type_object)) continue;
        json_object_object_foreach(attachments, key, o)
        {
            spAttachment* a = ReadAttachment(r, skin, slotIndex, key, o);
            if (!a) return false;
            skin->entries.push_back({slotIndex, key, a});
        }
    }
    return true;
}

bool ReadSkins(Reader& r, json_object* root)
{
    json_object* skins = Member(root, "skins");
    if (!skins) return true;
    if (json_object_is_type(skins, json_type_array)) {
        for (size_t i = 0, n = Length(skins); i < n; ++i) {
            json_object* o = json_object_array_get_idx(skins, i);
            const char* name = Str(o, "name");
            if (!name) return r.Fail("Skin without a name");
            if (!ReadSkin(r, name, Object(o, "attachments"), o)) return false;
        }
        return true;
    }
    if (!json_object_is_type(skins, json_type_object)) return true;
    json_object_object_foreach(skins, name, slots)
    {
        if (!ReadSkin(r, name, slots, nullptr)) return false;
    }
    return true;
}

// ---- animations -------------------------------------------------------------

spTimeline* AnimationReader::Add(spTimelineType type, int index, int valuesPerKey)
{
    spTimeline* t = new spTimeline();
    t->type = type;
    t->index = index;
    t->valuesPerKey = valuesPerKey;
    animation->timelines.push_back(t);
    return t;
}

bool AnimationReader::Key(spTimeline* t, json_object* key)
{
    const float time = Num(key, "time", 0);
    if (time < 0 || (!t->times.empty() && time < t->times.back())) return r.Fail("Keys out of order in animation: " + animation->name);
    t->times.push_back(time);
    spCurve c;
    ReadCurve(key, &c);
    t->curves.push_back(c);
    if (time > animation->duration) animation->duration = time;
    return true;
}

bool AnimationReader::BoneTimelines(json_object* bones)
{
    if (!bones) return true;
    json_object_object_foreach(bones, boneName, timelines)
    {
        spBoneData* bone = spSkeletonData_findBone(r.data, boneName);
        if (!bone) return r.Fail(std::string("Animated bone not found: ") + boneName);
        if (!json_object_is_type(timelines, json_type_object)) continue;
        json_object_object_foreach(timelines, kind, keys)
        {
            spTimelineType type;
            float fallback = 0;
            if (!strcmp(kind, "rotate")) type = SP_TIMELINE_ROTATE;
            else if (!strcmp(kind, "translate")) type = SP_TIMELINE_TRANSLATE;
            else if (!strcmp(kind, "scale")) type = SP_TIMELINE_SCALE, fallback = 1;
            else if (!strcmp(kind, "shear")) type = SP_TIMELINE_SHEAR;
            else return r.Fail(std::string("Bone timeline not supported: ") + kind);
            const bool rotate = type == SP_TIMELINE_ROTATE;
            spTimeline* t = Add(type, bone->index, rotate ? 1 : 2);
            const float s = type == SP_TIMELINE_TRANSLATE ? r.json->scale : 1.0f;
            for (size_t i = 0, n = Length(keys); i < n; ++i) {
                json_object* key = json_object_array_get_idx(keys, i);
                if (!Key(t, key)) return false;
                if (rotate) {
                    t->values.push_back(Num(key, "angle", Num(key, "value", 0)));
                } else {
                    t->values.push_back(Num(key, "x", fallback) * s);
                    t->values.push_back(Num(key, "y", fallback) * s);
                }
            }
        }
    }
    return true;
}

bool AnimationReader::SlotTimelines(json_object* slots)
{
    if (!slots) return true;
    json_object_object_foreach(slots, slotName, timelines)
    {
        const int slot = spSkeletonData_findSlotIndex(r.data, slotName);
        if (slot < 0) return r.Fail(std::string("Animated slot not found: ") + slotName);
        if (!json_object_is_type(timelines, json_type_object)) continue;
        json_object_object_foreach(timelines, kind, keys)
        {
            spTimeline* t;
            if (!strcmp(kind, "attachment")) t = Add(SP_TIMELINE_ATTACHMENT, slot, 0);
            else if (!strcmp(kind, "color")) t = Add(SP_TIMELINE_COLOR, slot, 4);
            else if (!strcmp(kind, "twoColor")) t = Add(SP_TIMELINE_TWOCOLOR, slot, 7);
            else return r.Fail(std::string("Slot timeline not supported: ") + kind);
            for (size_t i = 0, n = Length(keys); i < n; ++i) {
                json_object* key = json_object_array_get_idx(keys, i);
                if (!Key(t, key)) return false;
                if (t->type == SP_TIMELINE_ATTACHMENT) {
                    const char* name = Str(key, "name");
                    t->names.push_back(name ? name : "");
                    t->hasName.push_back(name != nullptr);
                    continue;
                }
                spColor c, dark{0, 0, 0, 1};
                const bool two = t->type == SP_TIMELINE_TWOCOLOR;
                if (!ReadColour(r, key, two ? "light" : "color", &c, true)) return false;
                if (two && !ReadColour(r, key, "dark", &dark, false)) return false;
                for (float v : {c.r, c.g, c.b, c.a}) t->values.push_back(v);
                if (two)
                    for (float v : {dark.r, dark.g, dark.b}) t->values.push_back(v);
            }
        }
    }
    return true;
}

bool AnimationReader::DeformTimelines(json_object* deform)
{
    if (!deform) return true;
    json_object_object_foreach(deform, skinName, slots)
    {
        spSkin* skin = spSkeletonData_findSkin(r.data, skinName);
        if (!skin) return r.Fail(std::string("Deform skin not found: ") + skinName);
        if (!json_object_is_type(slots, json_type_object)) continue;
        json_object_object_foreach(slots, slotName, attachments)
        {
            const int slot = spSkeletonData_findSlotIndex(r.data, slotName);
            if (slot < 0) return r.Fail(std::string("Deform slot not found: ") + slotName);
            if (!json_object_is_type(attachments, json_type_object)) continue;
            json_object_object_foreach(attachments, attachmentName, keys)
            {
                spAttachment* a = spSkin_getAttachment(skin, slot, attachmentName);
                if (!spAttachment_isVertex(a))
                    return r.Fail(std::string("Deform attachment not found: ") + attachmentName);
                spVertexAttachment* va = static_cast<spVertexAttachment*>(a);
                const size_t length = va->bones.empty() ? va->vertices.size() : va->vertices.size() / 3 * 2;
                spTimeline* t = Add(SP_TIMELINE_DEFORM, slot, static_cast<int>(length));
                t->attachment = va;
                std::vector<float> v;
                for (size_t i = 0, n = Length(keys); i < n; ++i) {
                    json_object* key = json_object_array_get_idx(keys, i);
                    if (!Key(t, key)) return false;
                    const int offset = Int(key, "offset", 0);
                    if (!Floats(Array(key, "vertices"), &v) || offset < 0 || offset + v.size() > length)
                        return r.Fail(std::string("Bad deform key of attachment: ") + attachmentName);
                    const size_t at = t->values.size();
                    t->values.resize(at + length, 0.0f);
                    for (size_t k = 0; k < v.size(); ++k) t->values[at + offset + k] = v[k] * r.json->scale;
                }
            }
        }
    }
    return true;
}

bool AnimationReader::DrawOrderTimeline(json_object* keys)
{
    if (!keys) return true;
    const int slotCount = static_cast<int>(r.data->slots.size());
    spTimeline* t = Add(SP_TIMELINE_DRAWORDER, 0, 0);
    for (size_t i = 0, n = Length(keys); i < n; ++i) {
        json_object* key = json_object_array_get_idx(keys, i);
        if (!Key(t, key)) return false;
        json_object* offsets = Array(key, "offsets");
        std::vector<int> order;
        if (offsets) {
            // Named slots move by their offsets; the rest keep their relative order.
            order.assign(slotCount, -1);
            std::vector<int> unchanged;
            int original = 0;
            for (size_t k = 0, m = Length(offsets); k < m; ++k) {
                json_object* o = json_object_array_get_idx(offsets, k);
                const char* name = Str(o, "slot");
                const int slot = spSkeletonData_findSlotIndex(r.data, name);
                if (slot < original) return r.Fail("Bad draw order in animation: " + animation->name);
                while (original != slot) unchanged.push_back(original++);
                const int to = original + Int(o, "offset", 0);
                if (to < 0 || to >= slotCount || order[to] != -1)
                    return r.Fail("Bad draw order in animation: " + animation->name);
                order[to] = original++;
            }
            while (original < slotCount) unchanged.push_back(original++);
            for (int k = slotCount - 1; k >= 0; --k)
                if (order[k] == -1) {
                    if (unchanged.empty()) return r.Fail("Bad draw order in animation: " + animation->name);
                    order[k] = unchanged.back();
                    unchanged.pop_back();
                }
        }
        t->drawOrders.push_back(std::move(order));
    }
    return true;
}

bool AnimationReader::EventTimeline(json_object* keys)
{
    if (!keys) return true;
    spTimeline* t = Add(SP_TIMELINE_EVENT, 0, 0);
    for (size_t i = 0, n = Length(keys); i < n; ++i) {
        json_object* key = json_object_array_get_idx(keys, i);
        if (!Key(t, key)) return false;
        const char* name = Str(key, "name");
        const spEventData* d = spSkeletonData_findEvent(r.data, name);
        if (!d) return r.Fail(std::string("Event not found: ") + (name ? name : ""));
        spEvent* e = new spEvent();
        e->data = d;
        e->time = t->times.back();
        e->intValue = Int(key, "int", d->intValue);
        e->floatValue = Num(key, "float", d->floatValue);
        if (const char* s = Str(key, "string")) {
            e->stringValue = s;
            e->hasString = true;
        }
        t->events.push_back(e);
    }
    return true;
}

bool ReadAnimations(Reader& r, json_object* root)
{
    json_object* animations = Object(root, "animations");
    if (!animations) return true;
    json_object_object_foreach(animations, name, o)
    {
        spAnimation* a = new spAnimation();
        a->name = name;
        r.data->animations.push_back(a);
        AnimationReader ar{r, a};
        json_object* order = Array(o, "drawOrder");
        if (!order) order = Array(o, "draworder");
        json_object* deform = Object(o, "deform");
        if (!deform) deform = Object(o, "ffd");
        json_object* paths = Object(o, "path");
        if (!paths) paths = Object(o, "paths");
        if (!ar.SlotTimelines(Object(o, "slots")) || !ar.BoneTimelines(Object(o, "bones")) ||
            !ar.IkTimelines(Object(o, "ik")) || !ar.TransformTimelines(Object(o, "transform")) ||
            !ar.PathTimelines(paths) || !ar.DeformTimelines(deform) || !ar.DrawOrderTimeline(order) ||
            !ar.EventTimeline(Array(o, "events")))
            return false;
    }
    return true;
}

}  // namespace skeletonjson

spSkeletonJson* spSkeletonJson_create(spAtlas* atlas)
{
    spSkeletonJson* json = new spSkeletonJson();
    json->loader = spAtlasAttachmentLoader_create(atlas);
    return json;
}

void spSkeletonJson_dispose(spSkeletonJson* json)
{
    if (!json) return;
    spAttachmentLoader_dispose(json->loader);
    delete json;
}

spSkeletonData* spSkeletonJson_readSkeletonData(spSkeletonJson* json, const char* text)
{
    json->error.clear();
    json_object* root = text ? json_tokener_parse(text) : nullptr;
    if (!root || !json_object_is_type(root, json_type_object)) {
        if (root) json_object_put(root);
        json->error = "Invalid skeleton JSON";
        return nullptr;
    }
    using namespace skeletonjson;
    Reader r{json, new spSkeletonData(), {}, {}};
    const bool ok = ReadBones(r, root) && ReadSlots(r, root) && ReadConstraints(r, root) && ReadSkins(r, root) &&
                    ResolveLinkedMeshes(r) && ReadEvents(r, root) && ReadAnimations(r, root);
    json_object_put(root);
    if (!ok) {
        json->error = r.error;
        spSkeletonData_dispose(r.data);
        return nullptr;
    }
    return r.data;
}
