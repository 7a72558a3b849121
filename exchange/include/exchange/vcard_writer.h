#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace addressbook {

// One table entry (code page bytes) as a vCard 4.0: FN with the name, N with its last word as
// the family name and the words before as the given name, ADR with the address as its street,
// TEL with the number, and the UID given, written as it is (an export's "urn:uuid:" and its
// entry_uid, a sync's random UUID), so it must need no escape. Lines end in CR LF and are
// folded to at most 75 bytes, never inside a UTF-8 character.
std::string vcard_of_entry(std::string_view name, std::string_view address, std::int64_t phone,
                           std::string_view uid);

// N's value for a name in code page bytes: the last word of the name is taken as the family
// name and the words before it as the given name, as the name has no structure of its own;
// neither keeps the blanks around it.
std::string vcard_structured_name(std::string_view name);

// A text value with backslash, comma, semicolon and line break escaped.
std::string escape_vcard_text(std::string_view text);

// A logical line folded to lines of at most 75 bytes, each ending in CR LF.
std::string fold_vcard_line(std::string_view line);

}  // namespace addressbook
