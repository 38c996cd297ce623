// The lists of the booking dialog's account fields: the earlier bookings of an account and the
// counter bookings of the other side's account, from which a booking's text, amount and (for
// counter bookings) account are copied; and the open items by number or of one account, from
// which the field takes the item's account and the line its open amount.

#include "app/booking/dialog/FBuchenD.h"
#include "app/booking/dialog/FBuchenDJournal.h"

#include "app/booking/openitems/FOPHeaderEditorB.h"
#include "app/masterdata/BetragEingabe.h"
#include "app/services/HBBase.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/utils/DivUtils.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"

#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>

namespace {

// The account of a number (none for an empty or unknown one).
std::unique_ptr<TKonto> buchenDLKonto(const QString& nr)
{
    const QString t = nr.trimmed();
    if (t.isEmpty())
        return nullptr;
    auto k = std::make_unique<TKonto>();
    k->GetPB()->SetStatusFilter({4, 9});
    k->SetKeyKtonr(t);
    k->GetPB()->Curr();
    if (k->GetPB()->status() != 0 || k->LKtonr().trimmed() != t)
        return nullptr;
    return k;
}

// Whether a fiscal year begins after the current one.
bool buchenDLFolgejahr()
{
    if (!AktBuchungsJahr)
        return false;
    TBuchungsjahr j;
    j.GetPB()->SetStatusFilter({4, 9});
    for (j.GetPB()->First(); j.GetPB()->status() == 0; j.GetPB()->Next())
        if (j.LVon_Datum() > AktBuchungsJahr->LBis_Datum())
            return true;
    return false;
}

// The last day the lists look at: the end of the current fiscal year.
TDateTime buchenDLBis()
{
    return AktBuchungsJahr ? AktBuchungsJahr->LBis_Datum() : TDateTime::FromDate(QDate::currentDate());
}

// An amount in the currency an input counts in first.
Currency buchenDLBetragIn(const TbetragRec& b, const TWaehrungDaten* w)
{
    if (w && b.LWaehrungPrimaer() && b.LWaehrungPrimaer()->ID == w->ID)
        return b.LBetragPrimaer();
    if (w && b.LWaehrungAlternativ() && b.LWaehrungAlternativ()->ID == w->ID)
        return b.LBetragAlternativ();
    return b.LBetragInland();
}

} // namespace

void TfmBuchenD::ListenEinrichten()
{
    const struct {
        QAction*& item;
        const char* name;
        const char* text;
        int soll; // 1 debit, 0 credit, -1 the field being typed
        bool gegen;
        QKeySequence taste;
    } listen[] = {
        {miListeBuchungen, "miListeBuchungen", "&Liste Buchungen", -1, false, QKeySequence(Qt::Key_PageUp)},
        {miListeBuchungenSoll, "miListeBuchungenSoll", "&Liste Buchungen Soll", 1, false, QKeySequence()},
        {miListeBuchungenHaben, "miListeBuchungenHaben", "&Liste Buchungen Haben", 0, false, QKeySequence()},
        {miListeGegenBuchungen, "miListeGegenBuchungen", "&Liste Gegen-Buchungen", -1, true,
         QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_PageUp)},
        {miListeGegenBuchungenSoll, "miListeGegenBuchungenSoll", "&Liste Gegen-Buchungen Soll", 1, true, QKeySequence()},
        {miListeGegenBuchungenHaben, "miListeGegenBuchungenHaben", "&Liste Gegen-Buchungen Haben", 0, true, QKeySequence()},
    };
    pmDetail->addSeparator();
    for (const auto& l : listen) {
        l.item = pmDetail->addAction(QString::fromUtf8(l.text));
        l.item->setObjectName(QString::fromLatin1(l.name));
        if (!l.taste.isEmpty()) {
            l.item->setShortcut(l.taste);
            l.item->setShortcutContext(Qt::WindowShortcut);
            addAction(l.item);
        }
        const int soll = l.soll;
        const bool gegen = l.gegen;
        QAction* item = l.item;
        ConnectGuarded(l.item, &QAction::triggered, [this, item, soll, gegen] {
            QWidget* aktiv = QApplication::focusWidget();
            ListeBuchungen(item, aktiv, soll < 0 ? aktiv == edSoll : soll == 1, gegen);
        });
    }
    miautomAuswahlGegenkontobewegung = pmOptions->addAction(QStringLiteral("autom. Auswahl Gegenkontobewegung"));
    miautomAuswahlGegenkontobewegung->setObjectName(QStringLiteral("miautomAuswahlGegenkontobewegung"));
    miautomAuswahlGegenkontobewegung->setCheckable(true);

    const struct {
        QAction*& item;
        const char* name;
        const char* text;
        int modus; // 0: by the field's side
    } ops[] = {{miListeOPKunde, "miListeOPKunde", "Liste OP-Kunde", 1},
               {miListeOPLieferant, "miListeOPLieferant", "Liste OP-Lieferant", 2},
               {miListeOPNummern, "miListeOPNummern", "Liste OP-Nummern", 0},
               {miListeOPKonto, "miListeOPKonto", "Liste OP (für ein konto)", 3}};
    for (const auto& o : ops) {
        o.item = pmDetail->addAction(QString::fromUtf8(o.text));
        o.item->setObjectName(QString::fromLatin1(o.name));
        const int modus = o.modus;
        ConnectGuarded(o.item, &QAction::triggered, [this, modus] { miListOPClick(modus); });
    }
    miListeOPNummern->setShortcut(QKeySequence(Qt::Key_PageDown));
    miListeOPNummern->setShortcutContext(Qt::WindowShortcut);
    addAction(miListeOPNummern);
}

