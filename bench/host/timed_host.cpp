// A host that sends the batch of RPS 1. It prints the processor time of the call in milliseconds, and the most memory
// that the process has held in kilobytes.
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

#include "nfse.h"

int main() {
  const std::clock_t start = std::clock();
  const bool done = ProcessarLote(1, 1, 1, true, false, false, 0);
  const std::clock_t spent = std::clock() - start;

  // getrusage() would also count the memory of the process that started this one.
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word && word != "VmHWM:") {
  }
  status >> word;
  std::cout << 1000.0 * static_cast<double>(spent) / CLOCKS_PER_SEC << ' ' << word << '\n';
  return done ? 0 : 1;
}
