#pragma once
// The debug output built-ins: show_debug_message, show_debug_overlay and
// debug_event.

// Registers the three built-ins (part of the "Misc.." family).
void DebugOutput_RegisterBuiltins();
