#pragma once
// The game's own named constants (those of the options chunk) enter the
// runtime's constant table in the loader's preparation step.

// Every game constant of the options enters the table with value 0; false at
// the first invalid name (its message has been shown).
bool Code_Constant_Prepare();
