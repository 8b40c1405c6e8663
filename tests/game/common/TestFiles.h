/*
 * Reads and writes whole files in binary mode, so line ends stay as they are; a file that can not
 * be opened reads as empty.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Quorvane::testing {

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace Quorvane::testing
