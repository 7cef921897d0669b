/*
 * Picks a feature's symbol by joining its field values into one key and looking that key up among
 * the listed values. Each value owns a legend entry with symbol and label, and the legend shares
 * these entries with the renderer. Values are unique, which AddValue and LoadProperties both
 * enforce, so at most one entry fits a key. A key without an entry gets the default symbol if that
 * is switched on, otherwise null.
 */
#include "platform/carto/unique_value_renderer.h"

#include <algorithm>

namespace carto {

namespace {
const PersistClassRegistrar<UniqueValueRenderer> registrar(CLSID_UniqueValueRenderer, L"UniqueValueRenderer");
constexpr long max_fields = 3;
}  // namespace

// Starts with one field whose name is still empty, and with a default entry, as later code uses
// default_ without a null test.
UniqueValueRenderer::UniqueValueRenderer() : fields_(1), default_(std::make_shared<LegendEntry>()) {}

void UniqueValueRenderer::put_FieldCount(long count)
{
    if (count < 0 || count > max_fields)
        _com_issue_errorex(E_INVALIDARG, L"A unique value renderer reads 0 to 3 fields.");
    // Shrinking drops names from the end and growing adds empty ones: A, B becomes A at count 1,
    // and A, B and an empty name at count 3.
    fields_.resize(static_cast<std::size_t>(count));
}

std::wstring UniqueValueRenderer::Field(long index)
{
    check_index(index, fields_.size(), L"field");
    return fields_[index];
}

void UniqueValueRenderer::put_Field(long index, const std::wstring& name)
{
    check_index(index, fields_.size(), L"field");
    fields_[index] = name;
}

std::wstring UniqueValueRenderer::Value(long index)
{
    check_index(index, values_.size(), L"value");
    return values_[index].value;
}

// Compares exactly, case included, and raises when nothing fits, so callers use the result without
// a test. The reference holds only until values_ next changes.
UniqueValueRenderer::ValueEntry& UniqueValueRenderer::find_value(const std::wstring& value)
{
    for (auto& entry : values_) {
        if (entry.value == value)
            return entry;
    }
    _com_issue_errorex(E_INVALIDARG, L"The renderer has no value \"" + value + L"\".");
}

void UniqueValueRenderer::AddValue(const std::wstring& value, const std::wstring& heading, ISymbol* symbol)
{
    if (std::any_of(values_.begin(), values_.end(), [&](const ValueEntry& e) { return e.value == value; }))
        _com_issue_errorex(E_INVALIDARG, L"The renderer has the value \"" + value + L"\" already.");
    auto entry = std::make_shared<LegendEntry>();
    entry->symbol = symbol;
    // The label starts as the value; changing it later does not affect matching.
    entry->label = value;
    values_.push_back({value, heading, std::move(entry)});
}

void UniqueValueRenderer::RemoveValue(const std::wstring& value)
{
    // Called only for its error: erase_if alone would pass over an unknown value in silence.
    find_value(value);
    std::erase_if(values_, [&](const ValueEntry& e) { return e.value == value; });
}

ISymbolPtr UniqueValueRenderer::Symbol(const std::wstring& value)
{
    return find_value(value).entry->symbol;
}

void UniqueValueRenderer::put_Symbol(const std::wstring& value, ISymbol* symbol)
{
    find_value(value).entry->symbol = symbol;
}

std::wstring UniqueValueRenderer::Label(const std::wstring& value)
{
    return find_value(value).entry->label;
}

void UniqueValueRenderer::put_Label(const std::wstring& value, const std::wstring& label)
{
    find_value(value).entry->label = label;
}

ISymbolPtr UniqueValueRenderer::SymbolByFeature(IFeature* feature)
{
    std::wstring key;
    // With two fields reading Road and Open and the delimiter ", ", the key is "Road, Open". A
    // listed value must be spelt the same way, so changing the delimiter or the field order stops
    // such values from matching. With no fields the key is empty.
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (i > 0)
            key += delimiter_;
        key += value_key(feature_value(feature, fields_[i]));
    }
    for (const auto& entry : values_) {
        if (entry.value == key)
            return entry.entry->symbol;
    }
    return use_default_ ? default_->symbol : nullptr;
}

std::vector<std::wstring> UniqueValueRenderer::referenced_fields() const
{
    // A copy, so the two extra names do not join the fields that make up the key. They are added
    // even when empty.
    auto fields = fields_;
    fields.push_back(rotation_field_);
    fields.push_back(transparency_field_);
    return fields;
}

std::vector<LegendEntryPtr> UniqueValueRenderer::legend_entries() const
{
    std::vector<LegendEntryPtr> entries;
    // The pointers are shared, not copied: a change made to an entry through the legend shows in
    // the renderer. The default comes last, and only when in use.
    for (const auto& entry : values_)
        entries.push_back(entry.entry);
    if (use_default_)
        entries.push_back(default_);
    return entries;
}

void UniqueValueRenderer::SaveProperties(PersistNode& record, PersistContext& context)
{
    auto fields = PersistNode::list();
    for (const auto& field : fields_)
        fields.append(field);
    record.set("fields", std::move(fields));
    record.set("delimiter", delimiter_);
    auto values = PersistNode::list();
    for (const auto& value : values_) {
        auto item = value.entry->save(context);
        item.set("value", value.value);
        if (!value.heading.empty())
            item.set("heading", value.heading);
        values.append(std::move(item));
    }
    record.set("values", std::move(values));
    // Saved even when use_default_ is false, so its symbol and label survive being switched off.
    record.set("default", default_->save(context));
    record.set("use_default", use_default_);
    if (!rotation_field_.empty())
        record.set("rotation_field", rotation_field_);
    if (!transparency_field_.empty())
        record.set("transparency_field", transparency_field_);
}

void UniqueValueRenderer::LoadProperties(const PersistReader& record, PersistContext& context)
{
    std::vector<std::wstring> fields;
    for (const auto& field : record.list("fields")) {
        if (field.node().kind() != PersistNode::Kind::text)
            field.fail(L"a field name must be a text");
        fields.push_back(field.node().text());
    }
    if (fields.size() > max_fields)
        record.fail(L"a unique value renderer reads 0 to 3 fields");
    std::vector<ValueEntry> values;
    for (const auto& item : record.list("values")) {
        ValueEntry value{item.text("value"), item.text_or("heading", L""), LegendEntry::load(item, context)};
        // Only the values read so far are searched, so the second of two equal values is the one
        // reported.
        if (std::any_of(values.begin(), values.end(), [&](const ValueEntry& e) { return e.value == value.value; }))
            item.fail(L"the value \"" + value.value + L"\" is there twice");
        values.push_back(std::move(value));
    }
    // Both lists are read and checked in full before any member changes, so a fault in either
    // leaves the renderer as it was.
    fields_ = std::move(fields);
    delimiter_ = record.text_or("delimiter", L", ");
    values_ = std::move(values);
    // A record without a default gets an empty entry, since SymbolByFeature and SaveProperties
    // follow default_ without a null test.
    default_ =
        record.has("default") ? LegendEntry::load(record.child("default"), context) : std::make_shared<LegendEntry>();
    use_default_ = record.flag_or("use_default", false);
    rotation_field_ = record.text_or("rotation_field", L"");
    transparency_field_ = record.text_or("transparency_field", L"");
}

}  // namespace carto
