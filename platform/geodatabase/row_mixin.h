/*
 * Answers the row interface by forwarding to the RowData that the derived class returns from
 * own_data(), so values, fields, id and storage all act on that one object.
 */
#pragma once
// IRow over RowData, shared by plain rows and features.
#include "platform/geodatabase/row_access.h"

namespace gdb {

template <class Self>
class RowMixin : public virtual IRow {
public:
    VARIANT Value(long index) const override { return data().value(index); }
    void put_Value(long index, const VARIANT& value) override { data().put_value(index, value); }
    IFieldsPtr Fields() const override { return data().core().fields(); }
    bool HasOID() const override { return true; }
    long long OID() const override { return data().oid(); }
    ITablePtr Table() const override { return data().table(); }
    void Store() override { data().store(); }
    void Delete() override { data().remove(); }

protected:
    RowData& data() { return static_cast<Self*>(this)->own_data(); }
    // Casting const away lets the single non-const own_data() serve the const methods too; the
    // result is const again.
    const RowData& data() const { return const_cast<RowMixin*>(this)->data(); }

private:
    RowData* row_data() noexcept override { return &data(); }
};

}  // namespace gdb
