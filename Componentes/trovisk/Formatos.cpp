#include "trovisk/Formatos.h"

#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/files/files.h"
#include "platform/text/date_time.h"
#include "platform/text/text.h"

namespace trovisk {
namespace {

using Texto = const std::string&;

constexpr std::string_view kDigitos = "0123456789";

bool SoDigitos(std::string_view texto) { return texto.find_first_not_of(kDigitos) == texto.npos; }

// Kept as digits, so that no amount is ever rounded.
struct Decimal {
  bool negativo = false;
  std::string inteiro;
  std::string fracao;

  // Reads 1234.56, 1234,56, 1.234,56 and 1,234.56: a last separator that occurs once is the decimal one.
  static std::optional<Decimal> Ler(Texto valor) {
    std::string texto = platform::Trim(platform::ReplaceAll(platform::ReplaceAll(valor, "R$", ""), "%", ""));
    Decimal numero{.negativo = texto.starts_with('-')};
    if (numero.negativo) texto.erase(0, 1);
    const size_t separador = texto.find_last_of(".,");
    if (separador != texto.npos && texto.find(texto[separador]) == separador) {
      numero.fracao = texto.substr(separador + 1);
      texto.erase(separador);
    }
    std::erase_if(texto, [](char letra) { return letra == '.' || letra == ','; });
    numero.inteiro = texto;
    texto += numero.fracao;
    if (texto.empty() || !SoDigitos(texto)) return std::nullopt;
    return numero;
  }

  std::string Escrever(size_t minimo_de_casas) const {
    std::string texto = inteiro.substr(std::min(inteiro.find_first_not_of('0'), inteiro.size()));
    if (texto.empty()) texto = "0";
    for (size_t fim = texto.size(); fim > 3; fim -= 3) texto.insert(fim - 3, ".");
    std::string casas = fracao;
    casas.resize(std::max(fracao.find_last_not_of('0') + 1, minimo_de_casas), '0');
    return (negativo ? "-" : "") + texto + (casas.empty() ? "" : "," + casas);
  }
};

std::string Moeda(Texto valor, Texto) {
  const auto numero = Decimal::Ler(valor);
  return numero ? "R$ " + numero->Escrever(2) : valor;
}

std::string Numero(Texto valor, Texto) {
  const auto numero = Decimal::Ler(valor);
  return numero ? numero->Escrever(0) : valor;
}

// Services write 5% as 5 or as 0.05. The tax lies between 2% and 5%, so a rate below 0.1 is a fraction.
std::string Aliquota(Texto valor, Texto) {
  auto numero = Decimal::Ler(valor);
  if (!numero) return valor;
  if (numero->inteiro.find_first_not_of('0') == std::string::npos && numero->fracao.starts_with('0')) {
    numero->fracao += '0';
    numero->inteiro = numero->fracao.substr(0, 2);
    numero->fracao.erase(0, 2);
  }
  return numero->Escrever(2) + "%";
}

struct Momento {
  platform::DateTime data;
  bool tem_dia = true;
  bool tem_hora = false;

