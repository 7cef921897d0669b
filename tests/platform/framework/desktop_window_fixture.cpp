/*
 * Gives the window tests one real MainWindow to work on and small helpers to drive it. SetUp
 * starts the QApplication, writes the sample data into a temporary folder and fills the options
 * that make_window passes to each window. A test then adds paths from all_data, acts through press
 * and drag as a user would, and finds its layers by name. Questions raised on the way are answered
 * from a script, so no one has to be at the screen.
 */
#include "tests/platform/framework/desktop_window_fixture.h"

#include <QMouseEvent>

#include "platform/com/path_text.h"
#include "platform/framework/map_canvas.h"
#include "platform/ui/scripted_answers.h"

namespace framework::test {

namespace fs = std::filesystem;

// Goes two levels up from the running program, so /b/bin/tests gives /b/screenshots whatever the
// working directory is.
fs::path screenshot_folder()
{
    const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
    fs::create_directories(folder);
    return folder;
}

std::vector<std::wstring> layer_names(IMap* map)
{
    std::vector<std::wstring> names;
    for (long i = 0; i < map->LayerCount(); ++i)
        names.push_back(map->Layer(i)->Name());
    return names;
}

// Returns the first match from the top of the map, or null when no layer has the name.
ILayerPtr layer_named(IMap* map, const std::wstring& name)
{
    for (long i = 0; i < map->LayerCount(); ++i)
        if (map->Layer(i)->Name() == name)
            return map->Layer(i);
    return nullptr;
}

void DesktopWindowTest::SetUp()
{
    // Qt needs the application object before the first widget is made.
    application_ = std::make_unique<QApplication>(argc_, argv_);
    data_ = make_desktop_data(dir_.path());
    options_.untitled_folder = dir_ / "untitled";
    options_.load_extensions = false;
}

std::unique_ptr<MainWindow> DesktopWindowTest::make_window()
{
    auto window = std::make_unique<MainWindow>(options_);
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->resize(1000, 700);
    window->show();
    // A file choice comes back empty, as if cancelled, instead of opening a dialog that would wait
    // for a user.
    window->choose_files = [](const QString&, bool, const QString&) { return std::vector<std::wstring>(); };
    return window;
}

std::vector<std::wstring> DesktopWindowTest::all_data() const
{
    return {com::path_text(data_.image), com::path_text(data_.parcels), com::path_text(data_.roads),
            com::path_text(data_.wells)};
}

void DesktopWindowTest::press(MainWindow& window, int id)
{
    ASSERT_TRUE(window.action(id)) << id;
    window.action(id)->trigger();
}

void DesktopWindowTest::close_without_saving(MainWindow& window)
{
    ui::scripted_answers closing;
    // The answer must be queued first, because the question comes up inside close().
    closing.push(id_no);
    window.close();
}

void DesktopWindowTest::drag(MainWindow& window, QPoint from, QPoint to)
{
    MapCanvas* canvas = window.canvas();
    QMouseEvent down(QEvent::MouseButtonPress, from, canvas->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &down);
    // Qt reports a move with no button of its own; the held left button is in the second argument,
    // which is what makes it a drag.
    QMouseEvent move(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QMouseEvent up(QEvent::MouseButtonRelease, to, canvas->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(canvas, &up);
    window.settle();
}

}  // namespace framework::test
