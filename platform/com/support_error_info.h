#pragma once
// Which of an object's interfaces leave error information for their callers.
#include "platform/com/com_ptr.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"

VK_INTERFACE(ISupportErrorInfo);

inline const IID IID_ISupportErrorInfo = com::guid_literal("{DF0B3D60-548F-101B-8E65-08002B2BD119}");

class ISupportErrorInfo : public virtual IUnknown {
public:
    // S_OK for an interface whose failures leave error information, else S_FALSE.
    virtual HRESULT InterfaceSupportsErrorInfo(const IID& iid) = 0;
};
