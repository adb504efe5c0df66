#pragma once
// The game's sprites 0 to 111: each drawn frame by frame, packed onto one
// texture page, and described for the manifest.
#include <string>

#include "Gen_Canvas.h"

namespace gen {

// Draws every sprite, writes the page as `pagePath` and appends the manifest's
// "texture_pages", "texture_items" and "sprites" members (page named by its
// file name) to `json`. False with a message when the frames do not fit.
bool Sprites_Generate(const std::string& pagePath, const std::string& pageName, std::string& json, std::string& why);

}  // namespace gen
