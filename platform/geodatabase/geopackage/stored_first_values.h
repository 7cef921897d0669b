#pragma once
// The distinct values of one GeoPackage column in one pass over the table,
// deduplicated as each row goes by rather than through SQLite's DISTINCT,
// which inserts every row into a temporary b-tree.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/com/variant.h"

namespace gdb {

class KeyReader;
class StoredValue;

// Whether an index leading with the column gives SQLite's DISTINCT its
// values in order, each compared with the one before only, which costs less
// than a pass over the table's rows. Only for a column and index comparing
// text byte by byte: another collation would merge values the rows give
// apart, such as "a" and "A".
bool index_gives_distinct_values(sqlite3* db, const std::string& table, const std::string& column);

// Takes the values a scan meets, each but one that repeats the row before's.
class FirstValueTaker {
public:
    // Null to go on; otherwise why the scan stops here.
    virtual const char* take(sqlite3_value* value) = 0;

protected:
    ~FirstValueTaker() = default;
};

// The rows whose rowid, under the name `rowid`, lies from `first` up to
// `last`, both included; a bound not given leaves that end open. A last
// rowid costs a comparison a row, a first one a single seek.
struct RowidRange {
    std::string rowid;
    std::optional<sqlite3_int64> first;
    std::optional<sqlite3_int64> last;
};

// Hands `taker` the column's values over the table's rows in rowid order,
// those of `rows` only when given. False when the table cannot be read or
// `taker` stopped the scan; what `taker` raised is raised again here.
bool scan_first_values(sqlite3* db, const std::string& table, const std::string& column, const RowidRange* rows,
                       FirstValueTaker& taker);

// The distinct values as `key` turns them, in the order the scans handing
// them over met them first.
class FirstKeys final : public FirstValueTaker {
public:
    FirstKeys(KeyReader& key, std::size_t most) : key_(key), most_(most) {}
    const char* take(sqlite3_value* value) override;
    // The same for a value another scan met.
    const char* take(const StoredValue& value);
    std::vector<VARIANT>& values() { return values_; }

private:
    template <class Value>
    const char* take_value(const Value& value);

    KeyReader& key_;
    std::size_t most_;
    std::vector<VARIANT> values_;
};

// The values in the order the rows first give them, as `key` turns them.
// Nullopt when a value is not one `key` reads, when there are more than
// `most` (the scan stops there), or when the table cannot be read.
std::optional<std::vector<VARIANT>> read_first_values(sqlite3* db, const std::string& table, const std::string& column,
                                                      KeyReader& key, std::size_t most);

}  // namespace gdb
