/*
 * Turns one or more payment runs into a bank file and leads the user through the steps.
 * ElectronicBanking hands non-SEPA runs to the other export and otherwise calls SetZV, Start,
 * Drucken and HasAutoAviso in that order. Start checks the data, picks a mapping by country and
 * version, has Schreiben feed it the lines inside a database transaction, and puts the temporary
 * file in place after the commit. FMultiZVList and FCurrZV form a shared cursor: ZV and Hausbank
 * read the current run, and loops ending in NextZV work for one run or several.
 */
#include "app/banking/SepaMgr.h"

#include "app/banking/BankingLesen.h"
#include "app/banking/EBDatei.h"
#include "app/banking/FDatumAuswahl.h"
#include "app/banking/SepaMapCT.h"
#include "app/banking/SepaMapDD.h"
#include "app/banking/SepaMapUS.h"
#include "app/banking/SepaXml.h"
#include "app/banking/ZVListe.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/StapelDruck.h"

#include "app/services/FSystemInfoD.h"
#include "datamodel/services/EBankingOrdner.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>

#include <climits>

namespace {

const QString kAbbruch = QStringLiteral("Abbruch bei Electronic-Banking");

// Any answer other than Yes, including a closed dialog, counts as a refusal.
bool frage(const QString& text) { return UiServices().MessageDlg(text, mtConfirmation, mbYesNo, 0) == mrYes; }

bool passt(const QString& muster, const QString& wert)
{
    // The anchors make the whole value match, not just a part of it. The group keeps them around
    // the entire pattern: without it, a pattern a|b would be read as "starts with a" or "ends with
    // b".
    const QRegularExpression re(QStringLiteral("\\A(?:") + muster + QStringLiteral(")\\z"));
    return re.match(wert).hasMatch();
}

// Yields lrKeine both for a nation that can't be read and for one without an assigned rule. In the
// first case iso and name keep the caller's values, so an empty iso stays empty and a test for
// "US" fails.
TLandesregel landesregel(int32_t nationID, QString* iso = nullptr, QString* name = nullptr)
{
    TBaseNation n;
    if (!LiesID(n, nationID))
        return lrKeine;
    if (iso)
        *iso = n.LISO_Code().trimmed();
    if (name)
        *name = n.LBezeichnung().trimmed();
    return n.fInterne_Zuordnung_ID == -1 ? lrKeine : n.LInterne_Zuordnung_Nr();
}

QString nichtVerfuegbar(const QString& was) { return was + QStringLiteral(" ist in dieser Version noch nicht verfügbar."); }

} // namespace

TZVtoSepaMgr::TZVtoSepaMgr() = default;
TZVtoSepaMgr::~TZVtoSepaMgr() = default;

// Returns a reference to one handler shared by the whole program, so that other code can assign
// it. While it is unset, ElectronicBanking shows a "not available" message instead of calling it.
// The local static is built on first use and so doesn't depend on the initialisation order of
// other globals.
TZVtoSepaMgr::TAvisoDrucken& TZVtoSepaMgr::AvisoDrucken()
{
    static TAvisoDrucken h;
    return h;
}

// Null only while the list is empty. Otherwise FCurrZV must be a valid index, because at() throws
// on one out of range.
TZahlungsverkehr* TZVtoSepaMgr::ZV() { return FMultiZVList.empty() ? nullptr : FMultiZVList.at(size_t(FCurrZV)).get(); }

// Null empties the list. With a filled list only the current entry is read again from the
// database, and the list, cursor and date stay. With an empty list the run is loaded together with
// its matching runs. To start over with another run, call it with null first. The list owns its
// own copies, so the caller's record may go away afterwards.
void TZVtoSepaMgr::SetZV(TZahlungsverkehr* zv)
{
    if (!zv) {
        FMultiZVList.clear();
        return;
    }
    FSelectedZVID = zv->fID;
    if (!FMultiZVList.empty()) {
        auto kopie = std::make_unique<TZahlungsverkehr>();
        LiesID(*kopie, zv->fID);
        FMultiZVList.at(size_t(FCurrZV)) = std::move(kopie);
        return;
    }
    FCurrZV = 0;
    Durchfuehrungsdatum = zv->LDatum();
    TZahlungsverkehr r;
    r.GetPB()->SetStatusFilter({4, 9});
    // The index range is narrowed to runs of the same mode; a run joins when house bank, status
    // and payment type also agree. The selected run joins by its ID alone. All entries thus share
    // one house bank and payment type, which lets a single mapping and file name serve them all.
    if (RecRangeOfIndex(&r, QStringLiteral("Vorschlaege_Datum"), int32_t(zv->fZahlungsverkehrModus_ID)))
        for (; r.GetPB()->status() == 0; r.GetPB()->Next())
            if (r.fID == zv->fID
                || (r.fHausbank_ID == zv->fHausbank_ID && r.fStatus_ID == zv->fStatus_ID && r.fZV_Zahlart_ID == zv->fZV_Zahlart_ID)) {
                auto kopie = std::make_unique<TZahlungsverkehr>();
                LiesID(*kopie, r.fID);
                FMultiZVList.push_back(std::move(kopie));
            }
    // The selected run may be absent from the filtered range. It is then added by itself, so the
    // list has at least one entry when this method ends.
    if (FMultiZVList.empty()) {
        auto kopie = std::make_unique<TZahlungsverkehr>();
        LiesID(*kopie, zv->fID);
        FMultiZVList.push_back(std::move(kopie));
    }
}

