// The provider "Governa": a model of its own that issues one RPS for each synchronous call. Nothing is signed: an
// access key travels in each request.
#include "Collections/zunAbrasfCollection.h"
#include "Dados/zunNFSeDataset.h"

namespace nfse {
namespace {

// Zero passes: a batch without any RPS is not refused here, just one with two or more.
void ExigirUmRps(size_t quantidade) {
  if (quantidade > 1) throw EzunNFSeCollectionException("Não é suportado o envio de mais de 1 RPS por lote");
}

// A batch may use the prefix "tem:" and leave its declaration to the envelope.
void ExigirUmRps(const std::string& xml) {
  // The prefix is taken out because a prefix without a declaration is not valid in namespace-aware
  // XML. This is done on a copy that serves for counting, so the caller's batch keeps its
  // prefixes.
  ExigirUmRps(TzunXPath(platform::ReplaceAll(xml, "tem:", "")).Nos("//tcInfRps").size());
}

// Finds out by trying: the mark "?" goes into an empty tsChvAcs, and a changed text shows that
// there was one. A key that is filled in, or an element that is not there, leaves the text equal
// and gives false.
bool FaltaChaveDeAcesso(const std::string& xml) { return PreencherElementoVazio(xml, "tsChvAcs", "?") != xml; }

// Hosts give the access key under other names too: each operation rewrites its Extras before it reads the key.
void ReescreverExtras(TzunParams& parametros, std::string_view de, std::string_view para) {
  // A plain text replacement over the whole of the Extras, written back to the parameters. Extras
  // read before this call would still have the old names.
  parametros.DefinirValor("Extras", platform::ReplaceAll(parametros.LerValor("Extras"), de, para));
}

// The key travels as tsChvAcs, and stands in the Extras as ChaveAcesso.
template <class Base>
using ComChaveDeAcesso = ComSegredos<Base, "tsChvAcs", "ChaveAcesso">;

// ---- The batch

template <class Base>
class ComUmRps : public Base {
  void PrepararDatasetParaGeracaoDeXml(TzunNFSeDataSet& dados) override {
    // Counts the records before any XML is generated, so a dataset with two RPS stops here.
    ExigirUmRps(dados.ObterDataset("tcInfRps").RecordCount());
  }
};

class TzunCorrigeXmlGoverna : public TzunCorrigeXmlAbrasf {
  std::string Corrigir(TzunCustomNFSe&, const std::string& xml) override {
    ExigirUmRps(xml);
    // Fills the file version in when its element is empty; a version that is already there stays.
    return PreencherElementoVazio(xml, "tsVrsArq", "3");
  }
};

// Takes the place of the signing: Execute is replaced as a whole, so the base's signing is not
// reached and the result is the corrected XML.
template <class Base>
class SoCorrige : public Base {
  void Execute(TzunCustomNFSe& nfse) override {
    try {
      this->DefinirResponse(nfse.CorrigirXml(this->Param("XML")));
    } catch (const EzunNFSeException&) {
      // The provider's own errors pass unchanged. This handler has to stand before the general
      // one, which would otherwise turn them into signature errors as well.
      throw;
    } catch (const std::exception& erro) {
      throw EzunNFSeSignatureException(erro.what());
    }
  }
};

// ---- The calls

class TzunEnviarLoteRPSGoverna : public ComChaveDeAcesso<TzunEnviarLoteRPSAbrasf> {
  void RegisterParams() override { Registrar({"XML", "ChaveAcesso"}); }
  std::string ComandoProtocolo() override {
    // The number of the note serves as protocol. It is taken only where the flag is V and the
    // description matches to the letter, including the final full stop.
    return "//*[tsFlgRet = 'V' and tsDesOco = 'RPS Importado com sucesso.']/tsNumNot";
  }
  std::string ComandoRpsEnviados() override { return "//tcInfRps"; }

