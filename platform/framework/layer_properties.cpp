/*
 * Shows the properties of one layer and puts the edited values back: the first tab edits the layer
 * itself, further tabs host property pages that the caller supplies. The constructor copies the
 * layer's state into the widgets and keeps the renderer part as a baseline; apply() reads the
 * widgets back and builds a new renderer only where they differ from it. Hosted pages report edits
 * through one shared site object, which enables the Apply button. OK, Apply and a scripted OK go
 * through apply(), so a refusal stops each of them alike. A page gets its site and objects before
 * it is activated, and is deactivated while its tab still exists.
 */
#include "platform/framework/layer_properties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/carto/ifeature_layer.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/table.h"
#include "platform/ui/colour_dialog.h"
#include "platform/ui/gui_available.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scripted_answers.h"

namespace framework {

namespace {

namespace ids = layer_properties_ids;

// The colour holds red in its lowest byte, then green, then blue. The default 0x00A7794E therefore
// splits into red 0x4E, green 0x79 and blue 0xA7, and the style sheet gets #4e79a7.
void paint_button(QPushButton* button, long rgb)
{
    const QColor color(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    button->setStyleSheet(QStringLiteral("background-color: %1").arg(color.name()));
}

}  // namespace

// What a page tells the dialog: it has changes, so Apply has work to do.
class LayerPropertiesDialog::Site final : public com::Object<IPropertyPageSite> {
public:
    explicit Site(QPushButton* apply) : apply_(apply) {}
    void OnStatusChange(unsigned flags) override
    {
        // Other flags are ignored, and a page that becomes clean again does not grey the button;
        // only a successful Apply does that.
        if ((flags & PROPPAGESTATUS_DIRTY) && apply_)
            apply_->setEnabled(true);
    }

private:
    // A page may keep the site longer than the button lives. The guarded pointer is null by then,
    // and a late status change does nothing.
    QPointer<QPushButton> apply_;
};

LayerPropertiesDialog::LayerPropertiesDialog(ILayer* layer, QWidget* parent) : LayerPropertiesDialog(layer, {}, parent)
{
}

// The General tab is added first and so has index 0, with hosted pages from 1 on. The button box
// must exist before the pages are added, because their site needs the Apply button.
LayerPropertiesDialog::LayerPropertiesDialog(ILayer* layer, const std::vector<IUnknownPtr>& pages, QWidget* parent,
                                             const std::wstring& first_page)
    : QDialog(parent), layer_(layer), name_(new QLineEdit), visible_(new QCheckBox(tr("Visible")))
{
    setObjectName(QStringLiteral("LayerProperties"));
    setWindowTitle(tr("Layer Properties"));
    auto* column = new QVBoxLayout(this);
    tabs_ = new QTabWidget;
    tabs_->tabBar()->setProperty("ctrlId", ids::tabs);
    column->addWidget(tabs_);
    tabs_->addTab(general_page(), tr("General"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
    buttons->button(QDialogButtonBox::Ok)->setProperty("ctrlId", IDOK);
    buttons->button(QDialogButtonBox::Cancel)->setProperty("ctrlId", IDCANCEL);
    apply_ = buttons->button(QDialogButtonBox::Apply);
    apply_->setProperty("ctrlId", ids::apply);
    connect(buttons, &QDialogButtonBox::accepted, this, &LayerPropertiesDialog::ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &LayerPropertiesDialog::cancel);
    // Apply keeps the dialog open. After a failure the button stays enabled for another try; after
    // a success applied_ stays true, so the caller learns of the change even if Cancel follows.
    connect(apply_, &QPushButton::clicked, this, [this] {
        if (apply()) {
            applied_ = true;
            apply_->setEnabled(false);
        }
    });
    column->addWidget(buttons);

    // Pages are handed only the raw pointer, so the member keeps the site for as long as the
    // dialog hosts them.
    site_ = IPropertyPageSitePtr(com::make<Site>(apply_).get());
    add_pages(pages);
    // The tab is chosen before currentChanged is connected, so no page gets a Show from it; the
    // loop at the end tells them all once. If two tabs share the title, the later one is shown.
    for (int i = 0; i < tabs_->count(); ++i)
        if (!first_page.empty() && tabs_->tabText(i).toStdWString() == first_page)
            tabs_->setCurrentIndex(i);
    // Every page hears of every change of tab. With pages on tabs 1 and 2, going to tab 2 sends
    // false to the first and true to the second.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int shown) {
        for (const HostedPage& hosted : pages_)
            hosted.page->Show(hosted.tab == shown);
    });
    for (const HostedPage& hosted : pages_)
        hosted.page->Show(hosted.tab == tabs_->currentIndex());
}

LayerPropertiesDialog::~LayerPropertiesDialog()
{
    // The pages' windows go before the tabs that hold them.
    for (const HostedPage& hosted : pages_) {
        // Caught page by page, so that one failure does not keep the pages after it from being
        // deactivated.
        try {
            hosted.page->Deactivate();
        } catch (const _com_error&) {
            // A destructor never throws; the page goes with the dialog anyway.
        }
    }
}

// Works in two passes, because a tab's index follows from the order of adding: first the pages
// that apply are collected with their priorities, then they are sorted and set up one by one.
void LayerPropertiesDialog::add_pages(const std::vector<IUnknownPtr>& pages)
{
    // The priority is asked once and kept beside the page, so the sort itself makes no calls that
    // could throw.
    struct Candidate {
        long priority;
        IPropertyPagePtr page;
    };
    std::vector<Candidate> applying;
    const std::vector<IUnknownPtr> objects{IUnknownPtr(layer_.get())};
    for (const IUnknownPtr& object : pages) {
        // Both interfaces are needed: the context decides whether the page applies, the page
        // itself is what gets hosted. An object lacking either is passed over without a message.
        IPropertyPageContextPtr context{object};
        IPropertyPagePtr page{object};
        if (!context || !page)
            continue;
        try {
            if (context->Applies(objects))
                applying.push_back({context->Priority(), page});
        } catch (const _com_error&) {
            // A page that cannot tell is left out; the others still show.
        }
    }
    // Lower numbers come first and equal ones keep the caller's order: priorities 5, 1, 5 give the
    // 1, then the two 5s as they were listed.
    std::stable_sort(applying.begin(), applying.end(),
                     [](const Candidate& a, const Candidate& b) { return a.priority < b.priority; });
    for (Candidate& candidate : applying) {
        try {
            // The site and the layer come first, so that the page already knows its object when it
            // is asked for its title and size and when it makes its window.
            candidate.page->SetPageSite(site_.get());
            candidate.page->SetObjects(objects);
            const PROPPAGEINFO info = candidate.page->GetPageInfo();
            auto* holder = new QWidget;
            auto* layout = new QVBoxLayout(holder);
            layout->setContentsMargins(0, 0, 0, 0);
            holder->setMinimumSize(info.width, info.height);
            const int tab = tabs_->addTab(holder, QString::fromStdWString(info.title));
            QWidget* window = candidate.page->Activate(holder);
            // A page that returns no window keeps its tab and is still hosted, so apply() and
            // cancel() reach it too.
            if (window)
                layout->addWidget(window);
            // The index stays valid because tabs are neither removed nor moved once they are
            // added.
            pages_.push_back({candidate.page, tab});
        } catch (const _com_error& error) {
            ui::message_box(this, error.Description(), L"Velkor Map", 0x10);
        }
    }
}

std::vector<std::wstring> LayerPropertiesDialog::page_titles() const
{
    std::vector<std::wstring> titles;
    for (int i = 0; i < tabs_->count(); ++i)
        titles.push_back(tabs_->tabText(i).toStdWString());
    return titles;
}

void LayerPropertiesDialog::ok()
{
    if (apply())
        accept();
}

// Tells the pages before closing. Values that an earlier Apply put into the layer are not taken
// back here.
void LayerPropertiesDialog::cancel()
{
    for (const HostedPage& hosted : pages_) {
        if (IPropertyPageContextPtr context{hosted.page}) {
            try {
                context->Cancel();
            } catch (const _com_error&) {
                // Cancel goes on to the other pages.
            }
        }
    }
    reject();
}

// Name and visibility exist for any layer. The other rows are made for feature layers only;
// otherwise their pointers stay null, which is what renderer_choice() tests.
QWidget* LayerPropertiesDialog::general_page()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    name_->setText(QString::fromStdWString(layer_->Name()));
    name_->setProperty("ctrlId", ids::name);
    visible_->setChecked(layer_->Visible());
    visible_->setProperty("ctrlId", ids::visible);
    form->addRow(tr("Layer Name:"), name_);
    form->addRow(QString(), visible_);

