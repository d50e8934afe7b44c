#include "ui/FileDialog.h"

#include "ui/FileFilter.h"
#include "ui/ModalDialog.h"
#include "ui/ReplacePrompt.h"
#include "ui/private/PromptSupport.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace {

// Types and icons of the files listed by their names alone. The default looks inside each file whose extension it
// does not know (a document, "*.qrx") on the UI thread: a folder on a share that stopped answering would freeze the
// dialog, and the program with it, before anything was chosen.
class NameOnlyIconProvider : public QFileIconProvider
{
public:
    QIcon icon(const QFileInfo& info) const override
    {
        return info.isDir() ? QFileIconProvider::icon(info) : QFileIconProvider::icon(QAbstractFileIconProvider::File);
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QFileIconProvider::type(info);
        return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension).comment();
    }
};

ui_detail::HookSlot<FileDialogHook>& Hook()
{
    static ui_detail::HookSlot<FileDialogHook> hook;
    return hook;
}

ui_detail::HookSlot<FilesDialogHook>& FilesHook()
{
    static ui_detail::HookSlot<FilesDialogHook> hook;
    return hook;
}

// The extension a saved name without one gets: that of the type chosen in the dialog, else the request's default.
std::string ExtensionOfChosenType(const FileDialogRequest& request, const QStringList& nameFilters,
                                  const QString& chosenFilter)
{
    const std::string chosen = ExtensionOfFilterEntry(request.filter, static_cast<int>(nameFilters.indexOf(chosenFilter)));
    return chosen.empty() ? BareExtension(request.defaultExtension) : chosen;
}

std::vector<std::string> ShowFileDialog(const FileDialogRequest& request)
{
    NameOnlyIconProvider icons;  // outlives the dialog, which does not own it
    QFileDialog dialog(ui_detail::DialogOwner(), QString::fromStdString(request.title));
    dialog.setIconProvider(&icons);
    QStringList nameFilters;
    for (const std::string& nameFilter : NameFiltersOf(request.filter))
        nameFilters << QString::fromStdString(nameFilter);
    if (!nameFilters.isEmpty())
        dialog.setNameFilters(nameFilters);
    if (request.filterIndex >= 1 && request.filterIndex <= nameFilters.size())
        dialog.selectNameFilter(nameFilters[request.filterIndex - 1]);
    if (request.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The type chosen when the dialog closes gives a typed name without an extension its extension (below), so
        // the name and the format written agree; the dialog's own default suffix would be the request's, whatever
        // the type. Its own overwrite question would bypass the message-box hook and judge the name before that
        // extension: the question is asked below instead, about the name that is saved.
        dialog.setDefaultSuffix(QString());
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    QString initialFile = QString::fromStdString(request.initialFile);
    if (!initialFile.isEmpty()) {
        const QFileInfo initial(initialFile);
        if (initialFile.contains('/'))
            dialog.setDirectory(initial.absolutePath());
        dialog.selectFile(initial.fileName());
    }
    for (;;) {
        std::vector<std::string> chosen;
        if (RunModal(dialog) != QDialog::Accepted)
            return chosen;
        for (const QString& file : dialog.selectedFiles())
            chosen.push_back(file.toStdString());
        if (!request.save || chosen.empty())
            return chosen;
        chosen.resize(1);
        chosen[0] = WithDefaultExtension(
            chosen[0], ExtensionOfChosenType(request, nameFilters, dialog.selectedNameFilter()));
        if (!request.overwritePrompt || !SaveWouldReplace(chosen[0]) || AskToReplace(chosen[0]))
            return chosen;
        // No: back to the dialog, at the name given, as the desktop's dialogs do.
        const QFileInfo refused(QString::fromStdString(chosen[0]));
        dialog.setDirectory(refused.absolutePath());
        dialog.selectFile(refused.fileName());
    }
}

}  // namespace

void SetFileDialogHook(FileDialogHook hook)
{
    Hook().Set(std::move(hook));
}

std::string ChooseFile(const FileDialogRequest& request)
{
    const std::string path = ui_detail::RunOnUiThread([&] {
        if (const FileDialogHook hook = Hook().Get())
            return hook(request);
        const std::vector<std::string> chosen = ShowFileDialog(request);
        return chosen.empty() ? std::string() : chosen.front();
    });
    return request.save ? WithDefaultExtension(path, request.defaultExtension) : path;
}

void SetFilesDialogHook(FilesDialogHook hook)
{
    FilesHook().Set(std::move(hook));
}

std::vector<std::string> ChooseFiles(const FileDialogRequest& request)
{
    FileDialogRequest multi = request;
    multi.save = false;
    multi.multiSelect = true;
    return ui_detail::RunOnUiThread([&] {
        if (const FilesDialogHook hook = FilesHook().Get())
            return hook(multi);
        if (const FileDialogHook hook = Hook().Get()) {
            const std::string path = hook(multi);
            return path.empty() ? std::vector<std::string>() : std::vector<std::string>{path};
        }
        return ShowFileDialog(multi);
    });
}
