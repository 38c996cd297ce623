#pragma once
// Online checks of a partner's VAT id and their log in the client database. The German
// confirmation service is asked over HTTP(S) through libcurl; its address and time-outs are
// settings of the installation's ini file, so a check never waits without end.

#include "app/printing/TextSchluessel.h"
#include "base/utils/Rtl.h"
#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class THausfinUIDCheck;
class TBaseHausfinanzamt;

// The ini section of the VAT-id services and its keys.
struct TUIDDienstEinstellungen {
    static constexpr const char* Abschnitt = "UID-Pruefung";
    QString DEServer;               // key "DEServer"
    QString EUServer;               // key "EUServer"
    int VerbindungsTimeoutMs = 0;   // key "VerbindungsTimeoutMs": until the connection stands
    int AntwortTimeoutMs = 0;       // key "AntwortTimeoutMs": for the whole request
    QString FONSessionServer;       // key "FONSessionServer": the FinanzOnline session service
    QString FONUIDServer;           // key "FONUIDServer": the FinanzOnline VAT-id query service
    QString FONUploadServer;        // key "FONUploadServer": the FinanzOnline file-upload service
    QString FONDataboxServer;       // key "FONDataboxServer": the FinanzOnline databox service
    QString FirmenbuchServer;       // key "FirmenbuchServer": base address ending with a slash
    int FirmenbuchTimeoutMs = 0;    // key "FirmenbuchTimeoutMs": for one company-register request
    // Not a setting: once set, a running request breaks off at once (the abort of a batch).
    const std::atomic<bool>* Abbruch = nullptr;
    // The values of the program's ini file, defaults where a key is missing.
    static TUIDDienstEinstellungen Lesen();
};

// The answer of one HTTP request; a transport failure raises EUIDAbfrageFehler instead.
QK_DECLARE_EXCEPTION(EUIDAbfrageFehler, Exception);
struct TUIDHttpAntwort {
    long Status = 0;
    QByteArray Grund;   // the reason phrase of the status line
    QByteArray Body;
};
TUIDHttpAntwort UIDHttpGet(const QString& url, const TUIDDienstEinstellungen& einst);
// A SOAP request: the envelope posted as UTF-8 text/xml.
TUIDHttpAntwort UIDHttpSoap(const QString& url, const QByteArray& envelope, const TUIDDienstEinstellungen& einst);
// What a request to a service with a session needs besides the defaults.
struct TUIDHttpExtras {
    QByteArray Accept;            // an Accept header, none when empty
    QString Benutzer;             // basic authentication with an empty password, none when empty
    bool Umleitungen = false;     // follow redirects, never from https to another scheme
    QList<QByteArray>* Cookies = nullptr; // the session's cookies: sent, and updated by the answer
};
TUIDHttpAntwort UIDHttpSenden(const QString& url, const QByteArray* soap, const TUIDDienstEinstellungen& einst,
                              const TUIDHttpExtras* extras = nullptr);

// Whether the client has an own tax office for the country rule with a VAT id of its own.
bool UIDHasHF(TLandesregel lr);

// Inserts a check-log row; a row of the same VAT id, nation, date and time already there (two
// checks within the clock's step) is retried once a second later with the new time.
void UIDCheckSpeichern(THausfinUIDCheck& check);

// The German confirmation of a VAT id, simple or (with a company name) qualified.
class TuidAbfrageServiceDEHlp {
public:
    TuidAbfrageServiceDEHlp();
    ~TuidAbfrageServiceDEHlp();
    void Setuid(const QString& v) { Fuid = v; }
    void SetFirmenname(const QString& v) { FFirmenname = v; }
    void SetStrasse(const QString& v) { FStrasse = v; }
    void SetPLZ(const QString& v) { FPLZ = v; }
    void SetOrt(const QString& v) { FOrt = v; }
    void SetErrorCode(int32_t v) { FErrorCode = v; }
    const QString& uid() const { return Fuid; }
    const QString& ResultStr() const { return FResultStr; }
    const QString& ResultStrInt() const { return FResultStrInt; }
    int32_t ErrorCode() const { return FErrorCode; }

    // Asks the service once and logs the answer; a failure is logged as unknown.
    void Start();
    void SaveResult();

    // The request address: each value percent-encoded on its own.
    QString AnfrageAdresse(const QString& server, const QString& eigeneUID) const;

