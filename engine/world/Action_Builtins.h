#pragma once
// The action built-ins: the script forms of the ready-made actions of object
// events (move, create, draw, play, test a condition...), 136 names that
// convert their arguments, apply the relative switch and hand off to the
// instance, room, drawing, sound and particle operations.
#include <cstdint>

// Registers every action name and empties the action particle slots.
void Action_RegisterBuiltins();
// The number of names registered.
int32_t Action_BuiltinCount();
