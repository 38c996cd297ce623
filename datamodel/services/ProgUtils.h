#pragma once
// Program-level utilities of the data layer that belong to no table: the import of the daily euro
// reference rates, the HTTP download of XML documents, temporary files, print-medium short
// codes, a percentage and the DOS code page.

#include "base/utils/Rtl.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/services/Druckdateiformat.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

QK_DECLARE_EXCEPTION(EHTTPError, Exception);


// Base address of the reference-rate feed (scheme and host, no trailing slash). The feed's path
// is fixed and appended to it.
extern QString FremdwaehrungskurseHost;
inline constexpr const char* FremdwaehrungskursePfad = "/stats/eurofxref/eurofxref-daily.xml";

// The HTTP client the program uses for its downloads. The proxy comes from the environment
// (http_proxy, https_proxy), as the system's Internet settings on this platform.
class THTTPClient {
public:
    THTTPClient();
    ~THTTPClient();
    THTTPClient(const THTTPClient&) = delete;
    THTTPClient& operator=(const THTTPClient&) = delete;

    // Returns the content type of the response (without its parameters, lower case).
    QByteArray Head(const QString& url);
    QByteArray Get(const QString& url);

private:
    friend void SetupHTTP(THTTPClient&, bool, const QString&, const QString&);
    QByteArray perform(const QString& url, bool head, QByteArray* contentType);

    void* fCurl = nullptr;
    bool fTLS = false;
    QString fProxyUser;
    QString fProxyPassword;
};

// TLS verifies the server against the system's trusted roots and its host name.
void SetupHTTP(THTTPClient& http, bool useTLS, const QString& proxyUser, const QString& proxyPassword);
// The XML document at the address, or the empty text when the address delivers no XML.
// Connection errors raise EHTTPError.
QString GetDownloadsXML(const QString& address, THTTPClient& http);

// Where imported rates are stored: the open client's currencies (found by their three-letter
// code) and their dated rate records.
class IFremdkursZiel {
public:
    virtual ~IFremdkursZiel() = default;
    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Abort() = 0;
    // False for a code the client does not know.
    virtual bool FindWaehrung(const QString& code, TWEHFaktor& faktor) = 0;
    // Buying and selling rate of the currency from the date on, with the currency's factor:
    // the rate record of that date is updated, or inserted when there is none.
    virtual void SetDatierterKurs(const QString& code, TDateTime abDatum, TWEHFaktor faktor, double kurs) = 0;
    // Buying and selling rate of the currency itself.
    virtual void SetKurs(const QString& code, double kurs) = 0;
};

// The open client's tables Waehrung and WaehrungKurs (dictionary global dbMandant).
class TMandantFremdkursZiel : public IFremdkursZiel {
public:
    void StartTransaction() override;
    void Commit() override;
    void Abort() override;
    bool FindWaehrung(const QString& code, TWEHFaktor& faktor) override;
    void SetDatierterKurs(const QString& code, TDateTime abDatum, TWEHFaktor faktor, double kurs) override;
    void SetKurs(const QString& code, double kurs) override;
};

// The main program's side of the import: unattended (messages go to the global log), the wait
// text and the messages shown to the user.
struct TFremdkursAnzeige {
    bool silent = false;
    std::function<void(const QString&)> waitText;
    std::function<void(const QString&)> warning;
    std::function<void(const QString&)> information;
};

// Imports the current reference rates into the target. False when the feed delivered no usable
// document (reported as the designed warning); nothing is stored then.
bool ImportFremdwaehrungskurse(bool datiert, IFremdkursZiel& ziel, const TFremdkursAnzeige& anzeige = {});

class TTempFilesMgr {
public:
    ~TTempFilesMgr();
    void Add(const QString& path);
    // Deletes in the order added; every entry goes, whether its file could be deleted or not.
    void DeleteAll();
    int Count() const { return fTempFiles ? int(fTempFiles->size()) : 0; }

private:
    std::unique_ptr<QStringList> fTempFiles;
};
extern TTempFilesMgr* temporaryFiles;

// One row of the print-medium table.
struct TBezZuDruckmediumZuo {
    const char* Bez;
    TDruckmedium DM;
    TDruckdateiformat DF;
};

// True and both outputs set when the code is one of the print-medium short codes (compared
// exactly); false with both outputs unchanged.
bool BezZuDruckmedium(const QString& bez, TDruckmedium& dm, TDruckdateiformat& df);
// (1 - x / y) * 100 rounded half to even at four decimals; 0 when y is 0.
Currency DBProzentBerechnen(Currency x, Currency y);
// The text in code page 852, independent of the system's code pages.
QByteArray ConvertCharToOem(const QString& text);
