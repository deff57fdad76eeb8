// Hiding credentials in the copy of a message that is logged or shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nfse {

// The text with "***" as the content of every element and attribute that is named like a password ("Senha",
// "Password", "Token") or is one of `outros_campos`. Names match by local name, ignoring case, also in XML that
// travels escaped. Prose that merely has senha="..." in it stays, since a logged note is read back and stored.
std::string MascararSegredos(std::string_view texto, const std::vector<std::string>& outros_campos = {});

}  // namespace nfse
