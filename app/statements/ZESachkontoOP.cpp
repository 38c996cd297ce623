// The open items and the donor of one G/L line of a statement turnover, and the pick of an
// earlier movement's booking text; none of them needs an open assignment dialog.

#include "app/kore/FKontoBewegungB.h"

#include <cmath>
#include "app/statements/FZahlungseingangSachkonto.h"
#include "app/statements/FZahlungseingangPreOpen.h"
#include "app/statements/ZahlungseingangMgr.h"

#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/masterdata/Spender.h"
#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPBerechnungItem.h"

#include "base/controls/CCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include <QtGui/QAction>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <optional>

namespace {

// Lets the user settle open items, choose a donor or pick an earlier booking text for a G/L line
// of a statement turnover, each through a modal dialog. OPAusgleich and SpendeAbfragen wrap the
// line in a temporary movement, because the dialogs work on movements, and copy back only what was
// confirmed. OPAusgleich first brings the payment into the currency the account's items need, then
// ZEOPAusgleichWaehlen runs the clearing and turns the chosen items into sub-lines, with
// ZEOPNummerFrei guarding new item numbers. ZEKontoblattAuswahl finds the account and its recent
// movements and returns the chosen one's text.
void zentrieren(QWidget* f)
{
    if (TFormBase* main = Application().MainForm())
        f->move(main->geometry().center() - f->rect().center());
}

// The carrier the outside dialogs expect: a movement of the line's account, never stored.
void bewegungAufbauen(TKontoBewegung& kb, const TFibuUmsatzOPH& l, TKonto& konto)
{
    kb.Init();
    kb.SKonto(&konto);
    kb.SBetragstyp_Nr(btNetto);
    kb.fSollbuchung = false;
    // SpendeAbfragen may pass a line without a turnover, so date and document number are set only
    // when there is one.
    if (l.Parent) {
        kb.SBelegdatum(l.Parent->LIN_Datum);
        kb.SBelegnummer_Alt(QString::number(l.Parent->Belegnummer));
    }
}

// No currency (0) and a currency that cannot be loaded both count as not being an EU currency.
bool euWaehrung(int32_t id)
{
    TBaseWaehrung w;
    return id != 0 && OPLiesID(w, id) && w.fEU_Waehrung;
}

} // namespace

