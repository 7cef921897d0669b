// A filter on attributes: where clause and the fields to fetch.
#include "platform/geodatabase/query_filter.h"

#include "platform/geodatabase/query_filter_fields.h"

namespace gdb {
namespace {

class QueryFilter final : public QueryFilterBase<QueryFilter, IQueryFilter> {};

}  // namespace

IQueryFilterPtr new_query_filter()
{
    return com::make<QueryFilter>();
}

}  // namespace gdb
