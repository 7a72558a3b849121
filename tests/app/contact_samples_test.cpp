// One table over the sample files in tests/exchange/samples, made after what each program's
// documentation says it writes or written by the program itself: what the import stores of
// each, and every line it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "tests/app/run_contacts.h"

namespace addressbook::testing {
namespace {

struct SampleCase {
  const char* file;
  std::string records;  // the database the import writes
  std::string report;   // its lines on standard error, each without "addressbook: "
};

const SampleCase kSamples[] = {
    {"ios.vcf",
     "John Appleseed\t1 Infinite Loop, Cupertino, CA, 95014, United States\t14085555270\r\nLukasz "
     "Wr\242bel\t-\t221123456\r\nAnna Odeg\206rd\tKarl Johans gate 1, Oslo, 0154, "
     "Norway\t4791234567\r\n",
     "ios.vcf:1: \"John Appleseed\": kept the mobile number 14085555270; left out 555-1234 (home)\n"
     "ios.vcf:1: \"John Appleseed\": the leading + of +1 (408) 555-5270 is not kept\n"
     "ios.vcf:17: \"\305\201ukasz Wr\303\263bel\": the name \"\305\201ukasz Wr\303\263bel\" is "
     "stored as \"Lukasz Wr\303\263bel\" (code page 437 has no \305\201)\n"
     "ios.vcf:17: \"\305\201ukasz Wr\303\263bel\": no address: stored as \"-\"\n"
     "ios.vcf:17: \"\305\201ukasz Wr\303\263bel\": the leading 0 of 0221 123456 is not kept\n"
     "ios.vcf:25: \"Anna \303\230deg\303\245rd\": the name \"Anna \303\230deg\303\245rd\" is "
     "stored as \"Anna Odeg\303\245rd\" (code page 437 has no \303\230)\n"
     "ios.vcf:25: \"Anna \303\230deg\303\245rd\": kept the mobile number 4791234567; left out 22 "
     "33 44 55 (work)\n"
     "ios.vcf:25: \"Anna \303\230deg\303\245rd\": the leading + of +47 912 34 567 is not kept\n"
     "ios.vcf: the table has no place for ORG (1 contact), EMAIL (1 contact), PHOTO (1 contact), "
     "BDAY (1 contact)\n"
     "3 contacts found: 0 stored exactly, 3 stored with losses, 0 left out\n"},
    {"android.vcf",
     "J\201rgen M\201ller\tHauptstra\341e 1, K\224ln, 50667, "
     "Deutschland\t491711234567\r\nMing\t-\t13812345678\r\nzhang san\t-\t15888888888\r\n",
     "android.vcf:1: \"J\303\274rgen M\303\274ller\": kept the mobile number 491711234567; left "
     "out 0221 123456 (home)\n"
     "android.vcf:1: \"J\303\274rgen M\303\274ller\": the leading + of +49 171 1234567 is not "
     "kept\n"
     "android.vcf:15: \"Ming\": no address: stored as \"-\"\n"
     "android.vcf:21: \"\345\274\240\344\270\211\": the name \"\345\274\240\344\270\211\" is "
     "stored as \"zhang san\" (code page 437 has no \345\274\240, \344\270\211: written in "
     "Latin letters)\n"
     "android.vcf:21: \"\345\274\240\344\270\211\": no address: stored as \"-\"\n"
     "android.vcf: the table has no place for EMAIL (2 contacts), PHOTO (1 contact)\n"
     "3 contacts found: 0 stored exactly, 3 stored with losses, 0 left out\n"},
    {"google.vcf",
     "Ann Smith\t12 Hill St, Springfield, IL, 62701, US\t5551234567\r\nZo\211 G\201nd\201z\tFlat "
     "2, Baker St 5, London, NW1 6XE, UK\t902125551234\r\n",
     "google.vcf:12: \"Zo\303\253 \304\236\303\274nd\303\274z\": the name \"Zo\303\253 "
     "\304\236\303\274nd\303\274z\" is stored as \"Zo\303\253 G\303\274nd\303\274z\" (code page "
     "437 has no \304\236)\n"
     "google.vcf:12: \"Zo\303\253 \304\236\303\274nd\303\274z\": the leading + of +90 212 555 12 "
     "34 is not kept\n"
     "google.vcf: the table has no place for EMAIL (1 contact), URL (1 contact), CATEGORIES (2 "
     "contacts), NOTE (1 contact)\n"
     "2 contacts found: 1 stored exactly, 1 stored with losses, 0 left out\n"},
    {"outlook.vcf",
     "J\201rgen M\201ller\tDomstra\341e 1\\Hinterhaus, K\224ln, 50668, "
     "Deutschland\t1715550100\r\nSe\240n O'Neill\t4 Quay St;Unit 2, Galway, H91, "
     "Ireland\t5550199\r\n",
     "outlook.vcf:1: \"J\303\274rgen M\303\274ller\": kept the mobile number 1715550100; left out "
     "+49 221 555 0100 (work)\n"
     "outlook.vcf:1: \"J\303\274rgen M\303\274ller\": the leading 0 of 0171 5550100 is not kept\n"
     "outlook.vcf:13: \"Se\303\241n O\342\200\231Neill\": the name \"Se\303\241n "
     "O\342\200\231Neill\" is stored as \"Se\303\241n O'Neill\" (code page 437 has no "
     "\342\200\231)\n"
     "outlook.vcf: the table has no place for ORG (1 contact), EMAIL (1 contact)\n"
     "2 contacts found: 0 stored exactly, 2 stored with losses, 0 left out\n"},
    {"google.csv",
     "Ann Smith\t12 Hill St, Springfield, IL 62701\t15551234567\r\nBob Jones\t1 Main Rd, London, "
     "SW1A 1AA, UK\t2079460958\r\n",
     "google.csv:2: \"Ann Smith\": kept the mobile number 15551234567; left out +1 555 765 4321 "
     "(mobile), 555-0000 (home)\n"
     "google.csv:2: \"Ann Smith\": the leading + of +1 555 123 4567 is not kept\n"
     "google.csv:4: \"Bob Jones\": the leading 0 of 020 7946 0958 is not kept\n"
     "google.csv: the table has no place for Group Membership (2 contacts), E-mail 1 - Type (1 "
     "contact), E-mail 1 - Value (1 contact)\n"
     "2 contacts found: 0 stored exactly, 2 stored with losses, 0 left out\n"},
    {"google_new.csv",
     "Carol Ann Lee\t5 Oak Ave, Boston, MA 02108\t5559876543\r\nDave O'Brien\t-\t5552223333\r\n",
     "google_new.csv:4: \"Dave O'Brien\": no address: stored as \"-\"\n"
     "google_new.csv: the table has no place for Labels (2 contacts), Birthday (1 contact)\n"
     "2 contacts found: 1 stored exactly, 1 stored with losses, 0 left out\n"},
    {"outlook.csv",
     "Ren\202e Lef\212vre\t3 Rue de la Paix, Paris, 75002, France\t33612345678\r\nFrank Ormsby\t1 "
     "Example Way, Redmond, WA, 98052, United States of America\t4255550100\r\n",
     "outlook.csv:2: \"Ren\303\251e Lef\303\250vre\": kept the mobile number 33612345678; left out "
     "+33 1 23 45 67 89 (work)\n"
     "outlook.csv:2: \"Ren\303\251e Lef\303\250vre\": the leading + of +33 6 12 34 56 78 is not "
     "kept\n"
     "outlook.csv: the table has no place for Anniversary (2 contacts), Birthday (2 contacts), "
     "E-mail Address (1 contact), E-mail Type (1 contact), E-mail Display Name (1 contact), Gender "
     "(2 contacts), Priority (2 contacts), Private (2 contacts), Sensitivity (2 contacts), Title "
     "(1 contact), Suffix (1 contact), Company (1 contact)\n"
     "2 contacts found: 1 stored exactly, 1 stored with losses, 0 left out\n"},
    {"thunderbird.csv",
     "Eve Adams\t7 Elm St, Apt 3, Portland, OR, 97201, USA\t5550101\r\nGrzegorz "
     "Brzeczyszcz\tWarszawa, Polska\t48601234567\r\n",
     "thunderbird.csv:3: \"Grzegorz Brz\304\231czyszczykiewicz\": the name \"Grzegorz "
     "Brz\304\231czyszczykiewicz\" is stored as \"Grzegorz Brzeczyszcz\" (code page 437 has no "
     "\304\231)\n"
     "thunderbird.csv:3: \"Grzegorz Brz\304\231czyszczykiewicz\": the name is cut to its first 20 "
     "characters: \"Grzegorz Brzeczyszcz\"\n"
     "thunderbird.csv:3: \"Grzegorz Brz\304\231czyszczykiewicz\": kept the mobile number "
     "48601234567; left out 22 123 45 67 (home)\n"
     "thunderbird.csv:3: \"Grzegorz Brz\304\231czyszczykiewicz\": the leading + of +48 601 234 567 "
     "is not kept\n"
     "thunderbird.csv: the table has no place for Primary Email (1 contact), Notes (1 contact)\n"
     "2 contacts found: 1 stored exactly, 1 stored with losses, 0 left out\n"},
    {"semicolon.csv",
     "Hans Meier\tBahnhofstr. 5, Z\201rich, 8001\t1701234567\r\nPetra Schulz\tSeeweg 2, Bern, "
     "3000\t41791234567\r\n",
     "semicolon.csv:2: \"Hans Meier\": the leading 0 of 0170 1234567 is not kept\n"
     "semicolon.csv:3: \"Petra Schulz\": the leading + of +41 79 123 45 67 is not kept\n"
     "2 contacts found: 0 stored exactly, 2 stored with losses, 0 left out\n"},
    {"cr_only.csv", "Ann\tHill\t5551234\r\nBob\tDale, Town\t5559876\r\n",
     "2 contacts found: 2 stored exactly, 0 stored with losses, 0 left out\n"},
    // Written by the programs their names begin with (Evolution's vCard writer, abook, Perl's
    // Text::vCard, python3-vobject, Python's csv module in Outlook's layout); the last three
    // by hand, as older phones and servers write them.
    {"evolution21_street_semicolon.vcf", "Ann Hill\t1 High St; Flat 2, Leeds, LS1, UK\t5550018\r\n",
     "1 contact found: 1 stored exactly, 0 stored with losses, 0 left out\n"},
    {"abook_street_semicolon.vcf", "Ann Hill\t1 High St; Flat 2, Leeds, LS1, UK\t5550018\r\n",
     "1 contact found: 1 stored exactly, 0 stored with losses, 0 left out\n"},
    {"evolution30_many_phones.vcf", "Bob Work\t2 Mill Rd, York\t5559999\r\n",
     "evolution30_many_phones.vcf:1: \"Bob Work\": kept the mobile number 5559999; left out "
     "5550000 (work), 5550001 (work), 5550002 (work), 5550003 (work), 5550004 (work), 5550005 "
     "(work), 5550006 (work), 5550007 (work), 5550008 (work), 5550009 (work), 5550010 (work), "
     "5550011 (work), 5550012 (work), 5550013 (work), 5550014 (work), 5550015 (work)\n"
     "1 contact found: 0 stored exactly, 1 stored with losses, 0 left out\n"},
    {"evolution30_sip_phone.vcf", "Alice Sip\t-\t5550018\r\n",
     "evolution30_sip_phone.vcf:1: \"Alice Sip\": no address: stored as \"-\"\n"
     "evolution30_sip_phone.vcf:1: \"Alice Sip\": kept the number 5550018; left out "
     "sip:alice@example.com (other)\n"
     "1 contact found: 0 stored exactly, 1 stored with losses, 0 left out\n"},
    {"perl_text_vcard_han.vcf", "wang xiao ming\t-\t5550018\r\n",
     "perl_text_vcard_han.vcf:1: \"\347\216\213\345\260\217\346\230\216\": the name "
     "\"\347\216\213\345\260\217\346\230\216\" is stored as \"wang xiao ming\" (code page 437 has "
     "no \347\216\213, \345\260\217, \346\230\216: written in Latin letters)\n"
     "perl_text_vcard_han.vcf:1: \"\347\216\213\345\260\217\346\230\216\": no address: stored as "
     "\"-\"\n"
     "perl_text_vcard_han.vcf:1: \"\347\216\213\345\260\217\346\230\216\": kept the number "
     "5550018; left out n/a (other)\n"
     "1 contact found: 0 stored exactly, 1 stored with losses, 0 left out\n"},
    {"vobject_number_twice.vcf", "Carol Twice\t-\t5550018\r\n",
     "vobject_number_twice.vcf:1: \"Carol Twice\": no address: stored as \"-\"\n"
     "1 contact found: 0 stored exactly, 1 stored with losses, 0 left out\n"},
    {"vobject_blanks.vcf", "Dora Base\t3 Low Rd, Hull\t5550018\r\n",
     "vobject_blanks.vcf:1: \"Dora Base\": the blanks around the address (or its parts) are not "
     "kept: stored as \"3 Low Rd, Hull\"\n"
     "1 contact found: 0 stored exactly, 1 stored with losses, 0 left out\n"},
    {"python_outlook_primary.csv", "Hana Ito\t9 Bay Rd, Kobe, 650\t5555270\r\n",
     "1 contact found: 1 stored exactly, 0 stored with losses, 0 left out\n"},
    {"evolution30_cyrillic.vcf", "Ivan Petrov\t-\t5550018\r\n",
     "evolution30_cyrillic.vcf:1: \"\320\230\320\262\320\260\320\275 "
     "\320\237\320\265\321\202\321\200\320\276\320\262\": the name "
     "\"\320\230\320\262\320\260\320\275 \320\237\320\265\321\202\321\200\320\276\320\262\" is "
     "stored as \"Ivan Petrov\" (code page 437 has no \320\230, \320\262, \320\260, \320\275, "
     "\320\237, \320\265, \321\202, \321\200: written in Latin letters)\n"
     "evolution30_cyrillic.vcf:1: \"\320\230\320\262\320\260\320\275 "
     "\320\237\320\265\321\202\321\200\320\276\320\262\": no address: stored as \"-\"\n"
     "1 contact found: 0 stored exactly, 1 stored with losses, 0 left out\n"},
    {"charsets.vcf",
     "Ivan Petrov\t-\t5550018\r\nJo? Smith\t-\t5550019\r\nJane Doe\t1 Main St, Ripon\t5550020\r\n",
     "charsets.vcf:1: \"\320\230\320\262\320\260\320\275 "
     "\320\237\320\265\321\202\321\200\320\276\320\262\": the name "
     "\"\320\230\320\262\320\260\320\275 \320\237\320\265\321\202\321\200\320\276\320\262\" is "
     "stored as \"Ivan Petrov\" (code page 437 has no \320\230, \320\262, \320\260, \320\275, "
     "\320\237, \320\265, \321\202, \321\200: written in Latin letters)\n"
     "charsets.vcf:1: \"\320\230\320\262\320\260\320\275 "
     "\320\237\320\265\321\202\321\200\320\276\320\262\": no address: stored as \"-\"\n"
     "charsets.vcf:6: \"Jo\357\277\275 Smith\": the name \"Jo\357\277\275 Smith\" is stored as "
     "\"Jo? Smith\" (nothing here reads the character set \"X-NOWHERE\", so only its ASCII letters "
     "are kept)\n"
     "charsets.vcf:6: \"Jo\357\277\275 Smith\": no address: stored as \"-\"\n"
     "3 contacts found: 1 stored exactly, 2 stored with losses, 0 left out\n"},
    {"silent_drops.vcf", "Eve Label\t4 Quay St, Bristol\t5550021\r\nAgent Frank\t-\t5550022\r\n",
     "silent_drops.vcf:7: \"Agent Frank\": no address: stored as \"-\"\n"
     "silent_drops.vcf:7: \"Agent Frank\": the card inside it at line 11 is not read\n"
     "silent_drops.vcf:7: \"Agent Frank\": line 18 is no property, so it is not read: \"broken "
     "line\"\n"
     "silent_drops.vcf: the table has no place for NOTE (1 contact)\n"
     "2 contacts found: 1 stored exactly, 1 stored with losses, 0 left out\n"},
    {"blanks.csv", "Ann Hill\t12 Hill St\t5550018\r\n",
     "blanks.csv:2: \"Ann Hill\": the blanks around the name (or its parts) are not kept: stored "
     "as \"Ann Hill\"\n"
     "blanks.csv:2: \"Ann Hill\": the blanks around the address (or its parts) are not kept: "
     "stored as \"12 Hill St\"\n"
     "1 contact found: 0 stored exactly, 1 stored with losses, 0 left out\n"},
};

// The report without "addressbook: " and the samples' folder before each line.
std::string report_of(const std::string& err, const std::string& folder) {
  std::string report;
  std::size_t start = 0;
  while (start < err.size()) {
    const std::size_t end = std::min(err.find('\n', start), err.size() - 1);
    std::string_view line = std::string_view(err).substr(start, end + 1 - start);
    start = end + 1;
    if (line.starts_with("addressbook: ")) line.remove_prefix(13);
    if (line.starts_with(folder)) line.remove_prefix(folder.size());
    report.append(line);
  }
  return report;
}

TEST(ContactSamples, EachStoresWhatFitsAndReportsEveryLoss) {
  const std::string folder = std::string(ADDRESSBOOK_CONTACT_SAMPLES) + "/";
  for (const SampleCase& sample : kSamples) {
    // The last line: "3 contacts found: 1 stored exactly, ...".
    const std::string summary =
        sample.report.substr(sample.report.rfind('\n', sample.report.size() - 2) + 1);
    const std::size_t found = std::stoul(summary);
    const std::size_t exactly = std::stoul(summary.substr(summary.find(": ") + 2));
    const Outcome outcome = run({"import", folder + sample.file});
    EXPECT_EQ(outcome.status, found == exactly ? 0 : 1) << sample.file;
    EXPECT_EQ(outcome.out, sample.records) << sample.file;
    EXPECT_EQ(report_of(outcome.err, folder), sample.report) << sample.file;

    // --exact stores only the contacts the summary counts as stored exactly.
    const Outcome exact = run({"import", "--exact", folder + sample.file});
    EXPECT_EQ(static_cast<std::size_t>(std::count(exact.out.begin(), exact.out.end(), '\n')),
              exactly)
        << sample.file;
  }
}

}  // namespace
}  // namespace addressbook::testing
