/*
 * Turns XML text into a tree of XmlElement in one forward scan. XmlParser keeps a read position
 * into the caller's text and writes each failure cause into the caller's error string through
 * Fail. Parse finds every '<' and decides from what follows whether it is markup to skip, an end
 * tag or a start tag; start tags go to ReadTag. A stack of pointers holds the elements whose end
 * tag is still awaited, and new children are appended to the element on top. Whatever lies between
 * tags is passed over unread.
 */
#include "files/xml_document.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Any character that is neither space nor one of these delimiters counts, so names are not checked
// against the XML name rules.
bool IsNameChar(char c) {
  return !IsSpace(c) && c != '=' && c != '>' && c != '/' && c != '<' && c != '"' && c != '\'';
}

// Chooses one to four UTF-8 bytes by range; for example 0xE9 gives 0xC3 0xA9. The caller keeps
// code between 1 and 0x10FFFF.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Replaces the predefined and numeric character references; false for any other reference.
bool DecodeReferences(const std::string& raw, std::string& out) {
  out.clear();
  for (size_t at = 0; at < raw.size(); ++at) {
    if (raw[at] != '&') {
      out += raw[at];
      continue;
    }
    // The reference runs to the next ';'. Setting at to it lets the loop's increment resume just
    // after it. Example: "&#x41;" gives the name "#x41", read as hexadecimal 41, which appends
    // 'A'.
    const size_t end = raw.find(';', at);
    if (end == std::string::npos) return false;
    const std::string name = raw.substr(at + 1, end - at - 1);
    at = end;
    if (name == "amp")
      out += '&';
    else if (name == "lt")
      out += '<';
    else if (name == "gt")
      out += '>';
    else if (name == "quot")
      out += '"';
    else if (name == "apos")
      out += '\'';
    else if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x';
      const char* from = name.data() + (hex ? 2 : 1);
      uint32_t code = 0;
      // from_chars must use every character after "#" or "#x" and yield a nonzero value no greater
      // than 0x10FFFF. So "#x" alone, or "#12a", fails.
      const auto r = std::from_chars(from, name.data() + name.size(), code, hex ? 16 : 10);
      if (r.ec != std::errc() || r.ptr != name.data() + name.size() || code == 0 || code > 0x10FFFF)
        return false;
      AppendUtf8(out, code);
    } else {
      return false;
    }
  }
  return true;
}

