/*
 * Posts the lines of a payment or collection run as journal vouchers and settles the open items
 * behind them. Verbuchen checks the entries, posts each matching open line in a transaction of its
 * own through zeileBuchen, then settles open items on G/L accounts and takes the voucher back if
 * that fails. Summen computes the same amounts for display without writing. Errors are gathered in
 * fFehler, so a run can end partly posted; RunAutomatisch turns that state into an exception for
 * callers that post without a user.
 */
#include "app/payments/ZVBuchen.h"

#include "app/banking/SepaMgr.h"
#include "app/services/HBBase.h"
#include "app/payments/ZVZeilen.h"
#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPAusgleichHilfen.h"
#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VOZeraMgr.h"
#include "plugins/actions/ActionMgr.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSTypes.h"
#include "base/utils/DivUtils.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

constexpr int kZVBFehlerLevel = 7;

QString zvbDatumText(TDateTime d) { return d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

// The amounts of the line are signed as the payment; the posting turns them for the common case.
bool zvbUmgekehrt(TKontoart art, TZVModus modus)
{
    // True for a customer who is paid and for a vendor in a run other than payment. Other account
    // types count as the common case.
    return (art == kaKundenkonto && modus == zvZahlung) || (art == kaLieferantenkonto && modus != zvZahlung);
}

TbetragRec zvbLeererBetrag()
{
    const TWaehrungDaten* p = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    return TbetragRec(p, Currency(), Currency(), Currency(), aeAutomatisch);
}

// The item has nothing booked yet: all its movements are proposals of runs (or inactive ones).
bool zvbNurVorschlaege(int32_t opID)
{
    // An item without movements also yields true, as nothing contradicts it.
    TBaseOPBewegung mv;
    mv.GetPB()->SetStatusFilter({4, 9});
    mv.SetKeyKonto(opID, 0, 0);
    for (mv.GetPB()->Get(9); mv.GetPB()->status() == 0 && int32_t(mv.fOPHeader_ID) == opID; mv.GetPB()->Next())
        if (mv.LZahlungsstatus_Nr() != zsVorschlag && mv.LZahlungsstatus_Nr() != zsInaktiv)
            return false;
    return true;
}

// Whether a movement of the voucher is on a G/L account that keeps open items.
bool zvbMitSachkontoOP(int32_t kopfID)
{
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyRJournal_Header(kopfID);
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && int32_t(m.fJouHead_ID) == kopfID; m.GetPB()->Next()) {
        TKonto k;
        if (OPLiesID(k, m.fKonto_ID) && k.LKontoart_Nr() == kaSachkonto && k.LmitOP())
            return true;
    }
    return false;
}

// A client whose book and second currency are both of the euro area pays a proposal in another
// currency at the rate of the document date: its buying rate for collections, else its selling
// rate. False when the movement keeps its amount.
bool zvbNeuBewertet(TBaseOPBewegung& mv, bool einzug, TDateTime datum, TbetragRec& neu)
{
    const TWaehrungDaten* pri = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    const TWaehrungDaten* sek = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
    if (!pri || !sek || !pri->EU_Waehrung || !sek->EU_Waehrung)
        return false;
    // neu is filled before the last test, so its content means something only when the result is
    // true.
    neu = *TbetragRec::CreateFromRecord(mv, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
    const TWaehrungDaten* w = neu.InternFWaehrung();
    if (!w || w->ID == 0 || w->EU_Waehrung)
        return false;
    // Both parts are worked out from the foreign amount itself, not one from the other, so no
    // rounding error carries over.
    const auto umrechnen = [&](const TWaehrungDaten* ziel) {
        const Currency f = neu.InternBetragF();
        return RoundExtC(einzug ? WaehrungUmrechnenAnkauf(f, w, ziel, datum) : WaehrungUmrechnenVerkauf(f, w, ziel, datum), 2);
    };
    neu.SetInternBetragPri(umrechnen(pri));
    neu.SetInternBetragEuro(umrechnen(sek));
    return true;
}

// An amount of the euro area takes its other parts from its own amount at the document date (the
// sum of its items' parts may be a cent off).
void zvbEuroraumZumDatum(TbetragRec& betrag, TDateTime datum)
{
    // The currency is copied first, so that the call does not work through a pointer taken from
    // the very amount it rewrites. An amount outside the euro area is left as it is.
    if (const TWaehrungDaten* w = betrag.LWaehrungPrimaer(); w && w->EU_Waehrung) {
        const TWaehrungDaten eigene = *w;
        double kurs = 0;
        betrag.SchreibeBetraege(&eigene, nullptr, betrag.LBetragPrimaer(), Currency(), kurs, true, datum);
    }
}

// A movement of a detail that posting the line still settles.
bool zvbNochZuBuchen(TBaseOPBewegung& mv)
{
    // A status ID of -1 counts as a proposal and is tested before the accessor is used.
    const TZahlungstatus s = mv.fZahlungsstatus_ID == -1 ? zsVorschlag : mv.LZahlungsstatus_Nr();
    return s != zsGebucht && s != zsInaktiv;
}

} // namespace

