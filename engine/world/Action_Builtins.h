#pragma once
// Action built-ins.

void Action_RegisterBuiltins();
