#pragma once
// The script object runtime's global constructors and asset names.
#include <cstdint>

void JS_InitLibrary();
void JS_PublishAssetNames();
