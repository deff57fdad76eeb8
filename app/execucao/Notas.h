// The notes of an answer: listed for the user, and stored in NFSE_RPS.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/execucao/Execucao.h"
#include "app/execucao/Instalacao.h"

namespace nfse {

// The lines of the fields tab for one note.
std::string ListarNota(const TRetornoNFSe& nota);

// Whether two numbers name the same note: hosts and municipalities write one with zeros in front, and some with a
// letter.
bool MesmaNota(std::string_view uma, std::string_view outra);

// Why a note of the issuer of CNPJ `cnpj` is not the host's; empty when it is, or `cnpj` is empty. Storing and
// cancelling decide it alike.
std::string DeOutroEmitente(Execucao& execucao, const std::string& cnpj);

class GravadorDeNotas {
 public:
  // `xml_assinado` is the batch as it was sent, without its credentials; empty when this run sent none.
  GravadorDeNotas(Execucao& execucao, std::string xml_assinado);

  // In production, writes each note to its row and commits. A note that names another issuer than the one that the
  // settings name is never stored nor printed, and is journaled in either environment. A note that ends in no row of
  // its own, or loses its row to another, is journaled with its number and verification code; so is a row of the batch
  // that is left without a note. Returns false when a note is another issuer's or missed the row that it should have,
  // or a row its note. When the database refused one, throws after the others are stored.
  bool Gravar(const std::vector<TRetornoNFSe>& notas, const Fases& fases);

  // The notes of the last Gravar() that are the issuer's, in their order: the ones to print.
  const std::vector<TRetornoNFSe>& DoEmitente() const { return do_emitente_; }

  // What is stored and printed for a note of the host maker's own system: the signed batch, or without one the note,
  // followed by the fields of the printout.
  std::string XmlDoFabricante(const TRetornoNFSe& nota, int64_t id_rps);
  bool DoFabricante(std::string_view xml) const { return fabricante_.PresenteEm(xml); }

 private:
  // The ID of each note's row; none where it has no row of its own.
  std::vector<std::optional<int64_t>> EscolherLinhas(const std::vector<TRetornoNFSe>& notas);
  bool GravarRetornoNFSe(const TRetornoNFSe& nota, int64_t id_rps, const Fases& fases);
  // Empties each value that its column cannot hold as it is, which is then journaled, since a changed value is never
  // stored. Throws platform::db::Error for a number.
  void DeixarDeForaOQueNaoCabe(NotaAGravar& registro);
  // A message for each row of the batch that holds no note.
  std::vector<std::string> LinhasSemNota();

  Execucao& execucao_;
  const std::string xml_assinado_;
  const Marcador fabricante_ = Marcadores::Ler().fabricante;
  bool optante_simples_ = false;
  std::vector<TRetornoNFSe> do_emitente_;
  // What Gravar() journals of the notes that are in no row.
  std::vector<std::string> avisos_;
  bool incompleta_ = false;  // Whether a note was stored without one of its values.
};

}  // namespace nfse
