/*
 * Turns a callback that yields rows into a cursor object. A shared template answers the row cursor
 * calls by asking its derived class for the row list, which pulls one row from the callback for
 * each request. The feature version adds the feature calls over the same list, so rows taken
 * through either interface advance one common sequence. Calls that would change, delete or insert
 * a row raise E_FAIL, while Flush does nothing.
 */
#include "platform/geodatabase/row_list_cursor.h"

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"

namespace gdb {
namespace {

[[noreturn]] void raise_read_only()
{
    raise(E_FAIL, L"Sorted rows are read only.");
}

class RowList {
public:
    RowList(RowSource rows, IFieldsPtr fields) : rows_(std::move(rows)), fields_(std::move(fields)) {}
    // An empty callback counts as a source at its end and gives null; calling it would throw.
    IRowPtr next() { return rows_ ? rows_() : nullptr; }
    const IFieldsPtr& fields() const { return fields_; }

private:
    RowSource rows_;
    IFieldsPtr fields_;
};

template <class Self>
class RowListMixin : public virtual ICursor {
public:
    IRowPtr NextRow() override { return list().next(); }
    void UpdateRow(IRow*) override { raise_read_only(); }
    void DeleteRow() override { raise_read_only(); }
    long long InsertRow(IRowBuffer*) override { raise_read_only(); }
    void Flush() override {}
    IFieldsPtr Fields() const override { return list().fields(); }
    // Without a field set, each name is answered with -1.
    long FindField(const std::wstring& name) const override { return Fields() ? Fields()->FindField(name) : -1; }

private:
    // The derived class must keep row_list() public, since this base calls it from outside.
    RowList& list() const { return static_cast<const Self*>(this)->row_list(); }
};

class RowListCursor final : public com::Object<RowListMixin<RowListCursor>> {
public:
    RowListCursor(RowSource rows, IFieldsPtr fields) : list_(std::move(rows), std::move(fields)) {}
    RowList& row_list() const { return list_; }

private:
    // Mutable because the const Fields() and the advancing NextRow() both reach the list through
    // the const row_list().
    mutable RowList list_;
};

class FeatureListCursor final : public com::Object<RowListMixin<FeatureListCursor>, IFeatureCursor> {
public:
    FeatureListCursor(RowSource rows, IFieldsPtr fields) : list_(std::move(rows), std::move(fields)) {}
    RowList& row_list() const { return list_; }

    IFeaturePtr NextFeature() override { return IFeaturePtr(list_.next()); }
    void UpdateFeature(IFeature*) override { raise_read_only(); }
    void DeleteFeature() override { raise_read_only(); }
    long long InsertFeature(IFeatureBuffer*) override { raise_read_only(); }
    void Flush() override {}
    IFieldsPtr Fields() const override { return list_.fields(); }
    long FindField(const std::wstring& name) const override { return Fields() ? Fields()->FindField(name) : -1; }

private:
    mutable RowList list_;
};

}  // namespace

// The flag alone picks the class; no row is pulled to find out what the source yields.
ICursorPtr new_row_source_cursor(RowSource rows, IFieldsPtr fields, bool features)
{
    if (features)
        return com::make<FeatureListCursor>(std::move(rows), std::move(fields));
    return com::make<RowListCursor>(std::move(rows), std::move(fields));
}

}  // namespace gdb
