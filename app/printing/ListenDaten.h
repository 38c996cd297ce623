#pragma once
// The shared pieces of every print: the print job (TDruckInfo), the print-system object a report
// run reads its client context and job from (TPrintSytem), and the registry of pipeline
// factories through which lists supply their data pipelines (TPipelineFactory). The start of the
// print system also chains the report functions (TVeltaraLibrary) behind the standard library.

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/services/Druckdateiformat.h"

#include "base/values/TypInfo.h"
#include "report/ReportPipeline.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TAdresse;
class TAnsprechpartner;
class TFormular;
class TPipelineMgr;
class TVeltaraLibrary;
class QObject;

enum TPDFSchutz : uint8_t { tsUnchecked, tsChecked, tsGrayed };

// The printer of a job with the setup chosen in the dialog: the CUPS queue, the paper bins, the
// duplex mode and the copies handed to the queue.
struct TDruckerEinrichtung {
    QString Name;
    QString Schacht;          // bin of every page ("media-source"), empty: the queue's default
    QString SchachtErsteSeite; // bin of the first page, empty: as Schacht
    enum TDuplex : uint8_t { dpNone, dpLangeKante, dpKurzeKante } Duplex = dpNone;
    int Exemplare = 1;
    bool Sortiert = false;
    bool operator==(const TDruckerEinrichtung&) const = default;
};

// Makes the owner's own record a copy of value (none frees it), so the caller keeps its record.
template <class T>
void EigeneKopie(std::unique_ptr<T>& eigene, T* value)
{
    if (!value) {
        eigene.reset();
        return;
    }
    if (eigene.get() == value)
        return;
    if (!eigene)
        eigene = std::make_unique<T>();
    eigene->Assign(value);
}

class TDruckInfo : public TPersistent {
    QK_OBJECT(TDruckInfo, TPersistent, TClassInfo)
public:
    TDruckInfo();
    ~TDruckInfo() override;
    TDruckInfo(const TDruckInfo&) = delete;
    TDruckInfo& operator=(const TDruckInfo&) = delete;

    // The source must be a print job; copies the designed subset of the fields.
    void Assign(TPersistent* source) override;

    TDruckmedium Druckmedium = dmDrucker;
    bool Bildschirm = false;
    QString Treiber;
    int32_t Exemplare = 0;
    bool Sortiert = false;
    QString Seiten;
    QString Adressierung;
    QString Dokumentname;
    int32_t Kopie = 0;
    bool Mit_ZDA = false;
    QString Dateiname;
    TDruckdateiformat Dateiformat = dfPDF;
    bool Via_SMTP = false;
    bool Dateianzeigen = true;
    QString XMLAusgabe;
    QString eMailText;
    bool VerwendeExtraDevPDFDevice = false;

    QString Schacht_Erste_Seite_Bez;
    QString Schacht_Folgeseite_Bez;
    bool SchachtNachAbsoluterSeite = true;
    QString SMTP_SenderName;
    QString SMTP_SenderEmail;
    QString SMTP_BCCEmail;
    QString ErsterTreiber;
    QString ErsteEMail;
    QString ErstesFax;
    TPDFSchutz PDFVerschluesseln = tsChecked;
    QString SignPDFBat;
    bool KeepOriginalPDF = false;
    bool DruckmediumLautAdresse = false;

    // The job's own copies of the records; setting none frees the copy.
    TFormular* Formular() const { return FFormular.get(); }
    void SetFormular(TFormular* value);
    TAdresse* Empfaenger() const { return FEmpfaenger.get(); }
    void SetEmpfaenger(TAdresse* value);
    TAnsprechpartner* Ansprechpartner() const { return FAnsprechpartner.get(); }
    void SetAnsprechpartner(TAnsprechpartner* value);
    // Created on first read.
    TDruckerEinrichtung& Printer();
    void SetPrinter(const TDruckerEinrichtung& value);

private:
    std::unique_ptr<TFormular> FFormular;
    std::unique_ptr<TAdresse> FEmpfaenger;
    std::unique_ptr<TAnsprechpartner> FAnsprechpartner;
    std::unique_ptr<TDruckerEinrichtung> FPrinter;
};

