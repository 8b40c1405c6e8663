#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace Quorvane {

// Text files in the private data folder. Failures are logged and swallowed.
class FileManager {
 public:
  static std::filesystem::path GetFullPath(const std::string& fileName);

  // Hands the whole content to the world's engine::FileWriter, which replaces the file off the frame
  // loop, atomically (a synced temporary renamed over the old file). A failure is logged ("write")
  // in a later frame or at Flush. False when there is no data folder, or when an inline writer (the
  // test harness's) could not write it.
  static bool WriteToFile(const std::string& fileName, const std::string& fileContents);

  // Waits until every write handed over is on disk and its failures are logged. Reads, moves and
  // deletes here flush first; a test that reads a saved file straight from disk with the writer's
  // thread on calls this before (the test harness writes inline, so most tests need not).
  static void Flush();

  // Reads the whole text (a missing file reads as empty and is not created) and hands it to the callback; on a
  // failure ("read") the text is empty and the result false. The callback runs outside the error
  // handling.
  static bool LoadFromFile(const std::string& fileName, const std::function<void(const std::string&)>& callback);

  // Renames the file to fileName + suffix (a number is added when that name is taken); the new path,
  // or empty on failure.
  static std::filesystem::path MoveAside(const std::string& fileName, const std::string& suffix);
  static void Delete(const std::string& fileName);
  static bool Exists(const std::string& fileName);
  // Empty when the data folder exists (it is made if need be) and can be written; otherwise why not.
  static std::string FolderProblem();

 private:
  static bool ReadText(const std::filesystem::path& path, const std::string& fileName, std::string& text);
  static void HandleFileError(const std::string& operation, const std::filesystem::path& path, const std::string& message);
};

}  // namespace Quorvane