// Keeps the last house bank and reads it again only when the current run names a different ID. The
// manager owns the record: a pointer from an earlier call becomes invalid once the cache is
// replaced. Null means there is no run or the house bank can't be read.
THausbank* TZVtoSepaMgr::Hausbank()
{
    TZahlungsverkehr* zv = ZV();
    if (!zv)
        return nullptr;
    if (!FHausbank || FHausbank->fID != zv->fHausbank_ID) {
        FHausbank = std::make_unique<THausbank>();
        if (!LiesID(*FHausbank, zv->fHausbank_ID))
            FHausbank.reset();
    }
    return FHausbank.get();
}

// Steps to the next run and wraps to the first after the last one, so that each full loop leaves
// the cursor where the next loop must start. With three runs, the calls return true at index 1,
// true at index 2, and false back at index 0. A loop left early in multi mode would leave the
// cursor on a later run.
bool TZVtoSepaMgr::NextZV()
{
    // Leaving here gives do-while loops exactly one pass in single mode. It must also come before
    // the date is set below, or the first loop after AskDurchfuehrungsdatum would overwrite the
    // date the user entered.
    if (!MultiZVMode)
        return false;
    ++FCurrZV;
    const bool weiter = FCurrZV < int(FMultiZVList.size());
    if (!weiter)
        FCurrZV = 0;
    // Each run brings its own execution date. After the wrap this is the date of the first run
    // again.
    Durchfuehrungsdatum = ZV()->LDatum();
    return weiter;
}

QString TZVtoSepaMgr::SchemaOrdner() { return EBankingOrdner::SepaSchemas(); }

// Must run first in Start: CalcFileName and the error text for an unsupported nation use
// Hausbank() without testing for null. The bank needs a BIC in every country, while the IBAN may
// be missing only for the US.
void TZVtoSepaMgr::CheckHausbank()
{
    THausbank* hb = Hausbank();
    if (!hb)
        throw EValidationViolation(QStringLiteral("Der Zahlungsvorschlag hat keine Hausbank!"));
    QString iso;
    landesregel(hb->fNation_ID, &iso);
    const QString id = hb->IdText();
    if (hb->LIBAN().trimmed().isEmpty() && iso != u"US")
        throw EValidationViolation(QStringLiteral("IBAN in ") + id + QStringLiteral(" darf nicht Leer sein!"));
    TBaseBank b;
    if (!LiesID(b, hb->fBank_ID))
        throw EValidationViolation(QStringLiteral("Bank in ") + id + QStringLiteral(" darf nicht Leer sein!"));
    if (b.LSwiftcode().trimmed().isEmpty())
        throw EValidationViolation(QStringLiteral("Bank in ") + id + QStringLiteral(" muss einen BIC eingetragen haben!"));
}

// Decides how NextZV behaves for all later loops, so it has to come before the first of them. With
// fewer than two runs nothing is asked and single mode applies.
void TZVtoSepaMgr::AskMultiZV()
{
    MultiZVMode = false;
    if (FMultiZVList.size() < 2)
        return;
    if (frage(QStringLiteral("Es existieren mehrere Zahlungsvorschläge, sollen alle in einer Datei ausgegeben werden?"))) {
        MultiZVMode = true;
        FCurrZV = 0;
        Durchfuehrungsdatum = ZV()->LDatum();
        return;
    }
    // The list follows the database index, so the run the user picked may stand anywhere in it.
    // After a No the cursor must be moved to that run, or the file would be written for the first
    // one.
    for (size_t i = 0; i < FMultiZVList.size(); ++i)
        if (FMultiZVList[i]->fID == FSelectedZVID)
            FCurrZV = int(i);
}

// Gathers the IDs in the order of the index before any line is processed. Callers read each line
// by ID into a record of its own, so Schreiben can update lines without an index walk still being
// open. A run without lines gives an empty vector.
std::vector<int32_t> TZVtoSepaMgr::ZeilenSortiert(int32_t zvID)
{
    std::vector<int32_t> ids;
    TZahlungsverkehrZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    if (RecRangeOfIndex(&z, QStringLiteral("Sortiert"), zvID))
        for (; z.GetPB()->status() == 0; z.GetPB()->Next())
            ids.push_back(z.fID);
    return ids;
}

// Collects malformed entries from all runs and reports them in one message, so the user can
// correct them in one go. Only the form is tested; the check digits of an IBAN are not calculated.
void TZVtoSepaMgr::CheckBicIban()
{
    // Accepts 8 or 11 characters. ABCDEF2A passes: six letters, then 2, then A. ABCDEF1A fails
    // because the seventh place excludes 0 and 1, and ABCDEF2O fails because the eighth excludes
    // the letter O. Lower case is refused.
    static const QString bicMuster = QStringLiteral("[A-Z]{6,6}[A-Z2-9][A-NP-Z0-9]([A-Z0-9]{3,3}){0,1}");
    static const QString ibanMuster = QStringLiteral("[A-Z]{2,2}[0-9]{2,2}[a-zA-Z0-9]{1,30}");
    QStringList eintraege;
    do {
        THausbank* hb = Hausbank();
        const QString hbBic = SepaHausbankBIC(hb);
        if (hbBic != u"OHNE" && !passt(bicMuster, hbBic))
            eintraege << hbBic + QStringLiteral(" in Hausbank");
        for (int32_t id : ZeilenSortiert(ZV()->fID)) {
            TZahlungsverkehrZeile z;
            LiesID(z, id);
            TAdresseBank* ab = z.LAdresse_Bank();
            if (!ab)
                continue;
            TKonto* konto = z.LKonto();
            const QString ktonr = konto ? konto->LKtonr().trimmed() : QString();
            // The bank is looked up only for bank details of the type kvSwift. A missing bank
            // record stops the check at once, unlike a malformed BIC, which is added to the list.
            if (ab->fKontoverbindung_ID != -1 && ab->LKontoverbindung_Nr() == kvSwift) {
                TBaseBank b;
                if (!LiesID(b, ab->fBank_ID))
                    throw Exception(QStringLiteral("Bank in ") + ab->IdText() + QStringLiteral("  bei ")
                                    + (konto ? konto->IdText() : QString()) + QStringLiteral(" fehlt!"));
                const QString bic = b.LSwiftcode().remove(u' ');
                // A partner's BIC matters only if the house bank is set to use BICs. The entry
                // OHNE is the accepted way to say that there is none.
                if (hb && bool(hb->fSEPA_BIC_Verwenden) && bic != u"OHNE" && !passt(bicMuster, bic))
                    eintraege << QStringLiteral("BIC ") + bic + QStringLiteral(" bei ") + ktonr;
            }
            if (ab->fBankkontoeingabeart_ID != -1 && ab->LBankkontoeingabeart_Nr() == beIBAN) {
                // Blanks are removed before the test, so an IBAN entered in groups of four passes.
                const QString iban = ab->LBankkonto().remove(u' ');
                if (!passt(ibanMuster, iban))
                    eintraege << QStringLiteral("IBAN ") + iban + QStringLiteral(" bei ") + ktonr;
            }
        }
    } while (NextZV());
    if (!eintraege.isEmpty())
        throw EValidationViolation(QStringLiteral("Folgende BIC bzw. IBAN sind ungültig: ") + eintraege.join(QStringLiteral(", ")));
}

