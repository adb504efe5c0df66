#pragma once
// With-blocks of compiled code:
//     n = With_Begin(&it, &self, &other, target);
//     if (n > 0) do { body } while (With_Next(&it, &self));
//     With_End(&it, &self, &other);
// Instances are visited from the last gathered to the first.
#include <cstdint>

class CInstance;

struct WithIterator {
    CInstance* savedSelf;
    CInstance* savedOther;
    CInstance** list;    // first entry null (ends the walk); null when no list
    CInstance** cursor;  // just after the next instance to visit
};

// Targets: -1 (and -6) self, -2 other, -3 all active instances of the room,
// 0 to 99999 an object index, 100000 and above an instance id. Answers the
// number of instances to visit (above 0 runs the body), -1 for the targets
// -4, -5 and -7, 0 otherwise.
int32_t With_Begin(WithIterator* it, CInstance** self, CInstance** other, int32_t target);
bool With_Next(WithIterator* it, CInstance** self);
void With_End(WithIterator* it, CInstance** self, CInstance** other);

// The active instances of an object's descendants list and of the step lists
// whose object index is the object, each once, into a new list of the memory
// manager (the caller frees it); the count in *count.
CInstance** With_CollectObjectInstances(int32_t objectIndex, int32_t* count);

// The targets of an interpreted with-block in visit list order: -3 the
// active instances of the room, 0 to 99999 the object's collection (none for
// an unknown object), 100000 and above the active instance of that id. A new
// list of the memory manager (null when none); the count in *count.
CInstance** With_CollectTargets(int32_t target, int32_t* count);