  std::string TratarXmlEnvio(TzunCustomNFSe&, const std::string& xml) override {
    ExigirUmRps(xml);
    // The parameter is demanded only when the batch has an empty place for the key. A batch that
    // brings its own key can be sent without it.
    return FaltaChaveDeAcesso(xml) ? PreencherElementoVazio(xml, "tsChvAcs", ParamObrigatorio("ChaveAcesso")) : xml;
  }

  std::string ChaveDoRps(Node rps) override {
    const Node inscricao = rps.SelectFirst("//tsCodCadBic");
    if (!inscricao) {
      throw EzunNFSeException(
          "Erro ao processar o retorno do envio: não foi possível encontrar a Inscrição Municipal do Prestador no XML "
          "de envio");
    }
    // Registration 123, number 45 and code AB give the key 123_45_AB. ChaveDoPonteiro, in the
    // printing, uses the same three parts in the same order.
    return platform::Join(
        {platform::Trim(inscricao.Text()), ValorDaChave(rps, "tsNumRps"), ValorDaChave(rps, "tsCodVer")}, "_");
  }
};

class TzunConsultarNFSePorRpsGoverna : public ComChaveDeAcesso<TzunConsultarNFSePorRpsAbrasf> {
  void RegisterParams() override { Registrar({"XML", "NumeroRPS", "CodigoVerificacao", "ChaveAcesso"}); }
  std::vector<std::string> ComandosIdentificador() override { return {"//tsNumRPS"}; }

  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    // The values go into the template by position, so their order here must follow the template's
    // places.
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), nfse.InscricaoMunicipal(), Param("ChaveAcesso"),
                                  Param("NumeroRPS"), Param("CodigoVerificacao"));
  }
  std::string ObterIdentificadorEnvio(const std::string& requisicao) override {
    const std::string numero = TzunConsultarNFSePorRpsAbrasf::ObterIdentificadorEnvio(requisicao);
    // The number 45 with the code AB gives 45-AB. Without a number the result stays empty, so that
    // no bare "-AB" passes for an identifier.
    return numero.empty() ? numero : numero + "-" + platform::Trim(Param("CodigoVerificacao"));
  }
};

class TzunCancelarNFSeGoverna : public ComChaveDeAcesso<TzunCancelarNFSeAbrasf> {
  // Used both when the parameter is registered and when it is read, so the two defaults cannot
  // drift apart.
  static constexpr std::string_view kMotivoPadrao = "Cancelamento";

  void RegisterParams() override {
    Registrar({"XML", "NumeroNFSe", "CodigoVerificacao", "ChaveAcesso"});
    Parametros().Registrar("MotivoCancelamento", kMotivoPadrao);
  }
  std::string ComandoIdentificadorCancelamento() override { return "//tsNumNot"; }

  void VerificarParametros(TzunCustomNFSe&) override {
    // Checks the three values before the body is built, and the first one missing in this order is
    // the one reported.
    for (const char* nome : {"NumeroNFSe", "CodigoVerificacao", "ChaveAcesso"}) ParamObrigatorio(nome);
  }
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), nfse.InscricaoMunicipal(), Param("ChaveAcesso"),
                                  Param("NumeroNFSe"), Param("CodigoVerificacao"),
                                  ParamObrigatorio("MotivoCancelamento", kMotivoPadrao));
  }
};

// ---- The proxy

class TzunEnviarSincrono_ProxyNFSeGoverna : public TzunEnviarSincrono_ProxyNFSeAbrasf {
  std::string ComandoCodigoErro() override {
    // Besides the two flags with F, an RPS that was imported before counts as an error, although
    // the service marks it with V. Without the third branch a repeated sending would look like a
    // success.
    return "//tsFlgRet[. = 'F'] | //tsFlgEtt[. = 'F'] | //*[tsFlgRet = 'V']/tsDesOco[. = 'RPS já Importado.']";
  }

