// Requests to the long-lived advert manager from the menu and mission screens. A scene started on
// its own has no manager, and then the request is skipped.
#pragma once

#include "ads/ads_manager.h"

namespace ads {

template <class F>
void withAds(F&& request) {
  if (auto* manager = AdsManager::Instance()) request(*manager);
}

}  // namespace ads
