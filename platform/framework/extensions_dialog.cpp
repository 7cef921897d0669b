/*
 * Builds a list of check boxes, one per extension, and applies a click to the extension at once,
 * so there is nothing to confirm and Close merely ends the dialog. Extensions and check boxes
 * share one index, which also picks the description shown. After a switch the box is set again
 * from the extension's own state.
 */
#include "platform/framework/extensions_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/com/com_error.h"
#include "platform/ui/gui_available.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/scripted_answers.h"

namespace framework {

ExtensionsDialog::ExtensionsDialog(std::vector<IExtensionConfigPtr> extensions, QWidget* parent)
    : QDialog(parent), extensions_(std::move(extensions))
{
    setWindowTitle(tr("Extensions"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Select the extensions you want to use."), this));
    auto* box = new QFrame(this);
    box->setFrameShape(QFrame::StyledPanel);
    box->setBackgroundRole(QPalette::Base);
    box->setAutoFillBackground(true);
    auto* checks = new QVBoxLayout(box);
    for (std::size_t i = 0; i < extensions_.size(); ++i) {
        auto* check = new QCheckBox(QString::fromStdWString(extensions_[i]->ProductName()), box);
        // The id follows the position in the list: the third extension, i = 2, gets 33052.
        check->setProperty("ctrlId", ids::first_extension_check + static_cast<int>(i));
        check->setChecked(extensions_[i]->State() == esriESEnabled);
        // Uses clicked, not toggled: setChecked in code does not emit clicked, so correcting a box
        // in switch_extension does not call it again.
        connect(check, &QCheckBox::clicked, this, [this, i](bool on) { switch_extension(i, on); });
        checks->addWidget(check);
        // Must be filled in the order of extensions_, as switch_extension indexes both. The dialog
        // owns the boxes as child widgets; these pointers only refer to them.
        checks_.push_back(check);
    }
    checks->addStretch();
    layout->addWidget(box, 1);
    layout->addWidget(new QLabel(tr("Description:"), this));
    description_ = new QPlainTextEdit(this);
    description_->setProperty("ctrlId", ids::extension_description);
    description_->setReadOnly(true);
    description_->setMaximumHeight(fontMetrics().lineSpacing() * 7);
    layout->addWidget(description_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setProperty("ctrlId", IDCANCEL);
    // Close has the reject role in Qt, so the button reports through rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(440, 320);
    // With no extensions, index 0 is out of range and the description is simply empty.
    show_description(0);
}

void ExtensionsDialog::show_description(std::size_t index)
{
    // The descriptions use Windows line ends.
    description_->setPlainText(
        index < extensions_.size()
            ? QString::fromStdWString(extensions_[index]->Description()).remove(QLatin1Char('\r'))
            : QString());
}

void ExtensionsDialog::switch_extension(std::size_t index, bool on)
{
    show_description(index);
    try {
        extensions_[index]->put_State(on ? esriESEnabled : esriESDisabled);
    } catch (const _com_error&) {
        // An extension may refuse; the check below shows its real state.
    }
    // Shows what the extension really is now (it may refuse).
    checks_[index]->setChecked(extensions_[index]->State() == esriESEnabled);
}

void ExtensionsDialog::exec_scripted()
{
    ui::scripted_turn turn = ui::next_scripted_turn();
    switch (turn.what) {
    case ui::scripted_turn::kind::answer:
        // The answer is recorded as if the dialog had been closed with it; nothing is shown.
        ui::record_modal({"Extensions", windowTitle().toStdWString(), L"", 0, turn.answer});
        return;
    case ui::scripted_turn::kind::exhausted: return;
    case ui::scripted_turn::kind::live:
        // Queued before exec() blocks, so the step runs inside the dialog's own event loop, with
        // the dialog open. The record is made after exec() returns, as it holds the result.
        QTimer::singleShot(0, this, [this, step = turn.step] { step(*this); });
        ui::record_modal({"Extensions", windowTitle().toStdWString(), L"", 0, exec()});
        return;
    default:
        // Without a display the dialog is skipped, since nobody could close it.
        if (ui::gui_available())
            exec();
    }
}

}  // namespace framework
