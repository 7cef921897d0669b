#pragma once
// The operator of FishnetBuilder: the whole grid is written when it
// finishes.
#include "operations/select_converter_base.h"
#include "operations/surface/fishnet_builder.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geometry/fwd.h"

class FishnetBuilderOper : public SelectConverterBase::Operator {
public:
    explicit FishnetBuilderOper(FishnetBuilder& builder);
    ~FishnetBuilderOper() override;

    // There are no input rows.
    void process(IRow*) override {}
    // Writes every cell or line. A cancel raises
    // velkor::OperationCancelledException; an output of another shape type
    // raises "Unsupported geometry type".
    void finish(velkor::ProgressTracker& tracker) override;
    // "Building fishnet".
    std::wstring progress_text(long row_count) const override;

private:
    void build_cells(velkor::ProgressTracker& tracker);
    void build_lines(velkor::ProgressTracker& tracker);
    bool excluded_by_overlay(IGeometry* cell);
    // A negative index leaves the field NULL.
    void store_numbered(IGeometry* shape, long row, long row_count, long column, long column_count);

    FishnetBuilder& builder_;
    ITablePtr overlay_class_;
    ISpatialReferencePtr overlay_spatial_reference_;
    ISpatialFilterPtr overlay_filter_;
    ISelectionSetPtr overlay_selection_;
};
