#include "resources/compose/variables.h"

#include "platform/xml/document.h"
#include "resources/compose/error.h"

namespace nfse::compose {
namespace {

using Arguments = std::vector<std::string>;

// The first `wanted` character that stands outside all braces.
size_t FindOutsideBraces(std::string_view text, char wanted) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (depth == 0 && text[i] == wanted) return i;
    depth += static_cast<int>(text[i] == '{') - static_cast<int>(text[i] == '}');
  }
  return text.npos;
}

// Character references, so that a command that unescapes a request to read its message leaves this text alone.
std::string Escape(std::string_view xml) {
  using platform::ReplaceAll;
  return ReplaceAll(ReplaceAll(ReplaceAll(xml, "&", "&#38;"), "<", "&#60;"), ">", "&#62;");
}

}  // namespace

class Variables::Expansion {
 public:
  Expansion(const ByName<std::string>& values, const FileReader& read_file) : values_(values), read_file_(read_file) {}

  // Outside a variable's value there are no `arguments`, and "$1" is ordinary text.
  std::string Text(std::string_view text, const Arguments* arguments) {
    std::string result;
    for (size_t dollar = text.find('$'); dollar != text.npos && dollar + 1 < text.size(); dollar = text.find('$')) {
      result += text.substr(0, dollar);
      const char next = text[dollar + 1];
      text.remove_prefix(dollar + 2);
      if (next == '{') {
        const size_t end = FindOutsideBraces(text, '}');
        if (end == text.npos) throw Error("${" + platform::Left(text, 30) + " is not closed");
        result += Place(text.substr(0, end), arguments);
        text.remove_prefix(end + 1);
      } else if (arguments && next >= '1' && next <= '9') {
        if (const size_t index = next - '1'; index < arguments->size()) result += (*arguments)[index];
      } else {
        result += '$';
        if (next != '$') result += next;
      }
    }
    return result += text;
  }

 private:
  static constexpr int kMaxDepth = 24;

  std::string Place(std::string_view place, const Arguments* outer) {
    const std::string name(place.substr(0, place.find('(')));
    Arguments arguments;
    if (name.size() < place.size()) {
      if (!place.ends_with(')')) throw Error("${" + name + "( lacks its \")\"");
      std::string_view rest = place.substr(name.size() + 1, place.size() - name.size() - 2);
      for (size_t comma = 0; comma != rest.npos; rest.remove_prefix(comma + 1)) {
        comma = FindOutsideBraces(rest, ',');
        arguments.push_back(Text(platform::Trim(rest.substr(0, comma)), outer));
      }
    }
    return Call(name, arguments);
  }

  std::string Call(const std::string& name, const Arguments& arguments) {
    auto found = values_.end();
    if (!arguments.empty()) {
      const std::string& first = arguments.front();
      if (name == "escape") return Escape(first);
      if (name == "unslash") return first.substr(0, first.find_last_not_of('/') + 1);
      if (name == "upper") return platform::ToUpper(first);
      if (name == "lower") return platform::ToLower(first);
      if (name == "file" && read_file_) return read_file_(first);
      found = values_.find(name + "." + first);
    }
    if (found == values_.end() && arguments.empty()) {
      if (name == "true") return platform::xml::kXPathTrue;
      if (name == "false") return platform::xml::kXPathFalse;
    }
    if (found == values_.end()) found = values_.find(name);
    if (found == values_.end()) {
      throw Error("no variable " + name + (arguments.empty() ? "" : " or " + name + "." + arguments.front()));
    }
    if (++depth_ > kMaxDepth) throw Error("variable " + name + " refers to itself");
    std::string result = Text(found->second, &arguments);
    --depth_;
    return result;
  }

  const ByName<std::string>& values_;
  const FileReader& read_file_;
  int depth_ = 0;
};

void Variables::Define(const Definitions& definitions) {
  for (const auto& [name, value] : definitions.variables) Define(name, value);
  for (const auto& [name, value] : definitions.settings) Define(name, value);
}

void Variables::Define(const Variables& others) {
  for (const auto& [name, value] : others.values_) Define(name, value);
}

std::string Variables::Expand(std::string_view text, const FileReader& read_file) const {
  return Expansion(values_, read_file).Text(text, nullptr);
}

}  // namespace nfse::compose
