#include "platform/net/http.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/files/files.h"
#include "platform/net/transfer.h"
#include "platform/text/charset.h"
#include "platform/text/text.h"

namespace platform::net {
namespace {

constexpr long kMaxRedirects = 15;

void SetHeaders(Transfer& transfer, const Headers& headers) {
  // Some firewalls turn down a request without a user agent. A header of that name replaces this one.
  transfer.Set(CURLOPT_USERAGENT, "Mozilla/5.0 (compatible)");
  // Without "Expect: 100-continue" there is no status 417, after which libcurl would send the request again.
  std::vector<std::string> lines{"Expect:"};
  for (const auto& [name, value] : headers) lines.push_back(fmt::format("{}: {}", name, value));
  transfer.SetList(CURLOPT_HTTPHEADER, lines);
}

int64_t AnnouncedSize(const Transfer& transfer) {
  return std::max<int64_t>(transfer.Get<curl_off_t>(CURLINFO_CONTENT_LENGTH_DOWNLOAD_T), 0);
}

int Status(const Transfer& transfer) { return static_cast<int>(transfer.Get<long>(CURLINFO_RESPONSE_CODE)); }

void Append(const Transfer& transfer, std::string& body, std::string_view bytes) {
  if (std::max(AnnouncedSize(transfer), static_cast<int64_t>(body.size() + bytes.size())) > kMaxAnswerSize) {
    throw Error(fmt::format("A resposta do servidor é grande demais: passa de {} MB.", kMaxAnswerSize >> 20));
  }
  body += bytes;
}

std::string CharsetOf(std::string_view content_type) {
  for (const std::string& parameter : Split(content_type, ';')) {
    const std::vector<std::string> sides = Split(parameter, '=');
    if (sides.size() == 2 && EqualsIgnoreCase(Trim(sides[0]), "charset")) return Trim(ReplaceAll(sides[1], "\"", ""));
  }
  return {};
}

// Links taken from documents come with blanks and accents as they are.
std::string PercentEncoded(std::string_view url) {
  std::string encoded;
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    encoded += byte == ' ' || byte > '~' ? fmt::format("%{:02X}", byte) : std::string(1, c);
  }
  return encoded;
}

// What a page shows, in one line and without its markup.
std::string Gist(std::string_view body, std::string_view content_type) {
  const std::string text = Decode(body, CharsetOf(content_type));
  std::string gist;
  bool in_tag = false;
  for (const char c : text) {
    if (c == '<' || c == '>') {
      in_tag = c == '<';
      if (!gist.empty() && gist.back() != ' ') gist += ' ';
    } else if (!in_tag) {
      const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
      if (!blank || (!gist.empty() && gist.back() != ' ')) gist += blank ? ' ' : c;
    }
  }
  return Trim(gist);
}

}  // namespace

void Response::CheckStatus() const {
  if (Ok()) return;
  const char* hint = "";
  if (status / 100 == 3) hint = " O serviço mudou de endereço.";
  if (status == 401 || status == 403) hint = " O acesso foi negado; confira o certificado digital e as credenciais.";
  if (status == 404) hint = " O endereço não existe.";
  if (status == 407) hint = " O proxy recusou o usuário ou a senha.";
  throw Error(fmt::format("O servidor respondeu com o status HTTP {}.{}", status, hint));
}

std::string WithScheme(std::string_view address, std::string_view scheme) {
  const std::string trimmed = Trim(address);
  const size_t mark = trimmed.find("://");
  const bool has_scheme = mark != std::string::npos && mark < trimmed.find_first_of("/?");
  return has_scheme ? trimmed : fmt::format("{}://{}", scheme, trimmed);
}

bool UsesTls(std::string_view url) { return EqualsIgnoreCase(Trim(url).substr(0, 6), "https:"); }

Response Send(const Request& request, const Connection& connection) {
  if (request.method.empty() || !std::ranges::all_of(request.method, [](char c) { return c >= 'A' && c <= 'Z'; })) {
    throw Error("O método HTTP é inválido.");
  }
  Transfer transfer(request.url, "http,https", connection);
  SetHeaders(transfer, request.headers);
  transfer.Set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
  transfer.Set(CURLOPT_NOBODY, request.method == "HEAD" ? 1L : 0L);
  for (const FormPart& part : request.form) transfer.AddPart(part.bytes, part.name, part.file_name, part.content_type);
  if (request.form.empty() && (request.method == "POST" || !request.body.empty())) {
    transfer.Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    transfer.Set(CURLOPT_POSTFIELDS, request.body.data());
  }

  std::string body;
  transfer.Run([&](std::string_view bytes) { Append(transfer, body, bytes); });
  const char* content_type = transfer.Get<char*>(CURLINFO_CONTENT_TYPE);
  return {Status(transfer), Decode(body, CharsetOf(content_type ? content_type : ""))};
}

void Download(const DownloadRequest& request, const Connection& connection) {
  Transfer transfer(PercentEncoded(WithScheme(request.url, "https")), request.allow_plain_http ? "http,https" : "https",
                    connection);
  SetHeaders(transfer, request.headers);
  transfer.Set(CURLOPT_FOLLOWLOCATION, 1L);
  transfer.Set(CURLOPT_MAXREDIRS, kMaxRedirects);
  transfer.Set(CURLOPT_COOKIEFILE, "");
  transfer.LimitSilenceOnly();

  std::string body;
  const auto report = [&] {
    // Before the first byte, the size announced may be that of a redirect's page.
    const int64_t total = body.empty() ? 0 : AnnouncedSize(transfer);
    if (request.progress && !request.progress(static_cast<int64_t>(body.size()), total)) throw Cancelled();
  };
  transfer.Run([&](std::string_view bytes) { Append(transfer, body, bytes); }, report);
  Response{Status(transfer)}.CheckStatus();
  report();
  constexpr size_t kHeaderWithin = 1024;
  if (std::string_view(body).substr(0, kHeaderWithin + request.expected_header.size()).find(request.expected_header) ==
      std::string_view::npos) {
    const char* content_type = transfer.Get<char*>(CURLINFO_CONTENT_TYPE);
    throw NotTheFile(Gist(body, content_type ? content_type : ""));
  }
  ReplaceFile(request.path, body);
}

}  // namespace platform::net
