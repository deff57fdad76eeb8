// Reading the small texts that hosts and municipalities hand over.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/text/date_time.h"

namespace nfse {

// The value of a key, ignoring case, in "key=value;key=value" read as the lines of an INI section; empty without it.
std::string LerValorParametro(std::string_view parametros, std::string_view chave);

std::string SomenteNumeros(std::string_view texto);

// An RPS number in the form in which it is compared, since municipalities and hosts pad it differently.
std::string SemZerosAEsquerda(std::string_view numero);

// The day that a text such as 2024-03-09T14:05:00 begins with; none when there is no such day.
std::optional<platform::DateTime> LerData(std::string_view texto);

// What stands between the first `inicio` and the next `fim`; empty without both.
std::string_view TextoEntre(std::string_view texto, std::string_view inicio, std::string_view fim);

// The address, from "https" on, in the note's first element of that name; empty without one.
std::string LocalizarLink(std::string_view xml, const std::string& elemento);

}  // namespace nfse
