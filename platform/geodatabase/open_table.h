#pragma once
// What a workspace asks of the tables open in it. The workspace reaches its
// tables only through this, so that it stands below the tables built on it.
#include <string>

#include "platform/com/unknown.h"

class OGRLayer;

namespace gdb {

class OpenTable {
public:
    virtual const std::string& layer_name() const = 0;
    // The COM object that owns the table.
    virtual IUnknown* object() const = 0;
    virtual OGRLayer& layer() const = 0;
    virtual bool deleted() const = 0;
    virtual bool is_spatial() const = 0;

    // The stream reading the layer collects its remaining ids and lets go.
    virtual void detach_stream() = 0;
    virtual void write_held_rows() = 0;
    virtual void reload_after_rollback() = 0;
    virtual void switch_layer(OGRLayer& layer) = 0;
    virtual void switch_to_copy(OGRLayer& copy) = 0;
    virtual void mark_deleted() = 0;
    virtual void rename(const std::string& layer_name) = 0;

protected:
    OpenTable() = default;
    ~OpenTable() = default;
    OpenTable(const OpenTable&) = default;
    OpenTable& operator=(const OpenTable&) = default;
};

}  // namespace gdb
