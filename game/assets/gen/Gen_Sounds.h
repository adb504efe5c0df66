#pragma once
// The game's sounds 0 to 14, synthesised: 16-bit mono PCM WAVE files.
#include <string>

namespace gen {

// Writes snd_<n>.wav for every sound into `folder` and appends the manifest's
// "sounds" member to `json`. False with a message when a file cannot be written.
bool Sounds_Generate(const std::string& folder, std::string& json, std::string& why);

}  // namespace gen
