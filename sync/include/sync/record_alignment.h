#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "sync/book_record.h"

namespace addressbook {

// Which row of the book each record of the last sync stands in now, as diff aligns the lines
// of two texts: the book holds no identities, so a record is known by what it holds and where
// it stands. In turn:
//  1. identical records, wherever they stand (the n-th copy of a record with the n-th row that
//     holds it), so a sort moves records without changing any;
//  2. records sharing two of their three fields, one changed: the nearest row;
//  3. records sharing the name, where no other record left or row new to the book has it;
//  4. records standing in the same place, between the same two records paired before, that
//     share the name, or a field where they are the only record and row there: the first with
//     the first. So another book saved over this one is not taken for a list of edits.
// An empty address ("-") or no number (0) is shared by nothing. A record that matches no row
// left the book; a row that no record matches is new to it. So a record with every field
// changed, or with only its address or number kept after it moved, is told as one left and
// one new.
std::vector<std::optional<std::size_t>> align_records(const std::vector<BookRecord>& last,
                                                      const std::vector<BookRecord>& book);

// How many of their fields two records share, empty ones not counted.
int shared_fields(const BookRecord& one, const BookRecord& other);

}  // namespace addressbook
