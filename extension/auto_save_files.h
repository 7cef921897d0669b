#pragma once
// Where auto-save puts its files, all in the document's folder: the backup
// "~<name>.mxdbk", the save buffer "vkas<6 digits>.mxd" that becomes the
// backup, the replace buffer "vkas<6 digits>.mxdtmp" and a free name
// "copy<N>_of_<name><ext>" for a restored copy. Failures raise
// std::runtime_error with the texts below; callers catch them.
#include <filesystem>

#include "platform/com/com_ptr.h"

VK_INTERFACE(IApplication);

namespace velkor::auto_save {

namespace fs = std::filesystem;

// The document's own file: the last item of the application's template
// list. "can't acquire current document path" when the list is empty.
fs::path document_path(IApplication* application);
// The folder part of a path ("." for a bare name).
fs::path directory_of(const fs::path& path);
fs::path file_name_of(const fs::path& path);
// "can't acquire current document dir" when the document path is empty.
fs::path document_dir(IApplication* application);
// "can't generate document copy path" when the path or folder is empty.
fs::path backup_path(IApplication* application);
fs::path backup_path_of(const fs::path& document);
// A new empty file "vkas<n>.<extension>" made exclusively in the folder
// (64 tries); "can't generete temporary file path" when none could be made.
fs::path make_unique_temp_file(const fs::path& folder, const std::wstring& extension);
fs::path temp_document_path(IApplication* application);
// A free name for the restored copy of the document: copy_of_city.mxd,
// copy2_of_city.mxd, ...; a name already of that form counts on from its
// number. "can't create copy file" after six names that could not be made.
fs::path copy_file_path(const fs::path& document);

}  // namespace velkor::auto_save
