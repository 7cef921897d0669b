#pragma once
// The actions of the layer utility commands, on what is selected in the
// table of contents.
#include "platform/carto/itable_layer.h"
#include "platform/com/com_ptr.h"

VK_INTERFACE(IApplication);

namespace velkor {

// The selected layer or stand-alone table when it is one item with its
// data; null otherwise.
IAttributeTablePtr selected_attribute_table(IApplication* application);
// Opens (or brings to the front) the selection's attribute table window;
// false when nothing suitable is selected.
bool open_selected_table(IApplication* application);

// Whether the selected layer is a feature layer with its feature class.
bool can_start_editing_selected_layer(IApplication* application);
// Starts an edit session on the selected layer's workspace with the Editor
// (closing one on another workspace first, asking about unsaved edits),
// makes the layer the target, shows the editing tools and, with
// `selectable_only`, makes it the only selectable feature layer.
void start_editing_selected_layer(IApplication* application, bool selectable_only);

}  // namespace velkor
