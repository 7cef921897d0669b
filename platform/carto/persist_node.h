#pragma once
// A value of the text form in which documents, layer files and persisted
// objects are stored: null, a flag, a number, a text, a list of values or a
// record of named values. Records keep their members in the order they were
// set, so files read the way they were written. A scalar takes 24 bytes:
// texts, items and keys live apart, so that a list of millions of numbers
// (a layer's selected ids) stays small.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace carto {

class PersistNode {
public:
    enum class Kind { null, flag, number, text, list, record };

    PersistNode() = default;
    PersistNode(bool value) : kind_(Kind::flag), flag_(value) {}
    PersistNode(double value) : kind_(Kind::number), number_(value) {}
    PersistNode(int value) : PersistNode(static_cast<double>(value)) {}
    PersistNode(long value) : PersistNode(static_cast<double>(value)) {}
    PersistNode(long long value) : PersistNode(static_cast<double>(value)) {}
    PersistNode(std::wstring value) : kind_(Kind::text), body_(std::make_unique<Body>(std::move(value))) {}
    PersistNode(const wchar_t* value) : PersistNode(std::wstring(value)) {}

    PersistNode(const PersistNode& other);
    PersistNode& operator=(const PersistNode& other);
    PersistNode(PersistNode&&) noexcept = default;
    PersistNode& operator=(PersistNode&&) noexcept = default;
    ~PersistNode() = default;

    static PersistNode list() { return PersistNode(Kind::list); }
    static PersistNode record() { return PersistNode(Kind::record); }

    Kind kind() const noexcept { return kind_; }
    bool is_null() const noexcept { return kind_ == Kind::null; }

    bool flag() const noexcept { return flag_; }
    double number() const noexcept { return number_; }
    const std::wstring& text() const noexcept;

    // Lists: the items in order.
    const std::vector<PersistNode>& items() const noexcept;
    PersistNode& append(PersistNode value);

    // Records: sets a member (replacing one of the same key) and returns it.
    PersistNode& set(std::string key, PersistNode value);
    // The member of that key, or null.
    const PersistNode* find(std::string_view key) const noexcept;
    // The keys of the members, in order; values are items() at the same index.
    const std::vector<std::string>& keys() const noexcept;

    friend bool operator==(const PersistNode& a, const PersistNode& b);

private:
    struct Body {
        Body() = default;
        explicit Body(std::wstring value) : text(std::move(value)) {}
        std::wstring text;
        std::vector<PersistNode> items;
        std::vector<std::string> keys;
    };

    explicit PersistNode(Kind kind) : kind_(kind) {}
    Body& body();

    Kind kind_ = Kind::null;
    bool flag_ = false;
    double number_ = 0;
    std::unique_ptr<Body> body_;
};

}  // namespace carto
