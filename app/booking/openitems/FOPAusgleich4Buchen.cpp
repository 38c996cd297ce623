// Completing the clearing dialog: when it posts and when it only closes, the check of the last
// item, the hook every paid item passes, the classic settlement and the stale payment proposals.

#include "app/booking/openitems/FOPAusgleich4.h"

#include "app/booking/openitems/FOpFastBezahltD.h"
#include "app/booking/openitems/FZahlungsvorschlagInaktiv.h"
#include "app/services/QxrLib.h"
#include "app/settlement/OPAusgleich.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/utils/IniFiles.h"
#include "base/values/SysFormat.h"
#include "platform/WaitIndicator.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include <cmath>

namespace {

// A missing amount and an amount that is zero throughout count the same, so callers need no null
// check of their own.
bool opbNull(const TbetragRec* b) { return !b || b->CompareAllZero(); }

// The item's open-item header read afresh, changed and stored in one transaction.
void opbKopfAendern(int32_t id, const std::function<void(TOPHeader&)>& aendern)
{
    // The record is read inside the transaction instead of storing the dialog's own copy, so
    // fields changed elsewhere since the dialog opened are not overwritten. A missing item throws
    // before anything is changed.
    RunInTransaction([&] {
        TOPHeader oph;
        if (!OPLiesID(oph, id))
            throw Exception(QStringLiteral("Offener Posten %1 fehlt.").arg(id));
        aendern(oph);
        oph.GetPB()->Update();
    });
}

} // namespace

void TfmOPAusgleich4::CloseCaptionSetzen()
{
    TOPZusammenfuehrung& opz = *fOPZ;
    // With a main item, two items in the payment are enough even if an amount is left, because
    // closing then offers a partial settlement. Without one, the whole amount must be distributed.
    const bool ok = opz.LHauptOPItem() ? opz.LAnzahlInZahlungsvorschlag() >= 2 : opbNull(opz.LRestBetrag());
    nbClose->setText(ok ? QStringLiteral("&OK") : QStringLiteral("&Abbrechen"));
}

void TfmOPAusgleich4::nbCloseClick(bool vonF12)
{
    TOPZusammenfuehrung& opz = *fOPZ;
    // The engine's flag means "only choose the period", while OPZahlen expects "apply the
    // amounts", hence the negation. A selection-only call leaves payment and discount of the item
    // untouched.
    auto hook = [this](TOPBerechnungItem* item, const TbetragRec* betrag, const TbetragRec* skonto, bool nurUVAAuswahl, bool& gefragt) {
        return OPZahlen(item, betrag, skonto, !nurUVAAuswahl, gefragt);
    };
    try {
        if (!opbNull(opz.LRestBetrag())) {
            // Nothing can be posted in part here. The button cancels, while F12 starts the
            // automatic booking if a computed proposal exists and its button is enabled, and
            // otherwise does nothing, so the dialog stays open.
            if (!opz.LHauptOPItem() || opz.LAnzahlInZahlungsvorschlag() < 2) {
                if (!vonF12)
                    SetModalResult(mrCancel);
                else if (opz.LAutoOPBerechnet() && nbAutoBuchung->isEnabled())
                    nbAutoBuchungClick();
                return;
            }
            if (!QxrLib::FrageJaNein(QStringLiteral("OP teilweise ausgleichen?")))
                return;
            TWaitIndicator warten;
            // The order matters: the hook must be in place before the engine works through the
            // items, and the classic preparation must add the settlement voucher to the main item
            // before the postings are created.
            opz.SOnOPZahlen(hook);
            opz.Validate(nullptr);
            KlassischVorbereiten();
            opz.ErstelleBuchungen(false, false);
            SetModalResult(mrOk);
            return;
        }
        // Reached only with nothing left to distribute. A remaining amount of zero with no item
        // chosen would settle nothing, so it is refused unless LZEMode is set.
        if (opz.LAnzahlInZahlungsvorschlag() == 0 && !opz.LZEMode())
            throw Exception(QStringLiteral("Es muss mindestens ein OP ausgewählt bzw. angelegt werden!"));
        if (!LetzterOPPruefen())
            return;
        // With NichtBuchen the dialog only reports OK: neither the postings nor the check of stale
        // proposals run.
        if (!NichtBuchen) {
            TWaitIndicator warten;
            opz.SOnOPZahlen(hook);
            opz.Validate(nullptr);
            KlassischVorbereiten();
            opz.ErstelleBuchungen(true, false);
        }
        // This check runs after the postings were created, so a refusal leaves as an exception and
        // not as a plain return. The result is set before the throw, and the handler below then
        // only passes the exception on.
        if (fKontoBewegung && !NichtBuchen && !ZahlungsvorschlaegePruefen()) {
            SetModalResult(mrCancel);
            throw ESilentRIViolation(QStringLiteral("Abbruch"));
        }
        SetModalResult(mrOk);
    } catch (...) {
        // In classic mode a failure without a result closes the dialog as cancelled. Otherwise the
        // result is left as it is and the exception goes on to the caller.
        if (ClassicMode && ModalResult() == mrNone)
            SetModalResult(mrCancel);
        throw;
    }
}

