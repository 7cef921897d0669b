#pragma once
// Hyperlinks a feature layer keeps for its features: each names its feature
// by object id, has a kind (0 document, 1 URL, other values for other kinds)
// and a target text. They are saved with the layer.
#include <string>
#include <vector>

#include "platform/carto/persist_node.h"
#include "platform/carto/persist_reader.h"
#include "platform/com/com_ptr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

VK_INTERFACE(IHyperlink);
VK_INTERFACE(IHyperlinkContainer);

inline const IID IID_IHyperlink = com::guid_literal("{3F2B6A41-0C57-4D8E-9B1A-6E2D4C7A5B10}");
inline const IID IID_IHyperlinkContainer = com::guid_literal("{8E4C1D92-7A3B-4F60-A5D1-2B9C0E6F4A37}");

class IHyperlink : public virtual IUnknown {
public:
    virtual long long FeatureId() = 0;
    virtual void put_FeatureId(long long id) = 0;
    virtual int LinkType() = 0;
    virtual void put_LinkType(int type) = 0;
    virtual std::wstring Link() = 0;
    virtual void put_Link(const std::wstring& link) = 0;
};

class IHyperlinkContainer : public virtual IUnknown {
public:
    virtual long HyperlinkCount() = 0;
    // Raises _com_error E_INVALIDARG outside 0 .. count - 1.
    virtual IHyperlinkPtr Hyperlink(long index) = 0;
    virtual void AddHyperlink(IHyperlink* link) = 0;
    virtual void RemoveHyperlink(long index) = 0;
};

namespace carto {

inline constexpr int hyperlink_document = 0;
inline constexpr int hyperlink_url = 1;

class Hyperlink final : public com::Object<IHyperlink> {
public:
    long long FeatureId() override { return feature_id_; }
    void put_FeatureId(long long id) override { feature_id_ = id; }
    int LinkType() override { return link_type_; }
    void put_LinkType(int type) override { link_type_ = type; }
    std::wstring Link() override { return link_; }
    void put_Link(const std::wstring& link) override { link_ = link; }

private:
    long long feature_id_ = -1;
    int link_type_ = hyperlink_document;
    std::wstring link_;
};

IHyperlinkPtr make_hyperlink(long long feature_id, int link_type, const std::wstring& link);

// The container's links in order, and their record form: the member
// "hyperlinks" of the layer, left out when there are none.
class HyperlinkList {
public:
    long count() const { return static_cast<long>(links_.size()); }
    IHyperlinkPtr at(long index) const;
    void add(IHyperlink* link);
    void remove(long index);

    void save(PersistNode& record) const;
    // A record without the member has no links.
    void load(const PersistReader& record);

private:
    std::vector<IHyperlinkPtr> links_;
};

}  // namespace carto
