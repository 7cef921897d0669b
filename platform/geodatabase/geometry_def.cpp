// The geometry definition of a shape field: type, Z and M awareness,
// spatial reference and index grid.
#include <vector>

#include "platform/com/com_error.h"
#include "platform/geodatabase/geometry_types.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/field.h"

namespace gdb {
namespace {

// Holds the values of a shape field's definition, and checks only the grid's count and indexes.
// Grid levels run from 0 to GridCount() - 1, and put_GridSize fills levels that exist but adds
// none, so put_GridCount has to come first.
class GeometryDef final : public com::Object<IGeometryDefEdit> {
public:
    esriGeometryType GeometryType() const override { return type_; }
    bool HasZ() const override { return has_z_; }
    bool HasM() const override { return has_m_; }
    ISpatialReferencePtr SpatialReference() const override { return sr_; }
    long GridCount() const override { return static_cast<long>(grid_.size()); }
    double GridSize(long index) const override
    {
        // The sign is tested before the cast, which would turn -1 into a huge index.
        if (index < 0 || index >= GridCount())
            raise(E_INVALIDARG, L"There is no grid level " + std::to_wstring(index) + L".");
        return grid_[static_cast<std::size_t>(index)];
    }
    long AvgNumPoints() const override { return avg_points_; }
    // The copy has its own grid, but its spatial reference is the same object as the original's.
    IGeometryDefPtr Clone() const override { return com::make<GeometryDef>(*this); }

    void put_GeometryType(esriGeometryType type) override { type_ = type; }
    void put_HasZ(bool has_z) override { has_z_ = has_z; }
    void put_HasM(bool has_m) override { has_m_ = has_m; }
    void put_SpatialReference(ISpatialReference* sr) override { sr_ = sr; }
    void put_GridCount(long count) override
    {
        if (count < 0)
            raise(E_INVALIDARG, L"A grid count cannot be negative.");
        // Levels that stay keep their size: going from one level of 100 to three gives 100, 0 and
        // 0, and going back to one drops the last two.
        grid_.resize(static_cast<std::size_t>(count), 0.0);
    }
    void put_GridSize(long index, double size) override
    {
        if (index < 0 || index >= GridCount())
            raise(E_INVALIDARG, L"There is no grid level " + std::to_wstring(index) + L".");
        grid_[static_cast<std::size_t>(index)] = size;
    }
    void put_AvgNumPoints(long count) override { avg_points_ = count; }

private:
    esriGeometryType type_ = esriGeometryNull;
    bool has_z_ = false;
    bool has_m_ = false;
    ISpatialReferencePtr sr_;
    std::vector<double> grid_;
    long avg_points_ = 0;
};

}  // namespace

// Makes a separate definition at each call, with the null geometry type, no spatial reference and
// no grid levels until the caller sets them.
IGeometryDefEditPtr new_geometry_def()
{
    return com::make<GeometryDef>();
}

}  // namespace gdb
