// load_csv into a new grid and zip_unzip into the save area.
#include <zip.h>

#include "Files_Support.h"
#include "library/ds/Ds_Grid.h"
#include "library/ds/Ds_Main.h"

namespace files_test {
namespace {

struct ReadersTest : FilesTest {
    void TearDown() override
    {
        Ds_Shutdown();
        FilesTest::TearDown();
    }
    // The grid's rows, cells joined by "|"; cells that are not strings as "#".
    static std::vector<std::string> Rows(int32_t id)
    {
        std::vector<std::string> rows;
        CDS_Grid* g = g_DsGrids.Get(id);
        if (!g) return {"<no grid>"};
        for (int32_t y = 0; y < g->m_height; ++y) {
            std::string row;
            for (int32_t x = 0; x < g->m_width; ++x) {
                if (x) row += "|";
                const char* t = RValue_GetStringText(g->Cell(x, y));
                row += t ? t : "#";
            }
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(ReadersTest, LoadCsvQuotingAndLineEnds)
{
    struct Case {
        std::string text;
        std::vector<std::string> rows;
    } cases[] = {
        {"x,y\n1,2\n", {"x|y", "1|2", "|#"}},  // the LF at the end opens an empty last row
        {"x,y\r\n1,2\r\n", {"x|y", "1|2"}},
        {"\"a,b\",c\r\na\"\"b,\"a\"\"b\"", {"a,b|c", "a\"b|a\"b"}},
        {"a\r\n\r\nb", {"a", "b"}},
        {"a\n\nb", {"a", "b", "#"}},  // rows past the last line keep their initial cells
        {"a,b\nc,d,e\nf", {"a|b", "c|d", "f|#"}},  // cells past the first line's width are dropped
        {"\"Level [ZQL] 3\",\"x, y\"\n", {"Level [ZQL] 3|x, y", "|#"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        FileTestTree::Put(Game("table.csv"), c.text);
        const double id = Call("load_csv", {S("table.csv")}).Num();
        ASSERT_GE(id, 0);
        EXPECT_EQ(Rows((int32_t)id), c.rows);
    }
}

TEST_F(ReadersTest, LoadCsvPrefersTheSaveAreaAndRefusesWhatItCannotRead)
{
    FileTestTree::Put(Game("s.csv"), "game");
    FileTestTree::Put(Save("s.csv"), "save,copy");
    EXPECT_EQ(Rows((int32_t)Call("load_csv", {S("s.csv")}).Num()), (std::vector<std::string>{"save|copy"}));

    FileTestTree::Put(Game("empty.csv"), "");
    const int before = DsGrid_LiveCount();
    EXPECT_EQ(Call("load_csv", {S("empty.csv")}).Num(), -1);
    EXPECT_EQ(Call("load_csv", {S("missing.csv")}).Num(), -1);
    EXPECT_EQ(DsGrid_LiveCount(), before);
    EXPECT_TRUE(NoReports());
    EXPECT_EQ(Call("load_csv", {N(3)}).Num(), -1);
    EXPECT_TRUE(TakeReport("load_csv - parameter should be a filename"));
}

// A zip file of (name, bytes) entries.
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, bytes] : entries) {
        // The bytes stay alive until zip_close reads them.
        zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
        ASSERT_NE(src, nullptr);
        ASSERT_GE(zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    ASSERT_EQ(zip_close(za), 0);
}

TEST_F(ReadersTest, UnzipAGameArchiveIntoTheSaveArea)
{
    std::filesystem::create_directories(Game("packs"));
    WriteZip(Game("packs/level.zip"),
             {{"data.zqd", "header"}, {"Level/x.zqol", "objects"}, {"../../escape.txt", "bad"}});
    EXPECT_EQ(Call("zip_unzip", {S("packs\\level.zip"), S("Levels\\[ZQL] 3")}).Num(), 3);
    EXPECT_EQ(FileTestTree::Get(Save("Levels/[ZQL] 3/data.zqd")), "header");
    EXPECT_EQ(FileTestTree::Get(Save("Levels/[ZQL] 3/Level/x.zqol")), "objects");
    EXPECT_FALSE(FileTestTree::Exists(Save("escape.txt")));
    EXPECT_FALSE(FileTestTree::Exists(tree.home + "/.local/escape.txt"));
    EXPECT_EQ(TakeDebug(), "UNZIP: Failed to write compressed file entry :o\n");

    // The save area's archive comes first.
    std::filesystem::create_directories(Save("packs"));
    WriteZip(Save("packs/level.zip"), {{"saved.txt", "s"}});
    EXPECT_EQ(Call("zip_unzip", {S("packs\\level.zip"), S("out")}).Num(), 1);
    EXPECT_EQ(FileTestTree::Get(Save("out/saved.txt")), "s");

    EXPECT_EQ(Call("zip_unzip", {S("none.zip"), S("out")}).Num(), 0);
    EXPECT_EQ(TakeDebug(), "Unable to open " + Save("none.zip") + " for decompression\n");
    // A target outside the save area is refused whole.
    EXPECT_EQ(Call("zip_unzip", {S("packs\\level.zip"), S(tree.root + "/elsewhere")}).Num(), 0);
    EXPECT_FALSE(FileTestTree::Exists(tree.root + "/elsewhere"));
}

}  // namespace
}  // namespace files_test
