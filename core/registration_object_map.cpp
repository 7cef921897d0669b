// The object map: every class of the library that the registry learns of.
#include "core/registration.h"

namespace velkor {

namespace {

const GUID geoprocessing_function_factories = com::guid_literal("{FD939A4A-955D-4094-B440-77083E410F41}");

}  // namespace

const std::vector<ObjectMapEntry>& object_map()
{
    static const std::vector<ObjectMapEntry> entries{
        {L"VelkorPro.GpVelkorFunctionFactory",
         nullptr,
         com::guid_literal("{96063DB3-3C11-47DF-8B79-8E3DEAA67065}"),
         10201,
         {geoprocessing_function_factories}},
    };
    return entries;
}

}  // namespace velkor
