#pragma once
// Small routines shared by the interpreter, the with-block code and the value
// layer.
#include <cstddef>
#include <cstdint>

// A new memory-manager copy of the text with its NUL ("string copy"), its
// length in *length (0 for null); null for a null text.
char* String_CopyCounted(const char* text, size_t* length);

// Add to the with-collection every instance of the object on the step's
// changed-object list / activation list that is neither marked for
// destruction nor deactivated.
void With_AddPendingRelinks(int32_t objectIndex);
void With_AddPendingActivations(int32_t objectIndex);
