/*
 * Instantiates the two converters that the header declares extern.
 */
#include "operations/select_converter.h"

template class SelectConverter<SelectionInputCursorCreator>;
template class SelectConverter<SortedInputCursorCreator<SelectionInputCursorCreator>>;
