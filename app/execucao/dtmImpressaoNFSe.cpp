#include "app/execucao/dtmImpressaoNFSe.h"

#include "Base/zunNFSeException.h"
#include "app/execucao/Execucao.h"
#include "app/execucao/ExportadorPdf.h"
#include "app/execucao/ParametrosDoHost.h"

namespace nfse {

void TdmImpressaoNFSe::Registrar(int id_rps, const std::string& texto) {
  // The host names no user for a PDF.
  banco_.GravarLogUsuarioOuLogDeErro({0, "Exportar PDF", "dtmImpressaoNFSe", id_rps}, {texto}, false,
                                     [](std::string_view linha) { EzunNFSeImpressaoException::Registrar(linha); });
}

bool TdmImpressaoNFSe::ExportarPdfDoRps(int id_rps) {
  // The portal that serves a note's PDF may quote them in its page, which the error log takes when the call has failed.
  SegredosConhecidos segredos;
  try {
    banco_.ConectarBanco(dialogos_);
    CarregarConfiguracaoDoComponente(nfse_);
    ConhecerSegredos(segredos, nfse_, Parametros::Ler(banco_).Utilizaveis(), CamposSecretosDoProvedor(nfse_));
    // Printing needs no certificate, and must not ask a card for its PIN.
    nfse_.NomeCertificado().Clear();

    const auto nota = banco_.LerNota(id_rps);
    if (!nota || platform::IsBlank(nota->xml)) throw EzunException("Não há NFSe gravada para o RPS.");
    // The PDF goes to the folder of the row's batch, which a row without one does not name.
    if (!banco_.LerNumeroLote(id_rps)) {
      throw EzunException("O RPS {} não tem lote: LOT_NUMEROLOTE está vazio em NFSE_RPS.", id_rps);
    }
    ExportadorPdf exportador(nfse_, banco_, id_rps, dialogos_, ExportadorPdf::Variante::kCompleta);
    banco_.Commit();

    exportador.Exportar(*nota, nota->xml);
    if (exportador.SemRps()) Registrar(id_rps, PdfSemRps(nota->numero));
    banco_.DesconectarBanco();
    return true;
  } catch (const std::exception& falha) {
    banco_.DesconectarBanco();
    EzunNFSeImpressaoException::Registrar(fmt::format("PDF do RPS de ID {} não gerado: ", id_rps) + RelatoDe(falha));
    return false;
  }
}

}  // namespace nfse
