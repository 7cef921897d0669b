/*
 * Computes statistics over all the rows read and writes them as one output row per examined field.
 * prepare checks that the three public vectors fit together, then the operator copies them, feeds
 * each row to its aggregators and writes nothing until finish. There each field gets its share of
 * the results plus the properties asked for, all through the one shared row_buffer. The vectors
 * must therefore be filled before the run starts.
 */
#include "operations/table/statistics_builder.h"

#include <string>

#include "core/exception.h"
#include "core/resource_text.h"
#include "core/text_conversions.h"
#include "platform/geodatabase/cursor.h"
#include "res/string_ids.h"

namespace {

VARIANT yes_no(bool value)
{
    return VARIANT(velkor::load_string(value ? res::str::yes : res::str::no).c_str());
}

// The property's value, or EMPTY when the code names none.
VARIANT property_value(IField* field, std::int32_t property)
{
    switch (property) {
    case 1: return VARIANT(field->Name().c_str());
    case 2: return VARIANT(field->AliasName().c_str());
    case 3: return VARIANT(utils::from_utf8(utils::field_type_name(field->Type())).c_str());
    case 4: return VARIANT(static_cast<std::int32_t>(field->Length()));
    case 5: return VARIANT(static_cast<std::int32_t>(field->Precision()));
    case 6: return VARIANT(static_cast<std::int32_t>(field->Scale()));
    case 7: return field->DefaultValue();
    case 8: return yes_no(field->Editable());
    case 9: return yes_no(field->Required());
    case 10: return yes_no(field->IsNullable());
    default: return VARIANT();
    }
}

// Holds one aggregator per statistics record, in the same order, so index r means the same record
// in aggregators_ and statistics_. finish relies on this when it pairs a result with its output
// column.
class StatisticsBuilderOper final : public SelectConverterBase::Operator {
public:
    explicit StatisticsBuilderOper(StatisticsBuilder& builder)
        : Operator(builder), properties_(builder.properties), statistics_(builder.statistics),
          examined_(builder.examined_fields), fields_(builder.input_table()->Fields())
    {
        for (const statistics_spec& spec : statistics_)
            aggregators_.push_back(make_statistics_aggregator(spec));
        for (const auto& aggregator : aggregators_)
            aggregator->reset();
    }

    void process(IRow* row) override
    {
        for (const auto& aggregator : aggregators_)
            aggregator->add(row);
        ++rows_;
    }

    void finish(velkor::ProgressTracker&) override
    {
        // An input without rows produces no output rows at all, not rows of empty statistics.
        if (rows_ == 0)
            return;
        // With 6 records and 3 examined fields per_field is 2, and field 1 takes records 2 and 3.
        // prepare has already ruled out a zero divisor and a remainder.
        const std::size_t per_field = statistics_.size() / examined_.size();
        for (std::size_t f = 0; f < examined_.size(); ++f) {
            for (std::size_t r = f * per_field; r < (f + 1) * per_field; ++r) {
                // A negative field index marks a record without an input field; its column gets an
                // empty text.
                const VARIANT value = aggregators_[r]->field_index() < 0 ? VARIANT(L"") : aggregators_[r]->result();
                put_value(statistics_[r].output_index, value);
            }
            IFieldPtr field = fields_->Field(examined_[f]);
            for (const auto& property : properties_) {
                const VARIANT value = property_value(field, property.property);
                // An unknown code yields EMPTY and leaves its column untouched. A default value
                // can itself be EMPTY and is written all the same, since the buffer is reused and
                // would otherwise still hold the previous field's default.
                if (value.vt() != VT_EMPTY || property.property == 7)
                    put_value(property.output_index, value);
            }
            insert_cursor->InsertRow(row_buffer);
        }
        // A second call to finish then writes nothing unless more rows have been processed.
        rows_ = 0;
    }

    std::wstring progress_text(long row_count) const override
    {
        return velkor::format_string_1(res::str::building_statistics, std::to_wstring(row_count));
    }

private:
    std::vector<StatisticsBuilder::property_spec> properties_;
    std::vector<statistics_spec> statistics_;
    std::vector<std::int32_t> examined_;
    IFieldsPtr fields_;
    std::vector<std::unique_ptr<attribute_aggregator>> aggregators_;
    std::uint32_t rows_ = 0;
};

}  // namespace

StatisticsBuilder::StatisticsBuilder(const ConverterInput& input, bool use_selection)
    : Aggregator(input, {}, use_selection, false, nullptr, -1)
{
}

void StatisticsBuilder::prepare(velkor::ProgressTracker&)
{
    // Must come first: the next check takes a remainder by this size, which is undefined for zero.
    if (examined_fields.empty())
        throw velkor::exception(velkor::load_string(res::str::no_examined_fields));
    if (statistics.size() % examined_fields.size() != 0)
        throw velkor::exception(velkor::load_string(res::str::statistics_do_not_match_fields));
    // Valid codes run from 0 to 11. Records with a negative field index are exempt from the check,
    // as finish writes an empty text in place of their result.
    for (const statistics_spec& spec : statistics)
        if (spec.field_index >= 0 && (spec.function < 0 || spec.function > 11))
            throw velkor::exception(
                velkor::format_string_1(res::str::unknown_function_code, std::to_wstring(spec.function)));
}

std::unique_ptr<TableConverter::Operator> StatisticsBuilder::create_operator(const ICursorPtr&)
{
    return std::make_unique<StatisticsBuilderOper>(*this);
}
