#pragma once
// Documents stored in the client database, opened in their desktop application: the program
// writes the document to a file, starts the application on it and watches the process. When the
// process has ended and the file was changed, the user is asked whether to store it back.
//
// One thread polls the watched processes (100 ms each); questions and database work run on the
// main thread. The opener is a fixed program that gets the file as its only argument: a file
// never names the command that opens it, and kinds of files that would run code are refused.

#include "base/records/BaseRecords.h"

#include <QtCore/QByteArray>
#include <QtCore/QMutex>
#include <QtCore/QReadWriteLock>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <QtCore/QWaitCondition>

#include <cstdint>
#include <memory>
#include <vector>

class QFileSystemWatcher;

// Written in front of every document the watcher stores back.
extern const QByteArray V1_1_DokumentdatenSignatur;

class TDocumentItem {
public:
    std::unique_ptr<TRecord> fMultiRecMaster;
    TDataSegmentClass fDsClass = nullptr;
    QString fPath;
    // The opener's process id; -1 once the process has ended or watching was given up.
    int64_t fProcessHandle = -1;
    // The file's modification time (ms) when it was opened.
    int64_t fDateTime = 0;
    // The file-system notification reported a write since the file was opened.
    bool fGeaendert = false;
};

class TDocumentWatcherThread : public QThread {
public:
    ~TDocumentWatcherThread() override;

    // Opens the file in its desktop application and watches the application for a copy of the
    // master record. A start failure raises EOSError; a file that would run code raises Exception.
    static void OpenDocument(const QString& path, TRecord* master, TDataSegmentClass dsClass);
    // Whether documents are watched; their files are added to the list when one is given.
    static bool HasOpenDocuments(QStringList* list = nullptr);
    // True when no document is open or the user agrees to give them up.
    static bool AskForForcedClose();
    // Stops watching every document (the applications keep running) and offers changed files
    // for storing once.
    static void ForceAllDocumentsClose();
    // Null for an index beyond the list.
    static TDocumentItem* GetDocumentItem(int index);
    // Main thread, on behalf of the watcher: hands ended documents back to the database.
    static void DoDocumentClose();

    // The program that opens documents (default xdg-open).
    static void SetOpener(const QString& program);
    // Package unload: ends the watcher; processes still running are reaped when they end.
    static void Shutdown();

protected:
    void run() override;

private:
    TDocumentWatcherThread() = default;
    static TDocumentWatcherThread* Instance();
    static void AssertMainThread();
    void Resume();
    void ReapAbandoned();
    void FileChanged(const QString& path);

    std::vector<TDocumentItem*> fDocuments;
    mutable QReadWriteLock fLock;
    // Processes no longer watched that have not ended yet; only the watcher thread reaps them.
    std::vector<int64_t> fAbandoned;

    QMutex fStateMutex;
    QWaitCondition fWake;
    bool fResume = false;
    bool fTerminate = false;
    bool fSuspended = false;
    std::unique_ptr<QFileSystemWatcher> fFileWatcher;
};
