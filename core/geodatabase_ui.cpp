/*
 * Lets the user create a file or a personal geodatabase through the catalog library's interactive
 * creation. Both functions pass the same refusal text and caption and differ only in the
 * geodatabase kind and the first text.
 */
#include "core/geodatabase_ui.h"

#include "core/resource_text.h"
#include "core/catalog_library.h"

namespace utils {

namespace {

constexpr unsigned refusal_text = 16402;  // "You can't overwrite existing geodatabase."

}  // namespace

void create_file_gdb(QWidget* owner)
{
    velkor::catalog_library::create_geodatabase_interactively(catalog::gx_kind::file_gdb, velkor::load_string(16424),
                                              velkor::load_string(refusal_text), L"Velkor Pro", owner);
}

void create_personal_gdb(QWidget* owner)
{
    velkor::catalog_library::create_geodatabase_interactively(catalog::gx_kind::personal_gdb, velkor::load_string(16401),
                                              velkor::load_string(refusal_text), L"Velkor Pro", owner);
}

}  // namespace utils
