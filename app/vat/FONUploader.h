#pragma once
// Files for the Austrian tax authority sent through the FinanzOnline file-upload service: the
// list of files with their kind, the credentials as the own tax office stores them (scrambled),
// the upload dialog and the answers collected as HTML blocks, green or red per file.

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
    void uploadFile(int32_t art, bool uebermittlung, QString& result, int32_t& rc, const QString& data);
    // Ends the server session of a successful log-in; the files' answers stand whatever it says.
    void Abmelden();

private:
    QString FTeilnehmer, FBenutzer, FPin;
    bool FAngemeldet = false;
    int32_t FLoginRc = 0;
    QString FLoginMsg;
};

class TFONUploader {
public:
    QString Teilnehmerkennung, Benutzerkennung, Pin; // as stored: scrambled
    bool Test = false;
    std::vector<TFONUploadItem> Items;

    bool AddFile(const QString& datei);
    bool ItemsForUpload() const { return !Items.empty(); }
    void RemoveFiles() { Items.clear(); }
    bool AllFailed() const;
    const QString& Answer() const { return FAnswer; }
    bool Success() const { return FSuccess; }
    bool Versucht() const { return FVersucht; }

    // The upload dialog; true when it closed after a successful upload.
    bool AskUpload();
    // Sends every item in turn; true when each was accepted.
    bool Upload();

private:
    QString FAnswer;
    bool FSuccess = false;
    bool FVersucht = false;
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
    bool FErfolg = false;
    bool FLaeuft = false;
};
