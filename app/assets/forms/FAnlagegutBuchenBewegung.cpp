// The asset window's purchase: the movement search over the asset's G/L account, taking over a
// chosen movement's data with a question before each different value is replaced, and the
// movement booking entry hands over for a new asset or an existing one.

#include "app/assets/forms/FAnlagegutBuchen.h"

#include "app/assets/forms/AfaFormsInstallieren.h"
#include "app/assets/forms/FAnlagegutB2.h"
#include "app/kore/FKontoBewegungB.h"
#include "app/masterdata/BetragEingabe.h"
#include "app/masterdata/Kontoselector.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include "base/controls/MkCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/FBaseBrowse.h"
#include "base/values/SysFormat.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

namespace {

// Accounts of the tax adviser's bookings carry this in their name.
const QString kSteuerberater = QStringLiteral("twStb. ");

// Positions the record through the key that the callback sets, and reports whether the read ended
// with status 0. Statuses 4 and 9 are put in the filter beforehand, so a record that isn't there
// comes back as false. Callers that ignore the result go on with whatever fields the record then
// holds.
template <class R, class F>
bool lies(R& r, F key)
{
    r.GetPB()->SetStatusFilter({4, 9});
    key(r);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

bool aufSteuerberaterKonto(TKontoBewegung& kb)
{
    if (kb.LKontoart_Nr() != kaSachkonto)
        return false;
    TKonto* k = kb.LKonto();
    // The match is case-sensitive and includes the blank at the end of the marker. An account that
    // can't be loaded counts as an ordinary one.
    return k && k->LKurztext().contains(kSteuerberater);
}

// The first open-item movement of a movement; none without one.
std::unique_ptr<TBaseOPBewegung> opBewegung(const TKontoBewegung& kb)
{
    auto ob = std::make_unique<TBaseOPBewegung>();
    ob->GetPB()->SetStatusFilter({4, 9});
    ob->SetKeyRKonto_Bewegung(kb.fID);
    ob->GetPB()->Get(9);
    // The read may succeed on a record with a different key, so the movement's ID has to be
    // compared before the record counts as a hit.
    if (ob->GetPB()->status() != 0 || ob->fKontoBew_ID != kb.fID)
        return nullptr;
    return ob;
}

// The asset linked to a movement, or to a journal entry; none without one.
std::unique_ptr<TBaseAnlagegut> anlageZu(int32_t kbID, int32_t kopfID)
{
    auto a = std::make_unique<TBaseAnlagegut>();
    a->GetPB()->SetStatusFilter({4, 9});
    // The movement ID takes precedence, and the entry ID is used just when the movement ID is 0.
    // Callers pass one of the two and 0 for the other.
    if (kbID != 0)
        a->SetKeyRKontoBewegung(kbID);
    else
        a->SetKeyRJournalHeader(kopfID);
    a->GetPB()->Get(9);
    if (a->GetPB()->status() != 0 || (kbID != 0 ? a->fKontoBew_ID != kbID : a->fJouHead_ID != kopfID))
        return nullptr;
    return a;
}

// The main movement of a journal line on one side; none without one.
std::unique_ptr<TKontoBewegung> hauptBewegung(int32_t zeileID, bool soll)
{
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyRJournal_Zeile(zeileID);
    // The key groups the movements by journal line, so the loop can stop at the first one that
    // belongs to another line.
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouZeile_ID == zeileID; m.GetPB()->Next()) {
        if (bool(m.fSollbuchung) != soll || m.LBuchungstyp_Nr() != btHaupt)
            continue;
        // The loop runs on the base record. The hit is read again by its ID as a full
        // TKontoBewegung, which the caller then owns. If that read fails, the search goes on with
        // the next movement.
        auto kb = std::make_unique<TKontoBewegung>();
        if (lies(*kb, [&](TKontoBewegung& r) { r.SetKeyID(m.fID); }))
            return kb;
    }
    return nullptr;
}

QString datumText(TDateTime d) { return d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

// The rate is a fraction, so 0.02 is reported as 2 percent, written with three decimals.
QString skontoMeldung(double rate)
{
    return QStringLiteral("Achtung! ") + FormatFloat(QStringLiteral("#0.000"), rate * 100)
           + QStringLiteral("% Skonto wurden abgezogen, es kann zu Rundungsdifferenzen gekommen sein.\r\nKontrollieren Sie bitte den "
                            "Anschaffungswert!");
}

} // namespace

// Decides whether a movement looks like an asset purchase, judged mainly by its counter movement.
// displayIf is input as well as output: the kinds of account not named in the switch leave the
// caller's value standing, so it must be set before the call. With alle set, the stricter tests
// for open item, tax and fKeinAnlagegut give way to a single check for a depreciation booking.
void TfmAnlagegutBuchen::IntLieferantenFilter(TKontoBewegung& kb, const QString& afaKontoFilter, bool alle, bool& displayIf)
{
    const std::unique_ptr<TKontoBewegung> gegen = kb.CreateGegenKto2();
    // Without a counter movement there is no purchase to enter.
    if (!gegen) {
        displayIf = false;
        return;
    }
    switch (gegen->LKontoart_Nr()) {
    case kaKundenkonto:
        displayIf = false;
        break;
    case kaLieferantenkonto:
        displayIf = true;
        break;
    case kaSachkonto: {
        // The filter holds the depreciation accounts' G/L-account ids.
        TKonto* k = gegen->LKonto();
        // The commas on both sides make the search match whole ids: 12 is found in ",12,345," but
        // not in ",112,". A missing account becomes 0, an id the search dialog does not put in the
        // list, so the movement stays visible.
        displayIf = !afaKontoFilter.contains(u',' + QString::number(k ? int32_t(k->fSachkonto_ID) : 0) + u',');
        break;
    }
    default:
        break;
    }
    // The open item is looked up on the counter movement, since that is the side carrying the
    // supplier's account. One that stands for a cash discount is no purchase, whatever the account
    // kind said.
    const std::unique_ptr<TBaseOPBewegung> ob = opBewegung(*gegen);
    if (displayIf && ob && ob->LBuchvorgang_Nr() == bvSkonto)
        displayIf = false;
    if (!alle && kb.fKeinAnlagegut)
        displayIf = false;
    if (!displayIf)
        return;
    if (!alle) {
        // In the normal view a movement passes if its counter side has no open item or one of the
        // kind bvOhneZahlung.
        displayIf = !ob || ob->LBuchvorgang_Nr() == bvOhneZahlung;
        // On a tax adviser's account the line with non-deductible tax is hidden.
        // AnschaffungswertAusKB adds that line's amount to the purchase line before it, so
        // offering it separately would present the same cost twice.
        if (displayIf && aufSteuerberaterKonto(kb))
            displayIf = int(kb.LMwst_Art_Nr()) != 0 && !kb.fNichtVstAbzugsberch;
        return;
    }
    // In the wide view, an entry that already has a depreciation booking under its journal header
    // is left out.
    TBaseAfaBuchung ab;
    ab.GetPB()->SetStatusFilter({4, 9});
    ab.SetKeyRJournal_Header(gegen->fJouHead_ID);
    ab.GetPB()->Get(9);
    if (ab.GetPB()->status() == 0 && ab.fJouHead_ID == gegen->fJouHead_ID)
        displayIf = false;
}

// Works out the cost of the asset in three steps: the net amount of the movement, plus
// non-deductible tax from the following line, less the cash discount share. The result belongs to
// the caller and is zero if the movement has no net amount. rate returns the discount as a
// fraction and stays 0 if none was deducted, which callers use to decide on the rounding notice.
std::unique_ptr<TbetragRec> TfmAnlagegutBuchen::AnschaffungswertAusKB(TKontoBewegung& kb, double& rate)
{
    rate = 0;
    // A copy is taken because the later steps change the amount, and the movement's own value must
    // stay as it is.
    std::unique_ptr<TbetragRec> wert = kb.LNetto_Betrag() ? kb.LNetto_Betrag()->CreateCopy() : std::make_unique<TbetragRec>();
    // The tax adviser books the non-deductible input tax on the next line of the entry.
    TBaseJournalZeile z;
    if (aufSteuerberaterKonto(kb) && lies(z, [&](TBaseJournalZeile& r) { r.SetKeyID(kb.fJouZeile_ID); })) {
        const int32_t eigene = z.fID, kopf = z.fJouHead_ID;
        // The line was found by its ID, an order that says nothing about its neighbours. Setting
        // the key of entry, main line and split number lets Next move to the line that follows
        // within the entry.
        z.SetKeyJouHeadIDhauptZeileSortinSplittNummerID(z.fJouHead_ID, z.fhauptZeileSort, z.finSplitt_Nummer, z.fID);
        z.GetPB()->Get(9);
        // If the read lands on the line itself, one step forward is needed. Otherwise the record
        // found is already a different one and is tested as it stands.
        if (z.GetPB()->status() == 0 && z.fID == eigene)
            z.GetPB()->Next();
        // The line after the last one of an entry belongs to another entry, so the header ID is
        // compared before its amount may count.
        if (z.GetPB()->status() == 0 && z.fJouHead_ID == kopf && z.fID != eigene)
            if (auto naechste = hauptBewegung(z.fID, kb.fSollbuchung))
                if ((int(naechste->LMwst_Art_Nr()) == 0 || naechste->fNichtVstAbzugsberch) && naechste->fKonto_ID == kb.fKonto_ID
                    && naechste->LBrutto_Betrag())
                    wert->AddOrAssign(naechste->LBrutto_Betrag());
    }
    // The cash discount taken on the invoice lowers what the asset cost.
    if (auto gegen = kb.CreateGegenKto2())
        if (auto ob = opBewegung(*gegen)) {
            TOPHeader op;
            if (lies(op, [&](TOPHeader& r) { r.SetKeyID(ob->fOPHeader_ID); })) {
                const TbetragRec* zahlungen = op.LSummeZahlungen();
                const TbetragRec* skonto = op.LSummeSkonto();
                // Both sums must exist and differ from zero, so an invoice that has not been paid
                // yet keeps its full amount even if a discount is recorded.
                if (zahlungen && skonto && zahlungen->InternBetragPri() != Currency() && skonto->InternBetragPri() != Currency()) {
                    const double nenner = (zahlungen->LBetragInland() + skonto->LBetragInland()).ToDouble();
                    if (nenner != 0) {
                        // With payments of 980 and a discount of 20, all in domestic currency, the
                        // divisor is 1000 and the rate 0.02, so a net amount of 500 becomes 490.
                        // The zero test before this covers sums that cancel each other out.
                        rate = skonto->InternBetragPri().ToDouble() / nenner;
                        wert->Multiplikation(1 - rate, true);
                    }
                }
            }
        }
    return wert;
}

// Returns true if the caller should write the new value. antwort is shared by a whole series of
// calls: once it holds mrNoToAll, each later call returns false without asking, even for an empty
// field. Otherwise an empty old value is filled without a question, and an equal one returns false
// so that the caller skips its follow-up steps. A plain No affects the current value alone.
bool TfmAnlagegutBuchen::AskReplace(const QString& was, const QString& alt, const QString& neu, int& antwort)
{
    if (antwort == mrNoToAll)
        return false;
    if (alt.isEmpty())
        return true;
    if (alt == neu)
        return false;
    antwort = VtlMessageDlg(QStringLiteral("Soll ") + was + QStringLiteral(" ersetzt werden?\r\nAlter Wert: '") + alt
                                + QStringLiteral("'\r\nNeuer Wert: '") + neu + u'\'',
                            mtConfirmation, MsgBtn(mbYes) | MsgBtn(mbNo) | MsgBtn(mbNoToAll), 0);
    return antwort == mrYes;
}

bool TfmAnlagegutBuchen::AskReplace(const QString& was, TDateTime alt, TDateTime neu, int& antwort)
{
    if (antwort == mrNoToAll)
        return false;
    if (alt == NullDateTime)
        return true;
    // The comparison is made on the formatted day, so two values that differ just in their time of
    // day count as equal and raise no question.
    return AskReplace(was, datumText(alt), datumText(neu), antwort);
}

bool TfmAnlagegutBuchen::AskReplace(const QString& was, Currency alt, Currency neu, int& antwort)
{
    if (antwort == mrNoToAll)
        return false;
    // A zero amount is treated like an empty field and gets replaced without asking.
    if (alt == Currency())
        return true;
    return AskReplace(was, BetragString(alt), BetragString(neu), antwort);
}

// Shared by the three ways a cost value is taken over. The amount must be set first, because the
// steps after it bring the rest of the dialog into line with it.
void TfmAnlagegutBuchen::AnschaffungswertSetzen(const TbetragRec& wert)
{
    BetragSetzen(beAnschaffungswert, &wert);
    BetragAusProzent(edSteuerBegProzent, beSteuerbeguenstigung);
    RestnutzungsdauerBerechnen();
    UpdateCloseCaption();
}

void TfmAnlagegutBuchen::AnschaffungsdatumVerlassen()
{
    // An empty date put into service follows the acquisition date.
    if (edInbetriebnahmedatum->GetAsDateTime() == NullDateTime) {
        edInbetriebnahmedatum->SetAsDateTime(edAnschaffungsdatum->GetAsDateTime());
        InbetriebnahmeGeaendert();
    }
    ZustandAktualisieren();
    UpdateCloseCaption();
}

// Picks the year for the movement search: the one shown in the parent list if there is such a
// list, else the current one. The result can be null, which the search treats as no date limit.
TBuchungsjahr* TfmAnlagegutBuchen::AnzeigeJahr()
{
    if (auto* liste = qobject_cast<TfmAnlagegutB2*>(parentForm()))
        if (TBuchungsjahr* bj = liste->FormBuchungsjahr())
            return bj;
    return AktBuchungsJahr;
}

void TfmAnlagegutBuchen::BewegungSuchen()
{
    if (CanFocus(edSearchBewegung))
        edSearchBewegung->setFocus(Qt::OtherFocusReason);
    TAnlagegut* a = fAktAfaManager ? fAktAfaManager->Anlagegut() : nullptr;
    if (!a)
        return;
    TJournalHeader kopf;
    // This is information and does not stop the search. The existing link survives because
    // BewegungUebernehmen sets it just for an asset whose fJouHead_ID is 0.
    if (a->fJouHead_ID != 0 && lies(kopf, [&](TJournalHeader& r) { r.SetKeyID(a->fJouHead_ID); }))
        VtlMessageDlg(QStringLiteral("Es ist bereits die Buchung: ") + kopf.IdText()
                          + QStringLiteral("hinterlegt!\r\nSie können (Teile) einer anderen Buchung übernehmen, die Zuordnung zur bereits "
                                           "ausgewählten Buchung wird dadurch NICHT aufgehoben!"),
                      mtInformation, mbOKOnly, 0);
    // The account typed in the dialog, with its movements' account.
    int32_t sachkontoID = 0;
    try {
        // Text that can't be resolved to an account may throw. It is turned into 0 here and ends
        // in the same request to choose an account as an empty field.
        sachkontoID = AfaFenster::SachkontoZuNummer(edSachkontoNr->text());
    } catch (const Exception&) {
        sachkontoID = 0;
    }
    TBaseSachkonto sk;
    TKonto konto;
    konto.GetPB()->SetStatusFilter({4, 9});
    if (sachkontoID != 0 && lies(sk, [&](TBaseSachkonto& r) { r.SetKeyID(sachkontoID); })) {
        konto.SetKeyKontoart(kaSachkonto, sk.LKtonr());
        konto.GetPB()->Get(9);
    }
    // Besides a failed read, this catches one that landed on another account: kind and G/L account
    // ID must both match what was typed.
    if (sachkontoID == 0 || konto.GetPB()->status() != 0 || konto.LKontoart_Nr() != kaSachkonto || konto.fSachkonto_ID != sachkontoID) {
        VtlMessageDlg(QStringLiteral("Bitte zuerst Konto auswählen!"), mtWarning, mbOKOnly, 0);
        ShowJournalLink();
        return;
    }
    // The leading comma, together with the one after each id, gives a form like ",12,345,", which
    // IntLieferantenFilter needs for its whole-id search. Ids of 0 are skipped, as they mean that
    // no account is set.
    currKBAfaKontoFilter = QStringLiteral(",");
    const auto anhaengen = [this](int32_t id) {
        if (id != 0)
            currKBAfaKontoFilter += QString::number(id) + u',';
    };
    if (MandantDivEinstellung) {
        anhaengen(MandantDivEinstellung->LDefaultAfaAbschreibungsKontoGWG_ID());
        anhaengen(MandantDivEinstellung->LDefaultAfaAbschreibungsKonto_ID());
    }
    anhaengen(sk.fAfa_AbschrSachkto_ID);
    anhaengen(sk.fAfa_KalkAfaKto_ID);

    // A movement is offered when it is a purchase and belongs to no other asset.
    const bool alle = miAlleKontobewegungen->isChecked();
    const int32_t eigeneID = a->fID;
    // Used both for finding the start position and for the list itself, so the list opens on a
    // movement it really shows. The flags are captured by value because a copy of the lambda is
    // kept in the list's filter.
    const auto suchFilter = [this, alle, eigeneID](TKontoBewegung& kb) {
        bool zeigen = true;
        IntLieferantenFilter(kb, currKBAfaKontoFilter, alle, zeigen);
        if (!zeigen)
            return false;
        // A movement linked directly to an asset is offered to that asset alone.
        std::unique_ptr<TBaseAnlagegut> anlage = anlageZu(kb.fID, 0);
        if (anlage)
            return anlage->fID == eigeneID;
        anlage = anlageZu(0, kb.fJouHead_ID);
        // An asset found through the entry blocks it if it names no particular movement. If it
        // does name one, that is a different movement of the same entry, and this one is still
        // free. A purchase of two machines in one entry can thus be shared between two assets.
        return !anlage || anlage->fKontoBew_ID != 0 || anlage->fID == eigeneID;
    };

    TBuchungsjahr* bj = AnzeigeJahr();
    const TDateTime von = bj ? bj->LVon_Datum() : TDateTime(MinDateTime);
    const TDateTime bis = bj ? bj->LBis_Datum() : TDateTime(MaxDateTime);
    int32_t start = 0;
    {
        TKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        // Reading starts at the account and the first day of the year, and ends with another
        // account, a date after the year or the first movement that passes the filter.
        kb.SetKeyKonto(konto.fID, von, QString(), 0, 0);
        for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fKonto_ID == konto.fID && kb.LBelegdatum() <= bis;
             kb.GetPB()->Next())
            if (suchFilter(kb)) {
                start = kb.fID;
                break;
            }
    }

