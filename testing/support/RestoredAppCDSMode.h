#ifndef QUENDRA_TESTING_SUPPORT_RESTOREDAPPCDSMODE_H
#define QUENDRA_TESTING_SUPPORT_RESTOREDAPPCDSMODE_H

#include "platform/Platform.h"

// The process's one platform outlives every test of a program, so a test that
// changes its class-data sharing mode holds one of these: the mode goes back to
// what it was when the guard was made, however the test ends, a failed ASSERT
// included.
class RestoredAppCDSMode {
 public:
  explicit RestoredAppCDSMode(Platform& platform = Platform::GetInstance())
      : platform(platform), saved(platform.GetAppCDSMode()) {}
  RestoredAppCDSMode(const RestoredAppCDSMode&) = delete;
  RestoredAppCDSMode& operator=(const RestoredAppCDSMode&) = delete;
  ~RestoredAppCDSMode() { platform.SetAppCDSMode(saved); }

 private:
  Platform& platform;
  const AppCDSMode saved;
};

#endif
