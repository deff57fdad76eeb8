// Faults in the resources, reported with the trail that leads to them.
#pragma once

#include <stdexcept>
#include <string>

namespace nfse::compose {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs `body`, and puts `place` before the message of any failure.
template <class Body>
decltype(auto) At(const std::string& place, Body&& body) {
  try {
    return body();
  } catch (const std::exception& failure) {
    throw Error(place + ": " + failure.what());
  }
}

}  // namespace nfse::compose
