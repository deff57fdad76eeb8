// A throw-away host folder with the installed files, and a simulated municipality that its settings point at.
// While it lives it is the host folder of the code linked into the test (platform::HostFolder()).
//
//   test::Host host({.provider = "ABRASF22", .dialect = test::Abrasf2()});
#pragma once

#include <string>
#include <vector>

#include "tests/municipality/host_settings.h"
#include "tests/municipality/municipality.h"
#include "tests/support/folders.h"

namespace test {

struct HostOptions {
  std::string provider = "ABRASF";
  // By default the provider's first municipality, or CURITIBA for a provider without one.
  std::string city;
  // Its schemas are sought in NFSE_REFERENCE_DIR, and its answer files in tests/answers/.
  Dialect dialect = Abrasf1();
  // The municipality serves plain HTTP, and the servers files name http:// addresses.
  bool plain_http = false;
};

// The files of this provider and municipality and the common ones are copies, which a test may change. The other
// providers' folders are links into the build tree.
class Host : public TempHostFolder {
 public:
  explicit Host(const HostOptions& options = {});

  Municipality& Service() { return municipality_; }
  const std::string& City() const { return city_; }

  // Set a key of "nfseConfig.ini" [NFSE], of the municipality in "nfseLocais.ini", and of the municipality in both
  // servers files.
  void SetConfig(const std::string& name, const std::string& value) const;
  void SetPlace(const std::string& name, const std::string& value) const;
  void SetServer(const std::string& name, const std::string& value) const;

  // The paths of the exchange logs whose name holds `part` after its time stamp, sorted. In front stands the time of
  // the writing, such as 2024-03-09-18-24-25-999, whose digits may hold any number.
  std::vector<std::string> Logs(const std::string& part = "") const;
  // The text of "nfse_exception.log"; empty without one.
  std::string ErrorLog() const;

 private:
  void Set(const std::string& file, const std::string& section, const std::string& name,
           const std::string& value) const;

  std::string city_;
  Municipality municipality_;
};

}  // namespace test
