#include "runtime/Error_Dialog.h"

ErrorFormRecord g_ErrorForm = {nullptr, false};

// LX_PENDING: the error box is not built; it answers Ignore at once.
int Error_RunDialog(ErrorFormRecord*) { return 0; }
