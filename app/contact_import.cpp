#include "app/contact_import.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>

#include "dbfile/record_format.h"
#include "dbfile/save_file.h"
#include "exchange/contact_entry.h"
#include "exchange/csv_reader.h"
#include "exchange/latin_letters.h"
#include "exchange/vcard_reader.h"
#include "model/entry_table.h"

namespace addressbook {

namespace {

constexpr std::size_t kReadBytes = std::size_t{64} * 1024;
// More than an export of thousands of contacts with their photos takes: a larger file, such as
// a sparse one that claims a terabyte, is refused before it is read rather than read for hours.
constexpr std::uintmax_t kMostContactsBytes = std::uintmax_t{256} << 20U;
// The most names of unplaced fields one file's summary lists.
constexpr std::size_t kListedFields = 64;

std::string counted(std::size_t count, std::string_view thing) {
  return std::to_string(count) + ' ' + std::string(thing) + (count == 1 ? "" : "s");
}

// How many fields of each name without a place the contacts of one file had.
class UnplacedTally {
 public:
  void add(const Contact& contact) {
    for (const std::string& name : contact.unplaced) {
      auto found = std::find_if(counts_.begin(), counts_.end(),
                                [&name](const auto& entry) { return entry.first == name; });
      if (found != counts_.end()) {
        ++found->second;
      } else if (counts_.size() < kListedFields) {
        counts_.emplace_back(name, 1);
      } else {
        more_ = true;
      }
    }
  }
  bool empty() const { return counts_.empty(); }
  // "EMAIL (3 contacts), PHOTO (1 contact)".
  std::string listed() const {
    std::string text;
    for (const auto& [name, count] : counts_) {
      if (!text.empty()) text.append(", ");
      text.append(name + " (" + counted(count, "contact") + ')');
    }
    if (more_) text.append(", and more");
    return text;
  }

 private:
  std::vector<std::pair<std::string, std::size_t>> counts_;  // in the order first found
  bool more_ = false;                                        // names beyond the listed ones
};

// Whether a file's name says it is CSV, as ".csv" in any case does.
bool names_csv(std::string_view file) {
  constexpr std::string_view kSuffix = ".csv";
  if (file.size() < kSuffix.size()) return false;
  const std::string_view end = file.substr(file.size() - kSuffix.size());
  return std::equal(end.begin(), end.end(), kSuffix.begin(), [](char left, char right) {
    return std::tolower(static_cast<unsigned char>(left)) == right;
  });
}

// The contacts of every file in turn, turned into the table's entries.
class Importer {
 public:
  Importer(const ImportArguments& arguments, CommandStreams streams, std::size_t room)
      : arguments_(arguments),
        streams_(streams),
        room_(room),
        table_(std::make_unique<EntryTable>()) {}

  // False on a file that cannot be read as contacts, or holds none; that has been said.
  bool import_file(std::string_view file) {
    const ContactFormat format = arguments_.format != ContactFormat::unset ? arguments_.format
                                 : names_csv(file)                         ? ContactFormat::csv
                                                                           : ContactFormat::vcard;
    std::ifstream opened;
    std::istream* in = &streams_.in;
    const std::string name = file == "-" ? std::string("standard input") : std::string(file);
    if (file != "-") {
      std::error_code error;
      if (std::filesystem::is_directory(std::filesystem::path(file), error)) {
        say(streams_, name + ": is a folder, not a file of contacts");
        return false;
      }
      const std::uintmax_t size =
          std::filesystem::is_regular_file(std::filesystem::path(file), error)
              ? std::filesystem::file_size(std::filesystem::path(file), error)
              : 0;
      if (!error && size > kMostContactsBytes) {
        say(streams_, name +
                          ": is larger than 256 MiB, more than a file of contacts holds, so it "
                          "was not read");
        return false;
      }
      errno = 0;
      opened.open(std::string(file), std::ios::binary);
      if (!opened) {
        const int why = errno;
        say(streams_, name + ": cannot open the file" +
                          (why != 0 ? " (" + std::string(std::strerror(why)) + ")" : ""));
        return false;
      }
      in = &opened;
    }
    const std::size_t found_before = found_;
    UnplacedTally unplaced;
    const bool read = format == ContactFormat::csv ? read_all<CsvReader>(*in, name, unplaced)
                                                   : read_all<VcardReader>(*in, name, unplaced);
    if (!read) {
      // Standard input has no name to tell CSV by.
      if (file == "-" && arguments_.format == ContactFormat::unset &&
          read_failure(streams_).empty()) {
        say(streams_, name + " was read as vCard; CSV on standard input needs --format csv");
      }
      return false;
    }
    if (found_ == found_before) {
      say(streams_, name + " holds no contacts");
      return false;
    }
    if (!unplaced.empty()) {
      say(streams_, name + ": the table has no place for ", unplaced.listed());
    }
    return true;
  }

