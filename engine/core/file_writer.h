#pragma once
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class World;

// Replaces whole files off the frame loop. One writer thread takes the files in the order they were
// handed over; a file handed over again before its turn is written once, with the newest bytes. Each
// file is written to a temporary beside it, synced and renamed over the old one, so a kill at any
// moment leaves the old file or the new one, whole. Everything handed over is on disk before the
// writer is destroyed (the world's end), so the last save of a run is never lost.
//
// A failure comes back to the frame loop: its onError runs in the next frame, or inside Flush.
//
// Tests: engine::testing::Harness makes the writer inline (each Write is done before it returns),
// so a test may read a file right after saving it. A test of the thread itself calls
// SetInline(false) and then Flush() before it reads the file back.
class FileWriter {
 public:
  using ErrorHandler = std::function<void(const std::string& why)>;

  explicit FileWriter(World& world);
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // False only when an inline write failed; a handed-over write reports its failure later.
  bool Write(std::filesystem::path path, std::string bytes, ErrorHandler onError = {});

  // Waits until everything handed over is on disk, then runs the error handlers that are due.
  void Flush();

  bool isInline() const { return inline_; }
  void SetInline(bool on);

  // For kill tests only, off unless set: each write is entered in this file, synced, once its bytes
  // are synced beside the target ("pending") and once they are renamed into place ("done"), as
  // "<state> <cksum CRC> <size> <file name>". A file on disk after a kill must then match its last
  // "done" entry or a "pending" one after it. Only the file's name is entered, never its folder.
  void SetLedger(std::filesystem::path ledger);

  // The synced temporary-and-rename write itself; the reason on failure, else empty.
  static std::string WriteWhole(const std::filesystem::path& path, const std::string& bytes,
                                const std::filesystem::path& ledger = {});

 private:
  struct Job {
    std::filesystem::path path;
    std::string bytes;
    ErrorHandler onError;
  };
  struct Failure {
    ErrorHandler onError;
    std::string why;
  };

  void Run();
  void StartThread();
  void StopThread();
  void DeliverFailures();

  World& world_;
  int hook_ = 0;
  bool inline_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> queue_;
  std::vector<Failure> failures_;
  std::filesystem::path ledger_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace engine
