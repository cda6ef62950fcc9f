/// @file
/// What the door's menus, boxes and edit fields take: items, looks and field rules. The calls
/// that show them are Door's (PopupMenu, DrawBox, OpenWindow, EditField). Text in an item, a
/// title or a field is written as it is, on every kind of terminal: a backtick in it is a
/// backtick.
#pragma once

// Without C++20 the first error would be deep in a template; one line says why instead.
#if __cplusplus < 202002L
#error "<quiv/ui.h> needs C++20 (-std=c++20)"
#else

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <quiv/colour.h>

namespace quiv {

/// Single or double frame lines.
enum class Lines : std::uint8_t {
  Single,  ///< code page 437's single lines
  Double,  ///< its double lines
};

/// How a box looks: its lines and three attributes.
struct BoxStyle {
  Lines Frame = Lines::Single;                                ///< the kind of line
  Attr FrameColour{Colour::LightGrey, Colour::Black};         ///< the lines
  Attr TitleColour{Colour::White, Colour::Black};             ///< the title in the top line
  Attr FillColour{Colour::LightGrey, Colour::Black};          ///< the inside, and text written there
};

/// One line of a pop-up menu.
struct MenuEntry {
  std::string Text;  ///< what the line shows, as it is
  char Hot = 0;      ///< the key that takes it; 0: the first letter or digit of Text
};

/// Where a pop-up menu goes, what it lights first and how it looks.
struct MenuOptions {
  int Column = 0;                                          ///< the box's first column; 0 centres it
  int Row = 0;                                             ///< its first row; 0 centres it
  int Selected = 0;                                        ///< the entry lit first
  Lines Frame = Lines::Double;                             ///< the frame's lines
  Attr FrameColour{Colour::White, Colour::Blue};           ///< the frame
  Attr TitleColour{Colour::Yellow, Colour::Blue};          ///< the title
  Attr TextColour{Colour::LightGrey, Colour::Blue};        ///< an entry
  Attr HotColour{Colour::Yellow, Colour::Blue};            ///< an entry's hot letter
  Attr LitColour{Colour::Blue, Colour::LightGrey};         ///< the lit entry
  Attr LitHotColour{Colour::Red, Colour::LightGrey};       ///< the lit entry's hot letter
};

/// What an edit field takes and how it looks.
struct FieldOptions {
  /// A mask for a date as the BBS writes it, MM-DD-YY.
  static constexpr std::string_view DateMask = "##-##-##";
  /// An Allowed set of the ten digits.
  static constexpr std::string_view Digits = "0123456789";

  std::size_t MaxLength = 40;  ///< characters at most (ignored with a mask); at most 79
  std::string Allowed;         ///< the characters taken (compared after upper-casing); empty: 20h to FEh
  std::string Mask;            ///< '#' a digit, 'A' a letter, '?' any, others shown as they are; empty: none
  std::string Default;         ///< the text the field starts with
  bool UpperCase = false;      ///< letters are taken as capitals
  bool MustFill = false;       ///< Enter is refused until every slot of the mask is filled
  char Fill = ' ';             ///< shown in the empty part of the field
  Attr FieldColour{Colour::White, Colour::Blue};  ///< the field's colours
};

/// A key as the kit reads it from either keyboard.
struct Key {
  std::uint8_t Char = 0;  ///< the character; 0 for an extended key
  std::uint8_t Scan = 0;  ///< an extended key's PC scan code (Up 48h, Down 50h, ...), else 0
  /// True for an arrow, a function key and the like: Char is 0.
  constexpr bool Extended() const { return Char == 0; }

  static constexpr std::uint8_t Up = 0x48;        ///< Scan of the Up arrow
  static constexpr std::uint8_t Down = 0x50;      ///< Scan of the Down arrow
  static constexpr std::uint8_t Left = 0x4B;      ///< Scan of the Left arrow
  static constexpr std::uint8_t Right = 0x4D;     ///< Scan of the Right arrow
  static constexpr std::uint8_t Home = 0x47;      ///< Scan of Home
  static constexpr std::uint8_t End = 0x4F;       ///< Scan of End
  static constexpr std::uint8_t PageUp = 0x49;    ///< Scan of PgUp
  static constexpr std::uint8_t PageDown = 0x51;  ///< Scan of PgDn
  static constexpr std::uint8_t Insert = 0x52;    ///< Scan of Ins
  static constexpr std::uint8_t Delete = 0x53;    ///< Scan of Del (a caller's 7Fh comes as this too)
  static constexpr std::uint8_t F1 = 0x3B;        ///< Scan of F1; F2 to F10 follow it

};

/// A framed box drawn over the screen that puts back what it covered when it closes.
/// Obtained from Door::OpenWindow; text goes inside with Door::MoveCursor and the writes.
class Window {
 public:
  /// Puts back what the window covered, unless it is closed already.
  ~Window();
  /// A window moves; the one moved from is closed.
  Window(Window&&) noexcept;
  /// A window moves; the one moved to closes first.
  Window& operator=(Window&&) noexcept;
  /// Puts back the cells the window covered on both screens, the cursor and the colour. A
  /// second Close does nothing.
  void Close();
  /// The first column inside the frame, absolute and 1-based.
  int InsideLeft() const;
  /// The first row inside the frame, absolute and 1-based.
  int InsideTop() const;

  /// The window's insides; made by Door::OpenWindow.
  struct Impl;
  /// Made by Door::OpenWindow.
  explicit Window(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace quiv

#endif  // C++20
