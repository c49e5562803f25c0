#include "editor/host_paths.h"

#include <cstring>

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool BuildHostPath(std::string_view argument, std::string_view fileName, char (&path)[PATH_MAX]) {
  if (argument.size() >= 2 && IsAsciiLetter(argument[0]) && argument[1] == ':') argument.remove_prefix(2);
  const size_t slash = argument.find_last_of("/\\");
  const size_t directoryLength = slash == std::string_view::npos ? 0 : slash + 1;
  if (directoryLength + fileName.size() >= PATH_MAX) return false;
  for (size_t i = 0; i < directoryLength; ++i) path[i] = argument[i] == '\\' ? '/' : argument[i];
  std::memcpy(path + directoryLength, fileName.data(), fileName.size());
  path[directoryLength + fileName.size()] = '\0';
  return true;
}
