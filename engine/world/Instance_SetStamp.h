#pragma once
// The stamp of the set of live instances: moved on wherever that set or the
// order an object's instances are found in can change (an instance joining or
// leaving an object's lists, marked dead, deactivated or activated, changing
// object, entering or leaving a pending list, a room switch). Lookups that
// keep an array per object (instance_number, instance_find) rebuild an array
// whose stamp differs, so no answer is older than the last change.
#include <cstdint>

inline uint64_t g_InstanceSetStamp = 1;

inline void InstanceSet_Touch() { ++g_InstanceSetStamp; }