    std::unique_ptr<TfmKontoBewegungB> b(TFormBaseBrowse::CreateAsSelect<TfmKontoBewegungB>(nullptr, bsSelectCombo));
    b->SetFuerKonto(&konto);
    b->VonBelegDatum = von;
    b->BisBelegDatum = bis;
    // The linked movement is where the list opens; else at the first one offered.
    b->FirstSelectID = a->fKontoBew_ID != 0 ? int32_t(a->fKontoBew_ID) : start;
    b->SetMustBrowseLast(a->fKontoBew_ID != 0);
    auto vorher = b->fiStandard->onFilter;
    // The list's earlier filter runs first and its refusal stands, so this can narrow the
    // selection but not widen it. Records that are not account movements keep the earlier result.
    b->fiStandard->onFilter = [vorher, suchFilter](TObject* sender, TObject* instance, bool& displayIf) {
        if (vorher)
            vorher(sender, instance, displayIf);
        if (!displayIf)
            return;
        if (auto* kb = dynamic_cast<TKontoBewegung*>(static_cast<TRecord*>(instance)))
            displayIf = suchFilter(*kb);
    };
    // The rectangle starts at the lower edge of the search field and has its size, so the list can
    // be placed like a drop-down below it.
    const QRect bei(edSearchBewegung->mapToGlobal(QPoint(0, edSearchBewegung->height())), edSearchBewegung->size());
    if (b->ShowModalAndSelect(bei) == mrOk) {
        const std::unique_ptr<TRecord> rec = b->CreateSelectedRec();
        // A movement without a journal header can't be taken over, since texts, numbers and the
        // asset's link all come from that entry.
        if (auto* kb = dynamic_cast<TKontoBewegung*>(rec.get()); kb && kb->fJouHead_ID != 0)
            BewegungUebernehmen(*kb);
    }
    b.reset();
    ShowJournalLink();
}