void TfmOPAusgleich4::AutoCloseCheck()
{
    TOPZusammenfuehrung& opz = *fOPZ;
    // Closes by itself only when nothing is left to distribute, the box is ticked and at least one
    // item is in the payment.
    if (!opbNull(opz.LRestBetrag()) || !cbAutoClose->isChecked() || opz.LAnzahlInZahlungsvorschlag() == 0)
        return;
    try {
        if (!LetzterOPPruefen())
            return;
        if (!NichtBuchen) {
            TWaitIndicator warten;
            opz.SOnOPZahlen([this](TOPBerechnungItem* item, const TbetragRec* betrag, const TbetragRec* skonto, bool nurUVAAuswahl,
                                   bool& gefragt) { return OPZahlen(item, betrag, skonto, !nurUVAAuswahl, gefragt); });
            opz.ErstelleBuchungen(true, false);
        }
        if (fKontoBewegung && !NichtBuchen && !ZahlungsvorschlaegePruefen()) {
            SetModalResult(mrCancel);
            throw ESilentRIViolation(QStringLiteral("Abbruch"));
        }
        SetModalResult(mrOk);
    } catch (...) {
        // Unlike the close button, a failure here cancels the dialog in every mode, unless a
        // result was already set.
        if (ModalResult() == mrNone)
            SetModalResult(mrCancel);
        throw;
    }
}

