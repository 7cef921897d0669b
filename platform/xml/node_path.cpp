/*
 * Follows a path of child tags level by level: steps_of splits the path into UTF-8 steps, and
 * select_path replaces its set of nodes, step by step, with their matching children. Nodes of one
 * level stay in document order, and a step without matches leaves the result empty.
 */
#include "platform/xml/node_path.h"

#include <tinyxml2.h>

#include <stdexcept>
#include <string>

#include "platform/xml/text_codec.h"

namespace xml::detail {

namespace {

std::vector<std::string> steps_of(std::wstring_view path)
{
    std::vector<std::string> steps;
    std::size_t start = 0;
    // The bound takes in path.size(), so "" and "a/" yield an empty step and throw instead of
    // passing unnoticed.
    while (start <= path.size()) {
        std::size_t end = path.find(L'/', start);
        if (end == std::wstring_view::npos)
            end = path.size();
        std::wstring_view step = path.substr(start, end - start);
        if (step.empty())
            throw std::invalid_argument("an XML path step may not be empty");
        steps.push_back(utf8_of(step));
        start = end + 1;
    }
    return steps;
}

}  // namespace

std::vector<Element> select_path(tinyxml2::XMLNode* context, std::wstring_view path)
{
    std::vector<tinyxml2::XMLNode*> nodes{context};
    for (const std::string& step : steps_of(path)) {
        if (step == ".")
            continue;
        std::vector<tinyxml2::XMLNode*> reached;
        for (auto* node : nodes)
            for (auto* child = node->FirstChildElement(); child; child = child->NextSiblingElement())
                if (step == "*" || step == child->Name())
                    reached.push_back(child);
        nodes = std::move(reached);
    }
    std::vector<Element> result;
    // A document as context is no element, so "." from it selects nothing.
    for (auto* node : nodes)
        if (auto* element = node->ToElement())
            result.emplace_back(element);
    return result;
}

}  // namespace xml::detail
