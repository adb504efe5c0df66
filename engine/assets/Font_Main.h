#pragma once
// Font assets and the text-drawing state.

void Font_FreeAll();
