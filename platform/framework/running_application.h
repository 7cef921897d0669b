#pragma once
// The application running in this process, as the application-reference
// class reaches it: objects made from CLSID_AppRef answer the running
// application's interfaces, and nothing while none runs.
#include "platform/framework/iapplication.h"

inline const CLSID CLSID_AppRef = com::guid_literal("{E1740EC5-9513-11D2-A2DF-0000F8774FB5}");

namespace framework {

// Null while no application runs.
IApplicationPtr running_application();
// The application that starts running; null when it stops. Not owned: the
// application clears it before it goes.
void set_running_application(IApplication* application);
// Stops `application` from being the running one, if it is. Compares the raw
// pointer, so an application may call it from its destructor.
void clear_running_application(const IApplication* application);

}  // namespace framework
