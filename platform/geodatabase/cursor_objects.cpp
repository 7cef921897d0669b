// Cursor objects over a CursorCore.
#include "platform/geodatabase/cursor_core.h"

namespace gdb {
namespace {

// Implements ICursor once for both cursor classes by forwarding to the CursorCore that the derived
// class keeps. Self must be the class that derives from CursorMixin<Self>, because the static cast
// below is not checked at run time.
template <class Self>
class CursorMixin : public virtual ICursor {
public:
    // The counted pointer lets the row object outlive the cursor's own hold on it, though a
    // recycling cursor still overwrites its values.
    IRowPtr NextRow() override { return IRowPtr(core().next_row()); }
    void UpdateRow(IRow* row) override { core().update_row(row); }
    void DeleteRow() override { core().delete_row(); }
    long long InsertRow(IRowBuffer* buffer) override { return core().insert_row(buffer); }
    void Flush() override { core().flush(); }
    IFieldsPtr Fields() const override { return core().core().fields(); }
    long FindField(const std::wstring& name) const override { return Fields()->FindField(name); }

private:
    CursorCore& core() const { return static_cast<const Self*>(this)->cursor_core(); }
};

class Cursor final : public com::Object<CursorMixin<Cursor>> {
public:
    template <class... Args>
    explicit Cursor(Args&&... args) : core_(std::forward<Args>(args)...)
    {
    }
    CursorCore& cursor_core() const { return core_; }

private:
    // Mutable because const calls such as Fields reach it through cursor_core(), which hands out a
    // non-const reference.
    mutable CursorCore core_;
};

// Both interfaces drive the same core_, so NextRow and NextFeature advance one shared position: a
// row fetched through one is not returned again by the other.
class FeatureCursor final : public com::Object<CursorMixin<FeatureCursor>, IFeatureCursor> {
public:
    template <class... Args>
    explicit FeatureCursor(Args&&... args) : core_(std::forward<Args>(args)...)
    {
    }
    CursorCore& cursor_core() const { return core_; }

    IFeaturePtr NextFeature() override
    {
        // A recycling cursor hands out one object: ask it for IFeature once.
        IRow* row = core_.next_row();
        // Recycled rows keep one address, so three fetches make one query. At the end row is null,
        // which differs from the last address and clears both members.
        if (row != current_row_) {
            current_feature_ = IFeaturePtr(row);
            current_row_ = row;
        }
        return current_feature_;
    }
    void UpdateFeature(IFeature* feature) override { core_.update_row(feature); }
    void DeleteFeature() override { core_.delete_row(); }
    long long InsertFeature(IFeatureBuffer* buffer) override { return core_.insert_row(buffer); }
    void Flush() override { core_.flush(); }
    IFieldsPtr Fields() const override { return core_.core().fields(); }
    long FindField(const std::wstring& name) const override { return Fields()->FindField(name); }

private:
    mutable CursorCore core_;
    // current_feature_ keeps the object current_row_ points to alive.
    IRow* current_row_ = nullptr;
    IFeaturePtr current_feature_;
};

}  // namespace

// A table without a shape gets an object that does not implement IFeatureCursor, so asking it for
// that interface finds nothing.
ICursorPtr new_cursor(ITablePtr table, TableCore& core, CursorCore::Mode mode, bool recycling,
                      std::unique_ptr<RowStream> rows, std::vector<std::string> unread_columns)
{
    if (core.is_spatial())
        return com::make<FeatureCursor>(std::move(table), core, mode, recycling, std::move(rows),
                                        std::move(unread_columns));
    return com::make<Cursor>(std::move(table), core, mode, recycling, std::move(rows), std::move(unread_columns));
}

}  // namespace gdb
