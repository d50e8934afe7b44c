/*
 * Warns, at most once per process, that the peer folder was refused, naming that folder and the
 * folder used instead.
 */
#include "core/PeerFolderNotice.h"

#include "resources/StringTable.h"
#include "strings/Format.h"
#include "ui/MessageBox.h"
#include "winmsg/PeerFolder.h"


namespace {

constexpr const char* kModule = "Vistrel";

const StringTableRegistrar kStrings(
    kModule,
    {
        {startstr::IDS_PEER_FOLDER_REFUSED,
         "The folder %s belongs to someone else or is not a folder, so it is not used. Programs that work with "
         "Vistrel find it through %s instead.",
         "%s 폴더는 다른 사용자의 것이거나 폴더가 아니므로 사용하지 않습니다. Vistrel과 함께 동작하는 프로그램은 "
         "대신 %s을(를) 통해 Vistrel을 찾습니다."},
    });

}  // namespace

void TellRefusedPeerFolder()
{
    static bool told = false;
    const QString used = PeerFolder();
    const QString refused = RefusedPeerFolder();
    // The flag is set only when a box is shown, so a call made while nothing was refused leaves a
    // later call free to warn.
    if (told || refused.isEmpty())
        return;
    told = true;
    // An empty folder in use is shown as "-".
    AfxMessageBox(Format(LoadString(kModule, startstr::IDS_PEER_FOLDER_REFUSED).c_str(), refused.toUtf8().constData(),
                         used.isEmpty() ? "-" : used.toUtf8().constData()),
                  MB_OK | MB_ICONWARNING);
}
