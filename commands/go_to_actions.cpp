/*
 * Shows the place in the current map view in a web map or in the desktop's KML program. The
 * commands take the active view's extent and turn it into geographic bounds; two build a web
 * address from them, and the third writes a placemark file and opens that. Being enabled depends
 * on the map's coordinate system, not on the extent, so execute() checks the extent itself and
 * quietly does nothing without one.
 */
#include "commands/go_to_actions.h"

#include "core_ui/message_box.h"
#include "core/resource_text.h"
#include "platform/carto/imx_document.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/framework/iapplication.h"
#include "platform/com/com_error.h"
#include "platform/desktop/desktop_entries.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry.h"
#include "platform/ui/classes/shell_services.h"
#include "platform/ui/message_box_style.h"
#include "platform/win/temp_files.h"
#include "platform/xml/document.h"
#include "res/string_ids.h"

namespace velkor {

namespace {

// A null application gives a null document, which the callers pass on or test.
IMxDocumentPtr map_document(IApplication* application)
{
    return application ? IMxDocumentPtr(application->Document()) : nullptr;
}

// The extent of the map view, when there is one to show.
IEnvelopePtr view_extent(IApplication* application)
{
    // Null is carried through each step, and an empty extent is turned into null too, so the
    // callers need one test only.
    IMxDocumentPtr document = map_document(application);
    IActiveViewPtr view = document ? document->ActiveView() : nullptr;
    IEnvelopePtr extent = view ? view->Extent() : nullptr;
    return extent && !extent->IsEmpty() ? extent : nullptr;
}

}  // namespace

// Asks for a default program for the KML media type, so whichever program is registered for it
// will do.
bool kml_viewer_installed()
{
    return desktop::has_default_application("application/vnd.google-earth.kml+xml", desktop::program_query_ms);
}

bool GoToGoogleMaps::is_enabled(IApplication* application)
{
    return has_known_coordinate_system(map_document(application));
}

void GoToGoogleMaps::execute(IApplication* application)
{
    IEnvelopePtr extent = view_extent(application);
    if (!extent)
        return;
    open_location(google_maps_url(geographic_bounds(extent)));
}

bool GoToMicrosoftLive::is_enabled(IApplication* application)
{
    return has_known_coordinate_system(map_document(application));
}

void GoToMicrosoftLive::execute(IApplication* application)
{
    IEnvelopePtr extent = view_extent(application);
    if (!extent)
        return;
    // The resolution is worked out from the view's own extent and the window's width, before the
    // conversion to geographic bounds; the map level follows from it.
    const double resolution = view_resolution(extent, map_window_width(application));
    open_location(microsoft_live_url(geographic_bounds(extent), microsoft_live_level(resolution)));
}

bool GoToGoogleEarth::is_enabled(IApplication* application)
{
    // Unset until the first execute(), and taken as true until then, so that polling the enabled
    // state never runs the query. Once the viewer was found missing, the command stays disabled
    // for this object.
    return viewer_installed_.value_or(true) && has_known_coordinate_system(map_document(application));
}

const std::filesystem::path& GoToGoogleEarth::placemark_file_path()
{
    // The folder is made on first use and its path kept, so later runs overwrite the same file
    // instead of leaving a new one each time.
    if (placemark_file_.empty())
        placemark_file_ = win::create_unique_folder(win::user_temp_directory(), L"velkor-goto-") / "velkor_synchr.kml";
    return placemark_file_;
}

void GoToGoogleEarth::write_placemark_file(double longitude, double latitude, double range)
{
    xml::Document document;
    xml::Element kml = document.create_element(L"kml");
    document.set_document_element(kml);
    // append_child() returns the element it added, so the chain ends at LookAt, which lies inside
    // Placemark.
    xml::Element look_at =
        kml.append_child(document.create_element(L"Placemark")).append_child(document.create_element(L"LookAt"));
    look_at.append_child(document.create_element(L"longitude")).set_text(to_text(longitude));
    look_at.append_child(document.create_element(L"latitude")).set_text(to_text(latitude));
    look_at.append_child(document.create_element(L"range")).set_text(to_text(range));
    // Raising here keeps execute() from opening a missing or outdated file.
    if (!document.save_file(placemark_file_path()))
        _com_issue_errorex(E_FAIL,
                           L"The placemark file " + com::path_text(placemark_file_path()) + L" could not be written.");
}

void GoToGoogleEarth::execute(IApplication* application)
{
    // Asked once; the answer is kept for later runs and for is_enabled().
    if (!viewer_installed_)
        viewer_installed_ = kml_viewer_installed();
    if (!*viewer_installed_) {
        message_box(load_string(res::str::no_viewer_text), MB_ICONEXCLAMATION);
        return;
    }
    IEnvelopePtr extent = view_extent(application);
    if (!extent)
        return;
    const Bounds g = geographic_bounds(extent);
    const double range = view_range(extent, map_window_width(application));
    // The placemark looks at the middle of the bounds: 10 to 20 in longitude and 40 to 50 in
    // latitude give 15 and 45.
    write_placemark_file((g.xmin + g.xmax) * 0.5, (g.ymin + g.ymax) * 0.5, range);
    // The desktop's program for KML files opens the placemark; no command line is run.
    const std::string file = desktop::services().file_url(placemark_file_path().string(), {}, false);
    // The earlier check does not ensure that opening works, so a failure here shows the same
    // message.
    if (!ui::open_url(com::wide_from_utf8_replacing(file)))
        message_box(load_string(res::str::no_viewer_text), MB_ICONEXCLAMATION);
}

}  // namespace velkor
