/*
 * Both functions hand the whole job to one catalog routine and differ only in the geodatabase kind
 * and name text they pass; refusal text, caption and owner go through alike, so keep the two calls
 * in step.
 */
#include "core_ui/geodatabase_ui.h"

#include "core/resource_text.h"
#include "core/catalog_library.h"
#include "res/string_ids.h"

namespace utils {

namespace {

}  // namespace

void create_file_gdb(QWidget* owner)
{
    velkor::catalog_library::create_geodatabase_interactively(
        catalog::gx_kind::file_gdb, velkor::load_string(res::str::name_new_file_geodatabase),
        velkor::load_string(res::str::refusal_text), L"Velkor Pro", owner);
}

void create_personal_gdb(QWidget* owner)
{
    velkor::catalog_library::create_geodatabase_interactively(
        catalog::gx_kind::personal_gdb, velkor::load_string(res::str::name_new_personal_geodatabase),
        velkor::load_string(res::str::refusal_text), L"Velkor Pro", owner);
}

}  // namespace utils
