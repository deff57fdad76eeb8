// One row of the journey test: a provider, how its service speaks, and what it refuses. tests/README.md explains it.
//
//   const Row kNatal{{.provider = "NATAL", .service = {.schema = "NATAL/nfse.xsd", .send = {.signatures = 3}}}};
#pragma once

#include <string>
#include <vector>

#include "tests/municipality/dialect.h"

namespace test {

// The issuer's name in the host's database, which a PDF shows only when the note has none.
inline constexpr char kIssuerInDatabase[] = "Oficina do Cadastro Ltda";

struct Journey {
  // The provider key, spelt as its folder in resources/providers/.
  std::string provider;
  // Letters, digits and "_". By default the key, followed by "_sync" for a synchronous row.
  std::string name;
  // By default the provider's first municipality.
  std::string city;
  bool synchronous = false;
  // In examples/tx2/. By default <key>.tx2, or <key>-sincrono.tx2 for a synchronous row when that exists.
  std::string tx2;

  // The Extras of every operation.
  std::string extras;
  // Texts that no log or journal row may hold (a password's hash, say), besides the values of the Extras whose names
  // hold "senha", "password", "token" or "chave".
  std::vector<std::string> secrets;
  // Keys with their values for "nfseConfig.ini" [NFSE], and for the municipality in the servers files.
  Edits config;
  Edits servers;

  // In the journey, an operation that states no number of signatures must have none.
  Dialect service;

  // These two are templates (see canned_answer.h): what the host gives CancelarNota for the first note, and what each
  // note's PDF shows besides its amount (case, accents and blanks aside).
  std::string cancel_key = "{{$number}}";
  std::vector<std::string> printed = {"{{$number}}", "{{$taker}}", "{{$provider}}"};
  // A template of the stored verification code, for a model in which it is not the municipality's {{$code}}.
  std::string verification_code;
  // The PDF is not printed but downloaded, from any address that begins with {{$url}}/pdf.
  bool downloads_pdf = false;

  // A part of the message with which the provider refuses an operation that it does not offer.
  std::string refuses_printing;
  std::string refuses_consultation;
  std::string refuses_cancellation;
  // `refuses_printing` holds only for the notes of a send: a consulted note prints.
  bool prints_once_consulted = false;
  // The same as the three above, for the batch consultation: a send ends with its protocol, and the notes are
  // consulted.
  std::string refuses_batch;
};

// Registers a journey, with its name filled in.
struct Row {
  explicit Row(Journey journey);
};

const std::vector<Journey>& Journeys();
// Ignores case. Throws std::invalid_argument for an unknown name.
const Journey& JourneyNamed(const std::string& name);

}  // namespace test
