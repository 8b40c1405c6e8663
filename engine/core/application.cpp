/*
 * Resolves the data and asset folders on first use and opens web links through SDL or an installed
 * opener. An empty path means not yet resolved, so a path set beforehand wins and a resolved one
 * is kept for later calls. Links pass the scheme check before either opener sees them.
 */
#include "engine/core/application.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/core/log.h"

namespace engine {

const std::filesystem::path& Application::persistentDataPath() {
  if (dataPath_.empty()) {
    if (char* pref = SDL_GetPrefPath("Quorvane", "Quorvane")) {
      dataPath_ = pref;
      SDL_free(pref);
    } else {
      dataPath_ = std::filesystem::current_path() / "save";
      Log::Warning("No private data folder from the platform; using {0}", dataPath_.string());
    }
  }
  return dataPath_;
}

const std::filesystem::path& Application::assetsPath() {
  if (assetsPath_.empty()) {
    // The environment variable wins over the search and is taken as given, without checking that
    // the folder exists.
    if (const char* env = std::getenv("QUORVANE_ASSETS")) {
      assetsPath_ = env;
    } else if (char* base = SDL_GetBasePath()) {
      // Next to the program, else the source tree's assets when run from a build folder.
      std::filesystem::path exe = base;
      SDL_free(base);
      // From /src/build/bin/ this tries bin, then /src/build, then /src, and stops before the
      // root.
      for (auto p = exe; !p.empty() && p != p.root_path(); p = p.parent_path()) {
        if (std::filesystem::exists(p / "assets")) {
          assetsPath_ = p / "assets";
          break;
        }
      }
    }
    if (assetsPath_.empty()) assetsPath_ = std::filesystem::current_path() / "assets";
  }
  return assetsPath_;
}

std::string Application::Platform() const { return SDL_GetPlatform(); }

namespace {

// SDL hands a link to xdg-open on Linux and reports success whether or not it could start it, so
// look for it on the PATH first.
bool CanLaunchBrowser() {
#if defined(__linux__)
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  // Empty entries are skipped: "/a::/b" tests /a, passes over the gap at index 3, tests /b, and
  // ends with start at 7, beyond the size of 6.
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::error_code ec;
    if (end > start && std::filesystem::exists(std::filesystem::path(dirs.substr(start, end - start)) / "xdg-open", ec))
      return true;
    start = end + 1;
  }
  return false;
#else
  return true;
#endif
}

}  // namespace

bool Application::OpenURL(const std::string& url) {
  std::string lower = url.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  bool web = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
  if (!web) {
    Log::Warning("Refused to open a link that is not http or https: {0}", url);
    return false;
  }
  // Returning here also skips the browser lookup, so a recording opener works on machines without
  // one.
  if (urlOpener_) {
    urlOpener_(url);
    return true;
  }
  if (!CanLaunchBrowser()) {
    Log::Warning("No browser can be opened here; the link is {0}", url);
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Warning("Could not open link {0}: {1}", url, SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
