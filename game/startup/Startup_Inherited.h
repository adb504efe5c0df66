#pragma once
// The PreCreate event of the start-up objects: the inherited event only.
#include "bridge/Bridge_Code.h"

namespace startup {

inline void RunInherited(const char* unit, CInstance* self, CInstance* other)
{
    ScriptFrameScope frame(unit);
    bridge::Temp r;
    bridge::Call(self, other, bridge::FN_event_inherited, &r.value);
}

}  // namespace startup
