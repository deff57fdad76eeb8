// The commands of an [Edit] section.
#pragma once

#include <string>
#include <string_view>

namespace nfse::compose {

// Applies "verb target => text" to a file's content; false when the content has no such target. Only the verb "text"
// applies to a file that is no schema. Throws Error for an unknown verb or faulty XML.
bool ApplyEdit(std::string_view command, bool is_schema, std::string& content);

}  // namespace nfse::compose
