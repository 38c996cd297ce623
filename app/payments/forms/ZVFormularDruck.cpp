/*
 * Prints the forms of a payment run and fixes the printed state afterwards. Drucken puts the run
 * into the shared pointer behind aktuell(), and the factory fills the list's pipelines with the
 * rows that LaufZeilen and ZeilenZeilen build from it. After a successful print
 * ZeilenBankdatenFestschreiben stores the bank data in the lines and sets the run's status. The
 * factory takes part in printing only between Installieren and Entfernen.
 */
#include "app/payments/forms/ZVFormularDruck.h"

#include "app/payments/ZVZeilen.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/StapelDruck.h"

#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/InTransaction.h"

#include "report/ReportPipeline.h"
#include "report/forms/StandardForms.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"

#include <QtCore/QScopeGuard>

namespace ZVFormularDruck {

namespace {

// The run being printed, handed to the factory by way of a static because ModifyPipelineMgr gets
// no run of its own. It returns a reference so that Drucken can set and restore it; while it is
// null, both pipelines get no rows.
TZahlungsverkehr*& aktuell()
{
    static TZahlungsverkehr* r = nullptr;
    return r;
}

// Day numbers 0 and 1 count as no date and print as empty text.
QString datum(TDateTime d) { return d.DatePart() <= 1 ? QString() : d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

class TZVFormularPipelineFactory : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    // Fills whichever of the two pipelines the manager has; a missing one, or one of another
    // class, is skipped by the cast. True means at least one was filled, false leaves the manager
    // untouched.
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        if (!IstFormularliste(listenId))
            return false;
        bool gefuellt = false;
        if (auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Zahlungsverkehr")))) {
            p->SetList(LaufFelder(), LaufZeilen(aktuell()));
            gefuellt = true;
        }
        if (auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Zeile")))) {
            p->SetList(ZeilenFelder(), ZeilenZeilen(aktuell()));
            gefuellt = true;
        }
        return gefuellt;
    }
};

std::shared_ptr<IPipelineFactory>& fabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

} // namespace

// The domestic and both SEPA transfer kinds share one form. A list added here must also be added
// to IstFormularliste, or its pipelines stay empty.
uint16_t ListeFuerZahlart(TZV_Zahlart art)
{
    switch (art) {
    case zzInlandUeberw:
    case zzSEPAUeberw:
    case zzSEPAUeberw2:
        return kInlandsueberweisung;
    case zzInlandScheck:
        return kInlandsscheck;
    case zzAuslandueb:
        return kAuslandsueberweisung;
    case zzAuslandscheck:
        return kAuslandsscheck;
    default:
        return 0;
    }
}

bool IstFormularliste(uint16_t listenId)
{
    return listenId == kInlandsueberweisung || listenId == kInlandsscheck || listenId == kAuslandsueberweisung
           || listenId == kAuslandsscheck;
}

// The order is a contract with the row in LaufZeilen: values are matched to names by position, so
// both change together.
QStringList LaufFelder()
{
    return {QStringLiteral("Bezeichnung"), QStringLiteral("Datum"),     QStringLiteral("Hausbank"),
            QStringLiteral("IBAN"),        QStringLiteral("BIC"),       QStringLiteral("Summe"),
            QStringLiteral("Anzahl")};
}

std::vector<QVariantList> LaufZeilen(TZahlungsverkehr* run)
{
    if (!run)
        return {};
    THausbank hb;
    TBaseBank bank;
    // The bank is reached through the house bank; where either cannot be read, its fields print
    // empty.
    const bool mitHb = OPLiesID(hb, run->fHausbank_ID);
    const bool mitBank = mitHb && OPLiesID(bank, hb.fBank_ID);
    Currency summe;
    const std::vector<int32_t> ids = ZVLauf::ZeilenSortiert(run->fID);
    for (const int32_t id : ids) {
        TZahlungsverkehrZeile z;
        // Subtracting turns the sign: lines of -100 and -50.50 give a printed total of 150.50.
        if (OPLiesID(z, id))
            summe -= z.LSummeBetrag();
    }
    return {{run->LBezeichnung().trimmed(), datum(run->LDatum()), mitBank ? bank.LBezeichnung_1().trimmed() : QString(),
             mitHb ? hb.LIBAN().trimmed() : QString(), mitBank ? bank.LSwiftcode().trimmed() : QString(), summe.ToDouble(),
             int(ids.size())}};
}

QStringList ZeilenFelder()
{
    return {QStringLiteral("Kontonummer"), QStringLiteral("Empfaenger"), QStringLiteral("IBAN"), QStringLiteral("BIC"),
            QStringLiteral("Bank"),        QStringLiteral("Betrag"),     QStringLiteral("Skonto"), QStringLiteral("Waehrung"),
            QStringLiteral("Verwendungszweck")};
}

