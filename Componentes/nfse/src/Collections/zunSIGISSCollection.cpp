// The provider "SIGISS": one DescricaoRps for each call, answered by the note's number and the link to its PDF.

#include "Collections/NotaComLink.h"

namespace nfse {
namespace {

// The comparison is exact: a Resultado of "1" means accepted and "0" refused, while any other
// text, even "1" with a space, matches neither path. The synchronous send and the cancellation
// share both constants.
constexpr TextoFixo kAceito = "//Resultado[text() = '1']";
constexpr TextoFixo kRecusado = "//Resultado[text() = '0']";

// Checks for the consultation and the cancellation, run before their requests are built. The
// issuer's data comes first, so a missing CNPJ is reported ahead of a bad note number. The last
// two reads discard their results and serve only to reject a missing or invalid value; the number
// is read as a 64-bit integer.
void VerificarNotaEPrestador(TzunCustomNFSe& nfse, const TzunParams& parametros) {
  if (nfse.CNPJ().empty()) throw EzunNFSeCheckParams("Parâmetro \"CNPJ\" não possui valor");
  if (nfse.InscricaoMunicipal().empty()) throw EzunNFSeCheckParams("Parâmetro \"InscricaoMunicipal\" não possui valor");
  LerNumeroNFSe<int64_t>(parametros);
  parametros.LerValor("senha", true);
}

class TzunEnviarLoteRPSSIGISS
    : public ComIdentificador<ComParametros<TzunEnviarNotaComLink, "senha">, "//rps_num", "//id_sis_legado"> {
  // The note is placed in the template first, and the password then goes into the senha element of
  // the result, so the caller's XML need not carry it.
  std::string Autenticar(TzunCustomNFSe& nfse, const std::string& nota) override {
    const std::string senha = ParamObrigatorio("senha");
    return PreencherElementoVazio(nfse.PreencherTemplate("RecepcionarLoteRps.xml", Fragmento(nota)), "senha", senha);
  }
};

class TzunConsultarNFSeSIGISS : public TzunConsultarNFSeAbrasf {
  void RegisterParams() override { Registrar({"NumeroNFSe", "senha", "crc", "crc_estado", "aliquota_simples"}); }
  std::string ComandoNumeroNfse() override { return "//Nota"; }
  void VerificarParametros(TzunCustomNFSe& nfse) override { VerificarNotaEPrestador(nfse, Parametros()); }
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    // Values go in by position. The registration precedes the CNPJ and the note's number comes
    // last, unlike in the cancellation below, where it follows the password. As strings, swapped
    // values would compile unnoticed.
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), nfse.InscricaoMunicipal(), nfse.CNPJ(), Param("senha"),
                                  Param("crc"), Param("crc_estado"), Param("aliquota_simples"), Param("NumeroNFSe"));
  }
};

class TzunCancelarNFSeSIGISS : public TzunCancelarNFSeAbrasf {
  void RegisterParams() override { Registrar({"NumeroNFSe", "senha", "motivo", "email"}); }
  std::string ComandoIdentificadorCancelamento() override { return "//nota"; }
  void VerificarParametros(TzunCustomNFSe& nfse) override { VerificarNotaEPrestador(nfse, Parametros()); }
  Fragmento MontarCorpo(TzunCustomNFSe& nfse) override {
    // The reason and the e-mail are not checked beforehand and go out as given, even when empty.
    return nfse.PreencherTemplate(RetornaArquivoTemplate(), nfse.InscricaoMunicipal(), nfse.CNPJ(), Param("senha"),
                                  Param("NumeroNFSe"), Param("motivo"), Param("email"));
  }
};

// The password must be among the Extras, while the reason and the e-mail may be missing, which
// matches what VerificarNotaEPrestador demands.
class TzunCancelarNota_ProxyNFSeSIGISS
    : public ComExtrasOpcionais<ComExtrasObrigatorios<CancelaPeloNumero, "senha">, "motivo", "email"> {
  std::string ComandoSucessoCancelamento() override { return std::string(kAceito); }
  std::string ComandoErroCancelamento() override { return std::string(kRecusado); }
  std::string ComandoMensagemErro() override { return "//DescricaoErros//DescricaoErro"; }
};

class TzunSIGISSCollection : public TzunNotaComLinkCollection {
  void RegistrarComandos() override {
    TzunNotaComLinkCollection::RegistrarComandos();
    Adicionar<TzunEnviarLoteRPSSIGISS>("EnviarLoteRPS");
    Adicionar<TzunConsultarNFSeSIGISS>("ConsultarNFSe");
    Adicionar<TzunCancelarNFSeSIGISS>("CancelarNFSe");
    Adicionar<TzunObterLinkEm<"LinkImpressao">>("ObterLinkImpressaoNfse");
    Adicionar<TzunGerarRegisterXmlComLink<"//DescricaoRps">>("GerarRegisterXml");
    Adicionar<QuebraDeLinha<"|">>("RetornaStringQuebraDeLinha");
    // The path for a refusal comes before the one for acceptance. Both have the same type, so
    // swapping them would compile and report refused notes as issued.
    Adicionar<ComExtrasObrigatorios<TzunEnviarSincronoComLink<kRecusado, kAceito>, "senha">>("EnviarSincrono_ViaProxy");
    // The password is mandatory and the three tax values are optional, under the names that
    // TzunConsultarNFSeSIGISS registers.
    Adicionar<ComExtrasOpcionais<ComExtrasObrigatorios<TzunConsultarNota_ProxyNFSeAbrasf, "senha">, "crc", "crc_estado",
                                 "aliquota_simples">>("ConsultarNota_ViaProxy");
    Adicionar<TzunCancelarNota_ProxyNFSeSIGISS>("CancelarNota_ViaProxy");
  }
};

const RegistroDeColecao<TzunSIGISSCollection> registro{"SIGISS"};

}  // namespace
}  // namespace nfse
