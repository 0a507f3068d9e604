// Reads a file packaged with the game (the asset folder), the way a web request reads it on a
// phone: send, then poll until done, then read the text or the error.
#pragma once
#include <string>

namespace nightpaw {

class PackagedFileRequest {
 public:
  enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

  // `assetPath` is relative to the asset folder, e.g. "lang/EN.json".
  explicit PackagedFileRequest(std::string assetPath) : path_(std::move(assetPath)) {}

  void Send();
  bool isDone() const { return result_ != Result::InProgress; }
  Result result() const { return result_; }
  const std::string& error() const { return error_; }
  const std::string& text() const { return text_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  Result result_ = Result::InProgress;
  std::string error_;
  std::string text_;
};

}  // namespace nightpaw
