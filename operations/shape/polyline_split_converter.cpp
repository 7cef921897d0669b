/*
 * Maps the split method to the operator that carries it out. Splits at vertices, by length and by
 * count share one operator and differ in the GeometryProcessor handed to it, while the two methods
 * that cut at crossings have operators of their own. Settings are checked while the operator is
 * being created, and the report adds the null shapes that were skipped.
 */
#include "operations/shape/polyline_split_converter.h"

#include <utility>

#include "core/exception.h"
#include "core/resource_text.h"
#include "operations/shape/all_vertices_spliter.h"
#include "operations/shape/eq_segments_spliter.h"
#include "operations/shape/intersect_split_converter_oper.h"
#include "operations/shape/other_layer_split_converter_oper.h"
#include "operations/shape/polyline_split_converter_oper.h"
#include "operations/shape/sp_segments_spliter.h"
#include "platform/com/com_error.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

PolylineSplitConverter::PolylineSplitConverter(const ConverterInput& input, bool use_selection,
                                               IQueryFilterPtr query_filter)
    : DecomposeConverter(input, use_selection, std::move(query_filter)), use_selection(use_selection)
{
}

std::unique_ptr<TableConverter::Operator> PolylineSplitConverter::create_operator(const ICursorPtr&)
{
    switch (method) {
    case AtVertices: return std::make_unique<PolylineSplitConverterOper>(*this, std::make_unique<AllVerticesSpliter>());
    case SpecifiedSegments:
        // The SpSegmentsSpliter constructor throws for a length that is not above zero, so a bad
        // setting ends the run here, before a row operator exists.
        return std::make_unique<PolylineSplitConverterOper>(*this, std::make_unique<SpSegmentsSpliter>(segment_length));
    case EqualSegments:
        return std::make_unique<PolylineSplitConverterOper>(*this, std::make_unique<EqSegmentsSpliter>(segment_count));
    case AtIntersections: return std::make_unique<IntersectSplitConverterOper>(*this);
    case ByOtherLayer:
        // Checked only for this method; the others ignore the splitter layer, so it may stay unset
        // for them.
        if (!splitter_layer.table())
            throw velkor::exception(velkor::load_string(res::str::no_splitting_layer_specified));
        return std::make_unique<OtherLayerSplitConverterOper>(*this);
    }
    // The methods are numbered from 1 to 5, so a value such as 0 or 6 falls through the switch and
    // ends up here.
    _com_issue_errorex(E_INVALIDARG, L"Unknown split method " + std::to_wstring(method) + L".");
}

void PolylineSplitConverter::report(velkor::ProgressTracker& tracker)
{
    DecomposeConverter::report(tracker);
    null_shapes.report(tracker);
}
