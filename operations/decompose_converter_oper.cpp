/*
 * Runs the piece loop for one input row: process settles the source ID, calls begin, inserts the
 * shared row_buffer once for every piece next delivers, then calls end. The constructor decides
 * once whether a source ID is written and where it comes from.
 */
#include "operations/decompose_converter_oper.h"

#include "core/resource_text.h"
#include "operations/progress_functions.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/row_value_copy.h"
#include "platform/geometry/geometry_cancel.h"
#include "res/string_ids.h"

DecomposeConverterOper::DecomposeConverterOper(DecomposeConverter& converter) : Operator(converter)
{
    if (!converter.source_id_field_name.empty())
        source_id_index = converter.output_table()->Fields()->FindField(converter.source_id_field_name);
    if (source_id_index >= 0 && !row_buffer->Fields()->Field(source_id_index)->Editable())
        source_id_index = -1;
    if (source_id_index >= 0 && converter.input_table())
        source_id_from_oid = converter.input_table()->HasOID();
}

void DecomposeConverterOper::process(IRow* row)
{
    // Without object ids the number goes up once per input row, not per piece: three pieces of the
    // first row all carry 1. A row that gives no piece still uses up its number.
    source_id = source_id_from_oid ? static_cast<std::int32_t>(row->OID()) : source_id + 1;
    begin(row);
    // One feature may give very many rows.
    while (next(row)) {
        if (geometry::cancel_requested())
            velkor::throw_operation_cancelled();
        // Set after next has filled the buffer, so the source ID replaces anything next put into
        // that field.
        if (source_id_index >= 0)
            row_buffer->put_Value(source_id_index, VARIANT(source_id));
        insert_cursor->InsertRow(row_buffer);
    }
    end(row);
}

void DecomposeConverterOper::end(IRow*) {}

std::wstring DecomposeConverterOper::progress_text(long row_count) const
{
    return velkor::format_string_1(res::str::converting_features, std::to_wstring(row_count));
}

void DecomposeConverterOper::copy_attributes(const std::vector<std::int32_t>& field_map, IRow* source)
{
    for (std::size_t i = 0; i < field_map.size(); ++i) {
        const std::int32_t from = field_map[i];
        if (from < 0)
            continue;
        // Numbers go straight from row to buffer; other values as VARIANTs.
        if (source && gdb::copy_number_value(source, from, row_buffer, static_cast<long>(i)))
            continue;
        // Without a source row each mapped field is still set, to NULL, because the buffer is
        // reused and would otherwise carry over the values of an earlier piece.
        put_value(static_cast<long>(i), source ? source->Value(from) : VARIANT::make_null());
    }
}
