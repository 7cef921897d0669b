/*
 * Keeps an ordered list of fields, each paired with a shared legend entry that holds its alias and
 * symbol. Access by index passes check_index first, so a bad index raises an error before the list
 * is touched. Saving and loading put the field name and its entry in one record.
 */
#include "platform/carto/renderer_field_list.h"

#include "platform/carto/renderer_object.h"

namespace carto {

std::wstring RendererFieldList::field(long index) const
{
    check_index(index, fields_.size(), L"field");
    return fields_[index].name;
}

void RendererFieldList::put_field(long index, const std::wstring& name)
{
    check_index(index, fields_.size(), L"field");
    // The alias is left alone: a field added as "POP" without an alias and renamed "POP2" is still
    // labelled "POP".
    fields_[index].name = name;
}

std::wstring RendererFieldList::alias(long index) const
{
    check_index(index, fields_.size(), L"field");
    return fields_[index].entry->label;
}

void RendererFieldList::put_alias(long index, const std::wstring& alias)
{
    check_index(index, fields_.size(), L"field");
    fields_[index].entry->label = alias;
}

void RendererFieldList::add(const std::wstring& name, const std::wstring& alias)
{
    auto entry = std::make_shared<LegendEntry>();
    // An empty alias falls back to the field name, so that the legend has a text to show.
    entry->label = alias.empty() ? name : alias;
    fields_.push_back({name, std::move(entry)});
}

void RendererFieldList::remove(const std::wstring& name)
{
    // Removes every field of that name, comparing case exactly; an unknown name changes nothing.
    std::erase_if(fields_, [&](const Field& f) { return f.name == name; });
}

ISymbolPtr RendererFieldList::symbol(long index) const
{
    check_index(index, fields_.size(), L"field");
    return fields_[index].entry->symbol;
}

void RendererFieldList::put_symbol(long index, ISymbol* symbol)
{
    check_index(index, fields_.size(), L"field");
    fields_[index].entry->symbol = symbol;
}

std::vector<std::wstring> RendererFieldList::names() const
{
    std::vector<std::wstring> names;
    for (const auto& field : fields_)
        names.push_back(field.name);
    return names;
}

std::vector<LegendEntryPtr> RendererFieldList::entries() const
{
    std::vector<LegendEntryPtr> entries;
    for (const auto& field : fields_)
        entries.push_back(field.entry);
    return entries;
}

PersistNode RendererFieldList::save(PersistContext& context) const
{
    auto list = PersistNode::list();
    for (const auto& field : fields_) {
        auto item = field.entry->save(context);
        // Added to the entry's own record, which is why load() reads the name and the entry from
        // the same item.
        item.set("field", field.name);
        list.append(std::move(item));
    }
    return list;
}

void RendererFieldList::load(const PersistReader& parent, std::string_view key, PersistContext& context)
{
    // Filled apart and moved in at the end, so an item that raises leaves the present list intact.
    std::vector<Field> fields;
    for (const auto& item : parent.list(key))
        fields.push_back({item.text("field"), LegendEntry::load(item, context)});
    fields_ = std::move(fields);
}

}  // namespace carto
