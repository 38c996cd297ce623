// The booking dialog's amount inputs: gross, net and VAT on the amount-entry component with a
// second line in the other currency and their rate, the booking's currency from the accounts or
// chosen by the bookkeeper, the amounts written into the two movements, and the Enter jumps of
// the amount area.

#include "app/booking/dialog/FBuchenD.h"
#include "app/booking/dialog/FBuchenDJournal.h"
#include "app/masterdata/BetragEingabe.h"
#include "base/controls/MkCtrlsSpeed.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "app/services/QxrLib.h"

#include "base/controls/CCtrls.h"
#include "base/forms/Application.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QActionGroup>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

namespace {

// Places of the first line, its currency, the second line and the rate inside an input's room.
constexpr int kZeilenHoehe = 23;
// The currency field's offset and the room's width both derive from this: the field starts at 110
// + 44 = 154 and the room is 110 + 50 = 160 wide. A wider amount therefore moves both with it.
constexpr int kBetragBreite = 110;

// Null without a client, so callers have to check the result before they read from it.
const TWaehrungDaten* inlandWaehrung() { return mandantInland ? mandantInland->Waehrung_Inland() : nullptr; }

// Currencies are compared by ID, not by address, because the dialog keeps its own copy of the
// foreign currency in fFremdwaehrung. A null on either side gives false, even when both are null,
// so two missing currencies do not count as equal.
bool gleicheWaehrung(const TWaehrungDaten* a, const TWaehrungDaten* b) { return a && b && a->ID == b->ID; }

// The client shows a second currency also without a foreign one when its home currency is no
// euro-area currency and differs from its alternative one.
bool inlandZweizeilig()
{
    // A franc home currency with the euro as its alternative gives two lines even for a plain home
    // booking. A euro home currency gives one line until the booking itself is foreign.
    const TWaehrungDaten* inland = inlandWaehrung();
    const TWaehrungDaten* alt = mandantInland ? mandantInland->Waehrung_Alternativ() : nullptr;
    return inland && !inland->EU_Waehrung && alt && alt->ID != inland->ID;
}

// isVisible also looks at the parents, so a line whose room was hidden by adjEingabeFelder fails
// here even if the line itself was not hidden.
bool kannFokus(const QWidget* w) { return w && w->isVisible() && w->isEnabled(); }

} // namespace

// These three helpers give null for an input that does not exist yet. BetragVon numbers their
// fields 0 for the first line, 1 for the second and 2 for the rate.
QLineEdit* TfmBuchenD::ErsteZeile(TBetragEingabeComp* be) { return be ? be->betragEingabeForm()->edFirstLine : nullptr; }
QLineEdit* TfmBuchenD::ZweiteZeile(TBetragEingabeComp* be) { return be ? be->betragEingabeForm()->edSecondLine : nullptr; }
QLineEdit* TfmBuchenD::KursZeile(TBetragEingabeComp* be) { return be ? be->betragEingabeForm()->edKurs : nullptr; }

