#pragma once
// The CSV reader behind load_csv: a file's lines become the rows of a new
// ds_grid, its comma-separated fields the cells.
#include <string>
#include <vector>

// Reads the file (save area first, then the game bundle) into a new ds_grid
// of columns x rows holding the cells as strings. Returns the grid's index,
// or -1 for a missing file, an empty text or a first line with no fields.
int Csv_Load(const char* fileName);

// The text split into cells, before any grid exists. rows is the row count of
// the grid (Csv_CountRows); lines holds the recorded lines' cells, which may
// be more or fewer than rows: rows past the last line keep their initial
// values and lines past the last row are dropped. columns is the field count
// of the first line; cells at or past it are dropped.
struct CsvText {
    int rows = 0;
    int columns = 0;
    std::vector<std::vector<std::string>> lines;
};

// The grid's row count: each "\r" and "\n" counts one line end unless it
// follows a "\r" with only line ends since (so CR LF counts once, and an
// empty CR LF line not at all); the count is the line ends plus one, unless
// the text ends inside such a run of line ends. 0 for an empty text.
int Csv_CountRows(const char* text);

// Splits text in place into its lines: line ends become NULs, empty lines are
// skipped, and a text ending with a line end gets one more empty line.
std::vector<const char*> Csv_SplitLines(char* text);

// The cells of one line. A quote at the line start or right after a
// separating comma opens a quoted field, where commas are text; inside one, a
// quote followed by a comma or the line end closes it. Any other quote waits:
// the next quote after it is written as one quote.
std::vector<std::string> Csv_ParseLine(const char* line);

// Count rows, split (in place) and parse every line. False for an empty text.
bool Csv_ParseText(char* text, CsvText& out);
