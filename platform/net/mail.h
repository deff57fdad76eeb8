// Sending e-mail by SMTP.
#pragma once

#include <string>
#include <vector>

#include "platform/net/connection.h"

namespace platform::net {

struct MailServer {
  std::string host;
  int port = 0;      // 0: 25. Port 465 speaks TLS from the start.
  std::string user;  // Empty: no authentication.
  std::string password;
};

struct Mail {
  // Each address is "a@b" or "Name <a@b>".
  std::string from;
  std::vector<std::string> to;
  std::vector<std::string> cc;
  std::vector<std::string> bcc;
  std::string subject;
  std::string body;
  bool html = false;
  std::vector<std::string> attachments;  // Paths.
};

// STARTTLS is used when the server offers it, and is required before a password is sent. Throws Error, or FileError
// for an attachment that cannot be read.
void SendMail(const MailServer& server, const Mail& mail, const Connection& connection = {});

}  // namespace platform::net
