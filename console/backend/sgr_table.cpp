#include "console/backend/sgr_table.h"

#include "console/attribute.h"

namespace addressbook {

void fill_sgr_table(const Palette& palette, const SgrPieces& pieces,
                    std::array<AttributeSgr, 256>& table) {
  for (std::size_t attribute = 0; attribute < table.size(); ++attribute) {
    const auto byte = static_cast<Attribute>(attribute);
    const AttributeLook& look = palette.looks[attribute];
    AttributeSgr& sgr = table[attribute];
    sgr.length = 0;
    sgr.append(pieces.plain);
    if (look.bold) sgr.append(pieces.bold);
    if (look.blink) sgr.append(pieces.blink);
    sgr.append(pieces.foreground[static_cast<std::size_t>(foreground_of(byte))]);
    sgr.append(pieces.background[static_cast<std::size_t>(background_of(byte))]);
  }
}

}  // namespace addressbook
