#include "operations/converter_input.h"

#include <utility>

ConverterInput::ConverterInput(ITablePtr table) : table_(std::move(table)) {}

ConverterInput::ConverterInput(ITablePtr table, ISelectionSetPtr selection, std::wstring definition_expression)
    : table_(std::move(table)), selection_(std::move(selection)), definition_expression_(std::move(definition_expression))
{
}