  // The key goes in first: once the batch is escaped, its empty element can no longer be found.
  std::string PrepararXmlEnvio(TzunCustomNFSe& nfse, const std::string& xml) override {
    ExigirUmRps(xml);
    std::string lote = xml;
    if (FaltaChaveDeAcesso(lote)) {
      // Reached only when the batch lacks its key. A host that sends the key as password is
      // understood too: "Senha=abc" becomes "ChaveAcesso=abc".
      ReescreverExtras(Parametros(), "Senha=", "ChaveAcesso=");
      lote = PreencherElementoVazio(lote, "tsChvAcs", ExtraObrigatorio("ChaveAcesso"));
    }
    return TzunEnviarSincrono_ProxyNFSeAbrasf::PrepararXmlEnvio(nfse, lote);
  }
};

// The place of the RPS's type carries its verification code.
class TzunConsultarNFSePorRPS_ProxyNFSeGoverna : public TzunConsultarNFSePorRPS_ProxyNFSeAbrasf {
  void Execute(TzunCustomNFSe& nfse) override {
    // The order of the two steps matters little to the result, but both must precede the reading
    // of the key. "Login=abc;Senha=" becomes "Login=abc" and then "ChaveAcesso=abc"; a text after
    // Senha= is joined to the login, so "Login=abc;Senha=def" gives the key abcdef.
    ReescreverExtras(Parametros(), ";Senha=", "");
    ReescreverExtras(Parametros(), "Login=", "ChaveAcesso=");
    DefinirResponse(ExecutarInterno(nfse, {{"NumeroRPS", Param("NumeroRPS")},
                                           {"CodigoVerificacao", Param("TipoRPS")},
                                           {"ChaveAcesso", ExtraObrigatorio("ChaveAcesso")}}));
  }
};

class TzunCancelarNota_ProxyNFSeGoverna : public TzunCancelarNota_ProxyNFSeAbrasf {
  std::string ComandoSucessoCancelamento() override {
    return "//*[tsFlgRet = 'V']/tsDesOco[. = 'Nota Fiscal cancelada com sucesso.']";
  }
  // A single path and not a union, because ComandoMensagemErro appends a step to it. Behind a
  // union that step would belong to the last branch alone.
  std::string ComandoErroCancelamento() override { return "//*[tsFlgEtt = 'F' or tsFlgRet = 'F']"; }
  std::string ComandoMensagemErro() override { return ComandoErroCancelamento() + "/tsDesOco"; }

  void PreencherParametrosCancelamento(TzunCustomNFSe&, TzunParams& parametros) override {
    // Rewrites this command's own Extras, not the argument parametros, which receives the values
    // for the cancellation. An empty key followed by a password takes the password:
    // "ChaveAcesso=;Senha=abc" becomes "ChaveAcesso=abc". A key that is filled in does not match
    // and stays.
    ReescreverExtras(Parametros(), "ChaveAcesso=;Senha=", "ChaveAcesso=");
    // A note key such as 45_AB brings the verification code as its second part, at index 1.
    // Without a "_" the code must come in the Extras, and its absence is an error only then.
    const bool codigo_na_chave = platform::Contains(Param("ChaveNota"), "_");
    parametros.DefinirValores(
        {{"NumeroNFSe", ObterNumeroNFSe()},
         {"CodigoVerificacao", codigo_na_chave ? ObterValorChave(1) : ExtraObrigatorio("CodigoVerificacao")},
         {"ChaveAcesso", ExtraObrigatorio("ChaveAcesso")},
         {"MotivoCancelamento", Extra("MotivoCancelamento")}});
  }
};

// ---- Printing

class TzunGerarRegisterXmlNFSeGoverna : public ComEmitente<TzunGerarRegisterXmlNFSeAbrasf> {
  std::string ComandoNodeRps() override { return "//tcInfRps"; }
  std::string ComandoNodeNfse() override { return "//tcInfRetConsultaRPS"; }
  std::string ComandoLocalizarRps() override { return ComandoNodeRps(); }
  // The node that was found is itself the note, so the path stays on it.
  std::string ComandoLocalizarNfse() override { return "."; }

