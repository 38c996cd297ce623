#pragma once
// Files for the Austrian tax authority sent through the FinanzOnline file-upload service: the
// list of files with their kind, the credentials as the own tax office stores them (scrambled),
// the upload dialog and the answers collected as HTML blocks, green or red per file.

#include "app/vat/UIDAbfrage.h"
#include "base/forms/FBase.h"

#include <QtCore/QString>

#include <cstdint>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;

// The kind of declaration, sent as its name.
QString FONUploadArtName(int32_t art);

struct TFONUploadItem {
    QString Datei;
    int32_t Art = 0;
    QString DisplayName;
    bool Success = false;
};

// The files of one upload run in the order they are sent; a file is known by its path.
class TFONUploadList : public std::vector<TFONUploadItem> {
public:
    // Appends the item; answers its index.
    int Add(TFONUploadItem item);
    // Puts the item before the one at the index (at the end for the count).
    void Insert(int index, TFONUploadItem item);
    // The index of the first item of the file, -1 without one.
    int IndexOf(const QString& datei) const;
    // Takes out the first item of the file; answers the index it had, -1 without one.
    int Remove(const QString& datei);
};

// One upload run's service: logs in on first use and keeps the session for the further files.
class TFONUploadWS {
public:
    TFONUploadWS(QString teilnehmer, QString benutzer, QString pin);
    ~TFONUploadWS();
    void uploadFile(int32_t art, bool uebermittlung, QString& result, int32_t& rc, const QString& data);
    // Ends the server session of a successful log-in; the files' answers stand whatever it says.
    void Abmelden();

private:
    QString FTeilnehmer, FBenutzer, FPin;
    // Opened with the first file, its log-in answer kept for the further ones.
    std::unique_ptr<TFONSession> FSession;
};

class TFONUploader {
public:
    QString Teilnehmerkennung, Benutzerkennung, Pin; // as stored: scrambled
    // Kept for the callers; the upload goes through the system's connection settings, the
    // service takes no proxy of its own.
    QString ProxyServer, ProxyUser, ProxyPassword;
    int32_t ProxyPort = 0;
    bool Test = false;
    // The files in the order they are sent; the callers fill them with kind and display name.
    TFONUploadList Items;

    // Appends the file with kind 0 and no display name.
    bool AddFile(const QString& datei);
    // Whether there is a file to send.
    bool ItemsForUpload() const { return !Items.empty(); }
    void RemoveFiles() { Items.clear(); }
    bool AllFailed() const;
    const QString& Answer() const { return FAnswer; }
    // Whether the last upload had files and each was accepted.
    bool Success() const { return FSuccess; }

    // The upload dialog; true when it closed after a successful upload.
    bool AskUpload();
    // Sends every item in turn; true when each was accepted.
    bool Upload();

private:
    QString FAnswer;
    bool FSuccess = false;
};

class TfmFONUploaderD : public TFormBase {
    Q_OBJECT
public:
    explicit TfmFONUploaderD(TFONUploader& uploader, QWidget* owner = nullptr);

    QLabel *lbDateien = nullptr, *lbUebermittlung = nullptr, *lbStatus = nullptr;
    QLineEdit *edTeilnehmer = nullptr, *edBenutzer = nullptr, *edPin = nullptr;
    QTextBrowser* edAntwort = nullptr;
    QPushButton *nbUebertragen = nullptr, *nbSchliessen = nullptr;
    bool Erfolgreich() const { return FErfolg; }

private:
    void Knoepfe();
    void Uebertragen();
    void Protokoll();
    TFONUploader& FUploader;
    // The key triple of the stored credentials, read once for the dialog.
    const ListenDruck::TTextSchluessel FSchluessel;
    bool FErfolg = false;
    bool FLaeuft = false;
};
