#pragma once

#include <string>
#include <vector>

namespace addressbook {

// A card as a writer ends and folds its lines, for every reader of lines to read alike.
struct LineSample {
  const char* what;
  std::vector<std::string> lines;  // its bytes, one logical line each, folds and ends included
  std::vector<std::string> texts;  // each as read: unfolded, soft breaks undone, no line end
  std::size_t address = 0;         // the line that holds the address
  std::string address_read;        // the address a reader reads there
  std::string address_patched;     // the line written in its place for the address "Sea Rd 1"
};

inline std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

inline std::vector<LineSample> line_samples() {
  return {
      {"iPhone 3.0: CR LF, folded at 75 bytes, once inside a UTF-8 letter",
       {"BEGIN:VCARD\r\n", "VERSION:3.0\r\n", "N:M\xC3\xBCller;J\xC3\xBCrgen;;;\r\n",
        "FN:J\xC3\r\n \xBCrgen M\xC3\xBCller\r\n",
        "item1.ADR;type=HOME;type=pref:;;Hauptstra\xC3\x9F\r\n e 1;Bonn;;53111;Germany\r\n",
        "NOTE:Met at the fair\\, spring 2024. Prefers calls after six in the evening o\r\n"
        " n weekdays.\r\n",
        "END:VCARD\r\n"},
       {"BEGIN:VCARD", "VERSION:3.0", "N:M\xC3\xBCller;J\xC3\xBCrgen;;;",
        "FN:J\xC3\xBCrgen M\xC3\xBCller",
        "item1.ADR;type=HOME;type=pref:;;Hauptstra\xC3\x9F"
        "e 1;Bonn;;53111;Germany",
        "NOTE:Met at the fair\\, spring 2024. Prefers calls after six in the evening on "
        "weekdays.",
        "END:VCARD"},
       4,
       "Hauptstra\xC3\x9F"
       "e 1, Bonn, 53111, Germany",
       "item1.ADR;type=HOME;type=pref:;;Sea Rd 1;;;;\r\n"},
      {"Android 4.0: LF alone",
       {"BEGIN:VCARD\n", "VERSION:4.0\n", "FN:Ann Lee\n",
        "ADR;TYPE=home:;;12 Hill St;Leeds;;LS1 4AP;UK\n",
        "TEL;VALUE=uri;TYPE=cell:tel:+44-113-496-0000\n", "END:VCARD\n"},
       {"BEGIN:VCARD", "VERSION:4.0", "FN:Ann Lee", "ADR;TYPE=home:;;12 Hill St;Leeds;;LS1 4AP;UK",
        "TEL;VALUE=uri;TYPE=cell:tel:+44-113-496-0000", "END:VCARD"},
       3,
       "12 Hill St, Leeds, LS1 4AP, UK",
       "ADR;TYPE=home:;;Sea Rd 1;;;;\n"},
      {"an old Mac's export: CR alone, folded with a tab",
       {"BEGIN:VCARD\r", "VERSION:3.0\r", "FN:Bo Be\r\trg\r", "ADR:;;Dale Rd 4;York;;;\r",
        "END:VCARD\r"},
       {"BEGIN:VCARD", "VERSION:3.0", "FN:Bo Berg", "ADR:;;Dale Rd 4;York;;;", "END:VCARD"},
       3,
       "Dale Rd 4, York",
       "ADR:;;Sea Rd 1;;;;\r"},
      {"a 2.1 phone: quoted-printable soft breaks, a blank after one kept",
       {"BEGIN:VCARD\r\n", "VERSION:2.1\r\n",
        "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=\r\n=FCrgen\r\n",
        "ADR;HOME;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:;;Hauptstra=DFe 1=\r\n"
        ";Bonn;;53111;\r\n",
        "NOTE;QUOTED-PRINTABLE:Ring after=\r\n six=0D=0Aor mail\r\n", "TEL;CELL:0171 2345678\r\n",
        "END:VCARD\r\n"},
       {"BEGIN:VCARD", "VERSION:2.1",
        "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen",
        "ADR;HOME;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:;;Hauptstra=DFe 1;Bonn;;53111;",
        "NOTE;QUOTED-PRINTABLE:Ring after six=0D=0Aor mail", "TEL;CELL:0171 2345678", "END:VCARD"},
       3,
       "Hauptstra\xC3\x9F"
       "e 1, Bonn, 53111",
       "ADR;HOME:;;Sea Rd 1;;;;\r\n"},
      {"a Windows export: a byte order mark, an empty line after the card",
       {"\xEF\xBB\xBF"
        "BEGIN:VCARD\r\n",
        "VERSION:2.1\r\n", "N:Lee;Ann\r\n", "FN:Ann Lee\r\n", "ADR;WORK;PREF:;;1 Main St;Leeds\r\n",
        "END:VCARD\r\n", "\r\n"},
       {"BEGIN:VCARD", "VERSION:2.1", "N:Lee;Ann", "FN:Ann Lee", "ADR;WORK;PREF:;;1 Main St;Leeds",
        "END:VCARD", ""},
       4,
       "1 Main St, Leeds",
       "ADR;WORK;PREF:;;Sea Rd 1;;;;\r\n"},
      {"converted twice: CR CR LF, so an empty line after each",
       {"BEGIN:VCARD\r", "\r\n", "VERSION:3.0\r", "\r\n", "FN:Eva\r", "\r\n",
        "ADR:;;Hill;Bonn;;;\r", "\r\n", "END:VCARD\r", "\r\n"},
       {"BEGIN:VCARD", "", "VERSION:3.0", "", "FN:Eva", "", "ADR:;;Hill;Bonn;;;", "", "END:VCARD",
        ""},
       6,
       "Hill, Bonn",
       "ADR:;;Sea Rd 1;;;;\r"},
      {"edited by hand: CR alone, then CR LF before an empty line that is folded on",
       {"BEGIN:VCARD\r", "VERSION:3.0\r", "FN:Eva\r", "ADR:;;Hill;Bonn;;;\r\n", "\n  folded\r",
        "END:VCARD\r"},
       {"BEGIN:VCARD", "VERSION:3.0", "FN:Eva", "ADR:;;Hill;Bonn;;;", " folded", "END:VCARD"},
       3,
       "Hill, Bonn",
       // The card's lines end in CR, but a CR alone before the LF that starts the next line
       // would make the two one line end.
       "ADR:;;Sea Rd 1;;;;\r\n"},
  };
}

}  // namespace addressbook
