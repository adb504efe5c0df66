#pragma once
// Virtual buttons read from options.ini.
#include <cstdint>
class IniFile;

void IO_LoadVirtualKeys(IniFile* ini);
