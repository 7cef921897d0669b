#pragma once
// Persisted objects inside a record: the object's class id under "class"
// and its own members beside it, or, for an object that only saves itself
// into a stream, its stream bytes under "stream". Loading creates the class
// through the process's class registry and lets the object read itself.
#include <string>

#include "platform/carto/ipersist_properties.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/com/persist_stream.h"

namespace carto {

// A null node for a null object. An object that cannot save itself raises
// _com_error E_NOINTERFACE.
PersistNode save_object(IUnknown* object, PersistContext& context);

// A null object for a null node; PersistFormatError for an unknown class or a
// damaged record.
IUnknownPtr load_object(const PersistReader& record, PersistContext& context);

// The object of member `key` (null when absent) as interface I; an object of
// another kind raises PersistFormatError naming `what` it should have been.
template <class I>
com::ptr<I> load_member(const PersistReader& parent, std::string_view key, const wchar_t* what, PersistContext& context)
{
    const auto child = parent.optional_child(key);
    if (!child)
        return nullptr;
    com::ptr<I> typed(load_object(*child, context));
    if (!typed)
        child->fail(std::wstring(L"is not ") + what);
    return typed;
}

// The record form inside an object stream: a 32-bit byte count, then the
// record as compact UTF-8 text. Paths are saved absolute.
void save_properties_to_stream(IPersistProperties& object, IStream* stream);
void load_properties_from_stream(IPersistProperties& object, IStream* stream);
std::uint64_t properties_stream_size(IPersistProperties& object);

// Enters a class of the map model into the process's class registry when
// the library loads.
template <class T>
struct PersistClassRegistrar {
    PersistClassRegistrar(const CLSID& clsid, const wchar_t* name)
        : registrar({clsid, {}, {}, std::wstring(name) + L" Class", {}, false, com::creator<T>()})
    {
    }
    com::ClassRegistrar registrar;
};

}  // namespace carto
