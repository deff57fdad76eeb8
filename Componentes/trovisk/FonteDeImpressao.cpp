#include "trovisk/FonteDeImpressao.h"

#include <QFont>
#include <QFontDatabase>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace trovisk {
namespace {

const QString kFamilia = "NFSe Sans";
const QStringList kSistema{"Liberation Sans", "Arial", "Helvetica"};

// The font is malformed, or the lean font cannot hold it.
struct SemFonteEnxuta {};

// Big-endian reading that refuses to leave the table.
class Leitor {
 public:
  explicit Leitor(const QByteArray& dados) : dados_(dados) {}

  uint32_t Ler(qsizetype posicao, int bytes) const {
    if (posicao < 0 || posicao + bytes > dados_.size()) throw SemFonteEnxuta{};
    uint32_t valor = 0;
    for (int i = 0; i < bytes; ++i) valor = (valor << 8) | static_cast<uint8_t>(dados_[posicao + i]);
    return valor;
  }
  uint16_t U16(qsizetype posicao) const { return static_cast<uint16_t>(Ler(posicao, 2)); }
  uint32_t U32(qsizetype posicao) const { return Ler(posicao, 4); }
  QByteArray Trecho(qsizetype posicao, qsizetype tamanho) const {
    if (posicao < 0 || tamanho < 0 || posicao + tamanho > dados_.size()) throw SemFonteEnxuta{};
    return dados_.mid(posicao, tamanho);
  }
  qsizetype Tamanho() const { return dados_.size(); }

 private:
  const QByteArray& dados_;
};

void Escrever(QByteArray& saida, uint32_t valor, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) saida.append(static_cast<char>((valor >> (8 * i)) & 0xFF));
}

void Gravar(QByteArray& saida, qsizetype posicao, uint32_t valor, int bytes) {
  if (posicao < 0 || posicao + bytes > saida.size()) throw SemFonteEnxuta{};
  for (int i = 0; i < bytes; ++i) saida[posicao + i] = static_cast<char>((valor >> (8 * (bytes - 1 - i))) & 0xFF);
}

void Alinhar(QByteArray& dados) {
  while (dados.size() % 4 != 0) dados.append('\0');
}

uint32_t SomaDeVerificacao(QByteArray dados) {
  Alinhar(dados);
  const Leitor leitor(dados);
  uint32_t soma = 0;
  for (qsizetype i = 0; i < dados.size(); i += 4) soma += leitor.U32(i);
  return soma;
}

// Code point to glyph, as FreeType reads the font's Unicode character map: a format 12 map when the font has one,
// or else its format 4 map.
std::vector<uint16_t> MapaDeCaracteres(const QByteArray& cmap, uint32_t glifos) {
  const Leitor leitor(cmap);
  qsizetype formato4 = -1;
  qsizetype formato12 = -1;
  for (uint16_t i = 0, tabelas = leitor.U16(2); i < tabelas; ++i) {
    const qsizetype registro = 4 + 8 * qsizetype{i};
    const uint16_t plataforma = leitor.U16(registro);
    const uint16_t codificacao = leitor.U16(registro + 2);
    const qsizetype inicio = leitor.U32(registro + 4);
    const bool unicode = plataforma == 0 || (plataforma == 3 && (codificacao == 1 || codificacao == 10));
    if (!unicode) continue;
    const uint16_t formato = leitor.U16(inicio);
    if (formato == 12) formato12 = inicio;
    if (formato == 4) formato4 = inicio;
  }

  std::vector<uint16_t> mapa(0x10000, 0);
  const auto mapear = [&](uint32_t codigo, uint32_t glifo) {
    if (glifo < glifos) mapa[codigo] = static_cast<uint16_t>(glifo);  // FreeType reads a glyph beyond them as none.
  };
  if (formato12 >= 0) {
    const uint32_t grupos = leitor.U32(formato12 + 12);
    if (grupos > static_cast<uint32_t>(leitor.Tamanho() / 12)) throw SemFonteEnxuta{};
    for (uint32_t g = 0; g < grupos; ++g) {
      const qsizetype grupo = formato12 + 16 + 12 * qsizetype{g};
      const uint32_t primeiro = leitor.U32(grupo);
      const uint32_t ultimo = leitor.U32(grupo + 4);
      const uint32_t glifo = leitor.U32(grupo + 8);
      if (ultimo < primeiro || ultimo > 0xFFFF) throw SemFonteEnxuta{};  // Beyond what a note needs.
      for (uint32_t codigo = primeiro; codigo <= ultimo; ++codigo) mapear(codigo, glifo + (codigo - primeiro));
    }
  } else if (formato4 >= 0) {
    const qsizetype segmentos = leitor.U16(formato4 + 6) / 2;
    const qsizetype fins = formato4 + 14;
    const qsizetype inicios = fins + 2 * segmentos + 2;
    const qsizetype deltas = inicios + 2 * segmentos;
    const qsizetype desvios = deltas + 2 * segmentos;
    for (qsizetype s = 0; s < segmentos; ++s) {
      const uint32_t primeiro = leitor.U16(inicios + 2 * s);
      const uint32_t ultimo = leitor.U16(fins + 2 * s);
      const uint16_t delta = leitor.U16(deltas + 2 * s);
      const uint16_t desvio = leitor.U16(desvios + 2 * s);
      if (desvio == 0xFFFF) continue;  // A mark of some fonts for a segment without glyphs.
      for (uint32_t codigo = primeiro; codigo <= ultimo; ++codigo) {
        uint32_t glifo = codigo;
        if (desvio != 0) glifo = leitor.U16(desvios + 2 * s + desvio + 2 * qsizetype{codigo - primeiro});
        if (desvio == 0 || glifo != 0) glifo = (glifo + delta) & 0xFFFF;
        mapear(codigo, glifo);
      }
    }
  } else {
    throw SemFonteEnxuta{};
  }
  return mapa;
}

