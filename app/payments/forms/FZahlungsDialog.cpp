/*
 * Lets the user set how much of one open item is paid and how much is taken as discount, keeping
 * payment, discount, total and percentage consistent. FormShow takes the starting amounts from the
 * records handed in and, where OPBFindIt is set, from the stored movements. It turns them into the
 * plain working values fB, fS, fG, fGS, fP, fF and fD. Each edit handler changes one of these,
 * derives the others according to LastControl, and then runs alleAnzeigen before summenAnzeigen.
 * The working values carry the booking sign, the opposite of what the input fields show. On OK,
 * FormCloseQuery turns them back into the records Betrag, Skonto and SonderZahlung.
 */
#include "app/payments/forms/FZahlungsDialog.h"

#include "app/payments/ZVZeileDetail.h"
#include "app/payments/ZVZeilen.h"
#include "app/payments/forms/FZahlungsverkehrD.h"
#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/InTransaction.h"

#include "base/forms/FensterAktion.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSTypes.h"
#include "base/utils/DivUtils.h"
#include "base/values/SysFormat.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// Two decimals, so a field can show less than the working value holds. Code that reads a field
// back gets the rounded figure.
QString zdBetrag(Currency c) { return FormatCurr(QStringLiteral("#,##0.00"), c); }

// An amount as typed: the program's separators, an empty field is 0.
Currency zdLies(const QLineEdit* e)
{
    // Thousand separators must go before the decimal separator becomes a point. With "." for
    // thousands and "," for decimals, "1.234,50" becomes "1234,50" and then "1234.50"; in the
    // reverse order the new decimal point would be removed as well.
    QString t = e->text().trimmed();
    t.remove(FormatSettings().ThousandSeparator);
    t.replace(FormatSettings().DecimalSeparator, u'.');
    // A lone minus sign counts as 0, like an empty field, and raises no error.
    if (t.isEmpty() || t == QLatin1String("-"))
        return Currency();
    Currency c;
    if (!Currency::TryFromString(t, c))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(e->text()));
    return c;
}

// A missing record counts as 0, so callers can pass sums and amounts without testing them first.
Currency primaer(const TbetragRec* b) { return b ? b->LBetragPrimaer() : Currency(); }
Currency cent(Currency c) { return RoundExtC(c, 2); }
// Multiplies by way of double and does not round to cents. Results that become a discount amount
// are therefore wrapped in cent(), while fGS stays unrounded.
Currency mal(Currency c, double f) { return Currency::FromDouble(c.ToDouble() * f); }

} // namespace

