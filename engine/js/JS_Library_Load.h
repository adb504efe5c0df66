#pragma once
// Start-up of the ECMAScript-style library: installs its property operations
// and makers in the script object runtime, then makes the constructors and
// prototypes in their fixed order on the global object. The loader calls
// JS_InitLibrary when the game header asks for the collected object model,
// and JS_InitResourceObject (js/JS_Global.h) after the last chunk.
#include <cstdint>

void JS_InitLibrary();