// One Windows Unicode map of format 10, a plain array from the first code point that has a glyph to the last, so that
// FreeType finds a glyph in one step where a map of segments takes it a search. Only this process reads the font: a PDF
// gets the outlines that Qt writes, with a map of its own.
QByteArray Formato10(const std::vector<uint16_t>& mapa) {
  const auto primeiro = std::ranges::find_if(mapa, [](uint16_t glifo) { return glifo != 0; });
  if (primeiro == mapa.end()) throw SemFonteEnxuta{};
  const auto ultimo = std::find_if(mapa.rbegin(), mapa.rend(), [](uint16_t glifo) { return glifo != 0; }).base();
  const auto quantos = static_cast<uint32_t>(ultimo - primeiro);

  QByteArray cmap;
  Escrever(cmap, 0, 2);   // version
  Escrever(cmap, 1, 2);   // one map
  Escrever(cmap, 3, 2);   // Windows
  Escrever(cmap, 10, 2);  // Unicode
  Escrever(cmap, 12, 4);  // its offset
  Escrever(cmap, 10, 2);
  Escrever(cmap, 0, 2);
  Escrever(cmap, 20 + 2 * quantos, 4);
  Escrever(cmap, 0, 4);  // language
  Escrever(cmap, static_cast<uint32_t>(primeiro - mapa.begin()), 4);
  Escrever(cmap, quantos, 4);
  for (auto glifo = primeiro; glifo != ultimo; ++glifo) Escrever(cmap, *glifo, 2);
  return cmap;
}

// The outlines without their instructions, with offsets of four bytes.
std::pair<QByteArray, QByteArray> ContornosSemInstrucoes(const QByteArray& glyf, const QByteArray& loca,
                                                         bool loca_longo, uint32_t glifos) {
  const Leitor contornos(glyf);
  const Leitor indice(loca);
  const auto deslocamento = [&](uint32_t glifo) -> qsizetype {
    return loca_longo ? indice.U32(4 * qsizetype{glifo}) : 2 * qsizetype{indice.U16(2 * qsizetype{glifo})};
  };
  QByteArray novos;
  QByteArray nova_loca;
  for (uint32_t glifo = 0; glifo < glifos; ++glifo) {
    Escrever(nova_loca, static_cast<uint32_t>(novos.size()), 4);
    const qsizetype inicio = deslocamento(glifo);
    const qsizetype fim = deslocamento(glifo + 1);
    if (fim == inicio) continue;
    const QByteArray dados = contornos.Trecho(inicio, fim - inicio);
    const Leitor leitor(dados);
    const auto contornos_do_glifo = static_cast<int16_t>(leitor.U16(0));
    if (contornos_do_glifo >= 0) {
      const qsizetype instrucoes = 10 + 2 * qsizetype{contornos_do_glifo};
      const qsizetype resto = instrucoes + 2 + leitor.U16(instrucoes);
      if (resto > dados.size()) throw SemFonteEnxuta{};
      novos.append(dados.first(instrucoes));
      Escrever(novos, 0, 2);
      novos.append(dados.sliced(resto));
    } else {
      QByteArray composto = dados;
      qsizetype posicao = 10;
      uint16_t sinais = 0;
      do {
        sinais = leitor.U16(posicao);
        Gravar(composto, posicao, sinais & ~0x0100U, 2);  // WE_HAVE_INSTRUCTIONS
        posicao += 4 + ((sinais & 0x0001) != 0 ? 4 : 2);  // ARG_1_AND_2_ARE_WORDS
        if ((sinais & 0x0008) != 0)
          posicao += 2;  // WE_HAVE_A_SCALE
        else if ((sinais & 0x0040) != 0)
          posicao += 4;  // WE_HAVE_AN_X_AND_Y_SCALE
        else if ((sinais & 0x0080) != 0)
          posicao += 8;  // WE_HAVE_A_TWO_BY_TWO
        if (posicao > dados.size()) throw SemFonteEnxuta{};
      } while ((sinais & 0x0020) != 0);  // MORE_COMPONENTS
      novos.append(composto.first(posicao));
    }
    Alinhar(novos);
  }
  Escrever(nova_loca, static_cast<uint32_t>(novos.size()), 4);
  return {novos, nova_loca};
}

