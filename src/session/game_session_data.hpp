// GameSessionData: the process-wide session record. Every value lives as long as the process,
// keeps its value across scene changes and starts again from the table below after a restart.
#pragma once
#include "platform/platform.hpp"

namespace nightpaw {

// Type, name and start-up value of each session value (one list, so Reset cannot drift).
#define NIGHTPAW_SESSION_VALUES(X)                                                                        \
  X(int, CurrentPlatform, 0)            /* a PlatformCode; the preloader sets it */                    \
  X(int, CurrentAdRelevantValue, -1)    /* cached "Ad" answer, same codes */                            \
  X(bool, AdIsInit, false)              /* the chosen ad network is initialised */                      \
  X(bool, IsAdsInitStarted, false)      /* the Google-style ad service has begun to start */            \
  X(bool, AdConsentWasShowed, false)    /* the consent step is over */                                  \
  X(bool, IsRussia, false)              /* the device language is Russian */                            \
  X(int, CurrentAdsNetworkForRussia, 1) /* YandexAds */                                                 \
  X(int, CurrentValueDifficulty, 2)     /* EasyMode */                                                  \
  X(int, CurrentGraphics, 2)            /* HighGraphicsValue */                                         \
  X(int, MusicVolume, 100)              /* percent */                                                   \
  X(int, Sensivity, 10)                 /* look sensitivity */                                          \
  X(int, ShowPromptsCurrent, 2)         /* ShowPromptsMany */                                           \
  X(bool, LightingPickUpItemParticle, true)                                                             \
  X(int, CurrentDay, 4)                 /* day selection sets it before the game scene loads */         \
  X(int, CurrentScreamers, 1)           /* ScreamerOff */                                               \
  X(int, CatTypeCurrent, 1)             /* CatBlack */                                                  \
  X(int, BadSceneCurrent, 0)            /* 0: the default nightmare scene is next, 1: a random one */

struct GameSessionData {
  static constexpr int ANDROID = PlatformCode::ANDROID;
  static constexpr int IOS = PlatformCode::IOS;
  static constexpr int WEBGJ = PlatformCode::WEBGJ;
  static constexpr int STANDALONE = PlatformCode::STANDALONE;

  static constexpr int AdRelevantValue = 0;
  static constexpr int AdNotRelevantValue = 1;
  static constexpr int AdRelevantValueNotSaved = -1;

  static constexpr int YandexAds = 1;
  static constexpr int VideoAds = 2;

  static constexpr int GhostMode = 1;
  static constexpr int EasyMode = 2;
  static constexpr int NormalMode = 3;
  static constexpr int HardMode = 4;

  static constexpr int LowGraphicsValue = 1;
  static constexpr int HighGraphicsValue = 2;

  static constexpr int ShowPromptsOff = 0;
  static constexpr int ShowPromptsLittle = 1;
  static constexpr int ShowPromptsMany = 2;
  static constexpr int ShowPromptsDefault = 1;

  static constexpr bool LightingParticleOn = true;
  static constexpr bool LightingParticleOff = false;

  static constexpr int Day1 = 1;
  static constexpr int Day2 = 2;
  static constexpr int Day3 = 3;
  static constexpr int Day4 = 4;

  static constexpr int ScreamerOn = 2;
  static constexpr int ScreamerOff = 1;

  static constexpr int CatBlack = 1;
  static constexpr int CatWhite = 2;

  static constexpr const char* NameSavedDay = "saved_day";

#define NIGHTPAW_SESSION_DECLARE(type, name, initial) static inline type name = initial;
  NIGHTPAW_SESSION_VALUES(NIGHTPAW_SESSION_DECLARE)
#undef NIGHTPAW_SESSION_DECLARE

  // Puts every value back to its start-up value, as a fresh process would see it. The game never
  // calls it; tests do, so that one test's session does not leak into the next.
  static void Reset();
};

}  // namespace nightpaw
