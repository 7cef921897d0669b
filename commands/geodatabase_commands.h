#pragma once
// The actions of the geodatabase and dataset commands.
#include "platform/com/com_ptr.h"

VK_INTERFACE(IApplication);

namespace velkor {

// Whether the desktop's version (9.2 or later) supports file geodatabases;
// an unreadable version does not.
bool file_gdb_supported();

// Picks tables, feature classes, rasters or personal geodatabases in the
// catalog's open dialog, asks about each, takes it out of the maps of the
// document and deletes it. The ones that could not be deleted are named
// together at the end.
void delete_datasets(IApplication* application);

}  // namespace velkor
