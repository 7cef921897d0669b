#pragma once
// Describing outputs to the geoprocessor, reading the schema of a table or
// of an output element, and guarding an output while a tool writes it.
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/field.h"
#include "platform/geometry/geometry_type.h"
#include "platform/geoprocessing/gp_value.h"

namespace gputils {

// Writes the fields into the output table element and names its OID field.
void describe_output_table(IGPValue* value, IFields* fields);
// As describe_output_table, plus the shape description taken from the
// fields' geometry field.
void describe_output_feature_class(IGPValue* value, IFields* fields);

// The geometry type of a feature class, or of an output feature class
// element; esriGeometryNull for anything else.
esriGeometryType get_geometry_type(IUnknown* object);
// The fields of a table, or of an output table element; null otherwise.
IFieldsPtr get_fields_of(IUnknown* object);

// Holds an output dataset while a tool writes it: destroying the guard while
// it still holds the dataset deletes the dataset (failures ignored). A tool
// that succeeds takes the dataset out first.
class output_dataset_guard {
public:
    explicit output_dataset_guard(IUnknown* dataset = nullptr) : dataset_(com::query<IDataset>(dataset)) {}
    ~output_dataset_guard();
    output_dataset_guard(const output_dataset_guard&) = delete;
    output_dataset_guard& operator=(const output_dataset_guard&) = delete;

    void reset(IUnknown* dataset) { dataset_ = com::query<IDataset>(dataset); }
    IDatasetPtr release() { return std::exchange(dataset_, nullptr); }

private:
    IDatasetPtr dataset_;
};

}  // namespace gputils
