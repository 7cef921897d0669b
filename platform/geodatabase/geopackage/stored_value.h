#pragma once
// One value as SQLite stored it, copied out of the statement that gave it.
#include <cstring>
#include <string>

#include <sqlite3.h>

namespace gdb {

class StoredValue {
public:
    StoredValue() = default;
    explicit StoredValue(sqlite3_value* value) { assign(value); }

    // Whether `value` is this one: the same storage class and the same
    // number or bytes. Blobs are never the same.
    bool same(sqlite3_value* value) const
    {
        const int type = sqlite3_value_type(value);
        if (type != type_)
            return false;
        switch (type) {
        case SQLITE_NULL: return true;
        case SQLITE_INTEGER: return sqlite3_value_int64(value) == whole_;
        case SQLITE_FLOAT: return sqlite3_value_double(value) == real_;
        case SQLITE_TEXT: {
            const auto* text = sqlite3_value_text(value);
            const auto size = static_cast<std::size_t>(sqlite3_value_bytes(value));
            return text && size == text_.size() && std::memcmp(text, text_.data(), size) == 0;
        }
        default: return false;
        }
    }

    void assign(sqlite3_value* value)
    {
        type_ = sqlite3_value_type(value);
        switch (type_) {
        case SQLITE_INTEGER: whole_ = sqlite3_value_int64(value); break;
        case SQLITE_FLOAT: real_ = sqlite3_value_double(value); break;
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            text_.assign(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(value)));
            break;
        }
        default: break;
        }
    }

    // The storage class, or -1 before the first value.
    int type() const { return type_; }
    sqlite3_int64 whole() const { return whole_; }
    double real() const { return real_; }
    const std::string& text() const { return text_; }

private:
    int type_ = -1;
    sqlite3_int64 whole_ = 0;
    double real_ = 0;
    std::string text_;
};

}  // namespace gdb
