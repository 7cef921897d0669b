#include "platform/carto/persist_node.h"

#include <cmath>

namespace carto {

PersistNode& PersistNode::append(PersistNode value)
{
    kind_ = Kind::list;
    return items_.emplace_back(std::move(value));
}

PersistNode& PersistNode::set(std::string key, PersistNode value)
{
    kind_ = Kind::record;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key)
            return items_[i] = std::move(value);
    }
    keys_.push_back(std::move(key));
    return items_.emplace_back(std::move(value));
}

const PersistNode* PersistNode::find(std::string_view key) const noexcept
{
    if (kind_ != Kind::record)
        return nullptr;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key)
            return &items_[i];
    }
    return nullptr;
}

bool operator==(const PersistNode& a, const PersistNode& b)
{
    if (a.kind_ != b.kind_)
        return false;
    switch (a.kind_) {
    case PersistNode::Kind::null: return true;
    case PersistNode::Kind::flag: return a.flag_ == b.flag_;
    case PersistNode::Kind::number:
        // Two NaNs stand for the same stored value.
        return a.number_ == b.number_ || (std::isnan(a.number_) && std::isnan(b.number_));
    case PersistNode::Kind::text: return a.text_ == b.text_;
    case PersistNode::Kind::list:
    case PersistNode::Kind::record: return a.keys_ == b.keys_ && a.items_ == b.items_;
    }
    return false;
}

}  // namespace carto
