#include "js/JS_Library_Load.h"


// LX_PENDING: the ECMAScript-style library are not built yet.
void JS_InitLibrary() {}

// LX_PENDING: the ECMAScript-style library are not built yet.
void JS_PublishAssetNames() {}
