#pragma once
// Runs the real program headless under --autoplay in a folder of its own and reads back what it
// left: the exit code, the log and the saved file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../common/TestFiles.h"

namespace Quorvane::testing {

struct ProgramRun {
  std::filesystem::path dir;
  int exitCode = -1;
  std::string log;
  std::string saved;

  // The log's lines that contain the text.
  std::vector<std::string> Lines(const std::string& text) const {
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
      if (line.find(text) != std::string::npos) out.push_back(line);
    return out;
  }
};

inline ProgramRun RunAutoplay(const std::string& name, long long frames, unsigned long long seed,
                              const std::string& extra = "") {
  ProgramRun run;
  // Other test programs may run the same test at once: the folder carries this process's id.
  run.dir = std::filesystem::temp_directory_path() /
            ("quorvane-autoplay-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(run.dir);
  std::filesystem::create_directories(run.dir / "data");
  const std::filesystem::path logFile = run.dir / "log.txt";
  const std::string command = std::string("\"") + QUORVANE_PROGRAM + "\" --headless --autoplay --frames " +
                              std::to_string(frames) + " --seed " + std::to_string(seed) + " --data-dir \"" +
                              (run.dir / "data").string() + "\" " + extra + " > \"" + logFile.string() + "\" 2>&1";
  const int status = std::system(command.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.log = ReadFile(logFile);
  run.saved = ReadFile(run.dir / "data" / "GameData.json");
  std::filesystem::remove_all(run.dir);
  return run;
}

}  // namespace Quorvane::testing
