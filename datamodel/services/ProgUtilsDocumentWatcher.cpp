#include "datamodel/services/ProgUtilsDocumentWatcher.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccErrorInfo.h"
#include "base/utils/Rtl.h"
#include "platform/DesktopLauncher.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QFileSystemWatcher>
#include <QtCore/QMimeDatabase>
#include <QtCore/QTimer>

#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <thread>

const QByteArray V1_1_DokumentdatenSignatur = QByteArrayLiteral("Veltara Vozi Dokumentdatensignatur 1.1");

namespace {

TDocumentWatcherThread* gDocumentWatcher = nullptr;
QString gDocumentWatcherOpener = QStringLiteral("xdg-open");

constexpr int kDocumentWatcherPollMs = 100;
constexpr int kDocumentWatcherForceWaitMs = 200;

// Kinds of files that the desktop would run rather than show.
const char* const kDocumentWatcherCodeTypes[] = {
    "application/x-executable",     "application/x-pie-executable", "application/x-sharedlib",
    "application/x-desktop",        "application/x-shellscript",    "application/x-ms-dos-executable",
    "application/x-msdownload",     "application/x-msi",            "application/x-java-archive",
    "application/x-perl",           "text/x-python",                "text/x-python3",
    "application/x-ruby",           "application/vnd.appimage",     "application/x-ms-shortcut",
    "application/x-bat",            "application/x-csh",
};

bool documentWatcherRunsCode(const QMimeType& type)
{
    return std::any_of(std::begin(kDocumentWatcherCodeTypes), std::end(kDocumentWatcherCodeTypes),
                       [&](const char* t) { return type.inherits(QString::fromLatin1(t)); });
}

int64_t documentWatcherFileAge(const QString& path)
{
    const QFileInfo fi(path);
    return fi.exists() ? fi.lastModified().toMSecsSinceEpoch() : -1;
}

// Waits up to ms for the child to end; true once it has ended (and is reaped).
bool documentWatcherWait(int64_t pid, int ms)
{
    QDeadlineTimer deadline(ms);
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid_t(pid), &status, WNOHANG);
        if (r == pid_t(pid) || (r < 0 && errno != EINTR))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
}

// The question and the error of the store-back go through the system's message dialog; with
// nobody to answer the document is not stored and the file stays on disk.
bool documentWatcherAskYes(const QString& text)
{
    return VtlMessageDlg(text, mtConfirmation, mbYesNo, 0) == mrYes;
}

void documentWatcherStoreBack(TDocumentItem& item)
{
    QFile file(item.fPath);
    if (!file.open(QIODevice::ReadOnly))
        throw EOSError(QStringLiteral("Die Datei '%1' kann nicht gelesen werden: %2").arg(item.fPath, file.errorString()));
    const QByteArray data = file.readAll();
    std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(item.fMultiRecMaster.get(), item.fDsClass, false));
    s->Write(V1_1_DokumentdatenSignatur.constData(), int(V1_1_DokumentdatenSignatur.size()));
    s->Write(data.constData(), int(data.size()));
    s->Save();
}

} // namespace

TDocumentWatcherThread::~TDocumentWatcherThread()
{
    for (TDocumentItem* item : fDocuments)
        delete item;
    fDocuments.clear();
}

void TDocumentWatcherThread::AssertMainThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    Assert(app && QThread::currentThread() == app->thread());
}

TDocumentWatcherThread* TDocumentWatcherThread::Instance() { return gDocumentWatcher; }

void TDocumentWatcherThread::SetOpener(const QString& program) { gDocumentWatcherOpener = program; }

