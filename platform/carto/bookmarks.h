#pragma once
// Places of a map the user named to come back to: the extent of one
// feature, or an area of interest. A map keeps them while it lives.
#include <string>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/ienvelope.h"

VK_INTERFACE(ISpatialBookmark);
VK_INTERFACE(IMapBookmarks);

inline const IID IID_ISpatialBookmark = com::guid_literal("{5B2E7C14-93A0-4D6F-8C21-0F4E9A3B7D65}");
inline const IID IID_IMapBookmarks = com::guid_literal("{A7D03F58-2E61-4B9C-B4F2-91C6E8D5A02B}");

class ISpatialBookmark : public virtual IUnknown {
public:
    virtual std::wstring Name() = 0;
    virtual void put_Name(const std::wstring& name) = 0;
    // The extent the bookmark shows; null when its place is gone.
    virtual IEnvelopePtr Extent() = 0;
};

class IMapBookmarks : public virtual IUnknown {
public:
    virtual long BookmarkCount() = 0;
    // Raises _com_error E_INVALIDARG outside 0 .. count - 1.
    virtual ISpatialBookmarkPtr Bookmark(long index) = 0;
    virtual void AddBookmark(ISpatialBookmark* bookmark) = 0;
};

namespace carto {

// A feature's place: the feature's extent as it is when asked.
class FeatureBookmark final : public com::Object<ISpatialBookmark> {
public:
    FeatureBookmark(IFeatureClass* feature_class, long long feature_id, std::wstring name);

    std::wstring Name() override { return name_; }
    void put_Name(const std::wstring& name) override { name_ = name; }
    IEnvelopePtr Extent() override;

    long long FeatureId() const { return feature_id_; }

private:
    IFeatureClassPtr feature_class_;
    long long feature_id_;
    std::wstring name_;
};

// An area of interest: a fixed extent.
class AOIBookmark final : public com::Object<ISpatialBookmark> {
public:
    AOIBookmark(IEnvelope* location, std::wstring name);

    std::wstring Name() override { return name_; }
    void put_Name(const std::wstring& name) override { name_ = name; }
    IEnvelopePtr Extent() override { return location_; }

private:
    IEnvelopePtr location_;
    std::wstring name_;
};

class BookmarkList {
public:
    long count() const { return static_cast<long>(bookmarks_.size()); }
    ISpatialBookmarkPtr at(long index) const;
    void add(ISpatialBookmark* bookmark);

private:
    std::vector<ISpatialBookmarkPtr> bookmarks_;
};

}  // namespace carto