  // Reads year-first and day-first dates, with or without a day or a time, and the compact 20240309 and 202403.
  static std::optional<Momento> Ler(Texto valor) {
    std::vector<std::string> partes;
    for (size_t inicio = 0; inicio < valor.size();) {
      const size_t fim = std::min(valor.find_first_not_of(kDigitos, inicio), valor.size());
      partes.push_back(valor.substr(inicio, fim - inicio));
      inicio = valor.find_first_of(kDigitos, fim);
    }
    if (partes.size() == 1 && partes[0].size() >= 6) {
      partes = {valor.substr(0, 4)};
      for (size_t i = 4; i < valor.size(); i += 2) partes.push_back(valor.substr(i, 2));
    }
    if (partes.size() < 2) return std::nullopt;

    Momento momento{.tem_dia = partes.size() > 2};
    // What follows 2024-03-09 in 2024-03-09-03:00 is a time zone.
    momento.tem_hora = partes.size() >= 5 && (SoDigitos(valor) || valor.find_first_of("T ") != valor.npos);
    if (partes[0].size() != 4) std::swap(partes[0], partes[momento.tem_dia ? 2 : 1]);
    if (partes[0].size() != 4) return std::nullopt;
    const auto parte = [&](size_t i, int padrao) {
      return i < partes.size() ? static_cast<int>(platform::ParseInt(partes[i]).value_or(-1)) : padrao;
    };
    momento.data = {parte(0, 0), parte(1, 0), parte(2, 1), parte(3, 0), parte(4, 0), parte(5, 0)};
    if (platform::ContainsIgnoreCase(valor, "PM")) momento.data.hour = momento.data.hour % 12 + 12;
    if (platform::ContainsIgnoreCase(valor, "AM")) momento.data.hour %= 12;
    if (!momento.data.IsValid()) return std::nullopt;
    return momento;
  }
};

std::string Mes(Texto valor, Texto) {
  const auto momento = Momento::Ler(valor);
  return momento ? fmt::format("{:02}/{:04}", momento->data.month, momento->data.year) : valor;
}

std::string Data(Texto valor, Texto) {
  const auto momento = Momento::Ler(valor);
  return (momento && momento->tem_dia ? fmt::format("{:02}/", momento->data.day) : "") + Mes(valor, "");
}

std::string DataHora(Texto valor, Texto) {
  const auto momento = Momento::Ler(valor);
  if (!momento || !momento->tem_hora) return Data(valor, "");
  const platform::DateTime& data = momento->data;
  return fmt::format("{} {:02}:{:02}:{:02}", Data(valor, ""), data.hour, data.minute, data.second);
}

// Fills the first of the masks, parted by ";", that has as many "#" as the value has letters and digits.
std::string Mascara(Texto valor, Texto mascaras) {
  if (valor.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ") != valor.npos) return valor;
  for (std::string mascara : platform::Split(mascaras, ';')) {
    if (static_cast<size_t>(std::ranges::count(mascara, '#')) != valor.size()) continue;
    for (char letra : valor) mascara[mascara.find('#')] = letra;
    return mascara;
  }
  return valor;
}

// "1,S,true=Sim;2,N,false=Não"
std::string Lista(Texto valor, Texto opcoes) {
  for (Texto opcao : platform::Split(opcoes, ';')) {
    const size_t igual = opcao.find('=');
    for (Texto codigo : platform::Split(opcao.substr(0, igual), ',')) {
      if (platform::EqualsIgnoreCase(platform::Trim(codigo), valor)) return opcao.substr(igual + 1);
    }
  }
  return valor;
}

const std::map<std::string_view, std::string (*)(Texto valor, Texto argumento)>& FormatosSimples() {
  static const std::map<std::string_view, std::string (*)(Texto, Texto)> formatos = {
      {"moeda", Moeda},
      {"numero", Numero},
      {"aliquota", Aliquota},
      {"data", Data},
      {"datahora", DataHora},
      {"mes", Mes},
      {"mascara", Mascara},
      {"lista", Lista},
      {"documento", [](Texto valor, Texto) { return Mascara(valor, "###.###.###-##;##.###.###/####-##"); }},
      // A service that types the CEP as a number loses its leading zero.
      {"cep", [](Texto valor, Texto) { return Mascara(valor, "#####-###;0####-###"); }},
      {"telefone", [](Texto valor, Texto) { return Mascara(valor, "(##) ####-####;(##) #####-####"); }},
      {"simnao", [](Texto valor, Texto) { return Lista(valor, "1,S,Sim,true=Sim;0,2,N,Nao,false=Não"); }},
      {"maiusculas", [](Texto valor, Texto) { return platform::ToUpper(valor); }},
      {"padrao", [](Texto valor, Texto padrao) { return valor.empty() ? padrao : valor; }},
  };
  return formatos;
}

}  // namespace

bool Formatos::Existe(std::string_view nome) {
  return nome == "municipio" || nome == "uf" || FormatosSimples().contains(nome);
}

std::string Formatos::Aplicar(std::string_view nome, const std::string& argumento, const std::string& valor) {
  if (FormatosSimples().contains(nome)) return FormatosSimples().at(nome)(valor, argumento);
  const auto [municipio, uf] = Municipio(valor).value_or(std::pair(valor, ""));
  return nome == "uf" ? uf : municipio;
}

std::optional<std::pair<std::string, std::string>> Formatos::Municipio(const std::string& codigo) {
  if ((codigo.size() != 6 && codigo.size() != 7) || !SoDigitos(codigo)) return std::nullopt;

  // The notes of a batch name the same few municipalities, and the list is long. A note's codes are all read from the
  // file as it was when the first of them was asked for.
  thread_local platform::Stamp origem;
  thread_local std::map<std::string, std::vector<std::string>> linhas;
  if (!lista_) {
    lista_ = platform::FileExists(arquivo_municipios_) ? platform::ResolvePath(arquivo_municipios_) : "";
    if (!lista_->empty()) {
      const platform::Stamp atual(*lista_);
      if (!atual.SameAs(std::exchange(origem, atual))) linhas.clear();
    }
  }
  if (lista_->empty()) return std::nullopt;
  if (!linhas.contains(codigo)) {
    const std::string lista = "\n" + platform::ReadText(*lista_);
    const size_t inicio = std::min(lista.find("\n" + codigo), lista.size());
    linhas[codigo] = platform::Split(lista.substr(inicio, lista.find('\n', inicio + 1) - inicio), ';');
  }
  const std::vector<std::string>& colunas = linhas.at(codigo);
  if (colunas.size() < 3) return std::nullopt;
  return std::pair(colunas[1], platform::Trim(colunas[2]));
}

}  // namespace trovisk
