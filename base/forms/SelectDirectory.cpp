/*
 * Offers the folder dialog and takes its answer only if the chosen folder passes the same root
 * check that decides where the dialog starts.
 */
#include "base/forms/SelectDirectory.h"

#include "base/forms/UiServices.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QWidget>

namespace {
bool insideRoot(const QString& root, const QString& path)
{
    if (root.isEmpty())
        return true;
    // Canonical paths resolve links and "..", and are empty for a missing folder, which is then
    // refused. The added slash keeps "/data2" out of root "/data", since it does not begin with
    // "/data/".
    const QString r = QDir(root).canonicalPath();
    const QString p = QDir(path).canonicalPath();
    return !r.isEmpty() && !p.isEmpty() && (p == r || p.startsWith(r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/')));
}
} // namespace

bool SelectDirectoryEx(const QString& caption, const QString& root, QString& folder, bool allowNewFolder,
                       QWidget* parent)
{
    Q_UNUSED(parent); // the dialog service places the dialog over the active window
    TFileDialogRequest request;
    request.title = caption;
    request.directory = true;
    request.allowNewFolder = allowNewFolder;
    request.initialDir = !folder.isEmpty() && QFileInfo(folder).isDir() && insideRoot(root, folder) ? folder : root;
    if (!UiServices().FileDialog(request))
        return false;
    const QString chosen = QDir::cleanPath(request.fileName);
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir() || !insideRoot(root, chosen))
        return false;
    // Only an accepted choice reaches the caller's variable; after false it still holds the
    // starting folder.
    folder = chosen;
    return true;
}

bool SelectDirectory(const QString& caption, const QString& root, QString& folder)
{
    return SelectDirectoryEx(caption, root, folder, false, nullptr);
}
