// Finding values in a message by the paths that dialect.h describes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/document.h"

namespace test {

// The nodes below `from` that the first alternative with a match selects.
std::vector<platform::xml::Node> AllAt(platform::xml::Node from, std::string_view path);
// The first of them; null when there is none.
platform::xml::Node At(platform::xml::Node from, std::string_view path);
// The text of that node, or the value of the XPath expression that follows a leading "="; empty when there is none.
std::string TextAt(platform::xml::Node from, std::string_view path);

// The element's content by local names alone, without attributes and signatures: fit to go into any namespace.
std::string PlainContent(platform::xml::Node element);

}  // namespace test
