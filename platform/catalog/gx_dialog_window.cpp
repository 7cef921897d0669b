/*
 * Draws a gx_dialog_model as a Qt dialog and feeds the user's actions back into it. The handlers
 * follow one pattern: change the model, then call show_location() to redraw from it, so the model
 * stays the one source of truth. The model is held by reference and must outlive the window.
 * Widgets are filled with their signals blocked wherever a change made by the code would otherwise
 * be taken for one made by the user.
 */
#include "platform/catalog/gx_dialog_window.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

#include "platform/catalog/dialog_listing.h"
#include "platform/catalog/gx_icons.h"
#include "platform/ui/message_box.h"

namespace catalog {
namespace {

QString qs(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

}  // namespace

gx_dialog_window::gx_dialog_window(gx_dialog_model& model, const QString& title, const QString& button_caption,
                                   QWidget* owner)
    : QDialog(owner), model_(model)
{
    setWindowTitle(title);
    setObjectName("GxDialog");
    auto* grid = new QGridLayout(this);

    grid->addWidget(new QLabel(tr("Look in:"), this), 0, 0);
    location_ = new QLineEdit(this);
    location_->setProperty("ctrlId", location_id);
    grid->addWidget(location_, 0, 1);
    auto* up = new QToolButton(this);
    up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    up->setToolTip(tr("Up One Level"));
    up->setProperty("ctrlId", up_id);
    grid->addWidget(up, 0, 2);

    contents_ = new QTreeWidget(this);
    contents_->setProperty("ctrlId", contents_id);
    contents_->setColumnCount(2);
    contents_->setHeaderLabels({tr("Name"), tr("Type")});
    contents_->setRootIsDecorated(false);
    // Read once, so allow_multi_select has to be set on the model before the window is built.
    contents_->setSelectionMode(model_.allow_multi_select ? QAbstractItemView::ExtendedSelection
                                                          : QAbstractItemView::SingleSelection);
    contents_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid->addWidget(contents_, 1, 0, 1, 3);
    listing_state_ = new QLabel(this);
    listing_state_->setProperty("ctrlId", listing_state_id);
    listing_state_->setWordWrap(true);
    listing_state_->hide();
    grid->addWidget(listing_state_, 2, 0, 1, 3);

    grid->addWidget(new QLabel(tr("Name:"), this), 3, 0);
    name_ = new QLineEdit(qs(model_.name()), this);
    name_->setProperty("ctrlId", name_id);
    grid->addWidget(name_, 3, 1, 1, 2);

    grid->addWidget(new QLabel(model_.mode() == gx_dialog_mode::save ? tr("Save as type:") : tr("Show of type:"), this),
                    4, 0);
    filter_ = new QComboBox(this);
    filter_->setProperty("ctrlId", filter_id);
    for (const auto& filter : model_.filters())
        filter_->addItem(qs(filter->Name()));
    // Set before the signal is connected below, so the initial choice does not cause another
    // listing.
    filter_->setCurrentIndex(static_cast<int>(model_.current_filter()));
    grid->addWidget(filter_, 4, 1, 1, 2);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok =
        buttons->addButton(button_caption.isEmpty() ? tr("OK") : button_caption, QDialogButtonBox::AcceptRole);
    ok->setProperty("ctrlId", IDOK);
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setProperty("ctrlId", IDCANCEL);
    grid->addWidget(buttons, 5, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    connect(buttons, &QDialogButtonBox::accepted, this, &gx_dialog_window::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // At the top go_up() answers false and the display is left as it is.
    connect(up, &QToolButton::clicked, this, [this] {
        if (model_.go_up())
            show_location();
    });
    // This signal also comes when the box loses focus, so clicking elsewhere after typing a place
    // goes there too.
    connect(location_, &QLineEdit::editingFinished, this, &gx_dialog_window::go_to_typed_location);
    location_->installEventFilter(this);
    connect(filter_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A combo box reports -1 when it has no current item, which would become a huge index
        // after the cast.
        if (index >= 0) {
            model_.set_current_filter(static_cast<std::size_t>(index));
            show_location();
        }
    });
    connect(contents_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { open_row(contents_->indexOfTopLevelItem(item)); });
    connect(contents_, &QTreeWidget::itemSelectionChanged, this, [this] {
        // The model has to learn the new rows first, as chosen() below answers from them.
        take_selection();
        // Picking an object proposes its name, as file dialogs do.
        const auto chosen = model_.chosen();
        if (model_.mode() == gx_dialog_mode::save && chosen.size() == 1 && !is_container(chosen.front().kind))
            name_->setText(qs(chosen.front().name));
        // In open mode the name box mirrors the picked rows, joined just as the model's
        // selection_names() joins them. If the two differed, accepting would look for an object
        // with the joined text as its name.
        if (model_.mode() == gx_dialog_mode::open) {
            QStringList names;
            for (const gx_entry& entry : chosen)
                names << qs(entry.name);
            name_->setText(names.join("; "));
        }
    });

    // A listing that arrives later is shown as it comes.
    model_.set_contents_listener([this] { show_location(); });
    resize(520, 360);
    // Shows what has been listed so far, or the "Listing ..." note when the first listing is still
    // on its way.
    show_location();
}

gx_dialog_window::~gx_dialog_window()
{
    // The model lives on after the window, and the listener captures this; a listing arriving
    // later would call into a destroyed dialog.
    model_.set_contents_listener(nullptr);
}

bool gx_dialog_window::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the location box opens the place; it does not press the
    // dialog's button as well.
    if (watched == location_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true swallows the key, so QDialog never sees it and its default button is
            // not pressed.
            go_to_typed_location();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void gx_dialog_window::show_location()
{
    location_->setText(qs(model_.location().full_name));
    {
        // The type follows the place (a GeoPackage offers its classes).
        const QSignalBlocker block(filter_);
        filter_->setCurrentIndex(static_cast<int>(model_.current_filter()));
    }
    // One label serves three states. A running listing comes first, then the reason a place could
    // not be read, then the note that the listing was cut short.
    if (model_.listing())
        listing_state_->setText(tr("Listing ..."));
    else if (!model_.listing_problem().empty())
        listing_state_->setText(qs(model_.listing_problem()));
    else if (model_.listing_cut())
        listing_state_->setText(tr("(Listing stopped after %1 s: what was found by then is shown)")
                                    .arg(dialog_listing::time_limit.count()));
    listing_state_->setVisible(model_.listing() || model_.listing_cut() || !model_.listing_problem().empty());
    // Clearing the tree can change its selection; with signals on, that would reach the selection
    // handler and overwrite the name box.
    const QSignalBlocker block(contents_);
    contents_->clear();
    // Rows are added in the order of the model's contents and never sorted here, so a row number
    // is also the index into contents(). take_selection() and open_row() depend on this.
    for (const gx_entry& entry : model_.contents()) {
        auto* item = new QTreeWidgetItem(contents_, {qs(entry.name), qs(category_of(entry.kind))});
        item->setIcon(0, icon_of(entry.kind));
    }
}

void gx_dialog_window::go_to_typed_location()
{
    // Nothing was typed, or Enter has already moved there and the box is now losing focus; going
    // on would list the same place again.
    if (location_->text().toStdWString() == model_.location().full_name)
        return;
    const std::wstring message = model_.go_to(location_->text().toStdWString());
    if (!message.empty()) {
        complain(message);
        // The model did not move, so the box goes back to the place that is really shown.
        location_->setText(qs(model_.location().full_name));
        return;
    }
    show_location();
}

void gx_dialog_window::take_selection()
{
    std::vector<std::size_t> rows;
    for (QTreeWidgetItem* item : contents_->selectedItems())
        rows.push_back(static_cast<std::size_t>(contents_->indexOfTopLevelItem(item)));
    // Qt does not promise an order for selected items. Sorting makes the names and the chosen
    // objects follow the list from top to bottom.
    std::sort(rows.begin(), rows.end());
    model_.select(rows);
}

// Handles a double click: a container is entered, anything else is accepted as the answer.
void gx_dialog_window::open_row(int row)
{
    // An item that is not in the tree gives row -1; the test on the sign has to come before the
    // cast.
    if (row < 0 || static_cast<std::size_t>(row) >= model_.contents().size())
        return;
    // A copy, because go_to() refills the contents this entry comes from.
    const gx_entry entry = model_.contents()[static_cast<std::size_t>(row)];
    if (is_container(entry.kind)) {
        if (const std::wstring message = model_.go_to(entry.full_name); !message.empty())
            complain(message);
        show_location();
        return;
    }
    model_.select({static_cast<std::size_t>(row)});
    // In save mode the name box is what gets saved, so it must hold the clicked object's name
    // before accept() reads it. In open mode the box already follows the selection.
    if (model_.mode() == gx_dialog_mode::save)
        name_->setText(qs(entry.name));
    accept();
}

// Takes the place of QDialog's own accept, so the dialog closes only when the model has a final
// answer; a message or a mere move keeps it open.
void gx_dialog_window::accept()
{
    // Reads the rows from the tree again so that the model judges what is selected at this moment.
    if (model_.mode() == gx_dialog_mode::open)
        take_selection();
    model_.set_name(name_->text().toStdWString());
    const std::wstring message = model_.accept();
    {
        // A typed place may have chosen another type.
        const QSignalBlocker block(filter_);
        // Done before the message is looked at, since the model may have switched the filter and
        // still refused the name.
        filter_->setCurrentIndex(static_cast<int>(model_.current_filter()));
    }
    if (!message.empty()) {
        complain(message);
        return;
    }
    if (model_.moved()) {
        // The model has used up the typed folder part or container name, so the box takes over
        // what is left, usually nothing.
        name_->setText(qs(model_.name()));
        show_location();
        return;
    }
    // The base class call ends the modal loop; an unqualified accept() would call this method
    // again.
    QDialog::accept();
}

void gx_dialog_window::complain(const std::wstring& message)
{
    ui::message_box(this, message, windowTitle().toStdWString(), MB_ICONEXCLAMATION);
}

}  // namespace catalog