// Returns false when the account or turnover is missing or the clearing is cancelled; a missing
// currency or a cancelled currency dialog throws instead. In each of these cases the line keeps
// its earlier items, because they are replaced only at the very end.
bool TfmZahlungseingangSachkonto::OPAusgleich(TFibuUmsatzOPH& opitm, bool keineZukuenftigenOP)
{
    TKonto konto;
    if (!OPLiesID(konto, opitm.Konto_ID) || !opitm.Parent)
        return false;
    TFibuUmsatz& u = *opitm.Parent;
    TKontoBewegung kb;
    bewegungAufbauen(kb, opitm, konto);
    std::unique_ptr<TbetragRec> t = u.BetragRec();
    if (!t)
        return false;
    // All three amount parts start with the line's amount. This stands when none of the currency
    // branches below replaces the record.
    t->SetInternBetragPri(opitm.Betrag);
    t->SetInternBetragEuro(opitm.Betrag);
    t->SetInternBetragF(opitm.Betrag);
    const int32_t p = u.Waehrung_ID;
    const int32_t a = konto.LWaehrungID();
    const TWaehrungDaten* alt = mandantInland ? mandantInland->Waehrung_Alternativ() : nullptr;
    const TWaehrungDaten* heim = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    // Applies when the home company has an alternative currency outside the EU set, account and
    // turnover differ in currency, and one of the two is that alternative.
    if (alt && !alt->EU_Waehrung && a != p && (p == alt->ID || a == alt->ID)) {
        // The payment at the rate asked for the turnover: the line amount with its book-currency
        // parts (and the bank's foreign amount when the statement names one).
        if (u.Parent)
            u.Parent->KursFuerFWAbfragen(&u);
        TWaehrung* pw = p != 0 ? WehForBetragRec(p) : nullptr;
        if (!pw)
            throw Exception(QStringLiteral("Die Währung des Umsatzes fehlt."));
        const TWaehrungDaten pd = pw->Daten();
        // A statement without a foreign currency code gives 0, and the conversion then runs
        // without a foreign part.
        const int32_t f = u.F_Waehrung_Bez.trimmed().isEmpty() ? 0 : TZahlungseingangMgr::WaehrungNachCode(u.F_Waehrung_Bez.trimmed());
        TWaehrung* fw = f != 0 ? WehForBetragRec(f) : nullptr;
        const std::optional<TWaehrungDaten> fd = fw ? std::optional<TWaehrungDaten>(fw->Daten()) : std::nullopt;
        auto umgerechnet = std::make_unique<TbetragRec>(&pd, Currency(), Currency(), Currency(), aeNicht);
        // Read only after the rate query above, and handed on as a local copy, so the call cannot
        // alter the turnover's rate.
        double kurs = u.KursFuerFW;
        umgerechnet->SchreibeBetraege(&pd, fd ? &*fd : nullptr, opitm.Betrag, fd ? u.FW_Betrag : Currency(), kurs, false, u.LIN_Datum);
        t = std::move(umgerechnet);
    } else if (heim && p == heim->ID && a != p && a != 0 && !euWaehrung(a)) {
        // The payment in the account's currency, as the bank gave it or at the day's rate; the
        // user enters what the bank paid in it, the home amount staying as it is.
        t = ZEBetragInWaehrung(u, opitm.Betrag, a);
        if (!t)
            throw Exception(QStringLiteral("Die Währung des Kontos fehlt."));
        std::unique_ptr<TfmOPAusgleich4FW> fw(TFormBase::CreateForm<TfmOPAusgleich4FW>());
        zentrieren(fw.get());
        fw->SetBetrag(*t);
        // Cancelling ends the whole settlement by exception, so the clearing dialog does not open
        // with an unconfirmed amount.
        if (fw->ShowModal() != mrOk)
            throw ESilentRIViolation(QStringLiteral("Abbruch durch Enduser"));
        t = fw->GetBetrag();
        if (!t)
            throw ESilentRIViolation(QStringLiteral("Abbruch durch Enduser"));
    } else if (const int32_t fremd = ZEFremdeKontoWaehrung(u, konto); fremd != 0) {
        // An account kept in a third currency has its items only in that currency: the payment
        // goes to the clearing in it, as the bank gave it or at the day's rates, or no item shows.
        t = ZEBetragInWaehrung(u, opitm.Betrag, fremd);
        if (!t)
            throw Exception(QStringLiteral("Die Währung des Kontos fehlt."));
    }
    // The carrier must show the currency the payment has now, which after a conversion is no
    // longer the turnover's.
    if (const TWaehrungDaten* w = t->LWaehrungPrimaer()) {
        TWaehrung wr;
        if (OPLiesID(wr, w->ID))
            kb.SWaehrung(&wr);
    }
    t->SaveToRecord(kb, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));

    TFibuUmsatzOPH* zeile = &opitm;
    // The line being edited is excluded, so its own entry does not block the number.
    const auto nummerFrei = [zeile](const QString& cmpKey) { return ZEOPNummerFrei(*zeile->Parent, zeile, cmpKey); };
    std::vector<std::unique_ptr<TFibuUmsatzOPH>> gewaehlt;
    // An OK without any chosen item still returns true, and the empty list then clears the line's
    // earlier items.
    if (!ZEOPAusgleichWaehlen(konto, kb, keineZukuenftigenOP, nummerFrei, opitm.Parent, &opitm, gewaehlt))
        return false;
    // The chosen items replace the line's earlier ones.
    opitm.SachkontoOP = std::move(gewaehlt);
    return true;
}

// A number is taken when another entry marked as a new item carries it, on a line or on one of its
// sub-lines. Items that already existed are not compared here.
bool ZEOPNummerFrei(const TFibuUmsatz& umsatz, const TFibuUmsatzOPH* ohne, const QString& cmpKey)
{
    const auto belegt = [&](const TFibuUmsatz& x) {
        const auto passt = [&](const TFibuUmsatzOPH& e) {
            return &e != ohne && e.OPHeader && e.NeuerOP && cmpKey.contains(e.OPHeader->LOP_Nummer().trimmed());
        };
        for (const auto& z : x.OPHeaderList) {
            if (passt(*z))
                return true;
            for (const auto& s : z->SachkontoOP)
                if (passt(*s))
                    return true;
        }
        return false;
    };
    // The turnover itself is searched first, then the rest of the manager's result list. The
    // turnover that OrigFibuUmsatz points to is skipped, so it does not count against the one
    // being edited.
    if (belegt(umsatz))
        return false;
    if (TZahlungseingangMgr* m = umsatz.Parent)
        for (const auto& x : m->ResultList().items)
            if (x.get() != &umsatz && x.get() != umsatz.OrigFibuUmsatz && belegt(*x))
                return false;
    return true;
}

