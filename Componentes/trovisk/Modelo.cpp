#include "trovisk/Modelo.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/files/files.h"
#include "platform/xml/document.h"
#include "trovisk/trovisk.h"

namespace trovisk {
namespace {

constexpr int kMaximoDeNiveis = 32;

// The print data marks a line break with a vertical bar.
std::string ComoTextoRico(const std::string& valor) {
  std::vector<std::string> linhas = platform::SplitLines(platform::ReplaceAll(valor, "|", "\n"));
  for (std::string& linha : linhas) linha = platform::xml::Escape(linha);
  return platform::Join(linhas, "<br>");
}

}  // namespace

class Modelo::Leitor {
 public:
  Leitor(std::string_view texto, const std::string& arquivo, const std::string& pasta_comum, Modelo& modelo)
      : texto_(texto), arquivo_(arquivo), pasta_comum_(pasta_comum), modelo_(modelo) {}

  // Reads up to the end of the block opened at `abertura`, or of the text when `bloco` is empty.
  std::vector<Trecho> Ler(int nivel, const std::string& bloco = "", size_t abertura = 0) {
    if (nivel > kMaximoDeNiveis) Falhar(abertura, "blocos ou inclusões aninhados demais");
    std::vector<Trecho> trechos;
    while (true) {
      const size_t inicio = texto_.find("{{", posicao_);
      trechos.push_back({.texto = std::string(texto_.substr(posicao_, inicio - posicao_))});
      if (inicio == texto_.npos) break;
      const size_t fim = texto_.find("}}", inicio);
      if (fim == texto_.npos || texto_.find("{{", inicio + 2) < fim) Falhar(inicio, "falta fechar \"{{\" com \"}}\"");
      posicao_ = fim + 2;

      const std::string marca = platform::Trim(texto_.substr(inicio + 2, fim - inicio - 2));
      const std::string resto = marca.empty() ? "" : platform::Trim(marca.substr(1));
      if (marca.starts_with('/')) {
        if (bloco.empty() || !platform::EqualsIgnoreCase(resto, bloco)) {
          Falhar(inicio, fmt::format("o bloco \"{}\" não é o que está aberto", resto));
        }
        return trechos;
      }
      if (marca.starts_with('#') || marca.starts_with('^')) {
        trechos.push_back({.tipo = marca[0] == '#' ? Trecho::Tipo::kBloco : Trecho::Tipo::kBlocoInverso,
                           .campos = LerNomes(resto, inicio),
                           .corpo = Ler(nivel + 1, resto, inicio)});
      } else if (marca.starts_with('>')) {
        trechos.push_back({.tipo = Trecho::Tipo::kInclusao, .texto = Incluir(resto, nivel + 1, inicio)});
      } else if (!marca.starts_with('!')) {
        trechos.push_back(LerCampo(marca, inicio));
      }
    }
    if (!bloco.empty()) Falhar(abertura, fmt::format("o bloco \"{}\" não foi fechado", bloco));
    return trechos;
  }

 private:
  [[noreturn]] void Falhar(size_t onde, std::string_view motivo) const {
    const auto linha = std::ranges::count(texto_.substr(0, onde), '\n') + 1;
    throw ECodeError(fmt::format("{}, linha {}: {}", platform::NameOf(arquivo_), linha, motivo));
  }

  std::vector<std::string> LerNomes(std::string_view lista, size_t onde) const {
    std::vector<std::string> nomes = platform::Split(lista, ',');
    if (nomes.empty()) nomes.emplace_back();
    for (std::string& nome : nomes) {
      nome = platform::Trim(nome);
      if (nome.empty() || nome.find_first_of(" \t\r\n<>{}|") != nome.npos) {
        Falhar(onde, fmt::format("nome de campo inválido: \"{}\"", nome));
      }
    }
    return nomes;
  }

  Trecho LerCampo(const std::string& marca, size_t onde) const {
    const std::vector<std::string> partes = platform::Split(marca, '|');
    Trecho campo{.tipo = Trecho::Tipo::kCampo, .campos = LerNomes(marca.substr(0, marca.find('|')), onde)};
    for (size_t i = 1; i < partes.size(); ++i) {
      const size_t separador = partes[i].find(':');
      Formato formato{platform::Trim(partes[i].substr(0, separador)),
                      separador == std::string::npos ? "" : partes[i].substr(separador + 1)};
      if (formato.nome == "imagem") {
        std::vector<std::string> lados = platform::Split(formato.argumento, 'x');
        lados.resize(2);
        campo.largura = static_cast<int>(platform::ParseInt(lados[0]).value_or(0));
        campo.altura = static_cast<int>(platform::ParseInt(lados[1]).value_or(0));
        if (campo.largura <= 0 || campo.altura <= 0) Falhar(onde, "informe o tamanho da imagem, como imagem:120x60");
      } else if (Formatos::Existe(formato.nome)) {
        campo.formatos.push_back(std::move(formato));
      } else {
        Falhar(onde, fmt::format("formato desconhecido: \"{}\"", formato.nome));
      }
    }
    return campo;
  }