std::vector<QVariantList> ZeilenZeilen(TZahlungsverkehr* run)
{
    std::vector<QVariantList> rows;
    if (!run)
        return rows;
    for (const int32_t id : ZVLauf::ZeilenSortiert(run->fID)) {
        TZahlungsverkehrZeile z;
        if (!OPLiesID(z, id))
            continue;
        TKonto konto;
        const bool mitKonto = OPLiesID(konto, z.fKonto_ID);
        // A frozen line prints the bank data it was frozen with.
        QString iban = z.LAB_Bankkonto().trimmed(), bic = z.LAB_BANK_Swiftcode().trimmed(), bankName;
        // A line still linked to a bank connection prints that connection's current account
        // number. BIC and bank name are replaced only if the bank itself can be read; otherwise
        // the line's stored BIC stands and the name stays empty, as it does for a frozen line.
        if (TAdresseBank* ab = z.fAdresse_Bank_ID != 0 ? z.LAdresse_Bank() : nullptr) {
            iban = ab->LBankkonto().trimmed();
            TBaseBank bank;
            if (OPLiesID(bank, ab->fBank_ID)) {
                bic = bank.LSwiftcode().trimmed();
                bankName = bank.LBezeichnung_1().trimmed();
            }
        }
        QString zweck = ZVLauf::Verwendungszweck(z);
        // Without a payment reference the numbers of the paid items stand in, such as "R1, R2";
        // details or items that cannot be read are left out.
        if (zweck.isEmpty()) {
            QStringList nummern;
            for (const int32_t did : ZVLauf::DetailIDs(z.fID)) {
                TZahlungsZeileDetail d;
                TOPHeader oh;
                if (OPLiesID(d, did) && OPLiesID(oh, d.fOP_Header_ID))
                    nummern << oh.LOP_Nummer().trimmed();
            }
            zweck = nummern.join(QStringLiteral(", "));
        }
        TWaehrung* w = z.LWaehrung();
        // Nine values in the order of ZeilenFelder. Amount and discount change sign as in
        // LaufZeilen, so -250.40 prints as 250.40.
        rows.push_back({mitKonto ? konto.LKtonr().trimmed() : QString(), mitKonto ? konto.LKurztext().trimmed() : QString(), iban, bic,
                        bankName, (-z.LSummeBetrag()).ToDouble(), (-z.LSummeSkonto()).ToDouble(), w ? w->LBezeichnung().trimmed() : QString(),
                        zweck});
    }
    return rows;
}

void ZeilenBankdatenFestschreiben(TZahlungsverkehr& run)
{
    // The ids are collected before the loop, so renumbering the lines cannot disturb the walk over
    // them.
    const std::vector<int32_t> ids = ZVLauf::ZeilenSortiert(run.fID);
    RunInTransaction([&] {
        for (const int32_t id : ids) {
            TZahlungsverkehrZeile z;
            if (!OPLiesID(z, id))
                continue;
            // A line frozen before keeps its data; its number still leaves the proposal range.
            if (z.fAdresse_Bank_ID != 0)
                z.Update_AB_From_Aktuell();
            // Only after the copy above, which needs the link. From here on ZeilenZeilen takes the
            // stored data, so a later change to the bank connection no longer shows on a reprint.
            z.fAdresse_Bank_ID = 0;
            z.IncZeilennummer1000(false);
            z.GetPB()->NCCUpdate();
        }
        // The status goes onto a freshly read record, so unsaved changes in the caller's run are
        // not written along with it.
        TZahlungsverkehr lauf;
        if (!OPLiesID(lauf, run.fID))
            return;
        lauf.SStatus_Nr(zsGedruckt);
        lauf.GetPB()->Update();
    });
    // Brings the caller's record up to the stored state, including the new status.
    OPLiesID(run, run.fID);
}

bool Drucken(TZahlungsverkehr& run, TFormular* formular, uint16_t listenId)
{
    // The checks come before the dialog: with neither a given nor a standard form, or with no
    // lines, the user is asked nothing and the run stays as it is.
    if (!formular && !FindStandardForm(listenId))
        return false;
    if (ZVLauf::ZeilenSortiert(run.fID).empty())
        return false;
    // The print works on its own copy, read from the database, so the pipelines show the stored
    // run and not unsaved edits in the caller's record.
    TZahlungsverkehr lauf;
    if (!OPLiesID(lauf, run.fID))
        return false;
    TZahlungsverkehr* vorher = aktuell();
    aktuell() = &lauf;
    // Restores the previous run on every way out, exceptions included. Declared after lauf, the
    // guard runs before lauf is destroyed, so the shared pointer never outlives its target; a
    // print started within another gives the outer one its run back.
    const auto zurueck = qScopeGuard([vorher] { aktuell() = vorher; });
    bool bildschirm = false;
    TDruckmedium medium = dmDrucker;
    if (!ListenDruck::DruckeMitDialog(formular, listenId, nullptr, bildschirm, medium, 1, nullptr, nullptr, -1, &lauf))
        return false;
    // Must follow the print: freezing first would renumber the lines and mark the run printed even
    // if the dialog were left.
    ZeilenBankdatenFestschreiben(run);
    return true;
}

// Both functions use the one holder behind fabrik(), so Entfernen works on the factory that
// Installieren put there.
void Installieren() { PipelineFabrikInstallieren<TZVFormularPipelineFactory>(fabrik()); }

void Entfernen() { PipelineFabrikEntfernen(fabrik()); }

} // namespace ZVFormularDruck
