#include "compose/Compose.h"
#include "compose/Globals.h"
#include "compose/Job.h"
#include "resources/UnitNames.h"
#include "toolkit/Units.h"

void ProgressCallback(const Text& /*status*/, const Text& playPosition) {
  const Text position = playPosition;
  UpdateProgress(position);
}

void UpdateProgress(const Text& playPosition) {
  ShowProgress(ProgressPosition(playPosition, SourceDuration));
}

void ShowProgress(int position) {
  // After the window has closed there is no bar any more; the update has nowhere to go.
  if (auto* bar = toolkit::FindUnitAs<toolkit::ProgressBar>(kProgressBarName)) {
    bar->SetPosition(position);
  }
}
