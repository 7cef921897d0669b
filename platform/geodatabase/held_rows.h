#pragma once
// Rows kept between reading them and handing them out again in another
// order, so that none has to be read a second time. This library's rows are
// kept as the bytes of their features, in memory up to a budget, and are
// made again, equal to the rows read, when asked for; other rows are kept
// as they are. Past the budget, each budget's worth of rows is put in the
// order in which the rows will be asked for and written to a scratch file
// as one run: handing the rows out then reads each run from its start to
// its end through a small window, so that neither the file nor a mapping of
// it has to stay in memory.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/geodatabase/row.h"
#include "platform/win/scratch_file.h"

namespace gdb {

class FeatureBytes;
class TableCore;

class HeldRows {
    // One row's record: a head (its bytes' length, or a mark for a row kept
    // as it is, and its position) and its bytes.
    struct Record {
        std::uint32_t position;
        const unsigned char* bytes;
        std::size_t size;
        bool kept;  // the bytes are the index of a row kept as it is
        std::size_t kept_index() const;
        std::size_t stored_size() const;  // with its head
    };

public:
    // The positions first to first + count - 1, in the order in which the
    // rows will be asked for (the final sort's order among them).
    using RunOrder = std::function<std::vector<std::uint32_t>(std::size_t first, std::size_t count)>;

    explicit HeldRows(RunOrder run_order, std::size_t memory_budget_bytes = default_budget);
    ~HeldRows();
    HeldRows(const HeldRows&) = delete;
    HeldRows& operator=(const HeldRows&) = delete;

    // Room for this many rows, when their count is known before adding; no
    // more than the budget can hold, as the rest go to the scratch file.
    void reserve(std::size_t rows);
    // The most rows the budget holds before a run goes to the scratch file.
    std::size_t most_rows_in_memory() const;
    // Raises E_FAIL when the scratch file cannot be made or written.
    void add(IRow* row);
    // Once every row is added: when rows went to the scratch file, the ones
    // still in memory follow them as the last run, so that the memory is
    // free while the rows are handed out. The run order is not asked again.
    // Raises E_FAIL as add() does.
    void finish_adding();
    std::size_t size() const { return size_; }
    // Whether rows went to the scratch file.
    bool spilled() const { return static_cast<bool>(file_); }
    // The rows written to the scratch file so far: positions 0 to this - 1.
    std::size_t rows_in_file() const { return run_first_; }
    // The runs in the scratch file, once every row is added.
    std::size_t run_count() const { return runs_.size(); }

    // Hands out the rows added, by position. Asked in the run order's
    // order, every run is read once, from its start to its end; any other
    // order gives the same rows, more slowly. Readers of one HeldRows are
    // independent of each other.
    class Reader {
    public:
        explicit Reader(const HeldRows& rows);
        // The row added at this position: a new object for this library's
        // rows. Raises E_FAIL when the scratch file cannot be read.
        IRowPtr row(std::size_t position);
        // The id of the row added at this position, without making the row.
        long long oid(std::size_t position);
        // The next row of this run, from its start, and its position; false
        // past the run's end. For merging the runs by the rows' own keys.
        // Raises E_FAIL when the scratch file cannot be read.
        bool next_in_run(std::size_t run, IRowPtr& row, std::uint32_t& position);

    private:
        // A run's bytes from start on, as far as filled; the vector's size
        // is its capacity, so that refilling writes no zeros first.
        struct Window {
            std::uint64_t next = 0;  // where the run's next record starts
            std::uint64_t start = 0;
            std::size_t filled = 0;
            std::vector<unsigned char> bytes;
        };
        Record find(std::size_t position);
        const unsigned char* bytes_at(Window& window, std::uint64_t place, std::uint64_t size, std::uint64_t end);

        const HeldRows* rows_;
        std::vector<Window> windows_;  // one a run
        std::size_t window_bytes_;
    };

    static constexpr std::size_t default_budget = std::size_t{4} << 20;

private:
    bool keeps_as_bytes(IRow* row);
    void spill();
    void write_out(const unsigned char* data, std::size_t size);
    // The record whose head starts at this place of the bytes, which hold
    // available bytes from there on.
    static Record record_at(const unsigned char* head, std::uint64_t available);
    std::uint64_t place_in_memory(std::size_t position) const;
    IRowPtr row_of(const Record& record) const;
    long long oid_of(const Record& record) const;

    RunOrder run_order_;
    std::size_t budget_;
    std::size_t size_ = 0;
    // While no row went to the file: where the record of every
    // checkpoint_stride-th position starts in pending_, a few bytes for many
    // rows where an offset per row would take 8 each.
    std::vector<std::uint64_t> checkpoints_;
    std::vector<IRowPtr> objects_;
    // The table the rows kept as bytes come from.
    ITablePtr table_;
    TableCore* core_ = nullptr;
    std::unique_ptr<FeatureBytes> bytes_;
    // Records, one per position from run_first_ on, in the order added: a
    // 4-byte length, the 4-byte position and a feature's bytes (or a mark
    // and the index of a row kept as it is).
    std::vector<unsigned char> pending_;
    std::size_t run_first_ = 0;
    std::vector<unsigned char> record_;  // the one being added
    win::scratch_file file_;
    std::uint64_t written_ = 0;
    // The runs in the file, in the order of their first positions.
    struct Run {
        std::size_t first;  // position
        std::uint64_t begin;
        std::uint64_t end;
    };
    std::vector<Run> runs_;
};

}  // namespace gdb
