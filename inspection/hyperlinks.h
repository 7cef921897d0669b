#pragma once
// The hyperlinks a layer keeps for its features: each names the feature by
// its object id, says whether it is a document (0) or a web address (1),
// and holds the link's text. Kept by the identify window for the layers of
// its map while it lives.
#include <string>
#include <vector>

namespace velkor {

struct Hyperlink {
    long long feature_id = -1;
    int link_type = 0;  // 0 document, 1 URL
    std::wstring link;
};

class HyperlinkContainer {
public:
    void add(Hyperlink link) { links_.push_back(std::move(link)); }
    // The feature's links, in the order they were added.
    std::vector<Hyperlink> of_feature(long long feature_id) const
    {
        std::vector<Hyperlink> found;
        for (const Hyperlink& link : links_)
            if (link.feature_id == feature_id)
                found.push_back(link);
        return found;
    }

private:
    std::vector<Hyperlink> links_;
};

}  // namespace velkor
