#pragma once
// Field values between OGR features and VARIANTs: the only place that knows
// both sides.
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/text_decoding.h"

#include <ogr_core.h>

class OGRFeature;

namespace gdb {

// NULL for a null or unset field. ogr_type is the column's type; texts are
// read in the encoding of `source`.
VARIANT read_ogr_value(const OGRFeature& feature, int ogr_index, esriFieldType type, OGRFieldType ogr_type,
                       const TextSource& source);
// NULL stores null, EMPTY unsets (the format's default then applies).
// Values that do not convert raise DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW.
void write_ogr_value(OGRFeature& feature, int ogr_index, esriFieldType type, const VARIANT& value);

}  // namespace gdb
