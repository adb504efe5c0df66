#include "bridge/Bridge_Names.h"

namespace bridge {

#define LX_OWN_REF(name) {#name, OWN_##name},
#define LX_BUILTIN_REF(name) {#name, -1},
#define LX_FN_REF(ref, name) {name, -1},

CompiledNameRef g_Variables[VAR_COUNT + 1] = {
    LX_GAME_OWN_NAMES(LX_OWN_REF) LX_GAME_BUILTIN_VARIABLES(LX_BUILTIN_REF){nullptr, 0},
};
CompiledNameRef g_Functions[FN_COUNT + 1] = {
    LX_GAME_FUNCTIONS(LX_FN_REF){nullptr, 0},
};

void Names_Reset()
{
    for (int i = 0; i < VAR_COUNT; ++i) g_Variables[i].id = i < OWN_COUNT ? i : -1;
    for (int i = 0; i < FN_COUNT; ++i) g_Functions[i].id = -1;
}

}  // namespace bridge
