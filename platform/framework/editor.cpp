/*
 * Keeps one edit session at a time on one workspace and runs the desktop's edits on selected
 * features inside it. The held workspace is the state that the rest depends on: while it is null
 * there is no session, no layer can be made current and the edits return 0. An edit gathers the
 * layers with a selection, opens one operation, changes the features row by row, and then either
 * closes the operation or aborts it as a whole.
 */
#include "platform/framework/editor.h"

#include <vector>

#include "platform/carto/geometry_record.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/desktop_edit_session.h"
#include "platform/geodatabase/workspace_open.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geometry/coordinate_transform.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"

namespace framework {

namespace {

// Looks the session up afresh at each call instead of keeping it, and raises when the workspace
// has none, so callers use the result without a null check.
IWorkspaceEditPtr session_of(IWorkspace* workspace)
{
    IWorkspaceEditPtr edit = gdb::desktop_edit_session(workspace);
    if (!edit)
        _com_issue_errorex(E_FAIL, L"This workspace has no edit sessions.");
    return edit;
}

bool same_workspace(IFeatureClass* feature_class, IWorkspace* workspace)
{
    IDatasetPtr dataset{feature_class};
    // Compares object identity, not paths: the layer must come from the very workspace object
    // being edited. A null class or workspace gives false.
    return dataset && workspace && dataset->Workspace().get() == workspace;
}

// The feature's shape moved by (dx, dy) of the map's system. The offset is
// one in the map: in a layer of another system every vertex goes to the
// map, moves there and comes back, since no one offset of the layer's
// system moves all of them alike.
IGeometryPtr moved_in_map(IFeature* feature, ISpatialReference* map_system, double dx, double dy)
{
    IGeometryPtr shape = feature->ShapeCopy();
    IGeoDatasetPtr dataset{feature->Table()};
    ISpatialReferencePtr own = dataset ? dataset->SpatialReference() : nullptr;
    // Without both systems and a transformation between them, the offset is applied directly to
    // the layer's own coordinates.
    if (!shape || !map_system || !own || !CoordinateTransform::create(own, map_system))
        return carto::moved_geometry(shape, dx, dy);
    // Projecting needs a system to start from, so a shape that carries none takes its dataset's.
    if (!shape->SpatialReference())
        shape->put_SpatialReference(own);
    shape->Project(map_system);
    IGeometryPtr moved = carto::moved_geometry(shape, dx, dy);
    // Back to the layer's system, as the result is stored in that layer's table.
    moved->Project(own);
    return moved;
}

}  // namespace

void Editor::Startup(const VARIANT& data)
{
    // Anything but an object in the variant leaves the editor without an application.
    application_ = data.vt() == VT_UNKNOWN || data.vt() == VT_DISPATCH ? data.punkVal() : nullptr;
}

void Editor::Shutdown()
{
    if (workspace_) {
        try {
            // Edits still open at shutdown are discarded, not saved.
            StopEditing(false);
        } catch (const _com_error&) {
            // Shutting down: the session closes with the workspace either way.
        }
    }
    application_ = nullptr;
}

bool Editor::HasEdits()
{
    return workspace_ && session_of(workspace_)->HasEdits();
}

void Editor::StartEditing(IWorkspace* workspace)
{
    if (!workspace)
        _com_issue_errorex(E_POINTER, L"No workspace to edit.");
    if (workspace_)
        _com_issue_errorex(E_FAIL, L"An edit session is open already.");
    IWorkspaceEditPtr edit = session_of(workspace);
    // A session that is already open on the workspace is joined, not started a second time.
    if (!edit->IsBeingEdited())
        edit->StartEditing(true);
    // Set last, so a session that fails to start leaves the editor in the not editing state.
    workspace_ = workspace;
}

void Editor::StopEditing(bool save)
{
    if (!workspace_)
        return;
    // Runs before the members are cleared: if it raises, the editor still counts as editing and
    // the caller can try again.
    session_of(workspace_)->StopEditing(save);
    workspace_ = nullptr;
    target_ = nullptr;
    // The session's edits are saved or discarded: the geodatabase is let go.
    gdb::end_finished_writes();
}

void Editor::StartOperation()
{
    if (!workspace_)
        _com_issue_errorex(E_FAIL, L"Nothing is being edited.");
    session_of(workspace_)->StartEditOperation();
}

void Editor::StopOperation(const std::wstring&)
{
    if (workspace_)
        session_of(workspace_)->StopEditOperation();
}

void Editor::AbortOperation()
{
    if (workspace_)
        session_of(workspace_)->AbortEditOperation();
}

void Editor::SetCurrentLayer(IFeatureLayer* layer, long subtype)
{
    // A null layer is accepted and clears the target. With no session open, a layer that is not
    // null is refused, since it cannot match a null workspace.
    if (layer && !same_workspace(layer->FeatureClass(), workspace_))
        _com_issue_errorex(E_INVALIDARG, L"The layer is not in the workspace being edited.");
    target_ = layer;
    subtype_ = subtype;
}

std::vector<IFeatureLayerPtr> Editor::layers_with_selection(IMap* map) const
{
    std::vector<IFeatureLayerPtr> found;
    if (!workspace_ || !map)
        return found;
    IEnumLayerPtr layers = map->Layers(nullptr, true);
    layers->Reset();
    while (ILayerPtr layer = layers->Next()) {
        IFeatureLayerPtr feature_layer{layer};
        IFeatureSelectionPtr selection{layer};
        // Layers without features or without a selection, and layers of other workspaces, are
        // passed over, so their selected features are not touched by an edit.
        if (!feature_layer || !selection || !same_workspace(feature_layer->FeatureClass(), workspace_))
            continue;
        ISelectionSetPtr set = selection->SelectionSet();
        if (set && set->Count() > 0)
            found.push_back(feature_layer);
    }
    return found;
}

std::vector<selected_in_layer> Editor::selected_to_edit(IMap* map) const
{
    std::vector<selected_in_layer> found;
    for (const IFeatureLayerPtr& layer : layers_with_selection(map))
        found.push_back({ILayerPtr(layer)->Name(), IFeatureSelectionPtr(layer)->SelectionSet()->Count()});
    return found;
}

// Roads with 3 and Parcels with 2 give "Delete 5 selected features of 2 layers?", an empty line,
// then "Roads: 3" and "Parcels: 2" on their own lines.
std::wstring deleting_question(const std::vector<selected_in_layer>& selected)
{
    if (selected.size() < 2)
        return {};
    long total = 0;
    std::wstring list;
    for (const selected_in_layer& layer : selected) {
        total += layer.count;
        list += L"\n" + layer.layer + L": " + std::to_wstring(layer.count);
    }
    return L"Delete " + std::to_wstring(total) + L" selected features of " + std::to_wstring(selected.size()) +
        L" layers?\n" + list;
}

// Applies `edit` to each selected feature of the edited workspace and returns how many it was
// applied to. `edit` must store or delete the feature itself.
template <class Edit>
long Editor::edit_selected(IMap* map, const std::wstring& name, Edit edit)
{
    if (!workspace_ || !map)
        return 0;
    long count = 0;
    const std::vector<IFeatureLayerPtr> selecting = layers_with_selection(map);
    StartOperation();
    try {
        for (const IFeatureLayerPtr& feature_layer : selecting) {
            IFeatureSelectionPtr selection{feature_layer};
            ISelectionSetPtr set = selection->SelectionSet();
            // The ids are copied out before the first edit, so that no enumeration is running over
            // the selection while rows change. The value -1 ends the enumeration.
            std::vector<long long> ids;
            IEnumIDsPtr enumeration = set->IDs();
            enumeration->Reset();
            for (long long id = enumeration->Next(); id != -1; id = enumeration->Next())
                ids.push_back(id);
            ITablePtr table{feature_layer->FeatureClass()};
            for (long long id : ids) {
                // An id whose row is not found is skipped and not counted.
                if (IFeaturePtr feature{table->GetRow(id)}) {
                    edit(feature);
                    ++count;
                }
            }
            // Deleted rows can no longer be selected, so their ids must go; moved features keep
            // their selection.
            if (name == L"Delete")
                selection->Clear();
        }
    } catch (...) {
        // One failure undoes the operation for the layers already done as well, and the caller
        // gets the original error.
        AbortOperation();
        throw;
    }
    StopOperation(name);
    // Listeners and the view are told once, after the operation has closed, not per feature.
    if (ISelectionEventsPtr events{map})
        events->SelectionChanged();
    if (IActiveViewPtr view{map})
        view->Refresh();
    return count;
}

long Editor::move_selected(IMap* map, double dx, double dy)
{
    // Read once for the whole move. A null map gets past this line and ends in edit_selected with
    // 0.
    ISpatialReferencePtr map_system = map ? map->SpatialReference() : nullptr;
    return edit_selected(map, L"Move", [&](IFeature* feature) {
        feature->putref_Shape(moved_in_map(feature, map_system, dx, dy));
        feature->Store();
    });
}

long Editor::delete_selected(IMap* map)
{
    return edit_selected(map, L"Delete", [](IFeature* feature) { feature->Delete(); });
}

}  // namespace framework
