#pragma once
// Values of one stored GeoPackage column read straight from SQLite, each
// distinct value turned into what a row of the table would give for it.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <ogr_feature.h>
#include <sqlite3.h>

#include "platform/com/variant.h"
#include "platform/geodatabase/geopackage/stored_value.h"
#include "platform/geodatabase/table_core.h"

namespace gdb {

// The key of each row as an index into the distinct values. A value is
// taken only when its storage matches the column's type, so that the
// driver would read the same number or text; the value a row would give
// comes from the table's own conversion of a feature holding it.
class KeyReader {
public:
    // Null when the field is not a stored integer, real or text column.
    static std::unique_ptr<KeyReader> of(TableCore& core, long field)
    {
        const FieldBinding& binding = core.binding(field);
        if (binding.kind != FieldBinding::Kind::Attribute)
            return nullptr;
        switch (binding.ogr_type) {
        case OFTInteger:
        case OFTInteger64:
        case OFTReal:
        case OFTString: return std::unique_ptr<KeyReader>(new KeyReader(core, field));
        default: return nullptr;
        }
    }

    const char* column_name() const { return scratch_->GetFieldDefnRef(ogr_index_)->GetNameRef(); }

    // False when the value is not one this reads as the driver does.
    bool read(sqlite3_stmt* statement, int column, std::uint32_t& key, std::vector<VARIANT>& keys)
    {
        return read_from(ColumnSource{statement, column}, key, keys);
    }

    // The same for an argument of a function SQLite calls.
    bool read(sqlite3_value* value, std::uint32_t& key, std::vector<VARIANT>& keys)
    {
        return read_from(ValueSource{value}, key, keys);
    }

    // The same for a value copied out of a statement.
    bool read(const StoredValue& value, std::uint32_t& key, std::vector<VARIANT>& keys)
    {
        return read_from(CopiedSource{value}, key, keys);
    }

private:
    struct ColumnSource {
        sqlite3_stmt* statement;
        int column;
        int type() const { return sqlite3_column_type(statement, column); }
        sqlite3_int64 whole() const { return sqlite3_column_int64(statement, column); }
        double real() const { return sqlite3_column_double(statement, column); }
        const unsigned char* text() const { return sqlite3_column_text(statement, column); }
        int bytes() const { return sqlite3_column_bytes(statement, column); }
    };

    struct ValueSource {
        sqlite3_value* value;
        int type() const { return sqlite3_value_type(value); }
        sqlite3_int64 whole() const { return sqlite3_value_int64(value); }
        double real() const { return sqlite3_value_double(value); }
        const unsigned char* text() const { return sqlite3_value_text(value); }
        int bytes() const { return sqlite3_value_bytes(value); }
    };

    struct CopiedSource {
        const StoredValue& value;
        int type() const { return value.type(); }
        sqlite3_int64 whole() const { return value.whole(); }
        double real() const { return value.real(); }
        const unsigned char* text() const { return reinterpret_cast<const unsigned char*>(value.text().data()); }
        int bytes() const { return static_cast<int>(value.text().size()); }
    };

    template <class Source>
    bool read_from(const Source& source, std::uint32_t& key, std::vector<VARIANT>& keys)
    {
        const int storage = source.type();
        if (storage == SQLITE_NULL) {
            if (!null_key_) {
                scratch_->SetFieldNull(ogr_index_);
                null_key_ = add(keys);
            }
            key = *null_key_;
            return true;
        }
        switch (binding_.ogr_type) {
        case OFTInteger:
        case OFTInteger64: {
            if (storage != SQLITE_INTEGER)
                return false;
            const sqlite3_int64 value = source.whole();
            const bool narrow = binding_.ogr_type == OFTInteger;
            if (narrow && (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()))
                return false;
            key = find(whole_, std::int64_t{value}, keys, [&] {
                if (narrow)
                    scratch_->SetField(ogr_index_, static_cast<int>(value));
                else
                    scratch_->SetField(ogr_index_, static_cast<GIntBig>(value));
            });
            return true;
        }
        case OFTReal: {
            if (storage != SQLITE_FLOAT)
                return false;
            const double value = source.real();
            key = find(real_, value, keys, [&] { scratch_->SetField(ogr_index_, value); });
            return true;
        }
        default: {
            if (storage != SQLITE_TEXT)
                return false;
            const auto* text = reinterpret_cast<const char*>(source.text());
            const std::string value(text, static_cast<std::size_t>(source.bytes()));
            key = find(text_, value, keys, [&] { scratch_->SetField(ogr_index_, value.c_str()); });
            return true;
        }
        }
    }

    KeyReader(TableCore& core, long field)
        : core_(core), field_(field), binding_(core.binding(field)), ogr_index_(binding_.ogr_index),
          scratch_(core.new_feature())
    {
    }

    std::uint32_t add(std::vector<VARIANT>& keys)
    {
        keys.push_back(core_.value(*scratch_, field_));
        return static_cast<std::uint32_t>(keys.size() - 1);
    }

    template <class Value, class Put>
    std::uint32_t find(std::unordered_map<Value, std::uint32_t>& known, const Value& value, std::vector<VARIANT>& keys,
                       const Put& put)
    {
        auto [at, added] = known.try_emplace(value, 0);
        if (added) {
            put();
            at->second = add(keys);
        }
        return at->second;
    }

    TableCore& core_;
    long field_;
    const FieldBinding& binding_;
    int ogr_index_;
    std::unique_ptr<OGRFeature> scratch_;
    std::optional<std::uint32_t> null_key_;
    std::unordered_map<std::int64_t, std::uint32_t> whole_;
    std::unordered_map<double, std::uint32_t> real_;
    std::unordered_map<std::string, std::uint32_t> text_;
};

}  // namespace gdb
