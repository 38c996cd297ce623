#pragma once
// The client of the document-archive server: documents are fetched, searched, shown, updated
// and deleted through plain HTTP(S) requests to the server's scripts; answers are XML texts
// whose root element is "antwort".

#include "app/services/archive/ArchivistaBase.h"
#include "app/services/archive/BelegarchivConfig.h"

#include "base/forms/ChainMgr.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <QtCore/QThread>

#include <functional>
#include <memory>
#include <mutex>

class QFile;
class TTextWriter;
class QDomDocument;

// No connection within the configured time, or no data for the read time-out.
QK_DECLARE_EXCEPTION(EArchivistaConnectTimeout, Exception);

enum TZuordenbarStatus {
    zbsAlle, zbsJa, zbsNein, zbsOhneBarcode, zbsMehrfach, zbsZahlungFreigabeJa, zbsStammdatenBelege, zbsBezahltJa
};

class TBelegSucheEVThread;

class TArchivistaMgr {
public:
    // A manager needs its product id.
    TArchivistaMgr();
    explicit TArchivistaMgr(const QString& productID);
    TArchivistaMgr(const QString& productID, bool deactivateOnException, const QString& fileName);
    ~TArchivistaMgr();
    TArchivistaMgr(const TArchivistaMgr&) = delete;
    TArchivistaMgr& operator=(const TArchivistaMgr&) = delete;

    TBelegarchivConfiguration& Config() { return *FBelegarchivConfiguration; }
    TBelegarchivConfiguration& INIConfig() { return *FBelegarchivINIConfiguration; }
    const QString& ProductID() const { return FProductID; }
    bool DeactivateOnException() const { return FDeActivateOnException; }
    bool ZFlowProtokoll = true;
    // In demo mode the booking state of documents is never changed.
    bool DemoModus = false;
    QString VerknuepfteMitDrucken;
    bool BelvuVisible = false;
    // Seconds without any data after which a request gives up (0: wait without end).
    int ReadTimeoutSeconds = 60;
    // The login name sent with the workflow requests (the logged-in user by default).
    std::function<QString()> Benutzername;
    // Whether the program runs as automation server (then the browser is never closed by it).
    std::function<bool()> AutomationStart;

    TArchivistaBelegPtr BelegByExterneUID(const QString& externeUID);
    TArchivistaBelegPtr BelegByExterneUIDCached(const QString& externeUID, bool onlyFromCache);
    TArchivistaBelege BelegeByExterneUID(const QString& externeUIDs);
    TArchivistaBelegPtr BelegByAkte(const QString& akte);
    TArchivistaBelege BelegSuche(TZuordenbarStatus zuordenbarStatus, const QString& docTyp, bool nurFibuBelegarten, bool cache);
    QString BelegSucheQuick(TZuordenbarStatus zuordenbarStatus, const QString& docTyp, bool nurFibuBelegarten);
    TArchivistaBelege BelegSucheEV(const QString& knr, const QString& dokSubTyp1, const QString& dokSubTyp2);
    // Created suspended; the caller sets its events and starts it; it frees itself at its end.
    TBelegSucheEVThread* BelegSucheEVThread(const QString& knr, const QString& dokSubTyp1, const QString& dokSubTyp2);
    void BelegLoeschen(const QString& akte);
    std::unique_ptr<QImage> BelegBild(const QString& akte, int seite);
    TArchivistaInfo* ArchivInfo(bool update);
    QString ArchivInfoHTMLURL(bool mitXslt, bool mitUpdate);
    std::unique_ptr<TArchivistaBarcodes> BildBarcode(const QByteArray* stream);
    TArchivistaBelegPtr WFGetNextBeleg(const QString& belegarten);
    void WFResetUser();
    void WFResetBeleg(const QString& barcode);