// Takes over the values one by one, with a single antwort for the whole run, so No to all leaves
// the remaining fields untouched. The link to the journal entry at the end does not depend on the
// answers: an asset without one gets it even if each value was refused.
void TfmAnlagegutBuchen::BewegungUebernehmen(TKontoBewegung& kb)
{
    int antwort = mrYes;
    TJournalHeader kopf;
    lies(kopf, [&](TJournalHeader& r) { r.SetKeyID(kb.fJouHead_ID); });
    // The text is trimmed and cut to the field's length before the comparison. Without that, a
    // longer number would differ from its own shortened copy in the field and raise the question
    // again on each takeover.
    const QString barcode = kopf.LExterneUID().trimmed().left(edExtBelegnummer->maxLength());
    if (AskReplace(QStringLiteral("die externe Belegnummer"), edExtBelegnummer->text().trimmed(), barcode, antwort))
        edExtBelegnummer->setText(barcode);
    TBaseJournalZeile zeile;
    lies(zeile, [&](TBaseJournalZeile& r) { r.SetKeyID(kb.fJouZeile_ID); });
    const QString text = zeile.LBuchungstext().trimmed().left(edBezeichnung1->maxLength());
    if (AskReplace(QStringLiteral("die Bezeichnung"), edBezeichnung1->text().trimmed(), text, antwort)) {
        edBezeichnung1->setText(text);
        Synchronisieren();
    }
    if (auto gegen = kb.CreateGegenKto2(); gegen && gegen->LKontoart_Nr() == kaLieferantenkonto)
        if (TKonto* k = gegen->LKonto())
            if (AskReplace(QStringLiteral("der Lieferant"), edLieferant->text().trimmed(), k->LKtonr().trimmed(), antwort)) {
                // The account object is set before the text, and RememberText and the selection
                // step follow, since the text is written by code and not chosen by the user.
                FKSL->SetKonto(k);
                edLieferant->setText(k->LKtonr().trimmed());
                edLieferant->RememberText();
                LieferantGewaehlt();
            }
    const QString rechnung = kopf.LBelegnummer().trimmed().left(edRechnungsnummer->maxLength());
    if (AskReplace(QStringLiteral("die Rechnungsnummer"), edRechnungsnummer->text().trimmed(), rechnung, antwort))
        edRechnungsnummer->setText(rechnung);
    if (AskReplace(QStringLiteral("das Anschaffungsdatum"), edAnschaffungsdatum->GetAsDateTime(), kb.LBelegdatum(), antwort)) {
        edAnschaffungsdatum->SetAsDateTime(kb.LBelegdatum());
        AnschaffungsdatumVerlassen();
    }
    // If this date was empty and the acquisition date has just been replaced,
    // AnschaffungsdatumVerlassen has already filled it with the same day. The values are then
    // equal and no second question appears.
    if (AskReplace(QStringLiteral("das Inbetriebnahmedatum"), edInbetriebnahmedatum->GetAsDateTime(), kb.LBelegdatum(), antwort)) {
        edInbetriebnahmedatum->SetAsDateTime(kb.LBelegdatum());
        InbetriebnahmeGeaendert();
    }
    double rate = 0;
    const std::unique_ptr<TbetragRec> wert = AnschaffungswertAusKB(kb, rate);
    if (AskReplace(QStringLiteral("der Anschaffungswert"), beAnschaffungswert->Betrag().LBetragInland(), wert->LBetragInland(), antwort)) {
        // The rounding notice comes after the consent, so a refused amount brings no warning about
        // itself.
        if (rate != 0)
            VtlMessageDlg(skontoMeldung(rate), mtWarning, mbOKOnly, 0);
        AnschaffungswertSetzen(*wert);
    }
    // An asset keeps the purchase it was linked to first.
    TAnlagegut* a = fAktAfaManager ? fAktAfaManager->Anlagegut() : nullptr;
    if (a && a->fJouHead_ID == 0) {
        a->fJouHead_ID = kb.fJouHead_ID;
        a->fKontoBew_ID = kb.fID;
        fJournalFehlerBei = nullptr;
    }
    ShowJournalLink();
    UpdateCloseCaption();
}