// Builds the three inputs in their rooms and lays them out from row zeile on: gross and VAT rate
// first, net and VAT amount below, the info label under them. The layout must already be installed
// on its widget, since that widget becomes the parent, and the labels, edMwstP, edPruefSumme and
// both popup menus must exist. Later code relies on the room indexes 0 gross, 1 net, 2 VAT.
void TfmBuchenD::BetraegeEinrichten(QGridLayout* raster, int zeile)
{
    QWidget* gruppe = raster->parentWidget();
    auto neu = [&](const char* name, int i) {
        auto* platz = new QWidget(gruppe);
        platz->setObjectName(QString::fromLatin1(name) + QStringLiteral("Platz"));
        platz->setFixedSize(kBetragBreite + 50, kZeilenHoehe);
        fBetragPlatz[i] = platz;
        // The component belongs to its room, so that it goes before the controls it placed there.
        auto* be = new TBetragEingabeComp(platz);
        be->setObjectName(QString::fromLatin1(name));
        be->SetbetragWidth(kBetragBreite);
        // Offsets follow the row height: the second line lies 23 below the first and the rate 46
        // below it. adjEingabeFelder sizes the rooms by the same steps, so the two have to change
        // together.
        be->SetOffsets(QPoint(kBetragBreite + 44, 4), QPoint(0, 2 * kZeilenHoehe), QPoint(0, kZeilenHoehe));
        // The currency is the booking's: chosen by "Fremd&Währung", never in the input itself.
        be->SetwithFremdWehCB(false);
        be->SetwithWehEdit(false);
        be->SetwithSecondLine(false);
        be->Setvisible(true);
        be->SetpopupMenu(pmDetail);
        be->Loaded();
        // The lines carry the input's name, so that the bookkeeper's tools and profiles find them.
        ErsteZeile(be)->setObjectName(QString::fromLatin1(name));
        ZweiteZeile(be)->setObjectName(QString::fromLatin1(name) + QStringLiteral("2"));
        KursZeile(be)->setObjectName(QString::fromLatin1(name) + QStringLiteral("Kurs"));
        // Changes pass through the application's guard, so an exception in the handler is dealt
        // with there instead of travelling back through the input's own event code.
        be->onChangeBetrag = [this](TBetragEingabeComp* s, QWidget* c, TLineNo l) {
            Application().Guard(this, [&] { beChangeBetrag(s, c, int(l)); });
        };
        // The currency field has no highlight and does not change which input shows the rate, so
        // entering or leaving it is ignored here and in onExit.
        be->onEnter = [this](TBetragEingabeComp* s, QWidget* c, TLineNo l) {
            if (l != lnWEH)
                beHighLightKurs(s, c, int(l));
        };
        be->onExit = [this](TBetragEingabeComp* s, QWidget*, TLineNo l) {
            if (l != lnWEH)
                beHighLight(s, int(l));
        };
        return be;
    };
    beBrutto = neu("beBrutto", 0);
    beNetto = neu("beNetto", 1);
    beMwst = neu("beMwst", 2);
    // Net and VAT show no rate of their own: the VAT rate stands where it would be.
    beNetto->SetkursEdit(edPruefSumme);
    beMwst->SetkursEdit(edMwstP);
    beBrutto->SetkursEdit(edPruefSumme);
    lbKurs = new QLabel(QStringLiteral("K&urs"), fBetragPlatz[0]);
    lbKurs->setObjectName(QStringLiteral("lbKurs"));
    // The rate's label stands level with the third row of the gross room, beside the rate field,
    // and so needs the room's full height of three rows to be seen.
    lbKurs->setGeometry(94, 2 * kZeilenHoehe + 3, 40, kZeilenHoehe - 3);
    lbKurs->setBuddy(KursZeile(beBrutto));
    lbKurs->hide();
    lbMwst = new QLabel(QStringLiteral("Ust"), gruppe);
    lbMwst->setObjectName(QStringLiteral("lbMwst"));
    lbMwstFix = new QLabel(QStringLiteral("fixiert!"), gruppe);
    lbMwstFix->setObjectName(QStringLiteral("lbMwstFix"));
    lbMwstFix->hide();
    lbBruttoInfo = new QLabel(gruppe);
    lbBruttoInfo->setObjectName(QStringLiteral("lbBruttoInfo"));
    lbBrutto->setBuddy(ErsteZeile(beBrutto));
    lbNetto->setBuddy(ErsteZeile(beNetto));
    raster->addWidget(lbBrutto, zeile, 0, Qt::AlignTop);
    raster->addWidget(fBetragPlatz[0], zeile, 1, Qt::AlignTop);
    raster->addWidget(new QLabel(QStringLiteral("Ust %"), gruppe), zeile, 2, Qt::AlignTop);
    raster->addWidget(edMwstP, zeile, 3, Qt::AlignTop);
    raster->addWidget(lbMwstFix, zeile, 4, Qt::AlignTop);
    raster->addWidget(lbNetto, zeile + 1, 0, Qt::AlignTop);
    raster->addWidget(fBetragPlatz[1], zeile + 1, 1, Qt::AlignTop);
    raster->addWidget(lbMwst, zeile + 1, 2, Qt::AlignTop);
    raster->addWidget(fBetragPlatz[2], zeile + 1, 3, 1, 2, Qt::AlignTop);
    raster->addWidget(lbBruttoInfo, zeile + 2, 1);

    miFremdW = pmDetail->addAction(QStringLiteral("Fremd&Währung"));
    miFremdW->setObjectName(QStringLiteral("miFremdW"));
    miFremdW->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W));
    miFremdW->setShortcutContext(Qt::WindowShortcut);
    // An action that sits only in a popup menu does not get its shortcut from the window. Adding
    // it to the dialog as well makes the keys work while the menu is closed; the same holds for
    // miEuroBetrag.
    addAction(miFremdW);
    miEuroBetrag = pmDetail->addAction(EuroBetragText());
    miEuroBetrag->setObjectName(QStringLiteral("miEuroBetrag"));
    miEuroBetrag->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));
    miEuroBetrag->setShortcutContext(Qt::WindowShortcut);
    addAction(miEuroBetrag);
    ConnectGuarded(miFremdW, &QAction::triggered, [this] { miFremdWClick(); });
    ConnectGuarded(miEuroBetrag, &QAction::triggered, [this] { miEuroBetragClick(); });
    // A jump option changes the tab order at once, because its click runs BetragTabFolge.
    // NaechstesFeldAnspringen reads the check marks itself on each Enter.
    auto sprung = [this](const char* name, const char* text) {
        QAction* a = pmOptions->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        ConnectGuarded(a, &QAction::triggered, [this] { BetragTabFolge(); });
        return a;
    };
    miNurBruttoAnspringen = sprung("miNurBruttoAnspringen", "Nur Brutto anspringen");
    miMwstBetragAnspringen = sprung("miMwstBetragAnspringen", "Mwst-Betrag anspringen");
    miMwstProzentAnspringen = sprung("miMwstProzentAnspringen", "Mwst-Prozent anspringen");
    miNettoBetragAnspringen = sprung("miNettoBetragAnspringen", "Netto-Betrag anspringen");
    // The jump options exclude each other; a new user jumps to the gross amount only.
    auto* gruppeSprung = new QActionGroup(this);
    gruppeSprung->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (QAction* a : {miNurBruttoAnspringen, miMwstBetragAnspringen, miMwstProzentAnspringen, miNettoBetragAnspringen})
        gruppeSprung->addAction(a);
    // setChecked emits toggled but not triggered, so this does not run BetragTabFolge. The tab
    // order is first built when adjEingabeFelder or a click on an option calls it.
    miNurBruttoAnspringen->setChecked(true);
}

