#pragma once
// Primitive drawing state.
#include "draw/Draw_State.h"
