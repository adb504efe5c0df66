#pragma once
// Steam built-ins.

void Steam_RegisterBuiltins();
