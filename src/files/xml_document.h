// A small XML reader for the parts of a 3MF package: elements, attributes and their nesting.
//
// Element names lose their namespace prefix ("m:colorgroup" is "colorgroup"); attribute names are
// kept as written ("xmlns:m"). Character data, comments and processing instructions are skipped.
// A document type declaration is refused (3MF forbids one, and it is how entity expansion
// attacks begin), as are nesting deeper than XmlDepthLimit and more than XmlElementLimit
// elements, so a hostile part cannot exhaust the stack or the memory.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct XmlElement {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Attributes;
  std::vector<XmlElement> Children;

  // The attribute's value, or nullptr when the element has none of that name.
  const std::string* Attribute(const std::string& name) const;
};

constexpr int XmlDepthLimit = 64;
constexpr size_t XmlElementLimit = 4000000;

// Parses a whole document into its root element; false with the cause in error.
bool ParseXmlDocument(const std::string& text, XmlElement& root, std::string& error);
