#include "platform/geodatabase/layer_index.h"

#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "platform/geodatabase/errors.h"

namespace gdb {

int layer_index(GDALDataset& dataset, const std::string& name)
{
    // The error of a failure just met stays the last one, for its message.
    const CPLErrorStateBackuper last_error;
    GdalErrorScope quiet;
    for (int i = 0; i < dataset.GetLayerCount(); ++i)
        if (EQUAL(dataset.GetLayer(i)->GetName(), name.c_str()))
            return i;
    return -1;
}

}  // namespace gdb
