#pragma once
// A skeleton of every constraint and attachment kind, for the tests that
// check it through the skeleton built-ins and through drawn pixels. In data
// units (y up) from its origin:
// - an arm of two 30-long bones from the origin with a two-bone IK that
//   reaches for a target bone at (40, 20), bending the positive way; white
//   bars along both bones, a red 6 x 6 hand at the lower bone's tip and a
//   point attachment there;
// - bone "a" at (70, 30) copying half the rotation of bone "b" (90 degrees)
//   through a transform constraint, with a white bar along it;
// - three bones with green squares placed along a straight path from
//   (0, -40) to (90, -40), 10, 40 and 70 along it;
// - a linked mesh over (-15, 20)..(-5, 30) that takes its parent mesh's
//   vertices and its own blue region;
// - animations "reach" (the first, IK mix 1) and "relax" (IK mix 0, so the
//   arm lies along its bones to (60, 0)).
// A second skeleton (InheritJson) shows what bones take from their parent.
#include <cstdint>
#include <cstring>

#include "assets/Sprite_Class.h"
#include "physics/Skeleton_Sprite.h"
#include "support/Sprite_Fixture.h"

namespace skeletonrig {

// 8 x 8 squares of one colour each, in a row on a 32 x 32 page.
constexpr int kPage = 32;
constexpr uint32_t kWhite = 0xFFFFFFFFu, kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlue = 0xFFFF0000u;
constexpr uint32_t kSquares[4] = {kWhite, kRed, kGreen, kBlue};

inline const char* Atlas()
{
    return "rig.png\nsize: 32,32\nfilter: Nearest,Nearest\n"
           "white\n  xy: 0, 0\n  size: 8, 8\n"
           "red\n  xy: 8, 0\n  size: 8, 8\n"
           "green\n  xy: 16, 0\n  size: 8, 8\n"
           "blue\n  xy: 24, 0\n  size: 8, 8\n";
}

inline const char* Json()
{
    return R"({
 "skeleton": {"spine": "3.8"},
 "bones": [
  {"name": "root"},
  {"name": "upper", "parent": "root", "length": 30},
  {"name": "lower", "parent": "upper", "x": 30, "length": 30},
  {"name": "target", "parent": "root", "x": 40, "y": 20},
  {"name": "a", "parent": "root", "x": 70, "y": 30},
  {"name": "b", "parent": "root", "x": 70, "y": 30, "rotation": 90},
  {"name": "b0", "parent": "root", "length": 4},
  {"name": "b1", "parent": "root", "length": 4},
  {"name": "b2", "parent": "root", "length": 4}
 ],
 "slots": [
  {"name": "upper", "bone": "upper", "attachment": "bar"},
  {"name": "lower", "bone": "lower", "attachment": "bar"},
  {"name": "hand", "bone": "lower", "attachment": "hand"},
  {"name": "grip", "bone": "lower", "attachment": "tip"},
  {"name": "a", "bone": "a", "attachment": "bar"},
  {"name": "track", "bone": "root", "attachment": "line"},
  {"name": "s0", "bone": "b0", "attachment": "dot"},
  {"name": "s1", "bone": "b1", "attachment": "dot"},
  {"name": "s2", "bone": "b2", "attachment": "dot"},
  {"name": "patch", "bone": "root", "attachment": "linked"}
 ],
 "ik": [{"name": "arm", "order": 0, "bones": ["upper", "lower"], "target": "target"}],
 "transform": [{"name": "copy", "order": 1, "bones": ["a"], "target": "b",
                "rotateMix": 0.5, "translateMix": 0, "scaleMix": 0, "shearMix": 0}],
 "path": [{"name": "along", "order": 2, "bones": ["b0", "b1", "b2"], "target": "track",
           "positionMode": "fixed", "position": 10, "spacingMode": "fixed", "spacing": 30}],
 "skins": {"default": {
  "upper": {"bar": {"path": "white", "x": 15, "width": 30, "height": 4}},
  "lower": {"bar": {"path": "white", "x": 15, "width": 30, "height": 4}},
  "hand": {"hand": {"path": "red", "x": 30, "width": 6, "height": 6}},
  "grip": {"tip": {"type": "point", "x": 30, "rotation": 0}},
  "a": {"bar": {"path": "white", "x": 12, "width": 24, "height": 3}},
  "track": {"line": {"type": "path", "vertexCount": 6, "lengths": [90],
                     "vertices": [-10, -40, 0, -40, 30, -40, 60, -40, 90, -40, 100, -40]}},
  "s0": {"dot": {"path": "green", "width": 4, "height": 4}},
  "s1": {"dot": {"path": "green", "width": 4, "height": 4}},
  "s2": {"dot": {"path": "green", "width": 4, "height": 4}},
  "patch": {
   "mesh": {"type": "mesh", "path": "red", "uvs": [0,0, 1,0, 1,1, 0,1], "triangles": [0,1,2, 2,3,0],
            "vertices": [-15,30, -5,30, -5,20, -15,20]},
   "linked": {"type": "linkedmesh", "path": "blue", "parent": "mesh"}
  }
 }},
 "animations": {
  "reach": {"ik": {"arm": [{"time": 0, "mix": 1}, {"time": 1, "mix": 1}]}},
  "relax": {"ik": {"arm": [{"time": 0, "mix": 0}, {"time": 1, "mix": 0}]}}
 }
})";
}

