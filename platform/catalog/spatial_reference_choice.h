#pragma once
// The state behind the spatial-reference dialog, free of any window: the
// reference being edited and the ways to replace it (a code, WKT text, a
// projection file, the unknown coordinate system).
#include <string>

#include "platform/geometry/fwd.h"

namespace catalog {

class spatial_reference_choice {
public:
    // Starts from `start`, or from the unknown coordinate system when null.
    explicit spatial_reference_choice(ISpatialReferencePtr start);
    ~spatial_reference_choice();

    const ISpatialReferencePtr& current() const { return current_; }

    // Each returns "" when it replaced the reference, else why it did not
    // (the reference stays as it was).
    // "32633", "EPSG:32633" or "ESRI:54027".
    std::wstring use_code(const std::wstring& text);
    std::wstring use_wkt(const std::wstring& text);
    // A projection file (".prj"): its WKT text.
    std::wstring use_projection_file(const std::wstring& path);
    void use_unknown();

    // "Projected", "Geographic" or "Unknown".
    std::wstring kind_text() const;
    std::wstring name() const;
    // "EPSG 32633"-style text; "" without a code.
    std::wstring code_text() const;
    // The ESRI WKT; "" for the unknown coordinate system.
    std::wstring wkt() const;

    // Limits of the dialog's create and edit calls.
    bool projected_only = false;
    bool geographic_only = false;

private:
    std::wstring take(ISpatialReferencePtr candidate);

    ISpatialReferencePtr current_;
};

}  // namespace catalog
