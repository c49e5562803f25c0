/*
 * Turns a command-line argument into the path of a file in the argument's directory: HostDirectory
 * cuts out that directory, and BuildHostPath joins it with a file name in the caller's buffer.
 */
#include "editor/host_paths.h"

#include <cstring>

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string HostDirectory(std::string_view argument) {
  if (argument.size() >= 2 && IsAsciiLetter(argument[0]) && argument[1] == ':') argument.remove_prefix(2);
  const size_t slash = argument.find_last_of("/\\");
  // npos is caught first, so "ZQT" gives ""; "b:ZQT\" keeps "ZQT\", slash included.
  std::string directory(argument.substr(0, slash == std::string_view::npos ? 0 : slash + 1));
  for (char& c : directory) {
    if (c == '\\') c = '/';
  }
  return directory;
}

bool BuildHostPath(std::string_view argument, std::string_view fileName, char (&path)[PATH_MAX]) {
  const std::string directory = HostDirectory(argument);
  // At PATH_MAX no byte would be left for the terminator; path is untouched on false.
  if (directory.size() + fileName.size() >= PATH_MAX) return false;
  std::memcpy(path, directory.data(), directory.size());
  std::memcpy(path + directory.size(), fileName.data(), fileName.size());
  path[directory.size() + fileName.size()] = '\0';
  return true;
}
