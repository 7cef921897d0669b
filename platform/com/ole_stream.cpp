/*
 * Puts a class id ahead of an object's own data, so that loading can create the right class before
 * handing it the rest of the stream.
 */
#include "platform/com/ole_stream.h"

#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/com/stream_io.h"

void OleSaveToStream(IPersistStream* object, IStream* stream)
{
    if (!stream)
        _com_issue_errorex(E_POINTER, L"No stream to save the object into.");
    com::write_guid(*stream, object ? object->GetClassID() : GUID_NULL);
    if (object)
        object->Save(stream, true);
}

IUnknownPtr OleLoadFromStream(IStream* stream)
{
    if (!stream)
        _com_issue_errorex(E_POINTER, L"No stream to load the object from.");
    const CLSID clsid = com::read_guid(*stream);
    // Nothing follows a null id, so the stream is left just past its 16 bytes.
    if (clsid.is_null())
        return nullptr;
    IUnknownPtr object = com::create_instance(clsid);
    // Both smart pointers hold the object, so it is released if the interface is missing or Load
    // throws.
    IPersistStreamPtr persist(object);
    if (!persist)
        _com_issue_errorex(E_NOINTERFACE,
                           L"Objects of class " + com::to_wstring(clsid) + L" cannot be loaded from a stream.");
    persist->Load(stream);
    return object;
}
