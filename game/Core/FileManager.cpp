#include "Core/FileManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace Quorvane {

namespace {
std::string ErrnoText() { return std::strerror(errno); }

// Writes all of data to fd, retrying short writes.
bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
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

void FileManager::EnsureFileExists(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream create(path, std::ios::binary);
  if (!create) HandleFileError("create", path, ErrnoText());
}

bool FileManager::WriteToFile(const std::string& fileName, const std::string& fileContents) {
  std::filesystem::path path = GetFullPath(fileName);
  if (path.empty()) {
    HandleFileError("write", fileName, "there is no data folder");
    return false;
  }
  std::filesystem::path temp = path;
  temp += ".tmp";
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    HandleFileError("write", path, ErrnoText());
    return false;
  }
  bool ok = WriteAll(fd, fileContents) && ::fdatasync(fd) == 0;
  std::string why = ok ? std::string() : ErrnoText();
  ::close(fd);
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    why = ErrnoText();
  }
  if (!ok) {
    ::unlink(temp.c_str());
    HandleFileError("write", path, why);
  }
  return ok;
}

bool FileManager::ReadText(const std::filesystem::path& path, const std::string& fileName, std::string& text) {
  if (path.empty()) {
    HandleFileError("read", fileName, "there is no data folder");
    return false;
  }
  EnsureFileExists(path);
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
  text = buffer.str();
  return true;
}

bool FileManager::LoadFromFile(const std::string& fileName, const std::function<void(const std::string&)>& callback) {
  std::string text;
  bool ok = ReadText(GetFullPath(fileName), fileName, text);
  if (callback) callback(text);
  return ok;
}

std::filesystem::path FileManager::MoveAside(const std::string& fileName, const std::string& suffix) {
  std::filesystem::path from = GetFullPath(fileName);
  std::filesystem::path to = from;
  to += suffix;
  std::error_code ec;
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
  std::error_code ec;
  std::filesystem::remove(GetFullPath(fileName), ec);
}

}  // namespace Quorvane
