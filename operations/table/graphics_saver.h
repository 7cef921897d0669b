#pragma once
// Writes the graphic elements of a graphics container into a feature class:
// every element whose shape is of the output's type becomes one feature,
// with a running id and the text of text elements when asked.
#include <cstdint>

#include "operations/no_input_converter.h"
#include "platform/carto/igraphics_container.h"

class GraphicsSaver : public NoInputConverter {
public:
    GraphicsSaver(IGraphicsContainerPtr container, bool selected_only);
    ~GraphicsSaver() override;

    // Output fields receiving the running id (from 0) and the element's
    // text; negative for none.
    std::int32_t id_field = -1;
    std::int32_t text_field = -1;

    const IGraphicsContainerPtr& container() const noexcept { return container_; }
    bool selected_only() const noexcept { return selected_only_; }

protected:
    // The elements are written when the operator finishes.
    std::unique_ptr<TableConverter::Operator> create_operator(const ICursorPtr& cursor) override;

private:
    IGraphicsContainerPtr container_;
    bool selected_only_;
};
