// The failure of a certificate, a key or a signature. The message is Portuguese and holds no secret.
#pragma once

#include <stdexcept>

namespace platform::crypto {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace platform::crypto