  ChaveRps ChaveDoRps(Node rps) override { return LerCampos(rps, {"//tsNumRps", "//tsCodVer"}); }
  // A consulted note repeats the number and code of its RPS, so both sides are matched by the same
  // two fields.
  ChaveRps ChaveDaNfse(TzunCustomNFSe&, Node nota) override { return ChaveDoRps(nota); }
  ChaveRps ChaveDoPonteiro(TzunCustomNFSe& nfse, Node nota) override {
    ChaveRps chave = ChaveDoRps(nota);
    // The pointer's key has one part more, the issuer's registration, which comes from the
    // settings and has to stand first.
    chave.insert(chave.begin(), nfse.InscricaoMunicipal());
    return chave;
  }

  // An RPS that is printed alone stands in <Rps> too.
  std::string MontarRegisterXmlRps(TzunCustomNFSe& nfse, const std::string& xml) override {
    const std::string registros = TzunGerarRegisterXmlNFSeAbrasf::MontarRegisterXmlRps(nfse, xml);
    // Works on the finished text: <Registro>...</Registro> becomes
    // <Registro><Rps>...</Rps></Registro> for every record. Both replacements belong together,
    // since one alone would leave the tags unbalanced.
    return platform::ReplaceAll(platform::ReplaceAll(registros, "<Registro>", "<Registro><Rps>"), "</Registro>",
                                "</Rps></Registro>");
  }
};

class TzunGovernaCollection : public TzunAbrasfCollection {
  void RegistrarComandos() override {
    TzunAbrasfCollection::RegistrarComandos();
    Substituir<ComUmRps<TzunGerarXMLPorTX2_Abrasf>>("GerarXMLPorTX2");
    Substituir<TzunCorrigeXmlGoverna>("CorrigirXml");
    // Nothing is signed for this provider, yet the signing commands stay available, so a host that
    // calls them in its usual sequence gets the corrected batch.
    Substituir<SoCorrige<TzunAssinarXMLAbrasf>>("AssinarXML");
    Substituir<TzunEnviarLoteRPSGoverna>("EnviarLoteRPS");
    Substituir<Recusa<TzunConsultarSituacaoLoteRpsAbrasf>>("ConsultarSituacaoLoteRPS");
    Substituir<Recusa<TzunConsultarLoteRpsAbrasf>>("ConsultarLoteRPS");
    Substituir<Recusa<TzunConsultarNFSeAbrasf>>("ConsultarNFSe");
    Substituir<TzunConsultarNFSePorRpsGoverna>("ConsultarNFSePorRPS");
    Substituir<TzunCancelarNFSeGoverna>("CancelarNFSe");
    Substituir<TzunGerarRegisterXmlNFSeGoverna>("GerarRegisterXml");
    Substituir<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
    Substituir<ComUmRps<TzunGerarXMLPorTX2_ProxyNFSeAbrasf>>("GerarXMLPorTX2_ViaProxy");
    Substituir<SoCorrige<TzunAssinar_ProxyNFSeAbrasf>>("AssinarXML_ViaProxy");
    // Only the synchronous sending is offered, so this one is refused with the matching reason.
    Substituir<Recusa<TzunEnviar_ProxyNFSeAbrasf, SemEnvioAssincrono>>("Enviar_ViaProxy");
    Substituir<TzunEnviarSincrono_ProxyNFSeGoverna>("EnviarSincrono_ViaProxy");
    Substituir<TzunConsultarNFSePorRPS_ProxyNFSeGoverna>("ConsultarNFSePorRPS_ViaProxy");
    Substituir<TzunCancelarNota_ProxyNFSeGoverna>("CancelarNota_ViaProxy");
  }
};

const RegistroDeColecao<TzunGovernaCollection> registro{"Governa"};

}  // namespace
}  // namespace nfse