// The published properties of the class as fields under a prefix ("Konto." + name).
QStringList PfadNamen(const TClassInfo* klasse, const QString& vorne);
// The value of a published property path of the object, amounts as numbers as the forms print
// them; a path that leads nowhere (a missing record, an unknown name) reads empty.
QVariant PfadWert(TInstance instance, const QString& pfad);

namespace DFibuKl {
class TMandant;
}
class TBaseHausfinanzamt;
class TBuchungsjahr;
class TFirma;
class TMandantDivEinstRec;
class TMandantDivEinst2Rec;
class TMandantInfo;
class TMandantInland;
class TMandantVorbild;
class TMBenutzer;
class TWaehrung;

// The open client's currency context as forms read it ("MandantInland.Waehrung_Inland.Bezeichnung"):
// the currency records, each read on first use and kept for the run, and the swap flag.
class TDruckMandantInland : public TPersistent {
    QK_OBJECT(TDruckMandantInland, TPersistent, TClassInfo)
public:
    TDruckMandantInland();
    ~TDruckMandantInland() override;
    TWaehrung* Waehrung_Primaer() { return waehrung(0); }
    TWaehrung* Waehrung_Sekundaer() { return waehrung(1); }
    TWaehrung* Waehrung_Inland() { return waehrung(2); }
    TWaehrung* Waehrung_Alternativ() { return waehrung(3); }
    bool Prim_Sek_tauschen() const;

private:
    TWaehrung* waehrung(int art);
    std::unique_ptr<TWaehrung> fWaehrung[4];
};

// The open client's information as forms read it: the logged-in user's client user record.
class TDruckMandantInfo : public TPersistent {
    QK_OBJECT(TDruckMandantInfo, TPersistent, TClassInfo)
public:
    TMBenutzer* Benutzer() const;
};

// The print-system object of one report run, the engine's print-system class: the run's job and
// the client context the forms read as fields of pipeline 0 or in formulas ("PrintSystem.
// FirmenStamm.Name_1"); the currency context and the client information through their published
// views ("MandantInland.Waehrung_Inland.Bezeichnung", "MandantInfo.Benutzer...").
class TPrintSytem : public TPersistent, public TReportSystemObject {
    QK_OBJECT(TPrintSytem, TPersistent, TClassInfo)
public:
    TPrintSytem();
    ~TPrintSytem() override;

    // Created on first read.
    TDruckInfo* DruckInfo();
    // Copies the job into the run's own; none frees it.
    void SetDruckInfo(TDruckInfo* value);

    // The four 16-bit parts of the program version, most significant first.
    int32_t Programmversion(int teil) const;
    static void SetProgrammversion(const QString& version);

    TMandantInland* MandantInland() const;
    TMandantInfo* MandantInfo() const;
    // The two as forms read them ("MandantInland", "MandantInfo"); made on first read.
    TDruckMandantInland* DruckMandantInland();
    TDruckMandantInfo* DruckMandantInfo();
    DFibuKl::TMandant* Mandant() const;
    TFirma* FirmenStamm() const;
    TBuchungsjahr* Buchungsjahr() const;
    // The fiscal year with the latest end; read on first use and kept.
    TBuchungsjahr* JuengstesBuchungsjahr();
    TMandantDivEinstRec* DiverseEinstellungen() const;
    TMandantDivEinst2Rec* DiverseEinstellungen2() const;
    TMandantVorbild* Vorbildadresse() const;
    TBaseHausfinanzamt* Hausfinanzamt() const;
    // Page number and count inside the current carry-over section; 0 without one.
    int32_t SubSeite() const;
    int32_t SubSeitenanzahl() const;

