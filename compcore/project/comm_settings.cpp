#include "compcore/project/comm_settings.h"

CommSettings gCommSettings;
BaudRates gBaudRates;
LoaderTimingOptions gLoaderTiming;

void ResetLinkSettings() {
  gCommSettings = CommSettings();
  gBaudRates = BaudRates();
  gLoaderTiming = LoaderTimingOptions();
}
