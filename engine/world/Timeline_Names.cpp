#include "world/Timeline_Names.h"

const char* TimeLine_GetName(int index)
{
    const char* name = TimeLine_NameAt(index);
    return name ? name : "<undefined>";
}
