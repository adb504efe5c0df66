#pragma once
// 3-D built-ins.

void D3D_RegisterBuiltins();