// Fills the dialog from the given movement without any questions, replacing what the fields hold.
// FVorlageKB must be set, as it is dereferenced at once. The G/L account comes first, and its
// leave handling is called by hand because no focus change takes place.
void TfmAnlagegutBuchen::VorlageUebernehmen()
{
    TKontoBewegung& kb = *FVorlageKB;
    TKonto* konto = kb.LKonto();
    edSachkontoNr->setText(konto ? konto->LKtonr().trimmed() : QString());
    SachkontoVerlassen();
    TJournalHeader kopf;
    lies(kopf, [&](TJournalHeader& r) { r.SetKeyID(kb.fJouHead_ID); });
    edExtBelegnummer->setText(kopf.LExterneUID().trimmed());
    TBaseJournalZeile zeile;
    lies(zeile, [&](TBaseJournalZeile& r) { r.SetKeyID(kb.fJouZeile_ID); });
    edBezeichnung1->setText(zeile.LBuchungstext().trimmed());
    Synchronisieren();
    if (auto gegen = kb.CreateGegenKto2(); gegen && gegen->LKontoart_Nr() == kaLieferantenkonto)
        if (TKonto* k = gegen->LKonto()) {
            FKSL->SetKonto(k);
            edLieferant->setText(k->LKtonr().trimmed());
            edLieferant->RememberText();
            LieferantGewaehlt();
        }
    edRechnungsnummer->setText(kopf.LBelegnummer().trimmed());
    edAnschaffungsdatum->SetAsDateTime(kb.LBelegdatum());
    AnschaffungsdatumVerlassen();
    // Set explicitly, since AnschaffungsdatumVerlassen fills this date just when it is empty and
    // would leave an earlier default in place.
    edInbetriebnahmedatum->SetAsDateTime(kb.LBelegdatum());
    InbetriebnahmeGeaendert();
    double rate = 0;
    AnschaffungswertSetzen(*AnschaffungswertAusKB(kb, rate));
    if (TAnlagegut* a = fAktAfaManager ? fAktAfaManager->Anlagegut() : nullptr; a && a->fJouHead_ID == 0) {
        a->fJouHead_ID = kb.fJouHead_ID;
        a->fKontoBew_ID = kb.fID;
    }
    // Clearing this also keeps PM_AFTERSHOW from starting VorlageNachAnzeigen for a template
    // already used here. It has to come after the last use of kb, which refers to the same object.
    FVorlageKB = nullptr;
    ShowJournalLink();
    // A new asset made from a posted voucher keeps that voucher.
    edSearchBewegung->setEnabled(false);
    btnSearchBewegung->setEnabled(false);
}

