#include "platform/net/mail.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <ctime>

#include "platform/crypto/digest.h"
#include "platform/files/files.h"
#include "platform/net/transfer.h"
#include "platform/text/text.h"

namespace platform::net {
namespace {

constexpr int kPlainPort = 25;
constexpr int kTlsPort = 465;

// A header's text, as RFC 2047's encoded words when it is not plain ASCII.
std::string HeaderText(const std::string& text) {
  if (std::ranges::all_of(text, [](char c) { return c >= ' ' && c <= '~'; })) return text;
  constexpr size_t kCharactersPerWord = 11;  // Of up to four bytes each, within a word's 75 characters.
  std::vector<std::string> words;
  for (size_t first = 0; first < Length(text); first += kCharactersPerWord) {
    words.push_back("=?UTF-8?B?" + crypto::ToBase64(Substring(text, first, kCharactersPerWord)) + "?=");
  }
  return Join(words, " ");
}

struct Address {
  explicit Address(const std::string& text) {
    const size_t open = text.rfind('<');
    if (open != std::string::npos) name = Trim(ReplaceAll(ReplaceAll(text.substr(0, open), "\"", ""), "\\", ""));
    mailbox = Trim(open == std::string::npos ? text : text.substr(open + 1, text.find('>', open) - open - 1));
    if (!Contains(mailbox, "@") || mailbox.find_first_of(" \t\r\n<>") != std::string::npos) {
      throw Error(fmt::format("O endereço de e-mail \"{}\" é inválido.", text));
    }
  }

  std::string Path() const { return "<" + mailbox + ">"; }

  std::string Header() const {
    if (name.empty()) return mailbox;
    const std::string encoded = HeaderText(name);
    return (encoded == name ? '"' + name + '"' : encoded) + " " + Path();
  }

  std::string name;
  std::string mailbox;
};

// strftime() would follow the host's locale.
std::string DateHeader() {
  constexpr std::array kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  return fmt::format("Date: {} {} {} {:02}:{:02}:{:02} +0000", utc.tm_mday, kMonths.at(utc.tm_mon), utc.tm_year + 1900,
                     utc.tm_hour, utc.tm_min, utc.tm_sec);
}

}  // namespace

void SendMail(const MailServer& server, const Mail& mail, const Connection& connection) {
  if (IsBlank(server.host)) throw Error("O servidor de e-mail não foi informado.");
  const Address sender(mail.from);
  std::vector<std::string> headers{DateHeader(), "From: " + sender.Header(), "Subject: " + HeaderText(mail.subject)};
  std::vector<std::string> recipients;
  const auto add = [&](const std::vector<std::string>& list, const char* header) {
    std::vector<std::string> shown;
    for (const std::string& text : list) {
      const Address address(text);
      recipients.push_back(address.Path());
      shown.push_back(address.Header());
    }
    if (header && !shown.empty()) headers.push_back(header + Join(shown, ", "));
  };
  add(mail.to, "To: ");
  add(mail.cc, "Cc: ");
  add(mail.bcc, nullptr);
  if (recipients.empty()) throw Error("O e-mail não tem destinatário.");

  Transfer transfer(fmt::format("{}://{}:{}", server.port == kTlsPort ? "smtps" : "smtp", Trim(server.host),
                                server.port > 0 ? server.port : kPlainPort),
                    "smtp,smtps", connection);
  transfer.Set(CURLOPT_USE_SSL, long{server.user.empty() ? CURLUSESSL_TRY : CURLUSESSL_ALL});
  if (!server.user.empty()) {
    transfer.Set(CURLOPT_USERNAME, server.user.c_str());
    transfer.Set(CURLOPT_PASSWORD, server.password.c_str());
  }
  transfer.Set(CURLOPT_MAIL_FROM, sender.Path().c_str());
  transfer.SetList(CURLOPT_MAIL_RCPT, recipients);
  transfer.SetList(CURLOPT_HTTPHEADER, headers);
  transfer.AddPart(Join(SplitLines(mail.body), "\r\n"), "", "",
                   mail.html ? "text/html; charset=utf-8" : "text/plain; charset=utf-8", "base64");
  for (const std::string& path : mail.attachments) {
    transfer.AddPart(ReadBytes(path), "", HeaderText(NameOf(path)), "", "base64");
  }
  transfer.Run();
}

}  // namespace platform::net
