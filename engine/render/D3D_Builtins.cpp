#include "render/D3D_Builtins.h"

#include "render/Matrix_Builtins.h"
#include "gamedata/Game_Header.h"

// LX_PENDING: of the 3-D family only the matrix and matrix-stack built-ins
// are built; the d3d built-ins join them with the transform stack.
void D3D_RegisterBuiltins()
{
    Matrix_RegisterBuiltins(Header_IsVersion2());
}
