#pragma once
// What the letters to single accounts share (account sheets and balance confirmations by mass
// mailing): the letter's options with its account and its balance at the key date, their options
// class with the one "Saldo" column, and listing one letter per account with an address.

#include "app/balances/BriefTexte.h"
#include "app/messenger/MassMessenger.h"
#include "app/messenger/MassMessengerDruck.h"

#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"

#include <QtCore/QDate>

#include <functional>
#include <memory>
#include <vector>

class TAdresse;
class TFormular;

class TKontoBriefOptionen : public TMassMessageCustomOptions {
public:
    TKontoBriefOptionen(TMassMessage* msg, const TKonto& konto);

    TKonto& Konto() { return fKonto; }
    int32_t KontoID() const { return int32_t(fKonto.fID); }
    // Own copies of the account's customer or vendor, read at the defaults; the other is none.
    TKunde* Kunde() const { return fKunde.get(); }
    TLieferant* Lieferant() const { return fLieferant.get(); }
    // The one of the two the form reads the letter's partner from (shared: a job's pipelines
    // keep it while they print).
    std::shared_ptr<TRecord> Partner() const { return fKunde ? std::shared_ptr<TRecord>(fKunde) : std::shared_ptr<TRecord>(fLieferant); }
    // Debit balance positive for a customer; a vendor's sign is turned.
    Currency Saldo;

    QString GetcoEmpfaengerID() override { return QString::number(FEmpfaengerID); }
    QString GetcoGruppenID() override { return QString::number(fKonto.fID); }
    QString GetValue(int index) override;
    QString GetasStringEx(bool) override { return QStringLiteral("O1"); }
    void SetasString(const QString&) override { }
    void SetValue(int, const QString&) override { }
    void AssignFrom(TMassMessageCustomOptions* source) override;

protected:
    // The letter's form (none keeps the addressee's own), the balance at the date (in w, none:
    // home currency) and the recipient id.
    void Vorgaben(const TFormular* formular, const QDate& stichtag, const TWaehrungDaten* w = nullptr);
    // The letter's text of that level and kind in the letter's language.
    QString BriefText(int16_t stufe, TMahntextArt art);

private:
    void partnerLesen();
    TKonto fKonto;
    std::shared_ptr<TKunde> fKunde;
    std::shared_ptr<TLieferant> fLieferant;
    int32_t FEmpfaengerID = 0;
    TBriefTexte fTexte;
};

// The options class of such letters; the window never creates a letter itself.
template <class O>
class TKontoBriefOptionenKlasse : public TMassMessageCustomOptionsClass {
public:
    std::unique_ptr<TMassMessageCustomOptions> Create(TMassMessage* msg) const override { return std::make_unique<O>(msg, TKonto()); }
    int CompareForSort(TMassMessage* a, TMassMessage* b, int spalte) const override
    {
        auto* oa = dynamic_cast<O*>(a->CustomOptions());
        auto* ob = dynamic_cast<O*>(b->CustomOptions());
        if (spalte != 0 || !oa || !ob)
            return 0;
        return oa->Saldo < ob->Saldo ? -1 : ob->Saldo < oa->Saldo ? 1 : 0;
    }
    int GetCount() const override { return 1; }
    QString GetHeaderText(int index) const override { return index == 0 ? QStringLiteral("Saldo") : QString(); }
    int GetHeaderWidth(int index) const override { return index == 0 ? -100 : -1; }
    TfrmMassMessengerCustomOptionsFrame* CreateFrame(QWidget*) const override { return nullptr; }
};

class TDataPipeline;
class TPipelineMgr;
class TObjectPipeline;
class TBuchungsjahr;

// What one print job of the account letters hands the form through "SO".
class TKontoBriefDruckOptionen : public TMassMessengerDruckCustomPrintOptions {
public:
    TKontoart Kontoart = kaKundenkonto;
    bool OPNachProjekten = false;
    bool Optimiert = false;
    // A test print of the messenger (its preview).
    bool Probedruck = false;
};

