/*
 * Keeps a few device settings in one process-wide state and does three pieces of system work: a
 * persistent random id, a cached look at the network interfaces, and handing a web link to another
 * program. The id is read from disk, checked for shape and replaced when it does not fit. Through
 * OpenUrl, a link must pass the syntax checks before the installed opener or xdg-open gets it. A
 * static reset clears the state except for the id.
 */
#include "engine/platform/device.h"

#include <fmt/format.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>
#include <thread>

#include "engine/core/statics.h"
#include "engine/platform/file_read.h"
#include "engine/platform/log.h"

// POSIX leaves this declaration to the program. It passes the game's own environment on to
// xdg-open, which needs the desktop session's variables.
extern char** environ;

// [SECTION] Device id
// [SECTION] Reachability
// [SECTION] Links
// [SECTION] Device state

namespace engine {
namespace fs = std::filesystem;

// [SECTION] Device id
namespace {

constexpr const char* kDeviceIdFile = "device_id";

std::string NewDeviceId() {
  std::random_device rd;
  std::array<unsigned char, 16> b{};
  for (size_t i = 0; i < b.size(); i += 4) {
    unsigned int r = rd();
    for (size_t j = 0; j < 4; ++j) b[i + j] = static_cast<unsigned char>(r >> (8 * j));
  }
  // Only the top bits are fixed: 0xab in b[6] becomes 0x4b, so the third group starts with 4, and
  // 0xff in b[8] becomes 0xbf, so the fourth starts with 8, 9, a or b.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4: random
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  std::string out;
  static constexpr char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < b.size(); ++i) {
    // Dashes before bytes 4, 6, 8 and 10 land at characters 8, 13, 18 and 23, the positions
    // IsDeviceId checks.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[b[i] >> 4];
    out += kHex[b[i] & 0xf];
  }
  return out;
}

// Checks the shape only, not the version or variant digits. Upper-case hex fails, so an id edited
// that way is treated as damaged and replaced.
bool IsDeviceId(std::string_view s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    char c = s[i];
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Writes through a temporary file and a rename, so a crash never leaves half
// an id behind.
bool WriteDeviceId(const fs::path& file, const std::string& id, std::string& error) {
  // The temporary file sits beside the target because a rename cannot cross file systems; the
  // process id keeps two running games from sharing one.
  fs::path tmp = file;
  tmp += fmt::format(".tmp-{}", static_cast<long>(::getpid()));
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << id << '\n';
    // Flushing here brings out a full disk while the stream can still be checked. Left to the
    // destructor, the error would go unseen and the rename would put a cut-off id in place.
    out.flush();
    if (!out) {
      error = std::strerror(errno);
      std::error_code ec;
      fs::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, file, ec);
  if (ec) {
    error = ec.message();
    // The message was copied first because this call overwrites ec.
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace

std::string Device::LoadOrCreateDeviceId(const fs::path& dir) {
  const fs::path file = dir / kDeviceIdFile;
  std::error_code ec;
  // A link to nothing counts as present: the read below names it.
  bool exists = fs::symlink_status(file, ec).type() != fs::file_type::not_found;
  if (exists) {
    std::string text, readError;
    // A stored id is 37 bytes with its newline, so the limit leaves ample room. A larger file
    // counts as unreadable, not as damaged.
    if (ReadWholeFile(file, text, readError, 4096)) {
      // Removes just the one newline WriteDeviceId adds; any other extra character makes the id
      // count as damaged.
      if (!text.empty() && text.back() == '\n') text.pop_back();
      if (IsDeviceId(text)) return text;
    } else {
      LogWarning(fmt::format("DEVICE: cannot read {}: {}; using a new device id", file.string(),
                             readError));
      exists = false;  // said once is enough
    }
  }
  std::string id = NewDeviceId();
  std::string error;
  if (!WriteDeviceId(file, id, error)) {
    LogWarning(fmt::format("DEVICE: cannot write {}: {}; the device id lasts for this run only",
                           file.string(), error));
  } else if (exists) {
    LogWarning(
        fmt::format("DEVICE: {} was damaged; replaced it with a new device id", file.string()));
  }
  return id;
}

// [SECTION] Reachability
namespace {

// Sends nothing over the network: an interface that is up with an address is enough, even if no
// remote host answers. A failed query counts as unreachable.
bool AskSystemReachable() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
    // An interface without an address has a null ifa_addr, so this test must come before the
    // family is read.
    if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP)) continue;
    int family = i->ifa_addr->sa_family;
    found = family == AF_INET || family == AF_INET6;
  }
  ::freeifaddrs(list);
  return found;
}

}  // namespace

