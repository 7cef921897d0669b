/*
 * Implements the two kinds of bookmark and their list. A feature bookmark stores a class and an id
 * and looks the feature up at each call, so it follows edits, while an area bookmark keeps one
 * envelope.
 */
#include "platform/carto/bookmarks.h"

#include "platform/com/com_error.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/iclone.h"

namespace carto {

FeatureBookmark::FeatureBookmark(IFeatureClass* feature_class, long long feature_id, std::wstring name)
    : feature_class_(feature_class), feature_id_(feature_id), name_(std::move(name))
{
}

IEnvelopePtr FeatureBookmark::Extent()
{
    if (!feature_class_)
        return nullptr;
    // A feature deleted since has no place any more.
    try {
        // A lookup that returns null and one that raises a _com_error end alike, with no extent.
        const IFeaturePtr feature = feature_class_->GetFeature(feature_id_);
        return feature ? feature->Extent() : nullptr;
    } catch (const _com_error&) {
        return nullptr;
    }
}

// The clone keeps later changes to the caller's envelope from moving the bookmark.
AOIBookmark::AOIBookmark(IEnvelope* location, std::wstring name)
    : location_(location ? IEnvelopePtr(IClonePtr(location)->Clone()) : nullptr), name_(std::move(name))
{
}

ISpatialBookmarkPtr BookmarkList::at(long index) const
{
    if (index < 0 || index >= count())
        _com_issue_errorex(E_INVALIDARG, L"There is no bookmark " + std::to_wstring(index) + L".");
    return bookmarks_[static_cast<std::size_t>(index)];
}

void BookmarkList::add(ISpatialBookmark* bookmark)
{
    // With null refused here, at() has no null entry to return.
    if (!bookmark)
        _com_issue_errorex(E_POINTER, L"No bookmark to add.");
    bookmarks_.emplace_back(bookmark);
}

}  // namespace carto