  // The one line that ends the report.
  void summarise() const {
    say(streams_, counted(found_, "contact") + " found: " + std::to_string(exact_) +
                      " stored exactly, " + std::to_string(with_losses_) + " stored with losses, " +
                      std::to_string(left_out_) + " left out");
  }

  const EntryTable& table() const { return *table_; }
  bool all_exact() const { return exact_ == found_; }

 private:
  template <typename Reader>
  bool read_all(std::istream& in, const std::string& name, UnplacedTally& unplaced) {
    Reader reader;
    std::vector<char> chunk(kReadBytes);
    bool good = true;
    while (good && in) {
      in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      const auto count = static_cast<std::size_t>(in.gcount());
      if (count == 0) break;
      good = reader.feed(std::string_view(chunk.data(), count));
      take_all(reader, name, unplaced);
    }
    // Standard input's reader keeps why its bytes ended early: that end is no end of the file.
    if (const std::string why = &in == &streams_.in ? read_failure(streams_) : std::string();
        !why.empty()) {
      say(streams_, "cannot read " + name + ": " + why);
      return false;
    }
    if (in.bad()) {
      say(streams_, name + ": a read failed");
      return false;
    }
    if (good) {
      good = reader.finish();
      take_all(reader, name, unplaced);
    }
    if (!good) {
      const ReadFailure& failure = *reader.failure();
      say(streams_, name + ":" + std::to_string(failure.line) + ": " + failure.message);
      return false;
    }
    return true;
  }

  template <typename Reader>
  void take_all(Reader& reader, const std::string& name, UnplacedTally& unplaced) {
    while (std::optional<Contact> contact = reader.take()) {
      unplaced.add(*contact);
      store(*contact, name);
    }
  }

  void store(const Contact& contact, const std::string& file) {
    ++found_;
    const std::string where = file + ":" + std::to_string(contact.line) + ": ";
    const std::string name =
        (contact.name.text.empty() ? std::string("(no name)")
                                   : quoted_value(contact.name.text, contact.name.cut)) +
        ": ";
    if (stored() == room_) {
      say(streams_, where, name + "left out: the book is full");
      ++left_out_;
      return;
    }
    ContactEntry entry = entry_of_contact(contact, &latin_);
    if (entry.empty) {
      say(streams_, where, name + "left out: it has no name, no address and no phone");
      ++left_out_;
      return;
    }
    for (const Loss& loss : entry.losses) say(streams_, where, name + loss.words);
    if (!entry.losses.empty() && arguments_.exact) {
      say(streams_, where, name + "left out, as --exact keeps only contacts stored exactly");
      ++left_out_;
      return;
    }
    store_row(*table_, static_cast<std::size_t>(table_->add_count), entry.name, entry.address,
              entry.phone);
    ++table_->add_count;
    ++(entry.losses.empty() ? exact_ : with_losses_);
  }

  std::size_t stored() const { return static_cast<std::size_t>(table_->add_count); }

