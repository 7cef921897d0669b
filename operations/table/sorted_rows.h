#pragma once
// The rows of a cursor in the order of key fields. The rows read are kept
// (see gdb::HeldRows: in memory up to a budget, past it in a scratch file)
// and handed out again when their turn comes.
#include <cstdint>
#include <string>
#include <vector>

#include "operations/table/compare_variants.h"
#include "platform/geodatabase/held_rows.h"
#include "platform/geodatabase/table.h"

namespace velkor {
class CancelChecker;
}

struct sort_field {
    std::int32_t index = -1;
    bool ascending = true;
};

class sorted_rows {
public:
    // with_envelopes: rows with equal keys are also ordered by the envelope
    // of their shapes, so that equal shapes end up side by side. The
    // checker (may be null) is asked after every row read and now and then
    // while sorting; a cancel raises OperationCancelledException.
    sorted_rows(ITablePtr table, std::vector<sort_field> fields, bool with_envelopes,
                const velkor::CancelChecker* cancel);
    ~sorted_rows();
    sorted_rows(const sorted_rows&) = delete;
    sorted_rows& operator=(const sorted_rows&) = delete;

    // Room for this many rows, when their count is known before reading.
    void reserve(std::size_t rows);
    void read(ICursor* cursor);
    // Rows with equal keys keep the order in which they were read.
    void sort();

    std::size_t size() const noexcept { return by_number_ ? numbers_.size() : order_.size(); }
    // The row at sorted position i.
    IRowPtr row(std::size_t i) const;
    // Whether the rows at positions i - 1 and i have equal keys (and, with
    // envelopes, equal envelopes); false for position 0.
    bool same_keys(std::size_t i) const;

private:
    // A number key's value next to its read position, in 16 bytes. The
    // field's values are all of one kind, so ranks order them as sort_key
    // does: NULL 0, EMPTY 1, a number 2, a value without order 3.
    struct number_entry {
        union {
            std::int64_t whole = 0;
            double real;
        };
        std::uint32_t position = 0;
        std::uint8_t rank = 0;
        bool integer = false;
        double number() const { return integer ? static_cast<double>(whole) : real; }
    };
    static number_entry number_entry_of(const sort_key& key, std::uint32_t position);
    static int compare_numbers(const number_entry& left, const number_entry& right);

    int compare(std::uint32_t left, std::uint32_t right) const;
    void sort_numbers();
    void check_cancel() const;

    std::vector<sort_field> fields_;
    std::vector<int> field_types_;
    bool with_envelopes_;
    const velkor::CancelChecker* cancel_;
    // One number key and no envelopes: the keys are numbers_, sorted in
    // place, instead of keys_ and order_.
    bool by_number_ = false;
    std::vector<number_entry> numbers_;
    // Per row read: the row, its keys, its envelope.
    gdb::HeldRows held_;
    std::vector<sort_key> keys_;
    std::wstring texts_;  // of the text keys
    std::vector<double> envelopes_;
    std::vector<std::uint32_t> order_;
};
