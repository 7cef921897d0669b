#pragma once
// What a map document file holds, read or about to be written as a whole,
// so that a failed open leaves the open document as it was.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/carto/imap.h"
#include "platform/com/guid.h"

namespace carto {

// The data an extension of the application saved into the document.
struct ExtensionStream {
    CLSID clsid;
    std::vector<std::uint8_t> bytes;
};

// A dockable window of the application as the document last showed it.
struct DockableWindowState {
    std::wstring uid;
    bool visible = true;
    // "left", "right", "top", "bottom" or "floating".
    std::wstring dock = L"right";
};

struct DocumentContents {
    std::wstring title;
    std::vector<IMapPtr> maps;
    long focus_map = 0;
    long search_tolerance_pixels = 3;
    std::vector<ExtensionStream> extension_streams;
    std::vector<DockableWindowState> dockable_windows;
    // What could not be restored on opening (data sources that are missing).
    std::vector<std::wstring> notes;
};

}  // namespace carto
