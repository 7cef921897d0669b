// A FIFO among a workspace's data files would stop the driver for ever when
// it opens the workspace: such a workspace is refused, naming the file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "tests/platform/geodatabase/workspace_fixture.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

struct FifoCase {
    Kind kind;
    const char* fifo;  // made inside the workspace folder
};

class FifoWorkspace : public ::testing::TestWithParam<FifoCase> {};

TEST_P(FifoWorkspace, AWorkspaceHoldingAFifoIsRefusedNamingIt)
{
    velkor::test::TempDir dir;
    const std::wstring path = create_workspace(GetParam().kind, dir.path())->PathName();
    ASSERT_EQ(::mkfifo((com::to_path(path) / GetParam().fifo).c_str(), 0600), 0);
    try {
        factory_for(GetParam().kind)->OpenFromFile(path);
        FAIL() << "opened";
    } catch (const _com_error& error) {
        EXPECT_NE(error.Description().find(L"'" + com::path_text(fs::path(GetParam().fifo)) + L"' is not a regular file"),
                  std::wstring::npos)
            << com::utf8_from_wide(error.Description());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FifoWorkspace,
                         ::testing::Values(FifoCase{Kind::Shapefile, "x.shp"}, FifoCase{Kind::Shapefile, "x.dbf"},
                                           FifoCase{Kind::FileGdb, "a00000009.gdbtable"}),
                         [](const auto& info) {
                             std::string name = std::string(kind_name(info.param.kind)) + "_" + info.param.fifo;
                             for (char& c : name)
                                 if (c == '.')
                                     c = '_';
                             return name;
                         });

}  // namespace
}  // namespace gdb::test
