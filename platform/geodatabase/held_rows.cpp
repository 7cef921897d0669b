#include "platform/geodatabase/held_rows.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/feature_bytes.h"
#include "platform/geodatabase/row_access.h"
#include "platform/geodatabase/row_data.h"

namespace gdb {
namespace {

constexpr std::size_t length_size = sizeof(std::uint32_t);
// The length of a record that holds the index of a row kept as it is.
constexpr std::uint32_t kept_object = 0xFFFFFFFF;
// Where a record starts is kept for every this many positions; the records
// between are found by their lengths.
constexpr std::size_t checkpoint_stride = 16;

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

HeldRows::HeldRows(std::size_t memory_budget_bytes) : budget_(memory_budget_bytes) {}

HeldRows::~HeldRows()
{
    unmap();
}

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
    checkpoints_.reserve(rows / checkpoint_stride + 1);
}

void HeldRows::add(IRow* row)
{
    bool as_bytes = keeps_as_bytes(row);
    if (as_bytes) {
        record_.assign(length_size, 0);
        try {
            bytes_->write(row_data_of(row)->feature(), record_);
            as_bytes = record_.size() - length_size < kept_object;
        } catch (const std::runtime_error&) {
            as_bytes = false;
        }
    }
    if (as_bytes) {
        const auto length = static_cast<std::uint32_t>(record_.size() - length_size);
        std::memcpy(record_.data(), &length, length_size);
    } else {
        const std::uint64_t index = objects_.size();
        objects_.emplace_back(row);
        record_.resize(length_size + sizeof index);
        std::memcpy(record_.data(), &kept_object, length_size);
        std::memcpy(record_.data() + length_size, &index, sizeof index);
    }
    if (!pending_.empty() && pending_.size() + record_.size() > budget_)
        spill();
    // Grown by hand: doubling past the budget would hold twice as much.
    const std::size_t needed = pending_.size() + record_.size();
    if (needed > pending_.capacity())
        pending_.reserve(std::max(std::min(2 * pending_.capacity(), budget_), needed));
    if (size_ % checkpoint_stride == 0)
        checkpoints_.push_back(written_ + pending_.size());
    pending_.insert(pending_.end(), record_.begin(), record_.end());
    ++size_;
}

void HeldRows::finish_adding()
{
    if (!file_ || pending_.empty())
        return;
    spill();
    std::vector<unsigned char>().swap(pending_);
}

void HeldRows::spill()
{
    if (!file_) {
        try {
            file_ = win::open_scratch_file();
        } catch (const std::system_error& error) {
            raise(E_FAIL, L"No scratch file could be made for sorting: " + win::scratch_file_failure_text(error) + L".");
        }
    }
    const int fd = ::fileno(file_.get());
    const unsigned char* data = pending_.data();
    std::size_t left = pending_.size();
    while (left > 0) {
        const ssize_t put = ::pwrite(fd, data, left, static_cast<off_t>(written_));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            raise_unwritten(put < 0 ? errno : ENOSPC);
        data += put;
        left -= static_cast<std::size_t>(put);
        written_ += static_cast<std::uint64_t>(put);
    }
    pending_.clear();
}

IRowPtr HeldRows::row(std::size_t position) const
{
    const Record record = record_at(place_of(position));
    if (record.kept)
        return objects_[record.kept_index()];
    try {
        return new_row(table_, *core_, bytes_->read(record.bytes, record.size), false);
    } catch (const std::runtime_error&) {
        raise_unread();
    }
}

long long HeldRows::oid(std::size_t position) const
{
    const Record record = record_at(place_of(position));
    if (record.kept)
        return objects_[record.kept_index()]->OID();
    try {
        return FeatureBytes::fid(record.bytes, record.size);
    } catch (const std::runtime_error&) {
        raise_unread();
    }
}

std::uint64_t HeldRows::place_of(std::size_t position) const
{
    if (position >= size_)
        throw std::out_of_range("no held row at this position");
    std::uint64_t place = checkpoints_[position / checkpoint_stride];
    for (std::size_t skip = position % checkpoint_stride; skip > 0; --skip) {
        const Record record = record_at(place);
        place += length_size + record.size;
    }
    return place;
}

HeldRows::Record HeldRows::record_at(std::uint64_t place) const
{
    const unsigned char* start = nullptr;
    std::uint64_t end = 0;
    if (place >= written_) {
        start = pending_.data() + (place - written_);
        end = pending_.size() - (place - written_);
    } else {
        // Mapped rather than read row by row: a read per row costs a system
        // call, and the rows come in sorted order, all over the file.
        if (mapped_size_ < written_) {
            unmap();
            void* mapped = ::mmap(nullptr, written_, PROT_READ, MAP_SHARED, ::fileno(file_.get()), 0);
            if (mapped == MAP_FAILED)
                raise_unread();
            mapped_ = static_cast<const unsigned char*>(mapped);
            mapped_size_ = written_;
        }
        start = mapped_ + place;
        end = mapped_size_ - place;
    }
    std::uint32_t length = 0;
    std::memcpy(&length, start, length_size);
    const bool kept = length == kept_object;
    const std::size_t size = kept ? sizeof(std::uint64_t) : length;
    if (length_size + std::uint64_t{size} > end)
        raise_unread();
    return {start + length_size, size, kept};
}

std::size_t HeldRows::Record::kept_index() const
{
    std::uint64_t index = 0;
    std::memcpy(&index, bytes, sizeof index);
    return static_cast<std::size_t>(index);
}

void HeldRows::unmap() const noexcept
{
    if (mapped_)
        ::munmap(const_cast<unsigned char*>(mapped_), mapped_size_);
    mapped_ = nullptr;
    mapped_size_ = 0;
}

}  // namespace gdb
