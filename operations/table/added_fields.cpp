#include "operations/table/added_fields.h"

#include "platform/com/com_error.h"
#include "platform/geodatabase/table.h"

long added_fields::ensure(InplaceCalculator& calculator, const std::wstring& name, esriFieldType type)
{
    const bool existed = name.empty() || (calculator.input_table() && calculator.input_table()->FindField(name) >= 0);
    const long index = calculator.output_field_index(name, type);
    if (!existed && index >= 0)
        names_.push_back(name);
    return index;
}

void added_fields::remove_from(ITable* table) noexcept
{
    if (!table)
        return;
    // The run's edit operation took such a field back with the values.
    bool taken_back = false;
    try {
        taken_back = adds_fields_inside_edit(table);
    } catch (const _com_error&) {
        // The deletions below fail on their own.
    }
    if (taken_back) {
        names_.clear();
        return;
    }
    for (const std::wstring& name : names_) {
        try {
            const long index = table->FindField(name);
            if (index >= 0)
                table->DeleteField(table->Fields()->Field(index));
        } catch (const _com_error&) {
            // The field stays; nothing more can be done here.
        }
    }
    names_.clear();
}