// Counts over all runs that go into the file, not per run. Start also uses the result as the total
// of the wait window, which Schreiben advances by one for each transaction added.
int64_t TZVtoSepaMgr::CheckZeilen()
{
    // A file holds at most MaxTransaktionen transactions: a larger one is refused as a whole,
    // so that no run is marked done for lines that are not in the file.
    int64_t anzahl = 0;
    do {
        anzahl += int64_t(ZeilenSortiert(ZV()->fID).size());
    } while (NextZV());
    // Exactly MaxTransaktionen lines are still accepted; one more is refused.
    if (anzahl > MaxTransaktionen)
        throw EValidationViolation(QStringLiteral("Die Datei würde %1 Transaktionen enthalten, erlaubt sind höchstens %2.\r\n"
                                                  "Bitte teilen Sie den Zahlungsvorschlag auf.")
                                       .arg(anzahl)
                                       .arg(MaxTransaktionen));
    return anzahl;
}

// Chooses by the house bank's country rule, then by direction and the version texts of the house
// bank. Null means that no variant exists for the country, which Start turns into a message; a
// known but unavailable variant throws instead. Each branch is decided by the first matching test,
// so the order of the tests is part of the rule.
std::unique_ptr<TZVToSepaMapBase> TZVtoSepaMgr::CreateMapping()
{
    TZahlungsverkehr* zv = ZV();
    THausbank* hb = Hausbank();
    if (!zv || !hb)
        return nullptr;
    QString iso;
    const TLandesregel lr = landesregel(hb->fNation_ID, &iso);
    const QString ueb = hb->LUeb_SEPA_Version(), einz = hb->LEinz_SEPA_Version();
    const bool einzug = zv->LZahlungsverkehrModus_Nr() == zvEinziehung;
    const TZV_Zahlart art = zv->LZV_Zahlart_Nr();
    // Only throws. The declared return type lets it stand in a return statement beside the real
    // mappings.
    auto spaeter = [](const char* was) -> std::unique_ptr<TZVToSepaMapBase> {
        throw Exception(nichtVerfuegbar(QString::fromUtf8(was)));
    };
    switch (lr) {
    case lrOesterreich:
        // A payment type other than the two SEPA transfers is settled before the version text is
        // looked at. After that the first character found wins: a text holding both 5 and 4 gives
        // TZVToSepaMapCTV5, and one with none of the tested characters gives TZVToSepaMapCTV6.
        if (!einzug) {
            if (art != zzSEPAUeberw && art != zzSEPAUeberw2)
                return std::make_unique<TZVToSepaMapCTV6_NONSEPA>(this);
            if (ueb.contains(u'3'))
                return spaeter("Die österreichische Überweisungsdatei pain.001.001.02");
            if (ueb.contains(u'5'))
                return std::make_unique<TZVToSepaMapCTV5>(this);
            if (ueb.contains(u'4'))
                return std::make_unique<TZVToSepaMapCTV4>(this);
            if (ueb.contains(u'9'))
                return std::make_unique<TZVToSepaMapCTV9>(this);
            if (ueb.contains(u'G'))
                return std::make_unique<TZVToSepaMapCTGBIC>(this);
            return std::make_unique<TZVToSepaMapCTV6>(this);
        }
        if (einz.contains(u'3'))
            return spaeter("Die österreichische Lastschriftdatei pain.008.001.01");
        if (ueb.contains(u'G'))
            return std::make_unique<TZVToSepaMapDDGBIC>(this);
        return std::make_unique<TZVToSepaMapDDRB6>(this);
    case lrDeutschland:
        if (!einzug) {
            if (einz.contains(u'2'))
                return std::make_unique<TZVToSepaMapCTDEGrp>(this);
            if (ueb.contains(u'G'))
                return std::make_unique<TZVToSepaMapCTGBIC>(this);
            return std::make_unique<TZVToSepaMapCTDE133Grp>(this);
        }
        if (einz.contains(u'2'))
            return std::make_unique<TZVToSepaMapDBDEGrp>(this);
        if (ueb.contains(u'G'))
            return std::make_unique<TZVToSepaMapDDGBIC>(this);
        return std::make_unique<TZVToSepaMapDBDE832Grp>(this);
    case lrSchweiz:
        // Both results are converted to the base pointer explicitly, because the two derived
        // unique_ptr types have no common type that the conditional operator could use.
        if (ueb.contains(u'G'))
            return einzug ? std::unique_ptr<TZVToSepaMapBase>(std::make_unique<TZVToSepaMapDDGBIC>(this))
                          : std::unique_ptr<TZVToSepaMapBase>(std::make_unique<TZVToSepaMapCTGBIC>(this));
        if (!einzug)
            return std::make_unique<TZVToSepaMapCTCHGrp>(this);
        return spaeter("Die Schweizer Lastschriftdatei pain.008.001.02.ch.01");
    // The US is recognised by its ISO code, since it is handled where no country rule is assigned.
    // Any other nation in this case falls through to the null result.
    case lrKeine:
        if (iso == u"US") {
            if (art == zzInlandScheck)
                return std::make_unique<TZVToCheckCSVMapUS>(this);
            if (art == zzSEPAUeberw || art == zzSEPAUeberw2)
                return std::make_unique<TZVToWireCSVMapUS>(this);
            return std::make_unique<TZVToACHCSVMapUS>(this);
        }
        break;
    }
    return nullptr;
}

