#include "sync/record_alignment.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <string>

#include "dbfile/record_format.h"

namespace addressbook {

namespace {

constexpr std::string_view kNoAddress = "-";

using Alignment = std::vector<std::optional<std::size_t>>;

class Aligner {
 public:
  Aligner(const std::vector<BookRecord>& last, const std::vector<BookRecord>& book)
      : last_(last), book_(book), row_of_(last.size()), record_of_(book.size()) {}

  Alignment run() {
    pair_identical();
    pair_sharing_two();
    pair_by_unique_name();
    pair_in_place();
    return std::move(row_of_);
  }

 private:
  void pair(std::size_t record, std::size_t row) {
    row_of_[record] = row;
    record_of_[row] = record;
  }

  void pair_identical() {
    std::map<std::string, std::deque<std::size_t>> rows;
    for (std::size_t row = 0; row < book_.size(); ++row) {
      const BookRecord& held = book_[row];
      rows[format_record(held.name, held.address, held.phone)].push_back(row);
    }
    for (std::size_t record = 0; record < last_.size(); ++record) {
      const BookRecord& held = last_[record];
      auto found = rows.find(format_record(held.name, held.address, held.phone));
      if (found != rows.end() && !found->second.empty()) {
        pair(record, found->second.front());
        found->second.pop_front();
      }
    }
  }

  // Of the free rows sharing two fields with the record, the nearest to where it stood.
  void pair_sharing_two() {
    for (std::size_t record = 0; record < last_.size(); ++record) {
      if (row_of_[record]) {
        continue;
      }
      std::optional<std::size_t> best;
      std::size_t best_distance = std::numeric_limits<std::size_t>::max();
      for (std::size_t row = 0; row < book_.size(); ++row) {
        if (record_of_[row] || shared_fields(last_[record], book_[row]) < 2) {
          continue;
        }
        const std::size_t distance = row > record ? row - record : record - row;
        if (distance < best_distance) {
          best = row;
          best_distance = distance;
        }
      }
      if (best) {
        pair(record, *best);
      }
    }
  }

  void pair_by_unique_name() {
    std::map<std::string, int> records_named;
    std::map<std::string, int> rows_named;
    for (std::size_t record = 0; record < last_.size(); ++record) {
      if (!row_of_[record]) {
        ++records_named[last_[record].name];
      }
    }
    std::map<std::string, std::size_t> row_named;
    for (std::size_t row = 0; row < book_.size(); ++row) {
      if (!record_of_[row]) {
        ++rows_named[book_[row].name];
        row_named[book_[row].name] = row;
      }
    }
    for (std::size_t record = 0; record < last_.size(); ++record) {
      const std::string& name = last_[record].name;
      if (!row_of_[record] && records_named[name] == 1 && rows_named[name] == 1) {
        pair(record, row_named[name]);
      }
    }
  }

  // The rows of the records paired nearest before and after a record of the last sync, and
  // the paired rows nearest before and after a row: a record and a row stand in the same
  // place when both give the same two.
  struct Place {
    std::size_t before = kNone;
    std::size_t after = kNone;
    friend bool operator==(const Place&, const Place&) = default;
  };
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

  Place place_of_record(std::size_t record) const {
    Place place;
    for (std::size_t earlier = record; earlier-- > 0;) {
      if (row_of_[earlier]) {
        place.before = *row_of_[earlier];
        break;
      }
    }
    for (std::size_t later = record + 1; later < last_.size(); ++later) {
      if (row_of_[later]) {
        place.after = *row_of_[later];
        break;
      }
    }
    return place;
  }

  Place place_of_row(std::size_t row) const {
    Place place;
    for (std::size_t earlier = row; earlier-- > 0;) {
      if (record_of_[earlier]) {
        place.before = earlier;
        break;
      }
    }
    for (std::size_t later = row + 1; later < book_.size(); ++later) {
      if (record_of_[later]) {
        place.after = later;
        break;
      }
    }
    return place;
  }

  void pair_in_place() {
    // The places are those of the pairs made so far, so that pairs made here move none.
    std::vector<std::optional<Place>> row_places(book_.size());  // of the rows left to pair
    for (std::size_t row = 0; row < book_.size(); ++row) {
      if (!record_of_[row]) {
        row_places[row] = place_of_row(row);
      }
    }
    std::vector<std::pair<std::size_t, Place>> records;
    for (std::size_t record = 0; record < last_.size(); ++record) {
      if (!row_of_[record]) {
        records.emplace_back(record, place_of_record(record));
      }
    }
    // A record and a row alone in their place are one changed in place; among several, only
    // a shared name tells, so a whole other book saved over this one is no list of edits.
    const auto alone = [&](const Place& place) {
      const auto rows = std::count_if(row_places.begin(), row_places.end(),
                                      [&](const auto& other) { return other == place; });
      const auto left = std::count_if(records.begin(), records.end(),
                                      [&](const auto& other) { return other.second == place; });
      return rows == 1 && left == 1;
    };
    for (const auto& [record, place] : records) {
      for (std::size_t row = 0; row < book_.size(); ++row) {
        if (record_of_[row] || row_places[row] != place) {
          continue;
        }
        const int shared = shared_fields(last_[record], book_[row]);
        if (last_[record].name == book_[row].name || (shared > 0 && alone(place))) {
          pair(record, row);
          break;
        }
      }
    }
  }

  const std::vector<BookRecord>& last_;
  const std::vector<BookRecord>& book_;
  Alignment row_of_;                                   // each record's row
  std::vector<std::optional<std::size_t>> record_of_;  // each row's record
};

}  // namespace

int shared_fields(const BookRecord& one, const BookRecord& other) {
  return static_cast<int>(one.name == other.name) +
         static_cast<int>(one.address == other.address && one.address != kNoAddress) +
         static_cast<int>(one.phone == other.phone && one.phone != 0);
}

std::vector<std::optional<std::size_t>> align_records(const std::vector<BookRecord>& last,
                                                      const std::vector<BookRecord>& book) {
  return Aligner(last, book).run();
}

}  // namespace addressbook
