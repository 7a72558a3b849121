#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>

#include "console/attribute.h"

namespace addressbook {

// The 80x25 text screen: what the user sees, cell by cell. Every console operation changes
// only this model; a display shows it at wait points and never decides what a cell holds.
//
// Rules of the three ways of writing:
// - Console output (write_painted) paints the character with the given attribute. Bell sounds
//   and stays put, backspace moves left but not past column 1 and erases nothing, carriage
//   return goes to column 1, line feed goes down one row in the same column. Every other code,
//   tab included, is a glyph.
// - Standard output and the error stream (write_keeping_colours) change only the character:
//   the cell keeps its colours. Line feed goes to column 1 of the next row; tab writes blanks
//   up to the next tab stop (columns 9, 17, ...); bell, backspace and carriage return act as
//   in console output.
// - All kinds wrap after column 80 to column 1 of the next row at once, and a move below row
//   25 scrolls the whole screen up one row, the new bottom row blank in the given attribute,
//   the cursor staying on row 25.

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

struct Position {
  int column = 1;
  int row = 1;
  friend bool operator==(const Position&, const Position&) = default;
};
// Written as (column, row).
std::ostream& operator<<(std::ostream& out, Position position);

struct Cell {
  std::uint8_t character = ' ';
  Attribute attribute = kStartupAttribute;
  friend bool operator==(const Cell&, const Cell&) = default;
};

inline constexpr std::uint8_t kBell = 7;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kLineFeed = 10;
inline constexpr std::uint8_t kCarriageReturn = 13;

constexpr bool on_screen(Position position) {
  return position.column >= 1 && position.column <= kColumns && position.row >= 1 &&
         position.row <= kRows;
}

class ScreenModel {
 public:
  enum class Sound { none, bell };

  using Cells = std::array<Cell, static_cast<std::size_t>(kColumns) * kRows>;

  const Cell& cell(Position position) const;
  // Every cell, row by row from the top left, for a display that copies the screen whole.
  const Cells& cells() const { return cells_; }
  Position cursor() const { return cursor_; }
  // Counts every change, so a display can skip a screen it has already shown.
  std::uint64_t version() const { return version_; }
  // Counts scrolls, so a caller can follow a position whose row moved up.
  std::uint64_t scrolls() const { return scrolls_; }

  void clear(Attribute attribute);
  // Off-screen positions are ignored: the cursor stays where it was.
  void move_cursor(Position position);
  Sound write_painted(std::uint8_t character, Attribute attribute);
  Sound write_keeping_colours(std::uint8_t character, Attribute blank_attribute);
  // Changes one cell's character in place, keeping its colours and the cursor.
  void set_character(Position position, std::uint8_t character);

 private:
  Cell& cell_at(Position position);
  void put(std::uint8_t character, const Attribute* attribute, Attribute blank_attribute);
  void advance_column(Attribute blank_attribute);
  void line_down(Attribute blank_attribute);
  void scroll_up_one_row(Attribute blank_attribute);

  Cells cells_{};
  Position cursor_{};
  std::uint64_t version_ = 0;
  std::uint64_t scrolls_ = 0;
};

}  // namespace addressbook
