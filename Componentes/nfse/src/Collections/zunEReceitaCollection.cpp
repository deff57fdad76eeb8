// The provider "EReceita": ABRASF 2.x in which an RPS that names a note to replace is sent as a substitution.

#include "Collections/zunAbrasf21Collection.h"

namespace nfse {
namespace {

constexpr std::string_view kNotaSubstituida = "NumeroNfseSubstituida";

using SemConsultaDeNota =
    Motivo<EzunNFSeOperacaoIndisponivelException, "Consulta de NFS-e não disponível para este padrão">;

class TzunSubstituirNFSeEReceita : public ComIdentificador<TzunSubstituirNFSeAbrasf21, "//IdentificacaoNfse/Numero"> {
  std::string CodigoCancelamentoPadrao() override { return "2"; }

  Fragmento XmlDaDeclaracao(Node declaracao) override {
    if (const Node numero = declaracao.Descendant(kNotaSubstituida)) numero.Remove();
    return Fragmento(declaracao.Xml());
  }

  std::string AssinarSubstituicao(TzunCustomNFSe& nfse, const std::string& xml) override {
    TzunKelvarn assinador(nfse, Elemento::kInfDeclaracaoPrestacaoServico);
    assinador.XPathInfRps = "//InfDeclaracaoPrestacaoServico";
    TzunXPath pedido(xml);
    const std::string comando_id = ComandoIdsDe("InfDeclaracaoPrestacaoServico");
    if (pedido.Valor(comando_id).empty()) assinador.GerarIdsRps(pedido);
    assinador.Assinar(pedido, {pedido.Valor(comando_id)});
    return AssinarComOlmarc(nfse, pedido.ObterXml(), "SubstituicaoNfse", "S1");
  }
};

// The service escapes some entities of its synchronous answers twice.
class TzunEnviarLoteRPSEReceita : public TzunEnviarLoteRPSAbrasf22 {
  std::string ExtrairConteudoEscapado(const std::string& texto) override {
    std::string conteudo = TzunEnviarLoteRPSAbrasf22::ExtrairConteudoEscapado(texto);
    return Sincrono() ? RepararEComercial(conteudo) : conteudo;
  }
};

class TzunEnviar_ProxyNFSeEReceita : public TzunEnviar_ProxyNFSeAbrasf22 {
  void Execute(TzunCustomNFSe& nfse) override {
    if (platform::ContainsIgnoreCase(Param("XML"), kNotaSubstituida)) {
      throw EzunNFSeOperacaoIndisponivelException(
          "Substituição de NFSe disponível apenas pelo método de envio síncrono.");
    }
    TzunEnviar_ProxyNFSeAbrasf22::Execute(nfse);
  }
};

class TzunEnviarSincrono_ProxyNFSeEReceita : public TzunEnviarSincrono_ProxyNFSeAbrasf22 {
  void Execute(TzunCustomNFSe& nfse) override {
    const std::string xml = Param("XML");
    if (!platform::ContainsIgnoreCase(xml, kNotaSubstituida))
      return TzunEnviarSincrono_ProxyNFSeAbrasf22::Execute(nfse);
    DefinirResponse(nfse.ObterComando("SubstituirNFSe")
                        .Executar(nfse, {{"XML", xml}, {"NumeroNFSe", LerConteudoTag(kNotaSubstituida, xml)}}));
  }

  std::string TratarRetornoSincrono(const std::string& resposta) override {
    return RepararEComercial(TzunEnviarSincrono_ProxyNFSeAbrasf22::TratarRetornoSincrono(resposta));
  }
};

class TzunEReceitaCollection : public TzunAbrasf22Collection {
  void RegistrarComandos() override {
    TzunAbrasf22Collection::RegistrarComandos();
    Substituir<Recusa<TzunConsultarNFSeAbrasf22, SemConsultaDeNota>>("ConsultarNFSeServicoPrestado");
    Substituir<TzunEnviarLoteRPSEReceita>("EnviarLoteRPS");
    Adicionar<TzunSubstituirNFSeEReceita>("SubstituirNFSe");
    Substituir<TzunEnviar_ProxyNFSeEReceita>("Enviar_ViaProxy");
    Substituir<TzunEnviarSincrono_ProxyNFSeEReceita>("EnviarSincrono_ViaProxy");
    Substituir<Recusa<TzunConsultarNota_ProxyNFSeAbrasf22, SemConsultaDeNota>>("ConsultarNota_ViaProxy");
    Substituir<EmProcessamentoCom<TzunConsultarLote_ProxyNFSeAbrasf, "E92">>("ConsultarLote_ViaProxy");
  }
};

const RegistroDeColecao<TzunEReceitaCollection> registro{"EReceita"};

}  // namespace
}  // namespace nfse
