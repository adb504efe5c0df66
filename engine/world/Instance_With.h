#pragma once
// The with-collection: one global intrusive list of the instances a
// with-statement will visit. Each instance is in it at most once.
#include <cstdint>

class CInstance;

// Unlinks every instance and empties the list.
void With_ResetCollection();
// Removes the instance when it is in the list, then appends it at the end.
void With_AddInstance(CInstance* instance);
// As With_AddInstance; answers whether the instance was already in the list.
bool With_AddInstanceCheck(CInstance* instance);
// Takes the instance out of the list when it is in it.
void With_RemoveInstance(CInstance* instance);
bool With_Contains(const CInstance* instance);
int32_t With_Count();
// Empties the list into `out`: for each instance in list order the previously
// visited one is written (the first entry written is null) and the instance
// becomes *self. Answers the position after the last entry written; *self is
// left on the last instance of the list (unchanged when the list is empty).
CInstance** With_DrainToStack(CInstance** out, CInstance** self);
// The instances in list order into `out` (room for With_Count() entries);
// the list is left as it is. Answers the number written.
int32_t With_CopyTo(CInstance** out);

// Add to the with-collection every instance of the object on the step's
// changed-object list / activation list that is neither marked for
// destruction nor deactivated.
void With_AddPendingRelinks(int32_t objectIndex);
void With_AddPendingActivations(int32_t objectIndex);