// Drops everything up to and including the first colon; a name without one comes back unchanged.
std::string LocalName(const std::string& name) {
  const size_t colon = name.find(':');
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

class XmlParser {
 public:
  XmlParser(const std::string& text, std::string& error) : t_(text), error_(error) {}

  bool Parse(XmlElement& root) {
    if (t_.compare(0, 3, "\xEF\xBB\xBF") == 0) at_ = 3;
    std::vector<XmlElement*> open;
    bool haveRoot = false;
    while (true) {
      const size_t lt = t_.find('<', at_);
      if (lt == std::string::npos) break;
      at_ = lt;
      if (Starts("<?")) {
        if (!SkipPast("?>")) return Fail("a processing instruction is not closed");
      } else if (Starts("<!--")) {
        if (!SkipPast("-->")) return Fail("a comment is not closed");
      } else if (Starts("<![CDATA[")) {
        if (open.empty()) return Fail("character data lies outside the root element");
        if (!SkipPast("]]>")) return Fail("character data is not closed");
      } else if (Starts("<!")) {
        return Fail("it has a document type declaration");
      } else if (Starts("</")) {
        at_ += 2;
        const std::string name = ReadName();
        SkipSpace();
        // Names are compared after the prefix is dropped, as element names are stored without it.
        if (open.empty() || at_ >= t_.size() || t_[at_] != '>' ||
            LocalName(name) != open.back()->Name)
          return Fail("an end tag does not match its element");
        ++at_;
        open.pop_back();
        // Closing the root ends the scan; nothing after it is examined.
        if (open.empty()) break;
      } else {
        ++at_;
        if (open.empty() && haveRoot) return Fail("it has more than one root element");
        XmlElement* element;
        if (open.empty()) {
          element = &root;
          haveRoot = true;
        } else {
          // Only the top of the stack gains children, and none of its children is open. A
          // reallocation of this vector therefore leaves every pointer in open valid.
          open.back()->Children.emplace_back();
          element = &open.back()->Children.back();
        }
        // Counted before the tag is read, so the limit covers start tags whether or not they close
        // themselves.
        if (++elements_ > XmlElementLimit) return Fail("it has too many elements");
        bool selfClosed = false;
        if (!ReadTag(*element, selfClosed)) return false;
        if (!selfClosed) {
          // Only elements left open deepen the stack; a self-closing one adds no level.
          if (static_cast<int>(open.size()) >= XmlDepthLimit) return Fail("it nests too deeply");
          open.push_back(element);
        } else if (open.empty()) {
          break;
        }
      }
    }
    // Reached when no further '<' remains or after the root closes; text with no start tag at all
    // fails here.
    if (!haveRoot) return Fail("it has no root element");
    if (!open.empty()) return Fail("it ends inside an element");
    return true;
  }

 private:
  bool Fail(const std::string& cause) {
    error_ = cause;
    return false;
  }
  bool Starts(const char* s) const { return t_.compare(at_, std::strlen(s), s) == 0; }
  bool SkipPast(const char* s) {
    const size_t end = t_.find(s, at_);
    if (end == std::string::npos) return false;
    at_ = end + std::strlen(s);
    return true;
  }
  void SkipSpace() {
    while (at_ < t_.size() && IsSpace(t_[at_])) ++at_;
  }
  std::string ReadName() {
    const size_t start = at_;
    while (at_ < t_.size() && IsNameChar(t_[at_])) ++at_;
    return t_.substr(start, at_ - start);
  }

  // The rest of a start tag after "<": name, attributes, then ">" or "/>".
  bool ReadTag(XmlElement& element, bool& selfClosed) {
    const std::string name = ReadName();
    if (name.empty()) return Fail("a tag has no name");
    element.Name = LocalName(name);
    while (true) {
      SkipSpace();
      if (at_ >= t_.size()) return Fail("a tag is not closed");
      if (t_[at_] == '>') {
        ++at_;
        return true;
      }
      if (Starts("/>")) {
        at_ += 2;
        selfClosed = true;
        return true;
      }
      const std::string attribute = ReadName();
      SkipSpace();
      if (attribute.empty() || at_ >= t_.size() || t_[at_] != '=')
        return Fail("an attribute has no value");
      ++at_;
      SkipSpace();
      if (at_ >= t_.size() || (t_[at_] != '"' && t_[at_] != '\''))
        return Fail("an attribute value is not quoted");
      const char quote = t_[at_++];
      // The value ends at the next matching quote, so the other kind of quote and '<' may appear
      // inside it.
      const size_t end = t_.find(quote, at_);
      if (end == std::string::npos) return Fail("an attribute value is not closed");
      std::string value;
      if (!DecodeReferences(t_.substr(at_, end - at_), value))
        return Fail("an attribute value has an unknown reference");
      at_ = end + 1;
      // Attribute names are compared as written, so "a" and "m:a" are different attributes.
      if (element.Attribute(attribute) != nullptr) return Fail("an attribute is given twice");
      element.Attributes.emplace_back(attribute, std::move(value));
    }
  }

  // References to the caller's text and error string: the parser must not outlive either.
  const std::string& t_;
  std::string& error_;
  size_t at_ = 0;
  size_t elements_ = 0;
};

}  // namespace

const std::string* XmlElement::Attribute(const std::string& name) const {
  for (const auto& [key, value] : Attributes)
    if (key == name) return &value;
  return nullptr;
}

bool ParseXmlDocument(const std::string& text, XmlElement& root, std::string& error) {
  // The root is reset first, so a reused element starts empty. On failure it keeps whatever was
  // read before the error.
  root = XmlElement{};
  return XmlParser(text, error).Parse(root);
}
