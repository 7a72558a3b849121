// Any bytes as a vCard file.
#include "exchange/vcard_reader.h"
#include "fuzz/contact_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  addressbook::fuzzing::check_reader<addressbook::VcardReader>(data, size);
  return 0;
}
