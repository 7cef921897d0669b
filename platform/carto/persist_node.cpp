/*
 * Keeps flags and numbers inside the node and puts text, items and keys in a body allocated on the
 * first write that needs one. Reading a node without a body yields shared empty values, so reads
 * do not allocate. Copies are deep, and a record's keys and items run in parallel, index for
 * index.
 */
#include "platform/carto/persist_node.h"

#include <cmath>

namespace carto {

namespace {

const std::wstring no_text;
const std::vector<PersistNode> no_items;
const std::vector<std::string> no_keys;

}  // namespace

PersistNode::PersistNode(const PersistNode& other)
    : kind_(other.kind_), flag_(other.flag_), number_(other.number_),
      body_(other.body_ ? std::make_unique<Body>(*other.body_) : nullptr)
{
}

PersistNode& PersistNode::operator=(const PersistNode& other)
{
    // The copy is complete before the old body is released, so a failed allocation leaves this
    // node unchanged and a node may be assigned from one of its own items.
    if (this != &other)
        *this = PersistNode(other);
    return *this;
}

PersistNode::Body& PersistNode::body()
{
    if (!body_)
        body_ = std::make_unique<Body>();
    return *body_;
}

const std::wstring& PersistNode::text() const noexcept
{
    return body_ ? body_->text : no_text;
}

const std::vector<PersistNode>& PersistNode::items() const noexcept
{
    return body_ ? body_->items : no_items;
}

const std::vector<std::string>& PersistNode::keys() const noexcept
{
    return body_ ? body_->keys : no_keys;
}

PersistNode& PersistNode::append(PersistNode value)
{
    kind_ = Kind::list;
    // The returned reference lasts only until the next append or set, which may move the items.
    return body().items.emplace_back(std::move(value));
}

PersistNode& PersistNode::set(std::string key, PersistNode value)
{
    kind_ = Kind::record;
    Body& members = body();
    // Setting a, b and then a again leaves the keys a, b, with the new value at index 0.
    for (std::size_t i = 0; i < members.keys.size(); ++i) {
        if (members.keys[i] == key)
            return members.items[i] = std::move(value);
    }
    members.keys.push_back(std::move(key));
    return members.items.emplace_back(std::move(value));
}

const PersistNode* PersistNode::find(std::string_view key) const noexcept
{
    if (kind_ != Kind::record || !body_)
        return nullptr;
    for (std::size_t i = 0; i < body_->keys.size(); ++i) {
        if (body_->keys[i] == key)
            return &body_->items[i];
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
    case PersistNode::Kind::text: return a.text() == b.text();
    case PersistNode::Kind::list:
    // Order counts: records with the same members set in a different order are unequal.
    case PersistNode::Kind::record: return a.keys() == b.keys() && a.items() == b.items();
    }
    return false;
}

}  // namespace carto