bool TfmOPAusgleich4::LetzterOPPruefen()
{
    TOPZusammenfuehrung& opz = *fOPZ;
    TOPBerechnungItem* L = opz.LLetzterOP();
    // Nothing to ask for: no last item, one newly created here, one without a discountable amount,
    // or one taken out of the payment again.
    if (!L || L->LNeuerOP() || L->Skontierbar == 0.0 || !L->LInZahlungsvorschlag())
        return true;
    TOPHeader* oph = L->LOPHeader();
    Currency R = L->LSummeOffen()->LBetragPrimaer() - L->LZahlbetrag()->LBetragPrimaer();
    // The discount already granted normally reduces the rest as well. It stays out only when the
    // main item is an invoice and this item is not a credit note.
    if (!fOPHeader || fOPHeader->LArt_Nr() != opRechnung || oph->LArt_Nr() == opGutschrift)
        R -= L->LSkontoBetrag()->LBetragPrimaer();
    const Currency E = L->LSummeEntstehung() ? L->LSummeEntstehung()->LBetragPrimaer() : Currency();
    // A rest of the origin's sign that is at most 5 percent of it (under 10.00 without origin).
    bool fragen = false;
    // With an origin of 200.00, a rest of 8.00 asks (8 * 20 = 160 <= 200) and one of 12.00 does
    // not (240). For negative origins the comparison turns round: -8.00 against -200.00 gives -160
    // >= -200 and asks. A rest of zero never asks.
    if (E == Currency())
        fragen = R > Currency() && R < Currency::FromRaw(10 * Currency::Scale);
    else if ((R > Currency()) == (E > Currency()) && R != Currency())
        fragen = E > Currency() ? R * 20 <= E : R * 20 >= E;
    if (!fragen)
        return true;
    const TDateTime valuta = oph->LValuta().Value() != 0.0 ? oph->LValuta() : oph->LOP_Datum();
    // The second discount period takes precedence, and the first counts only when the second is 0.
    // Both dates are cut to whole days: a voucher 20 days after the value date with a period of 14
    // days is 6 days over.
    const int fristTage = oph->fSkontotage_2 != 0 ? int(oph->fSkontotage_2) : int(oph->fSkontotage_1);
    const int ueber = int(std::floor(opz.LBelegDatum().Value()) - std::floor(valuta.Value())) - fristTage;
    QString text = QStringLiteral("Letzter OP nicht ausgeglichen!");
    if (ueber >= 1)
        text += QStringLiteral("\r\nSkontofrist um ") + QString::number(ueber) + QStringLiteral(" Tage überschritten.");
    text += QStringLiteral("\r\nRest ");
    if (E != Currency())
        text += FormatFloat(QStringLiteral("#0.00"), R.ToDouble() / E.ToDouble() * 100.0) + QStringLiteral(" % = ");
    const TWaehrungDaten* w = L->LSummeOffen()->LWaehrungPrimaer();
    text += BetragString(R) + QStringLiteral(" ") + (w ? w->Bezeichnung : QString()) + QStringLiteral(" als Skonto buchen?");

    auto* frage = TFormBase::CreateForm<TfmOpFastBezahltD>(nullptr);
    std::unique_ptr<TfmOpFastBezahltD> halter(frage);
    frage->SetText(text);
    const int antwort = frage->ShowModal();
    halter.reset();
    const int32_t id = oph->fID;
    bool ergebnis = true;
    switch (antwort) {
    case kOpFastBezahltJa: {
        // The item is taken out first, and OPZahlen puts it back with the second proposal. The
        // proposals are copied because OPZahlen changes the very item they are read from.
        L->SInZahlungsvorschlag(false);
        auto z = L->LVorschlagZahlung(2)->CreateCopy();
        auto s = L->LVorschlagSkonto(2)->CreateCopy();
        bool gefragt = false;
        OPZahlen(L, z.get(), s.get(), true, gefragt);
        break;
    }
    case kOpFastBezahltSofortFaellig:
        // The flag is stored through a freshly read record, then repeated on the dialog's own
        // header so that both agree.
        opbKopfAendern(id, [](TOPHeader& o) { o.fSofortFaellig = true; });
        oph->fSofortFaellig = true;
        break;
    case kOpFastBezahltNein:
        break;
    default:
        // Any other way of closing the question takes the item out and keeps the clearing dialog
        // open.
        L->SInZahlungsvorschlag(false);
        ergebnis = false;
        break;
    }
    if (antwort == kOpFastBezahltNein || antwort == kOpFastBezahltSofortFaellig) {
        // The note text comes from the program's ini file, and without an entry no note is
        // written. A text "Frist +%1" with 6 days becomes "Frist +6".
        QString notiz = TIniFile(GetProgIniName(QString())).ReadString(QStringLiteral("OPAusgleich"), QStringLiteral("SkontoFristUeberschritten"), QString());
        if (!notiz.isEmpty()) {
            notiz.replace(QStringLiteral("%1"), QString::number(ueber));
            TOPHeader aktuell;
            // An identical note is not added twice. The day count is part of the text, so a later
            // settlement with another count adds a further line.
            if (OPLiesID(aktuell, id) && !aktuell.LMahnlisteText().contains(notiz))
                opbKopfAendern(id, [&](TOPHeader& o) {
                    const QString alt = o.LMahnlisteText();
                    o.SMahnlisteText(alt.isEmpty() ? notiz : alt + QStringLiteral("\r\n") + notiz);
                });
        }
    }
    // Only these answers change what is in the payment, so only they need the row and the
    // remaining amount redrawn.
    if (antwort == kOpFastBezahltJa || !ergebnis) {
        ZeileAktualisieren(L);
        RestAnzeigen();
    }
    return ergebnis;
}

bool TfmOPAusgleich4::dosBewegungen(TOPBerechnungItem* item)
{
    TOPHeader* oph = item->LOPHeader();
    if (!oph || item->LNeuerOP())
        return false;
    // Taken over from the earlier program generation: movements without account movement, or
    // an item dated before the first fiscal year.
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(oph->fID, 0, 0);
    // Relies on the key order: the movements of one item lie together, and the loop stops at the
    // first one of another item.
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == oph->fID; b.GetPB()->Next()) {
        // Proposals and inactive movements may lack an account movement without marking the item
        // as taken over. The takeover flag counts whatever the status.
        const TZahlungstatus st = b.LZahlungsstatus_Nr();
        if (b.fDosUebernahme || (b.fKontoBew_ID == 0 && st != zsVorschlag && st != zsInaktiv))
            return true;
    }
    TBaseBuchungsjahr erstes;
    erstes.GetPB()->SetStatusFilter({4, 9});
    erstes.GetPB()->First();
    // The earliest start is searched over all fiscal years, independent of their order. Without
    // any year the date stays empty and the item does not count as too old.
    TDateTime beginn = erstes.GetPB()->status() == 0 ? erstes.LVon_Datum() : TDateTime();
    for (; erstes.GetPB()->status() == 0; erstes.GetPB()->Next())
        if (erstes.LVon_Datum().Value() < beginn.Value())
            beginn = erstes.LVon_Datum();
    return beginn.Value() != 0.0 && oph->LOP_Datum().Value() < beginn.Value();
}

