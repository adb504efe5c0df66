#pragma once
// The FONT chunk's content, laid out apart from the rest of the file: the
// caller turns the recorded positions into file offsets.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "datafile/ByteWriter.h"
#include "datafile/DataFile.h"

namespace datafile {

struct SFontChunk
{
    CByteWriter w;
    std::vector<std::pair<uint32_t, std::string>> texts;   // position -> offset of that text
    std::vector<std::pair<uint32_t, int32_t>> items;       // position -> offset of that texture item
    std::vector<std::pair<uint32_t, uint32_t>> locals;     // position -> offset of that content position
    std::vector<uint32_t> records;                         // content position per slot (0: empty slot)
};

// Lays out the chunk: a count, the record offsets, then per font its record
// (the layout of the format version) and its glyph records sorted by
// character, each on a 4-byte boundary. False with a message for a font the
// loader could not read back as written.
bool Fonts_Write(const std::vector<SFontAsset>& fonts, int formatVersion, int32_t itemCount, SFontChunk& out,
                 std::string& error);

} // namespace datafile
