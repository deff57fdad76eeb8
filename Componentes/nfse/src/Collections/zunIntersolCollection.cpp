// The provider "INTERSOL": ABRASF 1.0 without signatures or accents, and with a namespace for each message.

#include "Collections/zunAbrasfCollection.h"

namespace nfse {
namespace {

// Adapts the ABRASF commands by overriding only the pieces of a request that differ: the text of a
// batch, the party blocks of a consultation and the body of a cancellation. The inherited
// operations call these overrides while they assemble a message. The collection registers the
// ABRASF set and then replaces the entries concerned, some of them with ready-made variants.
class TzunEnviarLoteRPSIntersol : public TzunEnviarLoteRPSAbrasf {
  // The flag is fixed at true, so the component's own setting for accents is not consulted.
  std::string TratarXmlEnvio(TzunCustomNFSe&, const std::string& xml) override { return TratarAcentos(xml, true); }
};

class TzunConsultarNFSeIntersol : public TzunConsultarNFSeAbrasf {
  Fragmento MontarTomador(TzunCustomNFSe& nfse) override {
    // The registration may be blank, so the filled block passes through SemInscricaoVazia before
    // use, as the intermediary's does below.
    return SemInscricaoVazia(
        nfse.PreencherTemplate("Tomador.xml", MontarCnpjCpf(nfse, Param("TomadorCPFCNPJ")), Param("TomadorIM")));
  }
  Fragmento MontarIntermediarioServico(TzunCustomNFSe& nfse) override {
    return SemInscricaoVazia(nfse.PreencherTemplate("IntermediarioServico.xml", Param("IntermediarioRazaoSocial"),
                                                    MontarCnpjCpf(nfse, Param("IntermediarioCPFCNPJ")),
                                                    Param("IntermediarioIM")));
  }
};

class TzunCancelarNFSeIntersol : public ComIbgePadrao<TzunCancelarNFSeAbrasf> {
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    // The values fill the template by position, so their order must follow it.
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), Param("NumeroNFSe"), nfse.CNPJ(), nfse.InscricaoMunicipal(),
                                  CodigoMunicipio(nfse), CodigoCancelamento());
  }
};

class TzunIntersolCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    // Must run before the replacements, which act on the entries it registers.
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<TzunEnviarLoteRPSIntersol>("EnviarLoteRPS");
    Substituir<TzunConsultarNFSeIntersol>("ConsultarNFSe");
    Substituir<TzunCancelarNFSeIntersol>("CancelarNFSe");
    Substituir<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
    Substituir<Recusa<TzunEnviarSincrono_ProxyNFSeAbrasf, SemEnvioSincrono>>("EnviarSincrono_ViaProxy");
    Substituir<NumeroOpcional<ComFiltrosDosExtras<TzunConsultarNota_ProxyNFSeAbrasf>>>("ConsultarNota_ViaProxy");
    Substituir<SemAssinatura>("AssinarXML_ViaProxy");
    Substituir<EmProcessamentoCom<TzunConsultarLote_ProxyNFSeAbrasf, "E221">>("ConsultarLote_ViaProxy");
  }
};

const RegistroDeColecao<TzunIntersolCollection> registro{"INTERSOL"};

}  // namespace
}  // namespace nfse
