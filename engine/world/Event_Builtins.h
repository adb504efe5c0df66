#pragma once
// The event, variable, alarm and game-speed built-ins: performing events by
// hand, reaching variables by name, reading and setting alarms, and reading or
// setting the game's speed.

class CInstance;

// Runs the parent's version of the event being performed, on the same self
// and other. Compiled code calls this directly, and only in objects that have
// a parent.
void Event_Inherited(CInstance* self, CInstance* other);

// Registers the family's built-ins (part of the "Misc.." family).
void Event_RegisterBuiltins();
