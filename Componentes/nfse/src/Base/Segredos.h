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
std::string MascararSegredos(std::string_view texto, const std::vector<std::string>& outros_campos = {});

// What MascararSegredos masks in the text, as it stands there: for a setting that holds a secret inside its value.
std::vector<std::string> ValoresDeCamposSecretos(std::string_view texto, const std::vector<std::string>& outros_campos);

// The names of the fields that MascararSegredos masks: those named like a password, and `outros_campos`.
std::vector<std::string> NomesDeCamposSecretos(const std::vector<std::string>& outros_campos = {});

// A municipality's own message text with "***" for each value that a living SegredosConhecidos holds. Only such a
// text, where it reaches a person, is given to this (see Mensagem): a note, an answer, a log and the library's own
// words never are, since the same letters or digits may be a CNPJ, a number, an amount or a name.
std::string MascararSegredosConhecidos(std::string_view mensagem);

// Words that a municipality wrote: a message of its answer, the reason of a fault, the title or the words of a page,
// an excerpt of an answer that is not understood. They are kept as written; with a `limite`, they are cut to that many
// characters, after their secrets are masked where a person reads them, so that the cut leaves no part of one.
struct TextoDoMunicipio {
  std::string texto;
  size_t limite = 0;  // 0: the whole text.
};

// A text for a person, made of the library's own words and of the municipality's. What reaches a person (the journal,
// the window, nfse_exception.log) takes ParaPessoa(), which masks the known secrets in the municipality's words and
// nowhere else; what is read, compared or stored takes Texto().
class Mensagem {
 public:
  Mensagem() = default;
  // The library's own words, which convert by themselves; the municipality's come only as a TextoDoMunicipio.
  Mensagem(const char* proprio) : Mensagem(std::string(proprio)) {}
  Mensagem(std::string_view proprio) : Mensagem(std::string(proprio)) {}
  Mensagem(std::string proprio);
  Mensagem(TextoDoMunicipio do_municipio);

  Mensagem& operator+=(const Mensagem& outra);
  friend Mensagem operator+(Mensagem esta, const Mensagem& outra) { return esta += outra; }
  // Adds `outra`, after `separador` unless this is empty; nothing when `outra` is empty.
  void Acrescentar(std::string_view separador, const Mensagem& outra);

  bool empty() const { return partes_.empty(); }
  std::string Texto() const;
  std::string ParaPessoa() const;
  // The municipality's words, each as it stands in Texto().
  std::vector<std::string> DoMunicipio() const;

 private:
  struct Parte {
    std::string texto;
    bool do_municipio = false;
    size_t limite = 0;
    std::string Cortado(std::string_view lido) const;
  };
  void Juntar(Parte parte);

  std::vector<Parte> partes_;
};

// One of the municipality's messages in an answer: the local name of the element whose whole text it is, and that text.
struct MensagemNaResposta {
  std::string campo;
  std::string texto;
};

// A text shown to a person, such as an answer, in which MascararSegredosConhecidos masks each of the municipality's
// `mensagens` where it stands: in an element of its name whose whole text, blanks around it aside, it is, as it is or
// as XML writes it when escaped once or twice. The rest stays as it is, though it have the same characters.
std::string MascararSegredosConhecidosNasMensagens(std::string_view texto,
                                                   const std::vector<MensagemNaResposta>& mensagens);

// A value with fewer characters than this, blanks around it aside, is not masked. A secret so short would be masked
// in what merely has the same letters or digits in a message: a code, a series, a year, the digits of an amount.
inline constexpr size_t kMenorSegredoMascarado = 6;

// The values of the secrets that a run knows: the certificate's password, the PIN, the credentials among its Extras.
// While this lives, MascararSegredosConhecidos masks each in every thread: as it is, and as XML writes it when escaped
// once or twice, with named or numbered entities. Where a letter or a digit goes on from a value's first or last letter
// or digit, that is another word or number, which stays.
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
