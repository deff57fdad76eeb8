#include "platform/net/http.h"

#include "pellox/Pellox.h"
#include "platform/crypto/digest.h"
#include "platform/text/text.h"
#include "tests/transport/fixture.h"

namespace test {
namespace {

namespace net = platform::net;
using testing::AllOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

size_t Count(std::string_view text, std::string_view part) {
  return (text.size() - platform::ReplaceAll(text, part, "").size()) / part.size();
}

class Http : public TransportTest {
 protected:
  // An HTTPS server that reads a request and leaves the answer to `answer`.
  SocketServer Serving(const std::function<void(Peer&, const std::string& request)>& answer) const {
    return SocketServer([answer, identity = pki_.Server()](Peer& peer) {
      peer.StartTls(identity);
      answer(peer, peer.ReadRequest());
    });
  }

  SocketServer Silent() const {
    return Serving([](Peer& peer, auto&) { peer.ReadLine(); });
  }

  // A proxy that demands the user "ana", and plays the server behind it too.
  SocketServer Proxy() const {
    return SocketServer([identity = pki_.Server("DNS:nfse.invalid")](Peer& peer) {
      const std::string request = peer.ReadRequest();
      if (!platform::Contains(request, "Proxy-Authorization: Basic " + platform::crypto::ToBase64("ana:s@:1"))) {
        return peer.Answer(407, "", "Proxy-Authenticate: Basic realm=\"proxy\"\r\n");
      }
      if (request.starts_with("CONNECT nfse.invalid:443")) {
        peer.Write("HTTP/1.1 200 OK\r\n\r\n");
        peer.StartTls(identity);
        peer.ReadRequest();
      }
      peer.Answer(200, "<ok/>");
    });
  }
};

TEST_F(Http, ASoapCallCarriesTheCertificateTheActionAndItsTrueCharset) {
  const SocketServer server = Service(pki_.Server());
  brunex_.Conexao.Encoding = "ISO-8859-1";
  EXPECT_EQ(brunex_.ChamarSoap(server.Address() + "/nfse?x=http://y", "<a>ação €</a>", "urn:nfse/Enviar"), "<ok/>");
  EXPECT_THAT(
      server.Received(),
      AllOf(HasSubstr("EMPRESA DE TESTE LTDA:11222333000181]POST /nfse?x=http://y HTTP/1.1\r\n"),
            HasSubstr("SOAPAction: \"urn:nfse/Enviar\"\r\n"),
            HasSubstr("Content-Type: text/xml; charset=\"iso-8859-1\"\r\n"), EndsWith("<a>a\xE7\xE3o &#8364;</a>")));
  EXPECT_THAT([&] { brunex_.ChamarSoap(server.Address(), "<a/>", "x\r\nOutro: 1"); }, Raises("quebra de linha"));
  EXPECT_THAT([&] { brunex_.ChamarSoap("gopher://" + server.Address(), "<a/>", "x"); }, Raises("protocolo"));
}

TEST_F(Http, AServerSaysWhenItDoesNotAcceptTheCertificate) {
  const SocketServer server = Service(pki_.Server());
  host_.Write("Certificados/Empresa.pfx", Pki().Pkcs12(Pki().Client()));
  EXPECT_THAT([&] { Call(server); }, Raises("recusou o certificado digital"));
  brunex_.Certificado = {};
  EXPECT_THAT([&] { Call(server); }, Raises("exige um certificado digital"));
}

TEST_F(Http, AnUntrustedOrWronglyNamedServerIsRefusedUnlessToldOtherwise) {
  for (const Identity& identity : {Pki().Server(), pki_.Server("DNS:outro.invalid")}) {
    const SocketServer server = Service(identity);
    brunex_.Conexao.IgnoreInvalidCertificates = false;
    EXPECT_THAT([&] { Call(server); }, Raises("O certificado do servidor 127.0.0.1 não é confiável"));
    EXPECT_THAT(server.Received(), Not(HasSubstr("POST")));
    brunex_.Conexao.IgnoreInvalidCertificates = true;
    EXPECT_EQ(Call(server), "<ok/>");
  }
}

TEST_F(Http, AFaultIsAnAnswerAndIsDecodedByItsCharset) {
  const std::string fault = "<s:Envelope xmlns:s='urn:s'><s:Body><s:Fault>{}</s:Fault></s:Body></s:Envelope>";
  // These two bytes would pass for UTF-8 too.
  const SocketServer server = Serving([&](Peer& peer, auto&) {
    peer.Answer(500, platform::ReplaceAll(fault, "{}", "\xC3\xA9"),
                "Content-Type: text/xml; Charset=\"ISO-8859-1\"\r\n");
  });
  EXPECT_EQ(Call(server), platform::ReplaceAll(fault, "{}", "Ã©"));
  EXPECT_THAT([&] { brunex_.RequisicaoHttp("post", server.Address(), "<a/>"); }, Raises("status HTTP 500"));
}

TEST_F(Http, AFailedPostIsReportedAndNeverRepeated) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "caiu antes do fim da resposta"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n<ok", "caiu antes do fim da resposta"},
      {"HTTP/1.1 307 X\r\nLocation: /outro\r\n\r\n", "status HTTP 307"},
      {"HTTP/1.1 401 X\r\nWWW-Authenticate: Basic\r\n\r\n", "status HTTP 401"},
      {"HTTP/1.1 417 X\r\n\r\n", "status HTTP 417"},
      {"HTTP/1.1 500 X\r\n\r\n<html>Fault</html>", "status HTTP 500"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n<", "grande demais"},
  };
  const std::string large(size_t{2} << 20, 'x');
  for (const auto& failure : cases) {
    // The first answer invites the client to keep the connection.
    const SocketServer server = Serving([&](Peer& peer, const std::string& request) {
      if (request.ends_with("<pedido/>")) {
        peer.Write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
        peer.ReadRequest();
      }
      peer.Write(failure.first);
    });
    Call(server);
    EXPECT_THAT([&] { brunex_.ChamarSoap(server.Address(), large, "x"); }, Raises(failure.second));
    EXPECT_EQ(Count(server.Received(), "POST "), 2) << failure.first;
    EXPECT_EQ(Count(server.Received(), "Expect:"), 0);
  }
}

TEST_F(Http, AnEndlessAnswerIsCutOff) {
  const SocketServer server([](Peer& peer) {
    peer.ReadRequest();
    peer.Write("HTTP/1.1 200 OK\r\n\r\n");
    const std::string block(size_t{1} << 20, 'x');
    while (true) peer.Write(block);
  });
  brunex_.Conexao.ConexaoSegura = false;
  EXPECT_THAT([&] { Call(server); }, Raises("grande demais: passa de 64 MB"));
}

TEST_F(Http, ASilentServerEndsInATimeOutAndTheCallerStaysResponsive) {
  const SocketServer server = Silent();
  brunex_.Conexao.TimeOut = 100;
  EXPECT_THAT([&] { Call(server); }, Raises("Tempo esgotado: o servidor 127.0.0.1 não respondeu em 100 ms"));

  brunex_.Conexao.TimeOut = 0;
  int calls = 0;
  const net::ScopedWaitCallback waiting([&] {
    if (++calls == 3) throw std::logic_error("third call");
  });
  {
    const net::ScopedWaitCallback inner([] {});
  }
  EXPECT_THAT([&] { Call(server); }, Raises("third call"));
}

TEST_F(Http, TheConfiguredProxyIsUsedAndThePostPassesOnce) {
  for (const char* address : {"https://nfse.invalid/ws", "http://nfse.invalid/ws"}) {
    const SocketServer proxy = Proxy();
    brunex_.Conexao = {.Proxy = proxy.Address(), .Usuario = "ana", .Senha = "s@:1"};
    EXPECT_EQ(brunex_.RequisicaoHttp("POST", address, "<a/>"), "<ok/>");
    EXPECT_EQ(Count(proxy.Received(), "POST "), 1);
    brunex_.Conexao.Senha = "errada";
    EXPECT_THAT([&] { brunex_.RequisicaoHttp("POST", address, "<a/>"); },
                Raises("O proxy recusou o usuário ou a senha"));
  }
}

TEST_F(Http, TheEnvironmentsProxyIsNot) {
  const SocketServer proxy = Proxy();
  setenv("https_proxy", proxy.Address().c_str(), 1);
  unsetenv("no_proxy");
  unsetenv("NO_PROXY");
  EXPECT_EQ(Call(Service(pki_.Server())), "<ok/>");
  unsetenv("https_proxy");
}

TEST_F(Http, AFormIsPostedWithItsFieldsAndItsFilesBytes) {
  const SocketServer proxy = Proxy();
  nfse::Pellox client;
  client.ProxyHost = "127.0.0.1";
  client.ProxyPorta = proxy.Port();
  client.ProxyUsuario = "ana";
  client.ProxySenha = "s@:1";
  client.AdicionarCampo("login", "empresa");
  client.AdicionarCampo("cidade", "");
  client.AdicionarArquivo("f1", host_.Write("Log/envio.xml", "<a>\xE7</a>"), "plain/text");
  EXPECT_EQ(client.Postar("nfse.invalid/ws"), "<ok/>");
  EXPECT_THAT(
      proxy.Received(),
      AllOf(HasSubstr("Content-Type: multipart/form-data; boundary="), HasSubstr("name=\"login\"\r\n\r\nempresa\r\n--"),
            HasSubstr("name=\"cidade\"\r\n\r\n\r\n--"),
            HasSubstr("name=\"f1\"; filename=\"envio.xml\"\r\nContent-Type: plain/text\r\n\r\n<a>\xE7</a>\r\n--")));
}

TEST_F(Http, ADownloadFollowsRedirectsWithItsCookiesAndReplacesTheFile) {
  const std::string pdf("%PDF\0\xFF", 6);
  const SocketServer server = Serving([&](Peer& peer, const std::string& request) {
    if (platform::Contains(request, "Cookie: visita=1")) return peer.Answer(200, pdf);
    peer.Answer(302, "mudou", "Set-Cookie: visita=1\r\nLocation: /nota.pdf\r\n");
  });
  std::pair<int64_t, int64_t> last;
  net::Download({.url = "https://" + server.Address() + "/ver?nome=São José&n=1%2F2",
                 .path = host_.Write("nota.pdf", "um arquivo mais longo"),
                 .progress = [&](int64_t received, int64_t total) {
                   last = {received, total};
                   return true;
                 }});
  EXPECT_EQ(platform::ReadBytes("nota.pdf"), pdf);
  EXPECT_THAT(last, testing::Pair(6, 6));
  EXPECT_THAT(server.Received(), HasSubstr("GET /ver?nome=S%C3%A3o%20Jos%C3%A9&n=1%2F2 "));
}

TEST_F(Http, AFailedDownloadLeavesTheFileAlone) {
  const std::string path = host_.Write("nota.pdf", "antes");
  const SocketServer plain([](Peer& peer) { peer.ReadRequest(); });
  const std::pair<std::string, const char*> cases[] = {
      {"HTTP/1.1 404 X\r\n\r\nnada", "status HTTP 404"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n%PDF", "caiu antes do fim"},
      {"HTTP/1.1 302 X\r\nLocation: http://" + plain.Address() + "\r\n\r\n", "protocolo que não é aceito"},
  };
  for (const auto& failure : cases) {
    const SocketServer server = Serving([&](Peer& peer, auto&) { peer.Write(failure.first); });
    EXPECT_THAT([&] { net::Download({.url = server.Address(), .path = path}); }, Raises(failure.second));
  }
  const SocketServer silent = Silent();
  EXPECT_THROW(net::Download({.url = silent.Address(), .path = path, .progress = [](auto, auto) { return false; }}),
               net::Cancelled);
  EXPECT_THAT([&] { net::Download({.url = "", .path = path}); }, Raises("endereço do servidor é inválido"));
  EXPECT_EQ(plain.Received(), "");
  EXPECT_EQ(platform::ReadBytes(path), "antes");
}

}  // namespace
}  // namespace test
