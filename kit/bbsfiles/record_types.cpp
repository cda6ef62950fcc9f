/*
 * Looks up a RecordTypes entry, matching the whole argument against type names but just its last
 * path component against file names.
 */
#include "kit/bbsfiles/record_types.h"

namespace quiv {

const RecordType* FindRecordType(std::string_view nameOrPath) {
  const std::size_t cut = nameOrPath.find_last_of("/\\");
  const std::string_view base = cut == std::string_view::npos ? nameOrPath : nameOrPath.substr(cut + 1);
  for (const RecordType& t : RecordTypes)
    if (EqualsIgnoringCase(t.Name, nameOrPath) || EqualsIgnoringCase(t.FileName, base)) return &t;
  return nullptr;
}

}  // namespace quiv
