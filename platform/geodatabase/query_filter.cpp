// A filter on attributes: where clause and the fields to fetch.
#include "platform/geodatabase/query_filter.h"

#include "platform/geodatabase/query_filter_fields.h"

namespace gdb {
namespace {

class QueryFilter final : public com::Object<IQueryFilter> {
public:
    std::wstring WhereClause() const override { return where_; }
    void put_WhereClause(const std::wstring& where) override { where_ = where; }
    std::wstring SubFields() const override { return sub_fields_; }
    void put_SubFields(const std::wstring& fields) override { sub_fields_ = fields; }
    void AddField(const std::wstring& field) override { sub_fields_ = add_sub_field(sub_fields_, field); }
    IQueryFilterPtr Clone() const override { return com::make<QueryFilter>(*this); }

private:
    std::wstring where_;
    std::wstring sub_fields_ = L"*";
};

}  // namespace

IQueryFilterPtr new_query_filter()
{
    return com::make<QueryFilter>();
}

}  // namespace gdb
