// Hiding credentials in the copy of a message that is logged or shown.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nfse {

// The text with "***" as the content of every element and attribute that is named like a password ("Senha",
// "Password", "Token") or is one of `outros_campos`. Names match by local name, ignoring case, also in XML that
// travels escaped. Prose that merely has senha="..." in it stays, since a logged note is read back and stored.
//
// "***" then also stands for each value that a living SegredosConhecidos holds, wherever it is, prose included.
std::string MascararSegredos(std::string_view texto, const std::vector<std::string>& outros_campos = {});

// The names of the fields that MascararSegredos masks: those named like a password, and `outros_campos`.
std::vector<std::string> NomesDeCamposSecretos(const std::vector<std::string>& outros_campos = {});

// A value with fewer characters than this, blanks around it aside, is not masked. A secret so short would be masked
// in what merely has the same letters or digits: a year, a series, a service code, the digits of a number or an
// amount. Read back from a log or an answer, such a text is a note that is stored and printed.
inline constexpr size_t kMenorSegredoMascarado = 6;

// The values of the secrets that a run knows: the certificate's password, the PIN, the credentials among its Extras.
// While this lives, MascararSegredos masks each in every thread: as it is, and as XML writes it when escaped once or
// twice, with named or numbered entities. Where a letter or a digit goes on from a value's first or last letter or
// digit, that is another word or number, which stays.
class SegredosConhecidos {
 public:
  SegredosConhecidos() = default;
  SegredosConhecidos(const SegredosConhecidos&) = delete;
  SegredosConhecidos& operator=(const SegredosConhecidos&) = delete;
  ~SegredosConhecidos();

  // Leaves out a value shorter than kMenorSegredoMascarado.
  void Conhecer(std::string_view valor);

 private:
  std::vector<std::string> grafias_;
};

}  // namespace nfse
