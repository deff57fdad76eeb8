// A municipality's answer taken out of its wrappings: the document itself, and every message that it carries escaped
// or in CDATA, in the elements that MensagensCarregadas() names.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Base/Segredos.h"
#include "platform/xml/document.h"
#include "tavrin/MapaDeRetorno.h"

namespace nfse {

class Resposta {
 public:
  using Node = platform::xml::Node;

  // A document in which `notas` finds something is not opened further: the text of a note is never a message.
  Resposta(std::string_view texto, const Alternativas& notas);

  // Why no map can read this answer (empty, refused, broken, a web page, a SOAP fault); empty when one can.
  const Mensagem& Falha() const { return falha_; }
  // The beginning of the answer's text, for a message: the municipality's words.
  Mensagem Trecho() const;
  // Every text node of the answer's innermost document that is not blank.
  std::vector<Node> Textos() const;

  // Without `origem`, and for an absolute path, these search every document.
  std::vector<Node> Nos(const Alternativas& xpaths, Node origem = {}) const;
  // The first trimmed value that is not empty.
  std::string Valor(const Alternativas& xpaths, Node origem = {}) const;

 private:
  void Abrir(platform::xml::Document documento, const Alternativas& notas, int nivel);
  Mensagem Diagnosticar(const std::string& texto) const;
  std::vector<Node> Origens(std::string_view xpath, Node origem) const;
  std::string Avaliar(const std::string& xpath, Node origem) const;
  // What an expression selects in a whole document. The notes are sought once to open the answer, and again to read
  // them; over a large batch each search walks the whole answer.
  const std::vector<Node>& DoDocumento(Node topo, const std::string& xpath) const;

  std::vector<platform::xml::Document> documentos_;
  bool mensagem_ilegivel_ = false;
  Mensagem falha_;
  // Values from outside a note, which would otherwise be sought again for every note.
  mutable std::map<std::pair<const void*, std::string>, std::string> valores_comuns_;
  mutable std::map<std::pair<const void*, std::string>, std::vector<Node>> nos_dos_documentos_;
};

}  // namespace nfse
