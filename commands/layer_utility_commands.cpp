/*
 * Opens the attribute table of the item selected in the contents view, and starts an edit session
 * on the workspace of the selected layer. Starting a session first settles one that is open on
 * another workspace, then makes the layer the current one and, on request, the sole selectable
 * one. The order matters: a cancelled question or a failed step returns before any later step has
 * changed something.
 */
#include "commands/layer_utility_commands.h"

#include "core/desktop_window.h"
#include "core/map_access.h"
#include "core_ui/message_box.h"
#include "core/resource_text.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/imx_document.h"
#include "platform/com/com_error.h"
#include "platform/com/uid.h"
#include "platform/framework/iapplication.h"
#include "platform/framework/ieditor.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace.h"
#include "platform/ui/classes/shell_services.h"
#include "platform/ui/message_box_style.h"
#include "res/string_ids.h"

namespace velkor {

namespace {

// The editor's answer to a stop it need not do; the new session starts all the same.
constexpr HRESULT stop_not_needed = static_cast<HRESULT>(0x80041103);

IMxDocumentPtr map_document(IApplication* application)
{
    return application ? IMxDocumentPtr(application->Document()) : nullptr;
}

IUIDPtr uid_of(const GUID& id)
{
    auto uid = com::make<com::UID>();
    uid->put_Value(VARIANT(com::to_wstring(id).c_str()));
    return IUIDPtr(uid);
}

}  // namespace

IAttributeTablePtr selected_attribute_table(IApplication* application)
{
    IMxDocumentPtr document = map_document(application);
    IContentsViewPtr view = document ? document->CurrentContentsView() : nullptr;
    if (!view)
        return nullptr;
    const VARIANT item = view->SelectedItem();
    // The other variant types hold no interface pointer, so reading one from them would be wrong.
    if (item.vt() != VT_UNKNOWN && item.vt() != VT_DISPATCH)
        return nullptr;
    IAttributeTablePtr table{item.punkVal()};
    // An item that can show a table but has none at the moment counts as no selection.
    return table && table->AttributeTable() ? table : nullptr;
}

bool open_selected_table(IApplication* application)
{
    IAttributeTablePtr table = selected_attribute_table(application);
    if (!table)
        return false;
    utils::open_table_window(application, table);
    return true;
}

bool can_start_editing_selected_layer(IApplication* application)
{
    IMxDocumentPtr document = map_document(application);
    IFeatureLayerPtr layer{document ? document->SelectedLayer() : nullptr};
    return layer && layer->FeatureClass();
}

void start_editing_selected_layer(IApplication* application, bool selectable_only)
{
    IMxDocumentPtr document = map_document(application);
    IFeatureLayerPtr layer{document ? document->SelectedLayer() : nullptr};
    IDatasetPtr dataset{layer ? layer->FeatureClass() : nullptr};
    IWorkspacePtr target = dataset ? dataset->Workspace() : nullptr;
    // A null application leads to a null document and so to no target, which means that the calls
    // on application below are reached with a real one.
    if (!target)
        _com_issue_errorex(E_POINTER, L"No feature layer with its data is selected.");
    IEditorPtr editor{application->FindExtensionByCLSID(uid_of(CLSID_Editor))};
    if (!editor)
        _com_issue_errorex(E_POINTER, L"The Editor is not available.");

    // A session already running on the layer's workspace is kept, edits included, and just the
    // current layer changes.
    if (editor->EditWorkspace() != target) {
        if (editor->EditState() == esriStateEditing) {
            // A session without edits is stopped without a question and with nothing to save.
            int answer = IDNO;
            if (editor->HasEdits()) {
                answer = message_box(load_string(res::str::save_edits_text), MB_YESNOCANCEL);
                // Yes saves and No discards; Cancel leaves the old session running and the layers
                // as they were.
                if (answer == IDCANCEL)
                    return;
            }
            try {
                CWaitCursor wait;
                editor->StopEditing(answer == IDYES);
            } catch (const _com_error& error) {
                // This one error counts as stopped. After any other the old session is not
                // replaced, so its edits are not given up for the new one.
                if (error.Error() != stop_not_needed) {
                    message_box(load_string(res::str::save_failed_text), MB_ICONERROR);
                    return;
                }
            }
        }
        try {
            editor->StartEditing(target);
        } catch (const _com_error&) {
            message_box(load_string(res::str::start_failed_text), MB_ICONERROR);
            return;
        }
    }
    // Subtype 0 is passed along with the layer.
    IEditLayersPtr(editor)->SetCurrentLayer(layer, 0);

    if (selectable_only) {
        // Asks for the feature layers, those inside group layers included.
        IEnumLayerPtr layers = document->FocusMap()->Layers(uid_of(IID_IGeoFeatureLayer), true);
        layers->Reset();
        while (ILayerPtr other = layers->Next())
            if (IFeatureLayerPtr feature{other})
                feature->put_Selectable(false);
        // Comes after the loop, which has switched this layer off along with the rest.
        layer->put_Selectable(true);
    }
    // The desktop's Editor tool bar and editing tool, when there is a desktop.
    desktop::show_editing_tools(application->hWnd());
}

}  // namespace velkor
