// Five providers with message models of their own.
#include "tests/journey/rows/row.h"

namespace test {
namespace {

Journey Equiplano() {
  const std::string notes = R"({{#notes}}<nfse>
      <nrNfse>{{$number}}</nrNfse><cdVerificacao>{{$code}}</cdVerificacao><dtEmissaoNfs>{{$issued}}</dtEmissaoNfs>
      <nrRps>{{$rps}}</nrRps><nrEmissorRps>{{$series}}</nrEmissorRps>
      {{#cancelled}}<cancelamento><dtCancelamento>{{$cancelled}}</dtCancelamento></cancelamento>{{/cancelled}}
      </nfse>{{/notes}})";
  const auto answer = [](const std::string& content) { return "<resposta>" + content + "</resposta>"; };
  const auto operation = [&](const std::string& name, const char* key, const std::string& content) {
    return Operation{.root = name + "Envio",
                     .key = key,
                     .action = "urn:equiplano:servicos/" + name,
                     .signatures = 1,
                     .answer = answer(content)};
  };
  return {.provider = "EQUIPLANO",
          .service = {.rps = {"rps", "nrRps", "nrEmissorRps", "nmTomador", "vlServico"},
                      .send = {.root = "enviarLoteRpsEnvio",
                               .action = "urn:equiplano:servicos/envioLoteRPS",
                               .signatures = 1,
                               .answer = answer("<nrLote>{{$protocol}}</nrLote>")},
                      .situation = operation("esConsultarSituacaoLoteRps", "nrLoteRps", "<situacao>4</situacao>"),
                      .batch = operation("esConsultarLoteRps", "nrLoteRps", notes),
                      .by_rps = operation("esConsultarNfsePorRps", "nrRps", notes),
                      .by_number = operation("esConsultarNfse", "nrNfse", notes),
                      .cancel = operation("esCancelarNfse", "nrNfse", "<sucesso>true</sucesso>"),
                      .rejection = answer(R"(<sucesso>false</sucesso><mensagemRetorno><listaErros><erro>
                          <cdMensagem>{{$error}}</cdMensagem><dsMensagem>{{$reason}}</dsMensagem>
                          </erro></listaErros></mensagemRetorno>)")},
          .printed = {"{{$number}}", "{{$taker}}", "{{prestador/nrCnpj}}", "{{dsDiscriminacaoServico}}"}};
}

const Row kEquiplano{Equiplano()};

Journey Governa() {
  const auto result = [](const std::string& flag, const std::string& text, const std::string& more = "") {
    return "<tcRetorno><tsFlgRet>" + flag + "</tsFlgRet><tsDesOco>" + text + "</tsDesOco>" + more + "</tcRetorno>";
  };
  const std::string note =
      "<tsNumNot>{{$number}}</tsNumNot><tsNumRps>{{$rps}}</tsNumRps><tsCodVer>{{tsCodVer}}</tsCodVer>"
      "<tsDatEms>{{$today}}</tsDatEms>";
  return {.provider = "Governa",
          .name = "Governa",
          .synchronous = true,
          .extras = "ChaveAcesso=s3gr&do<",
          .service = {.rps = {"tcInfRps", "tsNumRps", "tsCodVer", "tsNomTom", "tsVlrSer"},
                      .send = {.root = "tcLoteRps", .answer = result("V", "RPS Importado com sucesso.", note)},
                      .by_rps = {.root = "tcConsultaRps",
                                 .key = "tsNumRPS",
                                 .answer = "<tcInfRetConsultaRPS>" + note + "</tcInfRetConsultaRPS>"},
                      .cancel = {.root = "tcCancelamento",
                                 .key = "tsNumNot",
                                 .answer = result("V", "Nota Fiscal cancelada com sucesso.")},
                      .rejection = result("F", "{{$reason}}")},
          .cancel_key = "{{$number}}_{{tsCodVer}}",
          .printed = {"{{$number}}", "{{$taker}}", "{{tsCodCadBic}}", "{{tsDesSer}}", kIssuerInDatabase},
          .verification_code = "{{tsCodVer}}"};
}

const Row kGoverna{Governa()};

Journey El() {
  const auto operation =
      [](const char* root, const char* key, const std::string& element) {
        return Operation{.root = root, .key = key, .action = "", .answer = "<return>{{#notes}}<" + element + R"(>
        <numero>{{$number}}</numero><codigoVerificacao>{{$code}}</codigoVerificacao>
        <dataEmissao>{{$issued}}</dataEmissao><rpsNumero>{{$rps}}</rpsNumero>
        {{#cancelled}}<situacao>C</situacao>{{/cancelled}}</)" + element + ">{{/notes}}</return>"};
      };
  return {.provider = "El",
          .extras = "Senha=s3gr&do<",
          .service = {.rps = {.record = "Rps", .taker = "DadosTomador/RazaoSocial"},
                      .send = {.root = "LoteRps",
                               .action = "",
                               .schema = "El/el-nfse.xsd",
                               .answer = "<return><numeroProtocolo>{{$protocol}}</numeroProtocolo></return>"},
                      .situation = {.key = "numeroProtocolo",
                                    .answer = "<return><situacaoLoteRps>4</situacaoLoteRps></return>"},
                      .batch = operation("ConsultarLoteRpsEnvio", "numeroProtocolo", "notasFiscais"),
                      .by_rps = operation("ConsultarNfseRpsEnvio", "identificacaoRps", "nfeRpsNotaFiscal"),
                      .by_number = operation("ConsultarNfseEnvio", "numeroNfse", "notasFiscais"),
                      .cancel = operation("CancelarNfseEnvio", "numeroNfse", "nfeRpsNotaFiscal"),
                      .rejection = "<return><mensagens>{{$error}} - {{$reason}}</mensagens></return>",
                      .form = Form::kInline,
                      .wrapper = "%s"},
          .printed = {"{{$number}}", "{{$taker}}", "{{DadosPrestador/RazaoSocial}}", "{{Servico/Descricao}}"}};
}

const Row kEl{El()};

Journey Consist() {
  const auto operation = [](const std::string& name, const std::string& content, const std::string& rejection) {
    const auto answer = [&](const std::string& text) {
      return "<ns:" + name + R"(Response xmlns:ns="http://eISS"><ns:return xmlns:ax21="http://eISS/xsd">)" + text +
             "</ns:return></ns:" + name + "Response>";
    };
    return Operation{.root = name,
                     .key = "numNota",
                     .action = "urn:" + name,
                     .answer = answer(content),
                     .rejection = answer("<ax21:mensagem>{{$reason}}</ax21:mensagem>" + rejection)};
  };
  const std::string note = "<ax21:hashCode>{{$code}}</ax21:hashCode><ax21:numNota>{{$number}}</ax21:numNota>";
  const std::string done = "<ax21:retorno>0</ax21:retorno>";
  const std::string failed = "<ax21:retorno>1</ax21:retorno>";
  return {.provider = "Consist",
          .name = "Consist",
          .synchronous = true,
          .extras = "Senha=s3gr&do<",
          .service = {.schema = "Consist/PPatosDeMinasMG-Consist.wsdl",
                      .rps = {.record = "aNFeInfo", .taker = "rzSocial", .amount = "vlServicos"},
                      .send = operation(
                          "EmiteNFe", note + done + "<ax21:urlNota>{{$url}}/nota?n={{$number}}&amp;v=1</ax21:urlNota>",
                          failed),
                      .by_number = operation("ConsultaNFe", note, ""),
                      .cancel = operation("CancelaNFe", done, failed),
                      .others = {operation("ValidaNFe", done, failed)},
                      .wrapper = "%s"},
          .refuses_printing = "ObterLinkImpressaoNfse",
          .refuses_consultation = "não é suportada"};
}

const Row kConsist{Consist()};

Journey Conam() {
  // `result` is the answer's one element, whose content follows Retorno.
  const auto operation = [](const std::string& name, const char* key, const std::string& result,
                            const std::string& content, const std::string& rejection) {
    const auto answer = [&](const std::string& flag, const std::string& text) {
      return "<ws_nfe." + name + R"(Response xmlns="NFe"><)" + result + "><Retorno>" + flag + "</Retorno>" + text +
             "</" + result + "></ws_nfe." + name + "Response>";
    };
    return Operation{.root = "ws_nfe." + name,
                     .key = key,
                     .action = "NFeaction/AWS_NFE." + name,
                     .answer = answer("true", content),
                     .rejection = answer("false", rejection)};
  };
  const std::string error = R"(<Messages><Message><Id>{{$error}}</Id><Type>1</Type>
      <Description>{{$reason}}</Description><LinErr>0</LinErr></Message></Messages>)";
  const std::string notes =
      R"(<XML_Notas><CpfCnpj>{{CPFCNPJ}}</CpfCnpj><DtIni>{{$today}}</DtIni><DtFin>{{$today}}</DtFin>
      <TipoArq>1</TipoArq><Versao>2.00</Versao><Reg20>{{#notes}}<Reg20Item>
      <TipoNf>NFE</TipoNf><NumNf>{{$number}}</NumNf><SerNf>E</SerNf><DtEmiNf>{{$today}}</DtEmiNf>
      <DtHrGerNf>{{$issued}}</DtHrGerNf><CodVernf>{{$code}}</CodVernf>
      <NumRps>{{$rps}}</NumRps><SerRps>{{$series}}</SerRps><DtEmiRps>{{DtEmi}}</DtEmiRps>
      <TipoCpfCnpjPre/><CpfCnpjPre>{{CPFCNPJ}}</CpfCnpjPre><RazSocPre>{{$provider}}</RazSocPre>
      <LogPre>Rua Um</LogPre><NumEndPre>10</NumEndPre><ComplEndPre/><BairroPre>Centro</BairroPre>
      <MunPre>Barra Bonita</MunPre><SiglaUFPre>SP</SiglaUFPre><CepPre>17340000</CepPre><EmailPre/>
      <TipoTribPre/><DtAdeSN/><AlqIssSN>0</AlqIssSN><SitNf>1</SitNf><DataCncNf>{{$cancelled}}</DataCncNf><MotivoCncNf/>
      <TipoCpfCnpjTom/><CpfCnpjTom>{{CpfCnpTom}}</CpfCnpjTom><RazSocTom>{{$taker}}</RazSocTom>
      <LogTom>{{TipoLogtom}} {{LogTom}}</LogTom><NumEndTom>{{NumEndTom}}</NumEndTom><ComplEndTom/>
      <BairroTom>{{BairroTom}}</BairroTom><MunTom>{{MunTom}}</MunTom><SiglaUFTom>{{SiglaUFTom}}</SiglaUFTom>
      <CepTom>{{=substring(//CepTom, 2)}}</CepTom><EMailTom>{{Email1}}</EMailTom>
      <LogLocPre/><NumEndLocPre/><ComplEndLocPre/><BairroLocPre/><MunLocPre/><SiglaUFLocpre/><CepLocPre>0</CepLocPre>
      <CodSrv>{{CodSrv}}</CodSrv><DiscrSrv>{{DiscrSrv}}</DiscrSrv><VlNFS>{{$amount}}</VlNFS><VlDed>0</VlDed><DiscrDed/>
      <VlBasCalc>{{VlBasCalc}}</VlBasCalc><AlqIss>{{AlqIss}}</AlqIss><VlIss>{{VlIss}}</VlIss><VlIssRet>0</VlIssRet>
      <Reg30>{{*Reg30}}</Reg30></Reg20Item>{{/notes}}</Reg20>
      <Reg90><QtdRegNormal>{{$count}}</QtdRegNormal><ValorNFS>0</ValorNFS><ValorISS>0</ValorISS><ValorDed>0</ValorDed>
      <ValorIssRet>0</ValorIssRet><QtdReg30>0</QtdReg30><ValorTributos>0</ValorTributos></Reg90></XML_Notas>)";
  return {.provider = "Conam",
          .extras = "CodigoUsuario=usu&rio<;CodigoContribuinte=contribuinte-77",
          .secrets = {"usu&rio<", "contribuinte-77"},
          .service = {.schema = "Conam/PVarginhaMG-CONAN.wsdl",
                      .rps = {"Reg20Item", "NumRps", "SerRps", "RazSocTom", "VlNFS"},
                      .send = operation("PROCESSARPS", "", "Sdt_processarpsout",
                                        "<Protocolo>{{$protocol}}</Protocolo><Messages/>", "<Protocolo/>" + error),
                      .batch = operation("CONSULTANOTASPROTOCOLO", "Protocolo", "Sdt_consultanotasprotocoloout",
                                         "<Messages/>" + notes, error + notes),
                      .cancel = operation("CANCELANOTAELETRONICA", "NumeroNota", "Sdt_retornocancelanfe", "<Messages/>",
                                          "<Messages><Message><Id>{{$error}}</Id>"
                                          "<Description>{{$reason}}</Description></Message></Messages>"),
                      .wrapper = "%s"},
          .cancel_key = "{{$number}}_E_{{$series}}_{{$rps}}_{{$amount}}",
          .printed = {"{{$number}}", "{{$taker}}", "{{$provider}}", "{{DiscrSrv}}", "{{CepTom}}"},
          .refuses_consultation = "não é suportada"};
}

const Row kConam{Conam()};

}  // namespace
}  // namespace test
