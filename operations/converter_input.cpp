/*
 * Supplies a table, its selection and its definition expression from one of two sources: values
 * given at construction, or a layer asked anew at each call. A layer, once set, takes precedence
 * in all three getters.
 */
#include "operations/converter_input.h"

#include <utility>

#include "platform/carto/itable_layer.h"

ConverterInput::ConverterInput(ITablePtr table) : table_(std::move(table)) {}

ConverterInput::ConverterInput(ITablePtr table, ISelectionSetPtr selection, std::wstring definition_expression)
    : table_(std::move(table)), selection_(std::move(selection)),
      definition_expression_(std::move(definition_expression))
{
}

ConverterInput ConverterInput::from_layer(IUnknown* layer)
{
    ConverterInput input;
    input.layer_ = layer;
    return input;
}

ITablePtr ConverterInput::table() const
{
    if (!layer_)
        return table_;
    // Assigning to another interface pointer queries the layer for that interface and leaves null
    // if it has none. The display table comes first here and in selection(), so both describe the
    // same table.
    if (IDisplayTablePtr display = layer_)
        return display->DisplayTable();
    if (IAttributeTablePtr attributes = layer_)
        return attributes->AttributeTable();
    return nullptr;
}

ISelectionSetPtr ConverterInput::selection() const
{
    if (!layer_)
        return selection_;
    // A layer without this interface has no selection, even if it offers a display table.
    ITableSelectionPtr selectable = layer_;
    if (!selectable)
        return nullptr;
    if (IDisplayTablePtr display = layer_)
        return display->DisplaySelectionSet();
    return selectable->SelectionSet();
}

std::wstring ConverterInput::definition_expression() const
{
    if (!layer_)
        return definition_expression_;
    ITableDefinitionPtr definition = layer_;
    return definition ? definition->DefinitionExpression() : std::wstring();
}
