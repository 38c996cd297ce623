// The payment-analysis page of the evaluations window: the due-date forecasts, overviews and
// lists and the analysis of how customers and vendors pay (lists 70 to 77), computed over the
// open items and printed on the chosen form.

#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/SysFormat.h"

#include "app/accountingreports/AuswertungFilter.h"

#include "app/accountingreports/AuswertungDruckRahmen.h"
#include "app/accountingreports/AuswertungSeitenAufbau.h"
#include "app/accountingreports/AuswertungZahlungsanalyse.h"
#include "app/balancecache/lists/Zahlungsanalyse.h"
#include "app/balances/SaldenListeIndexB.h"
#include "app/printing/StapelDruck.h"

#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/records/DMandantKlOP.h"

#include "base/controls/CCtrls.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "base/values/Validators.h"

#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>
#include <QtGui/QIntValidator>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QVBoxLayout>

#include <map>

using namespace Auswertung;

namespace {

// An edit that accepts nothing but digits, so a minus sign or a decimal comma cannot be typed. The
// pattern also matches the empty text, and zahl() then reads such a field as 0. The edit is the
// validator's parent and deletes it.
QLineEdit* zahlFeld(TSeitenAufbau& a, const char* name, const char* wert, int laenge)
{
    auto* e = a.feld<QLineEdit>(name);
    e->setMaxLength(laenge);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    e->setText(QString::fromLatin1(wert));
    return e;
}

// The four due-date rules of an account kind, "&Netto" chosen.
QGroupBox* regeln(TSeitenAufbau& a, const char* name, const QString& titel, std::array<QRadioButton*, 4>& r)
{
    auto* gb = a.feld<QGroupBox>(name);
    gb->setTitle(titel);
    auto* l = new QVBoxLayout(gb);
    // The position in this array is the number of the rule: it becomes the button's id and the
    // tail of its object name (gbZAKunde2 is "Skonto &2 (oder 1)"), regel() returns it and
    // SMitSkonto receives it. Reordering the texts would change what a stored or passed number
    // means.
    const QString texte[] = {QStringLiteral("&Netto"), QStringLiteral("Skonto &1"), QStringLiteral("Skonto &2 (oder 1)"),
                             QStringLiteral("&Rechnungsdatum")};
    auto* gruppe = new QButtonGroup(gb);
    for (int i = 0; i < 4; ++i) {
        r[size_t(i)] = new QRadioButton(texte[i], gb);
        r[size_t(i)]->setObjectName(QString::fromLatin1(name) + QString::number(i));
        gruppe->addButton(r[size_t(i)], i);
        l->addWidget(r[size_t(i)]);
    }
    r[0]->setChecked(true);
    return gb;
}

// Gives back the index that regeln() assigned. With no button checked the answer is 0, the same as
// for "&Netto".
int regel(const std::array<QRadioButton*, 4>& r)
{
    for (int i = 0; i < 4; ++i)
        if (r[size_t(i)]->isChecked())
            return i;
    return 0;
}

// Empty text gives 0, because toInt yields 0 for anything that is not a number.
int zahl(QLineEdit* e) { return text(e).toInt(); }

bool internerAdmin() { return InternerAdmin; }

} // namespace

