#pragma once
// Copying a number from a row of this library into a buffer of this library
// between their OGR features, without a VARIANT: the per-field path of tools
// that write many rows with their source row's attributes.

class IRow;
class IRowBuffer;

namespace gdb {

// Puts the value of the source row's field `from` into the buffer's field
// `to` as put_Value(to, Value(from)) would, when both are attributes of the
// same integer or double type, the target is editable and the value is set
// and not NULL. False, with the buffer unchanged, otherwise: the caller then
// goes through put_Value.
bool copy_number_value(IRow* source, long from, IRowBuffer* target, long to);

}  // namespace gdb