// A run that cannot be read ends construction, so the other methods can use fLauf without testing
// it.
TZVBuchung::TZVBuchung(int32_t laufID) : fLauf(std::make_unique<TZahlungsverkehr>())
{
    if (!OPLiesID(*fLauf, laufID))
        throw Exception(QStringLiteral("Der Zahlungsvorschlag existiert nicht mehr."));
}

// Defined here, where the record types are complete, as the unique_ptr members need that to delete
// their objects.
TZVBuchung::~TZVBuchung() = default;

// Builds the key that the SEPA filter is compared with, as scheme, slash and type. A collection
// line gets the calculated scheme and its own sequence type; a payment line gets SEPA/TAXS if it
// pays a tax office, otherwise SEPA/SEPA.
QString TZVBuchung::GetSEPAFIlters(TZahlungsverkehrZeile& zeile)
{
    TZahlungsverkehr* lauf = zeile.LZahlungsverkehr();
    if (lauf && lauf->LZahlungsverkehrModus_Nr() == zvEinziehung) {
        QString seq, scheme;
        TZVtoSepaMgr::CalcEinzieherInfo(zeile, seq, scheme);
        return scheme + u'/' + zeile.LSEPA_SequenceType().trimmed();
    }
    return zeile.fFinazamtszahlung != 0 ? QStringLiteral("SEPA/TAXS") : QStringLiteral("SEPA/SEPA");
}

bool TZVBuchung::PasstZuSEPAFilter(TZahlungsverkehrZeile& zeile) const
{
    // An empty filter lets each line through.
    return ZVSEPAFilter.isEmpty() || ZVSEPAFilter.contains(GetSEPAFIlters(zeile));
}

QString TZVBuchung::StandardVorlage(TZahlungsverkehr& lauf)
{
    THausbank hb;
    const bool einzug = lauf.LZahlungsverkehrModus_Nr() == zvEinziehung;
    if (lauf.fHausbank_ID != 0 && OPLiesID(hb, lauf.fHausbank_ID)) {
        // The house bank's own text wins over the built-in one, but a text of blanks counts as
        // none. Placeholders stay in the result and are filled in later.
        const QString t = (einzug ? hb.LAutom_Einz_Text() : hb.LAutom_Ueb_Text()).trimmed();
        if (!t.isEmpty())
            return t;
    }
    return einzug ? QStringLiteral("autom. Einziehungsvorschlag %Bezeichnung%") : QStringLiteral("autom. Zahlungsvorschlag %Bezeichnung%");
}

QString TZVBuchung::VorlageFuerLauf(const QString& vorlage, TZahlungsverkehr& lauf)
{
    // Fills in just what is the same for the whole run. The placeholders for the person's account
    // number and name remain, and zeileBuchen replaces them line by line.
    QString t = vorlage;
    t.replace(QStringLiteral("%Bezeichnung%"), lauf.LBezeichnung().trimmed());
    t.replace(QStringLiteral("%Datum%"), zvbDatumText(lauf.LDatum()));
    return t;
}

