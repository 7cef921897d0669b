/*
 * Hands out sorted records one by one as read-only rows through the cursor interfaces. One holder
 * owns the records, the shapes and the position; a mixin forwards the plain cursor calls to it,
 * and a second cursor class adds the feature calls over the same holder. The walk runs forward
 * once, because each record's data is moved out when its row is made.
 */
#include "operations/table/kept_rows_cursor.h"

#include <utility>

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"
#include "platform/geometry/igeometry.h"
#include "platform/geodatabase/cursor.h"

namespace {

[[noreturn]] void raise_read_only()
{
    gdb::raise(E_FAIL, L"Sorted rows are read only.");
}

class KeptRows {
public:
    KeptRows(std::shared_ptr<const kept_fields> kept, std::vector<gdb::SortRecord> records, KeptShapes shapes)
        : kept_(std::move(kept)), records_(std::move(records)), shapes_(std::move(shapes))
    {
    }

    // What a row takes is let go here, so the kept rows shrink as they go.
    IRowPtr next()
    {
        // The position stays at the end once reached, so further calls keep returning null.
        if (position_ == records_.size())
            return nullptr;
        // There may be fewer shapes than records, or none; the rows beyond them get a null shape.
        // The shape is taken before the position advances on the next line, so that both belong to
        // the same row.
        IGeometryPtr shape = position_ < shapes_.size() ? shapes_.take(position_) : nullptr;
        gdb::SortRecord& record = records_[position_++];
        return make_kept_row(kept_, record.oid, std::move(record.values), std::move(shape));
    }
    const IFieldsPtr& fields() const { return kept_->fields; }

private:
    std::shared_ptr<const kept_fields> kept_;
    std::vector<gdb::SortRecord> records_;
    KeptShapes shapes_;
    std::size_t position_ = 0;
};

template <class Self>
class KeptRowsMixin : public virtual ICursor {
public:
    IRowPtr NextRow() override { return rows().next(); }
    void UpdateRow(IRow*) override { raise_read_only(); }
    void DeleteRow() override { raise_read_only(); }
    long long InsertRow(IRowBuffer*) override { raise_read_only(); }
    void Flush() override {}
    IFieldsPtr Fields() const override { return rows().fields(); }
    long FindField(const std::wstring& name) const override { return Fields() ? Fields()->FindField(name) : -1; }

private:
    // Const so that Fields can use it too, yet it yields a changeable holder, because NextRow has
    // to advance it.
    KeptRows& rows() const { return static_cast<const Self*>(this)->kept_rows(); }
};

class KeptRowsCursor final : public com::Object<KeptRowsMixin<KeptRowsCursor>> {
public:
    explicit KeptRowsCursor(KeptRows rows) : rows_(std::move(rows)) {}
    KeptRows& kept_rows() const { return rows_; }

private:
    // Mutable because the const accessor above hands out a reference through which rows are taken.
    mutable KeptRows rows_;
};

class KeptFeaturesCursor final : public com::Object<KeptRowsMixin<KeptFeaturesCursor>, IFeatureCursor> {
public:
    explicit KeptFeaturesCursor(KeptRows rows) : rows_(std::move(rows)) {}
    KeptRows& kept_rows() const { return rows_; }

    // Draws on the same position as NextRow, so calls to either continue one walk. This cursor is
    // made only for runs with the features flag, whose rows are built as features, so the
    // conversion finds the interface.
    IFeaturePtr NextFeature() override { return IFeaturePtr(rows_.next()); }
    void UpdateFeature(IFeature*) override { raise_read_only(); }
    void DeleteFeature() override { raise_read_only(); }
    long long InsertFeature(IFeatureBuffer*) override { raise_read_only(); }
    void Flush() override {}
    IFieldsPtr Fields() const override { return rows_.fields(); }
    long FindField(const std::wstring& name) const override { return Fields() ? Fields()->FindField(name) : -1; }

private:
    mutable KeptRows rows_;
};

}  // namespace

ICursorPtr new_kept_rows_cursor(std::shared_ptr<const kept_fields> kept, std::vector<gdb::SortRecord> records,
                                KeptShapes shapes)
{
    // Read before kept is moved into the holder, which leaves the pointer null.
    const bool features = kept->features;
    KeptRows rows(std::move(kept), std::move(records), std::move(shapes));
    if (features)
        return com::make<KeptFeaturesCursor>(std::move(rows));
    return com::make<KeptRowsCursor>(std::move(rows));
}
