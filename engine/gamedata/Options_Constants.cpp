#include "gamedata/Options_Constants.h"

#include <cstdint>

#include "gamedata/Options_Chunk.h"
#include "runtime/Constants.h"

bool Code_Constant_Prepare()
{
    const int32_t n = Options_GameConstantCount();
    for (int32_t i = 0; i < n; ++i)
        if (!Extension_AddConstant(Options_GameConstantName(i))) return false;
    return true;
}