// Gives the totals as posting at the current Belegdatum would produce them, so they have to be
// computed again when that date changes. Lines are subtracted because an amount to be paid is
// stored as negative: a line of -100 appears as 100.
TZVBuchung::TSummen TZVBuchung::Summen()
{
    TSummen s;
    const bool einzug = fLauf->LZahlungsverkehrModus_Nr() == zvEinziehung;
    TZahlungsverkehrZeile z;
    z.SetKeyRZahlungsverkehr(fLauf->fID);
    for (RecFirstOfKey(&z); z.GetPB()->status() == 0; z.GetPB()->Next()) {
        z.FreeCache();
        // Shown as posting writes it.
        const auto inl = [&](TbetragRec* b) {
            if (!b)
                return Currency();
            // Works on a copy, since the conversion rewrites the amount and the line's own sum
            // must keep its stored value.
            TbetragRec betrag(*b);
            zvbEuroraumZumDatum(betrag, Belegdatum);
            return betrag.LBetragInland();
        };
        // What posting would revalue, only computed: showing writes nothing.
        Currency neuBetrag, neuSkonto;
        for (int32_t did : ZVLauf::DetailIDs(z.fID)) {
            TZahlungsZeileDetail d;
            if (!OPLiesID(d, did))
                continue;
            // Gives the change that revaluation would bring, in the inland currency and with the
            // detail's sign. If a movement goes from 90.00 to 92.50 with a multiplier of 1, the
            // result is 2.50. A movement that is booked, inactive or not revalued adds 0, just as
            // zeileBuchen would leave it alone.
            const auto differenz = [&](int32_t mvID) {
                TBaseOPBewegung mv;
                TbetragRec neu;
                if (mvID == 0 || !OPLiesID(mv, mvID) || !zvbNochZuBuchen(mv) || !zvbNeuBewertet(mv, einzug, Belegdatum, neu))
                    return Currency();
                const auto alt = TbetragRec::CreateFromRecord(mv, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
                return (neu.LBetragInland() - alt->LBetragInland()) * d.Multiplikator();
            };
            neuBetrag += differenz(d.fOP_Bewegung_ID);
            neuSkonto += differenz(d.fOP_Bew_Skonto_ID);
        }
        s.gesamtBetrag -= inl(z.LSummeBetragRec()) + neuBetrag;
        s.gesamtSkonto -= inl(z.LSummeSkontoRec()) + neuSkonto;
        // The gesamt values cover each line of the run, the buch values just the open ones that
        // fit the filter. A posted line of 100 and a fully open one of 50 give 150 and 50.
        if ((z.fStatus_ID == -1 || z.LStatus_Nr() == zsVorschlag) && PasstZuSEPAFilter(z)) {
            s.buchBetrag -= inl(z.LSummeBuchBetragRec()) + neuBetrag;
            s.buchSkonto -= inl(z.LSummeBuchSkontoRec()) + neuSkonto;
        }
    }
    return s;
}

// Runs before the first voucher and writes nothing, so a failure here leaves the run as it was.
// The order matters for the user: plain entries are checked before a question is asked, and the
// archive comes last.
void TZVBuchung::Pruefen()
{
    TBaseBelegart ba;
    if (Belegart_ID == 0 || !OPLiesID(ba, Belegart_ID))
        throw EValidationViolation(QStringLiteral("Belegart fehlt!"));
    if (Belegnummer.trimmed().isEmpty())
        throw EValidationViolation(QStringLiteral("Belegnummer fehlt!"));
    THausbank hb;
    if (fLauf->fHausbank_ID == 0 || !OPLiesID(hb, fLauf->fHausbank_ID) || hb.fSachkonto_ID == 0)
        throw EValidationViolation(QStringLiteral("In der Hausbank ist kein Sachkonto hinterlegt!"));
    const TDateTime df = fLauf->LDurchfuehrungsdatum();
    // The execution date counts if there is one, otherwise the run's own date. With an execution
    // date of 15 March, a voucher date of 14 March raises the question and 15 March does not. An
    // automatic run skips it, as nobody is there to answer.
    const TDateTime bezug = df != TDateTime(NullDateTime) && df != TDateTime() ? df : fLauf->LDatum();
    if (!AutoModus && bezug.ToDate() > Belegdatum.ToDate()) {
        const QString text = QStringLiteral("Belegdatum (") + zvbDatumText(Belegdatum) + QStringLiteral(") liegt vor dem Durchführungsdatum (")
                             + zvbDatumText(bezug) + QStringLiteral(")!\r\nSoll der Zahlungsvorschlag trotzdem verbucht werden?");
        if (UiServices().MessageDlg(text, mtConfirmation, mbYesNo, 0) != mrYes)
            throw ESilentRIViolation(QStringLiteral("Abbruch durch Benutzer!"));
    }
    // Every voucher of the run refers to the one archive document.
    const QString uid = ExterneUID.trimmed();
    if (glbBelegArchivAktiv && !uid.isEmpty()) {
        // Shows the text and then throws, so the code after a call to it is not reached. The later
        // use of beleg depends on that.
        const auto abbruch = [](const QString& text) {
            UiServices().MessageDlg(text, mtError, mbOKOnly, 0);
            throw ESilentRIViolation(text);
        };
        if (!ba.fBelegarchBelMultiUse)
            abbruch(QStringLiteral("Für Buchungen mit einem Beleg im VELTARA Belegarchiv,\r\nmüssen für die Belegart 'Mehrfachbuchung' erlaubt sein!"));
        // The plugin hands over the document's address as a number inside the QVariant. Without an
        // action manager the value is empty and becomes a null pointer, which is reported as not
        // found.
        const QVariant v = glbActionMgr() ? glbActionMgr()->CallPublicFunction(QStringLiteral("PPBelegByExterneUID"), {uid}) : QVariant();
        auto* beleg = reinterpret_cast<IGenericBeleg*>(quintptr(v.toULongLong()));
        if (!beleg)
            abbruch(QStringLiteral("Keinen Beleg mit dem Barcode \"") + uid + QStringLiteral("\" gefunden."));
        if (!beleg->GetzuordenbarMehrfachbuchung())
            abbruch(QStringLiteral("Der Beleg mit dem Barcode \"") + uid + QStringLiteral("\" kann nicht in einer Mehrfachbuchung verwendet werden."));
    }
}

// Returns the number of vouchers that remain posted. The caller has to look at Fehler as well,
// because a line that fails does not end the call with an exception.
int TZVBuchung::Verbuchen()
{
    Pruefen();
    fFehler.clear();
    // The IDs are collected first because posting changes the status that the selection tests. The
    // block ends the reading record before the first line is posted.
    std::vector<int32_t> zeilen;
    {
        TZahlungsverkehrZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyKonto(fLauf->fID, 0, 0, 0, 0);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && int32_t(z.fZahlungsverkehr_ID) == int32_t(fLauf->fID); z.GetPB()->Next())
            if ((z.fStatus_ID == -1 || z.LStatus_Nr() == zsVorschlag) && PasstZuSEPAFilter(z))
                zeilen.push_back(z.fID);
    }
    int gebucht = 0;
    // Keeps the text for the caller and sends it to the log at the same time.
    const auto protokoll = [this](const QString& text) {
        fFehler << text;
        TBroadcastMessage::QuickSend(TLogMessage::Klasse, kZVBFehlerLevel, text);
    };
    for (int32_t id : zeilen) {
        int32_t kopfID = 0;
        // A line that fails affects itself alone: its transaction is undone, the text is logged
        // and the next line gets its turn.
        try {
            kopfID = zeileBuchen(id);
        } catch (const std::exception& e) {
            // The line's own transaction is rolled back already.
            protokoll(QString::fromUtf8(e.what()));
            continue;
        }
        QString fehler;
        if (!sachkontoOPAusgleich(kopfID, fehler)) {
            // The voucher is committed: taken back in a transaction of its own, and the run stops.
            try {
                belegZuruecknehmen(kopfID, id);
            } catch (const std::exception& e) {
                // If taking the voucher back fails too, both reasons go into one message, as the
                // voucher may then still stand.
                fehler += QStringLiteral("\r\n") + QString::fromUtf8(e.what());
            }
            protokoll(fehler);
            break;
        }
        // A separate copy is kept for the caller, since this record ends with the loop round. The
        // line counts as posted even if the header cannot be read here.
        TJournalHeader kopie;
        if (OPLiesID(kopie, kopfID)) {
            auto k = std::make_unique<TJournalHeader>();
            k->Assign(&kopie);
            fJHList.push_back(std::move(k));
        }
        ++gebucht;
    }
    // The run's status and totals follow what its lines are now.
    RunInTransaction([&] {
        // Runs after errors as well, since some lines may have been posted. The run is read a
        // second time after CheckAlleGebucht so that the update does not write back an older
        // state, and the result goes into fLauf, whose status RunAutomatisch tests.
        TZahlungsverkehr lauf;
        if (!OPLiesID(lauf, fLauf->fID))
            return;
        lauf.CheckAlleGebucht();
        if (!OPLiesID(lauf, fLauf->fID))
            return;
        lauf.RecalcSummen(true);
        lauf.RecalcSummen(false);
        lauf.GetPB()->Update();
        fLauf->Assign(&lauf);
    });
    return gebucht;
}

