#pragma once
// The Customize dialog from code that must not load the windows libraries
// until a window is wanted.
namespace velkor::config {

// Shows the Customize dialog modally, offering the components whose help id
// `offered` admits; returns IDOK or IDCANCEL. Throws std::runtime_error when
// the dialog's library cannot be loaded.
int run_customize_dialog(bool (*offered)(unsigned help_id));

}  // namespace velkor::config

// The entry of the Customize dialog's library: run_customize_dialog there.
extern "C" int velkor_run_customize_dialog(bool (*offered)(unsigned help_id));