    IGeoFeatureLayerPtr feature{layer_};
    if (feature) {
        // The layer's own colour and size, not the defaults of a new symbol.
        RendererChoice shown;
        // The dialog's default colour goes in first, so it stands unless take_simple_look()
        // replaces it.
        shown.rgb = rgb_;
        take_simple_look(feature->Renderer().get(), shown);
        rgb_ = shown.rgb;
        definition_ =
            new QLineEdit(QString::fromStdWString(IFeatureLayerDefinitionPtr(feature)->DefinitionExpression()));
        definition_->setProperty("ctrlId", ids::definition);
        form->addRow(tr("Definition Query:"), definition_);
        renderer_ = new QComboBox;
        // renderer_choice() casts the index straight to RendererKind, so these items must keep the
        // order of that enumeration. A renderer that is neither of the two tested below shows as
        // the first item.
        renderer_->addItems({tr("Single symbol"), tr("Unique values"), tr("Class breaks")});
        renderer_->setProperty("ctrlId", ids::renderer);
        if (IUniqueValueRendererPtr(feature->Renderer()))
            renderer_->setCurrentIndex(1);
        else if (IClassBreaksRendererPtr(feature->Renderer()))
            renderer_->setCurrentIndex(2);
        form->addRow(tr("Show:"), renderer_);
        field_ = new QComboBox;
        field_->setProperty("ctrlId", ids::field);
        // Without a feature class the list stays empty, and apply() builds no renderer for such a
        // layer either.
        if (IFeatureClassPtr feature_class = feature->FeatureClass()) {
            IFieldsPtr fields = ITablePtr(feature_class)->Fields();
            for (long i = 0; i < fields->FieldCount(); ++i) {
                const esriFieldType type = fields->Field(i)->Type();
                if (type != esriFieldTypeGeometry && type != esriFieldTypeBlob && type != esriFieldTypeRaster)
                    field_->addItem(QString::fromStdWString(fields->Field(i)->Name()));
            }
        }
        // Of a unique value renderer with several fields only the first is shown. The box is not
        // editable, so a name missing from the list leaves the selection as it was.
        if (IUniqueValueRendererPtr unique{feature->Renderer()}; unique && unique->FieldCount() > 0)
            field_->setCurrentText(QString::fromStdWString(unique->Field(0)));
        else if (IClassBreaksRendererPtr breaks{feature->Renderer()})
            field_->setCurrentText(QString::fromStdWString(breaks->Field()));
        form->addRow(tr("Value Field:"), field_);
        color_ = new QPushButton;
        color_->setProperty("ctrlId", ids::color);
        paint_button(color_, rgb_);
        connect(color_, &QPushButton::clicked, this, [this] {
            // The colour dialog of the windows layer, which the test driver reaches.
            unsigned chosen = static_cast<unsigned>(rgb_);
            if (velkor_ui_choose_colour(chosen)) {
                rgb_ = chosen;
                paint_button(color_, rgb_);
            }
        });
        form->addRow(tr("Color:"), color_);
        size_ = new QDoubleSpinBox;
        size_->setRange(0, 100);
        size_->setDecimals(1);
        size_->setProperty("ctrlId", ids::size);
        size_->setValue(shown.size);
        form->addRow(tr("Size:"), size_);
        // A single symbol, index 0, uses no field. The function is also called once directly,
        // since the index was set before the signal was connected.
        auto enable = [this] { field_->setEnabled(renderer_->currentIndex() != 0); };
        connect(renderer_, &QComboBox::currentIndexChanged, this, enable);
        enable();
        // The baseline is read from the widgets, not from the layer, because the spin box rounds
        // and clamps: a size of 3.14 becomes 3.1, and compared with the original it would pass for
        // a change and replace the layer's symbols.
        initial_ = renderer_choice();
    }
    return page;
}

// Serves both as the baseline and as the wish of the user. For a layer without renderer widgets
// both are the same default choice, so no change is seen.
RendererChoice LayerPropertiesDialog::renderer_choice() const
{
    RendererChoice choice;
    if (!renderer_)
        return choice;
    choice.kind = static_cast<RendererKind>(renderer_->currentIndex());
    choice.field = field_->currentText().toStdWString();
    choice.rgb = rgb_;
    choice.size = size_->value();
    // Trimmed, so that blanks around the query alone do not make the classes be built again.
    if (definition_)
        choice.where_clause = definition_->text().trimmed().toStdWString();
    return choice;
}

// In the scripted answer case the dialog is never shown: IDOK applies at once, any other answer
// takes the path of the Cancel button. Without a script it opens only where a user interface is
// available, and otherwise returns false.
bool LayerPropertiesDialog::exec_scripted()
{
    ui::scripted_turn turn = ui::next_scripted_turn();
    switch (turn.what) {
    case ui::scripted_turn::kind::answer:
        ui::record_modal({"LayerProperties", windowTitle().toStdWString(), L"", 0, turn.answer});
        if (turn.answer != IDOK) {
            cancel();
            return false;
        }
        return apply();
    case ui::scripted_turn::kind::exhausted: return false;
    case ui::scripted_turn::kind::live:
        // The timer fires once exec() runs its event loop, so the step meets an open dialog.
        QTimer::singleShot(0, this, [this, step = turn.step] { step(*this); });
        return exec() == QDialog::Accepted;
    default: return ui::gui_available() && exec() == QDialog::Accepted;
    }
}

// The renderer is built before the layer is touched, so a failure there leaves the layer as it
// was. A page that refuses later does not undo the values already set.
bool LayerPropertiesDialog::apply()
{
    IGeoFeatureLayerPtr feature{layer_};
    IFeatureRendererPtr renderer;
    // A new query counts as a change only for renderers with classes. Going from no query to POP >
    // 1000 keeps a single symbol, but builds unique values again.
    const RendererChoice chosen = renderer_choice();
    // Classes of values follow the rows the query leaves.
    const bool changed = chosen.kind != initial_.kind || chosen.field != initial_.field || chosen.rgb != initial_.rgb ||
        chosen.size != initial_.size || (chosen.kind != RendererKind::simple && chosen.where_clause != initial_.where_clause);
    // The layer keeps its own symbols unless the choice changed.
    if (feature && feature->FeatureClass() && changed) {
        try {
            renderer = build_renderer(feature->FeatureClass(), chosen);
        } catch (const _com_error& error) {
            ui::message_box(this, error.Description(), L"Velkor Map", 0x10);
            return false;
        }
    }
    layer_->put_Name(name_->text().toStdWString());
    layer_->put_Visible(visible_->isChecked());
    if (feature) {
        IFeatureLayerDefinitionPtr(feature)->put_DefinitionExpression(definition_->text().toStdWString());
        if (renderer)
            feature->putref_Renderer(renderer);
    }
    // The new baseline is set before the pages apply. If a page then refuses, the next try does
    // not build again the renderer that is already in place.
    initial_ = chosen;
    // Stops at the first page that refuses: those before it have applied, those after it have not
    // been asked. The next try asks each page again whether it is dirty.
    for (const HostedPage& hosted : pages_) {
        try {
            if (hosted.page->IsPageDirty())
                hosted.page->Apply();
        } catch (const _com_error&) {
            // The page said why; it stays open with its changes.
            tabs_->setCurrentIndex(hosted.tab);
            return false;
        }
    }
    return true;
}

}  // namespace framework