void TDocumentWatcherThread::OpenDocument(const QString& path, TRecord* master, TDataSegmentClass dsClass)
{
    AssertMainThread();
    const QFileInfo fi(path);
    if (!fi.isFile())
        throw EOSError(QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(path));
    const QString absPath = fi.absoluteFilePath();
    QMimeDatabase mimes;
    if (documentWatcherRunsCode(mimes.mimeTypeForFile(absPath, QMimeDatabase::MatchDefault))
        || documentWatcherRunsCode(mimes.mimeTypeForFile(absPath, QMimeDatabase::MatchExtension))
        || documentWatcherRunsCode(mimes.mimeTypeForFile(absPath, QMimeDatabase::MatchContent)))
        throw Exception(QStringLiteral("Die Datei '%1' wird nicht geöffnet: Programme und Verknüpfungen werden nicht gestartet.")
                            .arg(absPath));
    // A stored document is data: whatever bits it came with, it is never run itself.
    QFile::setPermissions(absPath, QFile::ReadOwner | QFile::WriteOwner);

    const long long pid = DesktopLauncher().Spawn(gDocumentWatcherOpener, {absPath}, fi.absolutePath());
    if (pid <= 0)
        throw EOSError(QStringLiteral("Die Datei '%1' kann nicht geöffnet werden: %2 konnte nicht gestartet werden.")
                           .arg(absPath, gDocumentWatcherOpener));

    if (!gDocumentWatcher) {
        gDocumentWatcher = new TDocumentWatcherThread();
        gDocumentWatcher->fFileWatcher = std::make_unique<QFileSystemWatcher>();
        QObject::connect(gDocumentWatcher->fFileWatcher.get(), &QFileSystemWatcher::fileChanged,
                         [](const QString& p) {
                             if (gDocumentWatcher)
                                 gDocumentWatcher->FileChanged(p);
                         });
        gDocumentWatcher->start();
        // Ends with the application at the latest, when no unload came first.
        qAddPostRoutine(&TDocumentWatcherThread::Shutdown);
    }
    auto item = std::make_unique<TDocumentItem>();
    item->fMultiRecMaster.reset(master->CreateCopy());
    item->fDsClass = dsClass;
    item->fPath = absPath;
    item->fProcessHandle = pid;
    item->fDateTime = documentWatcherFileAge(absPath);
    {
        QWriteLocker lock(&gDocumentWatcher->fLock);
        gDocumentWatcher->fDocuments.push_back(item.release());
    }
    gDocumentWatcher->fFileWatcher->addPath(absPath);
    gDocumentWatcher->Resume();
}

void TDocumentWatcherThread::FileChanged(const QString& path)
{
    {
        QWriteLocker lock(&fLock);
        for (TDocumentItem* item : fDocuments)
            if (item->fPath == path)
                item->fGeaendert = true;
    }
    // Editors that save by replacing the file end the notification: follow the new file.
    if (QFileInfo::exists(path) && !fFileWatcher->files().contains(path))
        fFileWatcher->addPath(path);
}

void TDocumentWatcherThread::Resume()
{
    QMutexLocker lock(&fStateMutex);
    fResume = true;
    fWake.wakeAll();
}

bool TDocumentWatcherThread::HasOpenDocuments(QStringList* list)
{
    AssertMainThread();
    if (list)
        list->clear();
    if (!gDocumentWatcher)
        return false;
    QReadLocker lock(&gDocumentWatcher->fLock);
    if (list)
        for (const TDocumentItem* item : gDocumentWatcher->fDocuments)
            list->append(item->fPath);
    return !gDocumentWatcher->fDocuments.empty();
}

bool TDocumentWatcherThread::AskForForcedClose()
{
    QStringList files;
    if (!HasOpenDocuments(&files))
        return true;
    QString liste;
    for (const QString& f : files)
        liste += f + QStringLiteral("\r\n");
    const QString text = QStringLiteral("Folgende Dokumente sind noch geöffnet:\r\n\r\n%1\r\n"
                                        "Nachträgliche Änderungen an den Dokumenten werden nicht mehr gespeichert.\r\n\r\n"
                                        "Mandant wirklich schließen?")
                             .arg(liste);
    if (!documentWatcherAskYes(text))
        return false;
    ForceAllDocumentsClose();
    return true;
}

