#pragma once
// The pictures of the desktop window's own actions (navigation, selection,
// editing, documents), by the actions' control ids (desktop_ids.h).
#include <string_view>

namespace framework {

// The action's SVG picture; empty when it has none.
std::string_view host_picture(int action_id);

}  // namespace framework
