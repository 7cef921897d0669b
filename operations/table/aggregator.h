#pragma once
// Groups the input rows by the values of key fields (the rows read sorted by
// them) and writes one output row per group: summaries of fields and the
// group's merged shape.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "operations/select_converter.h"
#include "operations/table/make_attribute_aggregator.h"

class CollectionHolder;
struct collection_holder_settings;
struct stored_point_groups;

class Aggregator : public SelectConverter<SortedInputCursorCreator<SelectionInputCursorCreator>> {
public:
    // group_fields: input field indices in sort order. The rows are sorted
    // by them and, when `ordered` is given here, then by `order_field`.
    // An object-id group field sorts alone: every row is its own group.
    Aggregator(const ConverterInput& input, std::vector<std::int32_t> group_fields, bool use_selection, bool ordered,
               IQueryFilterPtr query_filter, std::int32_t order_field);
    ~Aggregator() override;

    // One entry per output field, in output order; -1 sources write nothing.
    std::vector<aggregate_spec> aggregates;
    // 0 merge, 1 many-to-one (the default), 2 convex hull, 3 detailed hull.
    // A shape with a coordinate that is not a finite number is refused,
    // naming its feature.
    int geometry_mode = 1;
    // 0: no buffer.
    double buffer_distance = 0;
    // Keeps the rows' order inside a group for the many-to-one conversions.
    bool ordered = false;
    // Hulls grouped by at most one field read only each group's points:
    // a GeoPackage's stored points straight into coordinates
    // (stored_points.h) when the input allows, and the vertices of lines,
    // areas and multipoints for a convex hull from an unsorted cursor
    // (shape_vertex_source.h). False reads every row through the sorted
    // cursor.
    bool stored_point_reads = true;
    // Points a group of those stored reads holds for its convex hull before
    // it lets go of the ones inside the hull so far; 0 holds every point.
    std::size_t convex_hull_point_bound = 64;

    // Rows of the run whose shape was null or empty and so went into no
    // group's shape; the run's report counts them.
    long shapes_left_out = 0;

    const std::vector<std::int32_t>& group_fields() const noexcept { return group_fields_; }
    // The holder of one run: null when input or output has no shapes.
    std::unique_ptr<CollectionHolder> make_holder() const;
    collection_holder_settings holder_settings() const;

protected:
    // Entries aimed at fields that are not editable write nothing. Codes
    // outside the aggregate functions are refused here, before anything is
    // written.
    void prepare(velkor::ProgressTracker& tracker) override;
    void report(velkor::ProgressTracker& tracker) override;
    // Sorted rows of points are kept as the values the groups read and
    // their shapes only (sort_kept_rows.h): the sort then holds a few
    // compact values per row instead of each row.
    void open_input_cursor(ICursorPtr& cursor, velkor::ProgressTracker& tracker, long& row_count) override;
    std::unique_ptr<TableConverter::Operator> create_operator(const ICursorPtr& cursor) override;

private:
    // Whether the run is a hull whose groups can be read as their points
    // alone: no order, no buffer, at most one group field and no summary
    // but the group's key.
    bool hulls_point_groups() const;
    // Whether the run is a hull of points that the stored reads can serve.
    bool hulls_stored_points() const;
    // Whether the run is a convex hull of lines, areas or multipoints.
    bool hulls_shape_vertices() const;
    // The vertices of the rows the cursor would give, grouped unsorted:
    // no shape is merged and no row kept.
    void read_shape_vertices(velkor::ProgressTracker& tracker, long& row_count);
    // The stored points of the rows the cursor would give, grouped; false
    // (nothing kept) when the input cannot be read so.
    bool read_stored_points(velkor::ProgressTracker& tracker, long& row_count);

    std::vector<std::int32_t> group_fields_;
    std::unique_ptr<stored_point_groups> stored_;
};