namespace KontoBriefe {

// Own copies of the account's customer or vendor by its kind; the other is none, and so is a
// partner not found.
void PartnerLesen(const TKonto& konto, std::shared_ptr<TKunde>& kunde, std::shared_ptr<TLieferant>& lieferant);
// The address of the account's customer or vendor, by its kind; false when it has none.
bool AdresseLesen(const TKonto& konto, TAdresse& adresse);

// The job's options: the account kind, a test print for the messenger's preview, the items by
// projects as the window chose, optimised when the client's open items are.
void DruckOptionenSetzen(TKontoBriefDruckOptionen& po, TKontoart art, const TMassMessengerDruck* mmd, bool opNachProjekten);

// One letter of a letter pipeline: its values of the pipeline's own fields, and its partner.
struct TBriefZeile {
    QVariantList werte;
    std::shared_ptr<TRecord> partner;
};
// Binds a letter pipeline ("Base", "Basis") to the rows that zeilen gives at each read: its own
// fields from the rows, every other published field of the customer (art kaKundenkonto) or
// vendor from the letter's partner, whose record the pipeline's filter tests.
void BriefeBinden(TObjectPipeline& p, TKontoart art, const QStringList& felder, std::function<const std::vector<TBriefZeile>*()> zeilen);
// Binds a pipeline to rows (anzahl of them, werte of each, none past the end): its own fields
// from the rows, every other published field of klasse from the record satz gives for the row,
// which the pipeline's filter tests. rahmen, when given, runs each read of the record's fields
// (to read them under a state of their own).
using TSatzRahmen = std::function<QVariant(const std::function<QVariant()>& lesen)>;
void SatzZeilenBinden(TObjectPipeline& p, const TClassInfo* klasse, const QStringList& felder, std::function<int()> anzahl,
                      std::function<const QVariantList*(int)> werte, std::function<TRecord*(int)> satz, TSatzRahmen rahmen = {});

// Whether a form prints each letter's lines (detail) below the letter (brief): its report runs over
// the letters, or the detail names the letters as master. Else its report runs over the lines of
// all the job's letters, and the letter follows the line.
bool DetailUnterBrief(TPipelineMgr& m, const TDataPipeline* brief, const TDataPipeline* detail);

// Fills the manager's "SO" pipeline, when the form has one, with the job's options.
// The fields of "SO", the job's options.
QStringList SOFelder();
bool SOSetzen(TPipelineMgr* m, const TKontoBriefDruckOptionen* po);

// A field of a letter's own, read from its options.
using TBriefFeld = std::pair<QString, std::function<QVariant(TKontoBriefOptionen&)>>;
// Binds the manager's "Optionen" pipeline, when the form has one: the job's options ("Kontoart",
// "OPNachProjekten", "Optimiert", "Probedruck") and, under "co.", the letter that prints now
// (aktuell): its balance, the fields felder names and its account ("co.Konto.<path>"). Every
// read asks for the current letter, so nothing of the letter before stays.
bool OptionenBinden(TPipelineMgr* m, const TKontoBriefDruckOptionen* po, std::function<TKontoBriefOptionen*()> aktuell,
                    std::vector<TBriefFeld> felder);

using ::PfadNamen;
using ::PfadWert;

// The account's balance at the day in w (none: home currency), a vendor's credit balance positive.
Currency SaldoAm(TKonto& konto, const QDate& tag, const TWaehrungDaten* w = nullptr);
// Opening balance plus debits less credits of the account's year balance rows of the year, in
// home currency, a vendor's credit balance positive.
Currency JahresSaldo(TKonto& konto, const TBuchungsjahr& bj);
// The balance at the day: on the last day of the year bj from its year balance rows, otherwise
// from the movements (SaldoAm).
Currency SaldoZum(TKonto& konto, const QDate& tag, const TBuchungsjahr* bj);
// Whether the account has a movement dated from von to bis.
bool BewegungZwischen(int32_t kontoID, const QDate& von, const QDate& bis);

// An own copy of the chosen form; none for none.
std::unique_ptr<TFormular> FormularKopie(const TFormular* value);

// One letter per account that has an address, addressed to it without contact person, with the
// options that neu makes, reset to its defaults.
void BriefeLaden(TMassMessenger& mm, const std::vector<int32_t>& konten,
                 const std::function<std::unique_ptr<TKontoBriefOptionen>(TMassMessage*, const TKonto&)>& neu);

// The options of the letters that the job prints, of that class.
template <class O>
std::vector<O*> BriefeDesAuftrags(TMassMessengerDruckCustomPrintOptions* po)
{
    std::vector<O*> r;
    if (po && po->mmd())
        for (TMassMessage* msg : po->mmd()->MessagesToPrint())
            if (auto* o = dynamic_cast<O*>(msg->CustomOptions()))
                r.push_back(o);
    return r;
}

} // namespace KontoBriefe
