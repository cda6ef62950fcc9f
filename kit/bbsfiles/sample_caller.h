// The sample caller: a plausible EXITINFO.BBS, field by field as quivtool make takes them.
// quivtool sample-node writes it with its options on top (name, speed, terminal, security,
// minutes, the time of the call); the unit tests and benchmarks start from it and put the
// values they look at on top the same way.
#pragma once

#include <span>

#include "kit/bbsfiles/exit_info_layout.h"
#include "kit/bbsfiles/record_text.h"

namespace quiv {

std::span<const FieldText> SampleCallerFields();

// The sample caller's fields over `record`, `values` in place of the ones they name (the
// bytes no field names are left as they are). A value that does not fit is a fault of the caller's table: thrown as
// std::invalid_argument naming the field and why.
void ApplySampleCaller(std::span<std::uint8_t> record, std::span<const FieldText> values = {});
// The same set from the table `values` alone, through the same code.
void ApplyExitInfoFields(std::span<std::uint8_t> record, std::span<const FieldText> values);

}  // namespace quiv
