/*
 * Finds a feature's symbol by the class its normalised value falls in, and edits, saves and loads
 * the classes. A class stores only its upper bound; the previous bound, or the minimum for the
 * first class, is its lower one. The search stops at the first bound that is not below the value,
 * so the caller has to keep the breaks ascending. The count comes before the indexed setters,
 * which reach existing classes only.
 */
#include "platform/carto/class_breaks_renderer.h"

namespace carto {

namespace {
const PersistClassRegistrar<ClassBreaksRenderer> registrar(CLSID_ClassBreaksRenderer, L"ClassBreaksRenderer");
// Limits both put_BreakCount and loading; their messages spell the number out and must change with
// it.
constexpr long max_breaks = 256;
}  // namespace

void ClassBreaksRenderer::put_BreakCount(long count)
{
    if (count < 0 || count > max_breaks)
        _com_issue_errorex(E_INVALIDARG, L"A class breaks renderer has 0 to 256 classes.");
    // Shrinking drops classes from the end, growing keeps the old ones. Each new class gets its
    // own entry, because Symbol and Label dereference it without a test: going from 3 to 5 creates
    // entries 3 and 4, with break 0.
    const auto old = breaks_.size();
    breaks_.resize(static_cast<std::size_t>(count));
    for (auto i = old; i < breaks_.size(); ++i)
        breaks_[i].entry = std::make_shared<LegendEntry>();
}

double ClassBreaksRenderer::Break(long index)
{
    // Has to come first, as the vector's index operator does no check of its own.
    check_index(index, breaks_.size(), L"class");
    return breaks_[index].value;
}

void ClassBreaksRenderer::put_Break(long index, double value)
{
    check_index(index, breaks_.size(), L"class");
    breaks_[index].value = value;
}

ISymbolPtr ClassBreaksRenderer::Symbol(long index)
{
    check_index(index, breaks_.size(), L"class");
    return breaks_[index].entry->symbol;
}

void ClassBreaksRenderer::put_Symbol(long index, ISymbol* symbol)
{
    check_index(index, breaks_.size(), L"class");
    breaks_[index].entry->symbol = symbol;
}

std::wstring ClassBreaksRenderer::Label(long index)
{
    check_index(index, breaks_.size(), L"class");
    return breaks_[index].entry->label;
}

void ClassBreaksRenderer::put_Label(long index, const std::wstring& label)
{
    check_index(index, breaks_.size(), L"class");
    breaks_[index].entry->label = label;
}

ISymbolPtr ClassBreaksRenderer::SymbolByFeature(IFeature* feature)
{
    const auto value = normalised_value(feature);
    if (!value)
        return nullptr;
    // The minimum itself belongs to the first class. With minimum 0 and breaks 10 and 20, the
    // values 0 and 10 get the first symbol, 10.5 the second, and -1 and 21 none.
    if (*value < minimum_)
        return nullptr;
    for (const auto& entry : breaks_) {
        if (*value <= entry.value)
            return entry.entry->symbol;
    }
    return nullptr;
}

std::vector<LegendEntryPtr> ClassBreaksRenderer::legend_entries() const
{
    std::vector<LegendEntryPtr> entries;
    // Entries are shared, not copied, so a label changed through the result changes the class.
    for (const auto& entry : breaks_)
        entries.push_back(entry.entry);
    return entries;
}

void ClassBreaksRenderer::SaveProperties(PersistNode& record, PersistContext& context)
{
    record.set("field", field_);
    if (!norm_field_.empty())
        record.set("norm_field", norm_field_);
    record.set("minimum_break", minimum_);
    auto classes = PersistNode::list();
    for (const auto& entry : breaks_) {
        // The break joins the entry's own keys in one record, and loading reads both from that
        // same item.
        auto item = entry.entry->save(context);
        item.set("break", entry.value);
        classes.append(std::move(item));
    }
    record.set("classes", std::move(classes));
    if (!exclusion_.empty())
        record.set("exclusion", exclusion_);
    if (!rotation_field_.empty())
        record.set("rotation_field", rotation_field_);
}

void ClassBreaksRenderer::LoadProperties(const PersistReader& record, PersistContext& context)
{
    // Collected aside, so breaks_ is replaced only after the whole list has been read and counted.
    std::vector<BreakEntry> breaks;
    for (const auto& item : record.list("classes"))
        breaks.push_back({item.number("break"), LegendEntry::load(item, context)});
    if (breaks.size() > max_breaks)
        record.fail(L"a class breaks renderer has 0 to 256 classes");
    field_ = record.text_or("field", L"");
    norm_field_ = record.text_or("norm_field", L"");
    minimum_ = record.number_or("minimum_break", 0);
    breaks_ = std::move(breaks);
    exclusion_ = record.text_or("exclusion", L"");
    rotation_field_ = record.text_or("rotation_field", L"");
}

}  // namespace carto
