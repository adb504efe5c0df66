#pragma once
// The matrix building, product and transform built-ins and the six matrix
// stack built-ins (the stack ones only in version-2 games).
void Matrix_RegisterBuiltins(bool version2);
