#include "platform/ad_services.hpp"

#include "platform/local_ad_services.hpp"

namespace nightpaw {
namespace {
struct Installed {
  std::shared_ptr<ConsentService> consent;
  std::shared_ptr<GoogleAdService> google;
  std::shared_ptr<YandexAdService> yandex;
  std::shared_ptr<VideoAdNetwork> video;
};
Installed& Services() {
  static Installed s;
  return s;
}
}  // namespace

ConsentService& AdServices::Consent() {
  auto& s = Services().consent;
  if (!s) s = LocalAdServices::MakeConsent();
  return *s;
}
GoogleAdService& AdServices::Google() {
  auto& s = Services().google;
  if (!s) s = LocalAdServices::MakeGoogle();
  return *s;
}
YandexAdService& AdServices::Yandex() {
  auto& s = Services().yandex;
  if (!s) s = LocalAdServices::MakeYandex();
  return *s;
}
VideoAdNetwork& AdServices::Video() {
  auto& s = Services().video;
  if (!s) s = LocalAdServices::MakeVideo();
  return *s;
}

// Installing drops this slot's share of the earlier service, so a reference taken from a getter
// should be fetched again afterwards. A null pointer empties the slot, and the next getter call
// refills it.
void AdServices::Install(std::shared_ptr<ConsentService> service) { Services().consent = std::move(service); }
void AdServices::Install(std::shared_ptr<GoogleAdService> service) { Services().google = std::move(service); }
void AdServices::Install(std::shared_ptr<YandexAdService> service) { Services().yandex = std::move(service); }
void AdServices::Install(std::shared_ptr<VideoAdNetwork> service) { Services().video = std::move(service); }

}  // namespace nightpaw
