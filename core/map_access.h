#pragma once
// How commands and dialogs reach the map document: the input preselected in
// the table of contents, results put into the focus map (or refreshed where
// they are shown already), old layers and tables taken out of every map
// before their data is overwritten or deleted, and attribute table windows.
// Nothing is kept between calls.
//
// Data-source paths are compared as canonical paths: two paths match when
// they name the same place on disk, whatever separators, "." or ".." steps
// or links they take to get there. An empty path matches nothing.
#include <string>

#include "core/layer_utils_filter.h"
#include "platform/carto/imx_document.h"
#include "platform/carto/itable_layer.h"

VK_INTERFACE(IApplication);
VK_INTERFACE(IWorkspace);
VK_INTERFACE(IFeatureDataset);
VK_INTERFACE(IFeatureClass);

namespace utils {

using layer_filter = filter_pred<ILayerPtr>;
using standalone_table_filter = filter_pred<IStandaloneTablePtr>;

// The application's map document; null without either.
IMxDocumentPtr document_of(IApplication* application);

// What a selection of several contents items gives.
enum class several_selected {
    first_accepted,  // the first item the filter accepts
    none,  // nothing: only a single selected item counts
};

// The layer selected in the contents view when the filter (if any) accepts
// it; of several selected items, as `several` says. Null without a view,
// without a selection, and when nothing passes.
ILayerPtr selected_layer(IContentsView* view, const layer_filter* filter = nullptr,
                         several_selected several = several_selected::first_accepted);
ILayerPtr selected_layer(IMxDocument* document, const layer_filter* filter = nullptr,
                         several_selected several = several_selected::first_accepted);
// The same for stand-alone tables.
IStandaloneTablePtr selected_table(IContentsView* view, const standalone_table_filter* filter = nullptr,
                                   several_selected several = several_selected::first_accepted);
IStandaloneTablePtr selected_table(IMxDocument* document, const standalone_table_filter* filter = nullptr,
                                   several_selected several = several_selected::first_accepted);

// Shows a tool's output. When a layer or stand-alone table of the document
// shows its data source already, that one is refreshed and returned
// (callers that replace a dataset remove its layers first); otherwise, with
// `add_to_map`, a new feature layer (feature class) or stand-alone table is
// added to the focus map and returned; else null and nothing changes.
IAttributeTablePtr add_result_to_map(IApplication* application, ITable* output, bool add_to_map);

// The first layer (layers of a map before its tables, maps in order) or
// stand-alone table whose data source is at the path; null when none.
IAttributeTablePtr find_layer_or_table_by_path(const std::wstring& path, IMxDocument* document);

// Remove from every map the layers, respectively stand-alone tables, whose
// data source is at the path (group layers keep their other members).
void remove_layers_with_path(const std::wstring& path, IMxDocument* document);
void remove_tables_with_path(const std::wstring& path, IMxDocument* document);

// Removes from every map each layer and stand-alone table that uses the
// object: a workspace, a feature dataset, a feature layer or class, a
// stand-alone table or a table. Another object removes nothing. The views
// and the contents are refreshed in every case.
void remove_dataset_from_maps(IUnknown* object, IMxDocument* document);
// Feature layers of classes in the workspace, and tables in it.
void remove_workspace_from_maps(IWorkspace* workspace, IMxDocument* document);
// Feature layers of classes inside a feature dataset of that name in the
// same workspace.
void remove_feature_dataset_from_maps(IFeatureDataset* feature_dataset, IMxDocument* document);
// Feature layers of a class of the same name in the same workspace (and, when
// either lies in a feature dataset, in feature datasets of the same name).
void remove_feature_class_from_maps(IFeatureClass* feature_class, IMxDocument* document);
// Stand-alone tables of a table of the same name in the same workspace.
void remove_table_from_maps(ITable* table, IMxDocument* document);

// Attribute table windows of the desktop window: opening finds (and brings
// to the front) or makes the window; refreshing rereads an open one. An
// application without windows tells the user so on the status bar when
// asked to open one. Null arguments raise E_POINTER.
void open_table_window(IApplication* application, IAttributeTable* layer_or_table);
void refresh_table_window(IApplication* application, IAttributeTable* layer_or_table);

}  // namespace utils
