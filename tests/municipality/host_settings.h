// Makes an installed host folder talk to the simulated municipality.
#pragma once

#include <string>

namespace test {

// The issuer that the settings name, as in the example batches.
inline constexpr char kCnpj[] = "11222333000181";
inline constexpr char kInscricaoMunicipal[] = "123456";

// Installs a client certificate and the municipality's authority, and sets "nfseConfig.ini" (production) and both
// servers files for the municipality key `city`. When "nfseLocais.ini" gives that key another provider, it gets the
// settings of `provider` instead and loses its own templates and schemas.
void PointHostAt(const std::string& url, const std::string& host_folder, const std::string& city,
                 const std::string& provider);

// The first municipality that the folder's "nfseLocais.ini" gives to the provider; empty when there is none.
std::string MunicipalityOf(const std::string& host_folder, const std::string& provider);

}  // namespace test
