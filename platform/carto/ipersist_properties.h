#pragma once
// Objects of the map model that save themselves as a record of named values:
// the form they take in map documents and layer files, and (as text) in
// object streams.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/carto/persist_node.h"
#include "platform/carto/persist_reader.h"
#include "platform/com/com_ptr.h"
#include "platform/com/guid.h"

namespace carto {

// What a save or load needs beyond the object: the folder that data source
// paths are stored relative to (none: absolute paths), and the notes a load
// collects about what it could not restore (a data source that is missing).
struct PersistContext {
    std::filesystem::path base_folder;
    std::vector<std::wstring> notes;
};

}  // namespace carto

class IPersistProperties : public virtual IUnknown {
public:
    virtual CLSID GetClassID() = 0;
    // Writes the object's state as members of `record`.
    virtual void SaveProperties(carto::PersistNode& record, carto::PersistContext& context) = 0;
    // Reads the state back; faults raise carto::PersistFormatError.
    virtual void LoadProperties(const carto::PersistReader& record, carto::PersistContext& context) = 0;
};
VK_SMARTPTR(IPersistProperties);