void TDocumentWatcherThread::ForceAllDocumentsClose()
{
    AssertMainThread();
    TDocumentWatcherThread* w = gDocumentWatcher;
    if (!w)
        return;
    bool listed = false;
    {
        QWriteLocker lock(&w->fLock);
        for (TDocumentItem* item : w->fDocuments) {
            listed = true;
            if (item->fProcessHandle > 0)
                w->fAbandoned.push_back(item->fProcessHandle);
            item->fProcessHandle = -1;
        }
    }
    if (!listed)
        return;
    w->Resume();
    // The watcher hands every ended document to the main thread: serve it until none is left.
    for (;;) {
        {
            QReadLocker lock(&w->fLock);
            if (w->fDocuments.empty())
                break;
        }
        QEventLoop loop;
        QTimer::singleShot(kDocumentWatcherForceWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

TDocumentItem* TDocumentWatcherThread::GetDocumentItem(int index)
{
    if (!gDocumentWatcher)
        return nullptr;
    QReadLocker lock(&gDocumentWatcher->fLock);
    if (index < 0 || size_t(index) >= gDocumentWatcher->fDocuments.size())
        return nullptr;
    return gDocumentWatcher->fDocuments[size_t(index)];
}

void TDocumentWatcherThread::DoDocumentClose()
{
    AssertMainThread();
    TDocumentWatcherThread* w = gDocumentWatcher;
    if (!w)
        return;
    size_t pos = 0;
    for (;;) {
        TDocumentItem* item = nullptr;
        bool geaendert = false;
        {
            QReadLocker lock(&w->fLock);
            if (pos >= w->fDocuments.size())
                break;
            item = w->fDocuments[pos];
            if (item->fProcessHandle != -1) {
                ++pos;
                continue;
            }
            const int64_t age = documentWatcherFileAge(item->fPath);
            // A file the application removed has nothing left to store.
            geaendert = age != -1 && (age != item->fDateTime || item->fGeaendert);
        }
        {
            QWriteLocker lock(&w->fLock);
            if (pos >= w->fDocuments.size() || w->fDocuments[pos] != item)
                continue;
            w->fDocuments.erase(w->fDocuments.begin() + std::ptrdiff_t(pos));
        }
        std::unique_ptr<TDocumentItem> owned(item);
        if (w->fFileWatcher)
            w->fFileWatcher->removePath(owned->fPath);
        if (!geaendert)
            continue;
        const QString name = QFileInfo(owned->fPath).fileName();
        const QString frage = QStringLiteral("Die Datei '%1' wurde geändert.%2%3Aktuelle Änderungen in der Veltara - Datenbank speichern?")
                                  .arg(name, QStringLiteral("\r\n"), QStringLiteral("\r\n"));
        if (!documentWatcherAskYes(frage))
            continue;
        try {
            documentWatcherStoreBack(*owned);
        } catch (const Exception& e) {
            // Runs from the event loop: the failure is shown here, never taken for a success.
            VtlMessageDlg(QStringLiteral("Die Datei '%1' wurde nicht in der Datenbank gespeichert.\r\n%2")
                              .arg(owned->fPath, e.Message()),
                          mtError, mbOKOnly, 0);
        }
    }
}

void TDocumentWatcherThread::ReapAbandoned()
{
    std::vector<int64_t> pids;
    {
        QReadLocker lock(&fLock);
        pids = fAbandoned;
    }
    for (int64_t pid : pids) {
        if (!documentWatcherWait(pid, 0))
            continue;
        QWriteLocker lock(&fLock);
        fAbandoned.erase(std::remove(fAbandoned.begin(), fAbandoned.end(), pid), fAbandoned.end());
    }
}

void TDocumentWatcherThread::run()
{
    size_t turn = 0;
    for (;;) {
        {
            QMutexLocker lock(&fStateMutex);
            if (fTerminate)
                break;
        }
        ReapAbandoned();
        TDocumentItem* item = nullptr;
        int64_t pid = -1;
        bool abandoned = false;
        {
            QReadLocker lock(&fLock);
            if (!fDocuments.empty()) {
                item = fDocuments[turn++ % fDocuments.size()];
                pid = item->fProcessHandle;
            }
            abandoned = !fAbandoned.empty();
        }
        if (!item) {
            QMutexLocker lock(&fStateMutex);
            if (abandoned) {
                // Nothing to watch, but processes given up still have to be reaped.
                fWake.wait(&fStateMutex, kDocumentWatcherPollMs);
            } else {
                fSuspended = true;
                while (!fResume && !fTerminate)
                    fWake.wait(&fStateMutex);
                fSuspended = false;
            }
            fResume = false;
            continue;
        }
        if (pid > 0 && !documentWatcherWait(pid, kDocumentWatcherPollMs))
            continue;
        {
            QWriteLocker lock(&fLock);
            if (pid > 0)
                fAbandoned.erase(std::remove(fAbandoned.begin(), fAbandoned.end(), pid), fAbandoned.end());
            const bool stillListed = std::find(fDocuments.begin(), fDocuments.end(), item) != fDocuments.end();
            if (!stillListed || item->fProcessHandle != pid)
                continue;
            item->fProcessHandle = -1;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { TDocumentWatcherThread::DoDocumentClose(); }, Qt::BlockingQueuedConnection);
    }
}

void TDocumentWatcherThread::Shutdown()
{
    TDocumentWatcherThread* w = gDocumentWatcher;
    if (!w)
        return;
    {
        QMutexLocker lock(&w->fStateMutex);
        w->fTerminate = true;
        w->fWake.wakeAll();
    }
    // The watcher may be waiting for the main thread to take a document: serve it until it ends.
    while (!w->wait(kDocumentWatcherPollMs))
        QCoreApplication::processEvents();
    gDocumentWatcher = nullptr;
    std::vector<int64_t> offen = w->fAbandoned;
    for (TDocumentItem* item : w->fDocuments)
        if (item->fProcessHandle > 0)
            offen.push_back(item->fProcessHandle);
    // Nobody waits for these any more: each is reaped when its application ends.
    for (int64_t pid : offen)
        std::thread([pid] {
            int status = 0;
            waitpid(pid_t(pid), &status, 0);
        }).detach();
    delete w;
}
