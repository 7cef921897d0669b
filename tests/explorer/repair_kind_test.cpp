#include "tests/explorer/repair_kind.h"

#include <gtest/gtest.h>

namespace velkor::test::explorer {
namespace {

const std::string removal_of_two =
    "unlink /w/store.gdb/.ogrtransaction_backup/a0000000a.gdbindexes\n"
    "unlink /w/store.gdb/.ogrtransaction_backup/a0000000a.spx\n"
    "rmdir /w/store.gdb/.ogrtransaction_backup\n";
const std::string removal_of_one_elsewhere =
    "unlink /w/store.gdb/.ogrtransaction_backup/a00000001.gdbtable\n"
    "rmdir /w/store.gdb/.ogrtransaction_backup\n";
const std::string restore =
    "open /w/store.gdb/a0000000a.gdbtable\n"
    "unlink /w/store.gdb/.ogrtransaction_backup/a0000000a.gdbtable\n"
    "rmdir /w/store.gdb/.ogrtransaction_backup\n";

TEST(RepairKind, TellsRepairsApartByWhatTheyDoNotByWhichTables)
{
    struct Case {
        std::string first;
        std::string second;
        bool same;
    };
    const Case cases[] = {
        // The backup removed, whatever tables and files were left in it.
        {"\n" + removal_of_two + "\n", "\n" + removal_of_one_elsewhere + "\n", true},
        // A table put back from the backup is another repair.
        {"\n" + removal_of_two + "\n", "\n" + restore + "\n", false},
        // The same steps by another start.
        {removal_of_two + "\n\n", "\n" + removal_of_two + "\n", false},
        // The backup removed before the table is put back from it, or a
        // step made again after another: not the repair that restores first.
        {"\n" + restore + "\n", "\n" + removal_of_two + restore + "\n", false},
        {"\n" + restore + "\n", "\n" + restore + restore + "\n", false},
        // A record's steps beside the backup's.
        {"\n" + removal_of_two + "\n", "unlink /w/registry/writes/.record\n\n" + removal_of_two + "\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(repair_kind(c.first) == repair_kind(c.second), c.same) << c.first << "--\n" << c.second;
}

}  // namespace
}  // namespace velkor::test::explorer