TfmZahlen::TfmZahlen(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmZahlen"));
    SetCaption(QStringLiteral("Zahlungsvorschlag"));
    auto* layout = new QVBoxLayout(this);
    auto* kopf = new QFormLayout;
    const auto anzeige = [this, kopf](const QString& text) {
        auto* l = new QLabel(this);
        kopf->addRow(text, l);
        return l;
    };
    lbOPNummer = anzeige(QStringLiteral("OP Nummer:"));
    lbOPDatum = anzeige(QStringLiteral("OP Datum:"));
    lbKontoart = anzeige(QStringLiteral("Kontoart:"));
    lbKontonr = anzeige(QStringLiteral("Kontonr.:"));
    lbBezeichnung = anzeige(QStringLiteral("Bezeichnung:"));
    lbWaehrung = anzeige(QStringLiteral("Währung:"));
    layout->addLayout(kopf);

    // Builds the amount fields. The ones created with true only show results; the four created
    // with false are the inputs that are wired to handlers further down.
    const auto feld = [this](const char* name, bool nurLesen) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(nurLesen);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return e;
    };
    auto* skonto = new QGroupBox(QStringLiteral("Skonto"), this);
    auto* sk = new QFormLayout(skonto);
    lbSkonto1 = new QLabel(skonto);
    lbSkonto2 = new QLabel(skonto);
    lbNetto = new QLabel(skonto);
    sk->addRow(lbSkonto1);
    sk->addRow(lbSkonto2);
    sk->addRow(lbNetto);
    edSkontierbar = feld("edSkontierbar", true);
    edMaxSkonto = feld("edMaxSkonto", true);
    sk->addRow(QStringLiteral("Skontierbar:"), edSkontierbar);
    sk->addRow(QStringLiteral("Max. Skonto:"), edMaxSkonto);
    layout->addWidget(skonto);

    auto* summen = new QFormLayout;
    edNewMax = feld("edNewMax", true);
    edMinus = feld("edMinus", true);
    edMinusSkonto = feld("edMinusSkonto", true);
    edErgebnis = feld("edErgebnis", true);
    edRateFaellig = feld("edRateFaellig", true);
    summen->addRow(QStringLiteral("Rechnung:"), edNewMax);
    summen->addRow(QStringLiteral("Zahlungen:"), edMinus);
    summen->addRow(QStringLiteral("Skonto:"), edMinusSkonto);
    summen->addRow(QStringLiteral("Offen:"), edErgebnis);
    lbRateFaellig = new QLabel(QStringLiteral("Rate fällig:"), this);
    summen->addRow(lbRateFaellig, edRateFaellig);
    beBetrag = feld("beBetrag", false);
    beSkonto = feld("beSkonto", false);
    beGesamt = feld("beGesamt", false);
    beGesamtSkontierbar = feld("beGesamtSkontierbar", true);
    edSkontoProzent = feld("edSkontoProzent", false);
    edSkontoProzent->setMaxLength(7);
    const auto eingabe = [this, summen](const QString& text, QWidget* w) {
        auto* l = new QLabel(text, this);
        l->setBuddy(w);
        summen->addRow(l, w);
        return l;
    };
    eingabe(QStringLiteral("&Betrag:"), beBetrag);
    eingabe(QStringLiteral("&Skonto:"), beSkonto);
    {
        auto* prozent = new QHBoxLayout;
        prozent->addWidget(edSkontoProzent);
        prozent->addWidget(new QLabel(QStringLiteral("% von"), this));
        prozent->addWidget(beGesamt);
        summen->addRow(QStringLiteral("="), prozent);
    }
    lbGesamtSkontierbar = eingabe(QStringLiteral("Skontierbar:"), beGesamtSkontierbar);
    layout->addLayout(summen);

    lvOPBewegung = new QTreeWidget(this);
    lvOPBewegung->setObjectName(QStringLiteral("lvOPBewegung"));
    lvOPBewegung->setRootIsDecorated(false);
    lvOPBewegung->setHeaderLabels({QStringLiteral("Buchungsvorgang"), QStringLiteral("Betrag"), QStringLiteral("Währung"), QStringLiteral("Status")});
    lvOPBewegung->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(lvOPBewegung);
    auto* pmOPB = new QMenu(this);
    QAction* miAusZV = FensterAktion(this, lvOPBewegung, pmOPB, "miAusZahlugsverkehrlschen", QStringLiteral("Aus Zahlungsverkehr &löschen"),
                                     QKeySequence(), Qt::WidgetWithChildrenShortcut);
    ConnectGuarded(miAusZV, &QAction::triggered, [this] { AusZahlungsverkehrLoeschen(); });
    // The state is decided each time the menu opens, because the current row may have changed. It
    // relies on the status that bewegungenFuellen stores in the row under UserRole + 1.
    ConnectGuarded(pmOPB, &QMenu::aboutToShow, [this, miAusZV] {
        QTreeWidgetItem* it = lvOPBewegung->currentItem();
        miAusZV->setEnabled(it && it->data(0, Qt::UserRole + 1).toInt() == zsVorschlag);
    });
    connect(lvOPBewegung, &QTreeWidget::customContextMenuRequested, this,
            [this, pmOPB](const QPoint& p) { pmOPB->popup(lvOPBewegung->viewport()->mapToGlobal(p)); });

    cbNeueZeile = new QCheckBox(this);
    cbNeueZeile->setObjectName(QStringLiteral("cbNeueZeile"));
    cbNeueZeile->setVisible(false);
    layout->addWidget(cbNeueZeile);
    auto* unten = new QHBoxLayout;
    rbPrimaer = new QRadioButton(this);
    rbPrimaer->setObjectName(QStringLiteral("rbPrimaer"));
    rbPrimaer->setChecked(true);
    rbSekundaer = new QRadioButton(this);
    rbSekundaer->setObjectName(QStringLiteral("rbSekundaer"));
    rbSekundaer->setVisible(false);
    rbSekundaer->setEnabled(false);
    unten->addWidget(rbPrimaer);
    unten->addWidget(rbSekundaer);
    unten->addStretch();
    nbOK = new QPushButton(QStringLiteral("OK"), this);
    nbOK->setObjectName(QStringLiteral("nbOK"));
    nbOK->setDefault(true);
    nbAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbAbbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
    unten->addWidget(nbOK);
    unten->addWidget(nbAbbrechen);
    layout->addLayout(unten);

    const auto beiEingabe = [this](QLineEdit* e, void (TfmZahlen::*handler)()) {
        ConnectGuarded(e, &QLineEdit::editingFinished, [this, e, handler] {
            // editingFinished also fires when a field is merely left. The modified flag limits the
            // recalculation to text the user really typed, so passing through a field does not
            // recompute unrounded values from its rounded display.
            if (e->isModified()) {
                e->setModified(false);
                (this->*handler)();
            }
        });
    };
    beiEingabe(beBetrag, &TfmZahlen::BetragGeaendert);
    beiEingabe(beSkonto, &TfmZahlen::SkontoGeaendert);
    beiEingabe(beGesamt, &TfmZahlen::GesamtGeaendert);
    beiEingabe(edSkontoProzent, &TfmZahlen::ProzentGeaendert);
    // The amount being typed counts before the dialog closes.
    const auto bestaetigen = [this] {
        // F12 and Enter can confirm while a field still has the focus, so its pending text is
        // processed here first. A handler that redraws through alleAnzeigen also clears the
        // modified flags of the fields after it in this list.
        for (QLineEdit* e : {beBetrag, beSkonto, beGesamt, edSkontoProzent})
            if (e->isModified())
                Q_EMIT e->editingFinished();
        // FormCloseQuery takes the amounts over only when this flag is set, so it has to be set
        // before the modal result closes the dialog.
        okClick = true;
        SetModalResult(mrOk);
    };
    ConnectGuarded(nbOK, &QPushButton::clicked, bestaetigen);
    // With the primary currency checked every amount keeps the conversion mode it came with.
    ConnectGuarded(rbPrimaer, &QRadioButton::clicked, [this] {
        // The records may be missing before the first FormShow, hence the test for null.
        for (TbetragRec* b : {Betrag.get(), Skonto.get(), SonderZahlung.get()})
            if (b)
                b->SetAutoEuro_Nr(StartAutoEuro);
        AntiRekurs = true;
        fG = fB + fS;
        alleAnzeigen();
        AntiRekurs = false;
        summenAnzeigen();
    });
    ConnectGuarded(nbAbbrechen, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    ConnectGuarded(FensterAktion(this, this, nullptr, "Speichern1", QStringLiteral("Speichern"), QKeySequence(Qt::Key_F12)), &QAction::triggered,
                   bestaetigen);
    ConnectGuarded(FensterAktion(this, this, nullptr, "Abbrechen1", QStringLiteral("Abbrechen"), QKeySequence(Qt::Key_Escape)),
                   &QAction::triggered, [this] { SetModalResult(mrCancel); });
}

