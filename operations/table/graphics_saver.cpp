/*
 * Turns the elements of a graphics container into rows of an output feature class. No work is done
 * per input row; the operator does everything in its finish step, walking the container once,
 * filtering by shape type and selection, and inserting one row for each element that passes.
 */
#include "operations/table/graphics_saver.h"

#include <utility>

#include "core/resource_text.h"
#include "operations/table/densify_curves.h"
#include "platform/carto/ielement.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

namespace {

class GraphicsSaverOper final : public SelectConverterBase::Operator {
public:
    explicit GraphicsSaverOper(GraphicsSaver& saver) : Operator(saver), saver_(saver) {}

    void process(IRow*) override {}

    void finish(velkor::ProgressTracker&) override
    {
        IFeatureClassPtr output = saver_.output_table();
        const esriGeometryType shape_type = output ? output->ShapeType() : esriGeometryNull;
        IGeoDatasetPtr dataset = output;
        ISpatialReferencePtr reference = dataset ? dataset->SpatialReference() : nullptr;
        // Null when the container offers no selection interface; the selection test in the loop is
        // then passed over.
        IGraphicsContainerSelectPtr selection = saver_.container();
        IGraphicsContainer& container = *saver_.container();
        // Next moves a position kept by the container itself, so the walk has to start by
        // rewinding it.
        container.Reset();
        std::int32_t id = 0;
        for (IElementPtr element = container.Next(); element; element = container.Next()) {
            IGeometryPtr shape = element->Geometry();
            if (!shape || shape->GeometryType() != shape_type)
                continue;
            if (saver_.selected_only() && selection && !selection->ElementSelected(element))
                continue;
            shape->Project(reference);
            // Straightened after the projection, so the pieces are made in the output's
            // coordinates.
            table_ops::densify_curves(shape);
            store(shape);
            // The number grows only for elements that are written: when the second of three is
            // skipped, the first gets 0 and the third gets 1.
            if (saver_.id_field >= 0)
                row_buffer->put_Value(saver_.id_field, VARIANT(id++));
            if (saver_.text_field >= 0) {
                // Null for an element without text. An empty text is written then, since the row
                // buffer is reused and would otherwise still hold the text of the element before.
                ITextElementPtr text = element;
                row_buffer->put_Value(saver_.text_field, VARIANT(text ? text->Text().c_str() : L""));
            }
            insert_cursor->InsertRow(row_buffer);
        }
    }

    std::wstring progress_text(long row_count) const override
    {
        return velkor::format_string_1(res::str::saving_graphics, std::to_wstring(row_count));
    }

private:
    GraphicsSaver& saver_;
};

}  // namespace

GraphicsSaver::GraphicsSaver(IGraphicsContainerPtr container, bool selected_only)
    : container_(std::move(container)), selected_only_(selected_only)
{
}

GraphicsSaver::~GraphicsSaver() = default;

std::unique_ptr<TableConverter::Operator> GraphicsSaver::create_operator(const ICursorPtr&)
{
    return std::make_unique<GraphicsSaverOper>(*this);
}
