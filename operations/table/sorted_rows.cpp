/*
 * Sorts the rows of a cursor by key fields and hands them out by sorted position. The calls go in
 * order: read gathers rows and keys, sort fixes the order, then row and same_keys answer. While
 * the rows fit the memory budget, sort arranges their read positions, with a compact path for a
 * single number key. Once held_ writes runs to its file, run_order gives it the order of a run,
 * and a heap later merges the runs as positions are asked for. Both ways break ties by read
 * position.
 */
#include "operations/table/sorted_rows.h"

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <type_traits>

#include "core/exception.h"
#include "core/progressor.h"
#include "operations/progress_functions.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/field.h"
#include "platform/geometry/ienvelope.h"

namespace {

// Doubles per row in envelopes_; merged_row's envelope array has to have the same length.
constexpr std::size_t envelope_size = 4;
// A cancel request is looked at once per this many comparisons.
constexpr unsigned comparisons_per_check = 4096;

// Built on < alone, so a NaN on either side compares as equal.
template <class T>
int three_way(const T& left, const T& right)
{
    return left < right ? -1 : (right < left ? 1 : 0);
}

bool is_number_type(int field_type)
{
    switch (field_type) {
    case esriFieldTypeSmallInteger:
    case esriFieldTypeInteger:
    case esriFieldTypeOID:
    case esriFieldTypeSingle:
    case esriFieldTypeDouble:
    case esriFieldTypeDate: return true;
    default: return false;
    }
}

// XMin, YMin, XMax, YMax; an empty or missing shape sorts first.
std::array<double, envelope_size> envelope_of(IRow* row)
{
    constexpr double lowest = -std::numeric_limits<double>::infinity();
    IFeaturePtr feature = row;
    IEnvelopePtr extent = feature ? feature->Extent() : nullptr;
    if (!extent || extent->IsEmpty())
        return {lowest, lowest, lowest, lowest};
    return {extent->XMin(), extent->YMin(), extent->XMax(), extent->YMax()};
}

}  // namespace

// held_ keeps a callback that captures this, so the object has to stay at its address. The
// callback reads keys and by_number_, which are ready only once the constructor has finished.
sorted_rows::sorted_rows(ITablePtr table, std::vector<sort_field> fields, bool with_envelopes,
                         const velkor::CancelChecker* cancel, std::size_t memory_budget_bytes)
    : fields_(std::move(fields)),
      with_envelopes_(with_envelopes),
      cancel_(cancel),
      held_([this](std::size_t first, std::size_t count) { return run_order(first, count); }, memory_budget_bytes)
{
    IFieldsPtr all = table->Fields();
    for (const sort_field& field : fields_)
        field_types_.push_back(all->Field(field.index)->Type());
    // An empty field list takes the general path, where rows compare equal up to their envelopes
    // and otherwise stay in read order.
    by_number_ = fields_.size() == 1 && !with_envelopes_ && is_number_type(field_types_.front());
}

sorted_rows::~sorted_rows() = default;

void sorted_rows::check_cancel() const
{
    if (cancel_ && cancel_->cancelled())
        velkor::throw_operation_cancelled();
}

void sorted_rows::reserve(std::size_t rows)
{
    held_.reserve(rows);
    // Past the budget only a run's keys are held.
    rows = std::min(rows, held_.most_rows_in_memory());
    if (by_number_) {
        numbers_.reserve(rows);
        return;
    }
    keys_.reserve(rows * fields_.size());
    if (with_envelopes_)
        envelopes_.reserve(rows * envelope_size);
}

void sorted_rows::read(ICursor* cursor)
{
    if (!cursor)
        return;
    for (IRowPtr row = cursor->NextRow(); row; row = cursor->NextRow()) {
        // Taken before held_ grows, this is the row's read number. It runs on over several calls
        // of read.
        const auto position = static_cast<std::uint32_t>(held_.size());
        add_keys(row, position);
        held_.add(row);
        // add may have written the gathered rows as a run. Say rows 0 to 999 go to the file when
        // row 1000 is added: the keys of 0 to 1000 are dropped, keys_from_ becomes 1000, and the
        // keys of row 1000 are added again, now at index 0.
        if (held_.rows_in_file() > keys_from_) {
            // The run just written is in the file in its order, and the
            // merge reads its keys from its rows: only the row that starts
            // the next run needs its keys here.
            drop_keys(keys_from_ == 0);
            keys_from_ = held_.rows_in_file();
            add_keys(row, position);
        }
        check_cancel();
    }
}

