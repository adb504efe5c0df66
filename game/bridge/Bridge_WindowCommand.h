#pragma once
// The way the window-command scripts reach the extension: the engine's
// Extension_CallById, or a recorder a test puts in its place.
#include <cstdint>

#include "runtime/Code_Builtin.h"

using ExtensionCall = void (*)(CInstance* self, CInstance* other, RValue* result, int argc, int32_t id, RValue** args);

// Puts `call` in place (null: the engine's) and answers the one it replaced.
ExtensionCall WindowCommand_SetExtensionCall(ExtensionCall call);
