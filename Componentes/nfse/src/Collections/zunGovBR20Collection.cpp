// The provider "GovBR20": ABRASF 2.02 without a namespace, with an unsigned cancellation and result codes of its own.

#include <string_view>
#include <utility>

#include "Collections/zunAbrasf22Collection.h"

namespace nfse {
namespace {

using platform::ReplaceAll;

// The message in every answer begins with a declaration, and may have what is left of a byte-order mark before that.
template <class Base>
class SemDeclaracaoInterna : public Base {
  std::string TratarRespostaServidor(TzunCustomNFSe&, const std::string& resposta) override {
    // The message is still escaped at this point, so the declaration is matched in its escaped
    // form and character by character. Another encoding name or other spacing would be left in
    // place.
    const std::string declaracao = R"(&lt;?xml version="1.0" encoding="utf-8"?&gt;&#xD;)";
    // The longer pattern goes first. If the bare declaration were removed first, the "?" before it
    // would stay behind as stray text in front of the message.
    return ReplaceAll(ReplaceAll(resposta, "?" + declaracao, ""), declaracao, "");
  }
};

using TzunEnviarLoteRPSGovBR20 =
    SemDeclaracaoInterna<ComServicoSincrono<TzunEnviarLoteRPSAbrasf, "EnviarLoteRpsSincrono",
                                            "http://tempuri.org/INFSEGeracao/EnviarLoteRpsSincrono">>;

class TzunCancelarNFSeGovBR20 : public TzunCancelarNFSeAbrasf22 {
  std::string CodigoCancelamentoPadrao() override { return "2"; }
  // The base's signing step hands the request back as it came, so nothing is added to it here.
  Fragmento AssinarPedidoCancelamento(TzunCustomNFSe&, const Fragmento& pedido) override { return pedido; }
};

// Asks for a range of one number.
class TzunConsultarNFSeGovBR20 : public SemDeclaracaoInterna<TzunConsultarNFSeAbrasf> {
  // Either end of the range would do as identifier, since MontarCorpo writes the same number into
  // both.
  std::string ComandoNumeroNfse() override { return "//NumeroNfseInicial"; }
  void VerificarParametros(TzunCustomNFSe&) override { ParamObrigatorio("NumeroNFSe"); }
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    const std::string numero = Param("NumeroNFSe");
    // The number fills both places of the range in the template: 57 asks for the notes from 57 to
    // 57.
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), MontarCnpjCpf(nfse, nfse.CNPJ()), numero, numero);
  }
};

