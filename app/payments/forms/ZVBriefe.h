#pragma once
// The letters of payment, collection and dunning runs by mass mailing: one letter per line of the
// run, to each contact person whose output of the list is active, else to the line's address;
// each with the line's payments or dunned items, the texts of its level and the letter settings
// stored with the line.

#include "app/balances/BriefTexte.h"
#include "app/banking/ZVListe.h"
#include "app/messenger/MassMessenger.h"
#include "app/messenger/MassMessengerDruck.h"

#include "datamodel/records/DMandantKlZahllauf.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QWidget;
class TFormBase;
class TfmMassMessenger;
class TMahnart;

inline constexpr int16_t kMahnbriefe = 111;

namespace ZVBriefe {
// The advices' own options below the common ones: letterhead and footer.
TfrmMassMessengerCustomOptionsFrame* MitteilungRahmen(QWidget* parent);
} // namespace ZVBriefe

inline constexpr int16_t kUeberweisungsmitteilung = 112;
inline constexpr int16_t kEinziehungsmitteilung = 113;

// The options of one letter about one line of a run.
class TMassMessageCustomOptionsZVZ : public TMassMessageCustomOptions {
public:
    TMassMessageCustomOptionsZVZ(TMassMessage* msg, int32_t zeileID);

    // The letter's own copy of the line.
    TZahlungsverkehrZeile& zvz() { return fZvz; }
    int32_t ZeileID() const { return int32_t(fZvz.fID); }

    bool MitBriefkopf = false;
    bool MitBrieffuss = false;
    QString Sprache_Sprache;
    // Archive documents are attached to this letter.
    bool HatArchivBelege = false;
    // The customer's dunning type, kept by the mailing's cache; none for other addressees.
    TMahnart* Zahlgruppe = nullptr;

    QString GetcoEmpfaengerID() override { return QString::number(FEmpfaengerID); }
    QString GetcoGruppenID() override { return QString::number(fZvz.fID); }
    // Caption of the letter, a blank and the run's date.
    QString GetDruckDokumentname() override;
    QString GetValue(int) override { return {}; }
    void SetValue(int, const QString&) override { }
    // Letterhead and footer from the letter's output, its language and recipient.
    void ResetToDefault(bool resetAusgabemedium) override;
    void AssignFrom(TMassMessageCustomOptions* source) override;
    int32_t EmpfaengerID() const { return FEmpfaengerID; }
    // Drops what the letter's address, contact persons and line keep of their related records,
    // so that the next read sees the database.
    void CleanUpRecords();
    // Reads the letter's line again.
    void ZeileNeuLesen() { zeileLesen(ZeileID()); }

protected:
    // The dunning type of the letter's customer; none without one.
    TMahnart* KundenMahnart();

private:
    void zeileLesen(int32_t id);
    TZahlungsverkehrZeile fZvz;
    int32_t FEmpfaengerID = 0;
};

class TMassMessageCustomOptionsUeberweisung : public TMassMessageCustomOptionsZVZ {
public:
    using TMassMessageCustomOptionsZVZ::TMassMessageCustomOptionsZVZ;
};

class TMassMessageCustomOptionsEinzieher : public TMassMessageCustomOptionsZVZ {
public:
    using TMassMessageCustomOptionsZVZ::TMassMessageCustomOptionsZVZ;
};

// The options class of the advices: one column "Betrag" (what amount it shows is not settled;
// it stays empty).
template <class O>
class TZVMitteilungOptionenKlasse : public TMassMessageCustomOptionsClass {
public:
    std::unique_ptr<TMassMessageCustomOptions> Create(TMassMessage* msg) const override { return std::make_unique<O>(msg, 0); }
    int GetCount() const override { return 1; }
    QString GetHeaderText(int index) const override { return index == 0 ? QStringLiteral("Betrag") : QString(); }
    int GetHeaderWidth(int index) const override { return index == 0 ? 100 : -1; }
    TfrmMassMessengerCustomOptionsFrame* CreateFrame(QWidget* parent) const override { return ZVBriefe::MitteilungRahmen(parent); }
};

