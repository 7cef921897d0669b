#pragma once
// Rows kept between reading them and handing them out again in another
// order, so that none has to be read a second time. This library's rows are
// kept as the bytes of their features, in memory up to a budget and past
// it in a scratch file, and are made again, equal to the rows read, when
// asked for; other rows are kept as they are.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/geodatabase/row.h"
#include "platform/win/scratch_file.h"

namespace gdb {

class FeatureBytes;
class TableCore;

class HeldRows {
public:
    explicit HeldRows(std::size_t memory_budget_bytes = default_budget);
    ~HeldRows();
    HeldRows(const HeldRows&) = delete;
    HeldRows& operator=(const HeldRows&) = delete;

    // Room for this many rows, when their count is known before adding.
    void reserve(std::size_t rows);
    // Raises E_FAIL when the scratch file cannot be made or written.
    void add(IRow* row);
    // Once every row is added: when rows went to the scratch file, the ones
    // still in memory follow them, so that the memory is free while the rows
    // are handed out. Raises E_FAIL as add() does.
    void finish_adding();
    std::size_t size() const { return size_; }
    // The row added at this position: a new object for this library's rows.
    // Raises E_FAIL when the scratch file cannot be read.
    IRowPtr row(std::size_t position) const;
    // The id of the row added at this position, without making the row.
    long long oid(std::size_t position) const;
    // Whether rows went to the scratch file.
    bool spilled() const { return static_cast<bool>(file_); }

    static constexpr std::size_t default_budget = std::size_t{4} << 20;

private:
    bool keeps_as_bytes(IRow* row);
    void spill();
    struct Record {
        const unsigned char* bytes;
        std::size_t size;
        bool kept;  // the bytes are the index of a row kept as it is
        std::size_t kept_index() const;
    };
    std::uint64_t place_of(std::size_t position) const;
    Record record_at(std::uint64_t place) const;
    void unmap() const noexcept;

    std::size_t budget_;
    std::size_t size_ = 0;
    // Where the record of every checkpoint_stride-th position starts: a few
    // bytes for many rows where an offset per row would take 8 each.
    std::vector<std::uint64_t> checkpoints_;
    std::vector<IRowPtr> objects_;
    // The table the rows kept as bytes come from.
    ITablePtr table_;
    TableCore* core_ = nullptr;
    std::unique_ptr<FeatureBytes> bytes_;
    // Records, one per position, are a 4-byte length and a feature's bytes
    // (or a mark and the index of a row kept as it is): those from offset
    // written_ on are in memory, the others in the file.
    std::vector<unsigned char> pending_;
    std::vector<unsigned char> record_;  // the one being added
    win::scratch_file file_;
    std::uint64_t written_ = 0;
    // The file as far as written when last read from.
    mutable const unsigned char* mapped_ = nullptr;
    mutable std::size_t mapped_size_ = 0;
};

}  // namespace gdb
