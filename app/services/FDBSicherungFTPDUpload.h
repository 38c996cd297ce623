#pragma once
// The support server's upload protocol (HTTPS, in chunks of 4 MiB) and the notification of
// support afterwards, without any window. Addresses, the upload password and the customer's
// data are installation settings; the password is sent in the form only, never logged or shown.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>

struct TSupportUploadEinstellungen {
    QString UploadBasisAdresse;        // ends with "/upl/"
    QString UploadPasswort = QStringLiteral("quorventil");
    QString BenachrichtigungsAdresse;  // the mail page
    QString DatenschutzAdresse;
    QString SupportEMail;
    QString SupportName;
    QString Kundennummer;
    QString Kundenname;
    int VerbindungsTimeout = 30;       // seconds
    int LeseTimeout = 120;             // seconds without any data
    // A chunk whose connection broke is sent again this often before the upload fails.
    int Wiederholungen = 3;
};
// The settings of the installation, read once from the section [Support] of its "Bravell.ini"
// (keys UploadAdresse, UploadPasswort, BenachrichtigungsAdresse, DatenschutzAdresse, EMail, Name,
// Kundennummer, Kundenname); what is not set keeps its default.
TSupportUploadEinstellungen& SupportUploadEinstellungen();
class TIniFile;
TSupportUploadEinstellungen SupportUploadEinstellungenLesen(const TIniFile& ini);

inline constexpr int64_t SupportUploadChunk = 4 * 1024 * 1024;

struct THttpClientAntwort;
// Lines of an answer; "Unerwarteter Fehler" for none, the first line as error when it holds
// "ERROR"; an HTTP error status is an error of its own.
QStringList SupportUploadAntwort(long status, const QByteArray& body);
QStringList SupportUploadAntwort(const THttpClientAntwort& antwort);

class TSupportUploadHttps {
public:
    explicit TSupportUploadHttps(const TSupportUploadEinstellungen& einstellungen);

    // -2 while the start request runs, -1 outside the chunk loop, else the bytes sent before
    // the current chunk.
    int64_t AktFilePos = -1;
    // Called during every request with the bytes written in it so far; false aborts the
    // request (the silent abort "Abbruch").
    std::function<bool(int64_t gesendet)> OnFortschritt;
    // Polled after each chunk; true ends the upload with "Übertragung abgebrochen".
    std::function<bool()> Abgebrochen;
    std::function<void(const QString&)> OnStatus;
    std::function<void(int64_t groesse)> OnStart;

    // Sends the file and returns its download link. Failures raise Exception with their text.
    QString Hochladen(const QString& datei);

private:
    const TSupportUploadEinstellungen& fE;
};

// Sends the notification request; true when the mail page answered exactly "OK". Errors of the
// request count as false.
bool SupportBenachrichtigen(const TSupportUploadEinstellungen& e, const QString& betreff, const QString& text);
