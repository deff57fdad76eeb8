// A municipality's answer: its unwrapping, and the converter's reading of it.

#include "Base/Segredos.h"
#include "Base/zunNFSeUtils.h"
#include "Base/zunNFSeXmlUtils.h"
#include "fuzz/fuzz.h"
#include "platform/text/charset.h"
#include "tavrin/LeitorDeRetorno.h"

void Fuzz(std::string_view bytes) {
  using namespace nfse;
  const std::string answer = platform::Decode(bytes);
  // The result is dropped: this chain only has to end normally or by a refusal.
  FormatarXml(ObterConteudoEscapadoPreservandoBr(ExtrairCorpoSoap(MascararSegredos(answer))));

  const auto reader = [&](const char* operation) {
    // Every operation gets a reader of its own over the same unmasked answer.
    return LeitorDeRetorno(NFSE_HOST_FOLDER "Scripts/ABRASF/Retorno.ini", operation, answer);
  };
  const auto explained = [](const TRetorno& result) {
    // Only the error status needs a reason; any other status passes without one.
    return result.Status != StatusRetorno::kErro || !result.Motivo.empty();
  };
  const TRetornoEnvio send = reader("Envio").Envio();
  Require(explained(send) && explained(reader("Cancelamento").Cancelamento()), "an error has a reason");
  Require(send.Status != StatusRetorno::kSucesso || !send.Protocolo.empty(), "an accepted batch has a protocol");

  const TRetornoLote batch = reader("ConsultaLote").Lote();
  Require(batch.Status != StatusRetorno::kSucesso || !batch.Notas.empty(), "an issued batch has a note");
  for (const TRetornoNFSe& note : batch.Notas) {
    // Checked for every note, whatever the status of the batch, so a partly read answer may not
    // yield a note without a number either.
    Require(!note.NumeroNfse.empty() && XmlBemFormado(note.Xml), "a note has a number and is well formed");
  }
}
