#include "world/Timeline_Names.h"

// LX_PENDING: timelines are not built; no index names a timeline.
const char* TimeLine_GetName(int) { return "<undefined>"; }
