#pragma once
// The layer properties dialog: name, visibility, definition query, and for
// feature layers the renderer (single symbol, unique values or class breaks
// of a field) with its colour and symbol size.
#include <QDialog>

#include "platform/carto/ilayer.h"
#include "platform/framework/renderer_builder.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

namespace framework::layer_properties_ids {
inline constexpr int name = 1001;
inline constexpr int visible = 1002;
inline constexpr int definition = 1003;
inline constexpr int renderer = 1004;
inline constexpr int field = 1005;
inline constexpr int color = 1006;
inline constexpr int size = 1007;
}  // namespace framework::layer_properties_ids

namespace framework {

class LayerPropertiesDialog final : public QDialog {
public:
    explicit LayerPropertiesDialog(ILayer* layer, QWidget* parent = nullptr);

    // Runs the dialog, or takes the scripted answer in tests: true for OK.
    bool exec_scripted();
    // Puts the dialog's values into the layer; false (with a message) when
    // the renderer could not be made.
    bool apply();

    RendererChoice renderer_choice() const;

private:
    ILayerPtr layer_;
    QLineEdit* name_;
    QCheckBox* visible_;
    QLineEdit* definition_ = nullptr;
    QComboBox* renderer_ = nullptr;
    QComboBox* field_ = nullptr;
    QPushButton* color_ = nullptr;
    QDoubleSpinBox* size_ = nullptr;
    long rgb_ = 0x00A7794E;
    RendererChoice initial_;
};

}  // namespace framework
