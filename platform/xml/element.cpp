/*
 * Gives access to tinyxml2 elements through small handles that own nothing: the nodes belong to
 * their document, and copies of a handle share one node. The methods here check for a null handle
 * first and throw std::logic_error, so a search that may find nothing has to be tested before its
 * result is used. Names and values are converted between wide text and UTF-8 at this border.
 * Whatever deletes a node leaves other handles to it, or to nodes below it, dangling.
 */
#include "platform/xml/element.h"

#include <tinyxml2.h>

#include <stdexcept>

#include "platform/xml/node_path.h"
#include "platform/xml/text_codec.h"

namespace xml {

using detail::utf8_of;
using detail::wide_of;

namespace {

tinyxml2::XMLElement* checked(tinyxml2::XMLElement* element)
{
    if (!element)
        throw std::logic_error("null XML element");
    return element;
}

// The next node after `node` in document order, staying below `root`.
const tinyxml2::XMLNode* following(const tinyxml2::XMLNode* node, const tinyxml2::XMLNode* root)
{
    // With root a in `<a><b><c/></b><d/></a>`, c has no child or sibling, so the walk climbs to b
    // and goes on to d; from d it climbs to a and ends. Stopping at the root keeps its own
    // siblings out.
    if (node->FirstChild())
        return node->FirstChild();
    while (node != root) {
        if (node->NextSibling())
            return node->NextSibling();
        node = node->Parent();
    }
    return nullptr;
}

bool tag_matches(const tinyxml2::XMLElement* element, const std::string& tag)
{
    // An empty tag or "*" takes any element; other tags must match exactly, case included.
    return tag.empty() || tag == "*" || tag == element->Name();
}

}  // namespace

std::wstring Element::tag() const
{
    return wide_of(checked(element_)->Name());
}

std::optional<std::wstring> Element::attribute(std::wstring_view name) const
{
    // Null means the attribute is absent, which callers can tell from one that is present but
    // empty.
    const char* value = checked(element_)->Attribute(utf8_of(name).c_str());
    if (!value)
        return std::nullopt;
    return wide_of(value);
}

std::wstring Element::attribute_or_empty(std::wstring_view name) const
{
    return attribute(name).value_or(std::wstring());
}

std::vector<std::pair<std::wstring, std::wstring>> Element::attributes() const
{
    std::vector<std::pair<std::wstring, std::wstring>> result;
    for (auto* a = checked(element_)->FirstAttribute(); a; a = a->Next())
        result.emplace_back(wide_of(a->Name()), wide_of(a->Value()));
    return result;
}

void Element::set_attribute(std::wstring_view name, std::wstring_view value)
{
    checked(element_)->SetAttribute(utf8_of(name).c_str(), utf8_of(value).c_str());
}

void Element::remove_attribute(std::wstring_view name)
{
    checked(element_)->DeleteAttribute(utf8_of(name).c_str());
}

std::wstring Element::text() const
{
    std::string bytes;
    const tinyxml2::XMLNode* root = checked(element_);
    // Takes text at any depth, CDATA included: `<a>x<b>y</b>z</a>` gives "xyz". The bytes are
    // joined first and converted once.
    for (auto* node = root->FirstChild(); node; node = following(node, root))
        if (auto* text = node->ToText())
            bytes += text->Value();
    return wide_of(bytes);
}

void Element::set_text(std::wstring_view text)
{
    // Removes child elements too, not just text. Empty text then leaves no node at all.
    checked(element_)->DeleteChildren();
    if (!text.empty())
        element_->InsertEndChild(element_->GetDocument()->NewText(utf8_of(text).c_str()));
}

void Element::set_utf8_text(std::string_view text)
{
    checked(element_)->DeleteChildren();
    // The view need not end in a null, which NewText relies on, so it is copied into a string
    // first.
    if (!text.empty())
        element_->InsertEndChild(element_->GetDocument()->NewText(std::string(text).c_str()));
}

Element Element::append_child(Element child)
{
    // A child that is already linked is moved here from its old place, not copied. The insert
    // gives null for a node of another document.
    if (!checked(element_)->InsertEndChild(checked(child.element_)))
        throw std::invalid_argument("an XML element can only take elements of its own document");
    return child;
}

Element Element::insert_first(Element child)
{
    if (!checked(element_)->InsertFirstChild(checked(child.element_)))
        throw std::invalid_argument("an XML element can only take elements of its own document");
    return child;
}

void Element::remove_child(Element child)
{
    // Checked first because DeleteChild expects a direct child of this element.
    if (checked(child.element_)->Parent() != checked(element_))
        throw std::invalid_argument("not a child of this XML element");
    element_->DeleteChild(child.element_);
}

void Element::destroy()
{
    // Works for linked and unlinked elements alike. Only this handle becomes null; copies of it
    // still point at the freed node.
    checked(element_)->GetDocument()->DeleteNode(element_);
    element_ = nullptr;
}

Element Element::deep_clone() const
{
    // The copy belongs to the same document but is not linked anywhere until it is appended or
    // inserted.
    return Element(checked(element_)->DeepClone(element_->GetDocument())->ToElement());
}

Element Element::parent() const
{
    // The root element's parent is the document, which is no element, so the result is a null
    // handle.
    auto* parent = checked(element_)->Parent();
    return Element(parent ? parent->ToElement() : nullptr);
}

Element Element::first_child(std::wstring_view tag) const
{
    // An empty tag means any element. Unlike in descendants, "*" is no wildcard here: it is
    // compared as a name.
    const std::string name = utf8_of(tag);
    return Element(checked(element_)->FirstChildElement(name.empty() ? nullptr : name.c_str()));
}

Element Element::next_sibling(std::wstring_view tag) const
{
    const std::string name = utf8_of(tag);
    return Element(checked(element_)->NextSiblingElement(name.empty() ? nullptr : name.c_str()));
}

std::vector<Element> Element::children() const
{
    std::vector<Element> result;
    for (auto* child = checked(element_)->FirstChildElement(); child; child = child->NextSiblingElement())
        result.emplace_back(child);
    return result;
}

std::vector<Element> Element::descendants(std::wstring_view tag) const
{
    const std::string name = utf8_of(tag);
    std::vector<Element> result;
    const tinyxml2::XMLNode* root = checked(element_);
    // Results come in document order, and matches inside other matches count too:
    // `<a><b><b/></b></a>` gives both b elements, the outer first.
    for (auto* node = root->FirstChild(); node; node = following(node, root))
        if (auto* element = const_cast<tinyxml2::XMLNode*>(node)->ToElement(); element && tag_matches(element, name))
            result.emplace_back(element);
    return result;
}

std::vector<Element> Element::select(std::wstring_view path) const
{
    return detail::select_path(checked(element_), path);
}

Element Element::select_single(std::wstring_view path) const
{
    // The whole path is evaluated even though only the first match is kept; no match gives a null
    // handle.
    auto found = select(path);
    return found.empty() ? Element() : found.front();
}

}  // namespace xml
