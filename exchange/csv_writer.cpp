#include "exchange/csv_writer.h"

#include "exchange/code_page_text.h"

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
  return csv_field(utf8_from_code_page(name)) + ',' + csv_field(utf8_from_code_page(address)) +
         ',' + std::to_string(phone) + "\r\n";
}

}  // namespace addressbook
