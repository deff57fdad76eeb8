/*
 * Defines one row for a service with messages unlike the national ones, so every answer is written
 * out here. Conam builds the journey from nested lambdas: one frames a text as the service's
 * response, the other uses it twice to give an operation its answer and its rejection. In the
 * templates, names with a $ are values of the simulated service, and the others are read from the
 * request.
 */
#include "tests/journey/rows/row.h"

namespace test {
namespace {

Journey Conam() {
  // `result` is the answer's one element, whose content follows Retorno.
  const auto operation = [](const std::string& name, const char* key, const std::string& result,
                            const std::string& content, const std::string& rejection) {
    // The frame is the same for success and refusal; only the flag in Retorno and the text after
    // it differ. It captures the parameters of `operation` by reference, so it must not outlive
    // that call, which keeps just the finished strings.
    const auto answer = [&](const std::string& flag, const std::string& text) {
      return "<ws_nfe." + name + R"(Response xmlns="NFe"><)" + result + "><Retorno>" + flag + "</Retorno>" + text +
             "</" + result + "></ws_nfe." + name + "Response>";
    };
    // One name gives the root, the action and the response element, so the three cannot drift
    // apart: CANCELANOTAELETRONICA has the root ws_nfe.CANCELANOTAELETRONICA and an answer that
    // starts with ws_nfe.CANCELANOTAELETRONICAResponse.
    return Operation{.root = "ws_nfe." + name,
                     .key = key,
                     .action = "NFeaction/AWS_NFE." + name,
                     .answer = answer("true", content),
                     .rejection = answer("false", rejection)};
  };
  // Shared by the send and the batch. The cancellation spells out a shorter message of its own,
  // without Type and LinErr.
  const std::string error = R"(<Messages><Message><Id>{{$error}}</Id><Type>1</Type>
      <Description>{{$reason}}</Description><LinErr>0</LinErr></Message></Messages>)";
  // Only Reg20Item lies between the notes markers, so the header and the totals in Reg90 appear
  // once however many notes there are. CepTom loses its first character, since positions in an
  // XPath substring start at 1: 01310100 in the request comes back as 1310100.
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
  // The rps names are given by position, so their order must follow the fields of that type. The
  // batch's rejection still lists the notes after the error. A cancellation is keyed by several
  // values: note 15, series 1, RPS 7 and amount 100.00 give 15_E_1_7_100.00, where the E is the
  // SerNf of the notes. The printed page is expected to show CepTom as the request has it, not
  // shortened as in the answer. The secrets repeat the two values of the extras, so both lists
  // change together.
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
