#pragma once
// Built-ins of other platforms.

void Win8_Shutdown();
