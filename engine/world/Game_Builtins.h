#pragma once
// The "Game.." family of built-ins: instance, room and game commands, the
// instance lookups and activation, with the collision, movement, path and
// motion-planning names registered in the family's order.
#include <cstdint>

void Game_RegisterBuiltins();

// The family's table in registration order (tests compare it).
struct GameBuiltinInfo {
    const char* name;
    int32_t argumentCount;
};
int32_t Game_BuiltinCount();
GameBuiltinInfo Game_BuiltinAt(int32_t index);
