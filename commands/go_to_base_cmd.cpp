/*
 * Measures the visible extent for the go-to commands and turns it into the addresses of the two
 * web map services. An extent is projected into degrees for the address texts or into metres for
 * the ground resolution, and the resolution in turn gives a zoom level or a viewer's range. The
 * methods keep no state between calls; a caller passes the bounds of one step on to the next.
 */
#include "commands/go_to_base_cmd.h"

#include <array>
#include <cstdio>

#include "core/desktop_window.h"
#include "platform/carto/imx_document.h"
#include "platform/framework/iapplication.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/ui/classes/shell_services.h"

namespace velkor {

namespace {

constexpr long wgs84_code = 4326;
constexpr long world_equidistant_conic_code = 54027;

// Ground resolutions of the zoom levels, finest first (metres per pixel).
constexpr std::array<double, 19> live_resolutions = {
    0.18288,  0.42672,  0.6096,   1.524,    3.048,    6.437376, 10.72896, 26.8224, 53.6448, 107.2896,
    214.5792, 429.1584, 858.3168, 1609.344, 3218.688, 6437.376, 10728.96, 26822.4, 75102.72};

Bounds projected_bounds(IEnvelope* envelope, ISpatialReference* reference)
{
    // Project changes the envelope it is called on, so a clone is projected and the caller's
    // extent stays in its own coordinate system.
    IEnvelopePtr copy(IClonePtr(envelope)->Clone());
    copy->Project(reference);
    return {copy->XMin(), copy->YMin(), copy->XMax(), copy->YMax()};
}

}  // namespace

std::wstring GoToBaseCmd::to_text(double number)
{
    // The longest double in this format has a sign, 309 digits, the point and 12 decimals, which
    // fits in 512 characters.
    wchar_t buffer[512];
    std::swprintf(buffer, 512, L"%.12f", number);
    return buffer;
}

std::wstring GoToBaseCmd::to_text(int number)
{
    return std::to_wstring(number);
}

bool GoToBaseCmd::open_location(const std::wstring& url)
{
    // The desktop's browser decides about windows; the setting is read as
    // the other commands read theirs.
    settings.load();
    return ui::open_url(url);
}

bool GoToBaseCmd::has_known_coordinate_system(IMxDocument* document)
{
    if (!document)
        return false;
    IActiveViewPtr view = document->ActiveView();
    IEnvelopePtr extent = view ? view->Extent() : nullptr;
    ISpatialReferencePtr reference = extent ? extent->SpatialReference() : nullptr;
    // An extent whose reference is missing, or is neither of these two kinds, cannot be projected
    // to degrees and gives false.
    return IProjectedCoordinateSystemPtr(reference) || IGeographicCoordinateSystemPtr(reference);
}

Bounds GoToBaseCmd::geographic_bounds(IEnvelope* envelope)
{
    return projected_bounds(envelope,
                            create_spatial_reference_environment()->CreateGeographicCoordinateSystem(wgs84_code));
}

Bounds GoToBaseCmd::conic_bounds(IEnvelope* envelope)
{
    return projected_bounds(
        envelope,
        create_spatial_reference_environment()->CreateProjectedCoordinateSystem(world_equidistant_conic_code));
}

double GoToBaseCmd::view_resolution(IEnvelope* visible, long pixel_width)
{
    if (!visible || pixel_width <= 0)
        return 0;
    const Bounds metres = conic_bounds(visible);
    return (metres.xmax - metres.xmin) / pixel_width;
}

double GoToBaseCmd::view_range(IEnvelope* visible, long pixel_width)
{
    // At 1.4 metres per pixel the range is 1.4 * 100 / 0.14 = 1000. A missing extent or width
    // gives 0 here too.
    return view_resolution(visible, pixel_width) * 100 / 0.14;
}

long GoToBaseCmd::map_window_width(IApplication* application)
{
    return application ? desktop::map_width(application->hWnd()) : 0;
}

std::wstring google_maps_url(const Bounds& g)
{
    using T = GoToBaseCmd;
    // Latitude goes before longitude in both pairs: X 10 to 14 and Y 50 to 52 give the centre
    // 51,12 and the span 2,4.
    return L"https://maps.google.com/maps?&t=k&hl=en&ll=" + T::to_text((g.ymin + g.ymax) * 0.5) + L"," +
        T::to_text((g.xmin + g.xmax) * 0.5) + L"&spn=" + T::to_text(g.ymax - g.ymin) + L"," +
        T::to_text(g.xmax - g.xmin);
}

int microsoft_live_level(double metres_per_pixel)
{
    // Takes the first listed resolution that is not finer than the view's, so the whole view fits.
    // For 0.5 the search stops at 0.6096, index 2, which is level 19 - 2 = 17. The bound on the
    // index keeps views coarser than the last entry at level 1.
    std::size_t i = 0;
    while (i < live_resolutions.size() - 1 && live_resolutions[i] < metres_per_pixel)
        ++i;
    return static_cast<int>(live_resolutions.size() - i);
}

std::wstring microsoft_live_url(const Bounds& g, int level)
{
    using T = GoToBaseCmd;
    return L"https://maps.live.com/default.aspx?v=2&cp=" + T::to_text((g.ymin + g.ymax) * 0.5) + L"~" +
        T::to_text((g.xmin + g.xmax) * 0.5) + L"&lvl=" + T::to_text(level) +
        L"&style=h&tilt=-90&dir=0&trfc=1&encType=1&alt=-1000";
}

}  // namespace velkor