// [SECTION] Links
namespace {

bool IsSchemeChar(char c, bool first) {
  if (std::isalpha(static_cast<unsigned char>(c))) return true;
  return !first &&
         (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
}

bool IsHostChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

bool AllDigits(std::string_view s) {
  if (s.empty() || s.size() > 5) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The scheme as it may appear in a log line, or empty when it is not a
// well-formed scheme (then it is untrusted noise and is not shown).
std::string_view SchemeOf(std::string_view url) {
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon > 16) return {};
  for (size_t i = 0; i < colon; ++i)
    if (!IsSchemeChar(url[i], i == 0)) return {};
  return url.substr(0, colon);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<std::string> AuthorityProblem(std::string_view authority) {
  if (authority.empty()) return "it has no host";
  std::string_view host = authority, port;
  if (authority.front() == '[') {
    size_t close = authority.find(']');
    if (close == std::string_view::npos || close == 1) return "its host is not a valid address";
    for (char c : authority.substr(1, close - 1))
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.')
        return "its host is not a valid address";
    std::string_view rest = authority.substr(close + 1);
    // For "[::1]:8080" close is 4, rest is ":8080" and the port is "8080". An empty rest means no
    // port was given.
    if (!rest.empty()) {
      if (rest.front() != ':') return "its host is not a valid address";
      port = rest.substr(1);
      if (!AllDigits(port)) return "its port is not a number";
    }
    return std::nullopt;
  }
  // The first colon splits host from port, so an IPv6 address without brackets fails the port
  // test.
  size_t colon = authority.find(':');
  if (colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    if (!AllDigits(port)) return "its port is not a number";
  }
  if (host.empty()) return "it has no host";
  for (char c : host)
    if (!IsHostChar(c)) return "its host has characters a host name cannot have";
  if (host.front() == '.' || host.front() == '-') return "its host is not a valid name";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> LinkProblem(std::string_view url) {
  std::string_view scheme = SchemeOf(url);
  if (scheme.empty()) return std::string("it has no valid scheme");
  std::string lower = Lower(scheme);
  if (lower != "http" && lower != "https")
    return fmt::format("scheme \"{}\" is not http or https", scheme);
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7f)
      return std::string("it has a space, a control character or a non-ASCII byte");
  std::string_view rest = url.substr(scheme.size() + 1);
  if (rest.substr(0, 2) != "//") return std::string("it has no host");
  rest.remove_prefix(2);
  // The authority ends at the first slash, question mark or hash, or at the end of the link:
  // "example.com:80/a?b" gives "example.com:80".
  return AuthorityProblem(rest.substr(0, rest.find_first_of("/?#")));
}

bool Device::StartSystemOpener(const std::string& url) {
  std::string program = "xdg-open";
  std::array<char*, 3> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  // The error comes back as the return value, not in errno. Success means only that the process
  // started, not that a browser showed the page.
  int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    LogWarning(fmt::format("DEVICE: could not start xdg-open: {}", std::strerror(rc)));
    return false;
  }
  // The opener hands the link to the browser and ends; collect it so it does
  // not linger as a zombie, without making the game wait.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

// [SECTION] Device state
namespace {

struct DeviceState {
  std::optional<bool> reachableOverride;
  std::optional<bool> reachableCached;
  std::chrono::steady_clock::time_point reachableAskedAt;
  bool neverSleep = false;
  int targetFrameRate = -1;
  ShadowQuality shadows = ShadowQuality::All;
  UrlOpener opener;  // null: the system opener
  std::string deviceId;
};

// Built on first use, so it is ready even for code that runs during static start-up.
DeviceState& State() {
  static DeviceState state;
  return state;
}

// The device id is not game state: it stays across resets.
TURF_STATIC_RESET({
  auto& s = State();
  std::string id = std::move(s.deviceId);
  s = DeviceState{};
  s.deviceId = std::move(id);
});

}  // namespace

std::string_view ShadowQualityName(ShadowQuality quality) {
  switch (quality) {
    case ShadowQuality::Disable:
      return "Disable";
    case ShadowQuality::HardOnly:
      return "HardOnly";
    case ShadowQuality::All:
      return "All";
  }
  return "All";
}

void Device::SetDataDir(const fs::path& dir) { State().deviceId = LoadOrCreateDeviceId(dir); }

// The reference points into the shared state, so a later SetDataDir changes the text behind it;
// copy the id to keep the old one.
const std::string& Device::DeviceId() {
  auto& s = State();
  if (s.deviceId.empty()) s.deviceId = NewDeviceId();
  return s.deviceId;
}

bool Device::IsNetworkReachable() {
  auto& s = State();
  if (s.reachableOverride) return *s.reachableOverride;
  auto now = std::chrono::steady_clock::now();
  // An answer from 0.4 s ago is reused and one from 1 s ago is asked again. The steady clock keeps
  // changes of the system time out of this.
  if (!s.reachableCached || now - s.reachableAskedAt >= std::chrono::seconds(1)) {
    s.reachableCached = AskSystemReachable();
    s.reachableAskedAt = now;
  }
  return *s.reachableCached;
}

void Device::SetNetworkReachable(std::optional<bool> reachable) {
  State().reachableOverride = reachable;
  // Dropping the cached answer makes the next query after a nullopt ask the system at once.
  State().reachableCached.reset();
}

bool Device::NeverSleep() { return State().neverSleep; }
void Device::SetNeverSleep(bool neverSleep) { State().neverSleep = neverSleep; }
int Device::TargetFrameRate() { return State().targetFrameRate; }
void Device::SetTargetFrameRate(int framesPerSecond) {
  State().targetFrameRate = framesPerSecond < 1 ? -1 : framesPerSecond;
}
ShadowQuality Device::GetShadowQuality() { return State().shadows; }
void Device::SetShadowQuality(ShadowQuality quality) { State().shadows = quality; }

bool Device::OpenUrl(std::string_view url) {
  if (auto problem = LinkProblem(url)) {
    std::string_view scheme = SchemeOf(url);
    // The log line shows at most the scheme. One that is not http or https is named as the cause;
    // otherwise the reason from LinkProblem follows.
    if (scheme.empty() || (Lower(scheme) != "http" && Lower(scheme) != "https")) {
      LogWarning(scheme.empty()
                     ? std::string("DEVICE: refused to open link with no valid scheme "
                                   "(only http and https links open)")
                     : fmt::format("DEVICE: refused to open link with scheme \"{}\" (only http "
                                   "and https links open)",
                                   scheme));
    } else {
      LogWarning(fmt::format("DEVICE: refused to open {} link: {}", Lower(scheme), *problem));
    }
    return false;
  }
  std::string link(url);
  auto& opener = State().opener;
  return opener ? opener(link) : StartSystemOpener(link);
}

void Device::SetUrlOpener(UrlOpener opener) { State().opener = std::move(opener); }

}  // namespace engine
