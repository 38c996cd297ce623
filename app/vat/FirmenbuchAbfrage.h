#pragma once
// The look-up of an Austrian company in the company register's JSON service: by VAT id (register
// number and name) and by register number (registered name and business address). The service's
// base address and time-out are settings of the installation's ini file; the API key is the
// caller's (a client setting) and goes only into the request's basic authentication.

#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

struct TUIDDienstEinstellungen;

QK_DECLARE_EXCEPTION(EFirmenbuchOhneKey, Exception);

class TFirmenbuchAbfrageHlp {
public:
    void SetAPIKey(const QString& v) { FAPIKey = v; }
    void SetUIDNr(const QString& v) { FUIDNr = v; }
    void SetRegNo(const QString& v) { FRegNo = v; }
    void SetFirmenName(const QString& v) { FFirmenName = v; }
    void SetFirmenPLZ(const QString& v) { FFirmenPLZ = v; }
    void SetFirmenNation(const QString& v) { FFirmenNation = v; }
    void SetFirmenOrt(const QString& v) { FFirmenOrt = v; }
    void SetFirmenStrasse(const QString& v) { FFirmenStrasse = v; }
    void SetLastError(const QString& v) { FLastError = v; }
    const QString& APIKey() const { return FAPIKey; }
    const QString& UIDNr() const { return FUIDNr; }
    const QString& RegNo() const { return FRegNo; }
    const QString& FirmenName() const { return FFirmenName; }
    const QString& FirmenPLZ() const { return FFirmenPLZ; }
    const QString& FirmenNation() const { return FFirmenNation; }
    const QString& FirmenOrt() const { return FFirmenOrt; }
    const QString& FirmenStrasse() const { return FFirmenStrasse; }
    const QString& LastError() const { return FLastError; }
    // False after a request that did not reach the service (connection, time-out): then nothing
    // is known of the company.
    bool Erreicht() const { return FErreicht; }

    // True when the look-up answered; false with LastError set otherwise. Raises
    // EFirmenbuchOhneKey when no API key is set (nothing is sent then).
    bool StartRequest();
    // The same with the given settings and without the wait indication, for worker threads.
    bool StartRequest(const TUIDDienstEinstellungen& einst);
    // Raises the last failure as a logged exception for the user; nothing after a success.
    void ShowLastError() const;

    static const QString& DienstName();

private:
    QString FAPIKey, FUIDNr, FRegNo, FFirmenName, FFirmenPLZ, FFirmenNation, FFirmenOrt, FFirmenStrasse;
    QString FLastError;
    bool FErreicht = true;
    QList<QByteArray> FCookies; // kept from one request of this look-up to the next
};
