#pragma once
// IRow over RowData, shared by plain rows and features.
#include "platform/geodatabase/row_access.h"

namespace gdb {

template <class Self>
class RowMixin : public virtual IRow, public virtual IRowDataAccess {
public:
    VARIANT Value(long index) const override { return data().value(index); }
    void put_Value(long index, const VARIANT& value) override { data().put_value(index, value); }
    IFieldsPtr Fields() const override { return data().core().fields(); }
    bool HasOID() const override { return true; }
    long long OID() const override { return data().oid(); }
    ITablePtr Table() const override { return data().table(); }
    void Store() override { data().store(); }
    void Delete() override { data().remove(); }
    RowData& data() override { return static_cast<Self*>(this)->row_data(); }

protected:
    const RowData& data() const { return const_cast<RowMixin*>(this)->data(); }
};

}  // namespace gdb
