#pragma once
// The automation interface. Nothing calls through it: values of type
// VT_DISPATCH only need an interface to ask objects for.
#include "platform/com/com_ptr.h"

class IDispatch : public virtual IUnknown {};
VK_SMARTPTR(IDispatch);
