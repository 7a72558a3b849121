// Any bytes as a vCard file, alone or behind the start of a card of each version.
#include <array>
#include <string_view>

#include "exchange/vcard_reader.h"
#include "fuzz/contact_fuzz.h"

namespace {

constexpr std::array<std::string_view, 3> kCardStarts = {
    "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:",
    "BEGIN:VCARD\rVERSION:3.0\rFN:",
    "BEGIN:VCARD\nVERSION:4.0\nitem1.TEL;TYPE=cell,pref:",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  addressbook::fuzzing::check_reader<addressbook::VcardReader>(data, size, kCardStarts);
  return 0;
}