bool TfmOPAusgleich4::OPZahlen(TOPBerechnungItem* I, const TbetragRec* P, const TbetragRec* D, bool anwenden, bool& gefragt)
{
    TOPZusammenfuehrung& opz = *fOPZ;
    // These warnings only inform: the payment goes on afterwards, and no message appears unless at
    // least one line was collected.
    if (dosBewegungen(I)) {
        QStringList zeilen;
        TKonto* konto = opz.LKonto();
        if (anwenden && !opbNull(D) && konto && konto->LKontoart_Nr() != kaSachkonto && opz.LBereich()) {
            TBaseBereichSkontoeinst se;
            se.GetPB()->SetStatusFilter({4, 9});
            for (se.GetPB()->First(); se.GetPB()->status() == 0; se.GetPB()->Next())
                if (se.fBereich_ID == opz.LBereich()->fID
                    && (se.LSkonto_auf_Sammelk_Nr() == sasBuchungsjahr || se.LSkonto_auf_Sammelk_Nr() == sasRechnung)) {
                    zeilen << QStringLiteral("Der Skonto kann deshalb nicht laut Rechnung aufgeteilt werden!");
                    break;
                }
        }
        if (firmenStamm && firmenStamm->fHausfinanzamt_ID != 0) {
            // The VAT version of the home tax office in the fiscal year of the item's date.
            auto bj = TBuchungsjahr::CreateByDate(I->LOPHeader()->LOP_Datum());
            TBaseHausfinanzamtBJ hbj;
            hbj.GetPB()->SetStatusFilter({4, 9});
            for (hbj.GetPB()->First(); bj && hbj.GetPB()->status() == 0; hbj.GetPB()->Next())
                if (hbj.fHausfinanzamt_ID == firmenStamm->fHausfinanzamt_ID && hbj.fBuchungsjahr_ID == bj->fID) {
                    if (hbj.LUST_Version_Nr() == uvVereinnahmt)
                        zeilen << QStringLiteral("Die Steuer nach vereinnahmten Entgelt kann nicht automatisch/korrekt gebucht werden!");
                    break;
                }
        }
        TOPBerechnungItem* haupt = opz.LHauptOPItem();
        if ((haupt && opz.LHauptHeaderArt() == 1 && dosBewegungen(haupt)) || (!haupt && I->LOPHeader()->LArt_Nr() == opZahlung))
            zeilen << QStringLiteral("Die Steuer für Akontozahlungen kann nicht automatisch/korrekt gebucht werden!");
        if (!zeilen.isEmpty())
            UiServices().MessageBox(QStringLiteral("ACHTUNG!!! Dieser OP wurde (teilweise) aus der Qxr ZAR-Idiz übernommen,\r\n"
                                                   "oder das OP-Datum liegt vor dem 1. Buchungsjahr.\r\n")
                                        + zeilen.join(QStringLiteral("\r\n")),
                                    QStringLiteral("Warnung"), 0);
    }
    if (anwenden) {
        I->SZahlbetrag(P);
        I->SSkontoBetrag(D);
        I->SInZahlungsvorschlag(true);
        // The payment no longer matches the automatic proposal. F12 with a remaining amount
        // therefore does not start the automatic booking until the flag is set again.
        opz.SAutoOPBerechnet(false);
        autoKnopfSetzen();
    }
    // The item is taken out only if this call put it in. A selection-only call reports the refusal
    // and leaves it where it is.
    auto ablehnen = [&] {
        if (anwenden)
            I->SInZahlungsvorschlag(false);
        return false;
    };
    TOPBerechnungJHItem* sel = I->LSelectedJH();
    if (!sel)
        return true;
    // The first period that is set wins, in this order. V stays null when the entry has none of
    // the four.
    TUVA* V = sel->LUVA() ? sel->LUVA() : sel->LUVAAkonto() ? sel->LUVAAkonto() : sel->LUVAAkontoAusgleich() ? sel->LUVAAkontoAusgleich()
                                                                                                             : sel->LUVAVereinnahmt();
    TBaseJournalHeader* jh = sel->LJournalHeader();
    const TDateTime datum = jh ? jh->LBelegdatum() : TDateTime();
    // The voucher must lie in the current fiscal year and after the posting lock. With a lock on
    // 31 March, a voucher of that day fails and one of 1 April passes.
    const bool imJahr = AktBuchungsJahr && datum.Value() >= AktBuchungsJahr->LVon_Datum().Value()
        && datum.Value() <= AktBuchungsJahr->LBis_Datum().Value() && datum.Value() > AktBuchungsJahr->LBelegdatum_Sperre().Value();
    // The last new entry in the list wins; -1 means there is none.
    auto letzteNeue = [&] {
        int k = -1;
        for (int i = 0; i < I->LJHListCount(); ++i)
            if (I->LJHListItem(i)->LNeuanlage())
                k = i;
        return k;
    };
    // A new or unprocessed voucher in the open range is taken without asking, unless the period
    // for its date has already been printed and was not chosen before.
    if ((sel->LNeuanlage() || (jh && !jh->fVerarbeitet)) && imJahr) {
        if (V && !sel->LUVABereitsAusgewaehlt()) {
            TBaseHausfinanzamt hf;
            if (OPLiesID(hf, V->fHausfinanzamt_ID)) {
                auto uva = TUVA::CreateUVAByDate(&hf, datum);
                if (uva && uva->fGedruckt) {
                    gefragt = true;
                    if (!journalHeaderWaehlen(I, 1, true, sel->LmyIndex()))
                        return ablehnen();
                }
            }
        }
        return true;
    }
    gefragt = true;
    const int neu = letzteNeue();
    // Without period, exchange difference and discount there is nothing to decide, so the newest
    // entry serves all purposes without opening the choice.
    if (anwenden && !V && opbNull(I->LKursDiff()) && opbNull(D) && neu >= 0) {
        alleZwecke(I, neu);
        I->LJHListItem(neu)->SUVABereitsAusgewaehlt(true);
        return true;
    }
    if (!journalHeaderWaehlen(I, 1, true, neu))
        return ablehnen();
    return true;
}

