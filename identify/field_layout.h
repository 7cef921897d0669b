#pragma once
// Which fields of a record the attribute grid shows, in which order: every
// field in field order at first; the user hides fields and sorts them by
// alias. A grid keeps one layout per table while it lives, so the next
// feature of the same layer shows the same way.
#include <set>
#include <string>
#include <vector>

namespace velkor {

class FieldLayout {
public:
    explicit FieldLayout(std::size_t field_count);

    std::size_t field_count() const { return entries_.size(); }
    int shown_count() const { return static_cast<int>(entries_.size()) - hidden_count_; }
    // The field index shown in grid row `row`; -1 past the shown rows.
    long field_of_row(int row) const;
    bool has_hidden() const { return hidden_count_ > 0; }
    bool sorted() const { return sorted_; }

    // Hides the fields shown in these rows.
    void hide_rows(const std::set<int>& rows);
    void unhide_all();
    // True: ascending by alias (ordinal); false: field order. Hidden fields
    // stay hidden.
    void set_sorted(bool sorted, const std::vector<std::wstring>& aliases);

private:
    struct Entry {
        long field = 0;
        bool hidden = false;
    };
    std::vector<Entry> entries_;
    int hidden_count_ = 0;
    bool sorted_ = false;
};

}  // namespace velkor
