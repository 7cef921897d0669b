#pragma once
// The rows of a cursor in the order of key fields. The rows read are kept
// (see gdb::HeldRows: in memory up to a budget, past it in a scratch file,
// in runs already in this order) and handed out again when their turn
// comes. Rows that fit the budget are sorted by keys held in memory; past
// it only the keys of the run being gathered are held, and the runs are
// merged by the keys of their rows as they are read back.
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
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
                const velkor::CancelChecker* cancel,
                std::size_t memory_budget_bytes = gdb::HeldRows::default_budget);
    ~sorted_rows();
    sorted_rows(const sorted_rows&) = delete;
    sorted_rows& operator=(const sorted_rows&) = delete;

    // Room for this many rows, when their count is known before reading.
    void reserve(std::size_t rows);
    void read(ICursor* cursor);
    // Rows with equal keys keep the order in which they were read.
    void sort();

    std::size_t size() const noexcept { return held_.size(); }
    // The row at sorted position i; asked in order, the kept rows are read
    // once, in the order they were kept in. Rows past the budget are merged
    // from the start again when asked for before the last one.
    IRowPtr row(std::size_t i);
    // Whether the rows at positions i - 1 and i have equal keys (and, with
    // envelopes, equal envelopes); false for position 0.
    bool same_keys(std::size_t i);

private:
    // A number key's value next to its read position, in 12 bytes: a sort of
    // millions of rows holds one a row. Integer fields hold 32 bits at most,
    // so a double keeps every value exactly. The value is kept as bytes, as
    // a double may only be read from where it is 8-byte aligned.
    struct number_entry {
        number_entry(double number, std::uint32_t read_position) : position(read_position)
        {
            std::memcpy(value_bytes, &number, sizeof number);
        }
        double value() const noexcept
        {
            double number;
            std::memcpy(&number, value_bytes, sizeof number);
            return number;
        }
        std::uint32_t position;
        unsigned char value_bytes[sizeof(double)];
    };
    static_assert(sizeof(number_entry) == 12);
    // The rows of one number_rank in the sorted order: positions of the
    // ranks other than 2 (NULL, EMPTY, values without order), or numbers_.
    struct rank_span {
        int rank;
        std::size_t begin;  // sorted position of its first row
        std::size_t size;
    };

    // A row read back from the scratch file with its keys, while the runs
    // are merged.
    struct merged_row {
        IRowPtr row;
        std::uint32_t position = 0;
        std::vector<VARIANT> values;  // of the key fields
        // Of the key fields other than text, whose keys need no pool.
        std::vector<sort_key> keys;
        std::array<double, 4> envelope{};
    };
    struct merge_state {
        explicit merge_state(const gdb::HeldRows& rows) : reader(rows) {}
        gdb::HeldRows::Reader reader;
        std::vector<merged_row> heads;  // each run's next row
        std::vector<std::size_t> heap;  // of the runs with a next row
        merged_row current;             // at sorted position next - 1
        merged_row previous;
        std::size_t next = 0;
    };

    void add_keys(IRow* row, std::uint32_t position);
    // Frees the keys held; release: their memory too.
    void drop_keys(bool release);
    void add_number(const sort_key& key, std::uint32_t position);
    const rank_span& span_of(std::size_t i) const;
    std::uint32_t position_at(const rank_span& span, std::size_t i) const;
    int compare(std::uint32_t left, std::uint32_t right) const;
    // The orders of sort() and sort_numbers(): equal keys in read order.
    bool precedes(std::uint32_t left, std::uint32_t right) const;
    bool number_precedes(const number_entry& left, const number_entry& right) const;
    // The rows read at positions first to first + count - 1 in their sorted
    // order, while the rows are still being read.
    std::vector<std::uint32_t> run_order(std::size_t first, std::size_t count) const;
    void sort_numbers();
    void check_cancel() const;
    int compare(const merged_row& left, const merged_row& right) const;
    // Whether the left run's next row comes after the right run's.
    bool merges_later(const merge_state& merge, std::size_t left_run, std::size_t right_run) const;
    bool take_next(merge_state& merge, std::size_t run) const;
    void start_merge();
    // Merges up to sorted position i, which becomes merge_->current.
    void merge_to(std::size_t i);

    std::vector<sort_field> fields_;
    std::vector<int> field_types_;
    bool with_envelopes_;
    const velkor::CancelChecker* cancel_;
    // One number key and no envelopes: the numbers are numbers_, sorted in
    // place, and the read positions of the other ranks keep their read
    // order in others_, instead of keys_ and order_.
    bool by_number_ = false;
    std::vector<number_entry> numbers_;
    std::vector<std::uint32_t> others_[4];
    std::vector<rank_span> spans_;
    // Per row read: the row, its keys, its envelope. Keys are held from the
    // position keys_from_ on, the first not yet in the scratch file.
    gdb::HeldRows held_;
    std::size_t keys_from_ = 0;
    std::optional<gdb::HeldRows::Reader> reader_;
    std::optional<merge_state> merge_;
    std::vector<sort_key> keys_;
    std::wstring texts_;  // of the text keys
    std::vector<double> envelopes_;
    std::vector<std::uint32_t> order_;
};