void TfmOPAusgleich4::KlassischVorbereiten()
{
    TOPZusammenfuehrung& opz = *fOPZ;
    // The settlement voucher carries the main item's postings: it serves all four purposes with
    // the period of the settlement entry. The engine posts the main item's share itself.
    if (ClassicMode && opz.LHauptOPItem() && fBuchungsJH && fKontoBewegung) {
        TOPBerechnungItem* M = opz.LHauptOPItem();
        const int k = M->AddJHToJHList(fBuchungsJH.get(), fKontoBewegung.get());
        M->FillSelectedJHUVA();
        TOPBerechnungJHItem* e = M->LJHListItem(k);
        // The period is copied before the entry is changed, so the setters below do not read from
        // what they alter. Without a period all three receive null.
        std::unique_ptr<TUVA> periode;
        if (e->LUVA()) {
            periode = std::make_unique<TUVA>();
            e->LUVA()->AssignTo(periode.get());
        }
        alleZwecke(M, k);
        e->SUVAAkonto(periode.get());
        e->SUVAAkontoAusgleich(periode.get());
        e->SUVAVereinnahmt(periode.get());
        e->SUVABereitsAusgewaehlt(true);
    }
    // Set in every mode, not only the classic one. OPZahlen tests this value before it warns about
    // the tax on payments on account.
    opz.SHauptHeaderArt(1);
}

bool TfmOPAusgleich4::ZahlungsvorschlaegePruefen()
{
    auto* f = TFormBase::CreateForm<TfmZahlungsvorschlagInaktiv>(nullptr);
    std::unique_ptr<TfmZahlungsvorschlagInaktiv> halter(f);
    f->SetKontoBewegung(*fKontoBewegung);
    // Known only after the movement was handed over. False means there is no stale proposal to
    // decide on, which counts as agreement.
    if (!f->fCanShowMe)
        return true;
    const bool ok = f->ShowModal() == mrOk;
    // The totals are refreshed after a cancel too, not only after OK.
    if (OPAusgleichZahllaeufeAktualisieren)
        OPAusgleichZahllaeufeAktualisieren();
    return ok;
}
