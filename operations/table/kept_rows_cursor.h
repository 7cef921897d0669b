#pragma once
// A read-only cursor over kept rows in a given order: each row is made when
// it is asked for and its kept values go with it.
#include <memory>
#include <vector>

#include "operations/table/kept_row.h"
#include "operations/table/kept_shapes.h"
#include "platform/geodatabase/sort_order.h"

// records: the kept values of each row in the order to hand them out;
// shapes: the kept shape of each row in that same order, or none at all.
ICursorPtr new_kept_rows_cursor(std::shared_ptr<const kept_fields> kept, std::vector<gdb::SortRecord> records,
                                KeptShapes shapes);
