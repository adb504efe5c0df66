#pragma once
// The game's side of the compiled-code descriptor: the function table in CODE
// order, the own-name block and the reference tables, and the check made once
// the engine has bound the references.
#include <string>
#include <vector>

#include "runtime/Code_Descriptor.h"

// Fills the descriptor the engine asks for when it loads the game.
void Bridge_FillCompiledCode(CompiledCodeDescriptor* descriptor);

// The names that binding left without their built-in: one text per function
// reference still -1 and per marked built-in variable that became an instance
// variable, in table order.
std::vector<std::string> Bridge_UnboundNames();
// Prints each of them on the debug console, one line per name:
// "Compiled code: <name> is not registered".
void Bridge_ReportUnbound();
