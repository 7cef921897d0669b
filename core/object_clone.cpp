#include "core/object_clone.h"

#include "core/exception.h"
#include "core/temp_folder.h"
#include "platform/com/com_error.h"
#include "platform/com/file_stream.h"
#include "platform/com/ole_stream.h"

namespace utils {

IPersistStreamPtr clone_object(IPersistStream* object)
{
    temp_dir scratch(L"clone_persist", true);
    IFileStreamPtr file = com::make<com::FileStream>();
    file->Open(scratch.temp_file_name(L"cloned_obj"), esriReadWrite);
    IStreamPtr stream(file);
    try {
        OleSaveToStream(object, stream);
    } catch (const _com_error&) {
        throw velkor::exception(L"OleSaveToStream failed");
    }
    stream->Seek(0, STREAM_SEEK_SET);
    IPersistStreamPtr copy;
    try {
        copy = OleLoadFromStream(stream);
    } catch (const _com_error&) {
        throw velkor::exception(L"OleLoadFromStream failed");
    }
    if (!copy)
        throw velkor::exception(L"OleLoadFromStream failed");
    return copy;
}

}  // namespace utils
