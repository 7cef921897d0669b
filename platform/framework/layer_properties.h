#pragma once
// The layer properties dialog: a "General" tab with name, visibility,
// definition query, and for feature layers the renderer (single symbol,
// unique values or class breaks of a field) with its colour and symbol
// size; then a tab for each page of an extension that applies to the layer.
#include <QDialog>

#include <string>
#include <vector>

#include "platform/carto/ilayer.h"
#include "platform/framework/iproperty_page.h"
#include "platform/framework/renderer_builder.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace framework::layer_properties_ids {
inline constexpr int name = 1001;
inline constexpr int visible = 1002;
inline constexpr int definition = 1003;
inline constexpr int renderer = 1004;
inline constexpr int field = 1005;
inline constexpr int color = 1006;
inline constexpr int size = 1007;
inline constexpr int tabs = 1008;
inline constexpr int apply = 0x3021;
}  // namespace framework::layer_properties_ids

namespace framework {

class LayerPropertiesDialog final : public QDialog {
public:
    // `pages`: fresh objects of the registered page classes; those that
    // apply to the layer get a tab, in their order of priority. The tab
    // titled `first_page` is shown first (the first tab when none is).
    LayerPropertiesDialog(ILayer* layer, const std::vector<IUnknownPtr>& pages, QWidget* parent = nullptr,
                          const std::wstring& first_page = {});
    explicit LayerPropertiesDialog(ILayer* layer, QWidget* parent = nullptr);
    ~LayerPropertiesDialog() override;

    // Runs the dialog, or takes the scripted answer in tests: true when OK
    // applied everything.
    bool exec_scripted();
    // Puts the dialog's values into the layer and applies the changed
    // pages; false (with a message) when the renderer could not be made or
    // a page refused, which is then shown.
    bool apply();
    // The titles of the tabs, in order.
    std::vector<std::wstring> page_titles() const;
    // Apply changed the layer, even when the dialog was then cancelled.
    bool applied() const { return applied_; }

    RendererChoice renderer_choice() const;

private:
    struct HostedPage {
        IPropertyPagePtr page;
        int tab = -1;
    };
    class Site;

    QWidget* general_page();
    void add_pages(const std::vector<IUnknownPtr>& pages);
    void ok();
    void cancel();

    ILayerPtr layer_;
    QTabWidget* tabs_ = nullptr;
    QPushButton* apply_ = nullptr;
    bool applied_ = false;
    std::vector<HostedPage> pages_;
    IPropertyPageSitePtr site_;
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