// Appends in read order and without gaps, since compare finds keys by arithmetic: with two fields,
// the row 3 places after keys_from_ has its keys at 6 and 7.
void sorted_rows::add_keys(IRow* row, std::uint32_t position)
{
    if (by_number_) {
        add_number(sort_key(field_types_.front(), row->Value(fields_.front().index), texts_), position);
        return;
    }
    for (std::size_t k = 0; k < fields_.size(); ++k)
        keys_.emplace_back(field_types_[k], row->Value(fields_[k].index), texts_);
    if (with_envelopes_) {
        const auto envelope = envelope_of(row);
        envelopes_.insert(envelopes_.end(), envelope.begin(), envelope.end());
    }
}

// The swap with an empty temporary gives the memory back, while clear keeps the capacity for the
// next run's keys. texts_ has to go together with keys_, whose text keys are read through it.
void sorted_rows::drop_keys(bool release)
{
    const auto drop = [release](auto& values) {
        if (release)
            std::decay_t<decltype(values)>().swap(values);
        else
            values.clear();
    };
    drop(numbers_);
    for (auto& others : others_)
        drop(others);
    drop(keys_);
    drop(envelopes_);
    drop(texts_);
}

// Takes read positions of rows whose keys are still held, thus none below keys_from_, and is of no
// use with by_number_, which leaves keys_ empty. Envelopes compare upward even when the fields
// sort descending.
int sorted_rows::compare(std::uint32_t left, std::uint32_t right) const
{
    left -= static_cast<std::uint32_t>(keys_from_);
    right -= static_cast<std::uint32_t>(keys_from_);
    const std::size_t count = fields_.size();
    for (std::size_t k = 0; k < count; ++k) {
        const int c = ::compare(keys_[left * count + k], keys_[right * count + k], texts_);
        if (c != 0)
            return fields_[k].ascending ? c : -c;
    }
    if (with_envelopes_) {
        for (std::size_t e = 0; e < envelope_size; ++e) {
            const int c = three_way(envelopes_[left * envelope_size + e], envelopes_[right * envelope_size + e]);
            if (c != 0)
                return c;
        }
    }
    return 0;
}

// std::sort does not keep equal elements in order; the read position as last key does, for
// descending fields too.
bool sorted_rows::precedes(std::uint32_t left, std::uint32_t right) const
{
    const int c = compare(left, right);
    return c != 0 ? c < 0 : left < right;
}

bool sorted_rows::number_precedes(const number_entry& left, const number_entry& right) const
{
    const int c = three_way(left.value(), right.value());
    if (c != 0)
        return fields_.front().ascending ? c < 0 : c > 0;
    return left.position < right.position;
}

// Called back by held_ while rows are still being read. For a number key at positions 10 to 12
// with the values 5, NULL, 3, an ascending sort gives 11, 12, 10 and a descending one 10, 12, 11.
std::vector<std::uint32_t> sorted_rows::run_order(std::size_t first, std::size_t count) const
{
    std::vector<std::uint32_t> order;
    order.reserve(count);
    const auto end = first + count;
    if (!by_number_) {
        for (std::size_t position = first; position < end; ++position)
            order.push_back(static_cast<std::uint32_t>(position));
        std::sort(order.begin(), order.end(), [this](std::uint32_t left, std::uint32_t right) {
            return precedes(left, right);
        });
        return order;
    }
    // Before the sort, numbers_ and others_ hold their positions in read
    // order: the run's rows of each rank are one stretch of it.
    const auto by_position = [](const number_entry& entry, std::size_t position) {
        return entry.position < position;
    };
    // The run's numbers are copied out and sorted there, as numbers_ itself has to stay in read
    // order for these binary searches.
    const auto numbers_begin = std::lower_bound(numbers_.begin(), numbers_.end(), first, by_position);
    std::vector<number_entry> numbers(numbers_begin, std::lower_bound(numbers_begin, numbers_.end(), end, by_position));
    std::sort(numbers.begin(), numbers.end(), [this](const number_entry& left, const number_entry& right) {
        return number_precedes(left, right);
    });
    const bool ascending = fields_.front().ascending;
    for (int step = 0; step < 4; ++step) {
        const int rank = ascending ? step : 3 - step;
        if (rank == 2) {
            for (const number_entry& entry : numbers)
                order.push_back(entry.position);
            continue;
        }
        const std::vector<std::uint32_t>& others = others_[rank];
        // Rows of one such rank compare equal, so their read order is already their sorted order.
        order.insert(order.end(), std::lower_bound(others.begin(), others.end(), first),
                     std::lower_bound(others.begin(), others.end(), end));
    }
    return order;
}

