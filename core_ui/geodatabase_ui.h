#pragma once
// Naming and creating a new geodatabase through the catalog's save dialog:
// Cancel creates nothing; a name that exists already is refused with
// "You can't overwrite existing geodatabase." and creates nothing.
class QWidget;

namespace utils {

// A file geodatabase ("<name>.gdb" folder).
void create_file_gdb(QWidget* owner);
// A personal geodatabase (a GeoPackage, "<name>.gpkg").
void create_personal_gdb(QWidget* owner);

}  // namespace utils
