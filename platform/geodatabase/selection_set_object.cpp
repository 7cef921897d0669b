// A set of row ids of one table.
#include <algorithm>
#include <set>
#include <unordered_set>

#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor_core.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/table_services.h"

namespace gdb {
namespace {

class EnumIDs final : public com::Object<IEnumIDs> {
public:
    explicit EnumIDs(std::vector<GIntBig> ids) : ids_(std::move(ids)) {}
    long long Next() override { return position_ < ids_.size() ? ids_[position_++] : -1; }
    void Reset() override { position_ = 0; }

private:
    std::vector<GIntBig> ids_;
    std::size_t position_ = 0;
};

class SelectionSet final : public com::Object<ISelectionSet> {
public:
    SelectionSet(ITablePtr table, TableCore& core, std::vector<GIntBig> ids)
        : table_(std::move(table)), core_(core), ids_(ids.begin(), ids.end())
    {
    }

    long Count() const override { return static_cast<long>(ids_.size()); }
    IEnumIDsPtr IDs() const override { return com::make<EnumIDs>(std::vector<GIntBig>(ids_.begin(), ids_.end())); }
    ITablePtr Target() const override { return table_; }
    void Add(long long oid) override { ids_.insert(oid); }
    void AddList(const std::vector<long long>& oids) override { ids_.insert(oids.begin(), oids.end()); }
    void RemoveList(const std::vector<long long>& oids) override
    {
        for (long long oid : oids)
            ids_.erase(oid);
    }
    void Combine(ISelectionSet* other, int set_operation) override
    {
        if (!other)
            raise(E_POINTER, L"No selection set was given to combine with.");
        std::set<GIntBig> theirs;
        IEnumIDsPtr ids = other->IDs();
        for (long long id = ids->Next(); id >= 0; id = ids->Next())
            theirs.insert(id);
        std::set<GIntBig> result;
        switch (set_operation) {
        case esriSetUnion:
            std::set_union(ids_.begin(), ids_.end(), theirs.begin(), theirs.end(), std::inserter(result, result.end()));
            break;
        case esriSetIntersection:
            std::set_intersection(ids_.begin(), ids_.end(), theirs.begin(), theirs.end(),
                                  std::inserter(result, result.end()));
            break;
        case esriSetDifference:
            std::set_difference(ids_.begin(), ids_.end(), theirs.begin(), theirs.end(),
                                std::inserter(result, result.end()));
            break;
        case esriSetSymDifference:
            std::set_symmetric_difference(ids_.begin(), ids_.end(), theirs.begin(), theirs.end(),
                                          std::inserter(result, result.end()));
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
            return std::make_unique<RowStream>(core_, std::vector<GIntBig>(ids_.begin(), ids_.end()), std::move(spec));
        return std::make_unique<RowStream>(core_, std::move(spec),
                                           std::unordered_set<GIntBig>(ids_.begin(), ids_.end()));
    }

    ITablePtr table_;
    TableCore& core_;
    std::set<GIntBig> ids_;
};

}  // namespace

ISelectionSetPtr new_selection_set(ITablePtr table, TableCore& core, std::vector<GIntBig> ids)
{
    return com::make<SelectionSet>(std::move(table), core, std::move(ids));
}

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
