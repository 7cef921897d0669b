#pragma once
// Persisted objects in a stream: the 16-byte class id, then the object's own
// data. Loading creates the object through the class registry.
#include "platform/com/persist_stream.h"

// Writes the class id and the object's data (clearing its dirty flag); a
// null object writes the null class id. Failures raise _com_error.
void OleSaveToStream(IPersistStream* object, IStream* stream);

// Reads a class id, creates that class and lets the object load itself.
// Raises _com_error: the stream's read fault, REGDB_E_CLASSNOTREG for an
// unknown class, E_NOINTERFACE when the object cannot load from a stream.
// The null class id gives a null object.
IUnknownPtr OleLoadFromStream(IStream* stream);
