#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace Quorvane {

// Text files in the private data folder. Failures are logged and swallowed.
class FileManager {
 public:
  static std::filesystem::path GetFullPath(const std::string& fileName);

  // Replaces the whole content atomically: a temporary file beside it is written, synced and renamed
  // over the old one, so a crash mid-write never leaves half a file. False on failure ("write").
  static bool WriteToFile(const std::string& fileName, const std::string& fileContents);

  // Reads the whole text (a missing file is created empty first) and hands it to the callback; on a
  // failure ("read") the text is empty and the result false. The callback runs outside the error
  // handling.
  static bool LoadFromFile(const std::string& fileName, const std::function<void(const std::string&)>& callback);

  // Renames the file to fileName + suffix (a number is added when that name is taken); the new path,
  // or empty on failure.
  static std::filesystem::path MoveAside(const std::string& fileName, const std::string& suffix);
  static void Delete(const std::string& fileName);

 private:
  static void EnsureFileExists(const std::filesystem::path& path);
  static bool ReadText(const std::filesystem::path& path, const std::string& fileName, std::string& text);
  static void HandleFileError(const std::string& operation, const std::filesystem::path& path, const std::string& message);
};

}  // namespace Quorvane
