#include "app/execucao/Execucao.h"

#include <fmt/core.h>

#include <algorithm>

#include "Base/Segredos.h"
#include "Base/zunNFSeException.h"
#include "Base/zunNFSeUtils.h"
#include "Base/zunNFSeXmlUtils.h"
#include "Componente/Comandos/zunCollection.h"
#include "Componente/Comandos/zunSOAPItem.h"
#include "app/execucao/Instalacao.h"
#include "platform/files/files.h"
#include "platform/text/text.h"

namespace nfse {
namespace {

// Where the journal's fallback writes: what it is given is already as a person reads it.
void RegistrarErro(std::string_view texto) { EzunNFSeException::Registrar(texto); }

}  // namespace

Execucao::Execucao(Pedido pedido_do_host, Vista& vista_da_janela, Dialogos& dialogos_da_janela)
    : vista_sem_segredos_(vista_da_janela, campos_secretos_),
      pedido(std::move(pedido_do_host)),
      vista(vista_sem_segredos_),
      dialogos(dialogos_da_janela) {
  nfse.OnLog = [this](const std::string& nome, const std::string& /*id*/, const std::string& arquivo) {
    const bool resposta = platform::ContainsIgnoreCase(nome, "resposta");
    arquivo_resposta = resposta ? arquivo : "";
    if (!resposta && antes_de_enviar) antes_de_enviar(arquivo);
  };
  // Journaled apart, as it comes: the run's own transaction holds rows that only its end may commit.
  nfse.OnAviso = [this](const std::string& aviso) {
    banco.GravarLogUsuarioOuLogDeErro(OrigemDoLog(), {SemSegredos(aviso)}, true, &RegistrarErro);
  };
}

std::vector<std::string> CamposSecretosDoProvedor(TzunNFSe& nfse) {
  std::vector<std::string> campos;
  for (const std::string& alias : nfse.Apelidos()) {
    auto* chamada = dynamic_cast<TzunSOAPItem*>(&nfse.ObterComando(alias));
    if (!chamada) continue;
    for (std::string& campo : chamada->CamposSecretos()) {
      if (std::ranges::find(campos, campo) == campos.end()) campos.push_back(std::move(campo));
    }
  }
  return campos;
}

void ConhecerSegredos(SegredosConhecidos& segredos, TzunNFSe& nfse, const Parametros& parametros,
                      const std::vector<std::string>& campos) {
  // The Extras' credentials are the entries named like the fields that are masked, and what such a field holds in the
  // value of any entry.
  segredos.Conhecer(nfse.SenhaCertificado());
  segredos.Conhecer(nfse.PinCode());
  segredos.Conhecer(parametros.PinCode);
  for (const std::string* lista : {&parametros.Envio, &parametros.ConsultarLote, &parametros.Cancelamento}) {
    for (const std::string& campo : NomesDeCamposSecretos(campos)) segredos.Conhecer(LerParametroExtra(*lista, campo));
    for (const std::string& valor : ValoresDeCamposSecretos(*lista, campos)) segredos.Conhecer(valor);
  }
}

void RecusarChamada(Dialogos& dialogos, const std::string& titulo, const Mensagem& texto) {
  EzunNFSeException::Registrar(texto);
  dialogos.MostrarErro(titulo, texto.ParaPessoa());
}

void RecusarChamada(Dialogos& dialogos, const std::string& titulo, const std::exception& falha) {
  if (dynamic_cast<const EzunNFSeException*>(&falha)) return dialogos.MostrarErro(titulo, RelatoDe(falha).ParaPessoa());
  RecusarChamada(dialogos, titulo, RelatoDe(falha));
}

void Execucao::CarregarConfiguracao() {
  CarregarConfiguracaoDoComponente(nfse);
  conversor.Cidade = nfse.Cidade();
  conversor.DiretorioEsquemas = nfse.DiretorioEsquemas();
  conversor.DiretorioScripts = platform::ResolvePath(platform::JoinPath(nfse.DiretorioEsquemas(), "..\\Scripts\\"));
  if (nfse.Ambiente() != akProducao && nfse.Ambiente() != akHomologacao) {
    throw EzunException("Processo cancelado.\rNão há configuração no Config.ini sobre o tipo de ambitente de envio.");
  }
}

Parametros Execucao::CarregarParametros() {
  // Only a first send stores a protocol, and a cancellation stores no note: what an operation never writes may be of
  // any length, as a note issued before the columns were shortened is cancelled, and a batch sent before is read.
  TamanhosDaNota tamanhos = nfse.Tamanhos();
  if (pedido.modo != Modo::kEnvio || !pedido.PrimeiroEnvio) tamanhos.protocolo = 0;
  if (pedido.modo == Modo::kCancelamento) tamanhos.numero = tamanhos.codigo_verificacao = 0;
  banco.ConferirColunasGravadas(tamanhos);
  const std::optional<int64_t> lote = banco.LerNumeroLote(pedido.IdRps);
  numero_lote = lote.value_or(0);
  linha_tem_lote = lote.has_value();
  return Parametros::Ler(banco);
}

bool Execucao::Executar(const Escolhas& escolhas_do_usuario) {
  escolhas = escolhas_do_usuario;
  escolhas.parametros = escolhas.parametros.Utilizaveis();
  if (pedido.modo == Modo::kEnvio) return ProcessarEnvioLote(*this);
  try {
    if (pedido.modo == Modo::kCancelamento) return ProcessarCancelamento(*this);
    ProcessarConsulta(*this);
    return true;
  } catch (const std::exception&) {
    banco.Rollback();  // The row must not stay locked for as long as the message stays on the screen.
    throw;
  }
}

void Execucao::Preparar() {
  LembrarCertificado(escolhas.certificado);
  CarregarConfiguracao();
  // Another process that shares the folder may have remembered its own certificate in between.
  if (nfse.CaminhoCertificado().empty()) nfse.NomeCertificado().SetText(escolhas.certificado);
  if (!escolhas.parametros.PinCode.empty()) nfse.SetPinCode(escolhas.parametros.PinCode);

  // The fields masked by name are those of the run's own exchanges: a note may repeat the batch that it came from, and
  // any answer its own request. Another exchange's secret field may be a value of this run's notes (MaisISS's
  // ChaveAcesso is a secret of the cancellation and the access key of every note), which is stored as it came.
  const char* pergunta = pedido.modo == Modo::kConsulta ? "ConsultarNFSePorRPS" : "ConsultarLoteRPS";
  const char* da_execucao[] = {"EnviarLoteRPS", pedido.modo == Modo::kCancelamento ? "CancelarNFSe" : pergunta};
  campos_secretos_.clear();
  for (const char* alias : da_execucao) {
    auto* chamada = nfse.PossuiComando(alias) ? dynamic_cast<TzunSOAPItem*>(&nfse.ObterComando(alias)) : nullptr;
    if (!chamada) continue;
    for (std::string& campo : chamada->CamposSecretos()) {
      if (std::ranges::find(campos_secretos_, campo) == campos_secretos_.end()) campos_secretos_.push_back(campo);
    }
  }
  // A secret that any exchange of the provider names is a known value in every other.
  ConhecerSegredos(segredos_, nfse, escolhas.parametros, CamposSecretosDoProvedor(nfse));
  // Every request needs it, and a certificate or PIN that is refused is no fault of any step's.
  nfse.PrepararCertificado();
}

bool Execucao::ConsultaPorRps(std::string_view envio) {
  constexpr std::string_view kConsulta = "ConsultarNFSePorRPS_ViaProxy";
  if (!nfse.PossuiComando(kConsulta) || !nfse.ObterComando(kConsulta).Oferecido(nfse)) return false;
  const auto com_rps = [&](std::string_view alias) {
    return !nfse.PossuiComando(alias) || nfse.ObterComando(alias).NotasComRps();
  };
  return envio.empty() ? com_rps("Enviar_ViaProxy") && com_rps("EnviarSincrono_ViaProxy") : com_rps(envio);
}

void Execucao::ReservarLinhas() {
  RelancarComo<EzunException>(
      [&] {
        banco.ReservarRps(pedido.IdRps);
        if (pedido.modo == Modo::kEnvio && banco.ConheceNumeroRps()) banco.ReservarLote(numero_lote);
      },
      "Nada foi enviado: o RPS está em uso por outra conexão, ou o banco de dados não responde. ");
}

void Execucao::Concluir(int etapa, const std::string& palavras) {
  resumo += palavras;
  vista.MarcarEtapa(etapa, Estado::kConcluida);
}

void Execucao::ExibirXml(const std::string& xml, std::string_view operacao) {
  std::string texto = xml;
  if (!operacao.empty()) {
    try {
      texto = conversor.ParaExibir(operacao, xml);
    } catch (const std::exception&) {
      // The answer's map is faulty, which its reading will tell. Only the screen gets this form.
      texto = MascararSegredosConhecidos(xml);
    }
  }
  vista.Exibir(Aba::kXml, texto);
  try {
    vista.Exibir(Aba::kXmlFormatado, FormatarXml(ObterConteudoEscapadoPreservandoBr(texto)));
  } catch (const std::exception&) {
    // An answer that cannot be shown nicely must still be read and stored.
    vista.Exibir(Aba::kXmlFormatado, texto);
  }
}

std::string Execucao::SemSegredos(std::string_view texto) const { return MascararSegredos(texto, campos_secretos_); }

void Execucao::Registrar(const std::vector<Mensagem>& textos) {
  std::vector<std::string> sem_segredos;
  for (const Mensagem& texto : textos) sem_segredos.push_back(SemSegredos(texto.ParaPessoa()));
  const std::string falha = banco.GravarLogUsuarioOuLogDeErro(OrigemDoLog(), sem_segredos, false, &RegistrarErro);
  if (!falha.empty()) vista.ExibirFalha(falha);
}

void Execucao::Anunciar(const Mensagem& texto) {
  RelancarComo<EzunException>([&] { banco.AnunciarLogUsuario(OrigemDoLog(), SemSegredos(texto.ParaPessoa())); },
                              "Nada foi enviado: não foi possível gravar em USUARIO_LOG. ");
}

void Execucao::AnunciarRequisicao(std::string_view acao, const std::string& arquivo) {
  const platform::DateTime agora = platform::DateTime::Now();
  Anunciar(fmt::format("{} em {:02}/{:02}/{:04} {:02}:{:02}:{:02}. Requisição: {}", acao, agora.day, agora.month,
                       agora.year, agora.hour, agora.minute, agora.second, arquivo));
}

void Execucao::Relatar(const std::vector<Mensagem>& textos) {
  if (textos.empty()) return;
  Registrar(textos);
  for (const Mensagem& texto : textos) ExibirFalha(texto);
}

void Execucao::ExibirFalha(const Mensagem& texto) { vista.ExibirFalha(texto.ParaPessoa()); }

}  // namespace nfse
