#include "Base/zunNFSeException.h"

#include "Base/Segredos.h"
#include "platform/files/files.h"
#include "platform/text/date_time.h"
#include "platform/text/text.h"

namespace nfse {
namespace {

std::string& DiretorioLogErro() {
  static std::string diretorio;
  return diretorio;
}

}  // namespace

void DefinirDiretorioLogErro(std::string_view diretorio) { DiretorioLogErro() = diretorio; }

void GravarLogErro(std::string_view classe, const Mensagem& mensagem) noexcept {
  try {
    const std::string diretorio = DiretorioLogErro().empty() ? platform::HostFolder() : DiretorioLogErro();
    const auto agora = platform::DateTime::Now();
    const std::string linha =
        fmt::format("[{:02}/{:02}/{:04} {:02}:{:02}:{:02}:{:03}] {} - {} : {}\r\n", agora.day, agora.month, agora.year,
                    agora.hour, agora.minute, agora.second, agora.millisecond, platform::CurrentThreadId(), classe,
                    platform::Join(platform::SplitLines(MascararSegredos(mensagem.ParaPessoa())), " "));
    platform::CreateFolders(diretorio);
    platform::AppendToFile(platform::JoinPath(diretorio, "nfse_exception.log"), linha, platform::Access::kOwnerOnly);
  } catch (const std::exception&) {
    // There is nowhere left to report it.
  }
}

Mensagem RelatoDe(const std::exception& excecao) {
  const auto* nossa = dynamic_cast<const EzunException*>(&excecao);
  return nossa ? nossa->Relato() : Mensagem(excecao.what());
}

void TratarExcecaoDesconhecida(const std::exception& excecao) {
  if (!dynamic_cast<const EzunException*>(&excecao)) {
    throw EzunNFSeUnknownException("Ocorreu um erro inesperado: {}", excecao.what());
  }
}

}  // namespace nfse