TfmZahlen::~TfmZahlen() = default;

void TfmZahlen::setzeLastControl(TLastControl c)
{
    // Decides which amount stays fixed when discount or percentage changes: with lcGesamt the
    // total is kept and the payment follows, otherwise the payment is the starting point.
    LastControl = c;
    // The amount that leads is shown in red.
    beBetrag->setStyleSheet(c == lcBetrag ? QStringLiteral("color: red") : QString());
    beGesamt->setStyleSheet(c == lcGesamt ? QStringLiteral("color: red") : QString());
}

// Turns a plain primary amount into a full record with its euro and foreign parts. The template is
// the item's invoice sum, then its open sum, whichever is first not 0, and failing both the
// present Betrag. The caller owns the new record.
std::unique_ptr<TbetragRec> TfmZahlen::betragMit(Currency wert) const
{
    const TbetragRec* vorlage = Betrag.get();
    for (const TbetragRec* v : {fOPB ? fOPB->LVSummeRechnungen() : nullptr, fOPB ? fOPB->LVSummeOffen() : nullptr})
        if (v && primaer(v) != Currency()) {
            vorlage = v;
            break;
        }
    auto r = vorlage ? vorlage->CreateCopy() : std::make_unique<TbetragRec>();
    const bool einWert = r->InternBetragPri() == r->InternBetragEuro() && r->InternBetragPri() == r->InternBetragF();
    // With three equal parts the value can be set directly. A template of 0 has to take this
    // branch too, as it offers no ratio and would be the divisor below.
    if (einWert || primaer(r.get()) == Currency()) {
        r->SetInternBetragPri(wert);
        r->SetInternBetragEuro(wert);
        r->SetInternBetragF(wert);
    } else {
        // A foreign item: every part at the item's own ratio.
        r->Multiplikation(wert.ToDouble() / primaer(r.get()).ToDouble(), true);
    }
    r->SetAutoEuro_Nr(StartAutoEuro);
    return r;
}