void EscreverNome(QByteArray& registros, QByteArray& textos, uint16_t id, const QByteArray& texto) {
  for (const uint32_t valor :
       {3U, 1U, 0x409U, uint32_t{id}, static_cast<uint32_t>(texto.size()), static_cast<uint32_t>(textos.size())}) {
    Escrever(registros, valor, 2);
  }
  textos.append(texto);
}

QByteArray Utf16(const QString& texto) {
  QByteArray bytes;
  for (const QChar unidade : texto) Escrever(bytes, unidade.unicode(), 2);
  return bytes;
}

// The family and its face under the new name, and the font's copyright and licence notices.
QByteArray Nomes(const QByteArray& name, const QString& familia) {
  const Leitor leitor(name);
  std::map<uint16_t, QByteArray> originais;
  const uint16_t quantos = leitor.U16(2);
  const qsizetype textos = leitor.U16(4);
  for (uint16_t i = 0; i < quantos; ++i) {
    const qsizetype registro = 6 + 12 * qsizetype{i};
    const bool windows =
        leitor.U16(registro) == 3 && leitor.U16(registro + 2) == 1 && leitor.U16(registro + 4) == 0x409;
    if (windows) {
      originais[leitor.U16(registro + 6)] = leitor.Trecho(textos + leitor.U16(registro + 10), leitor.U16(registro + 8));
    }
  }
  const QByteArray estilo = originais.contains(2) ? originais[2] : Utf16("Regular");
  const Leitor leitor_do_estilo(estilo);
  QString nome_do_estilo;
  for (qsizetype i = 0; i + 1 < estilo.size(); i += 2) nome_do_estilo += QChar(leitor_do_estilo.U16(i));
  QString completo = familia;
  if (nome_do_estilo != "Regular") completo += " " + nome_do_estilo;
  QString postscript = QString(familia).remove(' ') + "-" + QString(nome_do_estilo).remove(' ');

  QByteArray registros;
  QByteArray novos_textos;
  const std::array<std::pair<uint16_t, QByteArray>, 7> nomes{{
      {0, originais[0]},
      {1, Utf16(familia)},
      {2, estilo},
      {4, Utf16(completo)},
      {6, Utf16(postscript)},
      {13, originais[13]},
      {14, originais[14]},
  }};
  uint16_t escritos = 0;
  for (const auto& [id, texto] : nomes) {
    if (texto.isEmpty()) continue;
    EscreverNome(registros, novos_textos, id, texto);
    ++escritos;
  }
  QByteArray tabela;
  Escrever(tabela, 0, 2);
  Escrever(tabela, escritos, 2);
  Escrever(tabela, 6 + 12 * uint32_t{escritos}, 2);
  return tabela + registros + novos_textos;
}

