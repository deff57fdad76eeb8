// The provider "FGMAISS": one EnvNfe for each call, which the issuer numbers itself (ctr). Every answer is one text in
// okk: "OK", a link, or what went wrong. It has no test servers.

#include "Collections/NotaComLink.h"

namespace nfse {
namespace {

constexpr TextoFixo kAceito = "//okk[text() = 'OK']";
constexpr TextoFixo kRecusado = "//okk[text() != 'OK']";

std::string FGMaissPrefectureCnpj(const std::string& cidade) {
  static constexpr std::pair<std::string_view, std::string_view> kPrefeituras[] = {
      {"Buritama", "44.435.121/0001-31"},
      {"BilacSP", "44.430.783/0001-19"},
      {"Penapolis", "49.576.416/0001-41"},
      {"ValparaisoSP", "72.836.588/0001-29"}};
  for (const auto& [chave, cnpj] : kPrefeituras) {
    if (platform::EqualsIgnoreCase(chave, cidade)) return std::string(cnpj);
  }
  throw EzunNFSeCollectionException("CNPJ da Prefeitura de {} não encontrado.", cidade);
}

std::string CnpjDaPrefeitura(TzunCustomNFSe& nfse, const TzunParams& parametros) {
  const std::string cnpj = parametros.LerValor("cnpj_prefeitura");
  return cnpj.empty() ? FGMaissPrefectureCnpj(nfse.Cidade()) : cnpj;
}

// Punctuates a text of 14 characters, and leaves any other as it is.
std::string FormatarCnpjFGMaiss(std::string cnpj) {
  return cnpj.size() == 14 ? cnpj.insert(12, "-").insert(8, "/").insert(5, ".").insert(2, ".") : cnpj;
}

void VerificarNotaECredenciais(TzunCustomNFSe& nfse, const TzunParams& parametros) {
  LerNumeroNFSe<int32_t>(parametros);
  for (const std::string_view nome : {"login", "senha"}) parametros.LerValor(nome, true);
  CnpjDaPrefeitura(nfse, parametros);
}

// The consultation and the cancellation begin with the same values.
template <class... Mais>
Fragmento MontarPedidoDaNota(TzunCustomNFSe& nfse, std::string_view arquivo, const TzunParams& parametros,
                             const Mais&... mais) {
  return nfse.PreencherTemplate(arquivo, parametros.LerValor("login"), parametros.LerValor("senha"),
                                CnpjDaPrefeitura(nfse, parametros), nfse.CNPJ(), parametros.LerValor("NumeroNFSe"),
                                parametros.LerValor("tipo"), mais...);
}

template <class Base>
using ComSenhaOculta = ComSegredos<Base, "pass">;

class TzunEnviarLoteRPSFGMAISS
    : public ComSenhaOculta<
          ComIdentificador<ComParametros<TzunEnviarNotaComLink, "login", "senha", "cnpj_prefeitura">, "//ctr">> {
  std::string Autenticar(TzunCustomNFSe& nfse, const std::string& nota) override {
    const std::string emitente = LerConteudoTag("usr", nota);
    const std::string numero = SemCaracteres(emitente, "./-");
    std::string xml =
        platform::ReplaceFirst(nota, EmElemento("usr", emitente), EmElemento("usr", FormatarCnpjFGMaiss(numero)));
    xml = PreencherElementoVazio(xml, "usuario", ParamObrigatorio("login"));
    xml = PreencherElementoVazio(xml, "pass", ParamObrigatorio("senha"));
    return PreencherElementoVazio(xml, "prf", FormatarCnpjFGMaiss(CnpjDaPrefeitura(nfse, Parametros())));
  }

  // An "OK" does not say which note was issued, and the host stores a note from the answer's log alone. So the answer
  // gets the number that was sent.
  std::string TratarRespostaServidor(TzunCustomNFSe&, const std::string& resposta) override {
    TzunXPath documento;
    if (!documento.TentarCarregarXml(resposta) || !documento.No(kAceito) || documento.No("//ctr")) return resposta;
    const std::string numero = LerValorXPath(Param("XML"), "//ctr").value_or("");
    documento.No(kAceito).Parent().AppendElement("ctr", numero);
    return documento.ObterXml();
  }
};

class TzunConsultarNFSeFGMAISS : public ComSenhaOculta<TzunConsultarNFSeAbrasf> {
  void RegisterParams() override {
    Registrar({"login", "senha", "NumeroNFSe", "cnpj_prefeitura", "cnpj_emitente", "tipo"});
  }
  std::string ComandoNumeroNfse() override { return "//ctr"; }
  void VerificarParametros(TzunCustomNFSe& nfse) override { VerificarNotaECredenciais(nfse, Parametros()); }
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return MontarPedidoDaNota(nfse, RetornaArquivoTemplate(), Parametros());
  }
};

class TzunCancelarNFSeFGMAISS : public ComSenhaOculta<TzunCancelarNFSeAbrasf> {
  void RegisterParams() override {
    Registrar({"NumeroNFSe", "login", "senha", "cnpj_prefeitura", "cnpj_emitente", "tipo", "observacao"});
  }
  std::string ComandoIdentificadorCancelamento() override { return "//ctr"; }
  void VerificarParametros(TzunCustomNFSe& nfse) override {
    VerificarNotaECredenciais(nfse, Parametros());
    ParamObrigatorio("observacao");
  }
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    return MontarPedidoDaNota(nfse, RetornaArquivoTemplate(), Parametros(), Param("observacao"));
  }
};