// Builds the fields of lists 70 to 77 together on one page; zaSetMode then hides what a list does
// not use and nbZahlungsanalyseDruckClick reads the fields, hidden ones included. The values set
// here are therefore also the defaults of fields the user does not see.
QWidget* TfmBuchhaltungAuswertung::seiteZahlungsanalyse()
{
    TSeitenAufbau a(nbAll, "Zahlungsanalyse");
    edZAMinTag = zahlFeld(a, "edZAMinTag", "30", 3);
    // fZAZeilen keeps the caption that belongs to an edit, so that zaZeigen can hide both
    // together. A new row without an entry here would leave its caption standing when the edit
    // goes.
    fZAZeilen[edZAMinTag] = a.zeile(QStringLiteral("Tage in die &Vergangenheit:"), edZAMinTag);
    edZAMaxTag = zahlFeld(a, "edZAMaxTag", "60", 3);
    fZAZeilen[edZAMaxTag] = a.zeile(QStringLiteral("Tage in die &Zukunft:"), edZAMaxTag);
    edZABasisTag = a.feld<TDateEdit>("edZABasisTag");
    setzeDatum(edZABasisTag, QDate::currentDate());
    // Once checked, the basis day serves as the key date of the open items too. The box stays
    // hidden until the form flag cbZAAdminBasisStichtag allows it.
    cbZABasisStichtag = a.feld<QCheckBox>("cbZABasisStichtag");
    cbZABasisStichtag->setText(QStringLiteral("Stichtag"));
    cbZABasisStichtag->hide();
    lbZABasisTag = a.zeile(QStringLiteral("&Basis-Tag:"), edZABasisTag, cbZABasisStichtag);
    fZAZeilen[edZABasisTag] = lbZABasisTag;
    edZASummeUeberTage = zahlFeld(a, "edZASummeUeberTage", "1", 3);
    fZAZeilen[edZASummeUeberTage] = a.zeile(QStringLiteral("Summe über &x Tage:"), edZASummeUeberTage);
    a.datumsbereich(edZAOPDatumVon, "edZAOPDatumVon", edZAOPDatumBis, "edZAOPDatumBis", QStringLiteral("&Rechnungsdatum von:"));
    // Both ends start empty, and the print passes an empty end on as NullDateTime.
    for (TDateEdit* e : {edZAOPDatumVon, edZAOPDatumBis}) {
        e->SetEmptyDate(true);
        e->SetAsDateTime(TDateTime(0));
    }
    // The range's captions sit in the row the date pair just took.
    lbZAOPDatumVon = qobject_cast<QLabel*>(a.g->itemAtPosition(a.row - 1, 0)->widget());
    // The caption of the end date is found through its buddy, as datumsbereich hands back the two
    // edits but not their labels.
    for (QLabel* l : a.s->findChildren<QLabel*>())
        if (l->buddy() == edZAOPDatumBis)
            lbZAOPDatumBis = l;
    lbZAOPDatumBis->setText(QStringLiteral("&Rechnungsdatum bis:"));
    cbZAZahldatum = a.box("cbZAZahldatum", QStringLiteral("Zahldatum"), false);
    // Not a digits field, because the sort order may also be one of the letters M, D or V.
    edZAIndex = a.feld<QLineEdit>("edZAIndex");
    edZAIndex->setText(QStringLiteral("1"));
    lbZAIndexName = a.feld<QLabel>("lbZAIndexName");
    fZAZeilen[edZAIndex] = a.zeile(QStringLiteral("So&rtierung:"), edZAIndex, lbZAIndexName);
    edProzent = a.feld<QLineEdit>("edProzent");
    // There is no validator here; the print click parses the rate and rejects text that is not a
    // number.
    edProzent->setMaxLength(6);
    edProzent->setText(QStringLiteral("15"));
    fZAZeilen[edProzent] = a.zeile(QStringLiteral("Zinssatz:"), edProzent);
    cbZAMaxOPs = a.feld<QCheckBox>("cbZAMaxOPs");
    cbZAMaxOPs->setText(QStringLiteral("&Maximale Anzahl OPs:"));
    cbZAMaxOPs->setChecked(true);
    edZAMaxOPs = zahlFeld(a, "edZAMaxOPs", "5", 5);
    // The check box stands where other rows have their caption, so the edit has no entry in
    // fZAZeilen and zaSetMode must hide the two separately.
    a.g->addWidget(cbZAMaxOPs, a.row, 0);
    a.g->addWidget(edZAMaxOPs, a.row++, 1);
    edInTagen1 = zahlFeld(a, "edInTagen1", "10", 3);
    edInTagen2 = zahlFeld(a, "edInTagen2", "20", 3);
    edInTagen3 = zahlFeld(a, "edInTagen3", "30", 3);
    pnZAInTagen = a.feld<QWidget>("pnZAInTagen");
    {
        auto* h = new QHBoxLayout(pnZAInTagen);
        h->setContentsMargins(0, 0, 0, 0);
        auto* l = new QLabel(QStringLiteral("&In Tagen:"), pnZAInTagen);
        l->setBuddy(edInTagen1);
        h->addWidget(l);
        for (QLineEdit* e : {edInTagen1, edInTagen2, edInTagen3}) {
            // The edits move into the panel, so hiding pnZAInTagen takes the caption and the three
            // fields with it.
            e->setParent(pnZAInTagen);
            h->addWidget(e);
        }
    }
    a.g->addWidget(pnZAInTagen, a.row++, 0, 1, 3);
    gbZAKunde = regeln(a, "gbZAKunde", QStringLiteral("Kunden:"), rbZAKunde);
    gbZALieferant = regeln(a, "gbZALieferant", QStringLiteral("Lieferanten:"), rbZALieferant);
    a.g->addWidget(gbZAKunde, a.row, 0);
    a.g->addWidget(gbZALieferant, a.row++, 1);
    pnZAKontoAuswahl = a.feld<QWidget>("pnZAKontoAuswahl");
    {
        auto* h = new QHBoxLayout(pnZAKontoAuswahl);
        h->setContentsMargins(0, 0, 0, 0);
        // The three buttons exclude one another because they share the panel as parent; no button
        // group is needed. The print turns the choice into mitKunden and mitLieferanten, and the
        // third button sets both.
        rbZAKunden = new QRadioButton(QStringLiteral("Kunden "), pnZAKontoAuswahl);
        rbZAKunden->setObjectName(QStringLiteral("rbZAKunden"));
        rbZALieferanten = new QRadioButton(QStringLiteral("Lieferanten"), pnZAKontoAuswahl);
        rbZALieferanten->setObjectName(QStringLiteral("rbZALieferanten"));
        rbZABeide = new QRadioButton(QStringLiteral("Kunden + Lieferanten"), pnZAKontoAuswahl);
        rbZABeide->setObjectName(QStringLiteral("rbZABeide"));
        rbZABeide->setChecked(true);
        for (QRadioButton* r : {rbZAKunden, rbZALieferanten, rbZABeide})
            h->addWidget(r);
    }
    a.g->addWidget(pnZAKontoAuswahl, a.row++, 0, 1, 3);
    a.filter(cbZAUseFilter, "cbZAUseFilter", nbZAFilter, "nbZAFilter");
    cbZAnurVerlusteNachFaellig = a.box("cbZAnurVerlusteNachFaellig", QStringLiteral("nur Verluste nach Nettofälligkeit"), false);
    cbZAnurVerlusteNachFaellig->hide();
    edZAOPStichtag = a.feld<TDateEdit>("edZAOPStichtag");
    edZAOPStichtag->SetEmptyDate(true);
    edZAOPStichtag->SetAsDateTime(TDateTime(0));
    lbZAOPStichtag = a.zeile(QStringLiteral("OP-S&tichtag:"), edZAOPStichtag);
    // The form flags: which day edits the user may change, and whether the basis may be the key date.
    cbZAAdminSummentage = a.box("cbZAAdminSummentage", QStringLiteral("Summentage"), true);
    // These two boxes stay hidden and serve as storage for form flags. Their toggled signals,
    // connected further down, apply a flag to the visible fields.
    cbZAAdminBasisStichtag = a.box("cbZAAdminBasisStichtag", QStringLiteral("Basis=Stichtg."), false);
    for (QWidget* w : std::initializer_list<QWidget*> {cbZAAdminSummentage, cbZAAdminBasisStichtag})
        w->hide();
    nbZahlungsanalyseDruck = a.weiter("nbZahlungsanalyseDruck");

    // The date edits are not in this list.
    for (QWidget* w : std::initializer_list<QWidget*> {edZAMinTag, edZAMaxTag, edZASummeUeberTage, edZAIndex, edProzent, cbZAMaxOPs, edZAMaxOPs,
                                                       edInTagen1, edInTagen2, edInTagen3, cbZAZahldatum, rbZAKunden, rbZALieferanten, rbZABeide,
                                                       cbZAUseFilter, cbZAnurVerlusteNachFaellig, cbZABasisStichtag})
        merke(5, w);
    for (QRadioButton* r : rbZAKunde)
        merke(5, r);
    for (QRadioButton* r : rbZALieferant)
        merke(5, r);
    // The form flags of a standard form, and the one an own form keeps.
    merke(50, cbZAAdminSummentage);
    merke(50, cbZAAdminBasisStichtag);
    merke(51, cbZAAdminBasisStichtag);
    // The range filters by invoice date or by payment date, and the captions follow the box. The
    // same check goes to the analysis as OPDatumFilterIstZahldatum.
    ConnectGuarded(cbZAZahldatum, &QCheckBox::toggled, [this] {
        const bool an = cbZAZahldatum->isChecked();
        lbZAOPDatumVon->setText(an ? QStringLiteral("&Zahlungsdatum von:") : QStringLiteral("&Rechnungsdatum von:"));
        lbZAOPDatumBis->setText(an ? QStringLiteral("&Zahlungsdatum bis:") : QStringLiteral("&Rechnungsdatum bis:"));
    });
    // Unchecking locks the number but leaves it in the field; the print then passes 0 instead of
    // it.
    ConnectGuarded(cbZAMaxOPs, &QCheckBox::toggled, [this] { edZAMaxOPs->setEnabled(cbZAMaxOPs->isChecked()); });
    ConnectGuarded(cbZABasisStichtag, &QCheckBox::toggled, [this] {
        lbZABasisTag->setText(cbZABasisStichtag->isChecked() ? QStringLiteral("&Stichtag:") : QStringLiteral("&Basis-Tag:"));
    });
    // The flag locks the day fields against typing. Their values stay and still go into the print.
    ConnectGuarded(cbZAAdminSummentage, &QCheckBox::toggled, [this] {
        const bool an = cbZAAdminSummentage->isChecked();
        for (QLineEdit* e : {edZASummeUeberTage, edZAMinTag, edZAMaxTag, edInTagen1, edInTagen2, edInTagen3})
            e->setEnabled(an);
    });
    ConnectGuarded(cbZAAdminBasisStichtag, &QCheckBox::toggled, [this] {
        const bool an = cbZAAdminBasisStichtag->isChecked();
        // The signal can also arrive while another page is in front, hence the test for the
        // current page before the box is shown.
        cbZABasisStichtag->setVisible(an && nbAll->currentWidget() == tsZahlungsanalyse);
        // The check must go together with the box: left set while hidden, it would keep replacing
        // the key date with the basis day in the print.
        if (!an)
            cbZABasisStichtag->setChecked(false);
    });
    // Only the losses after the net due date: the accounts then go by loss.
    ConnectGuarded(cbZAnurVerlusteNachFaellig, &QCheckBox::toggled, [this] {
        // While antirekursPropColl is set, the sort field keeps its text. Unchecking the box does
        // not bring the earlier order back; the order is just checked again.
        if (cbZAnurVerlusteNachFaellig->isChecked() && !antirekursPropColl)
            edZAIndex->setText(QStringLiteral("V"));
        sortierungPruefen(edZAIndex, TSortAnlass::Vorgabe);
    });
    // F4 offers the analysis's own orders (the due-date lists have none) before the indexes.
    beiF4(edZAIndex, [this] { sortIndexWaehlen(edZAIndex); });
    // A typed key is checked with the occasion Getippt, whereas keys set by the program are passed
    // as Vorgabe.
    ConnectGuarded(edZAIndex, &QLineEdit::editingFinished, [this] { sortierungPruefen(edZAIndex, TSortAnlass::Getippt); });
    ConnectGuarded(nbZAFilter, &QPushButton::clicked, [this] { nbFilterClick(); });
    ConnectGuarded(nbZahlungsanalyseDruck, &QPushButton::clicked, [this] { nbZahlungsanalyseDruckClick(); });
    return a.s;
}