    QStringList FieldNames() const override;
    QVariant FieldValue(const QString& path) const override;

private:
    std::unique_ptr<TDruckInfo> FDruckInfo;
    std::unique_ptr<TBuchungsjahr> FJuengstesBuchungsjahr;
    std::unique_ptr<TDruckMandantInland> FDruckMandantInland;
    std::unique_ptr<TDruckMandantInfo> FDruckMandantInfo;
};

// The print-system object of a manager's run (pipeline 0's), none when the manager has none.
TPrintSytem* PrintSytemVon(const TPipelineMgr& mgr);

// A list's supplier of data pipelines.
class IPipelineFactory {
public:
    virtual ~IPipelineFactory() = default;
    // A new manager when the factory serves the list, else none; the caller owns it.
    virtual TPipelineMgr* CreatePipelineMgr(QObject* owner, uint16_t listenId, TObject* customPrintOptions) = 0;
    // Adjusts a manager loaded from a print form; true when it did.
    virtual bool ModifyPipelineMgr(TPipelineMgr* aMgr, uint16_t listenId, TObject* customPrintOptions) = 0;
};

using TCreatePipelineMgr = std::function<TPipelineMgr*(QObject* owner, uint16_t listenId, TObject* customPrintOptions)>;

class TStdPipelineFactory : public IPipelineFactory {
public:
    TStdPipelineFactory(uint16_t listenId, TCreatePipelineMgr cpm)
        : ListenID(listenId)
        , Cpm(std::move(cpm))
    {
    }
    TPipelineMgr* CreatePipelineMgr(QObject* owner, uint16_t listenId, TObject* customPrintOptions) override;
    bool ModifyPipelineMgr(TPipelineMgr*, uint16_t, TObject*) override { return false; }

    uint16_t ListenID;
    TCreatePipelineMgr Cpm;
};

// The process-wide registry; factories stay registered for the life of the process.
class TPipelineFactory {
public:
    enum TPhase : uint8_t { phEarly, phNormal, phLate };

    static void SetMainFactory(std::shared_ptr<IPipelineFactory> factory);
    static void AddFactory(std::shared_ptr<IPipelineFactory> factory, TPhase phase = phNormal);
    static void RemoveFactory(const std::shared_ptr<IPipelineFactory>& factory);
    static TPipelineMgr* CreatePipelineMgr(QObject* owner, uint16_t listenId, TObject* customPrintOptions);
    // The main factory alone; it must be set.
    static TPipelineMgr* CreatePipelineMgrFromFirst(QObject* owner, uint16_t listenId, TObject* customPrintOptions);
    static bool ModifyPipelineMgr(TPipelineMgr* aMgr, uint16_t listenId, TObject* customPrintOptions);

private:
    struct Registry;
    static Registry& R();
    static Registry& Raw();
    friend void DoneDrucksystem();
    friend void InitDrucksystem();
};

// A factory kept in a slot of its own: installed once while the slot is empty, removed and the
// slot emptied again; both are safe to call twice.
template <class TFactory>
void PipelineFabrikInstallieren(std::shared_ptr<IPipelineFactory>& slot)
{
    if (slot)
        return;
    slot = std::make_shared<TFactory>();
    TPipelineFactory::AddFactory(slot);
}
inline void PipelineFabrikEntfernen(std::shared_ptr<IPipelineFactory>& slot)
{
    if (!slot)
        return;
    TPipelineFactory::RemoveFactory(slot);
    slot.reset();
}

// Creates and registers a TStdPipelineFactory for one list.
void RegisterStdPipelineFactory(TCreatePipelineMgr cpm, uint16_t listenId);

// Once per process (later calls do nothing until DoneDrucksystem): TPrintSytem registered as the
// engine's print-system class, the report functions chained behind the standard library and the
// registry created.
void InitDrucksystem();
void DoneDrucksystem();
// The report functions; none before InitDrucksystem.
TVeltaraLibrary* VeltaraLibrary();
