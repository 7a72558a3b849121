// Any bytes as a CSV file.
#include "exchange/csv_reader.h"
#include "fuzz/contact_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  addressbook::fuzzing::check_reader<addressbook::CsvReader>(data, size);
  return 0;
}
