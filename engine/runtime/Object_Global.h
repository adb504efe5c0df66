#pragma once
// The global script object (the global variables, `g_pGlobal` of the variable
// accessors), the global-scope object at the head of the scope chain, and
// their release at final clean-up.
#include <cstdint>

class TRObjectBase;

// The first object of the global-scope chain; the global object once made.
extern TRObjectBase* g_GlobalScope;

// Makes the global object with `slotCount` unset slots in the collector's
// oldest generation (any earlier one is freed first), records it as the
// global-scope object and answers it.
TRObjectBase* Object_CreateGlobal(int32_t slotCount);
// Frees the global object and the recycled-object list.
void Object_FreeGlobal();
