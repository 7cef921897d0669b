#pragma once
// Sorting more records than should be held in memory: records are kept up
// to a budget, then sorted and written as a run to a scratch file; the runs
// are merged when the records are handed out. Records that fit the budget
// never touch the file.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/geodatabase/errors.h"
#include "platform/win/scratch_file.h"

namespace gdb {

template <class Record, class Less>
class SortedRuns {
    static_assert(std::is_trivially_copyable_v<Record>, "records are written to the scratch file as bytes");

public:
    explicit SortedRuns(std::size_t records_in_memory, Less less = Less{})
        : capacity_(std::max<std::size_t>(records_in_memory, 2)), less_(less)
    {
    }

    void add(const Record& record)
    {
        if (buffer_.size() == capacity_)
            spill();
        if (buffer_.capacity() == 0)
            buffer_.reserve(capacity_);  // grown by doubling, the last copy would double the peak
        buffer_.push_back(record);
        ++size_;
    }

    std::size_t size() const noexcept { return size_; }

    // Hands every record to visit in order, once. Records equal under the
    // order come in no particular order among themselves.
    template <class Visit>
    void drain(Visit&& visit)
    {
        if (runs_.empty()) {
            std::sort(buffer_.begin(), buffer_.end(), less_);
            for (const Record& record : buffer_)
                visit(record);
            std::vector<Record>().swap(buffer_);
            size_ = 0;
            return;
        }
        if (!buffer_.empty())
            spill();
        std::vector<Record>().swap(buffer_);
        merge(visit);
        runs_.clear();
        file_.reset();
        size_ = 0;
    }

private:
    struct Run {
        long offset = 0;  // in records
        std::size_t count = 0;
    };

    // One run's records read back a block at a time.
    struct Reader {
        const Run* run = nullptr;
        std::size_t read = 0;  // records taken from the file so far
        std::vector<Record> block;
        std::size_t next = 0;
    };

    void spill()
    {
        std::sort(buffer_.begin(), buffer_.end(), less_);
        if (!file_) {
            try {
                file_ = win::open_scratch_file();
            } catch (const std::system_error& error) {
                raise(E_FAIL, L"No scratch file could be made for sorting: " + win::scratch_file_failure_text(error) + L".");
            }
        }
        if (std::fseek(file_.get(), 0, SEEK_END) != 0 ||
            std::fwrite(buffer_.data(), sizeof(Record), buffer_.size(), file_.get()) != buffer_.size())
            raise(E_FAIL, L"The scratch file for sorting could not be written.");
        runs_.push_back(Run{written_, buffer_.size()});
        written_ += static_cast<long>(buffer_.size());
        buffer_.clear();
    }

    void refill(Reader& reader)
    {
        const std::size_t left = reader.run->count - reader.read;
        reader.block.resize(std::min(left, block_records_));
        reader.next = 0;
        if (reader.block.empty())
            return;
        const long at = (reader.run->offset + static_cast<long>(reader.read)) * static_cast<long>(sizeof(Record));
        if (std::fseek(file_.get(), at, SEEK_SET) != 0 ||
            std::fread(reader.block.data(), sizeof(Record), reader.block.size(), file_.get()) != reader.block.size())
            raise(E_FAIL, L"The scratch file for sorting could not be read.");
        reader.read += reader.block.size();
    }

    template <class Visit>
    void merge(Visit& visit)
    {
        // The budget is shared among the runs' blocks.
        block_records_ = std::max<std::size_t>(capacity_ / runs_.size(), 1);
        std::vector<Reader> readers(runs_.size());
        // Each run's next record, held by value so that comparing reads
        // no block.
        struct Head {
            Record record;
            std::size_t run;
        };
        const auto later = [this](const Head& a, const Head& b) { return less_(b.record, a.record); };
        std::vector<Head> heads;
        heads.reserve(runs_.size());
        for (std::size_t i = 0; i < runs_.size(); ++i) {
            readers[i].run = &runs_[i];
            refill(readers[i]);
            if (!readers[i].block.empty())
                heads.push_back(Head{readers[i].block[readers[i].next++], i});
        }
        std::make_heap(heads.begin(), heads.end(), later);
        while (!heads.empty()) {
            std::pop_heap(heads.begin(), heads.end(), later);
            Head& head = heads.back();
            visit(head.record);
            Reader& reader = readers[head.run];
            if (reader.next == reader.block.size())
                refill(reader);
            if (reader.next < reader.block.size()) {
                head.record = reader.block[reader.next++];
                std::push_heap(heads.begin(), heads.end(), later);
            } else {
                heads.pop_back();
            }
        }
    }

    std::size_t capacity_;
    Less less_;
    std::vector<Record> buffer_;
    std::size_t size_ = 0;
    win::scratch_file file_;
    std::vector<Run> runs_;
    long written_ = 0;
    std::size_t block_records_ = 1;
};

}  // namespace gdb