bool EspacoXml(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text without the ABRASF namespace as default namespace of a batch's start tag, in either quotes and wherever it
// stands among the attributes. Other attributes stay as they were.
std::string SemNamespaceAbrasf(std::string xml) {
  // Scans the text by hand instead of loading and saving it, so everything outside the removed
  // attribute keeps its exact characters.
  constexpr std::string_view kAbrasf = "http://www.abrasf.org.br/nfse.xsd";
  const auto pular_espacos = [&](size_t& i) {
    while (i < xml.size() && EspacoXml(xml[i])) ++i;
  };
  // Neither name is a prefix of the other, so each needs its own pass. The '<' in front keeps
  // closing tags out.
  for (const std::string_view raiz : {"<EnviarLoteRpsEnvio", "<EnviarLoteRpsSincronoEnvio"}) {
    // Erasing happens only behind the position tag, so tag stays valid and the search can go on
    // from tag + 1.
    for (size_t tag = xml.find(raiz); tag != xml.npos; tag = xml.find(raiz, tag + 1)) {
      size_t i = tag + raiz.size();
      // Each turn reads one attribute. White space must follow the name, so an element whose name
      // is merely longer is skipped.
      while (i < xml.size() && EspacoXml(xml[i])) {
        // Remembers where the white space before the attribute begins, because it is removed
        // together with the attribute.
        const size_t espaco = i;
        pular_espacos(i);
        const size_t nome = i;
        while (i < xml.size() && !EspacoXml(xml[i]) && xml[i] != '=' && xml[i] != '>' && xml[i] != '/') ++i;
        const std::string atributo = xml.substr(nome, i - nome);
        pular_espacos(i);
        // An empty name means that the tag ends here, with '>' or '/'. That, a name without '=', a
        // value without quotes and a quote that never closes all end the scan of this tag and
        // leave the rest alone.
        if (atributo.empty() || i >= xml.size() || xml[i] != '=') break;
        ++i;
        pular_espacos(i);
        if (i >= xml.size() || (xml[i] != '"' && xml[i] != '\'')) break;
        // Searches for the same quote that opened the value, so the other kind may occur inside
        // it.
        const size_t fim = xml.find(xml[i], i + 1);
        if (fim == xml.npos) break;
        // The name must be exactly xmlns: a prefixed declaration such as xmlns:ns1 stays, even
        // with the same address.
        const bool abrasf = atributo == "xmlns" && std::string_view(xml).substr(i + 1, fim - i - 1) == kAbrasf;
        i = fim + 1;
        if (abrasf) {
          xml.erase(espaco, i - espaco);
          // After the removal the next attribute's white space stands at espaco, so the scan
          // resumes there. From <EnviarLoteRpsEnvio xmlns="..." Id="1"> remains
          // <EnviarLoteRpsEnvio Id="1">, and Id is still examined.
          i = espaco;
        }
      }
    }
  }
  return xml;
}

class TzunAssinarXMLGovBR20 : public TzunAssinarXMLAbrasf22 {
  void AssinarRpsELote(std::string& xml, TzunCustomNFSe& nfse) override {
    // The namespace has to go before the signing. It is part of what a signature covers, so taking
    // it out afterwards would make the signature invalid.
    xml = SemNamespaceAbrasf(std::move(xml));
    TzunAssinarXMLAbrasf22::AssinarRpsELote(xml, nfse);
  }
};

using TzunGerarXMLPorTX2_ProxyNFSeGovBR20 = DelimitaSoRpsExternos;

class TzunCancelarNota_ProxyNFSeGovBR20 : public TzunCancelarNota_ProxyNFSeAbrasf22 {
  // The code CA1 counts as a confirmation.
  std::string ComandoSucessoCancelamento() override {
    // Joined to the base's path as a union, so either of the two is enough for a confirmation.
    return TzunCancelarNota_ProxyNFSeAbrasf22::ComandoSucessoCancelamento() + " | //MensagemRetorno/Codigo[. = 'CA1']";
  }
  std::string ComandoCodigoErro() override {
    // Leaves out CA1, which would otherwise count as success and error at once, and the messages
    // in the alert list, which do not make the operation fail.
    return "//MensagemRetorno[not(parent::ListaMensagemAlertaRetorno)]/Codigo[. != 'CA1']";
  }
};

class TzunGovBR20Collection : public TzunAbrasf22Collection {
  void RegistrarComandos() override {
    TzunAbrasf22Collection::RegistrarComandos();
    Substituir<TzunEnviarLoteRPSGovBR20>("EnviarLoteRPS");
    Substituir<SemDeclaracaoInterna<TzunCancelarNFSeGovBR20>>("CancelarNFSe");
    Substituir<SemDeclaracaoInterna<TzunConsultarLoteRpsAbrasf22>>("ConsultarLoteRPS");
    Substituir<SemDeclaracaoInterna<TzunConsultarNFSePorRpsAbrasf22>>("ConsultarNFSePorRPS");
    Adicionar<TzunConsultarNFSeGovBR20>("ConsultarNFSe");
    Substituir<SemDeclaracaoInterna<
        ComSoapAction<TzunConsultarNFSeAbrasf22, "http://tempuri.org/INFSEConsultas/ConsultarNfseServicoPrestado">>>(
        "ConsultarNFSeServicoPrestado");
    Substituir<SemDeclaracaoInterna<
        ComSoapAction<TzunConsultarNFSeServicoTomado, "http://tempuri.org/INFSEConsultas/ConsultarNfseServicoTomado">>>(
        "ConsultarNfseServicoTomado");
    Substituir<QuebraDeLinha<"&#xD;">>("RetornaStringQuebraDeLinha");
    Substituir<TzunAssinarXMLGovBR20>("AssinarXML_ViaProxy");
    Substituir<TzunGerarXMLPorTX2_ProxyNFSeGovBR20>("GerarXMLPorTX2_ViaProxy");
    Substituir<EmProcessamentoCom<TzunConsultarLote_ProxyNFSeAbrasf22, "CE95">>("ConsultarLote_ViaProxy");
    Substituir<TzunConsultarNota_ProxyNFSeAbrasf>("ConsultarNota_ViaProxy");
    Substituir<TzunCancelarNota_ProxyNFSeGovBR20>("CancelarNota_ViaProxy");
  }
};

const RegistroDeColecao<TzunGovBR20Collection> registro{"GovBR20"};

}  // namespace
}  // namespace nfse
