// CSV reader: any bytes split into lines and cells without reading outside the
// text, and the cells never hold more characters than the text had.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "library/file/Csv_Load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    const int rows = Csv_CountRows(text.data());
    CsvText out;
    if (!Csv_ParseText(text.data(), out)) return 0;
    if (out.rows != rows || out.rows < 0 || out.columns < 0) __builtin_trap();
    size_t characters = 0;
    for (const auto& line : out.lines)
        for (const auto& cell : line) characters += cell.size();
    if (characters > size) __builtin_trap();
    return 0;
}