// Fills FileName, which TempDatei, ConfirmRecreation and the messages depend on. A name that is
// already set is kept and only completed to a full path. Run and house bank must exist.
void TZVtoSepaMgr::CalcFileName()
{
    THausbank* hb = Hausbank();
    TZahlungsverkehr* zv = ZV();
    QString bk = zv->LBestandskontroll_Nr2().trimmed();
    // A run written before keeps its number, so a repeat can arrive at the same automatic name.
    // Otherwise the number is derived from the house bank's running number, with 001 as the
    // starting value if that is blank. Nothing is stored here.
    if (bk.isEmpty()) {
        const QString lfd = hb->LLfd_Nummer().trimmed();
        bk = IncStr(lfd.isEmpty() ? QStringLiteral("001") : lfd, 1);
    }
    const TZV_Zahlart art = zv->LZV_Zahlart_Nr();
    QString name = FileName;
    if (name.isEmpty()) {
        QString prefix = QStringLiteral("SEPA"), ext = QStringLiteral(".XML"), art_;
        QString iso;
        landesregel(hb->fNation_ID, &iso);
        const bool us = iso == u"US";
        // The US files take the automatic name only when the house bank asks for it.
        auto usName = [&](TZVDateiTyp typ) {
            return bool(hb->fAutoDateiname_Aktiv) ? THausbank::CalcAutoDateiname(*hb, bk, typ, QStringLiteral("US")) : QString();
        };
        switch (art) {
        case zzInlandUeberw:
            if (us) {
                name = usName(zvdtUebInland);
                prefix = QStringLiteral("DSV-ACH");
                ext = QStringLiteral(".CSV");
            }
            break;
        case zzInlandScheck:
            if (us) {
                name = THausbank::CalcAutoDateiname(*hb, bk, zvdtScheckInland, QStringLiteral("US"));
                prefix = QStringLiteral("DSV-Check");
                ext = QStringLiteral(".CSV");
            }
            break;
        case zzSEPAUeberw:
        case zzSEPAUeberw2:
            if (us) {
                name = usName(zvdtUebSEPA);
                prefix = QStringLiteral("DSV-WIRE");
                ext = QStringLiteral(".CSV");
            } else {
                name = THausbank::CalcAutoDateiname(*hb, bk, zvdtUebSEPA, art == zzSEPAUeberw2 ? QStringLiteral("A") : QString());
                art_ = art == zzSEPAUeberw2 ? QStringLiteral("Ueberweisung_Ausl") : QStringLiteral("Ueberweisung");
            }
            break;
        case zzSEPAEinzug:
            name = THausbank::CalcAutoDateiname(*hb, bk, zvdtEinzSEPA, QString());
            art_ = QStringLiteral("Lastschrift");
            break;
        case zzSEPAEinzug2:
            name = THausbank::CalcAutoDateiname(*hb, bk, zvdtEinzSEPA, QStringLiteral("A"));
            art_ = QStringLiteral("Lastschrift_Ausl");
            break;
        case zzAuslandueb:
            name = THausbank::CalcAutoDateiname(*hb, bk, zvdtUebSEPA, QStringLiteral("N"));
            art_ = QStringLiteral("Ueberweisung");
            prefix = QStringLiteral("NONSEPA");
            break;
        default:
            break;
        }
        // Reached with an empty name when no automatic name was produced. For a SEPA transfer and
        // house bank code 7 the result is the export folder followed by SEPA_Ueberweisung_7.XML.
        // No separator is added between the folder and the name.
        if (name.trimmed().isEmpty()) {
            name = EBankingOrdner::Export() + prefix + u'_' + art_ + u'_' + QString::number(hb->fCode) + ext;
        } else if (art == zzSEPAUeberw2 || art == zzSEPAEinzug2) {
            // Keeps the foreign variant apart from the domestic file where an automatic name was
            // produced. For pay.xml, 7 - 3 - 1 leaves the first three characters, giving
            // pay_Ausl.xml. A name without an extension stays as it is. The fallback name above
            // doesn't need this, as it already contains _Ausl.
            const QFileInfo fi(name);
            if (!fi.suffix().isEmpty())
                name = name.left(name.size() - fi.suffix().size() - 1) + QStringLiteral("_Ausl.") + fi.suffix();
        }
    }
    // Relative names are relative to the installation's base folder, never to the current one.
    FileName = EBankingOrdner::VollerPfad(name);
}

