#pragma once
// Persisted objects inside a record: the object's class id under "class"
// and its own members beside it. Loading creates the class (it must have been
// entered with register_persist_class) and lets the object read itself.
#include <functional>
#include <string>

#include "platform/carto/ipersist_properties.h"
#include "platform/com/com_error.h"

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
com::ptr<I> load_member(const PersistReader& parent, std::string_view key, const wchar_t* what,
                        PersistContext& context)
{
    const auto child = parent.optional_child(key);
    if (!child)
        return nullptr;
    com::ptr<I> typed(load_object(*child, context));
    if (!typed)
        child->fail(std::wstring(L"is not ") + what);
    return typed;
}

// Makes the classes of the map model known to load_object. Registration at
// library load time; a second registration of a class id is ignored.
void register_persist_class(const CLSID& clsid, std::function<IUnknownPtr()> create);
IUnknownPtr create_persist_object(const CLSID& clsid);

template <class T>
struct PersistClassRegistrar {
    explicit PersistClassRegistrar(const CLSID& clsid)
    {
        register_persist_class(clsid, [] { return IUnknownPtr(com::make<T>()); });
    }
};

}  // namespace carto
