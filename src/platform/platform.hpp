// The platform codes the session record uses (GameSessionData::CurrentPlatform holds one, 0 until
// start-up sets it). Quitting, the frame rate and the screen are the engine's (engine/input).
#pragma once

namespace nightpaw {

struct PlatformCode {
  static constexpr int ANDROID = 1;
  static constexpr int IOS = 2;
  static constexpr int WEBGJ = 3;
  static constexpr int STANDALONE = 4;

  // The platform this build is for: the phone build (NIGHTPAW_PHONE_BUILD) runs as Android, the
  // desktop build as a stand-alone computer game (mouse look, keys, no adverts between scenes).
#ifdef NIGHTPAW_PHONE_BUILD
  static constexpr int Build = ANDROID;
#else
  static constexpr int Build = STANDALONE;
#endif
};

}  // namespace nightpaw