// The letters of one run (or of several runs printed together).
class TMassMessageDataProviderZV : public TMassMessageDataProvider {
public:
    // An own copy of the run, read again by its id; none frees it.
    void SetZV(const TZahlungsverkehr* zv);
    TZahlungsverkehr* ZV() const { return fZV.get(); }
    // Several runs printed together, in this order; empty reads ZV alone.
    void SetZVList(const std::vector<int32_t>& laufIDs) { fZVList = laufIDs; }
    // Only lines whose bank connection asks for an advice.
    bool NurAutoAviso = false;
    std::function<void()> OnRefreshBrowser;
    void DoRefreshBrowser()
    {
        if (OnRefreshBrowser)
            OnRefreshBrowser();
    }

    void LoadMessages() override;
    bool AskPrintNextPreview() override;
    // The letters' settings of a group (a line of the run) are kept in the line's data record.
    void SaveChanges(const QString& gruppenId, const QString& daten) override;
    QString LoadChanges(const QString& gruppenId);

protected:
    virtual std::unique_ptr<TMassMessageCustomOptionsZVZ> NeueOptionen(TMassMessage* msg, int32_t zeileID) = 0;
    // The information once every letter went out, after the pending window events.
    static void AlleAusgegeben(const QString& text);
    virtual QString NochAusdrucke() const { return QStringLiteral("Es folgen noch Ausdrucke!"); }
    // The run is a dunning run whose letters went out already: every letter arrives done.
    bool fAlleErledigt = false;
    // The lines of the letters that are still to go out, in letter order.
    std::vector<int32_t> fOffeneZeilen;

private:
    void laufLesen(int32_t laufID);
    void briefAnlegen(TAdresse& adresse, TAnsprechpartner* ap, int32_t zeileID);
    std::unique_ptr<TZahlungsverkehr> fZV;
    std::vector<int32_t> fZVList;
    int fZaehler = 0;
};

// An advice kind: its options and print options, its caption and what it says when every letter
// went out.
template <class O, class PO>
class TZVMitteilungProvider : public TMassMessageDataProviderZV {
public:
    TZVMitteilungProvider(QString caption, QString erledigt) : fCaption(std::move(caption)), fErledigt(std::move(erledigt)) { }
    const TMassMessageCustomOptionsClass& GetCustomOptionsClass() override
    {
        static const TZVMitteilungOptionenKlasse<O> k;
        return k;
    }
    QString GetFormCaption() override { return fCaption; }
    std::unique_ptr<TMassMessengerDruckCustomPrintOptions> CreateCustomPrintOptions(TMassMessengerDruck* mmd) override
    {
        auto po = std::make_unique<PO>();
        po->Probedruck = mmd && mmd->Preview;
        return po;
    }
    void SaveErledigt() override
    {
        AlleAusgegeben(fErledigt);
        DoRefreshBrowser();
    }

protected:
    std::unique_ptr<TMassMessageCustomOptionsZVZ> NeueOptionen(TMassMessage* msg, int32_t zeileID) override
    {
        return std::make_unique<O>(msg, zeileID);
    }

private:
    QString fCaption, fErledigt;
};

// One print job of the advices.
class TMassMessengerZVZCustomPrintOptions : public TMassMessengerDruckCustomPrintOptions {
public:
    ~TMassMessengerZVZCustomPrintOptions() override;
    bool OPNachProjekten = false;
    bool Optimiert = false;
    bool Probedruck = false;
    // The run of the job's first letter, read on first use.
    TZahlungsverkehr* RootZV();
    // The line's e-mail subject and body; an empty subject gets the kind's default, "%DATUM%"
    // the run's date, "%FIRMA%" the account number and company.
    bool GetEmailTextEx(QObject* sender, QString& betreff, QString& text) override;
    // The head and foot text of the kind's level in the letter's language.
    virtual QString Kopftext();
    virtual QString Fusstext();