// Shows or hides a field with everything that belongs to it: the caption from fZAZeilen, the name
// beside the sort field and, for the date range, both edits and both captions. A widget without an
// entry in the map is simply switched by itself.
void TfmBuchhaltungAuswertung::zaZeigen(QWidget* w, bool an)
{
    w->setVisible(an);
    if (w == edZAIndex)
        lbZAIndexName->setVisible(an);
    auto it = fZAZeilen.find(w);
    if (it != fZAZeilen.end())
        it->second->setVisible(an);
    // Either end stands for the whole range, which is why zaSetMode passes just edZAOPDatumVon.
    if (w == edZAOPDatumVon || w == edZAOPDatumBis) {
        lbZAOPDatumVon->setVisible(an);
        lbZAOPDatumBis->setVisible(an);
        edZAOPDatumVon->setVisible(an);
        edZAOPDatumBis->setVisible(an);
    }
}

// Fits the page to one list. There are three groups: 70 and 74, 71 and 75, and the rest (72, 73,
// 76, 77). Most steps hide something and no other branch shows it again, so the method counts on
// the page as seiteZahlungsanalyse built it.
void TfmBuchhaltungAuswertung::zaSetMode(int16_t mode)
{
    // Hiding alone is not enough, because the print click reads hidden fields as well. Where a
    // leftover entry would narrow or change the list, the caller gives the neutral value to put
    // in.
    const auto verbergen = [this](QWidget* w, const char* wert = nullptr) {
        zaZeigen(w, false);
        // A hidden edit carries its value past the length the user may type.
        if (auto* e = qobject_cast<QLineEdit*>(w); e && wert) {
            // The limit must be raised before the text is set: "99999" in a field of three
            // characters would be cut to "999".
            e->setMaxLength(std::max(e->maxLength(), int(qstrlen(wert))));
            e->setText(QString::fromLatin1(wert));
        }
    };
    const bool admin = internerAdmin();
    zaZeigen(edZAOPStichtag, admin);
    if (mode == 70 || mode == 74) {
        // The print takes these two as MaxDarunter and MaxDarueber, so the window reaches 99999
        // days, some 273 years, in both directions.
        verbergen(edZAMinTag, "99999");
        verbergen(edZAMaxTag, "99999");
        verbergen(edZASummeUeberTage, "1");
        // Hidden without a value of its own, the basis day keeps the date it has, which is the
        // current day from when the page was built.
        verbergen(edZABasisTag);
        for (QWidget* w : std::initializer_list<QWidget*> {gbZAKunde, gbZALieferant, pnZAKontoAuswahl, pnZAInTagen})
            verbergen(w);
        cbZAnurVerlusteNachFaellig->show();
        edZAIndex->setText(QStringLiteral("1"));
    } else if (mode == 71 || mode == 75) {
        verbergen(cbZAZahldatum);
        verbergen(edZAOPDatumVon);
        // The sort field keeps its text here, and the print still derives KontoKeyNo from it.
        for (QWidget* w : std::initializer_list<QWidget*> {edZAIndex, cbZAUseFilter, nbZAFilter, edProzent, pnZAInTagen})
            verbergen(w);
        verbergen(cbZAMaxOPs);
        verbergen(edZAMaxOPs, "0");
        // Clearing the check is what makes the print pass 0 for MaxAnzahlOPs; the toggled handler
        // locks the edit as well.
        cbZAMaxOPs->setChecked(false);
        if (mode == 75) {
            // List 75 loses the day window and the choice of accounts as well, while 71 keeps both
            // open to the user.
            verbergen(edZASummeUeberTage, "1");
            verbergen(edZAMinTag, "99999");
            verbergen(edZAMaxTag, "99999");
            verbergen(pnZAKontoAuswahl);
        }
    } else {
        verbergen(edZAMinTag, "99999");
        verbergen(edZAMaxTag, "99999");
        verbergen(edZASummeUeberTage, "1");
        verbergen(cbZAZahldatum);
        verbergen(edZAOPDatumVon);
        verbergen(edProzent);
        verbergen(cbZAMaxOPs);
        verbergen(edZAMaxOPs, "0");
        cbZAMaxOPs->setChecked(false);
        verbergen(pnZAKontoAuswahl);
        // 73 and 77 keep the vendors' rules, 72 and 76 the customers'. This must agree with
        // FuerKunden in the print click, which is true for 72 and 76 and false for 73 and 77.
        if (mode == 73 || mode == 77)
            verbergen(gbZAKunde);
        if (mode == 72 || mode == 76)
            verbergen(gbZALieferant);
        // The rule group still visible in this mode: customers for 76, vendors for 77. Of its four
        // rules, numbers 0 and 2 remain. For 72 and 73 the reference is not used.
        const std::array<QRadioButton*, 4>& ohne = mode == 76 ? rbZAKunde : rbZALieferant;
        if (mode == 76 || mode == 77) {
            ohne[1]->hide();
            ohne[3]->hide();
        }
        edZAIndex->setText(QStringLiteral("1"));
        // The filter belongs to lists 76 and 77, the "In Tagen" panel to 72 and 73, so one of the
        // two is shown in this branch and the other hidden.
        const bool filter = mode == 76 || mode == 77;
        cbZAUseFilter->setVisible(filter);
        nbZAFilter->setVisible(filter);
        pnZAInTagen->setVisible(mode == 72 || mode == 73);
    }
    // Runs after the branches, because two of them set the sort field anew.
    sortierungPruefen(edZAIndex, TSortAnlass::Vorgabe);
    // The analysis prints no documents; the archive's other options stay.
    ZeigeBelegarchivPanel(true, nbZahlungsanalyseDruck);
}

