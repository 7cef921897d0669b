/*
 * Looks tools up by name in the tool registry, whose entries pair a descriptor with a creator
 * function. GetFunction uses the creator to make a tool, while the name methods use only the
 * descriptor and make none. Lookups by name go through registered(), so an unknown name ends as a
 * COM error instead of a null result. One shared factory object serves both the COM class
 * registration and direct callers.
 */
#include "geoprocessing/gp_function_factory.h"

#include "core/resource_text.h"
#include "geoprocessing/gp_tool_descriptor.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "res/string_ids.h"

namespace {

// Returns a reference into the registry itself, so nothing is copied and callers need no null
// check.
const gp_tool_registry_map::value_type& registered(const std::wstring& name)
{
    const auto found = gp_tool_registry().find(name);
    if (found == gp_tool_registry().end())
        _com_issue_errorex(
            E_FAIL, L"There is no tool named '" + name + L"' in " + velkor::load_string(res::str::factory_name) + L".");
    return *found;
}

// An id of 0 stands for no text and gives an empty string without a resource lookup.
std::wstring text(unsigned id)
{
    return id ? velkor::load_string(id) : std::wstring();
}

IGPNamePtr make_function_name(IGPFunctionFactory* factory, const gp_tool_descriptor& descriptor)
{
    IGPFunctionNamePtr name = gp::new_function_name();
    name->putref_Factory(factory);
    name->put_Name(std::wstring(L"VelkorPro_") + descriptor.name);
    name->put_DisplayName(text(descriptor.display_id));
    name->put_Category(text(descriptor.category_id));
    name->put_MinimumProduct(100);
    name->put_HelpContext(static_cast<long>(descriptor.help_id));
    name->put_HelpFile(L"");
    return name;
}

// Runs while the library's statics are initialised. The creator ignores its argument and returns
// the shared factory, so repeated activations get the same object.
const com::ClassRegistrar registrar(com::ClassInfo{
    CLSID_GpVelkorFunctionFactory,
    L"VelkorPro.GpVelkorFunctionFactory",
    {},
    L"GpVelkorFunctionFactory Class",
    {CATID_GPFunctionFactories},
    false,
    [](IUnknown*) { return IUnknownPtr(gp_velkor_function_factory()); }});

}  // namespace

IUIDPtr CGpVelkorFunctionFactory::CLSID()
{
    IUIDPtr uid = com::make<com::UID>();
    // The same text as CLSID_GpVelkorFunctionFactory in the header; the two have to change
    // together.
    uid->put_Value(VARIANT(L"{96063DB3-3C11-47DF-8B79-8E3DEAA67065}"));
    return uid;
}

std::wstring CGpVelkorFunctionFactory::Name()
{
    return velkor::load_string(res::str::factory_name);
}

std::wstring CGpVelkorFunctionFactory::Alias()
{
    return Name();
}

IGPFunctionPtr CGpVelkorFunctionFactory::GetFunction(const std::wstring& name)
{
    const auto& entry = registered(name);
    // The creator receives this factory, and a null result becomes an error below, so callers get
    // a tool or an exception.
    IGPFunctionPtr tool = entry.second.second(this);
    if (!tool)
        _com_issue_errorex(E_FAIL, L"The tool '" + name + L"' could not be made.");
    return tool;
}

IGPNamePtr CGpVelkorFunctionFactory::GetFunctionName(const std::wstring& name)
{
    return make_function_name(this, *registered(name).second.first);
}

IEnumGPNamePtr CGpVelkorFunctionFactory::GetFunctionNames()
{
    IArrayPtr names = gp::new_array();
    for (const auto& entry : gp_tool_registry())
        names->Add(make_function_name(this, *entry.second.first));
    return gp::new_enum_gp_name(names);
}

IUnknownPtr CGpVelkorFunctionFactory::GetFunctionEnvironments()
{
    return nullptr;
}

IGPFunctionFactoryPtr gp_velkor_function_factory()
{
    // Made on the first call; the static pointer holds a reference, so the object outlives the
    // callers' own pointers.
    static const IGPFunctionFactoryPtr factory = com::make<CGpVelkorFunctionFactory>();
    return factory;
}
