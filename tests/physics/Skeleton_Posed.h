#pragma once
// A small skeleton read from JSON and posed in y-down mode, as the engine
// poses skeletons, with helpers that turn world values back into the data's
// y-up terms.
#include <cstring>
#include <string>

#include "physics/skeleton/Skeleton_Runtime.h"

namespace {

// Two regions, red and blue, for the attachments a skeleton names.
const char* kPosedAtlas = "p.png\nsize: 64,64\nred\n  xy: 0, 0\n  size: 16, 16\nblue\n  xy: 32, 32\n  size: 32, 32\n";

class Posed {
public:
    explicit Posed(const std::string& json)
    {
        spBone_setYDown(true);
        atlas = spAtlas_create(kPosedAtlas, int(strlen(kPosedAtlas)), "", nullptr);
        reader = spSkeletonJson_create(atlas);
        data = spSkeletonJson_readSkeletonData(reader, json.c_str());
        if (data) skeleton = spSkeleton_create(data);
    }
    ~Posed()
    {
        spSkeleton_dispose(skeleton);
        spSkeletonData_dispose(data);
        spSkeletonJson_dispose(reader);
        spAtlas_dispose(atlas);
        spBone_setYDown(false);
    }
    Posed(const Posed&) = delete;
    Posed& operator=(const Posed&) = delete;

    const std::string& Error() const { return reader->error; }
    spBone* Bone(const char* name) const { return spSkeleton_findBone(skeleton, name); }
    spSlot* Slot(const char* name) const { return spSkeleton_findSlot(skeleton, name); }
    void Update() { spSkeleton_updateWorldTransform(skeleton); }
    void Target(float x, float y)
    {
        Bone("target")->x = x;
        Bone("target")->y = y;
        Update();
    }
    // The end of a bone (its length along its x axis), in the data's y-up terms.
    void Tip(const char* name, float* x, float* y) const
    {
        const spBone* b = Bone(name);
        spBone_localToWorld(b, b->data->length, 0, x, y);
        *y = -*y;
    }
    float WorldY(const char* name) const { return -Bone(name)->worldY; }
    // The bone's world angle in degrees, anticlockwise as the data counts it.
    float Angle(const char* name) const { return -spBone_getWorldRotationX(Bone(name)); }
    // Whether the bone's world axes are mirrored as the data sees them: the
    // y-down flip turns the sign of the matrix's determinant.
    bool Mirrored(const char* name) const
    {
        const spBone* b = Bone(name);
        return b->a * b->d - b->b * b->c > 0;
    }

    spAtlas* atlas = nullptr;
    spSkeletonJson* reader = nullptr;
    spSkeletonData* data = nullptr;
    spSkeleton* skeleton = nullptr;
};

}  // namespace