// ---------------------------------------------------------------- earlier and counter bookings

std::vector<int32_t> TfmBuchenD::GegenBuchungen(int32_t gegenKontoID, TDateTime bis)
{
    std::vector<int32_t> liste;
    std::vector<std::pair<int32_t, int32_t>> quellen; // header, split position
    {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        // Everything up to the last day: the key just behind it, read backwards.
        m.SetKeyKonto(gegenKontoID, TDateTime(bis.Value() + 1), QString(), 0, 0);
        for (m.GetPB()->Get(10); m.GetPB()->status() == 0 && m.fKonto_ID == gegenKontoID; m.GetPB()->Prev()) {
            TBaseJournalZeile z;
            z.GetPB()->SetStatusFilter({4, 9});
            z.SetKeyID(m.fJouZeile_ID);
            z.GetPB()->Curr();
            quellen.emplace_back(int32_t(m.fJouHead_ID), z.GetPB()->status() == 0 ? int32_t(z.finSplitt_Nummer) : 0);
        }
    }
    // Sort values fall from 100 by one per entry and end at 2.
    int sortWert = 100;
    for (const auto& [kopf, split] : quellen) {
        std::vector<int32_t> zeilen;
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyJouHeadIDinSplittNummerID(kopf, int16_t(split), 0);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == kopf; z.GetPB()->Next())
            zeilen.push_back(int32_t(z.fID));
        for (int32_t id : zeilen) {
            // The line's two sides (a personal account's collective movement is none of them).
            TJournalZeile zeile;
            zeile.GetPB()->SetStatusFilter({4, 9});
            zeile.SetKeyID(id);
            zeile.GetPB()->Curr();
            if (zeile.GetPB()->status() != 0)
                continue;
            for (TBaseKontoBewegung* m : {zeile.FastSollKontoRec(), zeile.FastHabenKontoRec()}) {
                if (!m || m->fKonto_ID == gegenKontoID)
                    continue;
                liste.push_back(int32_t(m->fID));
                if (--sortWert <= 2)
                    return liste;
            }
        }
    }
    return liste;
}

