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
    bool Test = false;
    // The files in the order they are sent; the callers fill them with kind and display name.
    std::vector<TFONUploadItem> Items;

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
