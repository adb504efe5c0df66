#pragma once
// The game's sprites 0 to 111: each drawn frame by frame, packed onto one
// texture page, described for the manifest, and laid out on a contact sheet
// for the people who look at the art.
#include <string>

namespace gen {

struct SpriteOutputs {
    std::string pagePath;   // the texture page PNG
    std::string pageName;   // its name in the manifest
    std::string sheetPath;  // the contact sheet PNG
};

// Draws every sprite, writes the page and the contact sheet and appends the
// manifest's "texture_pages", "texture_items" and "sprites" members to
// `json`. False with a message when the frames do not fit or a file cannot
// be written.
bool Sprites_Generate(const SpriteOutputs& out, std::string& json, std::string& why);

}  // namespace gen
