#pragma once
// The garbage collector's entry points that value stores call. Every store of
// an object reference into a slot, array element, data-structure cell or
// property passes the write barrier with the object on top of the context
// stack as owner.
class TRObjectBase;

// Records that `owner` now refers to `stored` (generational remembered sets).
void GC_WriteBarrier(TRObjectBase* owner, TRObjectBase* stored);
// Pushes the object on the context stack; answers the object.
TRObjectBase* GC_PushContext(TRObjectBase* object);
// Pops one entry (never below 0); answers the new depth.
int GC_PopContext();
// Top of the context stack, or null when it is empty.
TRObjectBase* GC_ContextTop();
