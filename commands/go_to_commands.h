#pragma once
// Go to Google Maps, Go to Microsoft Live, Go to Google Earth: the part of
// the world shown in the map view, opened in the web map service in the
// desktop's browser, or written as a placemark file that the desktop's
// program for KML files opens.
#include <filesystem>
#include <string>

#include "commands/go_to_base_cmd.h"

namespace velkor {

class CGoToGoogleMapsCmd : public GoToBaseCmd {
public:
    bool is_enabled(IApplication* application);
    void execute(IApplication* application);
};

class CGoToMicrosoftLiveCmd : public GoToBaseCmd {
public:
    bool is_enabled(IApplication* application);
    void execute(IApplication* application);
};

class CGoToGoogleEarthCmd : public GoToBaseCmd {
public:
    // Asks the desktop once whether a program opens KML files.
    CGoToGoogleEarthCmd();
    explicit CGoToGoogleEarthCmd(bool viewer_installed) : viewer_installed_(viewer_installed) {}

    bool is_enabled(IApplication* application);
    void execute(IApplication* application);
    // "velkor_synchr.kml" in a private folder of its own, made on first use.
    const std::filesystem::path& placemark_file_path();
    void write_placemark_file(double longitude, double latitude, double range);

private:
    bool viewer_installed_ = false;
    std::filesystem::path placemark_file_;
};

// Whether the desktop names a program for KML files.
bool kml_viewer_installed();

}  // namespace velkor