// Asks only if the run already has a control number, which marks it as written before. Each
// refusal throws ESilentRIViolation, which ends the command without an error message. CalcFileName
// must have run, because the question names the file and tells whether it still exists.
void TZVtoSepaMgr::ConfirmRecreation()
{
    TZahlungsverkehr* zv = ZV();
    const QString bk = zv->LBestandskontroll_Nr2().trimmed();
    if (bk.isEmpty())
        return;
    QStringList geaendert;
    for (int32_t id : ZeilenSortiert(zv->fID)) {
        TZahlungsverkehrZeile z;
        LiesID(z, id);
        // Looks for lines whose stored bank details differ from the partner's current ones. The
        // user must agree to reuse the stored details before being asked about the repetition
        // itself.
        if (!z.VergleicheABmitAdresseBankAktuell()) {
            TKonto* konto = z.LKonto();
            geaendert << (konto ? konto->IdText() : QString()) + QStringLiteral(": Bankverbindung Code ") + QString::number(z.fAB_Code)
                             + u' ' + z.LAB_Bankkonto().trimmed();
        }
    }
    if (!geaendert.isEmpty()
        && !frage(QStringLiteral("Um eine  SEPA-Datei mit den Aktuellen Bankverbindungen zu erstellen,\r\nmuss der Zahlungsvorschlag "
                                 "zuerst wieder auf \"Vorschlag\" gesetzt werden.\r\nSoll die SEPA-Datei mit den ursprünglichen "
                                 "Bankverbindungen nochmal erstellt werden?\r\n\r\nFolgende Bankverbindungen sind seit der Erstellung "
                                 "der SEPA-Datei verändert worden:\r\n")
                  + geaendert.join(QStringLiteral("\r\n"))))
        throw ESilentRIViolation(kAbbruch);
    QString text = QStringLiteral("Die Datei wurde bereits am ") + zv->LErstellungsdatum().ToDate().toString(QStringLiteral("dd.MM.yyyy"))
                   + QStringLiteral(" mit der Bestandskontroll-Nummer: ") + bk + QStringLiteral(" erstellt.");
    if (!QFile::exists(FileName))
        text += QStringLiteral("\r\nSie ist aktuell nicht mehr vorhanden: wurde gelöscht oder verschoben!?");
    text += QStringLiteral("\r\nSoll die Erstellung der SEPA-Datei \"") + FileName + QStringLiteral("\" wiederholt werden?");
    if (!frage(text))
        throw ESilentRIViolation(kAbbruch);
}

void TZVtoSepaMgr::AskDurchfuehrungsdatum()
{
    // Only the day is compared, so a date from earlier today is kept. A past date is raised to
    // today before it is offered: if today is the 10th, a run dated the 8th is offered with the
    // 10th, and one dated the 12th keeps the 12th.
    TDateTime d = Durchfuehrungsdatum.DatePart() < TDateTime::Today().DatePart() ? TDateTime::Today() : Durchfuehrungsdatum;
    EB::FrageDurchfuehrungsdatum(false, d, INT_MAX);
    Durchfuehrungsdatum = d;
}

// Writes to the temporary name, so an existing file under FileName stays untouched until Start
// replaces it. Both a folder that can't be created and a failed save end in one exception that
// names the final file, the name the user knows.
void TZVtoSepaMgr::SpeichereDokument(TSepaXml& doc, const QString& schemaLocation)
{
    const QString ziel = TempDatei();
    QString fehler;
    if (!QDir().mkpath(QFileInfo(ziel).absolutePath()))
        fehler = QStringLiteral("Der Ordner ") + QFileInfo(ziel).absolutePath() + QStringLiteral(" kann nicht angelegt werden.");
    else {
        doc.SchemaInstanz(schemaLocation);
        doc.Speichern(ziel, fehler);
    }
    if (!fehler.isEmpty())
        throw Exception(QStringLiteral("Fehler beim Speichern von ") + FileName + QStringLiteral("\r\n") + fehler);
}

