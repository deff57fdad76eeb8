#include "Base/Segredos.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>

#include "platform/text/text.h"

namespace nfse {
namespace {

// How markup is spelled as it stands, escaped once, and escaped twice.
struct Grafia {
  std::string_view menor;
  std::string_view maior;
};
constexpr Grafia kGrafias[] = {{"<", ">"}, {"&lt;", "&gt;"}, {"&amp;lt;", "&amp;gt;"}};
constexpr std::string_view kAspas[] = {"\"", "'", "&quot;", "&apos;", "&amp;quot;", "&amp;apos;"};
constexpr std::string_view kBrancos = " \t\r\n";

struct Trecho {
  size_t inicio;
  size_t fim;
};

bool EhBranco(char c) { return kBrancos.find(c) != kBrancos.npos; }

// Where the name at `nome` begins once its prefix is counted in.
size_t InicioDoPrefixo(std::string_view texto, size_t nome) {
  return nome > 1 && texto[nome - 1] == ':' ? texto.find_last_of("<;>/ \t\r\n", nome - 2) + 1 : nome;
}

std::optional<Trecho> ConteudoDoElemento(std::string_view texto, Trecho nome) {
  const std::string_view depois = texto.substr(nome.fim);
  for (const auto& [menor, maior] : kGrafias) {
    if (!texto.substr(0, nome.inicio).ends_with(menor)) continue;
    // Escaping ">" is optional, and some writers leave it.
    const std::string_view fecha = depois.substr(0, depois.find('>')).find(maior) != depois.npos ? maior : ">";
    const size_t fim_da_tag = depois.find(fecha);
    if (fim_da_tag == depois.npos || (fim_da_tag > 0 && (!EhBranco(depois[0]) || depois[fim_da_tag - 1] == '/'))) break;
    const size_t inicio = nome.fim + fim_da_tag + fecha.size();
    const std::string fechamento =
        std::string(menor) + "/" + std::string(texto.substr(nome.inicio, nome.fim - nome.inicio));
    if (const size_t fim = texto.find(fechamento, inicio); fim != texto.npos) return Trecho{inicio, fim};
  }
  return std::nullopt;
}

// Whether an attribute may come next: after a blank that follows a tag's name or a closing quote, and not a mere word.
bool AdmiteAtributo(std::string_view antes) {
  if (antes.empty() || !EhBranco(antes.back())) return false;
  antes = antes.substr(0, antes.find_last_not_of(kBrancos) + 1);
  const std::string_view ate_a_palavra = antes.substr(0, antes.find_last_of("<>;\"' \t\r\n") + 1);
  if (ate_a_palavra.size() == antes.size()) return !antes.ends_with('>');
  return std::ranges::any_of(kGrafias, [&](const Grafia& grafia) { return ate_a_palavra.ends_with(grafia.menor); });
}

std::optional<Trecho> ValorDoAtributo(std::string_view texto, Trecho nome) {
  if (texto.substr(nome.fim, 1) != "=" || !AdmiteAtributo(texto.substr(0, nome.inicio))) return std::nullopt;
  for (const std::string_view aspas : kAspas) {
    if (!texto.substr(nome.fim + 1).starts_with(aspas)) continue;
    const size_t inicio = nome.fim + 1 + aspas.size();
    if (const size_t fim = texto.find(aspas, inicio); fim != texto.npos) return Trecho{inicio, fim};
  }
  return std::nullopt;
}

// The contents of the elements and the values of the attributes of that name, in the order of the text.
std::vector<Trecho> TrechosDoCampo(std::string_view texto, std::string_view campo) {
  std::vector<Trecho> trechos;
  size_t depois = 0;
  for (size_t i = platform::FindIgnoreCase(texto, campo); i != texto.npos;
       i = platform::FindIgnoreCase(texto, campo, std::max(i + 1, depois))) {
    const Trecho nome{InicioDoPrefixo(texto, i), i + campo.size()};
    auto segredo = ConteudoDoElemento(texto, nome);
    if (!segredo) segredo = ValorDoAtributo(texto, nome);
    if (!segredo || segredo->inicio == segredo->fim) continue;
    trechos.push_back(*segredo);
    depois = segredo->fim;
  }
  return trechos;
}

std::string MascararCampo(std::string_view texto, std::string_view campo) {
  std::string resultado;
  size_t copiado = 0;
  for (const Trecho& segredo : TrechosDoCampo(texto, campo)) {
    resultado.append(texto, copiado, segredo.inicio - copiado).append("***");
    copiado = segredo.fim;
  }
  resultado.append(texto, copiado);
  return resultado;
}

// ---- Values

// How an escaping writer spells the five characters that XML may escape; empty where it leaves one as it is.
struct Entidades {
  std::string_view e_comercial, menor, maior, aspas, apostrofo;
};
constexpr Entidades kEscritas[] = {
    {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"},
    {"&amp;", "&lt;", "&gt;", "", ""},
    {"&amp;", "&lt;", "", "", ""},
    {"&#38;", "&#60;", "&#62;", "&#34;", "&#39;"},
};

std::string Escapar(std::string_view texto, const Entidades& entidades) {
  std::string escapado;
  for (const char c : texto) {
    std::string_view entidade;
    if (c == '&') entidade = entidades.e_comercial;
    if (c == '<') entidade = entidades.menor;
    if (c == '>') entidade = entidades.maior;
    if (c == '"') entidade = entidades.aspas;
    if (c == '\'') entidade = entidades.apostrofo;
    if (entidade.empty()) {
      escapado.push_back(c);
    } else {
      escapado.append(entidade);
    }
  }
  return escapado;
}

// The value as it is, escaped once, and escaped twice.
std::set<std::string> Grafias(std::string_view valor) {
  std::set<std::string> grafias{std::string(valor)};
  std::set<std::string> da_vez = grafias;
  for (int vez = 0; vez < 2; ++vez) {
    std::set<std::string> escapadas;
    for (const std::string& grafia : da_vez) {
      for (const Entidades& entidades : kEscritas) escapadas.insert(Escapar(grafia, entidades));
    }
    grafias.insert(escapadas.begin(), escapadas.end());
    da_vez = std::move(escapadas);
  }
  return grafias;
}

struct Conhecidas {
  std::mutex mutex;
  std::multiset<std::string> grafias;
};

Conhecidas& GrafiasConhecidas() {
  static Conhecidas conhecidas;
  return conhecidas;
}

// The longest first, so that no part of a longer secret is left when a shorter one is its beginning.
std::vector<std::string> GrafiasAMascarar() {
  Conhecidas& conhecidas = GrafiasConhecidas();
  const std::lock_guard trava(conhecidas.mutex);
  std::vector<std::string> grafias(conhecidas.grafias.begin(), conhecidas.grafias.end());
  grafias.erase(std::unique(grafias.begin(), grafias.end()), grafias.end());
  std::ranges::stable_sort(grafias, std::greater{}, [](const std::string& grafia) { return grafia.size(); });
  return grafias;
}

bool LetraOuDigito(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string MascararValor(std::string_view texto, std::string_view grafia) {
  std::string resultado;
  size_t copiado = 0;
  for (size_t i = texto.find(grafia); i != texto.npos; i = texto.find(grafia, std::max(i + 1, copiado))) {
    const size_t fim = i + grafia.size();
    if (LetraOuDigito(grafia.front()) && i > 0 && LetraOuDigito(texto[i - 1])) continue;
    if (LetraOuDigito(grafia.back()) && fim < texto.size() && LetraOuDigito(texto[fim])) continue;
    resultado.append(texto, copiado, i - copiado).append("***");
    copiado = fim;
  }
  resultado.append(texto, copiado);
  return resultado;
}

}  // namespace

std::string MascararSegredos(std::string_view texto, const std::vector<std::string>& outros_campos) {
  std::string resultado(texto);
  for (const std::string& campo : NomesDeCamposSecretos(outros_campos)) resultado = MascararCampo(resultado, campo);
  return resultado;
}

std::string MascararSegredosConhecidos(std::string_view mensagem) {
  std::string resultado(mensagem);
  for (const std::string& grafia : GrafiasAMascarar()) resultado = MascararValor(resultado, grafia);
  return resultado;
}

std::string MascararSegredosConhecidosNasMensagens(std::string_view texto,
                                                   const std::vector<MensagemNaResposta>& mensagens) {
  std::string resultado(texto);
  for (const MensagemNaResposta& mensagem : mensagens) {
    if (MascararSegredosConhecidos(mensagem.texto) == mensagem.texto) continue;
    const std::set<std::string> grafias = Grafias(mensagem.texto);
    std::string mascarado;
    size_t copiado = 0;
    for (const Trecho& trecho : TrechosDoCampo(resultado, mensagem.campo)) {
      const std::string_view conteudo = std::string_view(resultado).substr(trecho.inicio, trecho.fim - trecho.inicio);
      if (!grafias.contains(platform::Trim(conteudo))) continue;
      mascarado.append(resultado, copiado, trecho.inicio - copiado).append(MascararSegredosConhecidos(conteudo));
      copiado = trecho.fim;
    }
    resultado = mascarado.append(resultado, copiado);
  }
  return resultado;
}

std::vector<std::string> ValoresDeCamposSecretos(std::string_view texto,
                                                 const std::vector<std::string>& outros_campos) {
  std::vector<std::string> valores;
  for (const std::string& campo : NomesDeCamposSecretos(outros_campos)) {
    for (const Trecho& segredo : TrechosDoCampo(texto, campo)) {
      valores.emplace_back(texto.substr(segredo.inicio, segredo.fim - segredo.inicio));
    }
  }
  return valores;
}

Mensagem::Mensagem(std::string proprio) { Juntar({std::move(proprio)}); }

Mensagem::Mensagem(TextoDoMunicipio do_municipio) {
  Juntar({std::move(do_municipio.texto), true, do_municipio.limite});
}

void Mensagem::Juntar(Parte parte) {
  if (parte.texto.empty()) return;
  if (!parte.do_municipio && !partes_.empty() && !partes_.back().do_municipio) {
    partes_.back().texto += parte.texto;
  } else {
    partes_.push_back(std::move(parte));
  }
}

Mensagem& Mensagem::operator+=(const Mensagem& outra) {
  for (const Parte& parte : outra.partes_) Juntar(parte);
  return *this;
}

void Mensagem::Acrescentar(std::string_view separador, const Mensagem& outra) {
  if (outra.empty()) return;
  if (!empty()) Juntar({std::string(separador)});
  *this += outra;
}

std::string Mensagem::Parte::Cortado(std::string_view lido) const {
  return limite ? platform::Trim(platform::Left(lido, limite)) : std::string(lido);
}

std::string Mensagem::Texto() const {
  std::string texto;
  for (const Parte& parte : partes_) texto += parte.Cortado(parte.texto);
  return texto;
}

std::string Mensagem::ParaPessoa() const {
  std::string texto;
  for (const Parte& parte : partes_) {
    texto += parte.Cortado(parte.do_municipio ? MascararSegredosConhecidos(parte.texto) : parte.texto);
  }
  return texto;
}

std::vector<std::string> Mensagem::DoMunicipio() const {
  std::vector<std::string> textos;
  for (const Parte& parte : partes_) {
    if (parte.do_municipio) textos.push_back(parte.Cortado(parte.texto));
  }
  return textos;
}

std::vector<std::string> NomesDeCamposSecretos(const std::vector<std::string>& outros_campos) {
  std::vector<std::string> nomes{"Senha", "Password", "Token"};
  nomes.insert(nomes.end(), outros_campos.begin(), outros_campos.end());
  return nomes;
}

SegredosConhecidos::~SegredosConhecidos() {
  Conhecidas& conhecidas = GrafiasConhecidas();
  const std::lock_guard trava(conhecidas.mutex);
  for (const std::string& grafia : grafias_) conhecidas.grafias.erase(conhecidas.grafias.find(grafia));
}

void SegredosConhecidos::Conhecer(std::string_view valor) {
  const std::string aparado = platform::Trim(valor);
  if (platform::Length(aparado) < kMenorSegredoMascarado) return;
  Conhecidas& conhecidas = GrafiasConhecidas();
  const std::lock_guard trava(conhecidas.mutex);
  for (const std::string& grafia : Grafias(aparado)) {
    conhecidas.grafias.insert(grafia);
    grafias_.push_back(grafia);
  }
}

}  // namespace nfse
