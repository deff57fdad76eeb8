// A command: an object with named parameters that runs with the component as its context and leaves a text answer.
//
// A provider changes a command by deriving from it and overriding single steps. A command keeps its parameters and its
// last answer from one run to the next.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "Componente/Comandos/zunParams.h"

namespace nfse {

class TzunCustomNFSe;

// Marks a command that refuses whatever it is given: the provider does not offer that operation.
class SempreRecusada {
 public:
  virtual ~SempreRecusada() = default;
};

class TzunCollectionItem {
 public:
  TzunCollectionItem() = default;
  virtual ~TzunCollectionItem() = default;
  TzunCollectionItem(const TzunCollectionItem&) = delete;
  TzunCollectionItem& operator=(const TzunCollectionItem&) = delete;

  TzunParams& Parametros();
  virtual void Execute(TzunCustomNFSe&) {}
  // False for a command that refuses whatever it is given, since the provider does not offer its operation in the
  // environment in use.
  virtual bool Oferecido(TzunCustomNFSe&) { return true; }
  // False for a send whose notes name no RPS, which no consultation by RPS can then find.
  virtual bool NotasComRps() const { return true; }
  // The last answer. In one that holds CDATA, "&amp;amp;" reads as "&amp;".
  std::string Response() const;
  // The last answer exactly as it was stored, for a text that may be signed.
  const std::string& ResponseIntacta() const { return response_; }

  // Sets these parameters, runs the command and returns its Response().
  std::string Executar(TzunCustomNFSe& nfse, ValoresDeParametros parametros = {});

 protected:
  // Declares the command's parameters, as a rule after calling the inherited one.
  virtual void RegisterParams() {}
  void Registrar(std::initializer_list<std::string_view> nomes);
  void DefinirResponse(std::string resposta) { response_ = std::move(resposta); }

  // A parameter as it is; and one that must not be blank, unless it has a `padrao`.
  std::string Param(std::string_view nome) { return Parametros().LerValor(nome); }
  std::string ParamObrigatorio(std::string_view nome, std::string_view padrao = "") {
    return Parametros().LerValor(nome, true, padrao);
  }

  // A key of the parameter "Extras": as it is (empty for a command without Extras), required, and trimmed with a
  // default for a blank one.
  std::string Extra(std::string_view nome);
  std::string ExtraObrigatorio(std::string_view nome);
  std::string ExtraOu(std::string_view nome, std::string_view padrao);

 private:
  TzunParams parametros_;
  bool parametros_registrados_ = false;
  std::string response_;
};

// A command with the parameter "XML".
class TzunXMLItem : public TzunCollectionItem {
 public:
  // The text without accents, or, with `remover` off, only without what XML forbids.
  static std::string TratarAcentos(const std::string& xml, bool remover);

 protected:
  void RegisterParams() override { Registrar({"XML"}); }
};

}  // namespace nfse
