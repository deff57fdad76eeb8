// A matcher for failures: EXPECT_THAT([&] { ... }, Raises<EzunNFSeCheckParams>("não possui valor")).
#pragma once

#include <gmock/gmock.h>

#include <string>

namespace test {

// Matches a callable that throws an `Error` whose message holds `part`.
template <class Error = std::exception>
auto Raises(const std::string& part = "") {
  return testing::ThrowsMessage<Error>(testing::HasSubstr(part));
}

}  // namespace test
