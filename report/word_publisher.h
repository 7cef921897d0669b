#pragma once
// The Word publisher `LxToWord`, made from libQuillfen.so beside the
// engine's own library through its class factory.
#include "report/lx_export.h"

namespace lx {

// Raises _com_error when the library is missing, serves no class factory or
// its object does not answer ILxExport.
ILxExportPtr create_word_publisher();

}  // namespace lx
