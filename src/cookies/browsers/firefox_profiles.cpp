#include "cookies/browsers/firefox_profiles.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/path_kind.h"

namespace krumel {
namespace {

// Far more than any profiles.ini holds; a bigger file is not Firefox's.
constexpr std::size_t kMaxIniBytes = 1024 * 1024;

struct IniSection {
  std::string name;
  std::vector<std::pair<std::string, std::string>> values;

  std::optional<std::string> Value(std::string_view key) const {
    for (const auto& [k, v] : values) {
      if (k == key) return v;
    }
    return std::nullopt;
  }
};

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<IniSection> ParseIni(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<IniSection> sections;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = Trimmed(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      sections.push_back({std::string(line.substr(1, line.size() - 2)), {}});
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || sections.empty()) continue;
    sections.back().values.emplace_back(std::string(Trimmed(line.substr(0, equals))),
                                        std::string(Trimmed(line.substr(equals + 1))));
  }
  return sections;
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Paths and names as Windows compares them: without regard to case, "/" the same as "\".
std::string Folded(std::string_view text) {
  std::string folded;
  for (const char c : text) folded.push_back(c == '/' ? '\\' : LowerAscii(c));
  return folded;
}

std::string WithBackslashes(std::string_view path) {
  std::string result(path);
  std::replace(result.begin(), result.end(), '/', '\\');
  return result;
}

std::string LastPart(std::string_view path) {
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  const std::size_t slash = path.rfind('\\');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The "Path" values that name the default profile, strongest first: those of the [Install…]
// sections, then that of a profile marked "Default=1".
std::vector<std::string> DefaultPaths(const std::vector<IniSection>& sections) {
  std::vector<std::string> paths;
  for (const IniSection& section : sections) {
    if (!section.name.starts_with("Install")) continue;
    if (auto path = section.Value("Default"); path && !path->empty()) paths.push_back(*path);
  }
  for (const IniSection& section : sections) {
    if (!section.name.starts_with("Profile") || section.Value("Default") != "1") continue;
    if (auto path = section.Value("Path"); path && !path->empty()) paths.push_back(*path);
  }
  return paths;
}

}  // namespace

std::string FirefoxFolder(const BrowserFolders& folders) {
  if (folders.app_data.empty()) return {};
  return JoinPath(folders.app_data, "Mozilla\\Firefox");
}

std::string FirefoxProfilesIni(const BrowserFolders& folders) {
  const std::string folder = FirefoxFolder(folders);
  return folder.empty() ? std::string() : JoinPath(folder, "profiles.ini");
}

std::vector<BrowserProfile> FirefoxProfilesFromIni(std::string_view ini,
                                                   const std::string& firefox_folder) {
  const std::vector<IniSection> sections = ParseIni(ini);
  std::vector<BrowserProfile> others;
  std::vector<std::string> folded_paths;
  for (const IniSection& section : sections) {
    if (!section.name.starts_with("Profile")) continue;
    const std::optional<std::string> path = section.Value("Path");
    if (!path || path->empty()) continue;
    const bool relative = section.Value("IsRelative") == "1";
    // A profile may lie on another drive, but one on another machine or a device is never read:
    // a read could stall the tick for as long as the network or the device takes to answer.
    if (KindOfPath(*path) != (relative ? PathKind::kRelative : PathKind::kLocal)) continue;
    const std::string folder =
        relative ? JoinPath(firefox_folder, WithBackslashes(*path)) : WithBackslashes(*path);
    BrowserProfile profile{
        .browser = "Firefox",
        .profile = section.Value("Name").value_or(""),
        .kind = StoreKind::kFirefox,
        .store_paths = {JoinPath(folder, "cookies.sqlite")},
        .lock_path = JoinPath(folder, "parent.lock"),
    };
    if (profile.profile.empty()) profile.profile = LastPart(WithBackslashes(*path));
    // A path of separators alone has no last part; an empty label would make its rows look like
    // the default profile's.
    if (profile.profile.empty()) profile.profile = WithBackslashes(*path);
    others.push_back(std::move(profile));
    folded_paths.push_back(Folded(*path));
  }

  // The first named default that is one of the profiles; a name that points nowhere gives way
  // to the next.
  std::optional<BrowserProfile> default_profile;
  for (const std::string& path : DefaultPaths(sections)) {
    const auto found = std::find(folded_paths.begin(), folded_paths.end(), Folded(path));
    if (found == folded_paths.end()) continue;
    default_profile = std::move(others[found - folded_paths.begin()]);
    default_profile->profile.clear();
    others.erase(others.begin() + (found - folded_paths.begin()));
    break;
  }
  std::stable_sort(others.begin(), others.end(), [](const auto& a, const auto& b) {
    return Folded(a.profile) < Folded(b.profile);
  });

  std::vector<BrowserProfile> profiles;
  if (default_profile) profiles.push_back(std::move(*default_profile));
  for (BrowserProfile& profile : others) profiles.push_back(std::move(profile));
  return profiles;
}

std::vector<BrowserProfile> FindFirefoxProfiles(FileSystem& files, const BrowserFolders& folders) {
  const std::string ini_path = FirefoxProfilesIni(folders);
  if (ini_path.empty()) return {};
  std::unique_ptr<ByteReader> reader;
  if (files.OpenForReading(ini_path, reader) != FileStatus::kOk) return {};
  std::string ini;
  std::array<char, 4096> buffer{};
  for (;;) {
    const auto read = reader->Read(buffer);
    if (!read) return {};
    if (*read == 0) break;
    ini.append(buffer.data(), *read);
    if (ini.size() > kMaxIniBytes) return {};
  }
  return FirefoxProfilesFromIni(ini, FirefoxFolder(folders));
}

}  // namespace krumel
