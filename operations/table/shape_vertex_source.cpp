/*
 * Makes two interchangeable sources of hull points, one reading rows through a cursor and one
 * reading stored vertices through the geodatabase layer. Each source is a function that may be
 * called repeatedly, and each call is a full new reading that reports rows by key number, reports
 * vertices, and returns the key values those numbers index. An empty optional means the reading
 * could not be done this way. The count of shapes left out is written through a reference on the
 * first reading only, so that variable must outlive the source. The check callback returns
 * nothing, so it can stop a reading only by throwing.
 */
#include "operations/table/shape_vertex_source.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>

#include "operations/finite_shape.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/geopackage/stored_vertices.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/ienum_vertex.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"

namespace {

// Vertices between two questions whether to stop, within one long shape.
constexpr std::size_t vertices_per_check = 65536;

// Numbers the distinct key values in the order they are first met; equal
// means the same type and the same stored value.
class key_numbers {
public:
    // A number is the value's index in keys, so the same vector must be passed on every call. The
    // texts b, a, b give 0, 1, 0 and leave b, a in keys. Types without a case here give no number.
    std::optional<std::uint32_t> number(const VARIANT& value, std::vector<VARIANT>& keys)
    {
        switch (value.vt()) {
        case VT_NULL:
            if (!null_)
                null_ = add(value, keys);
            return null_;
        case VT_BSTR: return find(texts_, value.bstrVal(), value, keys);
        case VT_I2: return find(wholes_, value.iVal(), value, keys);
        case VT_I4: return find(wholes_, value.lVal(), value, keys);
        case VT_I8: return find(wholes_, value.llVal(), value, keys);
        // Reals are compared by their bits. A NaN therefore finds its earlier entry, which ==
        // would never allow, while 0.0 and -0.0 become two keys.
        case VT_R4: return find(reals_, std::bit_cast<std::uint64_t>(double(value.fltVal())), value, keys);
        case VT_R8: return find(reals_, std::bit_cast<std::uint64_t>(value.dblVal()), value, keys);
        case VT_DATE: return find(reals_, std::bit_cast<std::uint64_t>(double(value.date())), value, keys);
        default: return std::nullopt;
        }
    }

private:
    static std::uint32_t add(const VARIANT& value, std::vector<VARIANT>& keys)
    {
        keys.push_back(value);
        return static_cast<std::uint32_t>(keys.size() - 1);
    }

    // A value of another type with the same bits is not numbered here.
    template <class Map, class Key>
    static std::optional<std::uint32_t> find(Map& numbers, const Key& stored, const VARIANT& value,
                                             std::vector<VARIANT>& keys)
    {
        // The 0 is a placeholder, overwritten at once for a new value. The integer types share one
        // map, so a VT_I4 5 after a VT_I2 5 finds that entry, differs in type and gives no number.
        const auto [at, added] = numbers.try_emplace(stored, 0);
        if (added)
            at->second = add(value, keys);
        else if (keys[at->second].vt() != value.vt())
            return std::nullopt;
        return at->second;
    }

    std::optional<std::uint32_t> null_;
    std::unordered_map<std::wstring, std::uint32_t> texts_;
    std::unordered_map<std::int64_t, std::uint32_t> wholes_;
    std::unordered_map<std::uint64_t, std::uint32_t> reals_;
};

// Passes on the vertices of one shape after another. The running count spans shapes, so many small
// ones also lead to a check. Both callbacks are held by reference and must outlive the reader.
class vertex_reader {
public:
    vertex_reader(const std::function<void(double, double)>& point, const std::function<void()>& check)
        : point_(point), check_(check)
    {
    }