// Drives the mapping in a fixed order: Init once, then for each run BeginRun, its groups and
// EndRun. Bad lines are collected over all runs and reported at the end. Since this throws inside
// Start's transaction, the updates made to the lines here are rolled back with it.
void TZVtoSepaMgr::Schreiben(TZVToSepaMapBase& map)
{
    QStringList fehler;
    map.Init();
    do {
        TZahlungsverkehr* zv = ZV();
        const std::vector<int32_t> ids = ZeilenSortiert(zv->fID);
        // In a do-while loop, continue jumps to the condition, so NextZV still runs and an empty
        // run is passed over without BeginRun or EndRun.
        if (ids.empty())
            continue;
        const bool einzug = zv->LZahlungsverkehrModus_Nr() == zvEinziehung;
        const bool einzeln = HasSepaOption(zv, u'K');
        map.BeginRun();
        // The groups in one ordered pass: lines with equal keys share a block in the order of
        // their first line.
        std::vector<std::vector<int32_t>> gruppen;
        QHash<QString, size_t> gruppeVon;
        for (int32_t id : ids) {
            TZahlungsverkehrZeile z;
            LiesID(z, id);
            QString k1, k2;
            if (einzug)
                map.CollectionGroupKey(z, k1, k2);
            else
                map.TransferGroupKey(z, k1, k2);
            // The separator keeps key pairs apart that would look equal when simply joined, such
            // as "ab" with "c" and "a" with "bc".
            const QString key = k1 + QChar(0x1F) + k2;
            if (einzeln || !gruppeVon.contains(key)) {
                gruppeVon.insert(key, gruppen.size());
                gruppen.emplace_back();
            }
            gruppen[gruppeVon.value(key)].push_back(id);
        }
        for (const std::vector<int32_t>& g : gruppen) {
            for (size_t i = 0; i < g.size(); ++i) {
                TZahlungsverkehrZeile z;
                LiesID(z, g[i]);
                // The line is frozen to the bank details it is written with before its
                // transaction takes its mandate and account.
                if (z.fAdresse_Bank_ID != 0) {
                    z.FreezeAdresseBank();
                    z.GetPB()->Update();
                    ++Schreibzugriffe;
                }
                TKonto* konto = z.LKonto();
                const QString wer = konto ? konto->IdText() : QString::number(z.fID);
                QString ccy;
                // The amount comes from the mapping, so the test covers the value that this
                // variant works with. Zero is refused as well as a negative amount.
                if (map.ZeilenBetrag(z, ccy) <= Currency())
                    fehler << wer + QStringLiteral(": der Betrag ist nicht größer als 0");
                // A collection needs the mandate reference, its date and the creditor ID. They are
                // tested separately, so one line can add several messages.
                if (einzug) {
                    if (z.LSEPA_Mandatsreferenz().trimmed().isEmpty())
                        fehler << wer + QStringLiteral(": keine Mandatsreferenz");
                    if (z.LSEPA_MandatDatum().DatePart() == 0)
                        fehler << wer + QStringLiteral(": kein Mandatsdatum");
                    if (z.LSEPA_GlaeubigerIdent().trimmed().isEmpty())
                        fehler << wer + QStringLiteral(": keine Gläubiger-ID");
                }
                // After the first error nothing more goes into the document, but the remaining
                // lines are still checked. The error list only grows, so if the first line of a
                // group was skipped, its later lines are skipped too, and AddTransaction can't be
                // reached without BeginGroup.
                if (!fehler.isEmpty())
                    continue;
                if (i == 0)
                    map.BeginGroup(z);
                map.AddTransaction(z);
                StepIt();
            }
            if (fehler.isEmpty())
                map.EndGroup();
        }
        map.EndRun();
    } while (NextZV());
    // Thrown only after the loop has ended, when all lines have been checked and NextZV has put
    // the cursor back on the first run.
    if (!fehler.isEmpty())
        throw EValidationViolation(QStringLiteral("Folgende Zeilen können nicht in die SEPA-Datei geschrieben werden:\r\n")
                                   + fehler.join(QStringLiteral("\r\n")));
}

// Checks and questions come first, then the file is built under a temporary name, and only a file
// that passed its check leads to marked runs and a commit. The order of the steps matters: the run
// selection must precede each loop over runs, and the file name must be known before TempDatei is
// used.
void TZVtoSepaMgr::Start()
{
    FWarningList.clear();
    Schreibzugriffe = 0;
    CheckHausbank();
    AskMultiZV();
    CheckBicIban();
    // The variant is chosen before anything on disk changes.
    std::unique_ptr<TZVToSepaMapBase> map = CreateMapping();
    if (!map) {
        QString name;
        landesregel(Hausbank()->fNation_ID, nullptr, &name);
        throw Exception(QStringLiteral("SEPA Zahlungsverkehr wird z.Z. nur für deutsche, österreichische und schweizer Hausbanken "
                                       "unterstütz!\r\nMöglicherweise ist die Landesregel in der Nation ")
                        + name + QStringLiteral(" falsch."));
    }
    CalcFileName();
    ConfirmRecreation();
    // With several runs the date isn't asked for, because NextZV takes it from each run.
    if (!MultiZVMode)
        AskDurchfuehrungsdatum();
    const int64_t anzahl = CheckZeilen();
    const QString temp = TempDatei();
    // Clears a leftover from an earlier attempt, so that the file checked and renamed later is the
    // one written now.
    QFile::remove(temp);
    // An empty schema name means that the variant is not checked against an XSD. If one is named,
    // its file must exist before any line is touched.
    const QString xsd = map->GetSchemaFile();
    const QString xsdPfad = xsd.isEmpty() ? QString() : QDir(SchemaOrdner()).filePath(xsd);
    if (!xsd.isEmpty() && !QFileInfo::exists(xsdPfad))
        throw EValidationViolation(QStringLiteral("Die Schema-Datei ") + xsdPfad
                                   + QStringLiteral(" fehlt.\r\nOhne sie kann die SEPA-Datei nicht geprüft werden und wird nicht erstellt."));
    // The wait window runs while the file is built, checked and the runs are marked; it is gone
    // before any message of the file is shown.
    WaitStart();
    // Closes the wait window when an exception leaves the method. The normal path dismisses the
    // guard and closes the window itself, so WaitStop runs once either way.
    auto warten = qScopeGuard([] { WaitStop(); });
    WaitInit(int64_t(0), anzahl, QStringLiteral("Erstelle SEPA-XML Datei..."));
    BeginTransaction();
    // True while the transaction is still to be ended. It is cleared just before AbortTransaction
    // or EndTransaction is called, so the handler below doesn't abort a second time.
    bool offen = true;
    try {
        Schreiben(*map);
        map->SaveDocument();
        QString fehler;
        if (!xsd.isEmpty() && !SepaXsdPruefen(temp, xsdPfad, fehler)) {
            offen = false;
            AbortTransaction();
            // QFile::rename doesn't overwrite, so an older invalid file has to go first. The
            // rejected file is kept under this name for the user to examine; the handler's removal
            // of temp then finds nothing to delete.
            QFile::remove(UngueltigDatei());
            QFile::rename(temp, UngueltigDatei());
            throw EValidationViolation(QStringLiteral("Die Datei ") + UngueltigDatei()
                                       + QStringLiteral(" wurde erstellt!\r\nBei der Überprüfung mittels XSD ist jedoch ein Fehler "
                                                        "aufgetreten:\r\n\r\n")
                                       + fehler + QStringLiteral("\r\n\r\nDie Zahlungsvorschläge bleiben unverändert."));
        }
        // Marks the runs only after the whole file has been written and checked. This is still
        // inside the transaction, so a failure in one run also undoes the marks of the others.
        do {
            map->FinishRun();
        } while (NextZV());
        offen = false;
        EndTransaction();
    } catch (...) {
        if (offen)
            AbortTransaction();
        QFile::remove(temp);
        // Additional files wait as pairs of temporary and final name. On failure only the
        // temporary ones are deleted; existing targets stay.
        for (const auto& [t, ziel] : FZusatz)
            QFile::remove(t);
        throw;
    }
    warten.dismiss();
    WaitStop();
    // completeBaseName cuts only the last extension: pay.2.xml gets the backup pay.2.bak in the
    // same folder.
    const QFileInfo fi(FileName);
    // If this fails, the finished file still lies under the temporary name, which is why the
    // message gives that path too.
    if (!Einsetzen(temp, FileName, fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".bak"))))
        throw Exception(QStringLiteral("Fehler beim Speichern von ") + FileName + QStringLiteral("\r\n") + temp
                        + QStringLiteral(" kann nicht umbenannt werden."));
    for (const auto& [t, ziel] : FZusatz) {
        // The old target must be removed because rename won't replace it. Unlike the main file,
        // these get no backup.
        QFile::remove(ziel);
        QFile::rename(t, ziel);
    }
    FZusatz.clear();
    if (FWarningList.isEmpty())
        UiServices().MessageDlg(QStringLiteral("Die Datei ") + FileName + QStringLiteral(" wurde erfolgreich erstellt!"), mtInformation,
                                MsgBtn(mbOK), 0);
    else
        UiServices().MessageDlg(QStringLiteral("Die Datei ") + FileName
                                    + QStringLiteral(" wurde erstellt!\r\n\r\nFolgende Warnungen sind aufgetreten:\r\n\r\n") + FWarningList,
                                mtWarning, MsgBtn(mbOK), 0);
    // Comes last, so the backup just made by Einsetzen is moved along with older ones.
    MoveAllBAKFiles(fi.absolutePath());
}

