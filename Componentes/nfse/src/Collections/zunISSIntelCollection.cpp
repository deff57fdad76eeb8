// The provider "ISSIntel": ABRASF 1.0 whose answers need not keep a note and its cancellation in one CompNfse.

#include <map>

#include "Collections/zunAbrasfCollection.h"

namespace nfse {
namespace {

// Builds the register XML by pairing each note with its cancellation through the note's number.
// The first note of an answer triggers a pass that fills a map of cancellations; each note then
// takes its own from the map, followed by a substitution that stands right after it. The
// collection starts from the ABRASF commands and replaces those that differ.
class TzunGerarRegisterXmlNFSeISSIntel : public TzunGerarRegisterXmlNFSeAbrasf {
  std::string ComandoNodeNfse() override { return "//Nfse"; }

  void AdicionarNfse(std::string& registro, Node nota, int numero) override {
    // The map is rebuilt at note 1 alone, so each answer must start there, or cancellations of an
    // earlier answer would remain.
    if (numero == 1) IndexarCancelamentos(nota);
    if (!nota.Descendant("InfNfse")) {
      throw EzunNFSeImpressaoException("Não foi possível encontrar a NFSe nº {} na consulta", numero);
    }
    const Node substituicao = nota.SelectFirst("following-sibling::*[1][self::NfseSubstituicao]");
    // A note without a cancellation finds an empty string in the map, which adds nothing.
    registro += EmElemento(
        "Nfse", SemNamespaces(nota) + cancelamentos_[Valor(nota, ".//InfNfse/Numero")] + SemNamespaces(substituicao));
  }

  void IndexarCancelamentos(Node nota) {
    cancelamentos_.clear();
    for (const Node cancelamento : nota.Select("//NfseCancelamento")) {
      const std::string numero = Valor(cancelamento, ".//IdentificacaoNfse/Numero");
      // When a number repeats, emplace keeps the first cancellation.
      if (!numero.empty()) cancelamentos_.emplace(numero, SemNamespaces(cancelamento));
    }
  }

  std::map<std::string, std::string> cancelamentos_;  // Those of the current answer, by their note's number.
};

class TzunISSIntelCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
    Substituir<TzunGerarRegisterXmlNFSeISSIntel>("GerarRegisterXml");
    Substituir<ComIbgeDaCidade<TzunCancelarNota_ProxyNFSeAbrasf>>("CancelarNota_ViaProxy");
    Substituir<ComCodigoErroEm<TzunConsultarLote_ProxyNFSeAbrasf, "//MensagemRetorno/codigo">>(
        "ConsultarLote_ViaProxy");
    Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
  }
};

const RegistroDeColecao<TzunISSIntelCollection> registro{"ISSIntel"};

}  // namespace
}  // namespace nfse
