#pragma once
// The Customize dialog: the components on the left, the chosen component's
// settings in an option tree on the right, a splitter between them. OK and
// Apply validate every changed component and save only valid ones; Cancel
// keeps the registry as it was.
#include <memory>

#include "config/config_manager.h"
#include "config/customize_entry.h"
#include "core_ui/dialog_framework.h"

class QTreeWidget;
class QWidget;
class QTreeWidgetItem;

namespace ui {
class COptionTree;
class COptionTreeItem;
class CSplitterControl;
}  // namespace ui

namespace velkor::config {

class option_tree_editor;

// A dialog that names its own help topic.
class CCustomizeDialogBase : public CDialog {
public:
    using CDialog::CDialog;
    virtual unsigned help_topic() const = 0;
};

// Whether the component with that help id is offered. The settings of a
// command the build leaves out would change nothing; which commands are
// built is known to the caller, not to the settings.
using component_filter = bool (*)(unsigned help_id);

class CCustomizeDlg : public CCustomizeDialogBase {
public:
    CCustomizeDlg(unsigned resource_id, CDialog* parent);
    ~CCustomizeDlg() override;

    // Before the dialog opens; every component is offered without a filter.
    void offer_only(component_filter offered) { offered_ = offered; }

    // The help topic of the component shown; 0 for none.
    unsigned help_topic() const override;
    // The settings this dialog edits: loaded from the registry when it opens.
    config_manager& manager() { return *manager_; }

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    void fill_components();
    // Wide enough a tree for the longest component name, the dialog grown to match.
    void widen_for_component_names(QWidget& dialog);
    void OnTvnSelchangedComponents(QTreeWidgetItem* item);
    void show_configuration(ConfigBase* config);
    long OnOptionTreeItemChanged(int code, ui::COptionTreeItem* item);
    void OnSplitterMoved(int distance);
    void refresh_images();
    bool apply();
    void OnBnClickedOk();
    void OnBnClickedApply();

    // Fresh objects for each dialog: edits of a cancelled dialog never
    // linger in memory to be saved by a later one.
    std::unique_ptr<config_manager> manager_;
    QTreeWidget* components_ = nullptr;
    ui::COptionTree* options_ = nullptr;
    ui::CSplitterControl* splitter_ = nullptr;
    std::unique_ptr<option_tree_editor> editor_;
    ConfigBase* shown_ = nullptr;
    component_filter offered_ = nullptr;
};

}  // namespace velkor::config
