#include "kit/bbsfiles/record_types.h"

#include <algorithm>

namespace quiv {

namespace {
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}
}  // namespace

const RecordType* FindRecordType(std::string_view nameOrPath) {
  const std::size_t cut = nameOrPath.find_last_of("/\\");
  const std::string_view base = cut == std::string_view::npos ? nameOrPath : nameOrPath.substr(cut + 1);
  for (const RecordType& t : RecordTypes)
    if (SameIgnoringCase(t.Name, nameOrPath) || SameIgnoringCase(t.FileName, base)) return &t;
  return nullptr;
}

}  // namespace quiv
