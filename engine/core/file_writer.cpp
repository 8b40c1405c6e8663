#include "engine/core/file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/world.h"

namespace engine {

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

FileWriter::FileWriter(World& world) : world_(world) {
  hook_ = world_.AddPhaseHook(Phase::EndOfFrame, [this] { DeliverFailures(); });
}

FileWriter::~FileWriter() {
  StopThread();
  DeliverFailures();
  world_.RemovePhaseHook(hook_);
}

std::string FileWriter::WriteWhole(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return ErrnoText();
  bool ok = WriteAll(fd, bytes) && ::fdatasync(fd) == 0;
  std::string why = ok ? std::string() : ErrnoText();
  ::close(fd);
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    why = ErrnoText();
  }
  if (!ok) ::unlink(temp.c_str());
  return why;
}

bool FileWriter::Write(std::filesystem::path path, std::string bytes, ErrorHandler onError) {
  if (inline_) {
    std::string why = WriteWhole(path, bytes);
    if (!why.empty() && onError) onError(why);
    return why.empty();
  }
  StartThread();
  {
    std::lock_guard lock(mutex_);
    // A waiting copy of the same file is stale: the newest bytes take the last place in line.
    std::erase_if(queue_, [&](const Job& j) { return j.path == path; });
    queue_.push_back({std::move(path), std::move(bytes), std::move(onError)});
  }
  wake_.notify_one();
  return true;
}

void FileWriter::Flush() {
  if (thread_.joinable()) {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
  }
  DeliverFailures();
}

void FileWriter::SetInline(bool on) {
  if (on == inline_) return;
  if (on) StopThread();
  inline_ = on;
}

void FileWriter::StartThread() {
  if (thread_.joinable()) return;
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
}

void FileWriter::StopThread() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void FileWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    // Stopping still writes everything that was handed over.
    if (queue_.empty()) break;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    std::string why = WriteWhole(job.path, job.bytes);
    lock.lock();
    busy_ = false;
    if (!why.empty() && job.onError) failures_.push_back({std::move(job.onError), std::move(why)});
    if (queue_.empty()) idle_.notify_all();
  }
}

void FileWriter::DeliverFailures() {
  std::vector<Failure> due;
  {
    std::lock_guard lock(mutex_);
    due.swap(failures_);
  }
  for (Failure& f : due) f.onError(f.why);
}

}  // namespace engine
