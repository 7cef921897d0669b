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
    : table_(std::move(table)), fields_(std::move(fields)), with_envelopes_(with_envelopes), cancel_(cancel)
{
    IFieldsPtr all = table_->Fields();
    for (const sort_field& field : fields_)
        field_types_.push_back(all->Field(field.index)->Type());
    by_id_ = table_->HasOID();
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
        else
            held_.push_back(row);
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

void sorted_rows::sort()
{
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
    return by_id_ ? table_->GetRow(ids_[read_position]) : held_[read_position];
}

bool sorted_rows::same_keys(std::size_t i) const
{
    return i > 0 && compare(order_[i - 1], order_[i]) == 0;
}