namespace {

// The account a tax-office payment posts on: the G/L account of the tax office the vendor pays
// for (of the previous year for art 2 when it has one); the vendor's own without such an office.
int32_t zvbFinanzamtKonto(TKonto& konto, int32_t art)
{
    // With art 2 and a previous-year account set, that account is used; with art 1, or with no
    // such account, the office's normal one. An office that has no usable account stops the line
    // instead of falling back to the vendor.
    TBaseLieferant l;
    if (konto.LKontoart_Nr() != kaLieferantenkonto || !OPLiesID(l, konto.fLieferant_Adresse_ID) || !l.LZVHausfinanzamt())
        return konto.fID;
    TBaseHausfinanzamt* hf = l.LZVHausfinanzamt();
    const int32_t sach = art == 2 && hf->fSachkonto_VJ_ID != 0 ? int32_t(hf->fSachkonto_VJ_ID) : int32_t(hf->fSachkonto_ID);
    const int32_t kto = sach != 0 ? OPKontoVonSach(sach) : 0;
    if (kto == 0)
        throw EValidationViolation(QStringLiteral("Im Hausfinanzamt von ") + konto.IdText() + QStringLiteral(" ist kein Sachkonto hinterlegt!"));
    return kto;
}

} // namespace

QString TZVBuchung::vozeraKopie()
{
    // The file is copied once and later calls get the same path. The members are set only after
    // the copy has succeeded, so a failure leaves nothing behind and the next call tries again.
    // The temporary directory is deleted together with its object.
    if (!fVOZeraKopie) {
        const QFileInfo quelle(VOZeraFileName);
        if (VOZeraFileName.isEmpty() || !quelle.isFile())
            throw Exception(QStringLiteral("Datei ") + VOZeraFileName + QStringLiteral(" existiert nicht!"));
        auto ordner = std::make_unique<QTemporaryDir>();
        const QString ziel = ordner->filePath(quelle.fileName());
        if (!ordner->isValid() || !QFile::copy(VOZeraFileName, ziel))
            throw Exception(QStringLiteral("Fehler beim kopieren der Datei ") + VOZeraFileName + QStringLiteral("!"));
        fVOZeraKopie = std::move(ordner);
        fVOZeraKopieDatei = ziel;
    }
    return fVOZeraKopieDatei;
}

