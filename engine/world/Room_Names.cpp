#include "world/Room_Names.h"

#include "world/Room_Load.h"

const char* Room_GetName(int index)
{
    const char* name = Room_Exists(index) ? Room_NameAt(index) : nullptr;
    return name ? name : "<undefined>";
}
