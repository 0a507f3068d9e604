/*
 * Passes the text key of a sound's caption through a world-wide event to the line on the HUD,
 * which shows its localized text for a limited time. Raise sends the key whatever the setting is;
 * CaptionLine checks the setting on receipt, restarts its countdown and lets Update clear the text
 * when the time is used up.
 */
#include "ui/captions.hpp"

#include "engine/core/time.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/registry.hpp"
#include "engine/ui/text.hpp"
#include "localization/text_manager.hpp"

namespace nightpaw {

void Captions::Raise(const std::string& textKey) {
  if (textKey.empty()) return;
  np::World::Current().GetSystem<Captions>().Caption.Raise(textKey);
}

bool Captions::On() { return np::Prefs::Get().GetInt(Name, 0) == 1; }

void CaptionLine::Awake() {
  if (!_text) _text = GetComponent<np::Text>();
  np::World::Current().GetSystem<Captions>().Caption.Subscribe(this, &CaptionLine::OnCaption);
  Clear();
}

void CaptionLine::OnDestroy() { np::World::Current().GetSystem<Captions>().Caption.Unsubscribe(this, &CaptionLine::OnCaption); }

void CaptionLine::OnCaption(const std::string& textKey) {
  // Checked as a caption arrives, so a line already on screen runs to its end after the setting is
  // turned off.
  if (!Captions::On()) return;
  np::Text* text = _text.Get();
  if (!text) return;
  text->SetText(TextManager::GetTextByKey(textKey));
  text->SetEnabled(true);
  _left = _duration;
}

void CaptionLine::Update() {
  if (_left <= 0) return;
  _left -= np::Time::deltaTime();
  if (_left <= 0) Clear();
}

void CaptionLine::Clear() {
  _left = 0;
  if (np::Text* text = _text.Get()) {
    text->SetText("");
    text->SetEnabled(false);
  }
}

std::string CaptionLine::Shown() const {
  const np::Text* text = _text.Get();
  return text && text->enabled() ? text->text() : std::string();
}

}  // namespace nightpaw

using nightpaw::CaptionLine;
NP_REGISTER(CaptionLine, Component) {
  type.Field("_text", &CaptionLine::_text).Field("_duration", &CaptionLine::_duration);
}
