/*
 * Keeps named values in a vector searched from the front, and streams them as a version, a count
 * and then name and value pairs. Load and Save must agree on that layout field by field. The dirty
 * flag is set by SetProperty and cleared by a completed Load or by a Save asked to clear it.
 */
#include "platform/com/property_set.h"

#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/com/memory_stream.h"
#include "platform/com/stream_io.h"
#include "platform/com/variant_stream.h"

namespace com {
namespace {

// write_value takes the field's width from this type, so it must match the 16-bit type that Load
// reads.
constexpr std::uint16_t format_version = 1;

const ClassRegistrar registrar(ClassInfo{
    CLSID_PropertySet, {}, {}, L"PropertySet Class", {}, false, creator<PropertySet>()});

IStream& checked(IStream* stream)
{
    if (!stream)
        _com_issue_errorex(E_POINTER, L"No stream for the property set.");
    return *stream;
}

}  // namespace

void PropertySet::SetProperty(const BSTR& name, const VARIANT& value)
{
    // Set even when the new value equals the old one, since the two are not compared.
    dirty_ = true;
    for (auto& [key, stored] : properties_) {
        if (key == name) {
            stored = value;
            return;
        }
    }
    properties_.emplace_back(name, value);
}

VARIANT PropertySet::GetProperty(const BSTR& name)
{
    for (const auto& [key, stored] : properties_)
        if (key == name)
            return stored;
    _com_issue_errorex(TYPE_E_ELEMENTNOTFOUND, L"The property set has no property '" + name + L"'.");
}

std::vector<std::pair<BSTR, VARIANT>> PropertySet::GetAllProperties()
{
    return properties_;
}

void PropertySet::Load(IStream* stream)
{
    IStream& in = checked(stream);
    const auto version = read_value<std::uint16_t>(in);
    if (version != format_version)
        _com_issue_errorex(E_FAIL, L"Unknown property set format " + std::to_wstring(version) + L".");
    const auto count = read_value<std::uint32_t>(in);
    // Nothing is reserved from the count, so a damaged one fails when the data runs out instead of
    // allocating up front. Repeated names are kept, and GetProperty then finds the first.
    std::vector<std::pair<BSTR, VARIANT>> loaded;
    for (std::uint32_t i = 0; i < count; ++i) {
        BSTR name = read_counted_string(in);
        VARIANT value = read_variant(in);
        loaded.emplace_back(std::move(name), std::move(value));
    }
    // Only a complete load replaces what the set held.
    properties_ = std::move(loaded);
    dirty_ = false;
}

void PropertySet::Save(IStream* stream, bool clear_dirty)
{
    IStream& out = checked(stream);
    write_value(out, format_version);
    write_value(out, static_cast<std::uint32_t>(properties_.size()));
    for (const auto& [name, value] : properties_) {
        write_counted_string(out, name);
        write_variant(out, value);
    }
    // Reached only after the writes have returned, so a save that throws leaves the flag as it
    // was.
    if (clear_dirty)
        dirty_ = false;
}

std::uint64_t PropertySet::GetSizeMax()
{
    // Exact: the size of what Save writes now.
    auto sink = make<MemoryStream>();
    const bool was_dirty = dirty_;
    // This costs a full save. An empty set gives 6 bytes: 2 for the version and 4 for the count.
    Save(sink, false);
    dirty_ = was_dirty;
    return sink->bytes().size();
}

}  // namespace com