    // An archive document of a letter's items: its id and page count (0 when the archive does
    // not know it).
    struct TDetailBelegArchivData {
        QString BelegID;
        int Seiten = 0;
    };
    // The archive documents of a dunning letter that prints them, with the archive active: the
    // ids of the vouchers that made its items, sorted; none for any other letter. Fetched once
    // per line and kept for it and the line before, as a form asks for a line again and then
    // for the next. The letter's HatArchivBelege says whether it has any.
    const std::vector<TDetailBelegArchivData>* PipeNeedsDataBA(TMassMessage* brief);
    // The pages of one archive document.
    const std::vector<ZVListe::TArchivBelegSeiten>& PipeNeedsDataBAS(const QString& belegID);
    const std::vector<ZVListe::TArchivBelegSeiten>& BASDataList() const { return fBASDataList; }
    // The archive forgets what it loaded for the job; both lines are dropped.
    void ClearArchivCache();

protected:
    virtual QString Vorgabe() const = 0;
    virtual int16_t TextStufe() const = 0;
    // The number that "%FIRMA%" names first: the customer's account number; none keeps "%FIRMA%".
    virtual std::optional<QString> FirmaNummer(TMassMessage& msg);

private:
    std::unique_ptr<TZahlungsverkehr> fRootZV;
    TBriefTexte fTexte;
    struct TBelegeDerZeile {
        int32_t id = 0;
        std::vector<TDetailBelegArchivData> liste;
    };
    TBelegeDerZeile fBA1, fBA2;
    std::vector<ZVListe::TArchivBelegSeiten> fBASDataList;
};

class TMassMessengerUeberweisungCustomPrintOptions : public TMassMessengerZVZCustomPrintOptions {
protected:
    QString Vorgabe() const override { return QStringLiteral("Überweisungsmitteilung"); }
    int16_t TextStufe() const override { return 997; }
    // A vendor's own customer number at the vendor, else a customer's account number.
    std::optional<QString> FirmaNummer(TMassMessage& msg) override;
};

class TMassMessengerEinzieherCustomPrintOptions : public TMassMessengerZVZCustomPrintOptions {
protected:
    QString Vorgabe() const override { return QStringLiteral("Einziehungsmitteilung"); }
    int16_t TextStufe() const override { return 998; }
};

class TMassMessageDataProviderUeberweisung
    : public TZVMitteilungProvider<TMassMessageCustomOptionsUeberweisung, TMassMessengerUeberweisungCustomPrintOptions> {
public:
    TMassMessageDataProviderUeberweisung()
        : TZVMitteilungProvider(QStringLiteral("Überweisungsmitteilung"), QStringLiteral("Alle Überweisungsmitteilungen wurden ausgegeben."))
    {
    }
};

class TMassMessageDataProviderEinzieher
    : public TZVMitteilungProvider<TMassMessageCustomOptionsEinzieher, TMassMessengerEinzieherCustomPrintOptions> {
public:
    TMassMessageDataProviderEinzieher()
        : TZVMitteilungProvider(QStringLiteral("Einziehungsmitteilung"), QStringLiteral("Alle Bankeinzugsmitteilungen wurden ausgegeben."))
    {
    }
};

namespace ZVBriefe {

// The open items of the account that no line of the run on that account dunns, by date: their
// fields and rows, as the dunning letters list them beside the dunned ones.
QStringList NichtGemahnteFelder();
std::vector<QVariantList> NichtGemahnteOP(int32_t laufID, int32_t kontoID);

// The advices of a payment or collection run, or the letters of a dunning run, in the mass
// mailing; a second call while its window is open brings that window to the front. The window is
// a dependent of liste (when given), which it tells when its letters went out. With nurAviso
// only the lines whose bank connection asks for an advice; laeufe lists the runs of one bank file.
TfmMassMessenger* Zeigen(TZahlungsverkehr& run, QWidget* owner, TFormBase* liste = nullptr, bool nurAviso = false,
    const std::vector<int32_t>& laeufe = {});

// The print factory of lists 111 to 113 and the run list's hook, once per process.
void Installieren();
void Entfernen();

} // namespace ZVBriefe
