/*
 * Holds rows for a sort as compact records and gives them back by the position at which they were
 * added. Records gather in memory; when the next would pass the budget, those pending are written
 * to a scratch file as one run, in the order the caller's callback gives. Adding must end with
 * finish_adding() before a Reader is made over spilled rows. A Reader then looks up single
 * positions or walks each run from front to back, with one window of file bytes per run. Rows that
 * cannot be turned into bytes stay in memory as objects, and their records hold only an index.
 */
#include "platform/geodatabase/held_rows.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <system_error>

#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/feature_bytes.h"
#include "platform/geodatabase/row_access.h"
#include "platform/geodatabase/row_data.h"

namespace gdb {
namespace {

constexpr std::size_t length_size = sizeof(std::uint32_t);
constexpr std::size_t head_size = length_size + sizeof(std::uint32_t);
// The length of a record that holds the index of a row kept as it is.
constexpr std::uint32_t kept_object = 0xFFFFFFFF;
// Where a record starts is kept for every this many positions; the records
// between are found by their lengths.
constexpr std::size_t checkpoint_stride = 16;
// Records are gathered into writes of this size when a run is written.
constexpr std::size_t write_bytes = std::size_t{256} << 10;
// The least and the most a run's window reads at a time: the budget is
// shared among the runs, but past 64 KiB a larger read saves no time worth
// the memory.
constexpr std::size_t least_window_bytes = std::size_t{16} << 10;
constexpr std::size_t most_window_bytes = std::size_t{64} << 10;

// A record is a 4-byte length, a 4-byte position and then its bytes, so one with 20 bytes takes
// 28. A kept object's length is a marker, not a size: its record takes 8 + 8 = 16.
std::uint64_t stored_size_of(const unsigned char* head)
{
    std::uint32_t length = 0;
    std::memcpy(&length, head, length_size);
    return head_size + (length == kept_object ? sizeof(std::uint64_t) : length);
}

std::uint32_t position_of(const unsigned char* head)
{
    std::uint32_t position = 0;
    std::memcpy(&position, head + length_size, sizeof position);
    return position;
}

[[noreturn]] void raise_unwritten(int error)
{
    raise(E_FAIL, L"The scratch file for sorting could not be written: " + win::scratch_write_failure_text(error) +
              L".");
}

[[noreturn]] void raise_unread()
{
    raise(E_FAIL, L"The scratch file for sorting could not be read.");
}

}  // namespace

HeldRows::HeldRows(RunOrder run_order, std::size_t memory_budget_bytes)
    : run_order_(std::move(run_order)), budget_(memory_budget_bytes)
{
}

HeldRows::~HeldRows() = default;

// The first row that is backed by row data and is not a buffer fixes the table and the feature
// definition for all the rest. Later rows become bytes only if they share both, because one
// decoder reads every record back. If that definition is not supported, bytes_ stays null and
// every row is kept as an object.
bool HeldRows::keeps_as_bytes(IRow* row)
{
    const RowData* data = row_data_of(row);
    if (!data || data->is_buffer())
        return false;
    if (!core_) {
        core_ = &data->core();
        table_ = data->table();
        if (FeatureBytes::supports(*data->feature().GetDefnRef()))
            bytes_ = std::make_unique<FeatureBytes>(data->feature().GetDefnRef());
    }
    return bytes_ && &data->core() == core_ && data->feature().GetDefnRef() == bytes_->definition();
}

void HeldRows::reserve(std::size_t rows)
{
    checkpoints_.reserve(std::min(rows, most_rows_in_memory()) / checkpoint_stride + 1);
}

// With a budget of 1 MiB this gives 1048576 / 16 + 1 = 65537 rows, which caps what reserve() sets
// aside however many rows are announced.
std::size_t HeldRows::most_rows_in_memory() const
{
    // Every record holds at least 8 bytes past its head: the feature's id,
    // or the index of a row kept as it is.
    return budget_ / (head_size + sizeof(std::uint64_t)) + 1;
}

void HeldRows::add(IRow* row)
{
    // Positions are kept in 32 bits, as the sorts keep them.
    if (size_ >= std::numeric_limits<std::uint32_t>::max())
        raise(E_FAIL, L"Too many rows to sort.");
    bool as_bytes = keeps_as_bytes(row);
    if (as_bytes) {
        record_.assign(head_size, 0);
        try {
            bytes_->write(row_data_of(row)->feature(), record_);
            // A length equal to the marker would be read back as a kept object, so a record that
            // long is kept as an object instead.
            as_bytes = record_.size() - head_size < kept_object;
        } catch (const std::runtime_error&) {
            as_bytes = false;
        }
    }
    const auto position = static_cast<std::uint32_t>(size_);
    if (as_bytes) {
        const auto length = static_cast<std::uint32_t>(record_.size() - head_size);
        std::memcpy(record_.data(), &length, length_size);
    } else {
        const std::uint64_t index = objects_.size();
        objects_.emplace_back(row);
        // Cuts off or overwrites whatever a failed write left in the record.
        record_.resize(head_size + sizeof index);
        std::memcpy(record_.data(), &kept_object, length_size);
        std::memcpy(record_.data() + head_size, &index, sizeof index);
    }
    std::memcpy(record_.data() + length_size, &position, sizeof position);
    // Spilling comes before this record is appended and before size_ grows, since spill() takes
    // size_ as the end of the run. A single record larger than the budget is still accepted,
    // alone.
    if (!pending_.empty() && pending_.size() + record_.size() > budget_)
        spill();
    // Grown by hand: doubling past the budget would hold twice as much.
    const std::size_t needed = pending_.size() + record_.size();
    // With a budget of 100 and a capacity of 60, a need of 70 reserves 100, not 120.
    if (needed > pending_.capacity())
        pending_.reserve(std::max(std::min(2 * pending_.capacity(), budget_), needed));
    // Needed only while everything is in memory; once there is a file, records are found through
    // their runs.
    if (!file_ && size_ % checkpoint_stride == 0)
        checkpoints_.push_back(pending_.size());
    pending_.insert(pending_.end(), record_.begin(), record_.end());
    ++size_;
}

// Turns what is left into a last run if anything was spilled, and gives its memory back. If
// nothing was spilled, the records stay in memory and are read from there. The order callback is
// dropped with whatever it holds.
void HeldRows::finish_adding()
{
    if (file_ && !pending_.empty())
        spill();
    if (file_)
        std::vector<unsigned char>().swap(pending_);
    run_order_ = nullptr;
}

// Writes the pending records as one run covering positions run_first_ up to size_. Within the run
// they lie in the callback's order, so a merge can read each run straight through.
void HeldRows::spill()
{
    if (!file_) {
        try {
            file_ = win::open_scratch_file();
        } catch (const std::system_error& error) {
            raise(E_FAIL, L"No scratch file could be made for sorting: " + win::scratch_file_failure_text(error) + L".");
        }
        std::vector<std::uint64_t>().swap(checkpoints_);
    }
    const std::size_t count = size_ - run_first_;
    // Where each position's record starts, and where the last one ends.
    std::vector<std::size_t> starts(count + 1);
    for (std::size_t i = 0; i < count; ++i)
        starts[i + 1] = starts[i] + record_at(pending_.data() + starts[i], pending_.size() - starts[i]).stored_size();
    std::vector<std::uint32_t> order;
    if (run_order_)
        order = run_order_(run_first_, count);
    // The callback answers in positions over all rows, not within the run: a run of 3 rows
    // starting at 1000 expects 1000, 1001 and 1002 in some order.
    const bool in_run = order.size() == count && std::all_of(order.begin(), order.end(), [&](std::uint32_t p) {
                            return p >= run_first_ && p - run_first_ < count;
                        });
    if (!in_run) {
        // Still every row, in the order added: a reader finds each.
        order.resize(count);
        std::iota(order.begin(), order.end(), static_cast<std::uint32_t>(run_first_));
    }
    const std::uint64_t begin = written_;
    std::vector<unsigned char> gathered;
    gathered.reserve(std::min(pending_.size(), write_bytes));
    for (const std::uint32_t position : order) {
        const std::size_t i = position - run_first_;
        const unsigned char* record = pending_.data() + starts[i];
        const std::size_t size = starts[i + 1] - starts[i];
        // The buffer is flushed before a record that does not fit, so a record too large for it,
        // written directly below, still lands after those gathered earlier.
        if (!gathered.empty() && gathered.size() + size > gathered.capacity()) {
            write_out(gathered.data(), gathered.size());
            gathered.clear();
        }
        if (size > gathered.capacity())
            write_out(record, size);
        else
            gathered.insert(gathered.end(), record, record + size);
    }
    if (!gathered.empty())
        write_out(gathered.data(), gathered.size());
    runs_.push_back({run_first_, begin, written_});
    // The next run starts at the row now being added. clear() keeps the capacity, so the next run
    // fills the same memory.
    run_first_ = size_;
    pending_.clear();
}

// written_ is both the file's length so far and the offset of the next write, so it advances with
// each partial write and the loop resumes where the last one stopped.
void HeldRows::write_out(const unsigned char* data, std::size_t size)
{
    const int fd = ::fileno(file_.get());
    while (size > 0) {
        const ssize_t put = ::pwrite(fd, data, size, static_cast<off_t>(written_));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            raise_unwritten(put < 0 ? errno : ENOSPC);
        data += put;
        size -= static_cast<std::size_t>(put);
        written_ += static_cast<std::uint64_t>(put);
    }
}

// A kept row comes back as the same object that was added; a row stored as bytes comes back as a
// new row on each call.
IRowPtr HeldRows::row_of(const Record& record) const
{
    if (record.kept)
        return objects_[record.kept_index()];
    try {
        return new_row(table_, *core_, bytes_->read(record.bytes, record.size), false);
    } catch (const std::runtime_error&) {
        raise_unread();
    }
}

// Reads only the id from the bytes, without building the feature.
long long HeldRows::oid_of(const Record& record) const
{
    if (record.kept)
        return objects_[record.kept_index()]->OID();
    try {
        return FeatureBytes::fid(record.bytes, record.size);
    } catch (const std::runtime_error&) {
        raise_unread();
    }
}

// Position 37 starts from checkpoint 37 / 16 = 2, which is position 32, and steps over 5 records
// by their lengths.
std::uint64_t HeldRows::place_in_memory(std::size_t position) const
{
    std::uint64_t place = checkpoints_[position / checkpoint_stride];
    for (std::size_t skip = position % checkpoint_stride; skip > 0; --skip)
        place += record_at(pending_.data() + place, pending_.size() - place).stored_size();
    return place;
}

// The record points into the caller's buffer and copies nothing, so it is valid only as long as
// those bytes stay put. Both the head and the full length are checked against `available` before
// they are used.
HeldRows::Record HeldRows::record_at(const unsigned char* head, std::uint64_t available)
{
    if (available < head_size)
        raise_unread();
    std::uint32_t length = 0;
    std::memcpy(&length, head, length_size);
    const bool kept = length == kept_object;
    const std::size_t size = kept ? sizeof(std::uint64_t) : length;
    if (head_size + std::uint64_t{size} > available)
        raise_unread();
    return {position_of(head), head + head_size, size, kept};
}

std::size_t HeldRows::Record::kept_index() const
{
    std::uint64_t index = 0;
    std::memcpy(&index, bytes, sizeof index);
    return static_cast<std::size_t>(index);
}

std::size_t HeldRows::Record::stored_size() const
{
    return head_size + size;
}

// The budget is split over the runs within fixed limits: 8 MiB over 200 runs gives windows of
// 41943 bytes, while 2000 runs would give 4194 and are raised to 16 KiB. The reader keeps a
// pointer to the rows, which must outlive it.
HeldRows::Reader::Reader(const HeldRows& rows)
    : rows_(&rows),
      windows_(rows.runs_.size()),
      window_bytes_(std::clamp(rows.budget_ / std::max<std::size_t>(rows.runs_.size(), 1), least_window_bytes,
                               most_window_bytes))
{
    if (rows.file_ && !rows.pending_.empty())
        throw std::logic_error("held rows are read before every row was added");
    for (std::size_t i = 0; i < windows_.size(); ++i)
        windows_[i].next = windows_[i].start = rows.runs_[i].begin;
}

IRowPtr HeldRows::Reader::row(std::size_t position)
{
    return rows_->row_of(find(position));
}

long long HeldRows::Reader::oid(std::size_t position)
{
    return rows_->oid_of(find(position));
}

// Yields the run's records in the order they were written and returns false at its end. It shares
// the window's `next` with row() and oid(), so calling those on the same reader moves this walk.
bool HeldRows::Reader::next_in_run(std::size_t run, IRowPtr& row, std::uint32_t& position)
{
    const Run& stored_run = rows_->runs_.at(run);
    Window& window = windows_[run];
    const std::uint64_t place = window.next;
    if (place >= stored_run.end)
        return false;
    const std::uint64_t stored = stored_size_of(bytes_at(window, place, head_size, stored_run.end));
    if (stored > stored_run.end - place)
        raise_unread();
    // Fetching the whole record may refill the window and overwrite the head, which is why its
    // size was worked out beforehand.
    const Record record = record_at(bytes_at(window, place, stored, stored_run.end), stored);
    window.next += stored;
    row = rows_->row_of(record);
    position = record.position;
    return true;
}

HeldRows::Record HeldRows::Reader::find(std::size_t position)
{
    const HeldRows& rows = *rows_;
    if (position >= rows.size_)
        throw std::out_of_range("no held row at this position");
    if (rows.runs_.empty()) {
        const std::uint64_t place = rows.place_in_memory(position);
        return record_at(rows.pending_.data() + place, rows.pending_.size() - place);
    }
    // Runs are stored by rising first position. With runs starting at 0, 1000 and 2500, position
    // 1200 finds 2500 as the first one beyond it and steps back to the run at 1000.
    const auto run = std::prev(std::upper_bound(rows.runs_.begin(), rows.runs_.end(), position,
                                                [](std::size_t p, const Run& r) { return p < r.first; }));
    Window& window = windows_[static_cast<std::size_t>(run - rows.runs_.begin())];
    // In the run order the row asked for is its run's next; asked otherwise,
    // the run is searched once round from there.
    for (std::uint64_t searched = 0; searched < run->end - run->begin;) {
        // Wraps to the run's start; `searched` ends the loop after one full round, so a position
        // that is not there raises an error instead of looping.
        if (window.next == run->end)
            window.next = run->begin;
        const std::uint64_t place = window.next;
        const unsigned char* head = bytes_at(window, place, head_size, run->end);
        const std::uint64_t stored = stored_size_of(head);
        if (stored > run->end - place)
            raise_unread();
        window.next += stored;
        searched += stored;
        if (position_of(head) == position)
            return record_at(bytes_at(window, place, stored, run->end), stored);
    }
    raise_unread();
}

// Returns `size` bytes at `place`, from the window if it holds them all, otherwise by refilling it
// from `place` on. The pointer lasts until the next call for the same window.
const unsigned char* HeldRows::Reader::bytes_at(Window& window, std::uint64_t place, std::uint64_t size,
                                                std::uint64_t end)
{
    if (place >= window.start && place + size <= window.start + window.filled)
        return window.bytes.data() + (place - window.start);
    // Reads ahead to a full window but not past the run's end. A record larger than the window
    // gets a read of its own size, and the buffer keeps that larger size.
    const std::uint64_t wanted = std::min<std::uint64_t>(std::max<std::uint64_t>(size, window_bytes_), end - place);
    if (wanted < size)
        raise_unread();
    if (wanted > window.bytes.size())
        window.bytes.resize(static_cast<std::size_t>(wanted));
    const int fd = ::fileno(rows_->file_.get());
    std::size_t got = 0;
    while (got < wanted) {
        const ssize_t read = ::pread(fd, window.bytes.data() + got, static_cast<std::size_t>(wanted) - got,
                                     static_cast<off_t>(place + got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            raise_unread();
        got += static_cast<std::size_t>(read);
    }
    window.start = place;
    window.filled = got;
    return window.bytes.data();
}

}  // namespace gdb