using TzunEnviarSincrono_ProxyNFSeFGMAISS = SoEmProducao<ComExtrasOpcionais<
    ComExtrasObrigatorios<TzunEnviarSincronoComLink<kRecusado, kAceito>, "senha", "login">, "cnpj_prefeitura">>;

using TzunConsultarNota_ProxyNFSeFGMAISS =
    SoEmProducao<ComExtrasOpcionais<ComExtrasObrigatorios<TzunConsultarNota_ProxyNFSeAbrasf, "login", "senha">,
                                    "cnpj_prefeitura", "cnpj_emitente", "tipo">>;

// A cancellation is answered with the link to the cancelled note.
class TzunCancelarNota_ProxyNFSeFGMAISS
    : public SoEmProducao<ComExtrasOpcionais<ComExtrasObrigatorios<CancelaPeloNumero, "login", "senha", "observacao">,
                                             "cnpj_prefeitura", "cnpj_emitente", "tipo">> {
  std::string ComandoSucessoCancelamento() override {
    return "//okk[contains(., 'http://') or contains(., 'https://')]";
  }
  std::string ComandoErroCancelamento() override { return "//okk"; }
  std::string ComandoMensagemErro() override { return "//okk"; }
};

class TzunFGMaissCollection : public TzunNotaComLinkCollection {
  void RegistrarComandos() override {
    TzunNotaComLinkCollection::RegistrarComandos();
    Adicionar<TzunEnviarLoteRPSFGMAISS>("EnviarLoteRPS");
    Adicionar<TzunConsultarNFSeFGMAISS>("ConsultarNFSe");
    Adicionar<TzunCancelarNFSeFGMAISS>("CancelarNFSe");
    Adicionar<TzunObterLinkEm<"okk">>("ObterLinkImpressaoNfse");
    Adicionar<TzunGerarRegisterXmlComLink<"//EnvNfe">>("GerarRegisterXml");
    Adicionar<QuebraDeLinha<"\r\n">>("RetornaStringQuebraDeLinha");
    Adicionar<TzunEnviarSincrono_ProxyNFSeFGMAISS>("EnviarSincrono_ViaProxy");
    Adicionar<TzunConsultarNota_ProxyNFSeFGMAISS>("ConsultarNota_ViaProxy");
    Adicionar<TzunCancelarNota_ProxyNFSeFGMAISS>("CancelarNota_ViaProxy");
    Adicionar<ChaveSemNumero>("NumeroDaChave");
  }
};

const RegistroDeColecao<TzunFGMaissCollection> registro{"FGMAISS"};

}  // namespace
}  // namespace nfse
