#pragma once
// The object type's name; "<undefined>" for an index that names no object.
const char* Object_GetName(int index);
