#pragma once

#include <string>

namespace quorvik1::cli {

// A file to read, or standard input for "-"; a folder or a file that cannot
// be opened throws CommandError before anything is written.
class InputFile {
public:
  explicit InputFile(const std::string& path);
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  int fd() const { return fd_; }
  const std::string& name() const { return name_; }
  bool isStandardInput() const { return !ownsFd_; }

private:
  int fd_;
  bool ownsFd_ = false;
  std::string name_;
};

}  // namespace quorvik1::cli
