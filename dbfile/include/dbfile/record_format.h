#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/entry_table.h"

namespace addressbook {

// The bytes of one database record: name, tab, address, tab, the phone number in signed
// decimal, CR LF. Nothing is measured, cut or converted on the way out.
std::string format_record(std::string_view name, std::string_view address, std::int64_t phone);

// The records of the entries in use, in table order: the bytes a save writes.
std::string records_of(const EntryTable& table);

// A field as read, kept to one byte over its limit: enough for the length check to see that
// the whole field was too long, however long it was.
template <std::size_t Limit>
class ReadField {
 public:
  void push(char byte) {
    if (size_ < bytes_.size()) {
      bytes_[size_++] = byte;
    }
  }
  bool full() const { return size_ == bytes_.size(); }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }
  std::string_view view() const { return {bytes_.data(), size_}; }

 private:
  std::array<char, Limit + 1> bytes_{};
  std::size_t size_ = 0;
};

// One record as the reader found it; the length check and the phone conversion are the
// loader's.
struct DatabaseRecord {
  ReadField<kNameLimit> name;
  ReadField<kAddressLimit> address;
  ReadField<kPhoneTextLimit> phone;  // the phone text
};

// Cuts a stream of bytes into records, in as many pieces as the bytes come.
//
// CR bytes are dropped wherever they stand and the first 0x1A ends the data. Words are runs
// of bytes other than blank, tab, LF, VT, FF; every three words are a record and words left
// over at the end are none. One exception keeps blanks: a line with exactly two tabs,
// a name and an address that are not empty and a third field that is one word is one record
// of those three texts, unless words of an unfinished record are waiting from the lines
// before it.
//
// Memory stays bounded whatever the bytes: fields are kept to one byte over their limits,
// and while a line is undecided only the records that could still be asked for are held.
class RecordScanner {
 public:
  // Gives out at most max_records records.
  explicit RecordScanner(std::size_t max_records) : max_records_(max_records) {}

  // Takes bytes until a record is ready, the data has ended or nothing more can be given;
  // returns how many bytes were taken. The rest is for the next call.
  std::size_t feed(std::string_view bytes);
  // The end of the stream ends the data.
  void finish();
  // The next record, in stream order; none while more bytes are needed.
  std::optional<DatabaseRecord> take();
  // True when no further byte can bring another record.
  bool done() const { return ended_ || given_ == max_records_; }
  // After finish, the words of an unfinished last record, 0 to 2: no record holds them.
  int words_waiting() const { return word_count_; }

 private:
  void word_byte(char byte);
  void blank(char byte);
  void tab();
  void end_word();
  void end_line();
  void end_data();
  void start_line();
  void drop_line_record();
  void release_held();
  void hold(const DatabaseRecord& record);
  void give(const DatabaseRecord& record);
  // The position behind the white space from position on that cannot change what is given
  // out, after a blank or a tab.
  std::size_t skip_what_changes_nothing(std::string_view bytes, std::size_t position) const;
  // True when the held records already reach the limit and the line's current field is full:
  // then only where the line's fields end can change what is given out.
  bool only_line_matters() const;
  bool word_saturated() const;
  bool line_field_saturated() const;

  std::size_t max_records_;
  std::size_t given_ = 0;  // records made ready so far
  bool ended_ = false;
  std::deque<DatabaseRecord> ready_;

  // Word by word.
  DatabaseRecord words_;
  int word_count_ = 0;  // complete words in words_, 0 to 2
  bool in_word_ = false;

  // The current line as one record, while it may still be one.
  bool line_may_be_record_ = true;
  int tabs_ = 0;
  DatabaseRecord line_;
  // Word records of the undecided line, given out only if the line is not one record.
  std::vector<DatabaseRecord> held_;
};

// How many records bytes hold, as a load reads them, counting up to max_records.
std::size_t count_records(std::string_view bytes, std::size_t max_records);

// How a book's bytes end, as a load reads them.
struct BookEnd {
  int words_waiting = 0;  // words of an unfinished last record, 0 to 2
  bool end_mark = false;  // a 0x1A byte ends the data before the bytes end
  // Whether records written behind the bytes are read as those records.
  bool takes_records() const { return words_waiting == 0 && !end_mark; }
};
BookEnd book_end(std::string_view bytes);

}  // namespace addressbook
