#pragma once
// The extensions an installer registered: each class of the extensions
// category in the registry store is made by its library's class factory
// (loaded with dlopen) and started by the application.
#include <string>
#include <vector>

namespace framework {
class HeadlessApplication;
}

namespace velkormap {

// The messages of extensions that could not be loaded.
std::vector<std::wstring> load_registered_extensions(framework::HeadlessApplication& application);

}  // namespace velkormap
