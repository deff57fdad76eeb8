#include "Base/zunNFSeUtils.h"

#include <algorithm>
#include <array>
#include <vector>

#include "Base/zunNFSeException.h"
#include "platform/files/files.h"
#include "platform/text/charset.h"
#include "platform/text/text.h"

namespace nfse {
namespace {

using platform::JoinPath;

bool SeparaExtras(char c) { return c == ';' || static_cast<unsigned char>(c) < ' '; }

// Takes the next entry off the front of the Extras.
std::string ProximoExtra(std::string_view& resto) {
  std::string entrada;
  size_t i = 0;
  if (resto.starts_with('"')) {
    for (i = 1; i < resto.size(); ++i) {
      if (resto[i] == '"' && resto.substr(++i, 1) != "\"") break;
      entrada += resto[i];
    }
  } else {
    while (i < resto.size() && !SeparaExtras(resto[i])) entrada += resto[i++];
  }
  while (i < resto.size() && SeparaExtras(resto[i])) ++i;
  resto.remove_prefix(i);
  return entrada;
}

// Takes the leading digits, and the separator after them, off the front of the text.
std::string_view ProximosDigitos(std::string_view& resto) {
  const std::string_view digitos = resto.substr(0, resto.find_first_not_of("0123456789"));
  if (!digitos.empty()) resto.remove_prefix(std::min(digitos.size() + 1, resto.size()));
  return digitos;
}

// Brings the date forms that services use besides the XSD one into year-first order.
std::string OrdenarData(std::string texto) {
  const auto trecho = [&](size_t primeiro, size_t ultimo) {
    return platform::Substring(texto, primeiro - 1, ultimo - primeiro + 1);
  };
  if (platform::ContainsIgnoreCase(texto, "AM") || platform::ContainsIgnoreCase(texto, "PM")) {
    texto =
        fmt::format("{} {}:{}:{}:{}", trecho(1, 10), trecho(18, 19), trecho(21, 22), trecho(24, 25), trecho(27, 29));
  } else if (texto.size() == 27 && texto[19] != '.') {  // An XSD time with seven decimals has 27 characters too.
    texto =
        fmt::format("{} {}:{}:{}:{}", trecho(1, 10), trecho(16, 17), trecho(19, 20), trecho(22, 23), trecho(25, 27));
  }
  if (trecho(3, 3) != "/") return texto;
  return fmt::format("{}-{}-{} {}:{}:{}", trecho(7, 10), trecho(4, 5), trecho(1, 2), trecho(12, 13), trecho(15, 16),
                     trecho(18, 19));
}

}  // namespace

std::string LerParametroExtra(std::string_view extras, std::string_view nome, bool obrigatorio) {
  std::string valor;
  while (!extras.empty()) {
    const std::string entrada = ProximoExtra(extras);
    const size_t igual = entrada.find('=');
    if (igual != entrada.npos && platform::EqualsIgnoreCase(entrada.substr(0, igual), nome)) {
      valor = platform::ReplaceAll(entrada.substr(igual + 1), "ÿ", " ");
      break;
    }
  }
  if (obrigatorio && valor.empty()) throw EzunNFSeCheckParams("Parâmetro Extra \"{}\" não possui valor", nome);
  return valor;
}

bool Ligado(std::string_view valor) { return platform::EqualsIgnoreCase(platform::Trim(valor), "true"); }

bool CidadeAceitaMetodoDireto(std::string_view cidade) {
  static constexpr std::array<std::string_view, 12> kCidades = {
      "CURITIBA", "RIODEJANEIRO", "APARECIDADEGOIANIA", "BELOHORIZONTE", "SALVADOR", "BENTOGONCALVES",
      "ITU",      "CANOAS",       "CRICIUMA",           "NITEROI",       "ARACAJU",  "CONTAGEM"};
  return std::find(kCidades.begin(), kCidades.end(), platform::ToUpper(cidade)) != kCidades.end();
}

void VerificarCidadeMetodoDireto(std::string_view cidade) {
  if (CidadeAceitaMetodoDireto(cidade)) return;
  throw EzunNFSeException(
      "O método utilizado não é compatível com {}. Favor utilizar o componente ProxyNFSe ou Comandos.", cidade);
}

std::string ObterArquivoCustom(std::string_view arquivo) {
  const std::string extensao = platform::ExtensionOf(arquivo);
  const std::string custom = fmt::format("{}Custom{}", arquivo.substr(0, arquivo.size() - extensao.size()), extensao);
  return platform::FileExists(custom) ? custom : std::string(arquivo);
}

std::string LocalizarArquivoTemplate(std::string_view diretorio_templates, std::string_view diretorio_esquemas,
                                     std::string_view cidade, std::string_view provedor, std::string_view nome,
                                     TipoArquivo tipo) {
  if (platform::IsBlank(nome)) return {};
  std::string base = ResolverCaminho(tipo == TipoArquivo::kEsquema ? diretorio_esquemas : diretorio_templates);
  if (tipo == TipoArquivo::kImpressao) base = JoinPath(base, "Impressao");
  for (const std::string& pasta : {std::string(), JoinPath(base, cidade), JoinPath(base, provedor), base}) {
    if (!pasta.empty() && !platform::FolderExists(pasta)) continue;
    const std::string candidato = ObterArquivoCustom(JoinPath(ResolverCaminho(pasta), nome));
    if (platform::FileExists(candidato)) return ResolverCaminho(candidato);
  }
  if (tipo == TipoArquivo::kTemplate) {
    throw EzunNFSeFileNotFoundException("Arquivo de template não encontrado: \"{}\"", nome);
  }
  throw EzunNFSeFileNotFoundException("Arquivo não encontrado: \"{}\"", nome);
}

bool DiretorioExiste(std::string_view caminho) { return platform::FolderExists(caminho); }

std::string IncluirBarraFinal(std::string_view caminho) {
  return std::string(caminho) + (platform::NameOf(caminho).empty() ? "" : "\\");
}

std::string DiretorioDoExecutavel() {
  std::string pasta = platform::HostFolder();
  if (!DiretorioExiste(pasta)) {
    throw EzunNFSeFileNotFoundException("Não foi possível encontrar o Diretório Atual: {}", pasta);
  }
  return pasta;
}

std::string ResolverCaminhoExecutavel(std::string_view nome) {
  const std::string caminho = DiretorioDoExecutavel().append(nome);
  const bool existe = !nome.starts_with('/') && (platform::FileExists(caminho) || DiretorioExiste(caminho));
  return existe ? ResolverCaminho(caminho) : std::string(nome);
}

std::string ResolverCaminho(std::string_view caminho) { return platform::ResolvePath(caminho); }

std::string PreencherTexto(std::string_view texto, size_t tamanho, char enchimento, bool a_esquerda) {
  const std::string falta(tamanho - std::min(platform::Length(texto), tamanho), enchimento);
  return a_esquerda ? falta + std::string(texto) : std::string(texto) + falta;
}

std::string ManterCaracteres(std::string_view texto, std::string_view permitidos) {
  std::string resultado;
  while (!texto.empty()) {
    std::string caractere = platform::Left(texto, 1);
    if (platform::Contains(permitidos, caractere)) resultado += caractere;
    texto.remove_prefix(std::max<size_t>(caractere.size(), 1));
  }
  return resultado;
}

int ContarOcorrencias(std::string_view padrao, std::string_view texto) {
  if (padrao.empty()) return 0;
  int total = 0;
  for (size_t i = texto.find(padrao); i != texto.npos; i = texto.find(padrao, i + padrao.size())) ++total;
  return total;
}

bool ContemAcentoUtf8(std::string_view texto) {
  constexpr std::string_view kAcentos = "áéíóúàèìòùâêîôûäëïöüãõñçÁÉÍÓÚÀÈÌÒÙÂÊÎÔÛÄËÏÖÜÃÕÑÇºª";
  const std::string bytes = platform::ToWindows1252(texto);
  for (size_t i = 0; i < kAcentos.size(); i += 2) {
    if (platform::Contains(bytes, kAcentos.substr(i, 2))) return true;
  }
  return false;
}

std::string FormatarDocumentoCidade(std::string_view cidade, std::string_view documento) {
  return (cidade == "FORTALEZA" && documento.size() == 11 ? "CPF" : "") + std::string(documento);
}

double StrToFloatPonto(std::string_view texto) {
  if (const auto valor = platform::ParseDouble(platform::ReplaceAll(texto, ",", "."))) return *valor;
  throw std::invalid_argument(fmt::format("\"{}\" não é um número válido", texto));
}

std::string FloatToStrPonto(double valor) { return fmt::format("{:.2f}", valor); }

platform::DateTime ConverterXsdDateTime(std::string_view texto) {
  const std::string ordenada = OrdenarData(std::string(texto.substr(texto.starts_with('-') ? 1 : 0)));
  std::string_view resto = ordenada;
  const auto ler = [&] {
    const std::string_view digitos = ProximosDigitos(resto);
    return digitos.size() > 9 ? -1 : static_cast<int>(platform::ParseInt(digitos).value_or(0));
  };
  platform::DateTime data{ler(), ler(), ler(), ler(), ler()};
  const bool tem_fracao = platform::Contains(resto, ".");
  data.second = ler();
  if (tem_fracao) {
    const std::string milesimos = PreencherTexto(ProximosDigitos(resto).substr(0, 3), 3, '0', false);
    data.millisecond = std::stoi(milesimos);
  }
  if (!data.IsValid()) {
    throw EzunNFSeException("xsdDateTime não está no formato \"[-]YYYY-MM-DDThh:mm:ss.zzzzzzz[Z|(+|-)hh:mm]\".");
  }
  return data;
}

}  // namespace nfse
