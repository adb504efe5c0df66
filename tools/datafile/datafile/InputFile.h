#pragma once
// Reads a file the manifest names (the manifest itself, an image, a font, a
// sound, a shader) whole. Only a regular file is read: a folder would make the
// stream library throw out of the tool, and a FIFO would block it forever.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace datafile {

// False, with `bytes` left empty, when `path` is not a regular file or cannot
// be read.
bool InputFile_Read(const std::filesystem::path& path, std::vector<uint8_t>& bytes);

} // namespace datafile
