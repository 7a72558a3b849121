// Any bytes as a CSV file, alone or behind the first row of another program's export.
#include <array>
#include <string_view>

#include "exchange/csv_reader.h"
#include "fuzz/contact_fuzz.h"

namespace {

constexpr std::array<std::string_view, 5> kFirstRows = {
    "Name,Given Name,Family Name,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,"
    "Address 1 - Type,Address 1 - Formatted,Address 1 - Street,Address 1 - City\r\n",
    "First Name,Middle Name,Last Name,Phone 1 - Label,Phone 1 - Value,Address 1 - Label,"
    "Address 1 - Street,Address 1 - Extended Address,Address 1 - Postal Code\n",
    "\"Title\",\"First Name\",\"Last Name\",\"Business Street\",\"Business City\",\"Home Street\","
    "\"Home Street 2\",\"Home City\",\"Business Phone\",\"Home Phone\",\"Mobile Phone\","
    "\"Primary Phone\",\"E-mail Address\"\r\n",
    "\xEF\xBB\xBF"
    "First Name;Last Name;Display Name;Work Phone;Mobile Number;Home Address;Home Address2;"
    "Home ZipCode;Notes\r",
    "Full Name\tMobile\tHome Address\tFax\n",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  addressbook::fuzzing::check_reader<addressbook::CsvReader>(data, size, kFirstRows);
  return 0;
}
