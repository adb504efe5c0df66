#pragma once
// Former routing header of the glue, kept only so that the files that still
// include it build; everything it names is now the real object base and
// instance code. New code includes runtime/Object_Base.h and
// runtime/Instance.h instead.
#include <cstdint>

#include "runtime/Instance.h"
#include "runtime/Object_Base.h"

// The object-type name routine that world/Object_Names.cpp reads; it answers
// the name of the object record (null when none).
struct InstanceSeam {
    const char* (*objectName)(int32_t objectIndex);
};
extern InstanceSeam g_InstanceSeam;

constexpr uint32_t kInstanceFlagMarked = INSTANCE_FLAG_MARKED;
constexpr uint32_t kInstanceFlagDeactivated = INSTANCE_FLAG_DEACTIVATED;

inline TRObjectBase* Instance_AsObject(CInstance* instance) { return instance; }