// Finds the input that owns a line or rate field, or null for any other widget. The line number is
// written only on a match, so the caller's start value survives a miss; NaechstesFeldAnspringen
// relies on this when Enter comes from the VAT rate and its 0 stands for the first line.
TBetragEingabeComp* TfmBuchenD::BetragVon(QWidget* w, int* zeile) const
{
    for (TBetragEingabeComp* be : {beBrutto, beNetto, beMwst}) {
        if (!be || !w)
            continue;
        const int z = w == ErsteZeile(be) ? 0 : w == ZweiteZeile(be) ? 1 : w == KursZeile(be) ? 2 : -1;
        if (z >= 0) {
            if (zeile)
                *zeile = z;
            return be;
        }
    }
    return nullptr;
}

// Puts a complete amount record, currency included, into an input with AntiRekursBetrag raised,
// which marks the change as the dialog's own. The guard restores the former value rather than
// false, so a caller that had already raised the flag still has it raised afterwards, also when an
// exception leaves the method.
void TfmBuchenD::BetragSetzen(TBetragEingabeComp* be, const TbetragRec& betrag, bool mitKurs)
{
    const bool vorher = AntiRekursBetrag;
    AntiRekursBetrag = true;
    const auto zurueck = qScopeGuard([this, vorher] { AntiRekursBetrag = vorher; });
    be->SetBetrag(betrag);
    if (mitKurs)
        be->ReInitMitKursEdit();
}

// Sets a bare amount while keeping the input's currency, falling back to the home currency if it
// has none. The new record is built from the input's present state before it is replaced, so the
// rate, its date and the buying-rate setting are carried over.
void TfmBuchenD::BetragSetzen(TBetragEingabeComp* be, Currency betrag)
{
    const TbetragRec& alt = be->Betrag();
    const TWaehrungDaten* w = alt.InternFWaehrung() ? alt.InternFWaehrung() : inlandWaehrung();
    TbetragRec neu(w, Currency(), Currency(), Currency(), alt.AutoEuro_Nr());
    // The home currency is passed with rate 0; another currency keeps the rate now in the input,
    // so typing a new amount does not lose a rate entered by hand.
    double kurs = w && gleicheWaehrung(w, inlandWaehrung()) ? 0 : be->Kurs();
    neu.SchreibeBetraege(w, nullptr, betrag, Currency(), kurs, be->Ankaufskurs(), be->KursDatum());
    BetragSetzen(be, neu);
}

// ---------------------------------------------------------------- the booking's currency

void TfmBuchenD::FremdwaehrungSetzen(const TWaehrungDaten* waehrung)
{
    const TWaehrungDaten* inland = inlandWaehrung();
    if (waehrung && !gleicheWaehrung(waehrung, inland)) {
        fFremdwaehrung = *waehrung;
        isMitFremdWaehrung = true;
    } else {
        fFremdwaehrung.reset();
        isMitFremdWaehrung = false;
    }
}

