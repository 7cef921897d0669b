#pragma once
// The rows of a cursor in the order of key fields. The rows read are kept in
// memory while they fit; past that only their ids are, and each row is read
// again by its id when its turn comes. Rows of a table without object ids
// are always kept.
#include <cstdint>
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

    void read(ICursor* cursor);
    // Rows with equal keys keep the order in which they were read.
    void sort();

    std::size_t size() const noexcept { return order_.size(); }
    // The row at sorted position i.
    IRowPtr row(std::size_t i) const;
    // Whether the rows at positions i - 1 and i have equal keys (and, with
    // envelopes, equal envelopes); false for position 0.
    bool same_keys(std::size_t i) const;

private:
    int compare(std::uint32_t left, std::uint32_t right) const;
    // The sort of a single number key; false (nothing done) for other keys.
    bool sort_by_one_number();
    void check_cancel() const;

    ITablePtr table_;
    std::vector<sort_field> fields_;
    std::vector<int> field_types_;
    bool with_envelopes_;
    const velkor::CancelChecker* cancel_;
    bool by_id_ = true;
    // Per row read: its id, its row while held, its keys, its envelope.
    std::vector<long long> ids_;
    gdb::HeldRows held_;
    std::vector<sort_key> keys_;
    std::vector<double> envelopes_;
    std::vector<std::uint32_t> order_;
};
