#include "library/Csv_Load.h"

#include <cstdint>

int Csv_Load(const char* fileName)
{
    // LX_PENDING: needs the save-area and bundle file readers and ds_grid.
    // The whole file's text then goes through Csv_ParseText; a grid of
    // columns x rows is created and every line's cells below the grid's
    // width are stored as strings at (column, row) for rows below the count;
    // a grid that cannot be filled is destroyed and -1 returned.
    (void)fileName;
    return -1;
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