// A parent bone at the origin turned 90 degrees, scaled 1.5 and mirrored,
// and along its y axis (so 24 apart along the data's x) five children turned
// 30 degrees, one per transform mode, each with a white bar 12 long and 3
// wide along its x axis. In the data's terms the bars start at x 0, 24, 48,
// 72 and 96 and point at 60, 30, 30, 60 and 120 degrees, 18, 12, 18, 12 and
// 12 long.
constexpr const char* kInheritModes[] = {"normal", "onlyTranslation", "noRotationOrReflection", "noScale",
                                         "noScaleOrReflection"};

inline const char* InheritJson()
{
    return R"({
 "skeleton": {"spine": "3.8"},
 "bones": [
  {"name": "root"},
  {"name": "arm", "parent": "root", "rotation": 90, "scaleX": 1.5, "scaleY": -1.5},
  {"name": "normal", "parent": "arm", "rotation": 30, "length": 12},
  {"name": "onlyTranslation", "parent": "arm", "y": 16, "rotation": 30, "length": 12, "transform": "onlyTranslation"},
  {"name": "noRotationOrReflection", "parent": "arm", "y": 32, "rotation": 30, "length": 12,
   "transform": "noRotationOrReflection"},
  {"name": "noScale", "parent": "arm", "y": 48, "rotation": 30, "length": 12, "transform": "noScale"},
  {"name": "noScaleOrReflection", "parent": "arm", "y": 64, "rotation": 30, "length": 12,
   "transform": "noScaleOrReflection"}
 ],
 "slots": [
  {"name": "s0", "bone": "normal", "attachment": "bar"},
  {"name": "s1", "bone": "onlyTranslation", "attachment": "bar"},
  {"name": "s2", "bone": "noRotationOrReflection", "attachment": "bar"},
  {"name": "s3", "bone": "noScale", "attachment": "bar"},
  {"name": "s4", "bone": "noScaleOrReflection", "attachment": "bar"}
 ],
 "skins": {"default": {
  "s0": {"bar": {"path": "white", "x": 6, "width": 12, "height": 3}},
  "s1": {"bar": {"path": "white", "x": 6, "width": 12, "height": 3}},
  "s2": {"bar": {"path": "white", "x": 6, "width": 12, "height": 3}},
  "s3": {"bar": {"path": "white", "x": 6, "width": 12, "height": 3}},
  "s4": {"bar": {"path": "white", "x": 6, "width": 12, "height": 3}}
 }},
 "animations": {"still": {}}
})";
}

// Sprite `index` as the rig (or the skeleton `json`), its page a texture made
// by `makeTexture` (or none); null with the reader's complaint in `error`
// when it does not load.
template <typename MakeTexture>
CSkeletonSprite* Add(int32_t index, MakeTexture makeTexture, std::string* error, const char* json = Json())
{
    CSprite* s = spritefixture::Add(index, {0, 0, 15, 15}, 0, 0, 1, true);
    s->m_kind = SPRITE_KIND_SKELETON;
    s->m_frameCount = 0x7FFFFFFF;
    CSkeletonSprite* k = new CSkeletonSprite();
    k->m_atlas = spAtlas_create(Atlas(), static_cast<int>(strlen(Atlas())), "", nullptr);
    for (spAtlasPage* page : k->m_atlas->pages) page->textureId = makeTexture();
    k->m_json = spSkeletonJson_create(k->m_atlas);
    k->m_data = spSkeletonJson_readSkeletonData(k->m_json, json);
    s->m_skeleton = k;
    if (!k->IsLoaded()) {
        *error = k->GetError();
        return nullptr;
    }
    return k;
}

}  // namespace skeletonrig
