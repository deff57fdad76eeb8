/*
 * Turns a municipality's answer into the result records for sending, batches and cancellation. The
 * paths in mapa_ say where each value lies in resposta_, so the same code reads differently shaped
 * answers. Each public reader first decides whether the answer can be a success, then looks for
 * the evidence it needs, a protocol, a numbered note or a confirmation, and otherwise falls back
 * to Insucesso, which sorts the failure into fault, still processing, rejected or unrecognised.
 */
#include "tavrin/LeitorDeRetorno.h"

#include <fmt/core.h>

#include <algorithm>

#include "Base/Segredos.h"

namespace nfse {
namespace {

// Services that have no number to give often write zeros.
bool Informado(std::string_view numero) { return numero.find_first_not_of('0') != numero.npos; }

// A date in any of the usual orders as YYYY-MM-DD, with whatever follows it; any other text unchanged.
std::string OrdenarData(const std::string& texto) {
  // Splits off the time, so "05/03/2024 10:20" is reordered as "05/03/2024" and ends as
  // "2024-03-05 10:20".
  const size_t fim = std::min(texto.find_first_of(" T"), texto.size());
  std::string data = texto.substr(0, fim);
  // Eight bare digits are cut as 4-2-2: "20240305" becomes "2024/03/05". The later slash goes in
  // first, so that it does not shift the position of the earlier one.
  if (data.size() == 8 && data.find_first_not_of("0123456789") == data.npos) data.insert(6, "/").insert(4, "/");
  std::vector<std::string> partes = platform::Split(platform::ReplaceAll(data, "-", "/"), '/');
  if (partes.size() != 3) return texto;
  if (partes[2].size() == 4) std::swap(partes[0], partes[2]);
  // Without a four-digit year at either end the order is ambiguous, as in "05/03/24", and the text
  // is returned untouched.
  if (partes[0].size() != 4) return texto;
  return fmt::format("{}-{:0>2}-{:0>2}{}", partes[0], partes[1], partes[2], texto.substr(fim));
}

void Acrescentar(std::string& texto, std::string_view separador, const std::string& parte) {
  if (!texto.empty() && !parte.empty()) texto += separador;
  texto += parte;
}

}  // namespace

TRetornoEnvio LeitorDeRetorno::Envio() const {
  const std::string protocolo = PodeSerSucesso() ? Valor("Protocolo") : "";
  // A protocol that is empty or all zeros, such as "000", counts as none, even when the success
  // path matched.
  if (!Informado(protocolo)) return {Insucesso()};
  return {Sucesso(), protocolo};
}

TRetornoLote LeitorDeRetorno::Lote() const {
  std::vector<TRetornoNFSe> notas;
  if (PodeSerSucesso()) {
    for (const Node no : resposta_.Nos(mapa_["Notas"])) {
      // Entries without a real number are dropped; if none remain, the batch is reported through
      // Insucesso.
      if (TRetornoNFSe nota = LerNota(no); Informado(nota.NumeroNfse)) notas.push_back(std::move(nota));
    }
  }
  // A braced list is evaluated from left to right, so empty() is read before the notes are moved
  // away.
  return {notas.empty() ? Insucesso() : Sucesso(), std::move(notas)};
}

// Some services echo the order beside their errors, so an error outweighs what looks like a confirmation.
TRetornoCancelamento LeitorDeRetorno::Cancelamento() const {
  // Stricter than PodeSerSucesso: the confirmation itself must be found, even when the map gives
  // no path for it.
  if (!resposta_.Falha().empty() || !Existe("Sucesso") || !Mensagens("Erro").empty()) return {Insucesso()};
  const std::string numero = Valor("NumeroNfse");
  // The municipality may have cancelled a note, but the answer does not say which.
  if (numero.empty() && Existe("Confirmacao")) {
    return {{.Motivo = "A confirmação do cancelamento não diz de que NFSe é: nada foi gravado. Consulte a NFSe.",
             .Inconclusivo = true}};
  }
  return {{.Status = StatusRetorno::kSucesso},
          Valor("ChaveCancelamento"),
          OrdenarData(Valor("DataCancelamento")),
          numero,
          Valor("Cnpj"),
          Mensagens("Alerta")};
}

std::vector<MensagemNaResposta> LeitorDeRetorno::TextosDasMensagens() const {
  std::vector<Node> nos;
  for (const char* chave : {"Erro", "Alerta"}) {
    for (const Node no : resposta_.Nos(mapa_[chave])) {
      // A message split into parts contributes its parts; one without parts contributes its own
      // node.
      const std::vector<Node> partes = resposta_.Nos(mapa_["Motivo"], no);
      if (partes.empty()) nos.push_back(no);
      nos.insert(nos.end(), partes.begin(), partes.end());
    }
  }
  for (const Node no : resposta_.Nos({"//faultstring | //Fault/Reason/Text"})) nos.push_back(no);
  // The last resort takes the answer's texts in general, but not when success or notes were found,
  // where they would be data and not messages.
  if (nos.empty() && !Existe("Sucesso") && !Existe("Notas")) nos = resposta_.Textos();
  std::vector<MensagemNaResposta> textos;
  for (const Node no : nos) {
    // A text or attribute node is listed under the name of the element that holds it.
    const Node elemento = no.IsElement() ? no : no.Parent();
    textos.push_back({std::string(elemento.LocalName()), platform::Trim(no.Text())});
  }
  return textos;
}

bool LeitorDeRetorno::PodeSerSucesso() const {
  // Where the map has no success path, the absence of a fault is enough, and the caller judges by
  // the protocol or the notes.
  return resposta_.Falha().empty() && (mapa_["Sucesso"].empty() || Existe("Sucesso"));
}

TRetorno LeitorDeRetorno::Sucesso() const {
  // Messages mapped as errors are kept as warnings in a success, ahead of the alerts, so that
  // nothing the municipality said is lost.
  Mensagem avisos = Mensagens("Erro");
  avisos.Acrescentar("\n", Mensagens("Alerta"));
  return {avisos, StatusRetorno::kSucesso};
}

TRetorno LeitorDeRetorno::Insucesso() const {
  if (!resposta_.Falha().empty()) {
    // A fault normally leaves the outcome unknown. The exception is a faultstring that the
    // processing path selects: some answers say "not ready yet" in that way.
    for (const Node no : resposta_.Nos(mapa_["EmProcessamento"])) {
      if (no.LocalName() == "faultstring") {
        return {TextoDoMunicipio{platform::Trim(no.Text())}, StatusRetorno::kEmProcessamento};
      }
    }
    return {.Motivo = resposta_.Falha(), .Inconclusivo = true};
  }
  Mensagem motivo = Mensagens("Erro");
  if (motivo.empty()) motivo = Mensagens("Alerta");
  // Tested before the messages decide, so a batch still in process does not become an error
  // because a text came with it.
  if (Existe("EmProcessamento")) {
    return {motivo.empty() ? "O lote ainda não foi processado." : motivo, StatusRetorno::kEmProcessamento};
  }
  // With no message at all nothing proves a rejection, hence inconclusive and not kErro.
  if (motivo.empty()) return {.Motivo = "Resposta não reconhecida: " + resposta_.Trecho(), .Inconclusivo = true};
  return {motivo, StatusRetorno::kErro};
}

Mensagem LeitorDeRetorno::Mensagens(const std::string& chave) const {
  Mensagem mensagens;
  for (const Node no : resposta_.Nos(mapa_[chave])) {
    std::string mensagem;
    // Parts "E10" and "CNPJ inválido" join as "E10 - CNPJ inválido"; blank parts add no separator.
    // If all are blank or missing, the node's whole text is used.
    for (const Node parte : resposta_.Nos(mapa_["Motivo"], no))
      Acrescentar(mensagem, " - ", platform::Trim(parte.Text()));
    mensagens.Acrescentar("\n", TextoDoMunicipio{mensagem.empty() ? platform::Trim(no.Text()) : mensagem});
  }
  return mensagens;
}

// Fills the record without judging it; Lote discards those that lack a number.
TRetornoNFSe LeitorDeRetorno::LerNota(Node no) const {
  TRetornoNFSe nota;
  nota.Status = StatusRetorno::kSucesso;
  nota.Cnpj = Valor("Cnpj", no);
  nota.InscricaoMunicipal = Valor("InscricaoMunicipal", no);
  nota.SerieRps = Valor("SerieRps", no);
  nota.NumeroRps = Valor("NumeroRps", no);
  nota.Tipo = Valor("Tipo", no);
  nota.NumeroNfse = Valor("NumeroNfse", no);
  nota.DataEmissao = OrdenarData(Valor("DataEmissao", no));
  nota.CodigoVerificacao = Valor("CodigoVerificacao", no);
  nota.Xml = XmlDaNota(no);
  nota.Situacao = "AUTORIZADA";
  if (Existe("Cancelada", no)) {
    nota.Situacao = "CANCELADA";
    nota.DataCancelamento = OrdenarData(Valor("DataCancelamento", no));
    nota.ChaveCancelamento = Valor("ChaveCancelamento", no);
  }
  return nota;
}

std::string LeitorDeRetorno::XmlDaNota(Node no) const {
  const std::vector<Node> escolhidos = resposta_.Nos(mapa_["Xml"], no);
  // Takes the first node that the Xml path selects, or the note itself when there is none.
  std::string xml = (escolhidos.empty() ? no : escolhidos.front()).Xml();
  if (mapa_["Envoltorio"].empty()) return xml;
  std::vector<std::string> nomes = platform::Split(mapa_["Envoltorio"].front(), '/');
  // Wrapping works from the inside out, so the names are reversed: "a/b" first gives <b>…</b> and
  // then <a><b>…</b></a>.
  std::reverse(nomes.begin(), nomes.end());
  for (const std::string& nome : nomes) xml = fmt::format("<{0}>{1}</{0}>", nome, xml);
  return xml;
}

}  // namespace nfse
