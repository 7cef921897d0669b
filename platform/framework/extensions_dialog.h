#pragma once
// The Extensions dialog: every extension that describes itself, with a check
// box that switches it on and off at once, and its description.
#include <QDialog>

#include <vector>

#include "platform/framework/iextension.h"

class QCheckBox;
class QPlainTextEdit;

namespace framework {

namespace ids {
inline constexpr int extension_description = 33042;
// The check box of the first extension; the next ones follow.
inline constexpr int first_extension_check = 33050;
}  // namespace ids

class ExtensionsDialog : public QDialog {
public:
    ExtensionsDialog(std::vector<IExtensionConfigPtr> extensions, QWidget* parent);

    // Modal, or as the scripted answers of tests say.
    void exec_scripted();

private:
    void show_description(std::size_t index);
    void switch_extension(std::size_t index, bool on);

    std::vector<IExtensionConfigPtr> extensions_;
    std::vector<QCheckBox*> checks_;
    QPlainTextEdit* description_ = nullptr;
};

}  // namespace framework
