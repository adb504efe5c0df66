#pragma once
// Registers every built-in family in its fixed order, announcing each.
void InitLXSFunctions();