// Derives the booking's currency from the accounts of debit and credit and writes a currency ID
// into each movement that has an account. With two sides getFW chooses first and the ledger rule
// and the final comparison may correct it; with one side that side's currency decides; with none
// the booking is in home currency. The inputs are not touched here, so adjEingabeFelder has to
// follow before they show the result.
void TfmBuchenD::FWAusStamm()
{
    const TWaehrungDaten* inland = inlandWaehrung();
    const int32_t inlandID = inland ? inland->ID : 0;
    // Each side with an account takes the account's currency (an account without one keeps the book's).
    for (TBaseKontoBewegung* m : {fSoll.get(), fHaben.get()})
        if (m->fKonto_ID != 0) {
            const int32_t w = BuchenDKontoWaehrung(m->fKonto_ID);
            m->fWaehrung_1_ID = w != 0 ? w : inlandID;
        }
    // In an open split the side without an account stands for the voucher's main account.
    std::unique_ptr<TKontoBewegung> haupt = FSplitEroeffnet && fHeader ? fHeader->CreateHauptKtoBew() : nullptr;
    TBaseKontoBewegung* s = fSoll.get();
    TBaseKontoBewegung* h = fHaben.get();
    if (haupt && haupt->fKonto_ID != 0) {
        if (s->fKonto_ID == 0)
            s = haupt.get();
        else if (h->fKonto_ID == 0)
            h = haupt.get();
    }
    // An ID of 0 or an unknown currency gives an empty value, which the callers turn into null and
    // so into a home booking.
    auto daten = [](int32_t id) { return id != 0 ? TMandantInlandDatenbank::Waehrung(id) : std::nullopt; };
    if (s->fKonto_ID != 0 && h->fKonto_ID != 0) {
        bool override = false;
        const auto fw = getFW(*s, *h, override, false, nullptr, false);
        fremdWehOverrideInlandWEH = override;
        const auto w = fw ? daten(fw->fID) : std::nullopt;
        FremdwaehrungSetzen(w ? &*w : nullptr);
        TBaseKontoBewegung* seiten[2] = {s, h};
        // Debit is handled first, and the second pass sees what the first one wrote. With home
        // currency 1, a debit ledger account in 1 against a bank account in 7 becomes 7 and the
        // booking turns foreign. A ledger account with a foreign currency of its own is skipped
        // and keeps it.
        for (int i = 0; i < 2; ++i) {
            TBaseKontoBewegung* seite = seiten[i];
            const TBaseKontoBewegung* andere = seiten[1 - i];
            if (!BuchenDIstSachkonto(seite->fKonto_ID))
                continue;
            const int32_t eigene = BuchenDKontoWaehrung(seite->fKonto_ID);
            if (seite->fWaehrung_1_ID != 0 && eigene != 0 && eigene != inlandID)
                continue;
            if (andere->fWaehrung_1_ID == 0)
                continue;
            // A ledger account in home currency books in the currency of the account against it.
            if (BuchenDIstFremdwaehrung(andere->fWaehrung_1_ID)) {
                const auto a = daten(andere->fWaehrung_1_ID);
                FremdwaehrungSetzen(a ? &*a : nullptr);
            }
            seite->fWaehrung_1_ID = andere->fWaehrung_1_ID;
        }
        // When both sides have ended in one currency, that currency wins over the choice made so
        // far. If both hold 7 while the booking is still at home currency 1, it becomes 7; if both
        // hold 1 while 7 was chosen, the foreign currency is cleared again.
        const int32_t aktuell = fFremdwaehrung ? fFremdwaehrung->ID : inlandID;
        if (s->fWaehrung_1_ID != 0 && s->fWaehrung_1_ID == h->fWaehrung_1_ID && s->fWaehrung_1_ID != aktuell) {
            const auto a = daten(s->fWaehrung_1_ID);
            FremdwaehrungSetzen(a ? &*a : nullptr);
        }
    } else if (s->fKonto_ID != 0 || h->fKonto_ID != 0) {
        const TBaseKontoBewegung* m = s->fKonto_ID != 0 ? s : h;
        const auto a = daten(m->fWaehrung_1_ID);
        FremdwaehrungSetzen(a ? &*a : nullptr);
    } else {
        FremdwaehrungSetzen(nullptr);
    }
}

// Writes net and VAT from the inputs into both movements; gross is not stored, as
// BetraegeAusBewegung gets it back by adding the two. A null side is skipped. With erzwingen the
// input's record is saved whole, currency and all, which the currency commands use after a change.
void TfmBuchenD::KontoBewBetraegeSchreiben(TBaseKontoBewegung* soll, TBaseKontoBewegung* haben, bool erzwingen)
{
    const TWaehrungDaten* pri = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    const TWaehrungDaten* sek = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
    const QDate datum = BelegDatum();
    for (TBaseKontoBewegung* m : {soll, haben}) {
        if (!m)
            continue;
        m->SBelegdatum(datum.isValid() ? TDateTime::FromDate(datum) : TDateTime());
        // A currency already on the movement is left alone, such as the one FWAusStamm gave a
        // ledger account. Only a missing one is filled, from the account or else from the client's
        // primary currency.
        if (m->fKonto_ID != 0 && m->fWaehrung_1_ID == 0) {
            const int32_t w = BuchenDKontoWaehrung(m->fKonto_ID);
            m->fWaehrung_1_ID = w != 0 ? w : (pri ? pri->ID : 0);
        }
        auto* km = dynamic_cast<TKontoBewegung*>(m);
        for (TBetragEingabeComp* be : {beNetto, beMwst}) {
            const bool netto = be == beNetto;
            const TbetragRec& b = be->Betrag();
            const TWaehrungDaten* w = b.LWaehrungPrimaer();
            // The record can be saved as it stands when the side is in the input's currency. A
            // movement that is no TKontoBewegung lacks the converting methods used below and takes
            // this path too.
            if (erzwingen || !km || (w && int32_t(m->fWaehrung_1_ID) == w->ID)) {
                b.SaveToRecord(*m, QStringLiteral("Waehrung"), netto ? QStringLiteral("Netto_KB") : QStringLiteral("Mwst_KB"));
                continue;
            }
            // Another currency on this side: its own part is converted, book and euro parts stay
            // exactly what the bookkeeper sees.
            double kurs = 0;
            if (netto)
                km->SchreibeNetto_KB(w, nullptr, b.LBetragPrimaer(), Currency(), kurs, be->Ankaufskurs());
            else
                km->SchreibeMwst_KB(w, nullptr, b.LBetragPrimaer(), Currency(), kurs, be->Ankaufskurs());
            auto& betrag = netto ? m->fNetto_KB : m->fMwst_KB;
            auto& euro = netto ? m->fNetto_KB_Euro : m->fMwst_KB_Euro;
            auto& fremd = netto ? m->fNetto_KB_Fremd : m->fMwst_KB_Fremd;
            // The conversion above may round the book and euro parts differently from the input,
            // so both are put back from it. If the side's currency is the primary one, its own
            // part has to equal the book part: 100.00 foreign shown as 90.00 in the books gives
            // 90.00 in both. For the secondary currency the euro part is taken instead.
            betrag = b.InternBetragPri();
            euro = b.InternBetragEuro();
            if (pri && int32_t(m->fWaehrung_1_ID) == pri->ID)
                fremd = Currency(betrag);
            else if (sek && int32_t(m->fWaehrung_1_ID) == sek->ID)
                fremd = Currency(euro);
        }
        // The fields were written directly, so amounts the movement had cached from the old values
        // must go before anything reads it again.
        if (km)
            km->ClearCache();
    }
}

