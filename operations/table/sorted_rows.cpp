#include "operations/table/sorted_rows.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/exception.h"
#include "core/progressor.h"
#include "operations/progress_functions.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geometry/ienvelope.h"

namespace {

constexpr std::size_t envelope_size = 4;
// A cancel request is looked at once per this many comparisons.
constexpr unsigned comparisons_per_check = 4096;

template <class T>
int three_way(const T& left, const T& right)
{
    return left < right ? -1 : (right < left ? 1 : 0);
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

sorted_rows::sorted_rows(ITablePtr table, std::vector<sort_field> fields, bool with_envelopes,
                         const velkor::CancelChecker* cancel)
    : table_(std::move(table)), fields_(std::move(fields)), with_envelopes_(with_envelopes), cancel_(cancel),
      by_id_(table_->HasOID()), held_(by_id_)
{
    IFieldsPtr all = table_->Fields();
    for (const sort_field& field : fields_)
        field_types_.push_back(all->Field(field.index)->Type());
}

sorted_rows::~sorted_rows() = default;

void sorted_rows::check_cancel() const
{
    if (cancel_ && cancel_->cancelled())
        velkor::throw_operation_cancelled();
}

void sorted_rows::read(ICursor* cursor)
{
    if (!cursor)
        return;
    for (IRowPtr row = cursor->NextRow(); row; row = cursor->NextRow()) {
        for (std::size_t k = 0; k < fields_.size(); ++k)
            keys_.emplace_back(field_types_[k], row->Value(fields_[k].index));
        if (with_envelopes_) {
            const auto envelope = envelope_of(row);
            envelopes_.insert(envelopes_.end(), envelope.begin(), envelope.end());
        }
        if (by_id_)
            ids_.push_back(row->OID());
        held_.add(std::move(row));
        order_.push_back(static_cast<std::uint32_t>(order_.size()));
        check_cancel();
    }
}

int sorted_rows::compare(std::uint32_t left, std::uint32_t right) const
{
    const std::size_t count = fields_.size();
    for (std::size_t k = 0; k < count; ++k) {
        const int c = ::compare(keys_[left * count + k], keys_[right * count + k]);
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

bool sorted_rows::sort_by_one_number()
{
    if (fields_.size() != 1 || with_envelopes_)
        return false;
    // One number key: the keys are copied next to their positions, so that
    // the sort walks one compact array instead of reaching into the keys.
    struct entry {
        int rank;
        bool integer;
        std::int64_t whole;
        double number;
        std::uint32_t position;
    };
    std::vector<entry> entries;
    entries.reserve(order_.size());
    for (std::uint32_t position : order_) {
        const sort_key& key = keys_[position];
        if (key.number_rank() == 3)
            return false;
        entries.push_back({key.number_rank(), key.is_integer(), key.integer(), key.number(), position});
    }
    const bool ascending = fields_.front().ascending;
    unsigned comparisons = 0;
    std::sort(entries.begin(), entries.end(), [&](const entry& left, const entry& right) {
        if (++comparisons % comparisons_per_check == 0)
            check_cancel();
        int c = three_way(left.rank, right.rank);
        if (c == 0 && left.rank == 2)
            c = left.integer && right.integer ? three_way(left.whole, right.whole)
                                              : three_way(left.number, right.number);
        if (!ascending)
            c = -c;
        return c != 0 ? c < 0 : left.position < right.position;
    });
    for (std::size_t i = 0; i < entries.size(); ++i)
        order_[i] = entries[i].position;
    return true;
}

void sorted_rows::sort()
{
    if (sort_by_one_number()) {
        check_cancel();
        return;
    }
    unsigned comparisons = 0;
    std::sort(order_.begin(), order_.end(), [&](std::uint32_t left, std::uint32_t right) {
        if (++comparisons % comparisons_per_check == 0)
            check_cancel();
        const int c = compare(left, right);
        return c != 0 ? c < 0 : left < right;
    });
    check_cancel();
}

IRowPtr sorted_rows::row(std::size_t i) const
{
    const std::uint32_t read_position = order_[i];
    return held_.holding() ? held_[read_position] : table_->GetRow(ids_[read_position]);
}

bool sorted_rows::same_keys(std::size_t i) const
{
    return i > 0 && compare(order_[i - 1], order_[i]) == 0;
}