    QString BelegURL(const TArchivistaBeleg& beleg, bool ohneFocus, const QString& version, bool preview);
    QString BelegURLQuick(const QString& barcode, bool ohneFocus, const QString& version);
    QString BelegURLByAkte(const QString& akte, bool ohneFocus);
    QString BelegURLOhneAkte();
    bool ShowBeleg(const QString& barcode, bool nurNichtZugeordnete, bool nopopup);
    bool ShowBelegByURL(const QString& url, bool nopopup);
    bool ShowBelegByAkte(const QString& akte, bool nopopup);
    void ShowBrowser(const QString& url, bool nopopup);
    void CloseBrowser();
    void ClearBelegeCache();
    int CacheCount() const { return int(FCachedBelege.size()); }

    static int DokSubTyp2ToTKategorie(int typ);
    static QString TKategorieToDokSubTyp2(int kategorie, int editionKind, const QString& def);

    // The update request of a document (label "Beleg.Save", no progress).
    void SendeBelegUpdate(const QString& url);
    // The log file (empty until the first line went to it).
    QString LogFileName() const;

private:
    friend class TBelegSucheEVThread;
    struct Antwort;
    QByteArray Request(const QString& url, const QString& label, bool progress, bool checkText,
                       const QByteArray* postBody = nullptr, const QByteArray& contentType = QByteArray());
    QByteArray Send(const QString& url, const QString& label, bool progress, bool checkText,
                    const QByteArray* postBody = nullptr, const QByteArray& contentType = QByteArray());
    void WriteLog(const QString& status, const QString& label, const QString& text);
    TArchivistaBelegPtr LadeEinzeln(const QString& url, const QString& label);
    TArchivistaBelege LadeListe(const QString& url, const QString& label);
    void Verknuepfte(TArchivistaBeleg& beleg);
    void Cache(const QString& barcode, const TArchivistaBelegPtr& beleg);
    int CacheIndex(const QString& barcode) const;
    // The document-information request for one parameter ("&barcode=", "&akte=").
    QString InfoURL(const QString& key, const QString& value);
    QString SucheURL(TZuordenbarStatus zuordenbarStatus, const QString& docTyp, bool nurFibuBelegarten, bool quick);
    // The request address with the product id and archive name, ready for further parameters.
    QString Adresse(int index);
    QString Protokoll() const;
    void PruefeWorkflowFehler(const QDomDocument& doc);
    QString Benutzer() const;

    std::unique_ptr<TArchivistaInfo> FArchivInfo;
    std::unique_ptr<TBelegarchivConfiguration> FBelegarchivConfiguration;
    std::unique_ptr<TBelegarchivConfiguration> FBelegarchivINIConfiguration;
    TArchivistaBelege FCachedBelege;
    QStringList FCachedBelegeStringIndex;
    bool FDeActivateOnException = false;
    QString FProductID;
    QString FProgressInfo;
    int64_t FWorkCount = 0;
    std::unique_ptr<TTextWriter> FLogFile;
    mutable std::mutex FLogLock;
};

// The in-house document search in a thread of its own; its results and errors reach the
// window through the events, called in the main thread.
class TBelegSucheEVThread : public QThread {
    Q_OBJECT
public:
    TBelegSucheEVThread(TArchivistaMgr* mgr, const QString& knr, const QString& dokSubTyp1, const QString& dokSubTyp2);
    std::function<void(TBelegSucheEVThread* sender, const Exception& error)> OnError;
    // The handler takes the documents over.
    std::function<void(TBelegSucheEVThread* sender)> OnFinished;
    TArchivistaBelege FBelege;

protected:
    void run() override;

private:
    TArchivistaMgr* FMgr;
    QString FKNR;
    QString FDokSubTyp1;
    QString FDokSubTyp2;
};

// The answer object of the public function "PPGetArchivInfo": the archive's information built
// from a manager; its receiver frees it.
class TArchivistaArchivInfo : public TGenericArchivInfo {
public:
    explicit TArchivistaArchivInfo(TArchivistaMgr& archMgr);
    bool GetHasPluginFunction(int) override { return true; }
};
