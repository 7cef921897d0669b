#pragma once
// The Editor extension over the workspaces' edit sessions, with the edits
// the desktop offers on the selected features of the edited workspace:
// moving them and deleting them.
#include <string>
#include <vector>

#include "platform/carto/imap.h"
#include "platform/framework/iextension.h"
#include "platform/framework/ieditor.h"

namespace framework {

// A layer of the edited workspace and the number of its selected features.
struct selected_in_layer {
    std::wstring layer;
    long count = 0;
};

// The question asked before deleting the selected features of more than one
// layer, naming each with its count; empty for one layer or none.
std::wstring deleting_question(const std::vector<selected_in_layer>& selected);

class Editor final : public com::Object<IExtension, IEditor, IEditLayers> {
public:
    std::wstring Name() override { return L"Editor"; }
    void Startup(const VARIANT& data) override;
    void Shutdown() override;

    esriEditState EditState() override { return workspace_ ? esriStateEditing : esriStateNotEditing; }
    IWorkspacePtr EditWorkspace() override { return workspace_; }
    bool HasEdits() override;
    void StartEditing(IWorkspace* workspace) override;
    void StopEditing(bool save) override;
    void StartOperation() override;
    void StopOperation(const std::wstring& name) override;
    void AbortOperation() override;

    IFeatureLayerPtr CurrentLayer() override { return target_; }
    long CurrentSubtype() override { return subtype_; }
    void SetCurrentLayer(IFeatureLayer* layer, long subtype) override;

    // The selected features of the map's layers over the edited workspace,
    // moved or deleted in one edit operation; the number of features.
    long move_selected(IMap* map, double dx, double dy);
    long delete_selected(IMap* map);
    // The layers whose selected features those edits would take, in the
    // map's order.
    std::vector<selected_in_layer> selected_to_edit(IMap* map) const;

private:
    std::vector<IFeatureLayerPtr> layers_with_selection(IMap* map) const;
    template <class Edit>
    long edit_selected(IMap* map, const std::wstring& name, Edit edit);

    IUnknownPtr application_;
    IWorkspacePtr workspace_;
    IFeatureLayerPtr target_;
    long subtype_ = 0;
};

}  // namespace framework
