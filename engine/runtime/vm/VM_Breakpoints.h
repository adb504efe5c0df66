#pragma once
// The interpreter's breakpoint table.

void VM_Init();