// The way back from a stored movement to the inputs. Nothing changes if the chosen side is no
// TKontoBewegung or has no net amount.
void TfmBuchenD::BetraegeAusBewegung()
{
    const TWaehrungDaten* inland = inlandWaehrung();
    const int32_t inlandID = inland ? inland->ID : 0;
    // Debit is read by default. Credit is taken when debit has no account, or when debit is in
    // home currency and credit is not: with home currency 1, debit 1 and credit 7 the credit side
    // is read, since it holds the foreign amount.
    TBaseKontoBewegung* bm = fSoll.get();
    if (fHaben->fKonto_ID != 0
        && (fSoll->fKonto_ID == 0 || (int32_t(fSoll->fWaehrung_1_ID) == inlandID && int32_t(fHaben->fWaehrung_1_ID) != inlandID)))
        bm = fHaben.get();
    auto* m = dynamic_cast<TKontoBewegung*>(bm);
    if (!m)
        return;
    m->ClearCache();
    TbetragRec* netto = m->LNetto_Betrag();
    if (!netto)
        return;
    TbetragRec* mwst = m->LMwst_Betrag();
    // Gross is summed on a copy, so the movement's net stays as it was: net 100.00 and VAT 19.00
    // give gross 119.00. Without a VAT record gross equals net.
    TbetragRec brutto(*netto);
    if (mwst)
        brutto.Addition(mwst);
    // The booking's currency is set before the amounts, so that it already matches them when the
    // inputs are filled.
    FremdwaehrungSetzen(netto->InternFWaehrung());
    BetragSetzen(beNetto, *netto, true);
    if (mwst)
        BetragSetzen(beMwst, *mwst, true);
    BetragSetzen(beBrutto, brutto, true);
}

// ---------------------------------------------------------------- the layout of the inputs

void TfmBuchenD::adjEingabeFelder(bool kontoHasChanged)
{
    if (!beBrutto)
        return;
    fixEingabeart = true;
    const auto ende = qScopeGuard([this] { fixEingabeart = false; });
    // A new account decides the entry kind afresh.
    if (kontoHasChanged)
        SetEingabeart(isNettoEingabe ? eaNetto : eaBrutto);
    beNetto->Setenabled(true);
    const bool nettoSichtbar = isMitUst;
    beNetto->Setvisible(nettoSichtbar);
    beMwst->Setvisible(isMitUst);
    fBetragPlatz[1]->setVisible(nettoSichtbar);
    fBetragPlatz[2]->setVisible(isMitUst);
    lbNetto->setVisible(nettoSichtbar);
    lbMwst->setVisible(isMitUst);
    // With a second line the gross room is 3 * 23 = 69 high and the other two 46; otherwise all
    // three are 23. The fixed room height limits what is seen of the input inside it.
    const bool zweite = isMitFremdWaehrung || inlandZweizeilig();
    for (int i = 0; i < 3; ++i) {
        TBetragEingabeComp* be = i == 0 ? beBrutto : i == 1 ? beNetto : beMwst;
        be->SetOverrideInlandsWEH(fremdWehOverrideInlandWEH);
        be->SetwithSecondLine(zweite);
        // The gross input shows its rate beneath its second line.
        fBetragPlatz[i]->setFixedHeight(zweite ? (i == 0 ? 3 : 2) * kZeilenHoehe : kZeilenHoehe);
    }
    lbKurs->setVisible(zweite);
    lbMwstFix->setVisible(UstSatzFix && isMitUst);
    // A fixed VAT rate locks both the rate and the VAT amount, as a typed amount could contradict
    // the rate.
    beMwst->Setenabled(isMitUst && !UstSatzFix);
    edMwstP->setEnabled(isMitUst && !UstSatzFix);
    // At least one amount stays visible: without VAT net and VAT are hidden and gross is shown,
    // while with VAT and net entry gross is hidden and the other two are shown.
    const bool bruttoFrei = !(isNettoEingabe && isMitUst);
    beBrutto->Setenabled(bruttoFrei);
    beBrutto->Setvisible(bruttoFrei);
    fBetragPlatz[0]->setVisible(bruttoFrei);
    lbBrutto->setVisible(bruttoFrei);
    {
        const bool vorher = AntiRekursBetrag;
        AntiRekursBetrag = true;
        const auto zurueck = qScopeGuard([this, vorher] { AntiRekursBetrag = vorher; });
        if (fFremdwaehrung) {
            // The input typed first carries the foreign currency and its own rate.
            const bool brutto = fEingabeArt != eaNetto;
            TBetragEingabeComp* fuehrend = brutto ? beBrutto : beNetto;
            TBetragEingabeComp* andere = brutto ? beNetto : beBrutto;
            const QString name = fFremdwaehrung->Bezeichnung.trimmed();
            // Name and ID are both compared, so an input already in this currency is not set again
            // each time the layout is adjusted.
            if (fuehrend->waehrung() != name || !gleicheWaehrung(fuehrend->Betrag().InternFWaehrung(), &*fFremdwaehrung))
                fuehrend->Setwaehrung(name);
            fuehrend->SetkursEdit(nullptr);
            andere->SetkursEdit(edPruefSumme);
        } else {
            const TWaehrungDaten* inland = inlandWaehrung();
            const QString name = inland ? inland->Bezeichnung.trimmed() : QString();
            for (TBetragEingabeComp* be : {beBrutto, beNetto, beMwst})
                if (!gleicheWaehrung(be->Betrag().InternFWaehrung(), inland))
                    be->Setwaehrung(name);
            beBrutto->SetkursEdit(edPruefSumme);
            beNetto->SetkursEdit(edPruefSumme);
        }
    }
    BetragLabelsZuordnen();
    BruttoInfoAnzeigen();
    // Cleared here on purpose before the VAT rate is set, which would otherwise run with the entry
    // kind still held. The guard above covers an exit by exception.
    fixEingabeart = false;
    MwstProzentSetzen(UstSatz);
    BetragTabFolge();
    if (isVisible()) {
        // The window's own focus counts: while a search window over it is closing, the
        // application has no focus yet, and the field the focus goes on to keeps it.
        QWidget* aktiv = focusWidget();
        if (!aktiv || !isAncestorOf(aktiv) || !aktiv->isVisible())
            BetragSetFocus();
    }
}