// Outside rank 2 the position is enough, because values of the same rank compare equal.
void sorted_rows::add_number(const sort_key& key, std::uint32_t position)
{
    const int rank = key.number_rank();
    if (rank == 2)
        numbers_.push_back({key.number(), position});
    else
        others_[rank].push_back(position);
}

// Sorts numbers_ in place, which ends its read order, and appends to spans_, so it has to run once
// and after the last read.
void sorted_rows::sort_numbers()
{
    const bool ascending = fields_.front().ascending;
    unsigned comparisons = 0;
    std::sort(numbers_.begin(), numbers_.end(), [&](const number_entry& left, const number_entry& right) {
        if (++comparisons % comparisons_per_check == 0)
            check_cancel();
        return number_precedes(left, right);
    });
    // Ranks order as sort_key does: NULL, EMPTY, numbers, values without
    // order; a descending sort turns the ranks round too.
    std::size_t begin = 0;
    // Two NULLs and five numbers, ascending, give the spans (rank 0, begin 0, size 2), (1, 2, 0),
    // (2, 2, 5) and (3, 7, 0). Descending, the numbers begin at 0 and the NULLs at 5.
    for (int step = 0; step < 4; ++step) {
        const int rank = ascending ? step : 3 - step;
        const std::size_t size = rank == 2 ? numbers_.size() : others_[rank].size();
        spans_.push_back({rank, begin, size});
        begin += size;
    }
}

// Empty spans are passed over, as their end equals the end of the span before. i has to be below
// size().
const sorted_rows::rank_span& sorted_rows::span_of(std::size_t i) const
{
    for (const rank_span& span : spans_)
        if (i < span.begin + span.size)
            return span;
    return spans_.back();
}

std::uint32_t sorted_rows::position_at(const rank_span& span, std::size_t i) const
{
    const std::size_t k = i - span.begin;
    return span.rank == 2 ? numbers_[k].position : others_[span.rank][k];
}

void sorted_rows::sort()
{
    held_.finish_adding();
    // The keys can go only after finish_adding, since run_order needs them for whatever is still
    // to be written.
    if (held_.spilled()) {
        // Every run is in the file in its order; they are merged as read.
        drop_keys(true);
        keys_from_ = held_.size();
        return;
    }
    if (by_number_) {
        sort_numbers();
        // The comparator looks at the checker once in 4096 calls, so a short sort might not have
        // asked it yet.
        check_cancel();
        return;
    }
    order_.resize(held_.size());
    std::iota(order_.begin(), order_.end(), std::uint32_t{0});
    unsigned comparisons = 0;
    std::sort(order_.begin(), order_.end(), [&](std::uint32_t left, std::uint32_t right) {
        if (++comparisons % comparisons_per_check == 0)
            check_cancel();
        return precedes(left, right);
    });
    check_cancel();
}

// i has to be below size(). The reader is created at the first request, when sort has already
// closed held_ to further rows.
IRowPtr sorted_rows::row(std::size_t i)
{
    if (held_.spilled()) {
        merge_to(i);
        return merge_->current.row;
    }
    if (!reader_)
        reader_.emplace(held_);
    return reader_->row(by_number_ ? position_at(span_of(i), i) : order_[i]);
}

bool sorted_rows::same_keys(std::size_t i)
{
    if (i == 0)
        return false;
    if (held_.spilled()) {
        // This leaves row i as current and row i - 1 as previous. Asking for row(i) afterwards
        // costs nothing, but asking for row(i - 1) starts the merge again.
        merge_to(i);
        return compare(merge_->previous, merge_->current) == 0;
    }
    if (!by_number_)
        return compare(order_[i - 1], order_[i]) == 0;
    const rank_span& span = span_of(i);
    // The row before belongs to another rank, so the keys differ.
    if (i == span.begin)
        return false;
    // Within one rank other than the numbers' every value compares equal.
    const std::size_t k = i - span.begin;
    return span.rank != 2 || numbers_[k - 1].value() == numbers_[k].value();
}

