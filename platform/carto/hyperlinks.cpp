/*
 * Holds hyperlinks in a vector addressed by position and converts them to and from a list of
 * records. Reads and removals pass the same index check. Loading rebuilds each link through
 * make_hyperlink and replaces the old list only after the last entry has been read.
 */
#include "platform/carto/hyperlinks.h"

#include <limits>

#include "platform/com/com_error.h"

namespace carto {

namespace {

// Shared by save and load; records already saved under this key would lose their links if it
// changed.
constexpr const char* member = "hyperlinks";

void check_index(long index, long count)
{
    if (index < 0 || index >= count)
        _com_issue_errorex(E_INVALIDARG, L"There is no hyperlink " + std::to_wstring(index) + L".");
}

}  // namespace

IHyperlinkPtr make_hyperlink(long long feature_id, int link_type, const std::wstring& link)
{
    IHyperlinkPtr made = com::make<Hyperlink>();
    made->put_FeatureId(feature_id);
    made->put_LinkType(link_type);
    made->put_Link(link);
    return made;
}

IHyperlinkPtr HyperlinkList::at(long index) const
{
    check_index(index, count());
    return links_[static_cast<std::size_t>(index)];
}

void HyperlinkList::add(IHyperlink* link)
{
    if (!link)
        _com_issue_errorex(E_POINTER, L"No hyperlink to add.");
    // The list refers to the caller's object, so later changes made through that pointer show up
    // here too.
    links_.emplace_back(link);
}

void HyperlinkList::remove(long index)
{
    check_index(index, count());
    // Later links move down one place: after removing 1 of three, the former 2 is at 1. Loops that
    // remove should run from the end.
    links_.erase(links_.begin() + index);
}

void HyperlinkList::save(PersistNode& record) const
{
    if (links_.empty())
        return;
    auto list = PersistNode::list();
    for (const IHyperlinkPtr& link : links_) {
        auto item = PersistNode::record();
        item.set("feature_id", link->FeatureId());
        item.set("link_type", link->LinkType());
        item.set("link", link->Link());
        list.append(std::move(item));
    }
    record.set(member, std::move(list));
}

void HyperlinkList::load(const PersistReader& record)
{
    std::vector<IHyperlinkPtr> links;
    for (const PersistReader& item : record.list(member)) {
        // Object ids are exact in a double up to 2^53.
        constexpr long long largest_id = 1LL << 53;
        // The lower bound admits -1, the id a new Hyperlink has before one is set. The link type
        // is capped at the largest int, so the cast cannot change its value.
        links.push_back(make_hyperlink(item.integer("feature_id", -1, largest_id),
                                       static_cast<int>(item.integer("link_type", 0, std::numeric_limits<int>::max())),
                                       item.text("link")));
    }
    links_ = std::move(links);
}

}  // namespace carto
