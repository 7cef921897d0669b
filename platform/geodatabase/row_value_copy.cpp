/*
 * Moves one integer or double directly between the OGR features behind two rows. Every check comes
 * before the only write, so a false result leaves the target as it was.
 */
#include "platform/geodatabase/row_value_copy.h"

#include "platform/geodatabase/row.h"
#include "platform/geodatabase/row_data.h"

namespace gdb {
namespace {

// The OGR type that keeps a field of this type as the number it is.
bool stored_as_is(const FieldBinding& field)
{
    // A double field whose OGR type is OFTInteger, for example, fails here, because its value
    // would need converting.
    return field.kind == FieldBinding::Kind::Attribute &&
        ((field.type == esriFieldTypeInteger && field.ogr_type == OFTInteger) ||
         (field.type == esriFieldTypeDouble && field.ogr_type == OFTReal));
}

}  // namespace

bool copy_number_value(IRow* source, long from, IRowBuffer* target, long to)
{
    const RowData* source_data = row_data_of(source);
    RowData* target_data = row_data_of(target);
    // Buffers are inserted whole, so no changed field needs noting.
    if (!source_data || !target_data || !target_data->is_buffer())
        return false;
    const TableCore& source_core = source_data->core();
    const TableCore& target_core = target_data->core();
    if (from < 0 || from >= source_core.field_count() || to < 0 || to >= target_core.field_count())
        return false;
    const FieldBinding& in = source_core.binding(from);
    const FieldBinding& out = target_core.binding(to);
    // Only the source needs stored_as_is: the target must equal it in kind, field type and OGR
    // type, and so passes the same test.
    if (!stored_as_is(in) || !out.editable || out.kind != in.kind || out.type != in.type || out.ogr_type != in.ogr_type)
        return false;
    const OGRFeature& read = source_data->feature();
    // The Unsafe getters check neither index nor null state, so the index is first held against
    // this feature's own definition.
    if (in.ogr_index < 0 || in.ogr_index >= read.GetDefnRef()->GetFieldCountUnsafe() ||
        !read.IsFieldSetAndNotNullUnsafe(in.ogr_index))
        return false;
    OGRFeature& written = target_data->feature();
    if (in.type == esriFieldTypeInteger)
        written.SetField(out.ogr_index, read.GetFieldAsIntegerUnsafe(in.ogr_index));
    else
        written.SetField(out.ogr_index, read.GetFieldAsDoubleUnsafe(in.ogr_index));
    return true;
}

}  // namespace gdb
