#include "render/D3D_Builtins.h"

#include "gamedata/Game_Header.h"
#include "render/Draw_State.h"
#include "render/GPU_Builtins.h"
#include "render/Matrix_Builtins.h"

// The registrar of the 3-D, matrix, light and GPU names, in three groups: the
// d3d_ names of older games, the matrix and flush names of every game, and
// the GPU state names of version-2 games.
void D3D_RegisterBuiltins()
{
    const bool version2 = Header_IsVersion2();
    if (!version2) GPU_RegisterAlphaBlendBuiltins();
    // Version-2 games start drawing in opaque white.
    if (version2) Draw_SetColourWord(0xFFFFFFFFu);
    Matrix_RegisterBuiltins(version2);
    GPU_RegisterFlushBuiltins();
    if (version2) GPU_RegisterBuiltins();
}
