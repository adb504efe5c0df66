#include "datafile/InputFile.h"

#include <cstdio>

namespace datafile {

bool InputFile_Read(const std::filesystem::path& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    // stdio rather than a stream: a read error is an answer here, never a throw.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) bytes.clear();
    return ok;
}

} // namespace datafile
