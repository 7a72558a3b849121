#include "exchange/csv_writer.h"

#include "text/cp437.h"

namespace addressbook {

std::string csv_header() {
  return "name,address,phone\r\n";
}

std::string csv_field(std::string_view text) {
  // Blanks at either end are kept by the standard, but many readers trim them unless quoted.
  const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quoted) {
    return std::string(text);
  }
  std::string field = "\"";
  for (const char byte : text) {
    if (byte == '"') {
      field.push_back('"');
    }
    field.push_back(byte);
  }
  field.push_back('"');
  return field;
}

std::string csv_row_of_entry(std::string_view name, std::string_view address, std::int64_t phone) {
  return csv_field(glyphs_as_utf8(name)) + ',' + csv_field(glyphs_as_utf8(address)) + ',' +
         std::to_string(phone) + "\r\n";
}

}  // namespace addressbook