// Rebuilds the Tab chain from the field before the amounts to the booking text. Hidden and
// click-only fields are linked in as well: Tab passes over them, but someone who clicked into one
// still gets on to the right next field.
void TfmBuchenD::BetragTabFolge()
{
    if (!beBrutto)
        return;
    QWidget* n1 = ErsteZeile(beNetto);
    QWidget* m1 = ErsteZeile(beMwst);
    QWidget* b1 = ErsteZeile(beBrutto);
    QWidget* n2 = ZweiteZeile(beNetto);
    QWidget* m2 = ZweiteZeile(beMwst);
    QWidget* b2 = ZweiteZeile(beBrutto);
    QWidget* kb = KursZeile(beBrutto);
    QWidget* kn = KursZeile(beNetto);
    std::vector<QWidget*> folge;
    const bool prozent = miMwstProzentAnspringen && miMwstProzentAnspringen->isChecked();
    if (miMwstBetragAnspringen && miMwstBetragAnspringen->isChecked())
        folge = {n1, b1, m1, edMwstP, kb, kn, n2, b2, m2};
    else if (prozent)
        folge = {n1, m1, b1, kb, kn, n2, m2, b2, edMwstP};
    else
        // The rate stands between VAT and gross: clicked into, Tab leads on to the gross amount.
        folge = {n1, m1, edMwstP, b1, kb, kn, n2, m2, b2};
    // Only "Mwst-Prozent anspringen" makes the VAT rate a tab stop; otherwise it is clicked.
    edMwstP->setFocusPolicy(prozent ? Qt::StrongFocus : Qt::ClickFocus);
    for (QWidget* k : {kb, kn})
        k->setFocusPolicy(Qt::ClickFocus);
    // The amounts follow the account typed last and lead to the booking text.
    QWidget* vorher = fBetragVorher ? fBetragVorher : static_cast<QWidget*>(edHaben);
    // setTabOrder links just two widgets, so the chain must be built front to back with each
    // widget serving as the start of the next link. Linking out of order would pull apart pairs
    // already set.
    for (QWidget* w : folge) {
        setTabOrder(vorher, w);
        vorher = w;
    }
    // The gross input's currency field comes last (it shows only where the input offers it).
    if (QWidget* weh = beBrutto->betragEingabeForm()->edWEH) {
        setTabOrder(vorher, weh);
        vorher = weh;
    }
    setTabOrder(vorher, edText);
}

