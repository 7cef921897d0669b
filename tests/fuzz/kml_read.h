#pragma once
// Reads a KML or KMZ file as the import does; a damaged file is refused in
// words, and the tree that was read can be walked.
#include <filesystem>
#include <stdexcept>

#include "core/exception.h"
#include "exchange/kml_import.h"
#include "platform/com/com_error.h"

namespace velkor::fuzz {

inline void read_kml(const std::filesystem::path& path)
{
    try {
        KMLImport import;
        import.read_kml_file(path.wstring());
        (void)KMLImport::count_nodes(import.document().children);
    } catch (const std::runtime_error&) {
    } catch (const velkor::exception&) {
    } catch (const _com_error&) {
    }
}

}  // namespace velkor::fuzz
