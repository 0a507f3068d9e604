/*
 * Reads the whole file inside Send, so the request is already done, with text or an error, when
 * that call returns.
 */
#include "platform/packaged_file_request.hpp"

#include <fstream>
#include <sstream>

#include "engine/scene/field_codecs.hpp"

namespace nightpaw {

void PackagedFileRequest::Send() {
  // A finished request keeps its first outcome, even a failure; another try needs a new object.
  if (isDone()) return;
  const std::string full = np::Assets::Resolve(path_);
  if (full.empty()) {
    result_ = Result::ProtocolError;
    error_ = "404 Not Found (" + path_ + ")";
    return;
  }
  std::ifstream in(full, std::ios::binary);
  if (!in) {
    result_ = Result::ConnectionError;
    error_ = "cannot open " + full;
    return;
  }
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) {
    result_ = Result::DataProcessingError;
    error_ = "cannot read " + full;
    return;
  }
  text_ = s.str();
  result_ = Result::Success;
}

}  // namespace nightpaw
