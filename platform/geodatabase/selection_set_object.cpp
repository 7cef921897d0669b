// A set of row ids of one table.
#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor_core.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/table_services.h"

namespace gdb {
namespace {

// Walks its own copy of the ids, made when IDs() is called, so changing the set during a walk
// alters neither the ids given nor the position.
class EnumIDs final : public com::Object<IEnumIDs> {
public:
    explicit EnumIDs(std::vector<GIntBig> ids) : ids_(std::move(ids)) {}
    long long Next() override { return position_ < ids_.size() ? ids_[position_++] : -1; }
    void Reset() override { position_ = 0; }

private:
    std::vector<GIntBig> ids_;
    std::size_t position_ = 0;
};

// Ids kept sorted and distinct in one vector: 8 bytes each, so that a
// selection of millions (a document's) stays small.
std::vector<GIntBig> sorted_ids(std::vector<GIntBig> ids)
{
    // Sorting comes first because std::unique drops only equal neighbours: 5, 2, 5 becomes 2, 5, 5
    // and then 2, 5.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// ids_ stays sorted and free of duplicates through every change: the constructor sets this up, and
// the binary search in Add and the merges in the other methods depend on it.
class SelectionSet final : public com::Object<ISelectionSet> {
public:
    SelectionSet(ITablePtr table, TableCore& core, std::vector<GIntBig> ids)
        : table_(std::move(table)), core_(core), ids_(sorted_ids(std::move(ids)))
    {
    }

    long Count() const override { return static_cast<long>(ids_.size()); }
    IEnumIDsPtr IDs() const override { return com::make<EnumIDs>(ids_); }
    ITablePtr Target() const override { return table_; }
    void Add(long long oid) override
    {
        // The first id not below oid is either oid itself or the place to insert it: 7 goes before
        // 9 in 2, 5, 9. Each insertion shifts the ids after it; AddList merges many in one go.
        const auto at = std::lower_bound(ids_.begin(), ids_.end(), oid);
        if (at == ids_.end() || *at != oid)
            ids_.insert(at, oid);
    }
    void AddList(const std::vector<long long>& oids) override
    {
        std::vector<GIntBig> added = sorted_ids(std::vector<GIntBig>(oids.begin(), oids.end()));
        std::vector<GIntBig> result;
        result.reserve(ids_.size() + added.size());
        // An id in both inputs comes out once: 2, 5 with 5, 9 gives 2, 5, 9.
        std::set_union(ids_.begin(), ids_.end(), added.begin(), added.end(), std::back_inserter(result));
        ids_ = std::move(result);
    }
    void RemoveList(const std::vector<long long>& oids) override
    {
        const std::vector<GIntBig> removed = sorted_ids(std::vector<GIntBig>(oids.begin(), oids.end()));
        std::vector<GIntBig> result;
        result.reserve(ids_.size());
        // Ids the set does not hold are passed over: 2, 5, 9 without 5, 7 leaves 2, 9.
        std::set_difference(ids_.begin(), ids_.end(), removed.begin(), removed.end(), std::back_inserter(result));
        ids_ = std::move(result);
    }
    void Combine(ISelectionSet* other, int set_operation) override
    {
        if (!other)
            raise(E_POINTER, L"No selection set was given to combine with.");
        std::vector<GIntBig> theirs;
        // Reading through the interface lets the other set be of another class, or this very set.
        // The first negative id ends the walk, and the ids are sorted afterwards because the
        // interface promises no order.
        IEnumIDsPtr ids = other->IDs();
        for (long long id = ids->Next(); id >= 0; id = ids->Next())
            theirs.push_back(id);
        theirs = sorted_ids(std::move(theirs));
        std::vector<GIntBig> result;
        const auto into = std::back_inserter(result);
        // With 1, 2 here and 2, 3 in the other set, the cases give 1, 2, 3, then 2, then 1, then
        // 1, 3. The result is built apart from ids_, so an unknown operation raises with the set
        // unchanged.
        switch (set_operation) {
        case esriSetUnion: std::set_union(ids_.begin(), ids_.end(), theirs.begin(), theirs.end(), into); break;
        case esriSetIntersection:
            std::set_intersection(ids_.begin(), ids_.end(), theirs.begin(), theirs.end(), into);
            break;
        case esriSetDifference:
            std::set_difference(ids_.begin(), ids_.end(), theirs.begin(), theirs.end(), into);
            break;
        case esriSetSymDifference:
            std::set_symmetric_difference(ids_.begin(), ids_.end(), theirs.begin(), theirs.end(), into);
            break;
        default: raise(E_INVALIDARG, L"Unknown set operation " + std::to_wstring(set_operation) + L".");
        }
        ids_ = std::move(result);
    }
    ICursorPtr Search(IQueryFilter* filter, bool recycling) override
    {
        return new_cursor(table_, core_, CursorCore::Mode::Search, recycling, rows(filter));
    }
    ICursorPtr Update(IQueryFilter* filter, bool recycling) override
    {
        return new_cursor(table_, core_, CursorCore::Mode::Update, recycling, rows(filter));
    }
    ISelectionSetPtr Select(IQueryFilter* filter, esriSelectionType, esriSelectionOption option, IWorkspace*) override
    {
        std::vector<GIntBig> chosen;
        // The empty option reads no rows, and the single-row option stops at the first row the
        // stream gives. The selection type and the container play no part.
        if (option != esriSelectionOptionEmpty) {
            auto stream = rows(filter);
            while (auto feature = stream->next()) {
                chosen.push_back(feature->GetFID());
                if (option == esriSelectionOptionOnlyOne)
                    break;
            }
        }
        return new_selection_set(table_, core_, std::move(chosen));
    }

private:
    // With a where clause the table is searched and only the set's rows
    // kept; without one the rows are fetched by id.
    std::unique_ptr<RowStream> rows(IQueryFilter* filter) const
    {
        ReadFilter spec = make_read_filter(filter, core_.class_reference());
        if (spec.where.empty())
            return std::make_unique<RowStream>(core_, ids_, std::move(spec));
        return std::make_unique<RowStream>(core_, std::move(spec),
                                           std::unordered_set<GIntBig>(ids_.begin(), ids_.end()));
    }

    ITablePtr table_;
    // Held by reference only, so the TableCore must outlive the set.
    TableCore& core_;
    std::vector<GIntBig> ids_;
};

}  // namespace

ISelectionSetPtr new_selection_set(ITablePtr table, TableCore& core, std::vector<GIntBig> ids)
{
    return com::make<SelectionSet>(std::move(table), core, std::move(ids));
}

// Selects from the whole table, where SelectionSet::Select narrows an existing set. Ids are
// gathered in the stream's order and sorted by the new set.
ISelectionSetPtr select_rows(ITablePtr table, TableCore& core, IQueryFilter* filter, esriSelectionOption option)
{
    std::vector<GIntBig> ids;
    if (option != esriSelectionOptionEmpty) {
        RowStream rows(core, make_read_filter(filter, core.class_reference()));
        while (auto feature = rows.next()) {
            ids.push_back(feature->GetFID());
            if (option == esriSelectionOptionOnlyOne)
                break;
        }
    }
    return new_selection_set(std::move(table), core, std::move(ids));
}

}  // namespace gdb