// Serves callers with and without a turnover: parent may be null, and nummerFrei may be empty, in
// which case no extra number check takes place. Cancelling leaves ergebnis as it was.
bool ZEOPAusgleichWaehlen(TKonto& konto, TKontoBewegung& zahlung, bool keineZukuenftigenOP,
                          const std::function<bool(const QString&)>& nummerFrei, TFibuUmsatz* parent, TFibuUmsatzOPH* opParent,
                          std::vector<std::unique_ptr<TFibuUmsatzOPH>>& ergebnis)
{
    std::unique_ptr<TfmOPAusgleich4> dlg(TFormBase::CreateForm<TfmOPAusgleich4>());
    zentrieren(dlg.get());
    TOPZusammenfuehrung* opz = dlg->OPZusammenfuehrung();
    opz->SKonto(&konto);
    opz->SZahlungsKB(&zahlung);
    dlg->SKontoBewegung(&zahlung);
    dlg->NichtBuchen = true;
    dlg->KeineZukuenftigenOP = keineZukuenftigenOP;
    // The check can only turn a yes into a no; a number the dialog has already rejected stays
    // rejected.
    dlg->OnValidateOPNummer = [nummerFrei](TfmOPAusgleich4*, const QString& cmpKey, bool& result) {
        if (result && nummerFrei && !nummerFrei(cmpKey))
            result = false;
    };
    if (dlg->ShowModal() != mrOk)
        return false;
    ergebnis.clear();
    for (int i = 0; i < opz->OPCount(); ++i) {
        TOPBerechnungItem* e = opz->LOPItem(i);
        // Only items the user put into the payment and that have a header become lines.
        if (!e->LInZahlungsvorschlag() || !e->LOPHeader())
            continue;
        auto neu = std::make_unique<TFibuUmsatzOPH>(parent, opParent);
        // An item without a payment or discount amount counts with zero.
        const Currency zahlung = e->LZahlbetrag() ? e->LZahlbetrag()->LBetragPrimaer() : Currency();
        const Currency skonto = e->LSkontoBetrag() ? e->LSkontoBetrag()->LBetragPrimaer() : Currency();
        if (parent) {
            ZeileAusEngine(*neu, *e, *parent, zahlung, skonto);
            // A sub-line on an item in another currency than the turnover's keeps the book
            // parts the clearing gave its payment.
            const TbetragRec* z = e->LZahlbetrag();
            // For a payment in another currency the full record is kept instead of the plain
            // amount. The discount record follows only if it is in the payment's currency, so the
            // two are not mixed.
            if (opParent && z && z->LWaehrungPrimaer() && z->LWaehrungPrimaer()->ID != parent->Waehrung_ID) {
                neu->SBetrag_Rec(z);
                if (const TbetragRec* s = e->LSkontoBetrag(); s && s->LWaehrungPrimaer() && s->LWaehrungPrimaer()->ID == z->LWaehrungPrimaer()->ID)
                    neu->SSkonto_Rec(s);
            }
        } else {
            // Without a turnover there is nothing to convert against, so the primary amounts are
            // taken over directly.
            neu->SOPHeader(e->LOPHeader());
            neu->NeuerOP = e->LNeuerOP();
            neu->Betrag = zahlung;
            neu->Skonto = skonto;
        }
        ergebnis.push_back(std::move(neu));
    }
    return true;
}

// The result tells whether the line is on a donation account, not whether a donor was chosen: it
// is also true after a cancel, and the donor then stays unchanged.
bool TfmZahlungseingangSachkonto::SpendeAbfragen(TFibuUmsatzOPH& opitm)
{
    TKonto konto;
    TSachkonto sk;
    if (!OPLiesID(konto, opitm.Konto_ID) || konto.LKontoart_Nr() != kaSachkonto || !OPLiesID(sk, konto.fSachkonto_ID)
        || !sk.fIstSpendenkonto)
        return false;
    TKontoBewegung kb;
    bewegungAufbauen(kb, opitm, konto);
    // Hands the present donor to the dialog; the dialog works on this movement, from which the
    // choice is read back after OK.
    kb.fSpender_ID = opitm.Spender_ID;
    std::unique_ptr<TfmSpendenKontoeinstellung> f(TFormBase::CreateForm<TfmSpendenKontoeinstellung>());
    zentrieren(f.get());
    if (opitm.Parent) {
        f->SelectMode_Kundendaten = opitm.Parent->Kundendaten;
        f->SelectMode_Adresse = opitm.Parent->Adresse;
        f->SelectMode_Verwendungszweck = opitm.Parent->Verwendungszweck;
    }
    f->KontoBewegung = &kb;
    if (f->ShowModal() == mrOk)
        opitm.Spender_ID = kb.fSpender_ID;
    return true;
}

