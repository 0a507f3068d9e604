/*
 * Fills plain structs from JSON by following a RecordInfo, and writes them back. Reading from a
 * file, a text or a parsed value ends in ReadDocument, which finds the record's object and hands
 * it to ReadFields. Problems inside a record do not stop the reading: they are appended to the
 * caller's error list, with nested contexts supplying the path to the field. A document is
 * accepted when its required fields were read, so a true result can still come with errors.
 */
#include "engine/scene/record.hpp"

#include "engine/core/json_text.hpp"
#include "engine/scene/field_codecs.hpp"
#include "engine/scene/scene_loader.hpp"

namespace np {

namespace detail {

// If outer is itself nested, its root is taken over, so root_ is the outermost context and parent_
// the next one up. Errors climb through the parents to collect their path; the other calls go
// straight to the root. The outer context must outlive this one.
NestedContext::NestedContext(LoadContext& outer, const std::string& segment)
    : root_(&outer), parent_(outer.AsNested()), segment_(segment) {
  if (parent_) root_ = parent_->root_;
}

void NestedContext::Error(const std::string& message) { ErrorBelow("", message); }

// Puts this segment in front of the path gathered so far, with a dot unless that path is empty or
// starts with an index. Segment "items" with "[2].id" below gives "items[2].id"; segment "size"
// with "x" gives "size.x". The outermost nested context then reports the path and message to the
// root.
void NestedContext::ErrorBelow(const std::string& below, const std::string& message) {
  const std::string path = segment_ + (below.empty() || below.starts_with('[') ? "" : ".") + below;
  if (parent_)
    parent_->ErrorBelow(path, message);
  else
    root_->Error(path + ": " + message);
}
void NestedContext::Defer(const std::string& reference, std::function<std::string(GameObject*)> apply) {
  root_->Defer(reference, std::move(apply));
}
std::shared_ptr<const TemplateAsset> NestedContext::LoadTemplate(const std::string& path) {
  return root_->LoadTemplate(path);
}
std::string NestedContext::ResolveAsset(const std::string& path) { return root_->ResolveAsset(path); }

}  // namespace detail

void ErrorAt(LoadContext& ctx, const std::string& field, const std::string& message) {
  detail::NestedContext at(ctx, field);
  at.Error(message);
}

const RecordFieldInfo* RecordInfo::FindField(std::string_view field) const {
  for (const auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

// For error messages: a record P with fields x and y of type T gives "P {x: T, y: T}".
std::string RecordInfo::TypeName() const {
  std::string out = name + " {";
  for (size_t i = 0; i < fields.size(); ++i) out += (i ? ", " : "") + fields[i].name + ": " + fields[i].typeName;
  return out + "}";
}

namespace detail {

namespace {
struct ReadOutcome {
  bool complete = true;     // every field present in the data was read
  bool requiredOk = true;   // every required field was there and read
};

// Fields are written straight into out as they are read, so a failed read can leave it partly
// filled. An unknown field is reported but changes neither flag.
ReadOutcome ReadFields(const RecordInfo& info, const nlohmann::json& v, void* out, LoadContext& ctx) {
  ReadOutcome r;
  if (!v.is_object()) {
    ctx.Error("expected " + info.TypeName() + ", got " + DescribeJson(v));
    return {false, false};
  }
  for (const auto& [name, value] : v.items()) {
    const RecordFieldInfo* f = info.FindField(name);
    if (!f) {
      ctx.Error("unknown field \"" + name + "\" of " + info.name);
      continue;
    }
    // Errors raised while the value is read get this field's name in their path.
    NestedContext at(ctx, name);
    if (!f->Read(out, value, at)) {
      r.complete = false;
      if (f->required) r.requiredOk = false;
    }
  }
  // Tests presence only, so a required field that was there but failed to read is not also
  // reported as missing.
  for (const auto& f : info.fields)
    if (f.required && !v.contains(f.name)) {
      ctx.Error("missing field \"" + f.name + "\" (" + f.typeName + ")");
      r.complete = r.requiredOk = false;
    }
  // The hook runs only once the required fields are in place; an optional field may still have
  // failed by then. If it answers false, the whole record fails.
  if (r.requiredOk && info.afterRead && !info.afterRead(out, ctx)) r.complete = r.requiredOk = false;
  return r;
}
}  // namespace

// Stricter than ReadDocument: a present field that fails to read makes this false even if it is
// optional.
bool ReadRecordJson(const RecordInfo& info, const nlohmann::json& v, void* out, LoadContext& ctx) {
  return ReadFields(info, v, out, ctx).complete;
}

void WriteRecordJson(const RecordInfo& info, const void* in, nlohmann::json& j, SaveContext& ctx) {
  // Starting from an object makes a record without fields come out as {} and drops whatever j held
  // before.
  j = nlohmann::json::object();
  for (const auto& f : info.fields) f.Write(in, j[f.name], ctx);
}

namespace {

// A record file: errors are "<file>: <path>: <message>"; records hold no scene references.
class RecordFileContext final : public LoadContext {
 public:
  RecordFileContext(std::string fileName, std::vector<std::string>& errors)
      : fileName_(std::move(fileName)), errors_(errors) {}
  void Error(const std::string& message) override { errors_.push_back(fileName_ + ": " + message); }
  // The callback is dropped without being called, and the reference becomes an error.
  void Defer(const std::string& reference, std::function<std::string(GameObject*)>) override {
    Error("reference \"@" + reference + "\": a record file cannot refer to scene objects");
  }
  std::shared_ptr<const TemplateAsset> LoadTemplate(const std::string& path) override {
    std::string error;
    auto t = SceneLoader::LoadTemplate(path, error);
    if (!t) Error(error);
    return t;
  }
  std::string ResolveAsset(const std::string& path) override { return Assets::Resolve(path); }
  bool ResolvesReferences() const override { return false; }

 private:
  std::string fileName_;
  // The caller's list, appended to and not cleared, so it must outlive the context.
  std::vector<std::string>& errors_;
};

// Answers false when the document cannot be used as the record at all.
bool ReadDocument(const RecordInfo& info, void* out, const nlohmann::json& data, RecordFileContext& ctx) {
  // Without a root name the document itself is the record.
  if (info.root.empty()) return ReadFields(info, data, out, ctx).requiredOk;
  // The order matters: indexing a const object needs the key to be present.
  if (!data.is_object() || !data.contains(info.root) || !data[info.root].is_object()) {
    ctx.Error("expected an object with a \"" + info.root + "\" object");
    return false;
  }
  // Extra keys beside the root are reported but do not reject the document.
  for (const auto& [name, value] : data.items())
    if (name != info.root) ctx.Error("unknown field \"" + name + "\" beside \"" + info.root + "\"");
  NestedContext at(ctx, info.root);
  return ReadFields(info, data[info.root], out, at).requiredOk;
}

}  // namespace

// Messages name the asset path as given, not the resolved one.
bool ReadRecordFile(const RecordInfo& info, void* out, const std::string& assetPath, std::vector<std::string>& errors) {
  RecordFileContext ctx(assetPath, errors);
  const std::string full = Assets::Resolve(assetPath);
  if (full.empty()) {
    ctx.Error("file not found");
    return false;
  }
  nlohmann::json data;
  std::string error;
  if (!SceneLoader::ReadJsonFile(full, data, error)) {
    ctx.Error(error);
    return false;
  }
  return ReadDocument(info, out, data, ctx);
}

bool ReadRecordText(const RecordInfo& info, void* out, std::string_view text, const std::string& fileName,
                    std::vector<std::string>& errors) {
  RecordFileContext ctx(fileName, errors);
  if (text.empty()) {
    ctx.Error("the file is empty");
    return false;
  }
  // Runs before the parser, so a text it objects to is never parsed.
  if (const std::string limit = CheckJsonText(text); !limit.empty()) {
    ctx.Error(limit);
    return false;
  }
  nlohmann::json data;
  try {
    // Comments in the text are skipped, and syntax errors arrive as exceptions, turned into list
    // entries below.
    data = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::exception& e) {
    ctx.Error(std::string("not valid JSON: ") + e.what());
    return false;
  }
  return ReadDocument(info, out, data, ctx);
}

// For data that is already parsed; fileName only labels the messages.
bool ReadRecordValue(const RecordInfo& info, void* out, const nlohmann::json& data, const std::string& fileName,
                     std::vector<std::string>& errors) {
  RecordFileContext ctx(fileName, errors);
  return ReadDocument(info, out, data, ctx);
}

}  // namespace detail
}  // namespace np
