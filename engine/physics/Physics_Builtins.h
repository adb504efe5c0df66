#pragma once
// The physics family of built-ins: world settings, fixture definitions,
// bodies, joints, debug drawing and the world's particles, in their
// registration order.
#include <cstdint>

#include "runtime/Function_Registry.h"

void Physics_RegisterBuiltins();

// One row of the family: its flag differs between rows, so each row carries it.
struct PhysicsBuiltinRow {
    const char* name;
    PFUNC_BUILTIN routine;
    int argumentCount;
    uint8_t flag;
};
void Physics_AddRows(const PhysicsBuiltinRow* rows, int count);
