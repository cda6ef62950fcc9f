/*
 * Holds a table of sample values as text and writes it into an EXITINFO.BBS record.
 * ApplySampleCaller merges the caller's values with the table and hands the result to
 * ApplyExitInfoFields, which sets the fields through SetFieldsFromText and turns a refusal into an
 * exception.
 */
#include "kit/bbsfiles/sample_caller.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/ascii_case.h"

namespace quiv {

namespace {
// A local ANSI call of 60 minutes; quivtool sample-node's options change the first group.
const FieldText kSampleCaller[] = {
    {"UserName", "Sample Caller"},
    {"BaudRate", "0"},
    {"Attribute", "0x0E"},  // clear screen, more prompt, ANSI
    {"Attribute2", "0"},
    {"Security", "100"},
    {"TimeLimit", "60"},
    {"ErrorFreeConnect", "0"},
    {"TimeOfCreation", "20:15"},

    {"TotalCalls", "1234"},
    {"LastCaller", "Previous Caller"},
    {"Location", "Springfield"},
    {"Address1", "1 Sample Street"},
    {"Address2", "Springfield"},
    {"Address3", "Nowhere Land"},
    {"Handle", "Sample"},
    {"Comment", "Made by quivtool sample-node"},
    {"DataPhone", "555-0100"},
    {"VoicePhone", "555-0199"},
    {"LastTime", "20:15"},
    {"LastDate", "12-01-26"},
    {"Flags", "81 00 0F 00"},
    {"Credit", "100"},
    {"MsgsPosted", "12"},
    {"LastRead", "500"},
    {"NoCalls", "42"},
    {"Uploads", "3"},
    {"Downloads", "17"},
    {"UploadsK", "250"},
    {"DownloadsK", "1024"},
    {"Elapsed", "5"},
    {"ScreenLength", "24"},
    {"Group", "1"},
    {"FirstDate", "01-15-25"},
    {"BirthDate", "06-30-80"},
    {"SubDate", "12-31-27"},
    {"Language", "1"},
    {"DateFormat", "1"},
    {"MsgArea", "1"},
    {"FileArea", "1"},
    {"DefaultProtocol", "90"},  // 'Z'
    {"FileGroup", "1"},
    {"Sex", "1"},
    {"MsgGroup", "1"},
    {"EventStatus", "1"},
    {"EventTime", "04:00"},
    {"EventErrorLevel", "10"},
    {"UserRecord", "7"},
    {"DownloadLimit", "500"},
    {"StatusLine", "1"},
};
}  // namespace

// The view is of a constant table that lives as long as the program, so it may be kept.
std::span<const FieldText> SampleCallerFields() { return kSampleCaller; }

// When this throws, the fields before the faulty one are already written, so the record is partly
// changed.
void ApplyExitInfoFields(std::span<std::uint8_t> record, std::span<const FieldText> values) {
  if (const auto fault = SetFieldsFromText(record, ExitInfoLayout, values))
    throw std::invalid_argument("EXITINFO.BBS field " + fault->Name + ": " +
                                (fault->Problem.empty() ? "no such field" : fault->Problem));
}

void ApplySampleCaller(std::span<std::uint8_t> record, std::span<const FieldText> values) {
  // A field named in `values` is set once, from there: a string set twice would leave the
  // first one's tail in the bytes after the second.
  std::vector<FieldText> merged;
  // Names are compared without regard to case, as FindField does, so "username" displaces the
  // sample's UserName. With no values the whole table is kept.
  for (const FieldText& f : kSampleCaller)
    if (std::none_of(values.begin(), values.end(),
                     [&](const FieldText& v) { return EqualsIgnoringCase(v.Name, f.Name); }))
      merged.push_back(f);
  // A name the layout lacks displaces nothing above; it is carried along here and makes
  // ApplyExitInfoFields throw once the sample's own fields are in.
  merged.insert(merged.end(), values.begin(), values.end());
  ApplyExitInfoFields(record, merged);
}

}  // namespace quiv
