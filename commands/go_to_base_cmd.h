#pragma once
// What the go-to commands share: the extent of the map view in geographic
// coordinates (WGS 84) and in metres, the view's ground resolution, the
// number texts of the service addresses and the opening of an address in
// the desktop's web browser.
#include <string>

#include "config/config.h"
#include "config/go_to_config.h"
#include "platform/com/com_ptr.h"
#include "res/string_ids.h"

VK_INTERFACE(IEnvelope);
VK_INTERFACE(IMxDocument);
VK_INTERFACE(IApplication);

namespace velkor {

struct Bounds {
    double xmin = 0;
    double ymin = 0;
    double xmax = 0;
    double ymax = 0;
};

class GoToBaseCmd {
public:
    config::Config<config::GoToConfig, res::str::go_to, 10069> settings;

    // "%.12f" and "%i".
    static std::wstring to_text(double number);
    static std::wstring to_text(int number);
    // Hands the address to the desktop's web browser (http and https only),
    // after reloading the settings; false when it could not be opened.
    bool open_location(const std::wstring& url);
    // The map view's extent has a projected or geographic coordinate system.
    static bool has_known_coordinate_system(IMxDocument* document);
    // The envelope in WGS 84 degrees (X longitude, Y latitude), and in metres
    // of the World Equidistant Conic.
    static Bounds geographic_bounds(IEnvelope* envelope);
    static Bounds conic_bounds(IEnvelope* envelope);
    // Ground metres per pixel across a view `pixel_width` pixels wide
    // showing `visible`; 0 without a width.
    static double view_resolution(IEnvelope* visible, long pixel_width);
    // The viewer's range for the same view.
    static double view_range(IEnvelope* visible, long pixel_width);
    // The width in pixels of the application's map window; 0 without one.
    static long map_window_width(IApplication* application);
};

// The addresses of the two web map services for a view.
std::wstring google_maps_url(const Bounds& geographic);
// The zoom level (19 finest to 1 coarsest) for a ground resolution.
int microsoft_live_level(double metres_per_pixel);
std::wstring microsoft_live_url(const Bounds& geographic, int level);

}  // namespace velkor
