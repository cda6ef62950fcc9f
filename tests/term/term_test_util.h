// Small helpers shared by the terminal tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "kit/util/cell_screen.h"

namespace quiv::testing {

inline std::span<const std::uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The screen's first n characters of a row.
inline std::string RowText(const CellScreen& screen, int row, int n) {
  return screen.Row(row).substr(0, static_cast<std::size_t>(n));
}

// A row's text without its trailing spaces.
inline std::string TrimmedRow(const CellScreen& screen, int row) {
  std::string r = screen.Row(row);
  while (!r.empty() && r.back() == ' ') r.pop_back();
  return r;
}

// A row's attributes over [from, to] (1-based columns) as a string of bytes.
inline std::string RowAttrs(const CellScreen& screen, int row, int from, int to) {
  std::string out;
  for (int c = from; c <= to; ++c) out.push_back(static_cast<char>(screen.AttrAt(c, row)));
  return out;
}

// Every byte of the screen's memory set, each to its own value.
inline void Paint(CellScreen& screen) {
  auto mem = screen.Memory();
  for (int i = 0; i < CellScreen::kBytes; ++i) mem[i] = static_cast<std::uint8_t>(i * 7 + 3);
}

inline std::string Screen(const CellScreen& screen) {
  const auto mem = screen.Memory();
  return std::string(reinterpret_cast<const char*>(mem.data()), mem.size());
}

// "" when rows [fromRow, toRow] of both screens hold the same bytes, else the first cell
// that differs (a whole-screen dump would drown the failure).
inline std::string FirstDifference(const CellScreen& a, const CellScreen& b, int fromRow = 1,
                                   int toRow = CellScreen::kRows) {
  for (int row = fromRow; row <= toRow; ++row) {
    for (int col = 1; col <= CellScreen::kColumns; ++col) {
      if (a.CharAt(col, row) != b.CharAt(col, row) || a.AttrAt(col, row) != b.AttrAt(col, row))
        return "cell " + std::to_string(col) + "," + std::to_string(row) + ": '" +
               static_cast<char>(a.CharAt(col, row)) + "'/" + std::to_string(a.AttrAt(col, row)) +
               " vs '" + static_cast<char>(b.CharAt(col, row)) + "'/" +
               std::to_string(b.AttrAt(col, row));
    }
  }
  return "";
}

}  // namespace quiv::testing