// Runs when a line or rate field of an input is entered. In a foreign booking it moves the rate
// display to the input being typed, and it also steps jmpMwstAllowed, which Enter uses later.
void TfmBuchenD::beHighLightKurs(TBetragEingabeComp* sender, QWidget* control, int zeile)
{
    beHighLight(sender, zeile);
    // The rate field belongs to the input being typed; the other one keeps the same rate.
    if (sender == beNetto || sender == beBrutto) {
        TBetragEingabeComp* andere = sender == beNetto ? beBrutto : beNetto;
        if (fFremdwaehrung && KursZeile(sender)->isHidden() && isMitFremdWaehrung) {
            // The rate is copied before the display changes over, so the bookkeeper sees the same
            // rate in its new place. The flag marks this as no typed change.
            if (sender->Kurs() != andere->Kurs()) {
                const bool vorher = AntiRekursBetrag;
                AntiRekursBetrag = true;
                static_cast<TCustomNumericEdit*>(KursZeile(sender))->SetAsDouble(andere->Kurs());
                AntiRekursBetrag = vorher;
            }
            sender->SetkursEdit(nullptr);
            andere->SetkursEdit(edPruefSumme);
        }
    }
    Q_UNUSED(control);
    // Entering the VAT amount turns a 2 into 1, meaning the jump there from gross has been made;
    // any other entry gives 0. Since entering gross clears it too, a 2 found when Enter leaves
    // gross was set after gross was entered.
    jmpMwstAllowed = sender == beMwst && jmpMwstAllowed == 2 ? 1 : 0;
}

// ---------------------------------------------------------------- the currency commands

void TfmBuchenD::miFremdWClick()
{
    const QDate datum = BelegDatum();
    // The voucher's date goes in before the choice, so that the currency is chosen under that
    // date; without a valid date an empty one is passed.
    beBrutto->SetKursDatum(datum.isValid() ? TDateTime::FromDate(datum) : TDateTime());
    const int32_t vorher = fFremdwaehrung ? fFremdwaehrung->ID : 0;
    beBrutto->SelectWaehrung();
    const TWaehrungDaten* gewaehlt = beBrutto->Betrag().InternFWaehrung();
    auto splitKursSetzen = [this] {
        for (TBetragEingabeComp* be : {beBrutto, beNetto})
            static_cast<TCustomNumericEdit*>(KursZeile(be))->SetAsDouble(SplitKurs);
    };
    // A split holds at most one currency outside the euro area. With SplitWeh 5, choosing 5 or a
    // euro-area currency passes, while another non-euro currency is refused before the booking or
    // its movements are changed.
    if (SplitWeh != 0 && gewaehlt && !gewaehlt->EU_Waehrung && gewaehlt->ID != SplitWeh) {
        QxrLib::FehlerMeldung(QStringLiteral("Es ist nur eine nicht Euro-Währung im Splitt erlaubt!"));
        if (fFremdwaehrung)
            beBrutto->Setwaehrung(fFremdwaehrung->Bezeichnung.trimmed());
        const TWaehrungDaten* jetzt = beBrutto->Betrag().InternFWaehrung();
        if (jetzt && jetzt->ID == SplitWeh)
            splitKursSetzen();
        return;
    }
    FremdwaehrungSetzen(gewaehlt);
    bool splitKurs = false;
    if ((fFremdwaehrung ? fFremdwaehrung->ID : 0) != vorher) {
        const TWaehrungDaten* jetzt = beBrutto->Betrag().InternFWaehrung();
        if (SplitWeh != 0 && jetzt && jetzt->ID == SplitWeh) {
            splitKursSetzen();
            splitKurs = true;
        }
        // The order matters: the inputs are first adjusted to the new currency, then their records
        // are written whole into both movements. Writing first would store the amounts in the old
        // currency.
        adjEingabeFelder(true);
        KontoBewBetraegeSchreiben(fSoll.get(), fHaben.get(), true);
        BetragSetFocus();
    }
    // Left out when the split's own rate was just entered, so that this rate stands for all parts
    // of the split.
    if (!splitKurs)
        KursAktualisieren(false, true);
}

// Gives the currency the euro command leads to: the alternative one from a home booking, the
// secondary one from a foreign booking, the primary one if the secondary is already in use. Where
// primary is the home currency and alternative equals secondary, repeated clicks switch to and fro
// between the two. The result may be null, and EuroBetragText then uses a general caption.
const TWaehrungDaten* TfmBuchenD::EuroBetragZiel() const
{
    if (!mandantInland)
        return nullptr;
    // Already in the second currency, the amount turns back to the primary one.
    if (fFremdwaehrung && gleicheWaehrung(&*fFremdwaehrung, mandantInland->Waehrung_Sekundaer()))
        return mandantInland->Waehrung_Primaer();
    if (fFremdwaehrung)
        return mandantInland->Waehrung_Sekundaer();
    return mandantInland->Waehrung_Alternativ();
}

QString TfmBuchenD::EuroBetragText() const
{
    const TWaehrungDaten* ziel = EuroBetragZiel();
    return ziel ? ziel->Bezeichnung.trimmed() + QStringLiteral("-B&etrag") : QStringLiteral("&Euro-Betrag");
}

void TfmBuchenD::miEuroBetragClick()
{
    const int32_t vorher = fFremdwaehrung ? fFremdwaehrung->ID : 0;
    // Has to be asked before FremdwaehrungSetzen, because the answer depends on the currency the
    // booking still has.
    const TWaehrungDaten* neu = EuroBetragZiel();
    FremdwaehrungSetzen(neu);
    if (neu) {
        const bool vorherAnti = AntiRekursBetrag;
        AntiRekursBetrag = true;
        beBrutto->Setwaehrung(neu->Bezeichnung.trimmed());
        AntiRekursBetrag = vorherAnti;
    }
    if ((fFremdwaehrung ? fFremdwaehrung->ID : 0) != vorher) {
        adjEingabeFelder(true);
        KontoBewBetraegeSchreiben(fSoll.get(), fHaben.get(), true);
        BetragSetFocus();
    }
    KursAktualisieren(false, true);
}

