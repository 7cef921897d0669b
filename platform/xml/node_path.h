#pragma once
// The small path language of select: child tags separated by "/", "." for
// the context node itself, "*" for any tag.
#include <string_view>
#include <vector>

#include "platform/xml/element.h"

namespace tinyxml2 {
class XMLNode;
}

namespace xml::detail {

std::vector<Element> select_path(tinyxml2::XMLNode* context, std::wstring_view path);

}  // namespace xml::detail
