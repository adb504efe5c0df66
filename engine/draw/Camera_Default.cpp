#include "draw/Camera_Default.h"


// LX_PENDING: cameras are not built yet.
void Camera_CreateDefault() {}
