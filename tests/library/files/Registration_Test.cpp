// The "File.." family registers its built-ins together, in its fixed order,
// with their argument counts; every one checks its argument count.
#include "Files_Support.h"

namespace files_test {
namespace {

struct RegistrationTest : FilesTest {};

const std::pair<const char*, int> kFamily[] = {
    {"file_text_open_read", 1},   {"file_text_open_write", 1},  {"file_text_open_append", 1},
    {"file_text_open_from_string", 1}, {"file_text_close", 1}, {"file_text_read_string", 1},
    {"file_text_read_real", 1},   {"file_text_readln", 1},      {"file_text_eof", 1},
    {"file_text_eoln", 1},        {"file_text_write_string", 2}, {"file_text_write_real", 2},
    {"file_text_writeln", 1},     {"file_bin_open", 2},         {"file_bin_rewrite", 1},
    {"file_bin_close", 1},        {"file_bin_position", 1},     {"file_bin_size", 1},
    {"file_bin_seek", 2},         {"file_bin_read_byte", 1},    {"file_bin_write_byte", 2},
    {"file_open_read", 1},        {"file_open_write", 1},       {"file_open_append", 1},
    {"file_close", 0},            {"file_eof", 0},              {"file_read_string", 0},
    {"file_readln", 0},           {"file_read_real", 0},        {"file_write_string", 1},
    {"file_write_real", 1},       {"file_writeln", 0},          {"file_exists", 1},
    {"file_delete", 1},           {"file_rename", 2},           {"file_copy", 2},
    {"file_attributes", 2},       {"directory_exists", 1},      {"directory_create", 1},
    {"directory_destroy", 1},     {"file_find_first", 2},       {"file_find_next", 0},
    {"file_find_close", 0},       {"filename_name", 1},         {"filename_path", 1},
    {"filename_dir", 1},          {"filename_drive", 1},        {"filename_ext", 1},
    {"filename_change_ext", 2},   {"parameter_count", 0},       {"parameter_string", 1},
    {"environment_get_variable", 1}, {"execute_program", 3},    {"execute_shell", 2},
    {"load_csv", 1},              {"zip_unzip", 2},
};

TEST_F(RegistrationTest, OneBlockInItsOrderWithArgumentCounts)
{
    int32_t first = -1;
    ASSERT_TRUE(Function_Find(kFamily[0].first, &first));
    int32_t expected = first;
    for (const auto& [name, count] : kFamily) {
        SCOPED_TRACE(name);
        int32_t id = -1;
        ASSERT_TRUE(Function_Find(name, &id));
        EXPECT_EQ(id, expected++);
        int32_t argumentCount = -99;
        Function_GetInfo(id, nullptr, nullptr, &argumentCount, nullptr);
        EXPECT_EQ(argumentCount, count);
    }
}

TEST_F(RegistrationTest, TooFewArgumentsAreAScriptErrorAndTouchNothing)
{
    for (const auto& [name, count] : kFamily) {
        if (count == 0) continue;
        SCOPED_TRACE(name);
        ScriptErrors().clear();
        EXPECT_TRUE(Call(name, {}).IsUndefined());
        EXPECT_EQ(ScriptErrors().size(), 1u);
    }
    EXPECT_TRUE(std::filesystem::is_empty(tree.home));
}

}  // namespace
}  // namespace files_test
