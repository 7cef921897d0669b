#include "platform/framework/layer_properties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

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

void paint_button(QPushButton* button, long rgb)
{
    const QColor color(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    button->setStyleSheet(QStringLiteral("background-color: %1").arg(color.name()));
}

}  // namespace

LayerPropertiesDialog::LayerPropertiesDialog(ILayer* layer, QWidget* parent)
    : QDialog(parent), layer_(layer), name_(new QLineEdit), visible_(new QCheckBox(tr("Visible")))
{
    setObjectName(QStringLiteral("LayerProperties"));
    setWindowTitle(tr("Layer Properties"));
    auto* form = new QFormLayout(this);
    name_->setText(QString::fromStdWString(layer->Name()));
    name_->setProperty("ctrlId", ids::name);
    visible_->setChecked(layer->Visible());
    visible_->setProperty("ctrlId", ids::visible);
    form->addRow(tr("Layer Name:"), name_);
    form->addRow(QString(), visible_);

    IGeoFeatureLayerPtr feature{layer};
    if (feature) {
        definition_ = new QLineEdit(QString::fromStdWString(IFeatureLayerDefinitionPtr(feature)->DefinitionExpression()));
        definition_->setProperty("ctrlId", ids::definition);
        form->addRow(tr("Definition Query:"), definition_);
        renderer_ = new QComboBox;
        renderer_->addItems({tr("Single symbol"), tr("Unique values"), tr("Class breaks")});
        renderer_->setProperty("ctrlId", ids::renderer);
        if (IUniqueValueRendererPtr(feature->Renderer()))
            renderer_->setCurrentIndex(1);
        else if (IClassBreaksRendererPtr(feature->Renderer()))
            renderer_->setCurrentIndex(2);
        form->addRow(tr("Show:"), renderer_);
        field_ = new QComboBox;
        field_->setProperty("ctrlId", ids::field);
        if (IFeatureClassPtr feature_class = feature->FeatureClass()) {
            IFieldsPtr fields = ITablePtr(feature_class)->Fields();
            for (long i = 0; i < fields->FieldCount(); ++i) {
                const esriFieldType type = fields->Field(i)->Type();
                if (type != esriFieldTypeGeometry && type != esriFieldTypeBlob && type != esriFieldTypeRaster)
                    field_->addItem(QString::fromStdWString(fields->Field(i)->Name()));
            }
        }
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
        form->addRow(tr("Size:"), size_);
        auto enable = [this] { field_->setEnabled(renderer_->currentIndex() != 0); };
        connect(renderer_, &QComboBox::currentIndexChanged, this, enable);
        enable();
        initial_ = renderer_choice();
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setProperty("ctrlId", 1);
    buttons->button(QDialogButtonBox::Cancel)->setProperty("ctrlId", 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

RendererChoice LayerPropertiesDialog::renderer_choice() const
{
    RendererChoice choice;
    if (!renderer_)
        return choice;
    choice.kind = static_cast<RendererKind>(renderer_->currentIndex());
    choice.field = field_->currentText().toStdWString();
    choice.rgb = rgb_;
    choice.size = size_->value();
    return choice;
}

bool LayerPropertiesDialog::exec_scripted()
{
    ui::scripted_turn turn = ui::next_scripted_turn();
    switch (turn.what) {
    case ui::scripted_turn::kind::answer:
        ui::record_modal({"LayerProperties", windowTitle().toStdWString(), L"", 0, turn.answer});
        return turn.answer == 1;
    case ui::scripted_turn::kind::exhausted:
        return false;
    case ui::scripted_turn::kind::live:
        QTimer::singleShot(0, this, [this, step = turn.step] { step(*this); });
        return exec() == QDialog::Accepted;
    default:
        return ui::gui_available() && exec() == QDialog::Accepted;
    }
}

bool LayerPropertiesDialog::apply()
{
    IGeoFeatureLayerPtr feature{layer_};
    IFeatureRendererPtr renderer;
    const RendererChoice chosen = renderer_choice();
    const bool changed = chosen.kind != initial_.kind || chosen.field != initial_.field || chosen.rgb != initial_.rgb ||
                         chosen.size != initial_.size;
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
    return true;
}

}  // namespace framework
