#pragma once
// The extensions an installer registered: each class of the extensions
// category in the registry store is made by its library's class factory
// (loaded with dlopen) and started by the application.
#include <string>
#include <vector>

namespace framework {
class HeadlessApplication;
class MainWindow;
}  // namespace framework

namespace velkormap {

// The messages of extensions that could not be loaded.
std::vector<std::wstring> load_registered_extensions(framework::HeadlessApplication& application);

// The tool bars and menus of the command bars category, their commands made
// by ProgID from the libraries that registered them.
std::vector<std::wstring> load_registered_command_bars(framework::MainWindow& window);

// The contents views (pages of the table of contents) and the dockable
// windows that the libraries registered in their categories.
std::vector<std::wstring> load_registered_windows(framework::MainWindow& window);

// The layer properties show the pages registered in the layer property pages
// category, each made anew for every opening.
void use_registered_property_pages(framework::MainWindow& window);

}  // namespace velkormap
