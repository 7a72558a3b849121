#include "console/screen_model.h"

#include <algorithm>
#include <cassert>
#include <ostream>

namespace addressbook {

namespace {
constexpr int kTabWidth = 8;
}

std::ostream& operator<<(std::ostream& out, Position position) {
  return out << '(' << position.column << ", " << position.row << ')';
}

const Cell& ScreenModel::cell(Position position) const {
  assert(on_screen(position));
  return cells_[static_cast<std::size_t>((position.row - 1) * kColumns + position.column - 1)];
}

Cell& ScreenModel::cell_at(Position position) {
  return const_cast<Cell&>(static_cast<const ScreenModel&>(*this).cell(position));
}

void ScreenModel::clear(Attribute attribute) {
  cells_.fill(Cell{' ', attribute});
  cursor_ = Position{1, 1};
  ++version_;
}

void ScreenModel::move_cursor(Position position) {
  if (!on_screen(position)) return;
  cursor_ = position;
  ++version_;
}

void ScreenModel::set_character(Position position, std::uint8_t character) {
  if (!on_screen(position)) return;
  cell_at(position).character = character;
  ++version_;
}

ScreenModel::Sound ScreenModel::write_painted(std::uint8_t character, Attribute attribute) {
  switch (character) {
    case kBell:
      return Sound::bell;
    case kBackspace:
      cursor_.column = std::max(1, cursor_.column - 1);
      break;
    case kLineFeed:
      line_down(attribute);
      break;
    case kCarriageReturn:
      cursor_.column = 1;
      break;
    default:
      put(character, &attribute, attribute);
      return Sound::none;
  }
  ++version_;
  return Sound::none;
}

ScreenModel::Sound ScreenModel::write_keeping_colours(std::uint8_t character,
                                                      Attribute blank_attribute) {
  switch (character) {
    case kBell:
      return Sound::bell;
    case kBackspace:
      cursor_.column = std::max(1, cursor_.column - 1);
      break;
    case kLineFeed:
      cursor_.column = 1;
      line_down(blank_attribute);
      break;
    case kCarriageReturn:
      cursor_.column = 1;
      break;
    case kTab: {
      const int stop = ((cursor_.column - 1) / kTabWidth + 1) * kTabWidth + 1;
      while (cursor_.column < stop && cursor_.column <= kColumns) {
        put(' ', nullptr, blank_attribute);
        if (cursor_.column == 1) break;  // wrapped past column 80
      }
      return Sound::none;
    }
    default:
      put(character, nullptr, blank_attribute);
      return Sound::none;
  }
  ++version_;
  return Sound::none;
}

void ScreenModel::put(std::uint8_t character, const Attribute* attribute,
                      Attribute blank_attribute) {
  Cell& target = cell_at(cursor_);
  target.character = character;
  if (attribute != nullptr) target.attribute = *attribute;
  advance_column(blank_attribute);
  ++version_;
}

void ScreenModel::advance_column(Attribute blank_attribute) {
  if (cursor_.column < kColumns) {
    ++cursor_.column;
    return;
  }
  cursor_.column = 1;
  line_down(blank_attribute);
}

void ScreenModel::line_down(Attribute blank_attribute) {
  if (cursor_.row < kRows) {
    ++cursor_.row;
  } else {
    scroll_up_one_row(blank_attribute);
  }
}

void ScreenModel::scroll_up_one_row(Attribute blank_attribute) {
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{' ', blank_attribute});
  ++scrolls_;
}

}  // namespace addressbook
