/*
 * Turns factory codes and WKT text into spatial reference objects. A code is first resolved to a
 * GDAL definition, then its kind is checked against what the caller asked for, and only then is it
 * wrapped in an object. Text skips the code lookup and goes straight to the WKT parser. Failures
 * leave as E_INVALIDARG, and the factory keeps no state between calls.
 */
#include <string>

#include <ogr_spatialref.h>

#include "platform/com/com_error.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/spatial_reference_kinds.h"
#include "platform/geometry/spatial_reference_text.h"

namespace {

using spatial_reference_text::QuietGdalErrors;

// EPSG codes first, then ESRI's own (54027 and the like).
std::unique_ptr<OGRSpatialReference> definition_of_code(long code)
{
    const std::wstring failure = L"No spatial reference has the factory code " + std::to_wstring(code);
    if (code <= 0)
        _com_issue_errorex(E_INVALIDARG, failure);
    // Declared ahead of both lookups, because the message raised at the end is taken from it.
    QuietGdalErrors quiet;
    auto srs = std::make_unique<OGRSpatialReference>();
    if (srs->importFromEPSG(static_cast<int>(code)) == OGRERR_NONE)
        return srs;
    // The second lookup starts from a new object, so nothing left by the failed EPSG import can
    // mix into it. A number known to EPSG never gets this far.
    srs = std::make_unique<OGRSpatialReference>();
    const std::string esri_code = "ESRI:" + std::to_string(code);
    // SetFromUserInput accepts file names and URLs as well as codes; these options keep the lookup
    // to definitions.
    const char* const options[] = {"ALLOW_NETWORK_ACCESS=NO", "ALLOW_FILE_ACCESS=NO", nullptr};
    if (srs->SetFromUserInput(esri_code.c_str(), options) == OGRERR_NONE)
        return srs;
    _com_issue_errorex(E_INVALIDARG, quiet.last_message(failure));
}

class SpatialReferenceEnvironment final : public com::Object<ISpatialReferenceFactory> {
public:
    IGeographicCoordinateSystemPtr CreateGeographicCoordinateSystem(long code) override
    {
        auto srs = definition_of_code(code);
        // A valid code of the wrong kind is refused here: 4326 passes, while 3857 is projected and
        // raises the error.
        if (!srs->IsGeographic())
            _com_issue_errorex(
                E_INVALIDARG, L"The factory code " + std::to_wstring(code) + L" is not a geographic coordinate system");
        return make_geographic_coordinate_system(std::move(srs));
    }

    IProjectedCoordinateSystemPtr CreateProjectedCoordinateSystem(long code) override
    {
        auto srs = definition_of_code(code);
        if (!srs->IsProjected())
            _com_issue_errorex(E_INVALIDARG,
                               L"The factory code " + std::to_wstring(code) + L" is not a projected coordinate system");
        return make_projected_coordinate_system(std::move(srs));
    }

    ISpatialReferencePtr CreateSpatialReference(long code) override
    {
        auto srs = definition_of_code(code);
        // Stops codes that resolve but name another kind, such as a geocentric or vertical system.
        if (!srs->IsProjected() && !srs->IsGeographic())
            _com_issue_errorex(E_INVALIDARG,
                               L"The factory code " + std::to_wstring(code) +
                                   L" is neither a projected nor a geographic coordinate system");
        return make_spatial_reference(std::move(srs));
    }

    ISpatialReferencePtr CreateESRISpatialReference(const std::wstring& wkt) override
    {
        const std::string text = spatial_reference_text::to_utf8(wkt);
        // Text of nothing but blanks gets its own message instead of a parser error.
        if (text.find_first_not_of(" \t\r\n") == std::string::npos)
            _com_issue_errorex(E_INVALIDARG, L"The spatial reference text is empty");
        QuietGdalErrors quiet;
        auto srs = std::make_unique<OGRSpatialReference>();
        if (srs->importFromWkt(text.c_str()) != OGRERR_NONE)
            _com_issue_errorex(E_INVALIDARG, quiet.last_message(L"The spatial reference text is not valid WKT"));
        return make_spatial_reference(std::move(srs));
    }
};

}  // namespace

ISpatialReferenceFactoryPtr create_spatial_reference_environment()
{
    return com::make<SpatialReferenceEnvironment>();
}
