#include "platform/crypto/digest.h"
#include "tests/transport/fixture.h"

namespace test {
namespace {

using platform::crypto::ToBase64;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class Mail : public TransportTest {
 protected:
  Mail() {
    brunex_.Email = {.ServidorSmtp = "127.0.0.1",
                     .Autenticacao = true,
                     .Usuario = "ana",
                     .Senha = "segredo",
                     .EmailRemetente = "\"Silva, Ana\" <ana@empresa.invalid>",
                     .CC = "copia@x.invalid",
                     .CCo = "oculta@x.invalid",
                     .Assunto = "Serviço",
                     .Mensagem = "<b>Olá</b>\n.",
                     .IsContentHTML = true};
  }

  // It refuses the mailbox "ninguem".
  SocketServer Smtp(bool offers_tls) const {
    return SocketServer([offers_tls, identity = pki_.Server()](Peer& peer) {
      peer.Write("220 ready\r\n");
      while (true) {
        const std::string line = peer.ReadLine();
        if (line.starts_with("EHLO")) {
          peer.Write(offers_tls ? "250-hello\r\n250-STARTTLS\r\n250 AUTH PLAIN\r\n"
                                : "250-hello\r\n250 AUTH PLAIN\r\n");
        } else if (line == "STARTTLS") {
          peer.Write("220 go on\r\n");
          peer.StartTls(identity);
        } else if (line == "AUTH PLAIN") {
          peer.Write("334 \r\n");
          peer.Write(peer.ReadLine() == ToBase64({"\0ana\0segredo", 12}) ? "235 ok\r\n" : "535 no\r\n");
        } else if (line == "DATA") {
          peer.Write("354 go on\r\n");
          while (peer.ReadLine() != ".") {
          }
          peer.Write("250 queued\r\n");
        } else {
          peer.Write(line.starts_with("RCPT TO:<ninguem") ? "550 no\r\n" : "250 ok\r\n");
        }
      }
    });
  }

  auto Sending(const SocketServer& server, const std::string& to = "a@x.invalid", const std::string& files = "") {
    brunex_.Email.Porta = server.Port();
    return [=, this] { brunex_.EnviarEmail(to, files); };
  }
};

TEST_F(Mail, GoesEncryptedToEveryRecipientWithItsAttachments) {
  const SocketServer server = Smtp(true);
  const std::string files = host_.Write("nota.pdf", "%PDF\xFF") + "\r\n" + host_.Write("nota.xml", "<a/>") + "\r\n";
  Sending(server, "a@x.invalid; \"Souza, João\" <b@x.invalid>", files)();

  const std::string received = server.Received();
  const std::string encrypted = received.substr(received.find("[TLS"));
  for (const std::string& part : std::vector<std::string>{
           "AUTH PLAIN", "MAIL FROM:<ana@empresa.invalid>", "RCPT TO:<a@x.invalid>", "RCPT TO:<b@x.invalid>",
           "RCPT TO:<copia@x.invalid>", "RCPT TO:<oculta@x.invalid>", "From: \"Silva, Ana\" <ana@empresa.invalid>\r\n",
           "To: a@x.invalid, =?UTF-8?B?" + ToBase64("Souza, João") + "?= <b@x.invalid>\r\n", "Cc: copia@x.invalid\r\n",
           "Subject: =?UTF-8?B?" + ToBase64("Serviço") + "?=\r\n", "Content-Type: multipart/mixed",
           "text/html; charset=utf-8", ToBase64("<b>Olá</b>\r\n."), "attachment; filename=\"nota.pdf\"",
           ToBase64("%PDF\xFF"), "attachment; filename=\"nota.xml\""}) {
    EXPECT_THAT(encrypted, HasSubstr(part));
  }
  EXPECT_THAT(received.substr(received.find("DATA\r\n")), Not(HasSubstr("oculta")));
}

TEST_F(Mail, APasswordIsNeverSentInTheClear) {
  const SocketServer server = Smtp(false);
  EXPECT_THAT(Sending(server), Raises("conexão segura"));
  brunex_.Email.Autenticacao = false;
  brunex_.Email.Assunto = "Nota\r\nBcc: intruso@x.invalid";
  Sending(server)();
  EXPECT_THAT(server.Received(), AllOf(HasSubstr("DATA"), Not(HasSubstr("AUTH")), Not(HasSubstr("intruso"))));
}

TEST_F(Mail, NothingIsSentWhenAnythingIsWrong) {
  const SocketServer server = Smtp(true);
  EXPECT_THAT(Sending(server, "a@x.invalid", "ausente.pdf"), Raises("ausente.pdf"));
  EXPECT_THAT(Sending(server, "sem arroba"), Raises("\"sem arroba\" é inválido"));
  EXPECT_THAT(Sending(server, "ninguem@x.invalid"), Raises("550"));
  brunex_.Email.Senha = "errada";
  EXPECT_THAT(Sending(server), Raises("recusou o usuário ou a senha"));
  EXPECT_THAT(server.Received(), Not(HasSubstr("DATA")));
}

}  // namespace
}  // namespace test
