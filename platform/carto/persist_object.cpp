/*
 * Turns objects into records and back in two ways, preferring named properties and falling back to
 * the object's own stream bytes as base64. On loading, the record decides the way: a "stream"
 * member selects the bytes, otherwise the object reads its members from the record. The stream
 * functions at the end wrap the property form as counted text, so that an object with properties
 * can also serve stream callers.
 */
#include "platform/carto/persist_object.h"

#include <limits>

#include "platform/carto/base64.h"
#include "platform/com/memory_stream.h"
#include "platform/com/stream_io.h"

namespace carto {

PersistNode save_object(IUnknown* object, PersistContext& context)
{
    if (!object)
        return {};
    auto record = PersistNode::record();
    if (auto* persist = com::query<IPersistProperties>(object)) {
        // An object must not save members called "class" or "stream" itself: the first would
        // replace the id set here, the second would send load_object down the stream branch.
        record.set("class", com::to_wstring(persist->GetClassID()));
        persist->SaveProperties(record, context);
        return record;
    }
    if (auto* stream_persist = com::query<IPersistStream>(object)) {
        auto stream = com::make<com::MemoryStream>();
        stream_persist->Save(stream, false);
        record.set("class", com::to_wstring(stream_persist->GetClassID()));
        record.set("stream", to_base64(stream->bytes()));
        return record;
    }
    _com_issue_errorex(E_NOINTERFACE, L"The object cannot be saved into a map document.");
}

IUnknownPtr load_object(const PersistReader& record, PersistContext& context)
{
    if (record.node().is_null())
        return nullptr;
    const GUID clsid = record.guid("class");
    IUnknownPtr object;
    // A COM error from creation becomes a format error, so the message tells which record in the
    // document named the class.
    try {
        object = com::create_instance(clsid);
    } catch (const _com_error& error) {
        record.fail(L"an object of class " + com::to_wstring(clsid) + L" cannot be made: " + error.Description());
    }
    if (record.has("stream")) {
        IPersistStreamPtr persist(object);
        const auto bytes = from_base64(record.text("stream"));
        if (!persist)
            record.fail(L"objects of class " + com::to_wstring(clsid) + L" cannot load a stream");
        if (!bytes)
            record.fail(L"\"stream\" must be base64 text");
        // Only COM errors are translated here; a PersistFormatError from the object passes through
        // as it is.
        try {
            persist->Load(com::make<com::MemoryStream>(*bytes));
        } catch (const _com_error& error) {
            record.fail(L"the object's stream is damaged: " + error.Description());
        }
        return object;
    }
    IPersistPropertiesPtr persist(object);
    if (!persist)
        record.fail(L"objects of class " + com::to_wstring(clsid) + L" cannot be read from a record");
    persist->LoadProperties(record, context);
    return object;
}

namespace {

std::string stream_text(IPersistProperties& object)
{
    auto record = PersistNode::record();
    PersistContext context;
    object.SaveProperties(record, context);
    return write_persist_text(record, false);
}

}  // namespace

void save_properties_to_stream(IPersistProperties& object, IStream* stream)
{
    if (!stream)
        _com_issue_errorex(E_POINTER, L"No stream to save the object into.");
    const auto text = stream_text(object);
    // The count in front has 32 bits; a longer text would have its count cut short and be read
    // back incomplete.
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        _com_issue_errorex(E_FAIL, L"The object is too large for a stream.");
    com::write_value(*stream, static_cast<std::uint32_t>(text.size()));
    stream->Write(text.data(), text.size());
}

void load_properties_from_stream(IPersistProperties& object, IStream* stream)
{
    if (!stream)
        _com_issue_errorex(E_POINTER, L"No stream to load the object from.");
    const auto size = com::read_value<std::uint32_t>(*stream);
    const auto bytes = com::read_bytes(*stream, size);
    // Covers both parsing and the object's own reading, so stream callers see a COM error for
    // either kind of damage.
    try {
        const auto record =
            read_persist_text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        PersistContext context;
        // The reader only points at the record, which therefore has to stay alive until
        // LoadProperties returns.
        object.LoadProperties(PersistReader(record), context);
    } catch (const PersistFormatError& error) {
        _com_issue_errorex(E_FAIL, L"The object's stream is damaged: " + error.message());
    }
}

std::uint64_t properties_stream_size(IPersistProperties& object)
{
    // Four bytes of count plus the text, which is built in full to be measured: an object that
    // saves no members gives "{}", so 6.
    return 4 + stream_text(object).size();
}

}  // namespace carto