    static QString MatchCodeText(const QString& code);
    static QString ErrorCodeText(int32_t code, const QString& gueltigAb, const QString& gueltigBis);

private:
    QString Fuid, FFirmenname, FStrasse, FPLZ, FOrt;
    QString FResultStr, FResultStrInt;
    QString FGueltigAb, FGueltigBis;
    int32_t FErrorCode = 0;
    bool FBeantwortet = false; // the service gave a 2xx answer with an error code
    std::unique_ptr<TBaseHausfinanzamt> FHF;
};

// An answer of the EU service's checkVatApprox (also one made from a checkVat answer); the match
// codes as the service sends them ("1" to "3", empty when not sent).
struct TVIESAntwort {
    QString countryCode, vatNumber, requestDate;
    bool valid = false;
    QString traderName, traderCompanyType, traderAddress, traderStreet, traderPostcode, traderCity;
    QString traderNameMatch, traderCompanyTypeMatch, traderStreetMatch, traderPostcodeMatch, traderCityMatch;
    QString requestIdentifier;
};

// One request to the EU service for the id countryCode + vatNumber: checkVat, and checkVatApprox
// without requester or trader fields. A fault of the service or a failure to reach it raises.
TVIESAntwort VIESCheckVat(const QString& countryCode, const QString& vatNumber);
TVIESAntwort VIESCheckVatApprox(const QString& countryCode, const QString& vatNumber);
// The same with settings read before (worker threads read no ini file).
TVIESAntwort VIESCheckVat(const QString& countryCode, const QString& vatNumber, const TUIDDienstEinstellungen& einst);
TVIESAntwort VIESCheckVatApprox(const QString& countryCode, const QString& vatNumber, const TUIDDienstEinstellungen& einst);

// The EU check of a VAT id: checkVat, and for a valid id checkVatApprox for name and address.
class TuidAbfrageServiceEUHlp {
public:
    void Setuid(const QString& v) { Fuid = v; }
    const QString& uid() const { return Fuid; }
    const QString& ResultStr() const { return FResultStr; }

    // Asks the service; a fault or a failure to reach it leaves only the text, no log row.
    void Start();
    // Logs one answer; the batch check logs its results through it too.
    // Level 6 for the EU service, 5 for an answer of the company register.
    static void SaveResult(const TVIESAntwort& answer, int32_t level = 6);
    // The explanation of a fault message of the service, empty for others.
    static QString VIESFehlerText(const QString& faultString);

private:
    QString Fuid;
    QString FResultStr;
};

// The key triple with which the FinanzOnline credentials are stored scrambled: settings of the
// installation (ini section "FinanzOnline"), shared by every window and service that reads them.
ListenDruck::TTextSchluessel FONSchluessel();

// The maker's Austrian VAT id that every FinanzOnline log-in names: a value of the build.
#ifndef QK_FON_HERSTELLERID
#define QK_FON_HERSTELLERID "ATU00000000"
#endif
inline constexpr const char* FONHerstellerID = QK_FON_HERSTELLERID;

// A fault answered by a SOAP service: its code, its text and the detail element as sent.
struct ESoapFault : Exception {
    QString code, message, detail, detailXml;
    ESoapFault(QString c, QString m, QString d, QString x)
        : Exception(m), code(std::move(c)), message(std::move(m)), detail(std::move(d)), detailXml(std::move(x)) { }
};

// The answer of the FinanzOnline log-in; rc 0 is a session with the id.
struct TFONLoginAntwort {
    int32_t rc = 0;
    QString msg;
    QString id;
};

// One file sent to the FinanzOnline file-upload service; rc 0 is accepted.
struct TFONUploadAntwort {
    int32_t rc = 0;
    QString msg;
};

// One FinanzOnline session: the settings and the key triple are read once when it opens, the
// answer of its log-in is kept in it. The credentials are taken as stored (scrambled) and
// restored only for a request. A fault of the service raises ESoapFault, a failure to reach it
// EUIDAbfrageFehler. Closing it drops the log-in answer with the client.
class DBObjectTypeExtEx;