// Collects the page into a TZahlungsanalyseStatic, prepares the print job, computes the list and
// prints it. The print finds the result through the global AktZahlungsanalyse(), which points to
// the local object for that time.
void TfmBuchhaltungAuswertung::nbZahlungsanalyseDruckClick()
{
    // Taking the focus makes an edit still being typed in finish first, so its editingFinished
    // handler, such as the check of the sort order, runs before the values are read.
    nbZahlungsanalyseDruck->setFocus();
    PruefeFormular();
    const int16_t mode = InternalMode;
    TDruckRahmen rahmen(rbEuro->isChecked(), cbPassTwo->isChecked());
    TZahlungsanalyseStatic z;
    // These own the filters, while z receives bare pointers. They must therefore live through the
    // calculation and the print, not just through the if block.
    std::shared_ptr<TValueFilter> kontoFilter, opFilter;
    if (FilterVerwenden(cbZAUseFilter)) {
        kontoFilter = Auswertung::KontoFilter(FilterBenutzer(), mode);
        opFilter = FilterMitEndung(FilterBenutzer(), mode, QStringLiteral("-OP-Filter"));
        z.KontoFilter = kontoFilter.get();
        z.OPFilter = opFilter.get();
    }
    // Index 0 carries the customers' rule and index 1 the vendors'.
    z.SMitSkonto(0, regel(rbZAKunde));
    z.SMitSkonto(1, regel(rbZALieferant));
    // A basis day left empty or invalid falls back to the current day, so the analysis has a date
    // to count from.
    const QDate basis = datum(edZABasisTag);
    z.BasisDatum = basis.isValid() ? Bilanzlisten::Tdt(basis) : Bilanzlisten::Tdt(QDate::currentDate());
    z.SummeUeberTage = zahl(edZASummeUeberTage);
    z.MaxDarueber = zahl(edZAMaxTag);
    z.MaxDarunter = zahl(edZAMinTag);
    const QDate von = datum(edZAOPDatumVon), bis = datum(edZAOPDatumBis);
    z.OPDatum_Von = von.isValid() ? Bilanzlisten::Tdt(von) : TDateTime(NullDateTime);
    z.OPDatum_Bis = bis.isValid() ? Bilanzlisten::Tdt(bis) : TDateTime(NullDateTime);
    z.OPDatumFilterIstZahldatum = cbZAZahldatum->isChecked();
    z.InTagen1 = zahl(edInTagen1);
    z.InTagen2 = zahl(edInTagen2);
    z.InTagen3 = zahl(edInTagen3);
    z.NurVerlustAbFaelligkeit = cbZAnurVerlusteNachFaellig->isChecked();
    // 71 and 75 are the lists not broken down by account.
    z.NachKonten = mode != 71 && mode != 75;
    // 70 and 74 give zaAnalyse, 76 and 77 zaListe, and the remaining 71, 72, 73 and 75 zaVorschau.
    z.Zahlungsanalyse = mode == 70 || mode == 74 ? zaAnalyse : mode == 76 || mode == 77 ? zaListe : zaVorschau;
    // False for 71 and 75 too, not just for the vendor lists 73, 74 and 77.
    z.FuerKunden = mode == 70 || mode == 72 || mode == 76;
    const QString sortierung = text(edZAIndex).toUpper();
    // The letter orders get numbers at the top of the byte range, apart from the index numbers a
    // user types. For example "v" becomes "V" and 253, "2" stays 2, and an empty field means 1.
    z.KontoKeyNo = sortierung == QLatin1String("M") ? 255
        : sortierung == QLatin1String("D")             ? 254
        : sortierung == QLatin1String("V")             ? 253
        : sortierung.isEmpty()                          ? 1
                                                        : sortierung.toInt();
    bool ok = true;
    const QString prozent = text(edProzent);
    Extended satz = 0;
    // An empty rate skips the parsing, so ok stays true and the rate is 0. Text that does not
    // parse ends the click before any print job is prepared.
    if (!prozent.isEmpty())
        ok = TryStrToFloat(CleanFloat(prozent), satz);
    z.Prozent = double(satz);
    if (!ok)
        throw EValidationViolation(QStringLiteral("\"%1\" ist kein gültiger Zinssatz!").arg(prozent));
    z.MaxAnzahlOPs = cbZAMaxOPs->isChecked() ? zahl(edZAMaxOPs) : 0;
    z.mitKunden = rbZAKunden->isChecked() || rbZABeide->isChecked();
    z.mitLieferanten = rbZALieferanten->isChecked() || rbZABeide->isChecked();
    const QDate stichtag = datum(edZAOPStichtag);
    // The basis day wins over the separate key date field, which is not consulted while the box is
    // checked.
    if (cbZABasisStichtag->isChecked())
        z.OPStichtag = z.BasisDatum;
    else
        z.OPStichtag = stichtag.isValid() ? Bilanzlisten::Tdt(stichtag) : TDateTime(NullDateTime);
    z.DatePruefen();

    z.BelegArchivPDFMitLinks = archivOption(cbBelegArchivPDFMitLinks);

    ListenDruck::TStapelDruckMgr mgr;
    {
        // A PDF with links needs the device that writes them: for this print's job only.
        const auto schalter = qScopeGuard([vorher = ListenDruck::ExtraDevPDFVerwenden] { ListenDruck::ExtraDevPDFVerwenden = vorher; });
        ListenDruck::ExtraDevPDFVerwenden = z.BelegArchivPDFMitLinks;
        // Preparing comes before the calculation, so a job that does not come about costs no
        // computing and leaves the global pointer and key date untouched. The device switch is
        // restored at the end of this block, before the list is computed.
        if (!mgr.Vorbereiten(fFormular.get(), druckListe(), nullptr, cbVorschau->isChecked(), dmDrucker, 1))
            return;
    }
    z.BerechneListe();
    // The print reads the items as they stood on the key date.
    const TZahlungsanalyseStatic* vorher = AktZahlungsanalyse();
    const TDateTime vorherStichtag = OPListeDatum;
    // z is a local object, so the global may point to it no longer than this call. The guard below
    // is declared after z and therefore runs before z is destroyed.
    AktZahlungsanalyse() = &z;
    // A key date no more than one day above NullDateTime counts as none, and the global then gets
    // 0.
    OPListeDatum = z.OPStichtag.Value() <= NullDateTime + 1.0 ? TDateTime(0) : z.OPStichtag;
    // Also runs when the print throws: the previous analysis and key date return, and a snapshot
    // still active is aborted rather than left open.
    const auto zurueck = qScopeGuard([vorher, vorherStichtag] {
        AktZahlungsanalyse() = vorher;
        OPListeDatum = vorherStichtag;
        if (SnapshotActive())
            AbortSnapshot();
    });
    mgr.Ausfuehren(nullptr, nullptr, 1);
}