// Posts one line completely or not at all: voucher, revaluation, movements, settlements and status
// share one transaction, and an exception anywhere undoes them together. The order is fixed, as
// the header must exist before its movements, the amounts must be revalued before they are summed,
// and the payment must be stored before items are settled against it.
int32_t TZVBuchung::zeileBuchen(int32_t zeileID)
{
    int32_t kopfID = 0;
    // Held locally until the transaction is through. Written to ExterneUID earlier, a rollback
    // would leave the following lines pointing to a document that was never archived.
    QString neueUID;
    RunInTransaction([&] {
        TZahlungsverkehrZeile zeile;
        if (!OPLiesID(zeile, zeileID))
            throw Exception(QStringLiteral("Die Zeile des Zahlungsvorschlags existiert nicht mehr."));
        const TZVModus modus = fLauf->LZahlungsverkehrModus_Nr();
        TKonto konto;
        if (!OPLiesID(konto, zeile.fKonto_ID))
            throw Exception(QStringLiteral("Das Konto der Zeile existiert nicht mehr."));
        const TKontoart art = konto.LKontoart_Nr();
        // The voucher needs the fiscal year its date falls into; a date outside the known years
        // ends the line here.
        auto bj = TBuchungsjahr::CreateByDate(Belegdatum);
        if (!bj)
            throw Exception(QStringLiteral("Belegdatum ") + zvbDatumText(Belegdatum) + QStringLiteral(" muss innerhalb eines Buchungsjahres liegen!"));
        THausbank hb;
        if (!OPLiesID(hb, fLauf->fHausbank_ID))
            throw EValidationViolation(QStringLiteral("In der Hausbank ist kein Sachkonto hinterlegt!"));

        auto kopf = std::make_unique<TJournalHeader>();
        kopf->Init();
        kopf->SQuelle(AutoModus ? QStringLiteral("Zahlungsverkehr BA") : QStringLiteral("Zahlungsverkehr"));
        kopf->fBuchungsjahr_ID = bj->fID;
        kopf->fBelegart_ID = Belegart_ID;
        kopf->SBelegnummer(Belegnummer);
        kopf->SExterneUID(ExterneUID);
        kopf->SBelegdatum(Belegdatum);
        kopf->SJournalart_Nr(jaFibu);
        // The file-system archive counts every voucher that refers to a document; the pending
        // one is archived with the first voucher, inside its transaction.
        const QString uid = ExterneUID.trimmed();
        if (glbVOZeraMgr().Aktiv() && !uid.isEmpty()) {
            // Just the first successful voucher takes this branch. Afterwards ExterneUID holds the
            // new ID, so the following ones go through IncRef instead.
            if (uid.compare(TVOZeraMgr::EBELEG, Qt::CaseInsensitive) == 0) {
                TBaseBelegart ba;
                TVOZeraMgrFileHLP hlp(glbVOZeraMgr());
                hlp.TakeAsTMP(vozeraKopie());
                hlp.AddTmpToVOZera(OPLiesID(ba, Belegart_ID) ? ba.LBezeichnung().trimmed() : QString(), Belegdatum);
                neueUID = hlp.CurrExtUIDNr;
                kopf->SExterneUID(neueUID);
            } else {
                glbVOZeraMgr().IncRef(uid, 1);
            }
        }
        kopf->GetPB()->Insert();

        QString text = VorlageFuerLauf(Vorlage, *fLauf);
        text.replace(QStringLiteral("%Pers_Ktonr%"), konto.LKtonr().trimmed());
        text.replace(QStringLiteral("%Pers_Name%"), konto.LKurztext().trimmed());

        // A proposal in a currency outside the euro area is paid at the document date's rate;
        // revalued here, inside the voucher's transaction, so that nothing changes unless it posts.
        for (int32_t did : ZVLauf::DetailIDs(zeile.fID)) {
            // Has to happen before the line's sum is read below, which would otherwise still rest
            // on the old amounts and differ from the movements it settles.
            TZahlungsZeileDetail d;
            if (!OPLiesID(d, did))
                continue;
            for (int32_t mvID : {int32_t(d.fOP_Bewegung_ID), int32_t(d.fOP_Bew_Skonto_ID)}) {
                TOPBewegung mv;
                TbetragRec neu;
                if (mvID == 0 || !OPLiesID(mv, mvID) || !zvbNochZuBuchen(mv) || !zvbNeuBewertet(mv, modus == zvEinziehung, Belegdatum, neu))
                    continue;
                neu.SaveToRecord(mv, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
                mv.GetPB()->Update();
            }
        }
        // The amount still to post, turned for the common case (a vendor paid, a customer collected).
        zeile.FreeCache();
        // Starts from zero, so a line without a sum leads to a zero amount and not to a null
        // pointer.
        TbetragRec betrag = zvbLeererBetrag();
        if (TbetragRec* b = zeile.LSummeBuchBetragRec())
            betrag.Assign(*b);
        // Movements written without a currency count in the book currency.
        if (!betrag.InternFWaehrung() || betrag.InternFWaehrung()->ID == 0)
            betrag.SWaehrungPrimaer(nullptr);
        // A vendor payment stored as -100 becomes 100 here. A customer who is paid keeps the
        // stored sign, so the posting runs the other way round.
        if (!zvbUmgekehrt(art, modus))
            betrag.Multiplikation(-1, false);
        betrag.SetAutoEuro_Nr(aeNicht);
        zvbEuroraumZumDatum(betrag, Belegdatum);
        // Begins as the whole posted amount and shrinks with each item settled below, so the last
        // item can absorb what is left.
        TbetragRec rest(betrag);

        const bool finanzamt = zeile.fFinazamtszahlung != 0;
        auto personal = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
        personal->Init();
        personal->fKonto_ID = finanzamt ? zvbFinanzamtKonto(konto, zeile.fFinazamtszahlung) : int32_t(zeile.fKonto_ID);
        personal->SBetragstyp_Nr(btNetto);
        personal->SWaehrung_Auto_Nr(aeNicht);
        betrag.SaveToRecord(*personal, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
        // No tax, in the amount's own currency (the same currency field holds both).
        TbetragRec null(betrag);
        // Cleared after copying, so that the currency stays and only the figures become zero.
        null.SetZero();
        null.SaveToRecord(*personal, QStringLiteral("Waehrung"), QStringLiteral("Mwst_KB"));

        const TZV_Zahlart zahlart = fLauf->LZV_Zahlart_Nr();
        // The house bank's G/L account is the fallback. Cheque kinds use the cheque account and
        // collection kinds the collection account, each only if the house bank has one set.
        int32_t bankSach = hb.fSachkonto_ID;
        if ((zahlart == zzInlandScheck || zahlart == zzAuslandscheck) && hb.fScheckverrech_ID != 0)
            bankSach = hb.fScheckverrech_ID;
        else if ((zahlart == zzBankeinzug || zahlart == zzPosteinzug || zahlart == zzSEPAEinzug || zahlart == zzSEPAEinzug2)
                 && hb.fEinziehkonto_ID != 0)
            bankSach = hb.fEinziehkonto_ID;
        const int32_t bankKonto = OPKontoVonSach(bankSach);
        if (bankKonto == 0)
            throw EValidationViolation(QStringLiteral("In der Hausbank ist kein Sachkonto hinterlegt!"));
        // Copied after the amounts were saved, so both sides of the entry carry the same figures
        // and currency and differ in the account.
        auto bank = JournalBewegungKopie(*personal);
        bank->fKonto_ID = bankKonto;

        TJournalZeile jz;
        jz.Init();
        jz.SJournal_Header(kopf.get());
        jz.SBuchvorgang_Nr(bvZahlung);
        jz.SUST_Entrichtdatum(Belegdatum);
        jz.finSplitt_Nummer = 1;
        jz.fhauptZeileSort = 1;
        jz.SBuchungstext(text);
        // A vendor paid and a customer collected both arrive here with a positive amount, so the
        // order of the two movements is what tells the sides apart.
        if (art == kaKundenkonto)
            jz.DoAdd(bank.get(), personal.get(), true);
        else
            jz.DoAdd(personal.get(), bank.get(), true);
        // Read back from storage under the ID it has after DoAdd, because the settlements refer to
        // the stored movement.
        TKontoBewegung persKB;
        if (!OPLiesID(persKB, personal->fID))
            throw Exception(QStringLiteral("Die Buchung auf dem Personenkonto ist nicht lesbar."));

        // A movement of the line's items becomes a settlement of this voucher.
        const auto alsAusgleich = [&](TBaseOPBewegung& mv, TZahlungstatus status) {
            // Sets the fields only; the caller still has to insert or update the movement.
            mv.fBelegart_ID = Belegart_ID;
            mv.SBelegdatum(Belegdatum);
            mv.SBelegnummer(Belegnummer);
            mv.SOP_Bearbeitung_Nr(opAusgleich);
            mv.SZahlungsstatus_Nr(status);
        };
        const auto bezahltNeu = [](int32_t opID) {
            // Reads the item afresh, since its movements have changed and the copy held by the
            // caller is out of date.
            TOPHeader nachher;
            if (OPLiesID(nachher, opID)) {
                nachher.UpdateBezahlt(true, false);
                nachher.GetPB()->Update();
            }
        };
        // Every proposal of the line settled against the new payment.
        int32_t letzteGegenbuchung = 0;
        for (int32_t did : ZVLauf::DetailIDs(zeile.fID)) {
            TZahlungsZeileDetail d;
            if (!OPLiesID(d, did))
                continue;
            TOPBewegung zahlung;
            // Movements that are no longer proposals are passed over, so an item settled earlier
            // is not settled again with this voucher.
            if (d.fOP_Bewegung_ID == 0 || !OPLiesID(zahlung, d.fOP_Bewegung_ID) || zahlung.LZahlungsstatus_Nr() != zsVorschlag)
                continue;
            TOPHeader oph;
            if (!OPLiesID(oph, d.fOP_Header_ID))
                throw Exception(QStringLiteral("Der offene Posten der Zeile existiert nicht mehr."));
            // A tax-office payment posts on the office's G/L account: the proposal and its
            // counterpart stay inactive on the item, which is settled by them.
            if (finanzamt) {
                // The proposal is stored as inactive first, and the same object then becomes its
                // counterpart. The amount is turned and the ID set to 0, so Insert adds a second
                // record: -100 and +100 cancel out on the item. The first update must come before
                // the fields change, or the original would be overwritten.
                zahlung.SZahlungsstatus_Nr(zsInaktiv);
                zahlung.GetPB()->Update();
                TbetragRec gegen = *TbetragRec::CreateFromRecord(zahlung, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
                gegen.Multiplikation(-1, false);
                gegen.SaveToRecord(zahlung, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
                zahlung.fKontoBew_ID = persKB.fID;
                alsAusgleich(zahlung, zsInaktiv);
                zahlung.fFindIt = TOPBerechnungItem::getNextOPBewFindIt();
                zahlung.fID = 0;
                zahlung.GetPB()->Insert();
                bezahltNeu(oph.fID);
                continue;
            }
            // Tells whether the movement has to be turned to match the posted amount. For a vendor
            // payment with multiplier 1, a movement of -100 becomes 100, like the line's amount.
            // For a customer who is paid the line's amount was not turned, so the multiplier is
            // reversed and the movement keeps its sign.
            int32_t m = d.Multiplikator();
            if (zvbUmgekehrt(art, modus))
                m = -m;
            // An item the run created itself (an on-account payment) has its proposal as origin:
            // posted, the proposal is the item's booked origin on the payment; the item stays open.
            if (zahlung.fOP_Bearbeitung_ID != -1 && zahlung.LOP_Bearbeitung_Nr() == opBildung && zvbNurVorschlaege(oph.fID)) {
                TbetragRec zb = *TbetragRec::CreateFromRecord(zahlung, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
                if (m == 1)
                    zb.Multiplikation(-1, false);
                // The item takes its share of the payment although nothing is settled, or the
                // remainder for the last detail would be too high.
                rest.Subtraktion(&zb);
                zahlung.fKontoBew_ID = persKB.fID;
                zahlung.fBelegart_ID = Belegart_ID;
                zahlung.SBelegdatum(Belegdatum);
                zahlung.SBelegnummer(Belegnummer);
                zahlung.SZahlungsstatus_Nr(zsGebucht);
                zahlung.GetPB()->Update();
                TOPHeader nachher;
                if (OPLiesID(nachher, oph.fID) && nachher.UpdateBezahlt(true, false))
                    nachher.GetPB()->Update();
                continue;
            }
            TOPZusammenfuehrung opz;
            // Carries the last counter entry from one item of the line to the next, as a new
            // settlement object is made for each.
            opz.SLetzteGegenbuchung_ID(letzteGegenbuchung);
            opz.SZahlungsKB(&persKB);
            opz.SNurDieserOP(&oph);
            // A customer's item in its offset vendor's line is settled by offsetting both accounts.
            TKonto opKonto;
            if (oph.fKonto_ID != zeile.fKonto_ID && OPLiesID(opKonto, oph.fKonto_ID))
                opz.SGegenverrechnungskonto(&opKonto);
            opz.OPListeErstellen(INT32_MAX, TDateTime(), nullptr);
            // The settlement must find exactly the item of this detail. If it is no longer in the
            // list, for example because it was settled elsewhere, the exception undoes the whole
            // voucher.
            TOPBerechnungItem* e = opz.OPCount() > 0 ? opz.LOPItem(0) : nullptr;
            if (!e || !e->LOPHeader() || e->LOPHeader()->fID != oph.fID)
                throw Exception(QStringLiteral("Der offene Posten ") + oph.IdText() + QStringLiteral(" ist nicht auszugleichen."));
            TbetragRec zb = *TbetragRec::CreateFromRecord(zahlung, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
            if (m == 1)
                zb.Multiplikation(-1, false);
            // The last detail of a line takes the exact remainder in all three parts.
            if (zb.LBetragPrimaer() == rest.LBetragPrimaer())
                zb.Assign(rest);
            e->SZahlbetrag(&zb);
            opz.SGesamtBetrag(&zb);
            // With a payment of 100 and items of 60 and 40, the rest is 40 after the first. The
            // second then equals the rest and takes it over whole, including a cent of difference
            // in the converted parts.
            rest.Subtraktion(&zb);
            e->SBetragOPAlt(&zahlung);
            TOPBewegung skontoMv;
            // The discount is optional: an ID of 0 or an unreadable movement leads to a settlement
            // without it.
            const bool mitSkonto = d.fOP_Bew_Skonto_ID != 0 && OPLiesID(skontoMv, d.fOP_Bew_Skonto_ID);
            if (mitSkonto) {
                TbetragRec sb = *TbetragRec::CreateFromRecord(skontoMv, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
                if (m == 1)
                    sb.Multiplikation(-1, false);
                e->SSkontoBetrag(&sb);
                e->SSkontoOPAlt(&skontoMv);
            }
            e->SInZahlungsvorschlag(true);
            opz.ErstelleBuchungen(true, false);
            letzteGegenbuchung = opz.LLetzteGegenbuchung_ID();
            // Both movements are read again, because ErstelleBuchungen works with them too. The
            // link to the payment is set only where none exists, so one made by the settlement is
            // kept.
            for (int32_t mid : {int32_t(d.fOP_Bewegung_ID), mitSkonto ? int32_t(d.fOP_Bew_Skonto_ID) : 0}) {
                TOPBewegung mv;
                if (mid == 0 || !OPLiesID(mv, mid))
                    continue;
                if (mv.fKontoBew_ID == 0)
                    mv.fKontoBew_ID = persKB.fID;
                alsAusgleich(mv, zsGebucht);
                mv.GetPB()->Update();
            }
            bezahltNeu(oph.fID);
        }
        TZahlungsverkehrZeile z;
        // CheckAlleGebucht may already have set the status, hence the second read. If it has not,
        // the line is marked here, as otherwise a later run of Verbuchen would select it again.
        if (OPLiesID(z, zeileID)) {
            z.CheckAlleGebucht();
            if (OPLiesID(z, zeileID) && z.LStatus_Nr() != zsGebucht) {
                z.SStatus_Nr(zsGebucht);
                z.GetPB()->Update();
            }
        }
        // The archive document belongs to the voucher (no wait window).
        if (glbBelegArchivAktiv && !kopf->LExterneUID().trimmed().isEmpty())
            glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentStatusAendern"), {int32_t(kopf->fID), 2, QString(), true});
        kopfID = kopf->fID;
    });
    // Committed: the later vouchers of the run refer to the archived document.
    if (!neueUID.isEmpty())
        ExterneUID = neueUID;
    return kopfID;
}

bool TZVBuchung::sachkontoOPAusgleich(int32_t kopfID, QString& fehler)
{
    // This text serves a hook that returns false without giving a reason; an exception replaces it
    // with its own. After a true result the caller ignores it.
    fehler = QStringLiteral("Abbruch bei Sachkonto OP-Ausgleich!");
    try {
        TJournalHeader kopf;
        if (!OPLiesID(kopf, kopfID))
            throw Exception(QStringLiteral("Der Beleg des Zahlungsvorschlags ist nicht lesbar."));
        auto& hook = ZVBuchen::SachkontoOPAusgleichHook();
        // Without a hook, a voucher that touches no G/L account with open items passes. Otherwise
        // the exception below is caught in this same method and becomes false, and Verbuchen takes
        // the voucher back.
        if (!hook) {
            if (!zvbMitSachkontoOP(kopfID))
                return true;
            throw Exception(QStringLiteral("Der OP-Ausgleich auf Sachkonten ist noch nicht verfügbar."));
        }
        return hook(kopf);
    } catch (const std::exception& e) {
        fehler = QString::fromUtf8(e.what());
        return false;
    }
}

// Undoes a voucher that is already committed, so it needs its own transaction. Removing the header
// comes first, then line and movements return to the proposal status, and the paid state of the
// items is worked out last, because it depends on those movements.
void TZVBuchung::belegZuruecknehmen(int32_t kopfID, int32_t zeileID)
{
    RunInTransaction([&] {
        TJournalHeader kopf;
        if (OPLiesID(kopf, kopfID))
            kopf.GetPB()->Remove();
        TZahlungsverkehrZeile zeile;
        // Without the line there are no details to reset; the removal of the voucher still takes
        // effect.
        if (!OPLiesID(zeile, zeileID))
            return;
        zeile.SStatus_Nr(zsVorschlag);
        zeile.GetPB()->Update();
        for (int32_t did : ZVLauf::DetailIDs(zeileID)) {
            TZahlungsZeileDetail d;
            if (!OPLiesID(d, did))
                continue;
            // Amount and discount movement are both reset, or the item would still count as partly
            // settled.
            for (int32_t mid : {int32_t(d.fOP_Bewegung_ID), int32_t(d.fOP_Bew_Skonto_ID)}) {
                TOPBewegung mv;
                if (mid == 0 || !OPLiesID(mv, mid))
                    continue;
                mv.SZahlungsstatus_Nr(zsVorschlag);
                mv.GetPB()->Update();
            }
            TOPHeader oph;
            if (OPLiesID(oph, d.fOP_Header_ID)) {
                oph.UpdateBezahlt(true, false);
                oph.GetPB()->Update();
            }
        }
    });
}

namespace ZVBuchen {

std::function<bool(TJournalHeader& kopf)>& SachkontoOPAusgleichHook()
{
    // One function shared by the whole program, created on the first call and empty until someone
    // assigns to the returned reference.
    static std::function<bool(TJournalHeader&)> hook;
    return hook;
}

// Posts a run without questions and reports failure by exception. Vouchers of lines that succeeded
// are committed by then and stay posted.
bool RunAutomatisch(int32_t laufID, int32_t belegartID, TDateTime belegdatum, const QString& belegnummer,
                    const QString& externeUID, const QString& text, std::vector<int32_t>* journalHeaderIDs,
                    const QString& sepaFilter)
{
    TZVBuchung b(laufID);
    b.AutoModus = true;
    b.ZVSEPAFilter = sepaFilter;
    b.Belegart_ID = belegartID;
    b.Belegdatum = belegdatum;
    b.Belegnummer = belegnummer;
    b.ExterneUID = externeUID;
    b.Vorlage = text.isEmpty() ? TZVBuchung::StandardVorlage(b.Lauf()) : text;
    b.Verbuchen();
    // Filled before the errors are raised, so the caller also learns the IDs of the vouchers
    // posted by a run that failed in part.
    if (journalHeaderIDs)
        for (const auto& k : b.JHList())
            journalHeaderIDs->push_back(k->fID);
    // The caller keeps its turnover unless every line of the run is posted.
    if (!b.Fehler().isEmpty())
        throw Exception(b.Fehler().join(QStringLiteral("\r\n")));
    // With a filter, lines may rightly stay open, so the full status is demanded only when no
    // filter was given.
    if (sepaFilter.isEmpty() && b.Lauf().LStatus_Nr() != zsGebucht)
        throw Exception(QStringLiteral("Der Zahlungsvorschlag ") + b.Lauf().IdText() + QStringLiteral(" wurde nicht vollständig verbucht."));
    return true;
}

} // namespace ZVBuchen