bool TfmAnlagegutBuchen::PrivateMessage(TPrivateMessage* msg)
{
    // A control left: its value counts for the close button's caption (it is posted, so the
    // control's own leave handling has run).
    if (msg->Msg() == PM_CONTROLEXIT) {
        UpdateCloseCaption();
        return TFormBaseDetail::PrivateMessage(msg);
    }
    if (msg->Msg() != PM_AFTERSHOW)
        return TFormBaseDetail::PrivateMessage(msg);
    // FVorlageKB is still set at this point if VorlageUebernehmen has not consumed it. The cost is
    // then compared with the asset's linked movement, once the window is visible and can own the
    // questions.
    if (FVorlageKB)
        VorlageNachAnzeigen();
    return true;
}

bool TfmAnlagegutBuchen::eventFilter(QObject* watched, QEvent* event)
{
    // The message is posted and not handled directly, because at this moment the control has yet
    // to process its own loss of focus. The event itself goes on to the base class unchanged.
    if (event->type() == QEvent::FocusOut)
        PostPrivateMessage(this, PM_CONTROLEXIT, qintptr(watched), 0);
    return TFormBaseDetail::eventFilter(watched, event);
}

// Offers the recalculated cost of the linked movement for an asset that already exists, for
// instance after a discount was booked later. It needs an asset with a movement link that can
// still be read, and otherwise ends without a message.
void TfmAnlagegutBuchen::VorlageNachAnzeigen()
{
    // Cleared before the first message box, so that a further PM_AFTERSHOW does not start the same
    // questions again.
    FVorlageKB = nullptr;
    TAnlagegut* a = fAktAfaManager ? fAktAfaManager->Anlagegut() : nullptr;
    TKontoBewegung kb;
    if (!a || a->fKontoBew_ID == 0 || !lies(kb, [&](TKontoBewegung& r) { r.SetKeyID(a->fKontoBew_ID); }))
        return;
    double rate = 0;
    const std::unique_ptr<TbetragRec> betrag = AnschaffungswertAusKB(kb, rate);
    const Currency wert = betrag->LBetragInland();
    // For equal amounts other than zero, AskReplace then returns false and the method ends after
    // this message.
    if (beAnschaffungswert->Betrag().LBetragInland() == wert)
        VtlMessageDlg(QStringLiteral("Der Anschaffungswert wurde nicht verändert."), mtInformation, mbOKOnly, 0);
    int antwort = mrYes;
    if (!AskReplace(QStringLiteral("der Anschaffungswert"), beAnschaffungswert->Betrag().LBetragInland(), wert, antwort))
        return;
    if (rate != 0)
        VtlMessageDlg(skontoMeldung(rate), mtWarning, mbOKOnly, 0);
    AnschaffungswertSetzen(*betrag);
    // The other depreciation categories of the asset cost the same.
    for (int i = 0; i < fAktAfaManager->AnlagegutKategCount(); ++i) {
        TAfaAnlagegutKategMgr* k = fAktAfaManager->AnlagegutKateg(i);
        // The current category has received the amount through the dialog, and a category without
        // a record has nothing to set.
        if (k == fAktKateg || !k->AnlagegutKategorie())
            continue;
        k->AnlagegutKategorie()->SAnschaffungswert(betrag.get());
        // Depreciation is recalculated from the first movement onwards, as the changed cost
        // affects all that follow. A category without movements needs no recalculation.
        if (TAfaAnlagegutBewMgr* erste = k->GetErsteBewegung())
            k->NeuberechnungAb(erste, true, false, false, false);
    }
    Uebernehmen();
}
