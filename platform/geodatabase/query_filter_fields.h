#pragma once
// What query and spatial filters share: the where clause and the SubFields
// list.
#include <string>

#include "platform/geodatabase/query_filter.h"

namespace gdb {

// Adds a field to a comma-separated list; "*" (all fields) stays "*" until
// a first explicit field replaces it. Names already listed are not repeated.
std::wstring add_sub_field(const std::wstring& list, const std::wstring& field);

// IQueryFilter for a filter class Self that implements Interface.
template <class Self, class Interface>
class QueryFilterBase : public com::Object<Interface> {
public:
    std::wstring WhereClause() const override { return where_; }
    void put_WhereClause(const std::wstring& where) override { where_ = where; }
    std::wstring SubFields() const override { return sub_fields_; }
    void put_SubFields(const std::wstring& fields) override { sub_fields_ = fields; }
    void AddField(const std::wstring& field) override { sub_fields_ = add_sub_field(sub_fields_, field); }
    IQueryFilterPtr Clone() const override { return com::make<Self>(static_cast<const Self&>(*this)); }

private:
    std::wstring where_;
    std::wstring sub_fields_ = L"*";
};

}  // namespace gdb
