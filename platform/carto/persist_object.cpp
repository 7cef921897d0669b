#include "platform/carto/persist_object.h"

#include <map>
#include <mutex>
#include <tuple>

namespace carto {

namespace {

struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const
    {
        return std::tie(a.Data1, a.Data2, a.Data3, a.Data4) < std::tie(b.Data1, b.Data2, b.Data3, b.Data4);
    }
};

struct PersistClasses {
    std::mutex mutex;
    std::map<GUID, std::function<IUnknownPtr()>, GuidLess> creators;
};

PersistClasses& persist_classes()
{
    static PersistClasses classes;
    return classes;
}

}  // namespace

void register_persist_class(const CLSID& clsid, std::function<IUnknownPtr()> create)
{
    auto& classes = persist_classes();
    std::lock_guard lock(classes.mutex);
    classes.creators.emplace(clsid, std::move(create));
}

IUnknownPtr create_persist_object(const CLSID& clsid)
{
    std::function<IUnknownPtr()> create;
    {
        auto& classes = persist_classes();
        std::lock_guard lock(classes.mutex);
        const auto found = classes.creators.find(clsid);
        if (found != classes.creators.end())
            create = found->second;
    }
    return create ? create() : nullptr;
}

PersistNode save_object(IUnknown* object, PersistContext& context)
{
    if (!object)
        return {};
    auto* persist = com::query<IPersistProperties>(object);
    if (!persist)
        _com_issue_errorex(E_NOINTERFACE, L"The object cannot be saved into a map document.");
    auto record = PersistNode::record();
    record.set("class", com::to_wstring(persist->GetClassID()));
    persist->SaveProperties(record, context);
    return record;
}

IUnknownPtr load_object(const PersistReader& record, PersistContext& context)
{
    if (record.node().is_null())
        return nullptr;
    const GUID clsid = record.guid("class");
    auto object = create_persist_object(clsid);
    IPersistPropertiesPtr persist(object);
    if (!persist)
        record.fail(L"the class " + com::to_wstring(clsid) + L" is unknown");
    persist->LoadProperties(record, context);
    return object;
}

}  // namespace carto
