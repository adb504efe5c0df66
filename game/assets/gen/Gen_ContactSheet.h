#pragma once
// The contact sheet: every sprite of the table under a line with its index,
// name, size, frame count and origin, all of its frames side by side at four
// times their size on a checked ground (so white and dark art both show),
// each frame numbered and its origin marked with a small cross. The build
// writes it beside the texture page so that a reviewer sees all of the art
// at once.
#include <string>
#include <vector>

#include "Gen_SpriteTable.h"

namespace gen {

// frames[i] holds the drawn frames of table[i]. False with a message when
// the file cannot be written.
bool ContactSheet_Write(const std::vector<SpriteDef>& table, const std::vector<std::vector<Canvas>>& frames,
                        const std::string& path, std::string& why);

}  // namespace gen
