#pragma once
// What the go-to commands do: the part of the world shown in the map view,
// opened in a web map service (Google Maps, Microsoft Live) in the desktop's
// browser, or written as a placemark file that the desktop's program for
// KML files (Google Earth) opens.
#include <filesystem>
#include <optional>
#include <string>

#include "commands/go_to_base_cmd.h"

namespace velkor {

class GoToGoogleMaps : public GoToBaseCmd {
public:
    bool is_enabled(IApplication* application);
    void execute(IApplication* application);
};

class GoToMicrosoftLive : public GoToBaseCmd {
public:
    bool is_enabled(IApplication* application);
    void execute(IApplication* application);
};

class GoToGoogleEarth : public GoToBaseCmd {
public:
    // Asks the desktop whether a program opens KML files at the first use,
    // not when made: the host makes every command at its start.
    GoToGoogleEarth() = default;
    explicit GoToGoogleEarth(bool viewer_installed) : viewer_installed_(viewer_installed) {}

    bool is_enabled(IApplication* application);
    void execute(IApplication* application);
    // "velkor_synchr.kml" in a private folder of its own, made on first use.
    const std::filesystem::path& placemark_file_path();
    void write_placemark_file(double longitude, double latitude, double range);

private:
    // Unknown until the command is first used.
    std::optional<bool> viewer_installed_;
    std::filesystem::path placemark_file_;
};

// Whether the desktop names a program for KML files.
bool kml_viewer_installed();

}  // namespace velkor
