#include "sync/card_folder.h"

#include <algorithm>
#include <vector>

#include "exchange/vcard_reader.h"
#include "files/new_file.h"

namespace addressbook {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCardExtension = ".vcf";

// Reads the contacts of a card file as they come, keeping the first and counting the rest.
class CardReading {
 public:
  void feed(std::string_view bytes) {
    hash_.add(bytes);
    if (good_) {
      good_ = reader_.feed(bytes);
      take();
    }
  }
  void finish(CardFile& card) {
    if (good_) {
      good_ = reader_.finish();
      take();
    }
    card.hash = hex_of(hash_.finish());
    card.contact.reset();
    card.problem.clear();
    if (!good_) {
      const ReadFailure& failure = *reader_.failure();
      card.problem = "line " + std::to_string(failure.line) + ": " + failure.message;
    } else if (count_ == 0) {
      card.problem = "holds no card";
    } else if (count_ > 1) {
      card.problem = "holds " + std::to_string(count_) + " cards, where a card file holds one";
    } else {
      card.contact = std::move(first_);
    }
  }

 private:
  void take() {
    while (std::optional<Contact> contact = reader_.take()) {
      if (count_++ == 0) {
        first_ = std::move(*contact);
      }
    }
  }

  Sha1 hash_;
  VcardReader reader_;
  bool good_ = true;
  std::size_t count_ = 0;
  Contact first_;
};

}  // namespace

bool is_card_file_name(std::string_view name) {
  return name.size() <= kMaxCardFileName && name.ends_with(kCardExtension) &&
         name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::optional<CardFolder> CardFolder::open(FileOperations& files, const fs::path& path,
                                           std::error_code& error) {
  UniqueFd handle;
  error = open_own_folder(path, handle);
  if (error) {
    return std::nullopt;
  }
  fs::path through = path_through(handle, path);
  return CardFolder(files, std::move(handle), std::move(through));
}

std::error_code CardFolder::make(FileOperations& files, const fs::path& path) {
  fs::path made;
  for (const fs::path& part : path) {
    made /= part;
    if (const std::error_code error = files.make_folder(made)) {
      return error;
    }
  }
  return {};
}

std::error_code CardFolder::card_names(std::vector<std::string>& names,
                                       std::vector<SkippedCard>& skipped) const {
  std::vector<std::string> all;
  if (const std::error_code error = files_.list(path_, all)) {
    return error;
  }
  names.clear();
  skipped.clear();
  for (std::string& name : all) {
    if (!is_card_file_name(name)) {
      continue;
    }
    SaveTarget target;
    if (const std::error_code error = files_.inspect(path_ / name, target)) {
      skipped.push_back(
          SkippedCard{std::move(name), "cannot be looked at (" + error.message() + ")"});
    } else if (target.linked) {
      // Read as the user, a link could bring a file of the user's that others may not read
      // into the book, and on to everyone who reads it.
      skipped.push_back(SkippedCard{std::move(name), "is a symbolic link, not a card file"});
    } else if (target.kind != SaveTarget::Kind::regular_file) {
      if (target.kind != SaveTarget::Kind::missing) {
        skipped.push_back(SkippedCard{std::move(name), "is not a regular file"});
      }
    } else {
      names.push_back(std::move(name));
    }
  }
  std::sort(names.begin(), names.end());
  std::sort(skipped.begin(), skipped.end(),
            [](const SkippedCard& a, const SkippedCard& b) { return a.name < b.name; });
  return {};
}

std::error_code CardFolder::read(const std::string& name, CardFile& card) const {
  CardReading reading;
  // A link put in its place since it was listed is not followed.
  const SaveTarget target{path_ / name, SaveTarget::Kind::regular_file};
  if (const std::error_code error = files_.read(
          target, kMostCardBytes, [&](std::string_view piece) { reading.feed(piece); })) {
    return error;
  }
  reading.finish(card);
  return {};
}

std::error_code CardFolder::read_whole(const std::string& name, std::string& bytes) const {
  bytes.clear();
  const SaveTarget target{path_ / name, SaveTarget::Kind::regular_file};
  return files_.read(target, kMostCardBytes,
                     [&bytes](std::string_view piece) { bytes.append(piece); });
}

std::error_code CardFolder::write_new(const std::string& name, std::string_view bytes) const {
  return write_new_file(files_, path_ / name, bytes);
}

std::error_code CardFolder::replace_unchanged(
    const std::string& name, std::string_view hash,
    const std::function<std::optional<std::string>(std::string_view)>& patch,
    std::string& written_hash) const {
  std::string bytes;
  if (const std::error_code error = read_whole(name, bytes)) {
    return error == std::errc::no_such_file_or_directory
               ? std::make_error_code(std::errc::operation_canceled)
               : error;
  }
  if (hex_of(sha1(bytes)) != hash) {
    return std::make_error_code(std::errc::operation_canceled);
  }
  const std::optional<std::string> patched = patch(bytes);
  if (!patched) {
    return std::make_error_code(std::errc::invalid_argument);
  }
  if (const std::error_code error = write_file_over(files_, path_ / name, *patched)) {
    return error;
  }
  written_hash = hex_of(sha1(*patched));
  return {};
}

std::error_code CardFolder::remove_unchanged(const std::string& name, std::string_view hash) const {
  CardFile card;
  if (const std::error_code error = read(name, card)) {
    // Gone already: what the removal was for.
    return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
  }
  if (card.hash != hash) {
    return std::make_error_code(std::errc::operation_canceled);
  }
  if (const std::error_code error = files_.remove(path_ / name);
      error && error != std::errc::no_such_file_or_directory) {
    return error;
  }
  return {};
}

void CardFolder::flush() const {
  files_.flush_folder(path_);
}

void CardFolder::remove_unfinished() const {
  files_.remove_leftovers(path_);
}

}  // namespace addressbook
