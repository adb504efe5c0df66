#pragma once
// The global script object and the recycled-object list.

void Object_FreeGlobal();
