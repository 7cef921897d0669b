/*
 * Exports rows as lines of delimited text to a stream owned by the caller. prepare writes the
 * byte-order mark and the header, then the operator turns each row into texts and passes them back
 * to write_line, which header and rows share. Both walk field_indexes in the same order, which
 * keeps names above their values, so the list must not change during a run.
 */
#include "operations/table/table2text_converter.h"

#include <ostream>
#include <string>

#include "core/resource_text.h"
#include "operations/expression/variant_cast.h"
#include "operations/table/text_line.h"
#include "platform/com/com_error.h"
#include "res/string_ids.h"

namespace {

// NULL and values without a text form (shapes, blobs) give "".
std::wstring value_text(const VARIANT& value)
{
    if (value.vt() == VT_NULL)
        return {};
    // Only a failed cast becomes an empty text; other exceptions pass through and end the run.
    try {
        return utils::variant_cast<std::wstring>(value);
    } catch (const utils::bad_variant_cast&) {
        return {};
    }
}

// Keeps a reference to the converter and writes through it, so it must not outlive its owner.
class converter final : public TableConverter::Operator {
public:
    explicit converter(Table2TextConverter& owner) : owner_(owner) {}

    void process(IRow* row) override
    {
        std::vector<std::wstring> texts;
        texts.reserve(owner_.field_indexes.size());
        for (std::int32_t index : owner_.field_indexes)
            texts.push_back(value_text(row->Value(index)));
        owner_.write_line(texts);
    }

    std::wstring progress_text(long row_count) const override
    {
        return velkor::format_string_1(res::str::converting_rows, std::to_wstring(row_count));
    }

private:
    Table2TextConverter& owner_;
};

}  // namespace

Table2TextConverter::Table2TextConverter(const ConverterInput& input, std::ostream& output, bool selected_only,
                                         IQueryFilterPtr query_filter)
    : SelectConverter(input, std::move(query_filter)), output_(output)
{
    cursor_creator().use_selection = selected_only;
}

void Table2TextConverter::write_line(const std::vector<std::wstring>& texts)
{
    const std::string bytes = encode_text_line(texts);
    // The length is passed explicitly because UTF-16 bytes of plain Latin text contain zeros.
    output_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!output_.good())
        throw write_error();
}

void Table2TextConverter::prepare(velkor::ProgressTracker&)
{
    output_.write(text_file_bom, 2);
    if (!output_.good())
        throw write_error();
    IFieldsPtr fields = input_table()->Fields();
    std::vector<std::wstring> names;
    for (std::int32_t index : field_indexes) {
        // A field that cannot be looked up still gets an empty name, so the names after it stay
        // over their own columns.
        try {
            names.push_back(fields->Field(index)->Name());
        } catch (const _com_error&) {
            names.emplace_back();
        }
    }
    write_line(names);
}

std::unique_ptr<TableConverter::Operator> Table2TextConverter::create_operator(const ICursorPtr&)
{
    return std::make_unique<converter>(*this);
}
