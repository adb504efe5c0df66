#pragma once
// Background assets.

void Background_FreeAll();
