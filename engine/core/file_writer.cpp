#include "engine/core/file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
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

// The POSIX cksum CRC (the length folded in after the bytes), so a shell can check it with `cksum`.
std::uint32_t Cksum(const std::string& bytes) {
  std::uint32_t crc = 0;
  auto feed = [&crc](unsigned char b) {
    crc ^= static_cast<std::uint32_t>(b) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  };
  for (char c : bytes) feed(static_cast<unsigned char>(c));
  for (size_t n = bytes.size(); n > 0; n >>= 8) feed(static_cast<unsigned char>(n & 0xff));
  return ~crc;
}

// What follows the state on a ledger line: the bytes' cksum figures and the file's name alone.
std::string LedgerEntry(const std::filesystem::path& path, const std::string& bytes) {
  return " " + std::to_string(Cksum(bytes)) + " " + std::to_string(bytes.size()) + " " + path.filename().string() + "\n";
}

// Appends one synced line to the ledger. A ledger that cannot be written is left out: the kill
// test then finds the entries missing.
void Enter(const std::filesystem::path& ledger, const char* state, const std::string& entry) {
  int fd = ::open(ledger.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (WriteAll(fd, state + entry)) ::fdatasync(fd);
  ::close(fd);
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

std::string FileWriter::WriteWhole(const std::filesystem::path& path, const std::string& bytes,
                                   const std::filesystem::path& ledger) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return ErrnoText();
  bool ok = WriteAll(fd, bytes) && ::fdatasync(fd) == 0;
  std::string why = ok ? std::string() : ErrnoText();
  ::close(fd);
  const std::string entry = ledger.empty() ? std::string() : LedgerEntry(path, bytes);
  if (ok && !ledger.empty()) Enter(ledger, "pending", entry);
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    why = ErrnoText();
  }
  if (!ok) ::unlink(temp.c_str());
  if (ok && !ledger.empty()) Enter(ledger, "done", entry);
  return why;
}

bool FileWriter::Write(std::filesystem::path path, std::string bytes, ErrorHandler onError) {
  if (inline_) {
    std::string why = WriteWhole(path, bytes, ledger_);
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

void FileWriter::SetLedger(std::filesystem::path ledger) {
  std::lock_guard lock(mutex_);
  ledger_ = std::move(ledger);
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
    const std::filesystem::path ledger = ledger_;
    lock.unlock();
    std::string why = WriteWhole(job.path, job.bytes, ledger);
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