// ---------------------------------------------------------------- Enter in the amount area

bool TfmBuchenD::FormShortCut(QKeyEvent* key)
{
    // The Enter key of the number pad carries the keypad modifier, so that one is masked out.
    // Enter with Shift, Ctrl or Alt is left to the base class.
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter) {
        QWidget* links = QApplication::focusWidget();
        if (links && isAncestorOf(links) && NaechstesFeldAnspringen(links))
            return true;
    }
    return TFormBaseDetail::FormShortCut(key);
}

// Moves the focus on for Enter, both into the amount area and within it. True means the key is
// used up, even if the focus stayed where the exit handling put it; false leaves it to the base
// class, as for buttons, which keep their own Enter.
bool TfmBuchenD::NaechstesFeldAnspringen(QWidget* links)
{
    if (!beBrutto || qobject_cast<QAbstractButton*>(links))
        return false;
    int zeile = 0;
    TBetragEingabeComp* von = BetragVon(links, &zeile);
    QWidget* naechstes = FindNextControl(links, true, true, false);
    // The account field before the amounts (not the debit field on its way to the credit field).
    const bool kontoFeld = (links == edSoll || links == edHaben || links == edSimpleKonto) && naechstes != edSoll
        && naechstes != edHaben;
    const bool inDieBetraege = !von && links != edMwstP && BetragVon(naechstes) != nullptr;
    if (!von && links != edMwstP && !kontoFeld && !inDieBetraege)
        return false;
    // The field left runs its exit handling first; when that keeps the focus elsewhere, done.
    // The window's own focus counts: a dialog of the exit may leave the window not yet active.
    nbCancel->setFocus(Qt::OtherFocusReason);
    // From here on the focus is parked on nbCancel, so the paths below have to give it a proper
    // target.
    if (focusWidget() != nbCancel)
        return true;
    if (!von && links != edMwstP) {
        if (QWidget* kore = KoreFixSprungziel()) {
            kore->setFocus(Qt::TabFocusReason);
            return true;
        }
        // The account decided the booking's currency: a foreign booking is typed in its own
        // currency, on the second line, whatever the options.
        naechstes = FindNextControl(links, true, true, false);
        // The next control is searched again after the exit handling, which may have shown or
        // hidden fields. Buttons are passed over, and the limit of 8 steps ends the search even if
        // the controls reached are all buttons.
        for (int i = 0; i < 8 && qobject_cast<QAbstractButton*>(naechstes); ++i)
            naechstes = FindNextControl(naechstes, true, true, false);
        if (BetragVon(naechstes))
            BetragSetFocus();
        else if (naechstes)
            naechstes->setFocus(Qt::TabFocusReason);
        return true;
    }
    const bool zweite = zeile == 1;
    auto zeileVon = [zweite](TBetragEingabeComp* be) -> QWidget* { return zweite ? ZweiteZeile(be) : ErsteZeile(be); };
    const bool betragOpt = miMwstBetragAnspringen->isChecked();
    const bool prozentOpt = miMwstProzentAnspringen->isChecked();
    QWidget* ziel = nullptr;
    if (von == beNetto) {
        ziel = prozentOpt ? static_cast<QWidget*>(edMwstP) : zeileVon(beMwst);
    } else if (links == edMwstP) {
        ziel = zeileVon(beMwst);
    } else if (von == beMwst) {
        // With the default option the path is net, VAT, gross, text. If VAT was reached from
        // gross, jmpMwstAllowed is 1 and going to gross again would run in a circle, so with
        // either VAT option the path ends in the text and the state is cleared.
        if (jmpMwstAllowed != 1 && beBrutto->enabled() && beBrutto->visible())
            ziel = zeileVon(beBrutto);
        else if (betragOpt || prozentOpt) {
            ziel = edText;
            jmpMwstAllowed = 0;
        } else
            ziel = zeileVon(beBrutto);
    } else {
        // A 2 allows one detour from gross. With "Mwst-Betrag anspringen" Enter goes to VAT,
        // entering it makes the 2 a 1, and the next Enter leads to the text. Without a 2 gross
        // leads straight to the text.
        if (betragOpt && jmpMwstAllowed == 2)
            ziel = zeileVon(beMwst);
        else if (prozentOpt && jmpMwstAllowed == 2)
            ziel = edMwstP;
        else
            ziel = edText;
    }
    // The target may be hidden or locked, such as the VAT amount under a fixed rate. The search
    // then goes on from that target, not from the field just left, so the direction of the path is
    // kept.
    if (!kannFokus(ziel))
        ziel = FindNextControl(ziel, true, true, false);
    if (ziel)
        ziel->setFocus(Qt::TabFocusReason);
    return true;
}