// What is open on the item if this dialog's own stored movements did not exist. Example: an
// invoice of 1000 with an own stored payment of -980 and discount of -20 has 0 open, and 0 + 980 +
// 20 gives 1000.
Currency TfmZahlen::offenOhneEigene() const
{
    if (!fOPB)
        return Currency();
    // For an item with instalments the open sum is shown as the instalment due, so the whole
    // remainder is built from invoices, payments and reductions instead: 1000 - 200 - 0 = 800.
    TOPHeader* op = fOPB->LOPHeader();
    const Currency summe = op && op->LRatenkonfiguration()
                               ? primaer(fOPB->LVSummeRechnungen()) + primaer(fOPB->LVSummeZahlungen()) + primaer(fOPB->LVSummeNachlaesse())
                               : primaer(fOPB->LVSummeOffen());
    return summe - primaer(EditBetrag.get()) - primaer(EditSkonto.get());
}

// Prepares the dialog in a fixed order: records, item data, own movements, working values, then
// display. The working values must be computed after the movements are read, since these replace
// the amounts handed in.
void TfmZahlen::FormShow()
{
    TFormBase::FormShow();
    TOPHeader* op = fOPB ? fOPB->LOPHeader() : nullptr;
    if (!Betrag)
        Betrag = std::make_unique<TbetragRec>();
    if (!Skonto)
        Skonto = std::make_unique<TbetragRec>();
    if (!SonderZahlung)
        SonderZahlung = std::make_unique<TbetragRec>();
    // EditBetrag and EditSkonto collect what the own movements already contribute to the item's
    // sums. They start at zero and stay there when OPBFindIt is 0, so nothing is deducted for a
    // new payment.
    EditBetrag = Betrag->CreateCopy();
    EditBetrag->SetZero();
    EditSkonto = Skonto->CreateCopy();
    EditSkonto->SetZero();
    if (op) {
        TKonto konto;
        TBaseWaehrung weh;
        OPLiesID(konto, op->fKonto_ID);
        OPLiesID(weh, op->fWaehrung_ID);
        lbOPNummer->setText(op->LOP_Nummer().trimmed());
        lbOPDatum->setText(op->LOP_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")));
        lbKontoart->setText(ZVLauf::EnumText(op->fKontoart_ID));
        // Example: an item that is 60 percent discountable gives fF = 0.6, and a total of 1000
        // then earns discount on 600 only.
        lbKontonr->setText(konto.LKtonr().trimmed());
        lbBezeichnung->setText(konto.LKurztext().trimmed());
        lbWaehrung->setText(weh.LBezeichnung().trimmed());
        rbPrimaer->setText(weh.LBezeichnung().trimmed());
        lbSkonto1->setText(FormatFloat(QStringLiteral("0.00 %"), Currency(op->fSkontoprozent_1).ToDouble()) + QStringLiteral("  ")
                           + QString::number(op->fSkontotage_1));
        lbSkonto2->setText(FormatFloat(QStringLiteral("0.00 %"), Currency(op->fSkontoprozent_2).ToDouble()) + QStringLiteral("  ")
                           + QString::number(op->fSkontotage_2));
        lbNetto->setText(QString::number(op->fNettotage) + QStringLiteral(" netto"));
        // The item gives its discountable part in percent; the dialog computes with the share.
        fF = op->LSkontierbar() / 100.0;
    }
    // The currency choice only for a euro-zone currency; the secondary choice is not offered.
    StartAutoEuro = Betrag->AutoEuro_Nr();
    // The record may have no foreign currency data; the button is then disabled.
    const TWaehrungDaten* weh = Betrag->InternFWaehrung();
    rbPrimaer->setEnabled(EuroUmst_Enabled && weh && weh->EU_Waehrung);
    if (const TWaehrungDaten* p = Betrag->LWaehrungPrimaer())
        rbPrimaer->setText(p->Bezeichnung);
    AntiRekurs = true;
    // The detail's own movements: what it pays now, taken out of the item's sums.
    if (OPBFindIt != 0) {
        TOPBewegung mv;
        mv.GetPB()->SetStatusFilter({4, 9});
        mv.SetKeyFindItBuchvorgang(OPBFindIt, TBuchvorgang(0));
        // Walks the key order from the first movement of this FindIt and stops as soon as another
        // FindIt or a read error turns up.
        for (mv.GetPB()->Get(9); mv.GetPB()->status() == 0 && mv.fFindIt == OPBFindIt; mv.GetPB()->Next()) {
            const TBuchvorgang bv = mv.LBuchvorgang_Nr();
            if (bv == bvZahlung || bv == bvOhneZahlung) {
                // The Edit sums add up all movements, whereas Betrag is assigned and so holds the
                // last one read. Special payments also go into EditBetrag, as they are part of the
                // item's payments too.
                EditBetrag->Addition(mv.LBetragRec());
                Betrag->Assign(*mv.LBetragRec());
            } else if (bv == bvSonderZahlung) {
                EditBetrag->Addition(mv.LBetragRec());
                SonderZahlung->Assign(*mv.LBetragRec());
            } else if (bv == bvSkonto) {
                EditSkonto->Addition(mv.LBetragRec());
                Skonto->Assign(*mv.LBetragRec());
            }
        }
    }
    fB = primaer(Betrag.get());
    fS = primaer(Skonto.get());
    fD = primaer(SonderZahlung.get());
    fG = fB + fS;
    fGS = mal(fG, fF);
    // The rate refers to the discountable part: -20 on -1000 gives 2, while the same -20 on a part
    // of -500 gives 4. Without a discountable part the rate is 0, which avoids the division.
    fP = fGS != Currency() ? fS.ToDouble() / fGS.ToDouble() * 100.0 : 0.0;
    // The discountable total is shown only for a real fraction. At a share of 1 it would equal the
    // total, and at 0 there is nothing to discount.
    const bool teilweise = fF != 1.0 && fF != 0.0;
    beGesamtSkontierbar->setVisible(teilweise);
    lbGesamtSkontierbar->setVisible(teilweise);
    const bool raten = op && op->LRatenkonfiguration();
    lbRateFaellig->setVisible(raten);
    edRateFaellig->setVisible(raten);
    if (raten)
        edRateFaellig->setText(zdBetrag(primaer(fOPB->LVSummeOffen())));
    const bool skontoErlaubt = fSkontoErlaubt && fF != 0.0;
    beSkonto->setEnabled(skontoErlaubt);
    edSkontoProzent->setEnabled(skontoErlaubt);
    edSkontierbar->setText(FormatFloat(QStringLiteral("0.00"), fF * 100.0));
    edMaxSkonto->setText(zdBetrag(fOPB ? primaer(fOPB->LSummeSkontoErlaubt()) : Currency()));
    alleAnzeigen();
    AntiRekurs = false;
    setzeLastControl(lcGesamt);
    // The total leads only if payment and discount together cover exactly what is open. A partial
    // payment keeps the entered payment as the leading amount.
    if (cent(offenOhneEigene()) != -fG)
        setzeLastControl(lcBetrag);
    bewegungenFuellen();
    summenAnzeigen();
    okClick = false;
    beBetrag->setFocus();
    beBetrag->selectAll();
}

// Lists the other movements of the item and gives each row its movement ID and payment status as
// data. The context menu and AusZahlungsverkehrLoeschen depend on both.
void TfmZahlen::bewegungenFuellen()
{
    lvOPBewegung->clear();
    TOPHeader* op = fOPB ? fOPB->LOPHeader() : nullptr;
    if (!op)
        return;
    TOPBewegung mv;
    mv.GetPB()->SetStatusFilter({4, 9});
    mv.SetKeyKonto(op->fID, 0, 0);
    for (mv.GetPB()->Get(9); mv.GetPB()->status() == 0 && mv.fOPHeader_ID == op->fID; mv.GetPB()->Next()) {
        // The detail's own movements are what the dialog edits.
        if (OPBFindIt != 0 && mv.fFindIt == OPBFindIt)
            continue;
        TBaseWaehrung weh;
        OPLiesID(weh, mv.fWaehrung_1_ID);
        auto* it = new QTreeWidgetItem(lvOPBewegung, {mv.LBuchvorgangTextEff(), zdBetrag(mv.LBetrag_Primaer()), weh.LBezeichnung().trimmed(),
                                                      ZVLauf::EnumText(mv.fZahlungsstatus_ID)});
        it->setData(0, Qt::UserRole, int32_t(mv.fID));
        // A movement with the status ID -1 is treated as a proposal, so it can be taken out of the
        // list like one.
        it->setData(0, Qt::UserRole + 1, int(mv.fZahlungsstatus_ID == -1 ? zsVorschlag : mv.LZahlungsstatus_Nr()));
        it->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void TfmZahlen::alleAnzeigen()
{
    // The amounts are shown with the sign of what is paid.
    beBetrag->setText(zdBetrag(-fB));
    // setText would leave the flags cleared anyway, but the explicit loop below states the rule:
    // shown values are not user input.
    beSkonto->setText(zdBetrag(-fS));
    beGesamt->setText(zdBetrag(-fG));
    beGesamtSkontierbar->setText(zdBetrag(-fGS));
    edSkontoProzent->setText(FormatFloat(QStringLiteral("0.0000"), fP));
    for (QLineEdit* e : {beBetrag, beSkonto, beGesamt, edSkontoProzent})
        e->setModified(false);
}

// Refreshes the item's sums and the remainder. The own movements are taken out of payments and
// discounts here because ergebnisBerechnen adds the edited amounts separately; otherwise a changed
// payment would count twice.
void TfmZahlen::summenAnzeigen()
{
    fRechnung = fOPB ? primaer(fOPB->LVSummeRechnungen()) : Currency();
    fZahlungen = mal(fOPB ? primaer(fOPB->LVSummeZahlungen()) - primaer(EditBetrag.get()) : Currency(), BetragFaktor);
    fSkontoSumme = mal(fOPB ? primaer(fOPB->LVSummeNachlaesse()) - primaer(EditSkonto.get()) : Currency(), BetragFaktor);
    edNewMax->setText(zdBetrag(fRechnung));
    edMinus->setText(zdBetrag(fZahlungen));
    edMinusSkonto->setText(zdBetrag(fSkontoSumme));
    ergebnisBerechnen();
}

// Works out what stays open after this payment. fS is counted only with fPlusSkonto. A remainder
// of exactly 0 triggers the balancing of the other currency parts.
void TfmZahlen::ergebnisBerechnen()
{
    Currency e = fRechnung - fZahlungen - fSkontoSumme + fB + fD;
    if (fPlusSkonto)
        e += fS;
    edErgebnis->setText(zdBetrag(e));
    if (e == Currency())
        restAusgleichen();
}

void TfmZahlen::restAusgleichen()
{
    // The flag stops a nested call while the records are being adjusted. Without an item, or with
    // nothing open on it, there is no remainder to spread.
    if (AntiRekursKursDiff || !fOPB || primaer(fOPB->LVSummeOffen()) == Currency())
        return;
    AntiRekursKursDiff = true;
    AntiRekurs = true;
    // The parts other than the primary one may still leave a remainder (exchange differences):
    // it goes into payment and discount at the discount rate.
    betraegeUebernehmen();
    // r becomes the negated open amount without the own movements, less the amounts now entered.
    // With 1000 open, a payment of -980 and a discount of -20, the primary part is -1000 + 980 +
    // 20 = 0, and what is left in the other parts is the difference to spread.
    TbetragRec r(*fOPB->LVSummeOffen());
    TOPHeader* op = fOPB->LOPHeader();
    if (op && op->LRatenkonfiguration()) {
        r.Assign(*fOPB->LVSummeRechnungen());
        r.Addition(fOPB->LVSummeZahlungen());
        r.Addition(fOPB->LVSummeNachlaesse());
    }
    r.Multiplikation(-1, false);
    r.Addition(EditBetrag.get());
    r.Addition(EditSkonto.get());
    r.Subtraktion(Betrag.get());
    if (fPlusSkonto)
        r.Subtraktion(Skonto.get());
    r.Subtraktion(SonderZahlung.get());
    TbetragRec k(r);
    // The discount receives the part fP * fF / 100 and the payment the rest, so together they
    // absorb r completely. At 2 percent and a share of 0.5 the discount takes 1 percent of it.
    k.Multiplikation(fP * fF / 100.0, true);
    Skonto->Addition(&k);
    r.Subtraktion(&k);
    Betrag->Addition(&r);
    fB = primaer(Betrag.get());
    fS = primaer(Skonto.get());
    alleAnzeigen();
    AntiRekurs = false;
    AntiRekursKursDiff = false;
}

void TfmZahlen::betraegeUebernehmen()
{
    Betrag = betragMit(fB);
    Skonto = betragMit(fS);
    // An unchanged special payment keeps its record, including its own foreign parts, and is not
    // rebuilt from the template.
    if (fD != primaer(SonderZahlung.get()))
        SonderZahlung = betragMit(fD);
}

void TfmZahlen::skontoAusBetrag()
{
    // The payment leads: the discount grosses it up at the rate on the discountable share.
    const double nenner = 1.0 - fP * fF / 100.0;
    fS = nenner != 0.0 ? cent(Currency::FromDouble(fB.ToDouble() / nenner) - fB) : Currency();
    fG = fB + fS;
    fGS = mal(fG, fF);
    alleAnzeigen();
    summenAnzeigen();
}

void TfmZahlen::BetragGeaendert()
{
    // The typed value is taken even while AntiRekurs is set; only the recalculation is held back.
    fB = -zdLies(beBetrag);
    if (AntiRekurs)
        return;
    setzeLastControl(lcBetrag);
    skontoAusBetrag();
}

// The total leads: 1000 entered at 2 percent and a share of 1 gives fS = -20 and fB = -980. The
// payment is the difference, so rounding the discount never makes the parts miss the total.
void TfmZahlen::GesamtGeaendert()
{
    if (AntiRekurs || !isVisible())
        return;
    fG = -zdLies(beGesamt);
    setzeLastControl(lcGesamt);
    fGS = mal(fG, fF);
    fS = cent(mal(fGS, fP / 100.0));
    fB = fG - fS;
    alleAnzeigen();
    summenAnzeigen();
}

void TfmZahlen::SkontoGeaendert()
{
    fS = -zdLies(beSkonto);
    if (AntiRekurs)
        return;
    // A discount of 30 lowers the payment to 970 when a total of 1000 leads. When a payment of 970
    // leads, it raises the total to 1000 instead. Both give a rate of 3 at a full share.
    if (LastControl == lcGesamt)
        fB = fG - fS;
    else
        fG = fB + fS;
    fGS = mal(fG, fF);
    if (fGS != Currency())
        fP = fS.ToDouble() / fGS.ToDouble() * 100.0;
    alleAnzeigen();
    summenAnzeigen();
    vollausgleichRegel();
}

void TfmZahlen::ProzentGeaendert()
{
    if (AntiRekurs || !isVisible())
        return;
    Extended p = 0;
    if (!TryStrToFloat(edSkontoProzent->text().trimmed(), p))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(edSkontoProzent->text()));
    fP = double(p);
    // The total stays and only its split changes. Otherwise the discount is first derived from the
    // payment, and then, if anything is open, the total moves to the open amount and the payment
    // is worked out anew.
    if (LastControl == lcGesamt) {
        fS = cent(mal(fGS, fP / 100.0));
        fB = fG - fS;
        alleAnzeigen();
        summenAnzeigen();
        return;
    }
    skontoAusBetrag();
    gesamtAufOffenSetzen(false);
}

void TfmZahlen::vollausgleichRegel()
{
    // A payment with discount that leaves a remainder of the same direction settles the item.
    const Currency e = zdLies(edErgebnis);
    const auto vz = [](Currency c) { return c < Currency() ? -1 : 1; };
    // Example with fPlusSkonto: 1000 is open, a payment of 1000 leads and a discount of 20 is
    // typed. The remainder is -20, the same sign as the discount, so the total returns to 1000 and
    // the payment becomes 980.
    if (e != Currency() && fB != Currency() && fS != Currency() && vz(fB) == vz(fS) && vz(e) == vz(fS))
        gesamtAufOffenSetzen(true);
}

void TfmZahlen::gesamtAufOffenSetzen(bool mitProzent)
{
    const Currency offen = offenOhneEigene();
    // With nothing open the entered amounts stay as they are, and so does the leading amount.
    if (offen == Currency())
        return;
    setzeLastControl(lcGesamt);
    fG = -offen;
    // With mitProzent the rate is taken from the discount just entered, measured against the new
    // total, so that the discount survives the recalculation. Without it the rate in fP stays and
    // determines the discount.
    if (mitProzent && mal(fG, fF) != Currency())
        fP = fS.ToDouble() / mal(fG, fF).ToDouble() * 100.0;
    fGS = mal(fG, fF);
    fS = cent(mal(fGS, fP / 100.0));
    fB = fG - fS;
    alleAnzeigen();
    summenAnzeigen();
}

void TfmZahlen::FormCloseQuery(bool& canClose)
{
    TFormBase::FormCloseQuery(canClose);
    // The records are rebuilt from the working values only when the close was confirmed and the
    // base class allows it.
    if (!canClose || !okClick)
        return;
    betraegeUebernehmen();
    // The deduction's row is hidden: its account is the one the opener handed in, and it goes
    // back with a deduction left, so that a changed item keeps it.
    SonderZKontoID = 0;
    const QString ktnr = EditKtnr.trimmed();
    if (!ktnr.isEmpty() && fD != Currency()) {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKtonr(ktnr);
        k.GetPB()->Curr();
        // Only an account that was found and is a general ledger account is passed back; otherwise
        // the ID stays 0.
        if (k.GetPB()->status() == 0 && k.LKontoart_Nr() == kaSachkonto)
            SonderZKontoID = k.fID;
    }
}

// Removes a proposed movement from the payment run, together with the reference to it. Rows with
// another status are left alone, even if the call does not come through the menu.
void TfmZahlen::AusZahlungsverkehrLoeschen()
{
    QTreeWidgetItem* it = lvOPBewegung->currentItem();
    if (!it || it->data(0, Qt::UserRole + 1).toInt() != zsVorschlag)
        return;
    const int32_t bewID = it->data(0, Qt::UserRole).toInt();
    // Detail, movement and item header change in one transaction, so that they are not stored half
    // updated.
    RunInTransaction([&] {
        TZahlungsZeileDetail d;
        d.GetPB()->SetStatusFilter({4, 9});
        bool gefunden = false;
        // Reads the details one after another, because the movement may sit in any of three
        // references: payment, discount or special payment.
        for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next())
            if (d.fOP_Bewegung_ID == bewID || d.fOP_Bew_Skonto_ID == bewID || d.fOP_Bew_Sonder_ID == bewID) {
                gefunden = true;
                break;
            }
        TOPBewegung mv;
        if (gefunden) {
            if (d.fOP_Bewegung_ID == bewID)
                d.fOP_Bewegung_ID = 0;
            else if (d.fOP_Bew_Skonto_ID == bewID)
                d.fOP_Bew_Skonto_ID = 0;
            else {
                // The account belongs to the special payment and is cleared along with it.
                d.fOP_Bew_Sonder_ID = 0;
                d.fSonder_Konto_ID = 0;
            }
            d.GetPB()->Update();
        }
        if (OPLiesID(mv, bewID))
            mv.GetPB()->Remove();
        // A detail that no longer refers to any movement is removed; one that still has, say, its
        // discount movement stays.
        if (gefunden && d.fOP_Bewegung_ID == 0 && d.fOP_Bew_Skonto_ID == 0 && d.fOP_Bew_Sonder_ID == 0)
            d.GetPB()->Remove();
        TOPHeader op;
        // The header is read afresh and its paid state worked out after the movement is gone, then
        // stored only if UpdateBezahlt returns true.
        if (fOPB && fOPB->LOPHeader() && OPLiesID(op, fOPB->LOPHeader()->fID) && op.UpdateBezahlt(true, false))
            op.GetPB()->Update();
    });
    if (auto* editor = qobject_cast<TfmZahlungsverkehrD*>(parentWidget()))
        editor->GlobalRefresh();
    // The item's sums have to be recalculated before summenAnzeigen reads them, otherwise the
    // removed movement would still be counted.
    if (fOPB)
        fOPB->StarteBerechnung(false, false);
    bewegungenFuellen();
    summenAnzeigen();
}
