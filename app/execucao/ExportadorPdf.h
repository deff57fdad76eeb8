// Makes the PDFs of notes: printed from their XML, or downloaded from a portal that renders its own.
#pragma once

#include <string>
#include <string_view>

#include "app/execucao/BancoDoHost.h"
#include "app/execucao/Instalacao.h"

namespace nfse {

class Dialogos;

// The journal's row for a PDF that SemRps() describes.
std::string PdfSemRps(std::string_view numero_nfse);

class ExportadorPdf {
 public:
  enum class Variante {
    kCompleta,
    // After an asynchronous send: no SIMPLISS download, no coat of arms, no fields from comment blocks.
    kBasica,
  };

  // Writes the company's logo beside the TX2 files. The issuer of the row `id_rps` is printed on a note that does not
  // name its own.
  ExportadorPdf(TzunNFSe& nfse, BancoDoHost& banco, int64_t id_rps, Dialogos& dialogos, Variante variante);

  // `xml_impressao` is what is printed when the note's own XML leads to no portal. Throws when the PDF was not
  // produced; an earlier one then stays.
  void Exportar(const NotaGravada& nota, const std::string& xml_impressao);
  // Whether the last PDF was printed without the note's RPS, so that what the note leaves out shows as unknown.
  bool SemRps() const { return sem_rps_; }

 private:
  void ImprimirNFSe(const std::string& xml, const std::string& numero_rps, const std::string& pdf);

  TzunNFSe& nfse_;
  Dialogos& dialogos_;
  const bool completa_;
  const Marcadores marcadores_ = Marcadores::Ler();
  const std::string logotipo_;
  const TPrestador prestador_;
  bool sem_rps_ = false;
};

}  // namespace nfse