  const ImportArguments& arguments_;
  CommandStreams streams_;
  std::size_t room_;  // entries the book takes
  std::unique_ptr<EntryTable> table_;
  LatinLetters latin_;  // loaded for the first letter of another script, once
  std::size_t found_ = 0;
  std::size_t exact_ = 0;
  std::size_t with_losses_ = 0;
  std::size_t left_out_ = 0;
};

void say_not_empty(const CommandStreams& streams, std::string_view output) {
  say(streams, std::string(output) +
                   " is not empty: --append adds the contacts behind its records, --replace "
                   "writes it afresh with the contacts alone; nothing was written");
}

// Why records put behind a book's bytes would not be read as those records; empty when they
// would be.
std::string why_not_behind(std::string_view bytes) {
  const BookEnd end = book_end(bytes);
  if (end.end_mark) {
    return "its data ends at a 0x1A byte before the file does, so records put behind it would "
           "never be read";
  }
  if (end.words_waiting > 0) {
    return "its last record is unfinished (" +
           counted(static_cast<std::size_t>(end.words_waiting), "word") +
           " of 3), so records put behind it would be read out of place";
  }
  return {};
}

// The output as the import found it before the contacts were read: how many entries it takes,
// and what must still hold of it when it is written.
struct OutputSeen {
  std::size_t room = static_cast<std::size_t>(kMaxEntries);
  BookCondition condition;
};

// Nothing when the output may not be written to as asked, which has been said. A new file
// takes every entry; --append takes what the book's records leave of the table, counted as
// key 7 reads them, onto a book that ends in a whole record.
std::optional<OutputSeen> look_at_output(const ImportArguments& arguments,
                                         const CommandStreams& streams, FileOperations& files) {
  OutputSeen seen;
  if (arguments.output.empty()) return seen;
  const std::string output(arguments.output);
  SaveTarget target;
  std::string bytes;
  std::error_code error = files.inspect(std::filesystem::path(output), target);
  if (!error && target.kind == SaveTarget::Kind::regular_file) {
    error = files.read(target, bytes);
  }
  // A book not looked at is no empty book: --replace would take another program's records
  // for a change, and --append would count room that is not there.
  if (error) {
    say(streams, output +
                     (error == std::errc::file_too_large
                          ? ": is larger than 64 MiB, more than a database file holds"
                          : ": cannot read the database file (" + error.message() + ")") +
                     "; nothing was written");
    return std::nullopt;
  }
  if (!bytes.empty() && !arguments.append && !arguments.replace) {
    say_not_empty(streams, output);
    return std::nullopt;
  }
  seen.condition.empty = !arguments.append && !arguments.replace;
  if (arguments.replace) seen.condition.unchanged_from = bytes;
  if (!arguments.append) return seen;
  if (const std::string why = why_not_behind(bytes); !why.empty()) {
    say(streams, output + ": " + why + "; nothing was written");
    return std::nullopt;
  }
  seen.room -= std::min(seen.room, count_records(bytes, seen.room));
  seen.condition.most_records = static_cast<std::size_t>(kMaxEntries);
  seen.condition.takes_records = true;
  return seen;
}

// What another program did to the output meanwhile that the save refused to write over.
void say_refused(const ImportArguments& arguments, const CommandStreams& streams,
                 FileOperations& files) {
  const std::string output(arguments.output);
  if (arguments.replace) {
    say(streams, output +
                     ": another program changed the book while the contacts were read; "
                     "nothing was written");
    return;
  }
  if (!arguments.append) {
    say_not_empty(streams, output);
    return;
  }
  SaveTarget target;
  std::string bytes;
  const bool read = !files.inspect(std::filesystem::path(output), target) &&
                    target.kind == SaveTarget::Kind::regular_file && !files.read(target, bytes);
  if (const std::string why = read ? why_not_behind(bytes) : std::string(); !why.empty()) {
    say(streams,
        output + ": another program changed the book meanwhile: " + why + "; nothing was written");
    return;
  }
  say(streams, output +
                   ": another program added records meanwhile, and the book has no room "
                   "for the contacts now; nothing was written");
}

// What the command line says of a save that failed: what happened, with the system's reason.
std::string save_failure(const SaveResult& saved) {
  const std::string why = saved.reason ? " (" + saved.reason.message() + ")" : std::string();
  switch (saved.outcome) {
    case SaveOutcome::not_opened:
      return ": cannot open the database file" + why + "; nothing was written";
    case SaveOutcome::busy:
      return ": another program is saving there; nothing was written";
    case SaveOutcome::saved:
    case SaveOutcome::refused:
    case SaveOutcome::not_written:
      break;
  }
  if (saved.may_hold_part) {
    return ": the database file could not be written" + why +
           ", nor its old bytes put back: it may hold part of the new records";
  }
  return ": the database file could not be written" + why + "; it is as it was";
}

}  // namespace

int import_contacts(const ImportArguments& arguments, CommandStreams streams,
                    FileOperations& files) {
  const std::optional<OutputSeen> seen = look_at_output(arguments, streams, files);
  if (!seen) return kStatusUsageOrFile;
  Importer importer(arguments, streams, seen->room);
  for (const std::string_view file : arguments.files) {
    // Nothing is written unless every file was read: a database of part of them is no answer.
    if (!importer.import_file(file)) {
      return kStatusUsageOrFile;
    }
  }
  importer.summarise();
  const EntryTable& table = importer.table();
  if (table.add_count == 0) {
    say(streams, "no contact was stored, so nothing was written");
    return kStatusReported;
  }
  if (arguments.output.empty()) {
    streams.out << records_of(table);
    streams.out.flush();
    if (!streams.out) {
      say(streams, "cannot write standard output: " + write_failure(streams));
      return kStatusUsageOrFile;
    }
  } else {
    const SaveMode mode = arguments.append ? SaveMode::append : SaveMode::replace;
    // What was seen of the book before the contacts were read must still hold when it is
    // written: another program may have changed it meanwhile.
    const SaveResult saved = save_database(files, table, arguments.output, mode, seen->condition);
    if (saved.outcome == SaveOutcome::refused) {
      say_refused(arguments, streams, files);
      return kStatusUsageOrFile;
    }
    if (saved.outcome != SaveOutcome::saved) {
      say(streams, std::string(arguments.output) + save_failure(saved));
      return kStatusUsageOrFile;
    }
  }
  return importer.all_exact() ? kStatusExact : kStatusReported;
}

}  // namespace addressbook
