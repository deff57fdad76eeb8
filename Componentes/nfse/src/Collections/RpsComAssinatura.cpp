/*
 * Builds the pieces of the signature texts, reserves the Assinatura of each RPS, and names pointer
 * files by registration instead of CNPJ.
 */
#include "Collections/RpsComAssinatura.h"

#include "Dados/zunNFSeDataset.h"

namespace nfse {

std::string DataCompacta(std::string_view data) { return SemCaracteres(ConverterXsdDateTime(data).IsoDate(), "-"); }

int64_t EmCentavos(std::string_view valor) {
  constexpr size_t kMaximoDeDigitos = 15;
  const std::string texto = platform::Trim(valor);
  const bool negativo = texto.starts_with('-');
  std::string reais = texto.substr(negativo ? 1 : 0);
  std::string fracao;
  // The last separator is the decimal one, unless it repeats, as in 1.234.567.
  if (const size_t ultimo = reais.find_last_of(".,"); ultimo != reais.npos && reais.find(reais[ultimo]) == ultimo) {
    // A single separator is decimal even before three digits: "1.234" is 123 cents, while
    // "1.234,56" is 123456.
    fracao = reais.substr(ultimo + 1);
    reais.resize(ultimo);
  }
  reais = SemCaracteres(reais, ".,");
  // Fifteen digits plus the three decimals below make at most 18, which int64_t holds.
  if (reais.size() > kMaximoDeDigitos || (reais + fracao).find_first_not_of("0123456789") != reais.npos) {
    throw std::invalid_argument(fmt::format("\"{}\" não é um número válido", valor));
  }
  fracao.resize(3, '0');
  // Works in thousandths without the sign, so halves round away from zero: "1,005" gives (1005 +
  // 5) / 10 = 101, and "-1,005" gives -101.
  const int64_t centavos = (std::stoll(reais + fracao) + 5) / 10;
  return negativo ? -centavos : centavos;
}

std::string ValorDe(Node no, std::string_view elemento) { return platform::Trim(no.Descendant(elemento).Text()); }

void ReservarAssinaturas(TzunNFSeDataSet& dados) {
  const TzunXsdClientDatasetHandler& rps = dados.ObterDataset("RPS");
  platform::Field& assinatura = rps.FieldByName("Assinatura");
  for (rps.First(); !rps.Eof(); rps.Next()) {
    // An Assinatura already filled in is kept.
    if (!platform::IsBlank(assinatura.AsString())) continue;
    rps.Edit();
    assinatura.SetAsString(std::string(40, '0'));
    rps.Post();
  }
}

void TzunEnviarRpsComAssinatura::Execute(TzunCustomNFSe& nfse) {
  // Stored before the base runs, because EnvioDeTeste() receives no component to ask.
  ambiente_ = nfse.Ambiente();
  TzunEnviarLoteRPSAbrasf::Execute(nfse);
}

std::string TzunEnviarRpsComAssinatura::ChaveDoRps(Node rps) {
  std::string chave = InscricaoNaChave(rps);
  for (const std::string_view nome : {"NumeroRPS", "SerieRPS", "TipoRPS"}) {
    // Registration 123, number 45, series A and type 1 give "123_45_A_1".
    chave += "_" + ValorDaChave(rps.Descendant(nome).Parent(), nome);
  }
  return chave;
}

std::string TzunGerarRegisterXmlRpsComAssinatura::ValorDaNota(Node nota, std::string_view elemento) {
  // Only a missing element throws; one that is present but empty returns an empty text.
  if (nota.Descendant(elemento)) return ValorDe(nota, elemento);
  throw EzunNFSeImpressaoException("Não foi possível encontrar o nó \"{}\" na NFSe", elemento);
}

}  // namespace nfse
