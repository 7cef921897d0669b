#include "core/object_clone.h"

#include "core/exception.h"
#include "platform/com/com_error.h"
#include "platform/com/memory_stream.h"
#include "platform/com/ole_stream.h"

namespace utils {

IPersistStreamPtr clone_object(IPersistStream* object)
{
    // In memory: a copy needs no disk, and a full one cannot break it.
    IStreamPtr stream(com::make<com::MemoryStream>());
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
