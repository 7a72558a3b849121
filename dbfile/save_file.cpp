#include "dbfile/save_file.h"

#include <cstddef>
#include <string>

#include "dbfile/database_path.h"
#include "dbfile/record_format.h"

namespace addressbook {

namespace {

std::error_code write_records(FileOperations& files, const EntryTable& table, SaveFile& f1,
                              bool line_end_first) {
  // Records behind a last line without its line end would run into that line's last word.
  if (line_end_first && table.add_count > 0) {
    if (std::error_code error = files.write(f1, "\r\n")) {
      return error;
    }
  }
  for (std::int16_t k = 0; k < table.add_count; ++k) {
    const auto row = static_cast<std::size_t>(k);
    const std::string record =
        format_record(table.name[row].view(), table.add[row].view(), table.phone[row]);
    if (std::error_code error = files.write(f1, record)) {
      return error;
    }
  }
  return {};
}

// Puts things back as they were before the save began; what fails here cannot be helped.
void undo(FileOperations& files, SaveFile& f1, OpenPurpose purpose) {
  if (purpose == OpenPurpose::append) {
    files.cut_back(f1, f1.length_at_open);
  }
  if (f1.handle >= 0) {
    files.close(f1);
  }
  if (purpose == OpenPurpose::replacement) {
    files.remove(f1.path);
  }
}

}  // namespace

SaveOutcome save_database(FileOperations& files, const EntryTable& table, std::string_view path,
                          SaveMode mode) {
  if (!is_usable_path(path)) {
    return SaveOutcome::not_opened;
  }
  SaveTarget target;
  if (files.inspect(std::filesystem::path(path), target)) {
    return SaveOutcome::not_opened;
  }
  OpenPurpose purpose = OpenPurpose::replacement;
  switch (target.kind) {
    case SaveTarget::Kind::missing:
      // Appending to nothing is writing a new file, and that is done safely.
      purpose = OpenPurpose::replacement;
      break;
    case SaveTarget::Kind::regular_file:
      purpose = mode == SaveMode::append ? OpenPurpose::append : OpenPurpose::replacement;
      break;
    case SaveTarget::Kind::character_device:
      purpose = OpenPurpose::device;
      break;
    case SaveTarget::Kind::other:
      return SaveOutcome::not_opened;
  }
  SaveFile f1;
  if (files.open(target, purpose, f1)) {
    return SaveOutcome::not_opened;
  }

  const bool line_end_first = purpose == OpenPurpose::append && !f1.ends_with_line_feed;
  std::error_code error = write_records(files, table, f1, line_end_first);
  if (!error) {
    error = files.flush_to_disk(f1);
  }
  if (!error) {
    error = files.close(f1);
  }
  if (!error && purpose == OpenPurpose::replacement) {
    error = files.rename(f1.path, target.path);
  }
  if (!error) {
    return SaveOutcome::saved;
  }
  undo(files, f1, purpose);
  return SaveOutcome::not_written;
}

}  // namespace addressbook
