#pragma once
// Asynchronous event delivery: the hand-over from the asynchronous results
// stage to the instances.
#include <cstdint>

// Posts an already built map as a finished asynchronous event (delivered at
// the next asynchronous stage; see net/Async_Requests.h).
void Async_PostMapEvent(int map, int subType);

// Runs the asynchronous Other event `subType` on every instance whose object
// has it, with `map` as async_load (-1 when the event carries no map). Only
// the sub-types 60 to 64, 67 and 69 to 75 are sent; any other is ignored.
void Async_FireEvent(int32_t subType, int32_t map);

// Whether the sub-type is one that Async_FireEvent sends.
bool Async_IsFiredSubType(int32_t subType);

// Watches every event Async_FireEvent sends (tests, diagnostics); null stops.
typedef void (*AsyncEventObserver)(int32_t subType, int32_t map);
void Async_SetEventObserver(AsyncEventObserver observer);