  // Returns the file's key among the inclusions.
  std::string Incluir(const std::string& nome, int nivel, size_t onde) const {
    const std::string extensao = platform::ExtensionOf(nome);
    const std::string personalizado = nome.substr(0, nome.size() - extensao.size()) + "Custom" + extensao;
    for (const std::string& pasta : {platform::FolderOf(arquivo_), pasta_comum_}) {
      for (const std::string& candidato : {personalizado, nome}) {
        std::string arquivo = platform::JoinPath(pasta, candidato);
        // A customised file may include the one it stands in for.
        if (arquivo == arquivo_) continue;
        if (modelo_.inclusoes_.contains(arquivo)) return arquivo;
        modelo_.Vigiar(platform::FolderOf(arquivo));
        if (!platform::FileExists(arquivo)) continue;
        modelo_.Vigiar(arquivo);
        modelo_.inclusoes_.emplace(arquivo,
                                   Leitor(platform::ReadText(arquivo), arquivo, pasta_comum_, modelo_).Ler(nivel));
        return arquivo;
      }
    }
    Falhar(onde, fmt::format("arquivo \"{}\" não encontrado", nome));
  }

  std::string_view texto_;
  const std::string& arquivo_;
  const std::string& pasta_comum_;
  Modelo& modelo_;
  size_t posicao_ = 0;
};

struct Modelo::Escritor {
  // The member of that name in the innermost record that has one.
  template <class Mapa>
  const typename Mapa::mapped_type* Procurar(Mapa Registro::*mapa, const std::string& nome) const {
    for (auto escopo = escopos.rbegin(); escopo != escopos.rend(); ++escopo) {
      const Mapa& membros = (*escopo)->*mapa;
      if (const auto achado = membros.find(nome); achado != membros.end()) return &achado->second;
    }
    return nullptr;
  }

  std::string Valor(const Trecho& trecho) const {
    for (const std::string& nome : trecho.campos) {
      const std::string* valor = Procurar(&Registro::campos, nome);
      if (valor && !valor->empty()) return *valor;
    }
    return "";
  }

  void EscreverCampo(const Trecho& campo) {
    std::string valor = Valor(campo);
    for (const Formato& formato : campo.formatos) valor = formatos.Aplicar(formato.nome, formato.argumento, valor);
    saida += campo.largura > 0 ? imagem(valor, campo.largura, campo.altura) : ComoTextoRico(valor);
  }

  void EscreverBloco(const Trecho& bloco) {
    const std::vector<Registro>* detalhe = Procurar(&Registro::detalhes, bloco.campos.front());
    if (detalhe && bloco.tipo == Trecho::Tipo::kBloco) {
      for (const Registro& registro : *detalhe) {
        escopos.push_back(&registro);
        Escrever(bloco.corpo);
        escopos.pop_back();
      }
    } else if ((detalhe || !Valor(bloco).empty()) == (bloco.tipo == Trecho::Tipo::kBloco)) {
      Escrever(bloco.corpo);
    }
  }

  void Escrever(const std::vector<Trecho>& trechos) {
    for (const Trecho& trecho : trechos) {
      if (trecho.tipo == Trecho::Tipo::kTexto) {
        saida += trecho.texto;
      } else if (trecho.tipo == Trecho::Tipo::kCampo) {
        EscreverCampo(trecho);
      } else if (trecho.tipo == Trecho::Tipo::kInclusao) {
        Escrever(inclusoes.at(trecho.texto));
      } else {
        EscreverBloco(trecho);
      }
    }
  }

  std::vector<const Registro*> escopos;
  const Inclusoes& inclusoes;
  Formatos& formatos;
  const Imagem& imagem;
  std::string saida;
};

Modelo::Modelo(std::string_view texto, const std::string& arquivo, const std::string& pasta_comum)
    : trechos_(Leitor(texto, arquivo, pasta_comum, *this).Ler(0)) {}

const Modelo& Modelo::Obter(std::string_view texto, const std::string& arquivo, const std::string& pasta_comum) {
  thread_local std::optional<Modelo> ultimo;
  thread_local std::string origem_do_ultimo;
  std::string origem = fmt::format("{}\n{}\n{}", arquivo, pasta_comum, texto);
  if (!ultimo || origem != origem_do_ultimo || !ultimo->Atual()) {
    ultimo = Modelo(texto, arquivo, pasta_comum);
    origem_do_ultimo = std::move(origem);
  }
  return *ultimo;
}

void Modelo::Vigiar(const std::string& caminho) {
  const std::string resolvido = platform::ResolvePath(caminho);
  lidos_.try_emplace(resolvido, resolvido);
}

bool Modelo::Atual() const {
  return std::ranges::all_of(lidos_, [](const auto& lido) { return platform::Stamp(lido.first).SameAs(lido.second); });
}

std::string Modelo::Preencher(const Registro& registro, const Registro& geral, Formatos& formatos,
                              const Imagem& imagem) const {
  Escritor escritor{{&geral, &registro}, inclusoes_, formatos, imagem};
  escritor.Escrever(trechos_);
  return std::move(escritor.saida);
}

}  // namespace trovisk
