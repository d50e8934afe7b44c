// Tells the user, once a run, that the shared folder of the program's peer sockets was made by someone else and
// refused, and where the program listens instead (PeerFolder.h). Without the word, a second start by this user
// could not tell why a companion program run from elsewhere does not find this one. UI thread.
#pragma once

#include "types/WinTypes.h"

namespace startstr {
constexpr UINT IDS_PEER_FOLDER_REFUSED = 7811;  // %s the refused folder, %s the folder used
}  // namespace startstr

void TellRefusedPeerFolder();
