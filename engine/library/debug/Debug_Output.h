#pragma once
// Debug output built-ins: show_debug_message, show_debug_overlay and
// debug_event, and the message core the compiled game code prints through.

struct RValue;

// Prints the value's text on the main console followed by a line end, in
// pieces of 1,023 bytes when it is longer than 1,024 bytes, and queues it for
// the remote debugger link in version-2 games.
void DebugMessage_Output(const RValue* value);

// Runs one debug_event command text (logged, then compared with the known
// commands over their leading characters).
void DebugEvent_Run(const char* command);

// Registers the three built-ins (part of the "Misc.." family).
void DebugOutput_RegisterBuiltins();