// Keeps the previous file as bak before the new one takes its name. An old backup is removed
// first, as rename doesn't overwrite. If the previous file can't be moved away, it still occupies
// the target, the last rename fails, and the result is false with the old file intact.
bool TZVtoSepaMgr::Einsetzen(const QString& temp, const QString& ziel, const QString& bak)
{
    if (QFile::exists(ziel)) {
        QFile::remove(bak);
        QFile::rename(ziel, bak);
    }
    return QFile::rename(temp, ziel);
}

// Moves all backup files of the folder into its BAK subfolder, not only the one from this export,
// and creates the subfolder only when there is something to move.
void TZVtoSepaMgr::MoveAllBAKFiles(const QString& folder)
{
    const QDir dir(folder);
    const QStringList baks = dir.entryList({QStringLiteral("*.bak"), QStringLiteral("*.BAK")}, QDir::Files | QDir::Hidden | QDir::System);
    if (baks.isEmpty())
        return;
    dir.mkpath(QStringLiteral("BAK"));
    const QDir ziel(dir.filePath(QStringLiteral("BAK")));
    for (const QString& f : baks) {
        QString name = f;
        // Finds a free name by adding a number behind the extension: if pay.bak is taken, pay.bak1
        // is tried, then pay.bak2. Earlier backups are therefore kept.
        for (int i = 1; QFile::exists(ziel.filePath(name)); ++i)
            name = f + QString::number(i);
        QFile::rename(dir.filePath(f), ziel.filePath(name));
    }
}

// The scheme is B2B if the open item behind the line is paid by zkAbbuchung, otherwise COR1 or
// CORE. The sequence type is taken from the line as stored and may come back empty.
void TZVtoSepaMgr::CalcEinzieherInfo(TZahlungsverkehrZeile& zeile, QString& sequenceType, QString& scheme)
{
    sequenceType.clear();
    scheme.clear();
    bool b2b = false;
    if (TZahlungsZeileDetail* d = zeile.LZahlungsZeileDetails_Faellig_Am_ID(); d && d->GetPB()->status() == 0) {
        TOPHeader op;
        // The order of the conditions matters: the payment type is read only if the open item was
        // loaded and has one. Without a detail or open item the line is treated as not B2B.
        b2b = LiesID(op, d->fOP_Header_ID) && op.fKU_Zahlart_ID != -1 && op.LKU_Zahlart_Nr() == zkAbbuchung;
    }
    if (b2b) {
        scheme = QStringLiteral("B2B");
    } else {
        TZahlungsverkehr* zv = zeile.LZahlungsverkehr();
        THausbank* hb = zv ? zv->LHausbank() : nullptr;
        TAdresseBank* ab = zeile.LAdresse_Bank();
        // A nation ID of 0 is excluded, so two records without a nation don't count as domestic.
        // COR1 needs both option 1 and a domestic partner; all else is CORE.
        const bool inland = hb && ab && ab->fNation_ID != 0 && ab->fNation_ID == hb->fNation_ID;
        scheme = HasSepaOption(zv, u'1') && inland ? QStringLiteral("COR1") : QStringLiteral("CORE");
    }
    sequenceType = zeile.LSEPA_SequenceType().trimmed();
}

