#pragma once
// The buffer table.

void Buffer_FreeAll();
