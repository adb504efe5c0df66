#pragma once
// Skeletal-animation sprites.

int Skeleton_GetErrorCount();
const char* Skeleton_GetLastError();