// Prints the payment list only if the house bank asks for it. A missing form or a failed
// preparation ends the method silently, because the bank file already exists at this point and
// doesn't depend on the list.
void TZVtoSepaMgr::Drucken()
{
    THausbank* hb = Hausbank();
    if (!hb || !bool(hb->fZahlungsliste_Ueb))
        return;
    const bool einzug = ZV()->LZahlungsverkehrModus_Nr() == zvEinziehung;
    ZVListe::TListenDaten daten;
    daten.ListenID = einzug ? ZVListe::kEinziehungsvorschlagsliste : ZVListe::kZahlungsvorschlagsliste;
    // The client's form of the list in the client's language; without one no list is printed.
    const std::optional<TSpracheDaten> sprache = mandantInland ? mandantInland->Sprache() : std::nullopt;
    std::unique_ptr<TFormular> form = ListenDruck::SucheFormularFuerListe(daten.ListenID, sprache ? sprache->ID : 0);
    if (!form)
        return;
    // The list covers the same runs as the file: all of them in multi mode, otherwise just the
    // current one.
    if (MultiZVMode)
        for (const auto& zv : FMultiZVList)
            daten.ZVListe.push_back(zv->fID);
    else
        daten.ZVListe.push_back(ZV()->fID);
    const ZVListe::TDatenAktiv aktiv(daten);
    ListenDruck::TStapelDruckMgr mgr;
    if (!mgr.Vorbereiten(form.get(), uint16_t(daten.ListenID), nullptr, false, dmDrucker, 1))
        return;
    TZahlungsverkehr lauf;
    if (LiesID(lauf, ZV()->fID))
        mgr.Ausfuehren(nullptr, nullptr, 1, &lauf);
}

// Counts the lines that want an advice over all runs of the file. The text is set even when the
// result is false.
bool TZVtoSepaMgr::HasAutoAviso(QString& text)
{
    int m = 0, n = 0;
    do {
        for (int32_t id : ZeilenSortiert(ZV()->fID)) {
            TZahlungsverkehrZeile z;
            LiesID(z, id);
            ++m;
            TAdresseBank* ab = z.LAdresse_Bank();
            // The partner's bank record decides if there is one; otherwise the flag stored in the
            // line itself is used.
            if (ab ? bool(ab->fAviso_Druck) : bool(z.fAB_Aviso_Druck))
                ++n;
        }
    } while (NextZV());
    // With two marked lines out of five the text is "(2 von 5)".
    text = QStringLiteral("(%1 von %2)").arg(n).arg(m);
    return n > 0;
}

namespace Banking {

// Decides which export handles the run. A US house bank qualifies with any payment type, and the
// four SEPA types qualify in any country, even if CreateMapping later finds no variant for it.
bool IstSepaLauf(TZahlungsverkehr& zv)
{
    THausbank* hb = zv.LHausbank();
    QString iso;
    const TLandesregel lr = hb ? landesregel(hb->fNation_ID, &iso) : lrKeine;
    if (iso == u"US")
        return true;
    const TZV_Zahlart art = zv.LZV_Zahlart_Nr();
    if (art == zzSEPAUeberw || art == zzSEPAEinzug || art == zzSEPAUeberw2 || art == zzSEPAEinzug2)
        return true;
    // Foreign transfers qualify only for an Austrian house bank whose version text has no 3. This
    // fits CreateMapping, which gives Austrian non-SEPA transfers their own variant; the others go
    // to ErstelleEBZwischendatei.
    return art == zzAuslandueb && lr == lrOesterreich && hb && !hb->LUeb_SEPA_Version().contains(u'3');
}

// Entry point for one run. A run that can't be read ends it without a message. Exceptions of the
// type Exception from any step are shown here, so the steps themselves simply throw.
void ElectronicBanking(int32_t zvID, TFormBase* liste)
{
    TZahlungsverkehr zv;
    if (!LiesID(zv, zvID))
        return;
    try {
        if (!IstSepaLauf(zv)) {
            EB::ErstelleEBZwischendatei(zvID);
            return;
        }
        TZVtoSepaMgr mgr;
        mgr.SetZV(&zv);
        mgr.Durchfuehrungsdatum = zv.LDatum();
        // An empty name makes CalcFileName work out the name from the house bank and payment type.
        mgr.FileName.clear();
        mgr.Start();
        mgr.Drucken();
        QString text;
        if (!mgr.HasAutoAviso(text))
            return;
        // Yes: the advices of the lines that ask for one; All: of every line.
        const int antwort = UiServices().MessageDlg(QStringLiteral("Aviso Drucken? ") + text, mtConfirmation,
                                                    MsgBtn(mbYes) | MsgBtn(mbNo) | MsgBtn(mbAll), 0);
        if (antwort != mrYes && antwort != mrAll)
            return;
        if (!TZVtoSepaMgr::AvisoDrucken()) {
            UiServices().MessageDlg(nichtVerfuegbar(QStringLiteral("Der Druck der Zahlungsavise")), mtInformation, MsgBtn(mbOK), 0);
            return;
        }
        // Stays empty for a single run, in which case the handler has only the run passed as its
        // first argument. In multi mode it holds the IDs of all runs in the file.
        std::vector<int32_t> laeufe;
        if (mgr.MultiZVMode)
            for (const auto& z : mgr.MultiZVList())
                laeufe.push_back(z->fID);
        TZVtoSepaMgr::AvisoDrucken()(*mgr.ZV(), antwort == mrYes, laeufe, liste);
    } catch (const ESilentRIViolation&) {
        // The user's refusal ends the command without a further message.
    } catch (const Exception& e) {
        UiServices().MessageDlg(e.Message(), mtError, MsgBtn(mbOK), 0);
    }
}

} // namespace Banking
