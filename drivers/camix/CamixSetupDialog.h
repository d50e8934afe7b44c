// The set-up dialog of the camera drivers ("Device Property"): the model's name, a format page (the frame sizes the
// camera offers) and a colour page (the colour controls it offers). OK keeps what the pages changed; leaving it any
// other way restarts the camera as it is then: the format a format page set and the colours a colour page accepted
// stay. Runs through RunModal on the host's UI thread.
#pragma once

#include <functional>

class CDShowCamera;

// `formatChanged` is called after the camera restarted in another size (the host re-reads the size).
void RunCamixSetupDialog(CDShowCamera& camera, const std::function<void()>& formatChanged);
