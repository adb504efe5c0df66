#pragma once
// The game's sounds 0 to 14, synthesised as 16-bit mono PCM WAVE files: each
// effect made for the event that plays it, and the play room's music, which
// the data-file packer stores as Ogg Vorbis to keep the file small.
#include <string>

namespace gen {

// Writes a WAVE file named after every sound into `folder` and appends the
// manifest's "sounds" member to `json`. False with a message when a file
// cannot be written.
bool Sounds_Generate(const std::string& folder, std::string& json, std::string& why);

}  // namespace gen
