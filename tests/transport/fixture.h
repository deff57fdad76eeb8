// A host folder with a test certificate in its store, and a transport object set to use it.
#pragma once

#include <fmt/core.h>
#include <gmock/gmock.h>

#include <cstdlib>
#include <string>

#include "brunex/zunBrunex.h"
#include "tests/pki/pki.h"
#include "tests/support/folders.h"
#include "tests/support/raises.h"
#include "tests/transport/socket_server.h"

namespace test {

class TransportTest : public testing::Test {
 protected:
  TransportTest() {
    pki_.Install(host_.Path());
    brunex_.Certificado = {.NomeCertificado = std::string(kCertificateName) + "\r\n",
                           .SenhaCertificado = kCertificatePassword};
  }

  // Whether a shell command, run in the host folder, succeeds. Output() is what it wrote.
  bool Shell(const std::string& command) const {
    return std::system(fmt::format("cd '{}' && ({}) >output.txt 2>&1", host_.Path(), command).c_str()) == 0;
  }
  std::string Output() const { return platform::ReadText("output.txt"); }

  // An HTTPS service that demands a client certificate and answers "<ok/>".
  SocketServer Service(const Identity& identity) const {
    return SocketServer([identity, authority = pki_.Authority()](Peer& peer) {
      peer.StartTls(identity, authority);
      peer.ReadRequest();
      peer.Answer(200, "<ok/>");
    });
  }

  std::string Call(const SocketServer& server) { return brunex_.ChamarSoap(server.Address(), "<pedido/>", "urn:acao"); }

  TempHostFolder host_;
  Pki pki_;
  nfse::TzunBrunex brunex_;
};

}  // namespace test
