/*
 * Checks that a link that is not a web link is refused and, on Linux, that finding no launcher
 * returns false and logs one warning with the link.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"

namespace {

TEST(ApplicationLinks, WithoutABrowserToLaunchTheWarningNamesTheLink) {
  engine::LogCapture log;
  engine::Application app;
  EXPECT_FALSE(app.OpenURL("ftp://example.org/x")) << "only web links";
#if defined(__linux__)
  const char* old = std::getenv("PATH");
  // Copied, because setenv may invalidate the pointer getenv returned.
  const std::string saved = old ? old : "";
  const auto empty = std::filesystem::temp_directory_path() / "no-browser-here";
  std::filesystem::create_directories(empty);
  setenv("PATH", empty.c_str(), 1);
  const bool opened = app.OpenURL("https://example.org/privacy");
  setenv("PATH", saved.c_str(), 1);
  EXPECT_FALSE(opened);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "https://example.org/privacy"), 1);
#endif
}

}  // namespace
