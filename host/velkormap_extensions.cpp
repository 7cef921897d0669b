#include "host/velkormap_extensions.h"

#include "platform/com/com_error.h"
#include "platform/com/guid.h"
#include "platform/framework/headless_application.h"
#include "platform/geoprocessing/registered_classes.h"

namespace velkormap {

std::vector<std::wstring> load_registered_extensions(framework::HeadlessApplication& application)
{
    std::vector<std::wstring> notes;
    for (const CLSID& clsid : gp::registered_classes_in_category(CATID_Extensions)) {
        try {
            IExtensionPtr extension(gp::create_registered_instance(clsid));
            if (extension)
                application.add_extension(clsid, extension);
        } catch (const _com_error& error) {
            notes.push_back(L"The extension " + com::to_wstring(clsid) + L" did not start: " + error.Description());
        } catch (const std::exception& error) {
            notes.push_back(L"The extension " + com::to_wstring(clsid) + L" could not be loaded.");
        }
    }
    return notes;
}

}  // namespace velkormap