// Has to order rows just as the other compare did when the runs were written; if the two differed,
// merging the runs would not give a sorted result.
int sorted_rows::compare(const merged_row& left, const merged_row& right) const
{
    for (std::size_t k = 0; k < fields_.size(); ++k) {
        const int c = field_types_[k] == esriFieldTypeString
                          ? compare_variants(field_types_[k], left.values[k], right.values[k])
                          : ::compare(left.keys[k], right.keys[k], texts_);  // not looked at
        if (c != 0)
            return fields_[k].ascending ? c : -c;
    }
    if (with_envelopes_) {
        for (std::size_t e = 0; e < envelope_size; ++e) {
            const int c = three_way(left.envelope[e], right.envelope[e]);
            if (c != 0)
                return c;
        }
    }
    return 0;
}

// The standard heap keeps its greatest element in front, so ordering by "later" puts the earliest
// row there. Equal keys go by read position, which keeps the read order across runs.
bool sorted_rows::merges_later(const merge_state& merge, std::size_t left_run, std::size_t right_run) const
{
    const merged_row& left = merge.heads[left_run];
    const merged_row& right = merge.heads[right_run];
    const int c = compare(right, left);
    return c != 0 ? c < 0 : right.position < left.position;
}

// Refills the head of a run from the file, reusing its vectors. On false the head holds no valid
// next row, and the caller has to keep the run out of the heap.
bool sorted_rows::take_next(merge_state& merge, std::size_t run) const
{
    merged_row& head = merge.heads[run];
    if (!merge.reader.next_in_run(run, head.row, head.position))
        return false;
    head.values.clear();
    head.keys.clear();
    std::wstring texts;
    for (std::size_t k = 0; k < fields_.size(); ++k) {
        head.values.push_back(head.row->Value(fields_[k].index));
        // A text key is compared by its value: two rows' texts are in no one pool.
        head.keys.push_back(field_types_[k] == esriFieldTypeString ? sort_key()
                                                                   : sort_key(field_types_[k], head.values.back(), texts));
    }
    if (with_envelopes_)
        head.envelope = envelope_of(head.row);
    return true;
}

void sorted_rows::start_merge()
{
    // A new state brings a new reader and next = 0, so the merge begins at the first sorted row
    // again.
    merge_.reset();
    merge_state& merge = merge_.emplace(held_);
    merge.heads.resize(held_.run_count());
    for (std::size_t run = 0; run < merge.heads.size(); ++run)
        if (take_next(merge, run))
            merge.heap.push_back(run);
    std::make_heap(merge.heap.begin(), merge.heap.end(),
                   [&](std::size_t left, std::size_t right) { return merges_later(merge, left, right); });
}

void sorted_rows::merge_to(std::size_t i)
{
    if (i >= size())
        throw std::out_of_range("no sorted row at this position");
    // With next at 8, current is row 7: asking for 7 does no work, asking for 6 starts over from
    // row 0. Going backwards through the rows therefore repeats the merge at every step.
    if (!merge_ || i + 1 < merge_->next)
        start_merge();
    merge_state& merge = *merge_;
    const auto later = [&](std::size_t left, std::size_t right) { return merges_later(merge, left, right); };
    while (merge.next <= i) {
        if (merge.heap.empty())
            throw std::logic_error("the sorted runs hold fewer rows than were kept");
        // Moves the run with the earliest head to the back of the heap. Its head may change only
        // after this, as the comparator reads the heads.
        std::pop_heap(merge.heap.begin(), merge.heap.end(), later);
        const std::size_t run = merge.heap.back();
        // Swapped round, so that the runs' heads keep their vectors.
        std::swap(merge.previous, merge.current);
        // The head now holds what was previous, an outdated row that take_next overwrites.
        std::swap(merge.current, merge.heads[run]);
        // The run's index still stands at the back of the heap, so push_heap sorts it in by its
        // new head, or pop_back removes the finished run.
        if (take_next(merge, run))
            std::push_heap(merge.heap.begin(), merge.heap.end(), later);
        else
            merge.heap.pop_back();
        ++merge.next;
    }
}
