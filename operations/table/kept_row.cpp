/*
 * Builds read-only rows over values kept from rows read earlier. The row interface is written once
 * in a mixin that reads its data from the concrete class; one concrete class is a plain row, the
 * other also answers as a feature with a shape. The factory chooses between them by the features
 * flag of the shared field description.
 */
#include "operations/table/kept_row.h"

#include <utility>

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry.h"

namespace {

[[noreturn]] void raise_read_only()
{
    gdb::raise(E_FAIL, L"Sorted rows are read only.");
}

// Self has to derive from this mixin and supply kept(), values() and oid(); self() casts down to
// it statically, with no check at run time.
template <class Self>
class KeptRowMixin : public virtual IRow {
public:
    VARIANT Value(long index) const override
    {
        // Translates a field index of the table into a place among the kept values: with indices
        // {4, 7}, field 7 reads values()[1] and field 5 raises. The values must therefore run
        // parallel to the indices.
        const auto& indices = self().kept().indices;
        for (std::size_t i = 0; i < indices.size(); ++i)
            if (indices[i] == index)
                return self().values()[i];
        gdb::raise(E_FAIL, L"The value of field " + std::to_wstring(index) + L" was not kept.");
    }
    void put_Value(long, const VARIANT&) override { raise_read_only(); }
    IFieldsPtr Fields() const override { return self().kept().fields; }
    bool HasOID() const override { return self().kept().table ? self().kept().table->HasOID() : false; }
    long long OID() const override { return self().oid(); }
    ITablePtr Table() const override { return self().kept().table; }
    void Store() override { raise_read_only(); }
    void Delete() override { raise_read_only(); }

private:
    const Self& self() const { return *static_cast<const Self*>(this); }
};

class KeptRowData {
public:
    KeptRowData(std::shared_ptr<const kept_fields> kept, long long oid, std::vector<VARIANT> values)
        : kept_(std::move(kept)), oid_(oid), values_(std::move(values))
    {
    }
    const kept_fields& kept() const { return *kept_; }
    long long oid() const { return oid_; }
    const std::vector<VARIANT>& values() const { return values_; }

private:
    // Shared ownership keeps the table and field list available to a row that outlives the cursor
    // which made it.
    std::shared_ptr<const kept_fields> kept_;
    long long oid_;
    std::vector<VARIANT> values_;
};

class KeptRow final : public com::Object<KeptRowMixin<KeptRow>>, public KeptRowData {
public:
    using KeptRowData::KeptRowData;
};

class KeptFeature final : public com::Object<KeptRowMixin<KeptFeature>, IFeature>, public KeptRowData {
public:
    KeptFeature(std::shared_ptr<const kept_fields> kept, long long oid, std::vector<VARIANT> values, IGeometryPtr shape)
        : KeptRowData(std::move(kept), oid, std::move(values)), shape_(std::move(shape))
    {
    }

    // Hands out the kept object itself, so a change made to it shows in this row; ShapeCopy is for
    // callers that modify.
    IGeometryPtr Shape() const override { return shape_; }
    IGeometryPtr ShapeCopy() const override
    {
        const IClonePtr original = shape_;
        return original ? IGeometryPtr(original->Clone()) : nullptr;
    }
    void putref_Shape(IGeometry*) override { raise_read_only(); }
    IEnvelopePtr Extent() const override { return shape_ ? shape_->Envelope() : nullptr; }

private:
    IGeometryPtr shape_;
};

}  // namespace

IRowPtr make_kept_row(std::shared_ptr<const kept_fields> kept, long long oid, std::vector<VARIANT> values,
                      IGeometryPtr shape)
{
    if (kept->features)
        return com::make<KeptFeature>(std::move(kept), oid, std::move(values), std::move(shape));
    // A shape passed along with a run that is not of features is dropped here.
    return com::make<KeptRow>(std::move(kept), oid, std::move(values));
}
