#pragma once
// Camera built-ins.

void Camera_RegisterBuiltins();
