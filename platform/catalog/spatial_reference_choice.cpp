/*
 * Holds the current coordinate system and replaces it from what the user typed, pasted or picked.
 * A code and WKT text each become a candidate that take() checks against the two limits; a
 * projection file is read and passed on to use_wkt(). An empty message means the candidate was
 * accepted, and any other text is the reason to show.
 */
#include "platform/catalog/spatial_reference_choice.h"

#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geometry/spatial_reference.h"

namespace catalog {
namespace fs = std::filesystem;
namespace {

// Projection files are a few kilobytes; anything far larger is not one.
constexpr std::uintmax_t largest_projection_file = 1 << 20;

std::wstring trimmed(const std::wstring& text)
{
    const auto first = text.find_first_not_of(L" \t\r\n");
    // Blank text has to leave here, since substr() throws when it starts at npos.
    if (first == std::wstring::npos)
        return {};
    // For L"  ab " the first kept index is 2 and the last is 3, so 3 - 2 + 1 = 2 characters
    // remain.
    return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

std::wstring upper(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// An error may carry no description; the fallback keeps the message from being empty, which
// callers would read as success.
std::wstring description_of(const _com_error& error, const std::wstring& fallback)
{
    const std::wstring text = error.Description();
    return text.empty() ? fallback : text;
}

}  // namespace

spatial_reference_choice::spatial_reference_choice(ISpatialReferencePtr start) : current_(std::move(start))
{
    if (!current_)
        current_ = create_unknown_coordinate_system();
}

spatial_reference_choice::~spatial_reference_choice() = default;

std::wstring spatial_reference_choice::take(ISpatialReferencePtr candidate)
{
    if (!candidate)
        return L"No coordinate system was found.";
    // Converting to the other pointer type asks the object for that interface and gives null when
    // it lacks it.
    const bool projected = IProjectedCoordinateSystemPtr(candidate) != nullptr;
    const bool geographic = IGeographicCoordinateSystemPtr(candidate) != nullptr;
    if (projected_only && !projected)
        return L"Choose a projected coordinate system.";
    if (geographic_only && !geographic)
        return L"Choose a geographic coordinate system.";
    // Reached only after every check, so a refused candidate leaves the current reference in
    // place.
    current_ = std::move(candidate);
    return {};
}

std::wstring spatial_reference_choice::use_code(const std::wstring& typed)
{
    std::wstring text = upper(trimmed(typed));
    // The prefix is dropped and only the number is looked up: "epsg: 32633" is raised to "EPSG:
    // 32633" and then cut to "32633".
    for (const wchar_t* prefix : {L"EPSG:", L"ESRI:"}) {
        if (text.starts_with(prefix))
            text = trimmed(text.substr(std::wcslen(prefix)));
    }
    // Nine digits give at most 999999999, which fits a 32-bit long, so std::stol below cannot
    // overflow; the digit test also rules out signs and inner spaces.
    if (text.empty() || text.size() > 9 || text.find_first_not_of(L"0123456789") != std::wstring::npos)
        return L"\"" + trimmed(typed) +
            L"\" is not a coordinate system code: type a number such as 4326 or EPSG:32633.";
    const long code = std::stol(text);
    try {
        // The environment reports failure by throwing, while take() reports it by its text; both
        // end up as the returned message.
        return take(create_spatial_reference_environment()->CreateSpatialReference(code));
    } catch (const _com_error& error) {
        return description_of(error, L"There is no coordinate system with the code " + text + L".");
    }
}

std::wstring spatial_reference_choice::use_wkt(const std::wstring& typed)
{
    const std::wstring text = trimmed(typed);
    if (text.empty())
        return L"Paste the well-known text of a coordinate system first.";
    try {
        return take(create_spatial_reference_environment()->CreateESRISpatialReference(text));
    } catch (const _com_error& error) {
        return description_of(error, L"The text does not describe a coordinate system.");
    }
}

std::wstring spatial_reference_choice::use_projection_file(const std::wstring& path)
{
    const fs::path file = com::to_path(trimmed(path));
    std::error_code error;
    if (trimmed(path).empty())
        return L"Choose a projection file first.";
    // The error_code overload answers false for a path it cannot examine instead of throwing.
    if (!fs::is_regular_file(file, error))
        return L"The projection file \"" + trimmed(path) + L"\" does not exist.";
    // Checked before reading, so that a huge file picked by mistake is not loaded into memory.
    if (fs::file_size(file, error) > largest_projection_file)
        return L"\"" + trimmed(path) + L"\" is too large to be a projection file.";
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto text = com::wide_from_utf8(bytes);
    // The iterators read the stream's buffer directly, so the state tested here is the one left by
    // opening: a file that could not be opened ends here.
    if (!in.good() && !in.eof())
        return L"The projection file \"" + trimmed(path) + L"\" cannot be read.";
    if (!text)
        return L"The projection file \"" + trimmed(path) + L"\" is not text.";
    const std::wstring message = use_wkt(*text);
    return message.empty() ? message : L"\"" + trimmed(path) + L"\": " + message;
}

void spatial_reference_choice::use_unknown()
{
    // The unknown system is neither projected nor geographic, so under either limit the call
    // changes nothing, and no message says so.
    if (!projected_only && !geographic_only)
        current_ = create_unknown_coordinate_system();
}

std::wstring spatial_reference_choice::kind_text() const
{
    if (IProjectedCoordinateSystemPtr(current_))
        return L"Projected";
    if (IGeographicCoordinateSystemPtr(current_))
        return L"Geographic";
    return L"Unknown";
}

std::wstring spatial_reference_choice::name() const
{
    return current_->Name();
}

std::wstring spatial_reference_choice::code_text() const
{
    // The authority is judged from the number alone: 54027 lies in 53000 to 199999 and gives "ESRI
    // 54027", while 4326 gives "EPSG 4326". The prefix typed into use_code() plays no part.
    const long code = current_->FactoryCode();
    if (code <= 0)
        return {};
    // ESRI's own codes start where the EPSG range ends.
    return (code >= 53000 && code < 200000 ? L"ESRI " : L"EPSG ") + std::to_wstring(code);
}

std::wstring spatial_reference_choice::wkt() const
{
    // An object without this interface yields empty text instead of a null dereference.
    const IESRISpatialReferencePtr esri(current_);
    return esri ? esri->exportToESRISpatialReference() : std::wstring();
}

}  // namespace catalog
