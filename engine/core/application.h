#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Where the game keeps its files, what it runs on, and links it opens.
class Application {
 public:
  // The private data folder: set by --data-dir or tests, else SDL's preference path.
  const std::filesystem::path& persistentDataPath();
  void setPersistentDataPath(std::filesystem::path p) { dataPath_ = std::move(p); }

  // Designer data shipped with the game.
  const std::filesystem::path& assetsPath();
  void setAssetsPath(std::filesystem::path p) { assetsPath_ = std::move(p); }

  bool IsIOS() const { return false; }
  std::string Platform() const;

  // Only http and https links are opened; anything else is refused with a warning.
  bool OpenURL(const std::string& url);
  // Tests and headless runs record instead of launching a browser.
  void setUrlOpener(std::function<void(const std::string&)> opener) { urlOpener_ = std::move(opener); }

  bool isPaused() const { return paused_; }
  void setPaused(bool p) { paused_ = p; }

 private:
  std::filesystem::path dataPath_;
  std::filesystem::path assetsPath_;
  std::function<void(const std::string&)> urlOpener_;
  bool paused_ = false;
};

}  // namespace engine
