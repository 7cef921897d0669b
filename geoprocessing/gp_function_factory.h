#pragma once
// The factory the geoprocessor finds through its component category: it
// names the library's tools and makes them by their exact names.
#include "platform/geoprocessing/gp_function.h"

inline const CLSID CLSID_GpVelkorFunctionFactory = com::guid_literal("{96063DB3-3C11-47DF-8B79-8E3DEAA67065}");

class CGpVelkorFunctionFactory final : public com::Object<IGPFunctionFactory> {
public:
    IUIDPtr CLSID() override;
    // "VelkorPro Geoprocessing Tools".
    std::wstring Name() override;
    std::wstring Alias() override;
    IGPFunctionPtr GetFunction(const std::wstring& name) override;
    IGPNamePtr GetFunctionName(const std::wstring& name) override;
    IEnumGPNamePtr GetFunctionNames() override;
    IUnknownPtr GetFunctionEnvironments() override;
};

// The one factory of the library.
IGPFunctionFactoryPtr gp_velkor_function_factory();
