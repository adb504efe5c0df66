#pragma once
// Platform built-ins.

void InitTrevantFunctions();
