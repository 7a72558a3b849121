// One table over the sample files in tests/exchange/samples, made after what each program's
// documentation says it writes: what the import stores of each, and every line it reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/run_contacts.h"

namespace addressbook::testing {
namespace {

struct SampleCase {
  const char* file;
  std::string records;              // the database the import writes
  std::vector<std::string> report;  // its lines on standard error, without "addressbook: "
};

const SampleCase kSamples[] = {
    {"ios.vcf",
     "John Appleseed\t1 Infinite Loop, Cupertino, CA, 95014, United States\t14085555270\r\nLukasz "
     "Wr\xA2"
     "bel\t-\t221123456\r\nAnna Odeg\x86rd\tKarl Johans gate 1, Oslo, 0154, Norway\t4791234567\r\n",
     {"ios.vcf:1: \"John Appleseed\": kept the mobile number 14085555270; left out 555-1234 (home)",
      "ios.vcf:1: \"John Appleseed\": the leading + of +1 (408) 555-5270 is not kept",
      "ios.vcf:17: \"\xC5\x81ukasz Wr\xC3\xB3"
      "bel\": the name \"\xC5\x81ukasz Wr\xC3\xB3"
      "bel\" is stored as \"Lukasz Wr\xC3\xB3"
      "bel\" (code page 437 has no \xC5\x81)",
      "ios.vcf:17: \"\xC5\x81ukasz Wr\xC3\xB3"
      "bel\": no address: stored as \"-\"",
      "ios.vcf:17: \"\xC5\x81ukasz Wr\xC3\xB3"
      "bel\": the leading 0 of 0221 123456 is not kept",
      "ios.vcf:25: \"Anna \xC3\x98"
      "deg\xC3\xA5rd\": the name \"Anna \xC3\x98"
      "deg\xC3\xA5rd\" is stored as \"Anna Odeg\xC3\xA5rd\" (code page 437 has no \xC3\x98)",
      "ios.vcf:25: \"Anna \xC3\x98"
      "deg\xC3\xA5rd\": kept the mobile number 4791234567; left out 22 33 44 55 (work)",
      "ios.vcf:25: \"Anna \xC3\x98"
      "deg\xC3\xA5rd\": the leading + of +47 912 34 567 is not kept",
      "ios.vcf: the table has no place for ORG (1 contact), EMAIL (1 contact), PHOTO (1 contact), "
      "BDAY (1 contact)",
      "3 contacts found: 0 stored exactly, 3 stored with losses, 0 left out"}},
    {"android.vcf",
     "J\x81rgen M\x81ller\tHauptstra\xE1"
     "e 1, K\x94ln, 50667, "
     "Deutschland\t491711234567\r\nMing\t-\t13812345678\r\n??\t-\t15888888888\r\n",
     {"android.vcf:1: \"J\xC3\xBCrgen M\xC3\xBCller\": kept the mobile number 491711234567; left "
      "out 0221 123456 (home)",
      "android.vcf:1: \"J\xC3\xBCrgen M\xC3\xBCller\": the leading + of +49 171 1234567 is not "
      "kept",
      "android.vcf:15: \"Ming\": no address: stored as \"-\"",
      "android.vcf:21: \"\xE5\xBC\xA0\xE4\xB8\x89\": the name \"\xE5\xBC\xA0\xE4\xB8\x89\" is "
      "stored as \"??\" (code page 437 has no \xE5\xBC\xA0, \xE4\xB8\x89)",
      "android.vcf:21: \"\xE5\xBC\xA0\xE4\xB8\x89\": no address: stored as \"-\"",
      "android.vcf: the table has no place for EMAIL (2 contacts), PHOTO (1 contact)",
      "3 contacts found: 0 stored exactly, 3 stored with losses, 0 left out"}},
    {"google.vcf",
     "Ann Smith\t12 Hill St, Springfield, IL, 62701, US\t5551234567\r\nZo\x89 G\x81nd\x81z\tFlat "
     "2, Baker St 5, London, NW1 6XE, UK\t902125551234\r\n",
     {"google.vcf:12: \"Zo\xC3\xAB \xC4\x9E\xC3\xBCnd\xC3\xBCz\": the name \"Zo\xC3\xAB "
      "\xC4\x9E\xC3\xBCnd\xC3\xBCz\" is stored as \"Zo\xC3\xAB G\xC3\xBCnd\xC3\xBCz\" (code page "
      "437 has no \xC4\x9E)",
      "google.vcf:12: \"Zo\xC3\xAB \xC4\x9E\xC3\xBCnd\xC3\xBCz\": the leading + of +90 212 555 12 "
      "34 is not kept",
      "google.vcf: the table has no place for EMAIL (1 contact), URL (1 contact), CATEGORIES (2 "
      "contacts), NOTE (1 contact)",
      "2 contacts found: 1 stored exactly, 1 stored with losses, 0 left out"}},
    {"outlook.vcf",
     "J\x81rgen M\x81ller\tDomstra\xE1"
     "e 1\\Hinterhaus, K\x94ln, 50668, Deutschland\t1715550100\r\nSe\xA0n O'Neill\t4 Quay St;Unit "
     "2, Galway, H91, Ireland\t5550199\r\n",
     {"outlook.vcf:1: \"J\xC3\xBCrgen M\xC3\xBCller\": kept the mobile number 1715550100; left out "
      "+49 221 555 0100 (work)",
      "outlook.vcf:1: \"J\xC3\xBCrgen M\xC3\xBCller\": the leading 0 of 0171 5550100 is not kept",
      "outlook.vcf:13: \"Se\xC3\xA1n O\xE2\x80\x99Neill\": the name \"Se\xC3\xA1n "
      "O\xE2\x80\x99Neill\" is stored as \"Se\xC3\xA1n O'Neill\" (code page 437 has no "
      "\xE2\x80\x99)",
      "outlook.vcf: the table has no place for ORG (1 contact), EMAIL (1 contact)",
      "2 contacts found: 0 stored exactly, 2 stored with losses, 0 left out"}},
    {"google.csv",
     "Ann Smith\t12 Hill St, Springfield, IL 62701\t15551234567\r\nBob Jones\t1 Main Rd, London, "
     "SW1A 1AA, UK\t2079460958\r\n",
     {"google.csv:2: \"Ann Smith\": kept the mobile number 15551234567; left out +1 555 765 4321 "
      "(mobile), 555-0000 (home)",
      "google.csv:2: \"Ann Smith\": the leading + of +1 555 123 4567 is not kept",
      "google.csv:4: \"Bob Jones\": the leading 0 of 020 7946 0958 is not kept",
      "google.csv: the table has no place for Group Membership (2 contacts), E-mail 1 - Type (1 "
      "contact), E-mail 1 - Value (1 contact)",
      "2 contacts found: 0 stored exactly, 2 stored with losses, 0 left out"}},
    {"google_new.csv",
     "Carol Ann Lee\t5 Oak Ave, Boston, MA 02108\t5559876543\r\nDave O'Brien\t-\t5552223333\r\n",
     {"google_new.csv:4: \"Dave O'Brien\": no address: stored as \"-\"",
      "google_new.csv: the table has no place for Labels (2 contacts), Birthday (1 contact)",
      "2 contacts found: 1 stored exactly, 1 stored with losses, 0 left out"}},
    {"outlook.csv",
     "Ren\x82"
     "e Lef\x8Avre\t3 Rue de la Paix, Paris, 75002, France\t33612345678\r\nFrank Ormsby\t1 Example "
     "Way, Redmond, WA, 98052, United States of America\t4255550100\r\n",
     {"outlook.csv:2: \"Ren\xC3\xA9"
      "e Lef\xC3\xA8vre\": kept the mobile number 33612345678; left out +33 1 23 45 67 89 (work)",
      "outlook.csv:2: \"Ren\xC3\xA9"
      "e Lef\xC3\xA8vre\": the leading + of +33 6 12 34 56 78 is not kept",
      "outlook.csv: the table has no place for Anniversary (2 contacts), Birthday (2 contacts), "
      "E-mail Address (1 contact), E-mail Type (1 contact), E-mail Display Name (1 contact), "
      "Gender (2 contacts), Priority (2 contacts), Private (2 contacts), Sensitivity (2 contacts), "
      "Title (1 contact), Suffix (1 contact), Company (1 contact)",
      "2 contacts found: 1 stored exactly, 1 stored with losses, 0 left out"}},
    {"thunderbird.csv",
     "Eve Adams\t7 Elm St, Apt 3, Portland, OR, 97201, USA\t5550101\r\nGrzegorz "
     "Brzeczyszcz\tWarszawa, Polska\t48601234567\r\n",
     {"thunderbird.csv:3: \"Grzegorz Brz\xC4\x99"
      "czyszczykiewicz\": the name \"Grzegorz Brz\xC4\x99"
      "czyszczykiewicz\" is stored as \"Grzegorz Brzeczyszcz\" (code page 437 has no \xC4\x99)",
      "thunderbird.csv:3: \"Grzegorz Brz\xC4\x99"
      "czyszczykiewicz\": the name is cut to its first 20 characters: \"Grzegorz Brzeczyszcz\"",
      "thunderbird.csv:3: \"Grzegorz Brz\xC4\x99"
      "czyszczykiewicz\": kept the mobile number 48601234567; left out 22 123 45 67 (home)",
      "thunderbird.csv:3: \"Grzegorz Brz\xC4\x99"
      "czyszczykiewicz\": the leading + of +48 601 234 567 is not kept",
      "thunderbird.csv: the table has no place for Primary Email (1 contact), Notes (1 contact)",
      "2 contacts found: 1 stored exactly, 1 stored with losses, 0 left out"}},
    {"semicolon.csv",
     "Hans Meier\tBahnhofstr. 5, Z\x81rich, 8001\t1701234567\r\nPetra Schulz\tSeeweg 2, Bern, "
     "3000\t41791234567\r\n",
     {"semicolon.csv:2: \"Hans Meier\": the leading 0 of 0170 1234567 is not kept",
      "semicolon.csv:3: \"Petra Schulz\": the leading + of +41 79 123 45 67 is not kept",
      "2 contacts found: 0 stored exactly, 2 stored with losses, 0 left out"}},
    {"cr_only.csv",
     "Ann\tHill\t5551234\r\nBob\tDale, Town\t5559876\r\n",
     {"2 contacts found: 2 stored exactly, 0 stored with losses, 0 left out"}},
};

std::vector<std::string> report_lines(const std::string& err, const std::string& folder) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < err.size()) {
    const std::size_t end = err.find('\n', start);
    std::string line = err.substr(start, end - start);
    start = end == std::string::npos ? err.size() : end + 1;
    if (line.starts_with("addressbook: ")) line.erase(0, 13);
    if (line.starts_with(folder)) line.erase(0, folder.size());
    lines.push_back(line);
  }
  return lines;
}

TEST(ContactSamples, EachStoresWhatFitsAndReportsEveryLoss) {
  const std::string folder = std::string(ADDRESSBOOK_CONTACT_SAMPLES) + "/";
  for (const SampleCase& sample : kSamples) {
    // "3 contacts found: 1 stored exactly, ...".
    const std::string& summary = sample.report.back();
    const std::size_t found = std::stoul(summary);
    const std::size_t exactly = std::stoul(summary.substr(summary.find(": ") + 2));
    const Outcome outcome = run({"import", folder + sample.file});
    EXPECT_EQ(outcome.status, found == exactly ? 0 : 1) << sample.file;
    EXPECT_EQ(outcome.out, sample.records) << sample.file;
    EXPECT_EQ(report_lines(outcome.err, folder), sample.report) << sample.file;

    // --exact stores only the contacts the summary counts as stored exactly.
    const Outcome exact = run({"import", "--exact", folder + sample.file});
    std::size_t records = 0;
    for (std::size_t at = exact.out.find('\n'); at != std::string::npos;
         at = exact.out.find('\n', at + 1)) {
      ++records;
    }
    EXPECT_EQ(records, exactly) << sample.file;
  }
}

}  // namespace
}  // namespace addressbook::testing
