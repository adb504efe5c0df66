#pragma once
// Camera built-ins: camera_* on the camera table and view_get_* / view_set_*
// on the views of the current room.

void Camera_RegisterBuiltins();