QByteArray Montar(const std::map<std::string, QByteArray>& tabelas) {
  const auto quantas = static_cast<uint32_t>(tabelas.size());
  uint32_t potencia = 1;
  uint32_t expoente = 0;
  while (potencia * 2 <= quantas) {
    potencia *= 2;
    ++expoente;
  }
  QByteArray fonte;
  Escrever(fonte, 0x00010000, 4);
  Escrever(fonte, quantas, 2);
  Escrever(fonte, potencia * 16, 2);
  Escrever(fonte, expoente, 2);
  Escrever(fonte, quantas * 16 - potencia * 16, 2);
  uint32_t posicao = 12 + 16 * quantas;
  QByteArray corpo;
  qsizetype ajuste = -1;
  for (const auto& [etiqueta, dados] : tabelas) {  // A map keeps the tags in the order that the directory needs.
    fonte.append(etiqueta.data(), 4);
    Escrever(fonte, SomaDeVerificacao(dados), 4);
    Escrever(fonte, posicao + static_cast<uint32_t>(corpo.size()), 4);
    Escrever(fonte, static_cast<uint32_t>(dados.size()), 4);
    if (etiqueta == "head") ajuste = posicao + corpo.size() + 8;
    corpo.append(dados);
    Alinhar(corpo);
  }
  fonte.append(corpo);
  Gravar(fonte, ajuste, 0xB1B0AFBA - SomaDeVerificacao(fonte), 4);
  return fonte;
}

// Whether the face that Qt found for `fonte` is really bold and italic as asked, rather than made up from another.
bool FaceVerdadeira(const QRawFont& bruta, const QFont& fonte) {
  const QByteArray head = bruta.fontTable("head");
  if (head.size() < 54) return false;
  const uint16_t estilo = Leitor(head).U16(44);
  return ((estilo & 1) != 0) == fonte.bold() && ((estilo & 2) != 0) == fonte.italic();
}

}  // namespace

QByteArray FonteEnxuta(const Tabelas& fonte, const QString& familia) {
  try {
    std::map<std::string, QByteArray> tabelas;
    for (const char* etiqueta : {"head", "hhea", "hmtx", "maxp", "OS/2", "post", "kern", "GDEF", "GPOS", "GSUB"}) {
      QByteArray dados = fonte(etiqueta);
      if (!dados.isEmpty()) tabelas.emplace(etiqueta, std::move(dados));
    }
    const QByteArray glyf = fonte("glyf");
    const QByteArray loca = fonte("loca");
    if (glyf.isEmpty() || loca.isEmpty() || !tabelas.contains("head") || !tabelas.contains("maxp") ||
        !tabelas.contains("hhea") || !tabelas.contains("hmtx")) {
      return {};
    }
    QByteArray& head = tabelas["head"];
    const uint32_t glifos = Leitor(tabelas["maxp"]).U16(4);
    const bool loca_longo = Leitor(head).U16(50) == 1;
    auto [contornos, indice] = ContornosSemInstrucoes(glyf, loca, loca_longo, glifos);
    tabelas["glyf"] = std::move(contornos);
    tabelas["loca"] = std::move(indice);
    Gravar(head, 8, 0, 4);   // checkSumAdjustment, set once the font is whole
    Gravar(head, 50, 1, 2);  // indexToLocFormat: long
    tabelas["cmap"] = Formato10(MapaDeCaracteres(fonte("cmap"), glifos));
    tabelas["name"] = Nomes(fonte("name"), familia);
    return Montar(tabelas);
  } catch (const SemFonteEnxuta&) {
    return {};
  }
}

namespace {

// The lean faces of the system's sans-serif family; none when Qt's regular face or any real one cannot be made lean.
std::vector<QByteArray> FacesEnxutas() {
  std::vector<QByteArray> faces;
  for (const bool negrito : {false, true}) {
    for (const bool italico : {false, true}) {
      QFont fonte(kSistema);
      fonte.setBold(negrito);
      fonte.setItalic(italico);
      const QRawFont bruta = QRawFont::fromFont(fonte);
      if (!bruta.isValid() || !FaceVerdadeira(bruta, fonte)) {
        if (!negrito && !italico) return {};
        continue;  // Qt makes this face up from the regular one, and will make it up from the lean one alike.
      }
      faces.push_back(FonteEnxuta([&](const char* etiqueta) { return bruta.fontTable(etiqueta); }, kFamilia));
      if (faces.back().isEmpty()) return {};  // A page with some faces of one family and some of another.
    }
  }
  return faces;
}

}  // namespace

const QStringList& FamiliasDeImpressao() {
  static const QStringList enxuta{kFamilia};
  static std::mutex trava;
  const std::lock_guard guarda(trava);
  static const std::vector<QByteArray> faces = FacesEnxutas();
  static bool recusadas = false;
  if (faces.empty() || recusadas) return kSistema;
  // The faces are the application's, and go with it: a later application needs them again.
  if (QFontDatabase::hasFamily(kFamilia)) return enxuta;
  for (const QByteArray& face : faces) {
    recusadas = recusadas || QFontDatabase::addApplicationFontFromData(face) < 0;
  }
  return recusadas ? kSistema : enxuta;
}

}  // namespace trovisk
