/*
 * Builds a dialog that shows the coordinate system held by a spatial_reference_choice and passes
 * the user's changes to it. The window keeps no copy of the system: each apply button sends its
 * input straight to the model, report() looks at the returned message, and show_current() reads
 * the labels back from the model. OK and Cancel only end the dialog with a result, so changes
 * already applied stay in the model after Cancel too, and the result is what tells the two cases
 * apart.
 */
#include "platform/catalog/spatial_reference_window.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/message_box.h"
#include "platform/ui/shell_ui.h"

namespace catalog {
namespace {

QString qs(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

// Returns the widget it was given with its own type, so a control can be created, tagged and
// stored in one expression. The id is a dynamic Qt property, readable through property("ctrlId").
template <class W>
W* with_id(W* widget, int id)
{
    widget->setProperty("ctrlId", id);
    return widget;
}

}  // namespace

// The choice is held by reference and used by the button handlers, so it must outlive the window.
// The labels and fields are children of the group boxes, and Qt deletes them with the window.
spatial_reference_window::spatial_reference_window(spatial_reference_choice& choice, bool read_only, QWidget* owner)
    : QDialog(owner), choice_(choice)
{
    setWindowTitle(tr("Spatial Reference Properties"));
    setObjectName("SpatialReferenceDialog");
    auto* layout = new QVBoxLayout(this);

    auto* current = new QGroupBox(tr("Coordinate system"), this);
    auto* current_form = new QFormLayout(current);
    name_ = with_id(new QLabel(current), name_id);
    name_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    kind_ = with_id(new QLabel(current), kind_id);
    details_ = with_id(new QPlainTextEdit(current), details_id);
    details_->setReadOnly(true);
    details_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    current_form->addRow(tr("Name:"), name_);
    current_form->addRow(tr("Type:"), kind_);
    current_form->addRow(tr("Details:"), details_);
    layout->addWidget(current);

    auto* change = new QGroupBox(tr("Change"), this);
    auto* change_form = new QFormLayout(change);
    auto* code_row = new QHBoxLayout;
    code_ = with_id(new QLineEdit(change), code_id);
    code_->setPlaceholderText(tr("e.g. 4326 or EPSG:32633"));
    auto* use_code = with_id(new QPushButton(tr("Apply Code"), change), use_code_id);
    code_row->addWidget(code_);
    code_row->addWidget(use_code);
    change_form->addRow(tr("EPSG or ESRI code:"), code_row);

    auto* file_row = new QHBoxLayout;
    file_ = with_id(new QLineEdit(change), file_id);
    auto* browse = with_id(new QPushButton(tr("Browse..."), change), browse_id);
    auto* import = with_id(new QPushButton(tr("Import"), change), import_id);
    file_row->addWidget(file_);
    file_row->addWidget(browse);
    file_row->addWidget(import);
    change_form->addRow(tr("Projection file:"), file_row);

    auto* wkt_row = new QHBoxLayout;
    wkt_ = with_id(new QPlainTextEdit(change), wkt_id);
    wkt_->setFixedHeight(54);
    auto* use_wkt = with_id(new QPushButton(tr("Use WKT"), change), use_wkt_id);
    wkt_row->addWidget(wkt_);
    wkt_row->addWidget(use_wkt, 0, Qt::AlignTop);
    change_form->addRow(tr("Well-known text:"), wkt_row);

    auto* clear = with_id(new QPushButton(tr("Clear (Unknown)"), change), clear_id);
    change_form->addRow(QString(), clear);
    // Disabling the group disables every field and button in it, so read-only mode needs no checks
    // in the handlers. The details box above stays enabled and can still be scrolled and copied
    // from.
    change->setEnabled(!read_only);
    layout->addWidget(change);

    auto* buttons = new QDialogButtonBox(this);
    with_id(buttons->addButton(QDialogButtonBox::Ok), 1);
    with_id(buttons->addButton(QDialogButtonBox::Cancel), 2);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(use_code, &QPushButton::clicked, this, [this] { report(choice_.use_code(code_->text().toStdWString())); });
    connect(code_, &QLineEdit::returnPressed, use_code, &QPushButton::click);
    connect(import, &QPushButton::clicked, this,
            [this] { report(choice_.use_projection_file(file_->text().toStdWString())); });
    connect(browse, &QPushButton::clicked, this, [this] {
        // The open-file dialog of the windows layer, which the test driver reaches.
        std::wstring path = file_->text().toStdWString();
        // The path goes in with the field's present text and is read back only after a true
        // result. A false result leaves both the field and the model as they were.
        if (velkor_ui_get_open_file_name(L"Projection files(*.prj)|*.prj|All files(*.*)|*.*|", path)) {
            // The field is filled before the import, so the chosen path stays visible even when
            // the file is refused. Setting the text does not start an import by itself.
            file_->setText(QString::fromStdWString(path));
            report(choice_.use_projection_file(path));
        }
    });
    connect(use_wkt, &QPushButton::clicked, this,
            [this] { report(choice_.use_wkt(wkt_->toPlainText().toStdWString())); });
    connect(clear, &QPushButton::clicked, this, [this] {
        // This change yields no message to pass to report(), so the labels are refreshed directly.
        choice_.use_unknown();
        show_current();
    });

    resize(520, 440);
    // Has to come after all three display widgets exist, because show_current() uses their
    // pointers unchecked.
    show_current();
}

void spatial_reference_window::show_current()
{
    name_->setText(qs(choice_.name()));
    const std::wstring code = choice_.code_text();
    // The code is added only when there is one: for code text "4326" the label reads the kind, two
    // spaces and "(4326)"; without a code it is the kind alone, with no empty brackets.
    kind_->setText(qs(choice_.kind_text() + (code.empty() ? L"" : L"  (" + code + L")")));
    details_->setPlainText(qs(choice_.wkt()));
}

// An empty message means the change was accepted. Any other text is shown as a warning, and the
// labels and input fields are left alone, so the user can correct the entry and try again.
void spatial_reference_window::report(const std::wstring& message)
{
    if (!message.empty()) {
        ui::message_box(this, message, windowTitle().toStdWString(), MB_ICONEXCLAMATION);
        return;
    }
    show_current();
}

}  // namespace catalog