void TfmBuchenD::ListeBuchungen(QObject* sender, QWidget* control, bool soll, bool gegen)
{
    if (control == lvJournal) {
        QKeyEvent taste(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
        QApplication::sendEvent(lvJournal, &taste);
        return;
    }
    if (control != edSoll && control != edHaben && control != edText && control != edSimpleKonto)
        return;
    const bool simple = SimpleSichtbar();
    if (sender) {
        // What stands in the field counts as left before the list opens.
        if (control == edSimpleKonto)
            edSimpleKontoExit();
        else if (control == edSoll || control == edHaben)
            edKontoExit(static_cast<QLineEdit*>(control));
    }
    QString kontoNr, gegenNr;
    if (simple) {
        kontoNr = edSimpleKonto->text();
        if (fBelegart)
            gegenNr = BuchenDBelegartKonto(fBelegart->fSachkonto_ID);
    } else {
        kontoNr = (soll ? edSoll : edHaben)->text();
        gegenNr = (soll ? edHaben : edSoll)->text();
    }
    TBuchenDBuchungsliste liste;
    liste.Bereich = QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    auto konto = buchenDLKonto(kontoNr);
    const TDateTime bis = buchenDLBis();
    if (!gegen && konto) {
        liste.KontoID = konto->fID;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyKonto(konto->fID, TDateTime(bis.Value() + 1), QString(), 0, 0);
        m.GetPB()->Get(10);
        liste.StartID = m.GetPB()->status() == 0 && m.fKonto_ID == konto->fID ? int32_t(m.fID) : 0;
        liste.AmEnde = !buchenDLFolgejahr();
    } else {
        gegen = true;
        liste.Gegen = true;
        if (gegenNr.trimmed().isEmpty() && fHeader && fHeader->fID != 0 && !fHeaderInsertAtSave) {
            // The other side of the open voucher's first line.
            TJournalZeile erste;
            erste.GetPB()->SetStatusFilter({4, 9});
            erste.SetKeyJouHeadIDinSplittNummerID(fHeader->fID, 0, 0);
            erste.GetPB()->Get(9);
            if (erste.GetPB()->status() == 0 && erste.fJouHead_ID == fHeader->fID)
                if (TBaseKontoBewegung* m = soll ? erste.FastHabenKontoRec() : erste.FastSollKontoRec())
                    gegenNr = BuchenDKtonr(m->fKonto_ID);
        }
        auto gegenKonto = buchenDLKonto(gegenNr);
        if (!gegenKonto)
            return;
        liste.KontoID = gegenKonto->fID;
        liste.Bewegungen = GegenBuchungen(gegenKonto->fID, bis);
        liste.StartID = liste.Bewegungen.empty() ? 0 : liste.Bewegungen.front();
        liste.AmEnde = true;
    }
    const auto& auswahl = BuchenDDialoge().BuchungAuswaehlen;
    const int32_t gewaehlt = auswahl ? auswahl(liste) : 0;
    if (gewaehlt == 0)
        return;
    TKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyID(gewaehlt);
    m.GetPB()->Curr();
    if (m.GetPB()->status() != 0)
        return;
    {
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyID(m.fJouZeile_ID);
        z.GetPB()->Curr();
        if (z.GetPB()->status() == 0) {
            QString text = z.LBuchungstext();
            if (const qsizetype e = text.indexOf(QChar(0)); e >= 0)
                text.truncate(e);
            edText->setText(text);
        }
    }
    const int vorzeichen = simple || bool(m.fSollbuchung) == soll ? 1 : gegen ? -1 : 1;
    auto* feld = qobject_cast<QLineEdit*>(control);
    if (feld != edSoll && feld != edHaben && feld != edSimpleKonto)
        return;
    // The workflow document's own ledger account and amount stand: only the text is taken.
    if (baStapelbuchenAktiv && baStapelbuchenWorkflow && FVorlage && !FVorlage->GetSachkonto().trimmed().isEmpty())
        return;
    if (gegen) {
        feld->setText(BuchenDKtonr(m.fKonto_ID));
        if (feld == edSimpleKonto)
            edSimpleKontoExit();
        else
            edKontoExit(feld);
    }
    m.ClearCache();
    const TbetragRec* netto = m.LNetto_Betrag();
    if (!netto)
        return;
    const TbetragRec* mwst = m.LMwst_Betrag();
    TbetragRec bruttoRec(*netto);
    if (mwst)
        bruttoRec.Addition(mwst);
    const TWaehrungDaten* w = beNetto->Betrag().LWaehrungPrimaer();
    const Currency brutto = buchenDLBetragIn(bruttoRec, w) * int64_t(vorzeichen);
    const Currency p = MwstProzent();
    Currency ust;
    if (p == Currency() || !beMwst->enabled())
        ust = Currency();
    else if (p != Currency(m.fMwst_Prozent))
        ust = RoundExtC(brutto * p / (p + Currency(100)), 2);
    else
        ust = mwst ? buchenDLBetragIn(*mwst, w) * int64_t(vorzeichen) : Currency();
    const Currency n = brutto - ust;
    BetragSetzen(beNetto, n);
    BetragSetzen(beMwst, ust);
    BetragSetzen(beBrutto, n + ust);
    KontoBewBetraegeSchreiben(fSoll.get(), fHaben.get(), false);
    SetChangeLevel(clChanged);
}

void TfmBuchenD::AutomGegenkontoAuswahl(QLineEdit* feld)
{
    if (!miautomAuswahlGegenkontobewegung || !miautomAuswahlGegenkontobewegung->isChecked())
        return;
    auto leer = [](QLineEdit* e) { return e->isEnabled() && e->text().trimmed().isEmpty(); };
    if (SimpleSichtbar()) {
        if (leer(edSimpleKonto))
            ListeBuchungen(nullptr, edSimpleKonto, false, true);
        return;
    }
    if (feld != edHaben)
        return;
    if (leer(edSoll))
        ListeBuchungen(nullptr, edSoll, true, true);
    else if (leer(edHaben))
        ListeBuchungen(nullptr, edHaben, false, true);
}

// ---------------------------------------------------------------- open items by number

void TfmBuchenD::miListOPClick(int modus)
{
    QWidget* aktiv = QApplication::focusWidget();
    if (modus == 0 && aktiv == lvJournal) {
        QKeyEvent taste(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(lvJournal, &taste);
        return;
    }
    if (aktiv != edSoll && aktiv != edHaben && aktiv != edSimpleKonto)
        return;
    auto* feld = static_cast<QLineEdit*>(aktiv);
    if (feld == edSimpleKonto) {
        // The simple field stands for its side.
        QLineEdit* seite = SimpleSeite();
        seite->setText(edSimpleKonto->text().trimmed());
        feld = seite;
    }
    const auto ende = qScopeGuard([this] {
        KontoBelegnummernauswahl = -1;
        if (auto* ed = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            ed->selectAll();
    });
    if (modus == 0)
        modus = feld == edSoll ? 2 : 1;
    if (modus == 3) {
        // The items of the field's account: the account is taken first, an empty field chooses one.
        if (feld->text().trimmed().isEmpty()) {
            const QString gewaehlt = KontoSuchen(feld, QString(), 255);
            if (gewaehlt.isEmpty())
                return;
            feld->setText(gewaehlt);
        }
        edKontoExit(feld);
        if ((feld == edSoll ? fSoll : fHaben)->fKonto_ID == 0)
            return;
    }
    KontoBelegnummernauswahl = modus;
    if (!OPAuswaehlen(feld))
        return;
    adjEingabeFelder(true);
    KontoBewBetraegeSchreiben(fSoll.get(), fHaben.get(), false);
    KursAktualisieren(true, false);
    edKontoExit(feld);
    if (SimpleSichtbar())
        SimpleAnzeigeAbgleichen();
    // The entry goes on behind the field, also while the window is not yet active again after the list.
    QWidget* von = SimpleSichtbar() ? static_cast<QWidget*>(edSimpleKonto) : feld;
    activateWindow();
    QWidget* naechstes = FindNextControl(von, true, true, false);
    if (BetragVon(naechstes))
        BetragSetFocus();
    else if (naechstes)
        naechstes->setFocus(Qt::TabFocusReason);
}

bool TfmBuchenD::OPAuswaehlen(QLineEdit* feld)
{
    const bool soll = feld == edSoll;
    const QString text = feld->text().trimmed();
    std::unique_ptr<TFormBaseBrowse> browser(
        TFormBaseBrowse::CreateAsSelect(TFormClass::Of<TfmOPHeaderEditorBuchenB>(), nullptr, bsSelectCombo));
    auto* b = static_cast<TfmOPHeaderEditorBuchenB*>(browser.get());
    b->SuchOPNummer = text;
    TTable* table = TOPHeader::StaticClass()->GetTable();
    if (KontoBelegnummernauswahl == 3) {
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKonto_ID((soll ? fSoll : fHaben)->fKonto_ID);
        k.GetPB()->Curr();
        if (k.GetPB()->status() != 0)
            return false;
        b->SFuerKonto(&k);
        b->SetKeyNo(int8_t(kOPHeaderEditorKontoNummerIndex));
    } else {
        const TKontoart art = KontoBelegnummernauswahl == 2 ? kaLieferantenkonto : kaKundenkonto;
        b->fuerKontoArt = int(art);
        TOPHeader probe;
        probe.SetKeyOP_Journal_offen_nach_Nummer(art, false, text, TDateTime(), 0);
        b->SetKeyNo(int8_t(kOPHeaderEditorBuchenNummerIndex));
        b->SetKeyBuffer(ShortenSelectKey(table, int8_t(kOPHeaderEditorBuchenNummerIndex), probe.GetPB()->keyBuffer()));
    }
    if (b->ShowModalByKeySelect(QRect(feld->mapToGlobal(QPoint(0, 0)), feld->size())) != mrOk)
        return false;
    const auto rec = b->CreateSelectedRec();
    auto* oph = dynamic_cast<TOPHeader*>(rec.get());
    if (!oph)
        return false;
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(oph->fKonto_ID);
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0)
        return false;
    selectedOPH_ID = oph->fID;
    selectedOPH_Soll = soll;
    selectedOPH_Belegdatum = BelegDatum();
    selectedOPH_Belegart = edBelegart->text().trimmed();
    feld->setText(k.LKtonr().trimmed());
    (soll ? lbKurzSoll : lbKurzHaben)->setText(k.LKurztext());
    adjKontoInfo(feld, &k);
    KontoAnzeigenAktualisieren();
    if (feld->text().trimmed() != EnterText)
        edKontoExit(feld);
    SetChangeLevel(clChanged);
    return true;
}

void TfmBuchenD::GewaehltesOPUebernehmen()
{
    const int32_t id = std::exchange(selectedOPH_ID, 0);
    if (id == 0)
        return;
    AutoOPAus();
    if (!BelegDatum().isValid() || !fBelegart) {
        TBroadcastMessage::QuickSend(TLogMessage::Klasse, TLogMessage::HoeheresLevel,
                                     QStringLiteral("Für Automatischen OP-Ausgleich müssen Belegart und Belegdatum angegeben werden!"));
        return;
    }
    // The income/expense mode is settled first (the item set aside meanwhile): the amount takes its
    // sign from it.
    if (SimpleSichtbar())
        EinAusArtAktualisieren(EinAusMitNegieren());
    TOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    o.SetKeyID(id);
    o.GetPB()->Curr();
    if (o.GetPB()->status() != 0 || bool(o.fBezahlt))
        return;
    auto betrag = o.CreateSummeSkontoErlaubtAm(TDateTime::FromDate(BelegDatum()));
    if (!betrag)
        return;
    betrag->Addition(o.LSummeOffen());
    FremdwaehrungSetzen(betrag->InternFWaehrung());
    BetragSetzen(beBrutto, *betrag, true);
    BetragSetzen(beNetto, *betrag, true);
    beChangeBetrag(beBrutto, nullptr, 0);
    // An expense pays a vendor's item, an income a customer's: the other way round turns the sign.
    const bool lieferant = o.LKontoart_Nr() == kaLieferantenkonto;
    if (SimpleSichtbar() && IstAusgabe() != lieferant)
        BetraegeNegieren();
    if (fBelegart->LOP_Bearbeitung_Nr() == opAusgleich)
        cbAutoOP->setChecked(true);
    adjEingabeFelder(false);
    KontoBewBetraegeSchreiben(fSoll.get(), fHaben.get(), false);
    KursAktualisieren(true, false);
    buchOPH_ID = id;
}

void TfmBuchenD::AutoOPAus()
{
    cbAutoOP->setVisible(false);
    cbAutoOP->setChecked(false);
}

void TfmBuchenD::cbAutoOPClick()
{
    if (cbAutoOP->isVisible() && !cbAutoOP->isChecked()) {
        cbAutoOP->setVisible(false);
        adjEingabeFelder(false);
    }
}
