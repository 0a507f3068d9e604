// --ads SETTINGS: how the local advert stand-ins behave in this run (fill, delays, failures,
// consent status and answers, device language, offline); see LocalAdServices::Configure.
#include <cstdio>

#include "platform/local_ad_services.hpp"
#include "sim/runner_hooks.hpp"

namespace {
const bool registered = np::sim::AddHook({
    .option = "--ads",
    .help = "advert stand-in settings, e.g. fill=0,consent=required,lang=30",
    .beforeLoad =
        [](np::World&, const std::string& settings) {
          std::string error;
          if (nightpaw::LocalAdServices::Configure(settings, error)) return true;
          std::fprintf(stderr, "nightpaw-sim: --ads: %s\n", error.c_str());
          return false;
        },
});
}  // namespace
