#include "library/file/Csv_Load.h"

#include <algorithm>
#include <cstdint>

#include "library/ds/Ds_Grid.h"
#include "library/file/LoadSave.h"
#include "runtime/MemoryManager.h"
#include "runtime/RValue.h"

int Csv_Load(const char* fileName)
{
    if (!fileName) return -1;
    size_t length = 0;
    uint8_t* bytes = nullptr;
    if (LoadSave_SaveFileExists(fileName))
        bytes = LoadSave_ReadSaveFile(fileName, &length);
    else if (LoadSave_BundleFileExists(fileName))
        bytes = LoadSave_ReadBundleFile(fileName, &length);
    if (!bytes) return -1;
    // The reader's block ends in a NUL; a NUL inside the file ends the text.
    CsvText csv;
    const bool parsed = Csv_ParseText(reinterpret_cast<char*>(bytes), csv);
    LX_FREE(bytes);
    if (!parsed) return -1;

    const int32_t id = DsGrid_Create(csv.columns, csv.rows);
    int32_t count = 0;
    CDS_Grid** grids = Ds_GridTable(&count);
    CDS_Grid* grid = id >= 0 && id < count ? grids[id] : nullptr;
    if (!grid) return -1;
    if (grid->m_width != csv.columns || grid->m_height != csv.rows || !grid->m_cells) {
        delete grid;
        g_DsGrids.Release(id);
        return -1;
    }
    // Rows past the last recorded line keep the grid's initial cells.
    const size_t rows = std::min(csv.lines.size(), size_t(csv.rows));
    for (size_t y = 0; y < rows; ++y) {
        const std::vector<std::string>& cells = csv.lines[y];
        const size_t columns = std::min(cells.size(), size_t(csv.columns));
        for (size_t x = 0; x < columns; ++x) {
            RValue value;
            value.flags = 0;
            RValue_InitString(&value, cells[x].c_str());
            grid->SetCell(int32_t(x), int32_t(y), &value);
            RValue_Free(&value);
        }
    }
    return id;
}

int Csv_CountRows(const char* text)
{
    if (!text || !*text) return 0;
    int64_t lineEnds = 0;
    bool afterCr = false;
    for (const char* p = text; *p; ++p) {
        if (*p == '\r' || *p == '\n') {
            if (!afterCr) ++lineEnds;
            if (*p == '\r') afterCr = true;
        } else {
            afterCr = false;
        }
    }
    int64_t rows = afterCr ? lineEnds : lineEnds + 1;
    return rows > INT32_MAX ? INT32_MAX : int(rows);
}

std::vector<const char*> Csv_SplitLines(char* text)
{
    std::vector<const char*> lines;
    if (!text) return lines;
    bool atLineStart = true;
    char* p = text;
    for (; *p; ++p) {
        if (*p == '\r' || *p == '\n') {
            *p = '\0';
            atLineStart = true;
        } else if (atLineStart) {
            lines.push_back(p);
            atLineStart = false;
        }
    }
    // A final line end opens one more, empty line: the text's terminator.
    if (p != text && atLineStart) lines.push_back(p);
    return lines;
}

std::vector<std::string> Csv_ParseLine(const char* line)
{
    std::vector<std::string> cells;
    std::string cell;
    bool inQuotes = false, atFieldStart = false, pendingQuote = false;
    for (const char* p = line; *p; ++p) {
        char c = *p;
        if (c == ',' && !inQuotes) {
            cells.push_back(std::move(cell));
            cell.clear();
            atFieldStart = true;
            continue;
        }
        if (c == '"') {
            if (inQuotes && (p[1] == ',' || p[1] == '\0')) {
                inQuotes = false;
            } else if (atFieldStart || p == line) {
                inQuotes = true;
            } else if (!pendingQuote) {
                pendingQuote = true;
            } else {
                cell += '"';
                pendingQuote = false;
            }
        } else {
            cell += c;
        }
        atFieldStart = false;
    }
    cells.push_back(std::move(cell));
    return cells;
}

bool Csv_ParseText(char* text, CsvText& out)
{
    out = CsvText();
    out.rows = Csv_CountRows(text);
    if (out.rows == 0) return false;
    std::vector<const char*> lines = Csv_SplitLines(text);
    out.lines.reserve(lines.size());
    for (const char* line : lines) out.lines.push_back(Csv_ParseLine(line));
    // Every line gives at least one field, so a non-empty text always has
    // columns; the first line's field count is the grid's width.
    out.columns = out.lines.empty() ? 0 : int(out.lines.front().size());
    return out.columns > 0;
}
