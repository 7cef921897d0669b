#pragma once
// The Identify Pro results window as the tool sees it: the tool hands it the
// document and every click or drag in device pixels. The window itself lives
// in the windows library of the Identify tools, loaded on first use, so
// that this library stays free of the GUI.
#include <memory>

#include "platform/carto/imx_document.h"
#include "platform/framework/iapplication.h"

class QWidget;

namespace velkor {

class IdentifyWindow {
public:
    virtual ~IdentifyWindow() = default;

    // Follows the document's focus map: layer choice, search tolerance,
    // location format.
    virtual void refresh_layers(IMxDocument* document) = 0;
    // shift: 1 SHIFT, 2 CTRL, 4 ALT; earlier results stay only for SHIFT alone.
    virtual void identify_point(long x, long y, long shift) = 0;
    // (x1, y1) where the button was released, (x2, y2) where it was pressed.
    virtual void identify_rect(long x1, long y1, long x2, long y2, long shift) = 0;
    virtual void set_location(long x, long y) = 0;
    // The map window the following clicks and drags come from: another
    // window's map (a catalog preview) is identified in place of the
    // document's focus map until null names the document's window again.
    virtual void use_map_window(QWidget* map_window) = 0;
    // Back to the start text, without results.
    virtual void reset() = 0;
    virtual void refresh_selection_marks() = 0;
    virtual void show() = 0;
    virtual bool is_visible() const = 0;
};

// The window for the application's main window (hidden until shown).
// Raises velkor::exception when the windows library cannot be loaded.
std::unique_ptr<IdentifyWindow> create_identify_window(IApplication* application);

}  // namespace velkor

// The entry of the Identify tools' windows library: the window, created hidden.
extern "C" velkor::IdentifyWindow* velkor_create_identify_window(IApplication* application);
