#include "tests/journey/rows/row.h"

#include <stdexcept>

#include "platform/text/text.h"

namespace test {
namespace {

std::vector<Journey>& Registered() {
  static std::vector<Journey> journeys;
  return journeys;
}

}  // namespace

Row::Row(Journey journey) {
  if (journey.name.empty()) journey.name = journey.provider + (journey.synchronous ? "_sync" : "");
  Registered().push_back(std::move(journey));
}

const std::vector<Journey>& Journeys() { return Registered(); }

const Journey& JourneyNamed(const std::string& name) {
  for (const Journey& journey : Journeys()) {
    if (platform::EqualsIgnoreCase(journey.name, name)) return journey;
  }
  throw std::invalid_argument("No journey row is named " + name);
}

}  // namespace test