// ---------------------------------------------------------------- movement pick

bool ZEKontoblattAuswahl(const QString& ktonr, QWidget* bei, QString& text)
{
    // Cleared first, so a return of false leaves no old text with the caller.
    text.clear();
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(ktonr.trimmed().toUpper());
    k.GetPB()->Curr();
    // The number read is compared with the one asked for, so only an exact match, ignoring case of
    // the input and outer spaces, opens the browser.
    if (ktonr.trimmed().isEmpty() || k.GetPB()->status() != 0 || k.LKtonr().trimmed() != ktonr.trimmed().toUpper())
        return false;
    std::unique_ptr<TFormBaseBrowse> browser(TFormBaseBrowse::CreateAsSelect(TFormClass::Of<TfmKontoBewegungB>(), nullptr, bsSelectCombo));
    auto* b = static_cast<TfmKontoBewegungB*>(browser.get());
    b->SetFuerKonto(&k);
    // The last movement up to the end of the current fiscal year is chosen first, with up to ten
    // earlier ones of the account above it.
    const TDateTime ende = AktBuchungsJahr ? AktBuchungsJahr->LBis_Datum() : TDateTime(MaxDateTime);
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    // The key is the start of the day after the year's end, so movements on the last day are still
    // included: an end value of 100,75 gives 101.
    kb.SetKeyKonto(k.fID, TDateTime(std::floor(ende.Value()) + 1), QString(), 0, 0);
    kb.GetPB()->Get(10);
    // An account without movements up to that date still opens the browser, only without a
    // preselection.
    if (kb.GetPB()->status() == 0 && kb.fKonto_ID == k.fID) {
        b->FirstSelectID = kb.fID;
        b->StartID = kb.fID;
        // StartID moves back with each earlier movement while FirstSelectID stays on the last one.
        // With three movements the loop stops after two steps, at the oldest.
        for (int i = 0; i < 10; ++i) {
            kb.GetPB()->Prev();
            if (kb.GetPB()->status() != 0 || kb.fKonto_ID != k.fID)
                break;
            b->StartID = kb.fID;
        }
        b->SetMustBrowseLast(true);
    }
    // Without a widget the rectangle stays empty, so the browser gets no field position.
    const QRect feld = bei ? QRect(bei->mapToGlobal(QPoint(0, 0)), bei->size()) : QRect();
    if (b->ShowModalByKeySelect(feld) != mrOk)
        return false;
    const auto rec = b->CreateSelectedRec();
    // Only borrowed from rec, which keeps the record alive until the text has been read.
    auto* gewaehlt = dynamic_cast<TKontoBewegung*>(rec.get());
    if (!gewaehlt)
        return false;
    text = ZEJournalzeilenText(gewaehlt->fJouZeile_ID);
    // A movement without text changes nothing.
    if (text.trimmed().isEmpty()) {
        text.clear();
        return false;
    }
    return true;
}

// Gives an empty text when the journal line cannot be loaded, which ZEKontoblattAuswahl treats
// like a movement without text.
QString ZEJournalzeilenText(int32_t jouZeileID)
{
    TJournalZeile jz;
    if (!OPLiesID(jz, jouZeileID))
        return QString();
    QString text = jz.LBuchungstext();
    // The stored field may be padded with zero characters.
    if (const int nul = text.indexOf(QChar(0)); nul >= 0)
        text.truncate(nul);
    return text;
}

// Takes the account number from the edit field that raised the event and uses the same field to
// place the browser. Any other sender gives false and an empty text.
bool TfmZahlungseingangSachkonto::KontoblattBrowser(QObject* sender, QString& text)
{
    text.clear();
    auto* feld = qobject_cast<TCustomSpeedEdit*>(sender);
    if (!feld)
        return false;
    return ZEKontoblattAuswahl(feld->text(), feld, text);
}
