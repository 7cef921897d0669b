#pragma once
// The system's own extension object in the running application.
#include "platform/framework/iextension.h"

VK_INTERFACE(IApplication);

namespace velkor {

// The ProgID the extension is registered under.
inline constexpr const wchar_t* extension_prog_id = L"VelkorPro.VelkorProExtension";

// The extension of the running application; null when no application runs
// or it has no such extension. A failure to make the application reference
// raises _com_error; any later failure gives null.
IExtensionPtr get_extension();
// Switches the application's extension on; never raises (nothing for a null
// application or when there is no extension).
void enable_extension(IApplication* application);
// True when the application has the extension and it is enabled; never
// raises.
bool is_extension_enabled(IApplication* application);

}  // namespace velkor
