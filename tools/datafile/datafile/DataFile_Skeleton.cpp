#include "datafile/DataFile_Skeleton.h"

#include "datafile/Image.h"

namespace datafile {

namespace {
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
} // namespace

void Skeleton_Scramble(std::vector<uint8_t>& text)
{
    uint8_t key = kSkeletonScrambleKey;
    for (uint8_t& b : text) {
        b = static_cast<uint8_t>(b + key);
        key = static_cast<uint8_t>(key * (key + 1));
    }
}

bool Skeleton_Section(const std::vector<uint8_t>& json, const std::vector<uint8_t>& atlas,
                      const std::vector<std::vector<uint8_t>>& pages, std::vector<uint8_t>& out, std::string& error)
{
    out.clear();
    Put32(out, 2);
    Put32(out, static_cast<uint32_t>(json.size()));
    Put32(out, static_cast<uint32_t>(atlas.size()));
    Put32(out, static_cast<uint32_t>(pages.size()));
    std::vector<uint8_t> text = json;
    Skeleton_Scramble(text);
    out.insert(out.end(), text.begin(), text.end());
    text = atlas;
    Skeleton_Scramble(text);
    out.insert(out.end(), text.begin(), text.end());
    for (size_t i = 0; i < pages.size(); ++i) {
        uint32_t w = 0, h = 0;
        std::vector<uint8_t> rgba;
        if (!Image_DecodePng(pages[i], w, h, rgba, error)) {
            error = "page " + std::to_string(i) + ": " + error;
            return false;
        }
        Put32(out, w);
        Put32(out, h);
        Put32(out, static_cast<uint32_t>(pages[i].size()));
        out.insert(out.end(), pages[i].begin(), pages[i].end());
    }
    return true;
}

} // namespace datafile
