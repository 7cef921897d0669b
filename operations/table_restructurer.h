#pragma once
// Copies the rows of a table or layer into an output whose fields were
// designed one by one: each output field has a rule that copies a source
// field, writes a constant or a calculated value, or leaves it alone.
#include <cstdint>
#include <vector>

#include "operations/expression/clone_ptr.h"
#include "operations/expression/tr_expression.h"
#include "operations/select_converter.h"
#include "operations/null_shape_counter.h"

class TableRestructurer : public SelectConverter<SelectionInputCursorCreator> {
public:
    // The rule of one output field. Rules are values: every copy owns its
    // own expression.
    struct FieldRule {
        // -1: the field is not written; -2 or below: the constant `value`.
        explicit FieldRule(std::int32_t source_index = -1) : source_index(source_index) {}

        // Position of the source field in the input rows.
        std::int32_t source_index;
        // The constant of a constant rule; for every other rule the value
        // written when the rule's own value cannot be produced or written.
        VARIANT value;
        // A utils::text_case_mode, applied to copied and calculated values.
        std::int32_t text_case = 0;
        // When set, the rule's value is this expression on the input row,
        // whatever source_index says.
        utils::clone_ptr<velkor::TrExpression> value_source;
    };

    // The operator; overlay restructurers derive from it.
    class converter;

    TableRestructurer(const ConverterInput& input, bool selected_only, IQueryFilterPtr query_filter);
    ~TableRestructurer() override;

    // One rule per output field, in the output's field order.
    std::vector<FieldRule> rules;
    // A row whose shape has a coordinate that is not a finite number ends
    // the run, for outputs whose shape is calculated from it (it would come
    // out empty).
    bool refuse_non_finite_shapes = false;
    // Rows without a shape (none or an empty one) are counted and said in a
    // warning, for outputs whose shape is calculated from the input's: such
    // a row is written with no shape, as there is nothing to calculate from.
    bool count_rows_without_shape = false;
    // Plain copy rules from a source-index map (-1: the field is not written).
    static std::vector<FieldRule> copy_rules(const std::vector<int>& sources);

    // Per rule, the rows of the last run that got the rule's on-error value.
    const std::vector<long>& on_error_counts() const noexcept { return on_error_counts_; }

protected:
    // Rules that would write a field the output does not let us edit
    // (object ids, shape measures) write nothing instead; calculated rules
    // keep their expression.
    void prepare(velkor::ProgressTracker& tracker) override;
    std::unique_ptr<TableConverter::Operator> create_operator(const ICursorPtr& cursor) override;
    void report(velkor::ProgressTracker& tracker) override;

private:
    friend class converter;
    std::vector<long> on_error_counts_;
    NullShapeCounter null_shapes_;
};
