// Filling the "%s" places of an XML template, so that no value can change the template's structure.
//
//   Fragmento documento = Preencher("<Cnpj>%s</Cnpj>", cnpj);                  // A text is escaped,
//   Fragmento pedido = Preencher("<Prestador>%s</Prestador>", documento);     // and a fragment goes in as it is.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace nfse {

// A text that is XML already.
class Fragmento {
 public:
  Fragmento() = default;
  explicit Fragmento(std::string xml) : xml_(std::move(xml)) {}

  const std::string& Xml() const { return xml_; }
  bool Vazio() const { return xml_.empty(); }
  operator const std::string&() const { return xml_; }

  Fragmento& operator+=(const Fragmento& outro) {
    xml_ += outro.xml_;
    return *this;
  }

 private:
  std::string xml_;
};

// What goes into one place. It refers to its argument, and is meant to live only during the call.
struct Preenchimento {
  Preenchimento(std::string_view valor) : texto(valor) {}
  Preenchimento(const std::string& valor) : texto(valor) {}
  Preenchimento(const char* valor) : texto(valor) {}
  Preenchimento(const Fragmento& fragmento) : texto(fragmento.Xml()), xml(true) {}

  std::string_view texto;
  bool xml = false;
};

// Puts the values into the template's "%s" places, in order; "%%" is a percent sign. A text has "<", ">" and a bare
// "&" escaped, and inside a tag its quotes too. Throws EzunNFSeException, naming the template by `nome`, when the
// numbers of places and of values differ.
Fragmento PreencherModelo(std::string_view nome, std::string_view modelo, std::initializer_list<Preenchimento> valores);

template <class... Valores>
Fragmento Preencher(std::string_view modelo, const Valores&... valores) {
  return PreencherModelo("", modelo, {valores...});
}

}  // namespace nfse