    void read(IGeometry* shape)
    {
        if (IPointPtr single = shape) {
            double x = 0.0;
            double y = 0.0;
            single->QueryCoords(&x, &y);
            take(x, y);
            return;
        }
        // Geometries of this implementation hand over their vertices in runs, which spares the
        // point object per vertex that the enumerator below returns. Empty vertices are skipped.
        if (geometry::GeometryBase* stored = geometry::implementation_if_ours(shape)) {
            stored->visit_vertices([this](std::span<geometry::Vertex> run) {
                for (const geometry::Vertex& vertex : run)
                    if (!vertex.is_empty())
                        take(vertex.x, vertex.y);
            });
            return;
        }
        if (const IPointCollectionPtr collection = shape) {
            const IEnumVertexPtr vertices = collection->EnumVertices();
            while (const IPointPtr vertex = vertices ? vertices->Next() : nullptr)
                take(vertex->X(), vertex->Y());
        }
    }

private:
    void take(double x, double y)
    {
        point_(x, y);
        if (++taken_ % vertices_per_check == 0)
            check_();
    }

    const std::function<void(double, double)>& point_;
    const std::function<void()>& check_;
    std::size_t taken_ = 0;
};

}  // namespace

hull_point_source shape_vertex_source(std::function<ICursorPtr()> open, long key_field, long& shapes_left_out,
                                      std::function<void()> check)
{
    // The lambda is mutable because readings lives in it and carries over from call to call,
    // whereas the keys and their numbers start afresh each time.
    return [open = std::move(open), key_field, &shapes_left_out, check = std::move(check),
            readings = 0](const std::function<void(std::uint32_t)>& row,
                          const std::function<void(double, double)>& point) mutable
           -> std::optional<std::vector<VARIANT>> {
        const bool first_reading = readings++ == 0;
        std::vector<VARIANT> keys;
        key_numbers numbers;
        // Without a key field every row gets key 0, and this single null is the value it stands
        // for.
        if (key_field < 0)
            keys.push_back(VARIANT::make_null());
        vertex_reader vertices(point, check);
        ICursorPtr cursor = open();
        std::size_t rows = 0;
        while (IRowPtr next = cursor ? cursor->NextRow() : nullptr) {
            if (++rows % 1024 == 0)
                check();
            std::uint32_t key = 0;
            if (key_field >= 0) {
                const std::optional<std::uint32_t> numbered = numbers.number(next->Value(key_field), keys);
                // Rows and points may already have been reported by now, so the caller must
                // discard them when it gets no keys.
                if (!numbered)
                    return std::nullopt;
                key = *numbered;
            }
            // A row that is not a feature has no shape and is counted as left out, like one with
            // an empty shape.
            const IFeaturePtr feature = next;
            const IGeometryPtr shape = feature ? feature->Shape() : nullptr;
            // No hull is built around a coordinate that is not finite.
            velkor::require_finite_coordinates(shape.get(), next->OID());
            // Called before the test for an empty shape, so a group is reported even when none of
            // its rows has a vertex.
            row(key);
            if (!shape || shape->IsEmpty()) {
                if (first_reading)
                    ++shapes_left_out;
                continue;
            }
            vertices.read(shape.get());
        }
        return keys;
    };
}

hull_point_source stored_vertex_source(ITablePtr table, gdb::StoredPointsSearch search, long& shapes_left_out,
                                       std::function<void()> check)
{
    return [table = std::move(table), search = std::move(search), &shapes_left_out, check = std::move(check),
            readings = 0](const std::function<void(std::uint32_t)>& row,
                          const std::function<void(double, double)>& point) mutable
           -> std::optional<std::vector<VARIANT>> {
        const bool first_reading = readings++ == 0;
        // Counted apart from the caller's variable, so a reading that fails leaves that variable
        // as it was.
        long left_out = 0;
        std::optional<gdb::StoredPoints> stored = gdb::visit_stored_vertices(
            table, search, check,
            [&](std::uint32_t key, bool has_vertices) {
                row(key);
                if (!has_vertices)
                    ++left_out;
            },
            point);
        if (!stored)
            return std::nullopt;
        // Assigned here, whereas the cursor source adds to whatever value the caller's variable
        // already has.
        if (first_reading)
            shapes_left_out = left_out;
        return std::move(stored->keys);
    };
}
