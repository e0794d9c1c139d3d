#pragma once
// Game settings from assets/settings.json (comments allowed): the ad network's
// key and unit ids and parameters, the privacy-policy link, analytics limits.
//
// Read by dotted key ("ads.failure_share"); every read names a default, which
// is also what a missing, malformed or wrong-typed field gives. Each fault is
// one error line naming the file and the field.
//
// Secret fields never reach the log: they are the fields named in the file's
// top-level "secrets" list and every field whose last name part ends in
// "_key" or contains "secret", "token" or "password". Describe() shows them as
// <hidden>, and error lines about them never quote the value.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Settings {
 public:
  Settings();  // empty: every read gives its default
  ~Settings();
  Settings(Settings&&) noexcept;
  Settings& operator=(Settings&&) noexcept;

  // Replaces the settings with the file's. False when the file cannot be read
  // or is not JSON (the settings are then empty). A bad field is left out
  // with an error line; the rest loads.
  bool LoadFile(const std::filesystem::path& file);
  // The same from text; `fileName` is what error lines call it.
  bool LoadText(std::string_view text, std::string_view fileName);

  bool Has(std::string_view key) const;
  int GetInt(std::string_view key, int def) const;
  float GetFloat(std::string_view key, float def) const;  // accepts whole numbers too
  bool GetBool(std::string_view key, bool def) const;
  std::string GetString(std::string_view key, std::string_view def) const;

  bool IsSecret(std::string_view key) const;
  // "key = value", with secrets as <hidden> and "(not set)" for a missing key.
  std::string Describe(std::string_view key) const;
  // Every setting, one Describe() line each, in key order.
  std::string DescribeAll() const;

  // The errors found by the last load.
  size_t ErrorCount() const;

  // The game-wide settings, loaded once at start-up by the app.
  static Settings& Current();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