class TFONSession {
public:
    TFONSession();
    TFONLoginAntwort FONLogin(const QString& teilnehmer, const QString& benutzer, const QString& pin);
    int32_t FONLogout(const QString& teilnehmer, const QString& benutzer);
    // The same with the credentials as typed (held in memory only, never stored or logged).
    TFONLoginAntwort FONLoginKlar(const QString& teilnehmer, const QString& benutzer, const QString& pin);
    int32_t FONLogoutKlar(const QString& teilnehmer, const QString& benutzer);
    // The databox entries delivered from von to bis (both invalid: without a period), in the
    // order the service sends them; a return code other than 0 raises EUIDAbfrageFehler.
    std::vector<std::unique_ptr<DBObjectTypeExtEx>> FONDatabox(const QString& teilnehmer, const QString& benutzer, const QDate& von,
                                                              const QDate& bis);
    // The bytes of one entry, decoded from the service's Base64 text.
    QByteArray FONDataboxEintrag(const QString& teilnehmer, const QString& benutzer, const QString& applkey);
    // Production when uebermittlung is set, else a test transmission.
    TFONUploadAntwort FONFileUpload(const QString& teilnehmer, const QString& benutzer, const QString& art, bool uebermittlung,
                                    const QString& data);
    // The kept log-in answer, none before a log-in.
    const TFONLoginAntwort* Login() const { return FLogin ? &*FLogin : nullptr; }
    const TUIDDienstEinstellungen& Einstellungen() const { return FEinst; }
    const ListenDruck::TTextSchluessel& Schluessel() const { return FSchluessel; }

private:
    TUIDDienstEinstellungen FEinst;
    ListenDruck::TTextSchluessel FSchluessel;
    std::optional<TFONLoginAntwort> FLogin;
};
std::unique_ptr<TFONSession> FONSessionOeffnen();
void FONSessionSchliessen(std::unique_ptr<TFONSession>& session);
// A fault detail as the user reads it: without its wrapper elements, a line break after each ":".
QString FONFaultDetail(const QString& detailXml);

// The FinanzOnline VAT-id query, level 1 (valid or not) or 2 (with name and address).
class TuidAbfrageServiceHlp {
public:
    void Setuid(const QString& v) { Fuid = v; }
    void SetStufe2(bool v) { FStufe2 = v; }
    void SetErrorCode(int32_t v) { FErrorCode = v; }
    const QString& uid() const { return Fuid; }
    bool Stufe2() const { return FStufe2; }
    const QString& ResultStr() const { return FResultStr; }
    int32_t ErrorCode() const { return FErrorCode; }

    // Logs in, asks once, logs out; the answer is logged, a fault or failure leaves only the text.
    void Start();
    static bool HasHF(TLandesregel lr) { return UIDHasHF(lr); }
    void SaveResult();

private:
    QString Fuid, FResultStr;
    bool FStufe2 = false;
    int32_t FErrorCode = 0;
    bool FAbgelehnt = false; // the log-in was refused: nothing was learnt about the id
    std::unique_ptr<TBaseHausfinanzamt> FHF;
};

// One entry of the FinanzOnline DataBox list as the DataBox service publishes it.
class DBObjectTypeExtEx {
public:
    QString stnr, name_, anbringen, zrvon, zrbis, datbesch, erltyp, fileart, sid, appl, applkey, filebez, status;
    const QString& ts_zust() const { return Fts_zust; }
    // Also reads the delivery time (ISO 8601, in local time); a text that is no time keeps the old one.
    void Setts_zust(const QString& v);
    const QDateTime& ts_zust_dat() const { return Fts_zust_dat; }

private:
    QString Fts_zust;
    QDateTime Fts_zust_dat;
};

class DBObjectTypeExtExList {
public:
    void Add(std::unique_ptr<DBObjectTypeExtEx> e) { FItems.push_back(std::move(e)); }
    int Count() const { return int(FItems.size()); }
    DBObjectTypeExtEx* GetItems(int i) const { return FItems.at(size_t(i)).get(); }
    void SetItems(int i, std::unique_ptr<DBObjectTypeExtEx> e) { FItems.at(size_t(i)) = std::move(e); }
    // Takes over the entries of other whose file name is not here yet (later duplicates are
    // dropped), then orders all by delivery time, oldest first.
    void AddList(std::unique_ptr<DBObjectTypeExtExList> other);

private:
    std::vector<std::unique_ptr<DBObjectTypeExtEx>> FItems;
};
