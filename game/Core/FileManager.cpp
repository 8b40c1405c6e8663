/*
 * Moves whole text files in and out of the data folder, with writes handed to the world's
 * FileWriter and the other operations done directly on the file system. A handed-over write may
 * not be on disk yet, so loading, moving and deleting flush first, while Exists does not.
 * GetFullPath builds the paths, and its empty result is how the other methods notice that there is
 * no world.
 */
#include "Core/FileManager.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/core/file_writer.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace Quorvane {

namespace {
// Call this straight after the failing operation, before another call overwrites errno.
std::string ErrnoText() { return std::strerror(errno); }

// The world's writer; reads and moves wait for it so they see every write handed over before them.
engine::FileWriter* Writer() {
  engine::World* world = engine::World::Current();
  return world ? &world->Service<engine::FileWriter>() : nullptr;
}
}  // namespace

std::filesystem::path FileManager::GetFullPath(const std::string& fileName) {
  // Without a world there is no data folder; an empty folder keeps files out of the working directory.
  engine::World* world = engine::World::Current();
  return world ? world->application().persistentDataPath() / fileName : std::filesystem::path();
}

void FileManager::HandleFileError(const std::string& operation, const std::filesystem::path& path, const std::string& message) {
  engine::Log::Error("Failed to {0} file at {1}. Exception: {2}", operation, path.string(), message);
}

bool FileManager::Exists(const std::string& fileName) {
  // The error_code overload reports trouble as false instead of throwing.
  std::error_code ec;
  std::filesystem::path path = GetFullPath(fileName);
  return !path.empty() && std::filesystem::exists(path, ec);
}

std::string FileManager::FolderProblem() {
  std::filesystem::path folder = GetFullPath("");
  if (folder.empty()) return "there is no data folder";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The folder is tested afterwards because create_directories also returns false when the folder
  // already exists.
  if (!std::filesystem::is_directory(folder, ec)) return "the data folder " + folder.string() + " cannot be made";
  if (::access(folder.c_str(), W_OK) != 0) return "the data folder " + folder.string() + " is read-only";
  return {};
}

bool FileManager::WriteToFile(const std::string& fileName, const std::string& fileContents) {
  std::filesystem::path path = GetFullPath(fileName);
  if (path.empty()) {
    HandleFileError("write", fileName, "there is no data folder");
    return false;
  }
  // Writer() cannot be null here, since a path that is not empty needs a current world. The
  // callback copies path because it may run in a later frame, after this call has returned.
  return Writer()->Write(path, fileContents, [path](const std::string& why) { HandleFileError("write", path, why); });
}

void FileManager::Flush() {
  if (engine::FileWriter* writer = Writer()) writer->Flush();
}

bool FileManager::ReadText(const std::filesystem::path& path, const std::string& fileName, std::string& text) {
  if (path.empty()) {
    HandleFileError("read", fileName, "there is no data folder");
    return false;
  }
  // A missing file reads as empty and is not made here: a run stopped before its first save must not
  // leave a 0-byte file behind.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;
  // Some platforms let a folder be opened as a stream, so it is ruled out before the open.
  if (std::filesystem::is_directory(path, ec)) {
    HandleFileError("read", path, "it is a folder, not a file");
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    HandleFileError("read", path, ErrnoText());
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    HandleFileError("read", path, "the read stopped part way");
    return false;
  }
  // The earlier returns leave text as the caller passed it, which is how LoadFromFile ends up with
  // empty text on a failure.
  text = buffer.str();
  return true;
}

bool FileManager::LoadFromFile(const std::string& fileName, const std::function<void(const std::string&)>& callback) {
  Flush();
  std::string text;
  bool ok = ReadText(GetFullPath(fileName), fileName, text);
  // The callback also runs after a failed read. Its empty text looks the same as a missing or
  // empty file, so only the result tells a failure apart.
  if (callback) callback(text);
  return ok;
}

std::filesystem::path FileManager::MoveAside(const std::string& fileName, const std::string& suffix) {
  Flush();
  std::filesystem::path from = GetFullPath(fileName);
  std::filesystem::path to = from;
  to += suffix;
  std::error_code ec;
  // A free name is searched for because rename can silently replace an existing file. With the
  // suffix ".bad", a taken "a.json.bad" leads to "a.json.bad.1" and then "a.json.bad.2".
  for (int n = 1; std::filesystem::exists(to, ec); ++n) {
    to = from;
    to += suffix + "." + std::to_string(n);
  }
  std::filesystem::rename(from, to, ec);
  if (ec) {
    HandleFileError("move", from, ec.message());
    return {};
  }
  return to;
}

void FileManager::Delete(const std::string& fileName) {
  Flush();
  std::error_code ec;
  // Deleting a file that does not exist is no error, and other failures are dropped with ec.
  std::filesystem::remove(GetFullPath(fileName), ec);
}

}  // namespace Quorvane
