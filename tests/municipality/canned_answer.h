// Answers made from a template, for services with a message model of their own. In the template:
//
//   {{#notes}}...{{/notes}}          is repeated for every note that the request concerns; elsewhere "the note" is the
//                                    first of them;
//   {{#cancelled}}...{{/cancelled}}  stays only when the note is cancelled;
//   {{$number}} {{$code}} {{$protocol}} {{$rps}} {{$series}} {{$taker}} {{$amount}} {{$issued}} {{$cancelled}}
//                                    are the note's values, the last two as 2024-03-09T14:05:00;
//   {{$count}} {{$today}} {{$provider}} {{$url}} {{$error}} {{$reason}}
//                                    are the number of notes, the date as 2024-03-09, the provider's company name, the
//                                    server's address, and a rejection's code and message;
//   {{Some/Path}}                    is a value of the note's RPS, else of the request, else of the last batch;
//   {{*Some/Path}}                   is that element's whole content, without namespaces; {{*}} is the RPS's.
//
// Line breaks, with the indentation after them, are dropped, so a template file may be laid out for reading.
#pragma once

#include <string>

#include "tests/municipality/ledger.h"

namespace test {

struct CannedValues {
  const Outcome& outcome;
  platform::xml::Node request;
  std::string last_batch;
  std::string url;
};

// Throws std::invalid_argument for an unknown "$" name and for a place or block that is not closed.
std::string FillCannedAnswer(const std::string& text, const CannedValues& values);

}  // namespace test
