// The table of contents' pages and the dockable windows that extensions
// register.
#include <QDockWidget>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/framework/main_window.h"

namespace framework {

namespace {

// A page or dockable window follows the size its place gives it, even when
// its window was laid out at a fixed size of its own.
void make_resizable(QWidget* window)
{
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// A shown dockable window, as the manager hands it to extensions.
class DockableWindow final : public com::Object<IDockableWindow> {
public:
    explicit DockableWindow(QDockWidget* dock) : dock_(dock) {}
    void Show(bool show) override
    {
        if (dock_)
            dock_->setVisible(show);
    }
    bool IsVisible() override { return dock_ && dock_->isVisible(); }
    std::wstring Caption() override { return dock_ ? dock_->windowTitle().toStdWString() : std::wstring(); }

private:
    QPointer<QDockWidget> dock_;
};

}  // namespace

void MainWindow::add_contents_view(IContentsView* view)
{
    if (!view)
        return;
    auto* page = new QWidget(contents_tabs_);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    contents_tabs_->addTab(page, QString::fromStdWString(view->Name()));
    view->Activate(page, document().get());
    if (QWidget* window = view->hWnd()) {
        make_resizable(window);
        layout->addWidget(window);
    }
    contents_views_.emplace_back(view);
}

void MainWindow::add_dockable_window_def(const CLSID& clsid, IDockableWindowDef* definition)
{
    if (!definition)
        return;
    if (!application_->dockable_window_lookup) {
        application_->dockable_window_lookup = [this](IUID* uid) -> IDockableWindowPtr {
            const VARIANT value = uid ? uid->Value() : VARIANT();
            if (value.vt() != VT_BSTR)
                return nullptr;
            QDockWidget* dock = find_dockable_window(QString::fromStdWString(value.bstrVal()));
            return dock ? IDockableWindowPtr(com::make<DockableWindow>(dock)) : nullptr;
        };
    }
    definition->OnCreate(application_.get());
    QWidget* content = definition->ChildHWND();
    if (!content)
        return;
    make_resizable(content);
    // Room to read a tree or a preview when the window first docks.
    content->setMinimumSize(200, 150);
    auto* dock = new QDockWidget(QString::fromStdWString(definition->Caption()), this);
    dock->setWidget(content);
    add_dockable_window(QString::fromStdWString(com::to_wstring(clsid)), dock, Qt::RightDockWidgetArea);
    dock->hide();
    window_definitions_.emplace_back(definition);
}

}  // namespace framework
