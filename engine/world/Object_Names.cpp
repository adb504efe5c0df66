#include "world/Object_Names.h"

#include "runtime/Instance_Seam.h"

// LX_PENDING: object types are not built; until then the name comes from the
// installed instance seam, and no index names an object without one.
const char* Object_GetName(int index)
{
    const char* name = g_InstanceSeam.objectName ? g_InstanceSeam.objectName(index) : nullptr;
    return name ? name : "<undefined>";
}
