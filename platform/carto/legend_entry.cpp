/*
 * Wraps legend entries in COM objects and converts them to and from records. A group holds shared
 * pointers to the entries and makes a class object around one of them on demand; edits go straight
 * into the entry, with no step to write them back.
 */
#include "platform/carto/legend_entry.h"

#include "platform/carto/legend_entry_properties.h"
#include "platform/carto/persist_object.h"

namespace carto {

namespace {

class LegendClass final : public com::Object<LegendEntryProperties<ILegendClass>> {
public:
    // entry_ belongs to the base class, so it is set in the body and not in the initializer list.
    explicit LegendClass(LegendEntryPtr entry) { entry_ = std::move(entry); }
};

class LegendGroup final : public com::Object<ILegendGroup> {
public:
    LegendGroup(std::wstring heading, std::vector<LegendEntryPtr> entries)
        : heading_(std::move(heading)), entries_(std::move(entries))
    {
    }

    std::wstring Heading() override { return heading_; }
    // The heading is this group's own copy, unlike the entries, so a change stays in this object.
    void put_Heading(const std::wstring& heading) override { heading_ = heading; }
    long ClassCount() override { return static_cast<long>(entries_.size()); }
    ILegendClassPtr Class(long index) override
    {
        if (index < 0 || index >= ClassCount())
            _com_issue_errorex(E_INVALIDARG, L"There is no legend class " + std::to_wstring(index) + L".");
        // Each call makes a new object: two calls for index 0 give different objects that edit the
        // same entry.
        return com::make<LegendClass>(entries_[index]);
    }

private:
    std::wstring heading_;
    std::vector<LegendEntryPtr> entries_;
};

}  // namespace

ILegendGroupPtr make_legend_group(std::wstring heading, std::vector<LegendEntryPtr> entries)
{
    return com::make<LegendGroup>(std::move(heading), std::move(entries));
}

PersistNode LegendEntry::save(PersistContext& context) const
{
    auto record = PersistNode::record();
    record.set("symbol", save_object(symbol, context));
    // Empty texts are left out; load() reads a missing one as empty.
    if (!label.empty())
        record.set("label", label);
    if (!description.empty())
        record.set("description", description);
    return record;
}

LegendEntryPtr LegendEntry::load(const PersistReader& record, PersistContext& context)
{
    auto entry = std::make_shared<LegendEntry>();
    entry->symbol = load_symbol_member(record, "symbol", context);
    entry->label = record.text_or("label", L"");
    entry->description = record.text_or("description", L"");
    return entry;
}

ISymbolPtr load_symbol_member(const PersistReader& parent, std::string_view key, PersistContext& context)
{
    return load_member<ISymbol>(parent, key, L"a symbol", context);
}

}  // namespace carto
