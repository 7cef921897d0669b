// An extension that velkormap loads through the registry and that acts as a
// user of the window: it opens a window of its own, with no owner, as the
// product's windows are, and then chooses File > Exit. With
// VELKOR_TEST_DRIVER_FAILS set, a handler of its raises an exception of that
// kind ("logic", "com" or "other") first; the message box that should
// follow is written to standard output and closed.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/com/unknown.h"
#include "platform/framework/desktop_ids.h"
#include "platform/framework/iextension.h"
#include "platform/geoprocessing/registered_classes.h"

namespace {

const CLSID CLSID_DesktopDriver = com::guid_literal("{5E1A7C3B-2D4F-4B6A-9C8E-1F2A3B4C5D6E}");

QMainWindow* main_window()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<QMainWindow*>(top); window && window->isVisible())
            return window;
    return nullptr;
}

void choose_exit()
{
    QMainWindow* window = main_window();
    if (!window)
        return;
    for (QAction* action : window->findChildren<QAction*>())
        if (action->property("ctrlId").toInt() == framework::ids::file_exit)
            action->trigger();
}

// Raises the kind of exception asked for.
void fail(const std::string& kind)
{
    if (kind == "logic")
        throw std::logic_error("the driver's step went wrong");
    if (kind == "com")
        _com_issue_errorex(E_FAIL, L"The driver's step went wrong.");
    throw 7;
}

// Once the message box shows, writes its text, closes it and chooses Exit;
// looks again every 50 ms, and chooses Exit without one after half a minute.
void close_message_box_then_exit(int looks_left)
{
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        std::printf("message box: %s\n", box->text().toUtf8().constData());
        std::fflush(stdout);
        box->accept();
        QTimer::singleShot(0, choose_exit);
        return;
    }
    if (looks_left > 0)
        QTimer::singleShot(50, [looks_left] { close_message_box_then_exit(looks_left - 1); });
    else
        choose_exit();
}

class DesktopDriver final : public com::Object<IExtension> {
public:
    std::wstring Name() override { return L"Desktop test driver"; }
    void Startup(const VARIANT&) override
    {
        if (const char* kind = std::getenv("VELKOR_TEST_DRIVER_FAILS")) {
            // The box is closed from inside its own loop.
            QTimer::singleShot(200, [kind = std::string(kind)] {
                QTimer::singleShot(50, [] { close_message_box_then_exit(600); });
                fail(kind);
            });
            return;
        }
        // Once the window is shown: a window of the extension, then Exit.
        QTimer::singleShot(200, [] {
            auto* own = new QWidget(nullptr, Qt::Window);
            own->setAttribute(Qt::WA_DeleteOnClose);
            own->setWindowTitle(QStringLiteral("Extension window"));
            own->resize(200, 100);
            own->show();
            QTimer::singleShot(200, choose_exit);
        });
    }
    void Shutdown() override {}
};

const bool registered = [] {
    com::class_registry().add(com::ClassInfo{CLSID_DesktopDriver,
                                             L"VelkorTest.DesktopDriver",
                                             {},
                                             L"DesktopDriver Class",
                                             {CATID_Extensions},
                                             false,
                                             com::creator<DesktopDriver>()});
    return true;
}();

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid,
                                                                            void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_DesktopDriver)
        return CLASS_E_CLASSNOTAVAILABLE;
    if (iid != IID_IClassFactory && iid != IID_IUnknown)
        return E_NOINTERFACE;
    try {
        *object = static_cast<IClassFactory*>(com::class_registry().class_object(clsid).detach());
        return S_OK;
    } catch (const _com_error& error) {
        return error.Error();
    }
}
