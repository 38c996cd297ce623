/*
 * Edits an instalment plan held by a TRatenMgr, either as a dialog on a manager set by the caller
 * or as a standalone calculator with its own. The fields hold no state of their own: a finished
 * input goes through Bei, which copies all fields into the manager (Uebernehmen), recalculates
 * there (NeuBerechnen) and writes the result back (Anzeigen). Anzeigen raises Antirekurs so that
 * its own writes do not start the cycle again. In manual mode the rows of the list are edited
 * instead, and the calculation fields are locked. Row numbers in the list equal positions in
 * RatenListe, which the cell and delete handlers depend on.
 */
#include "app/masterdata/FRaten.h"

#include "app/masterdata/FBaseStamm.h"

#include "datamodel/posting/RatenMgr.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/values/SysFormat.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

QString ratenDatum(TDateTime d) { return FormatDateTime(QStringLiteral("dd.mm.yyyy"), d); }
QString ratenBetrag(Currency c) { return FormatFloat(QStringLiteral("#,##0.00"), c.ToDouble()); }
// Anything below one whole day counts as no date, so a bare time such as 0.5 is empty too.
bool ratenDatumLeer(TDateTime d) { return d.Value() < 1; }

// Changes the text colour alone; a greyed field can still be edited. Black is not assumed on the
// way back: the application palette gives the normal colour.
void ratenGrau(QWidget* w, bool grau)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, grau ? QColor(Qt::gray) : QApplication::palette().color(QPalette::Text));
    w->setPalette(p);
}

// Holds the one calculator window. The QPointer becomes null when the form is deleted, so it never
// points to a dead window.
QPointer<TfmRaten>& ratenRechner()
{
    static QPointer<TfmRaten> offen;
    return offen;
}

} // namespace

TfmRaten::TfmRaten(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmRaten"));
    setWindowTitle(QStringLiteral("Ratenvereinbarung Konfiguration"));
    // The width follows from the decimals: fields with decimals, amounts and percentages alike,
    // get 110, whole numbers 60.
    auto zahl = [this](const char* name, int stellen, int laenge) {
        auto* e = new TMkNumericEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->SetDecimalLen(stellen);
        e->setMaxLength(laenge);
        e->setMaximumWidth(stellen ? 110 : 60);
        return e;
    };
    auto waehrung = [this](const char* name) {
        auto* e = new TMkEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setMaximumWidth(45);
        return e;
    };
    auto datum = [this](const char* name) {
        auto* e = new TMkDateEditEx(this);
        e->setObjectName(QString::fromLatin1(name));
        e->SetEmptyDate(true);
        e->setMaximumWidth(110);
        return e;
    };
    auto check = [this](const char* name, const QString& caption) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    auto radio = [this](const char* name, const QString& caption) {
        auto* r = new QRadioButton(caption, this);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    edRechnungssumme = zahl("edRechnungssumme", 2, 15);
    edRechnungsWaehrung = waehrung("edRechnungsWaehrung");
    edRechnungsdatum = datum("edRechnungsdatum");
    edNettoTage = zahl("edNettoTage", 0, 3);
    rbAnzahlRaten = radio("rbAnzahlRaten", QStringLiteral("Anzahl Raten:"));
    edAnzahlRaten = zahl("edAnzahlRaten", 0, 3);
    rbRatenbetrag = radio("rbRatenbetrag", QStringLiteral(" Ratenbetrag:"));
    edRatenbetrag = zahl("edRatenbetrag", 2, 15);
    edRateInProzent = zahl("edRateInProzent", 2, 6);
    edWaehr1 = waehrung("edWaehr1");
    edErsteRate = zahl("edErsteRate", 2, 15);
    edErsteRateInProzent = zahl("edErsteRateInProzent", 2, 6);
    edWaehr2 = waehrung("edWaehr2");
    edLetzteRate = zahl("edLetzteRate", 2, 15);
    edLetzteRateInProzent = zahl("edLetzteRateInProzent", 2, 6);
    edWaehr3 = waehrung("edWaehr3");
    cbDatumErsteRateAktiv = check("cbDatumErsteRateAktiv", QStringLiteral("&Datum erste Rate:"));
    edErsteRateDatum = datum("edErsteRateDatum");
    edRateAlleXMonate = zahl("edRateAlleXMonate", 0, 2);
    edRateAlleXTage = zahl("edRateAlleXTage", 0, 3);
    cbRateAmMonatsletzen = check("cbRateAmMonatsletzen", QStringLiteral("Raten am Monats&letzten"));
    cbRatenZuMonatsmitte = check("cbRatenZuMonatsmitte", QStringLiteral("Raten am 15."));
    cbRundungsdiffAufteilen = check("cbRundungsdiffAufteilen", QStringLiteral("Rundungsdifferenz aufteilen"));
    rbErsteRateIstRest = radio("rbErsteRateIstRest", QStringLiteral("Er&ste Rate ist Restbetrag"));
    rbLetzteRateIstRest = radio("rbLetzteRateIstRest", QStringLiteral("Letzte R&ate ist Restbetrag"));
    cbRatenManuell = check("cbRatenManuell", QStringLiteral("Raten man&uell erfassen"));
    edZinsen = zahl("edZinsen", 2, 6);
    edBarwert = zahl("edBarwert", 2, 15);
    edRechnungsWaehrung2 = waehrung("edRechnungsWaehrung2");
    // The first pass finds no group and creates it, the second finds it by name and joins.
    // Explicit groups tie the exclusive choice to the pair and not to whatever parent the buttons
    // have.
    for (QRadioButton* r : {rbAnzahlRaten, rbRatenbetrag}) {
        auto* g = findChild<QButtonGroup*>(QStringLiteral("grAnzahl"));
        if (!g) {
            g = new QButtonGroup(this);
            g->setObjectName(QStringLiteral("grAnzahl"));
        }
        g->addButton(r);
    }
    auto* grRest = new QButtonGroup(this);
    grRest->addButton(rbErsteRateIstRest);
    grRest->addButton(rbLetzteRateIstRest);

    pcOptionen = new QTabWidget(this);
    pcOptionen->setObjectName(QStringLiteral("pcOptionen"));
    auto* allgemein = new QWidget(pcOptionen);
    auto* ga = new QGridLayout(allgemein);
    int r = 0;
    // Fills the current row and steps on. The counter r is shared by both tab pages, so it has to
    // go back to 0 before the second grid is filled.
    auto zeile = [&](QGridLayout* g, QWidget* kopf, std::initializer_list<QWidget*> rest) {
        g->addWidget(kopf, r, 0);
        int c = 1;
        for (QWidget* w : rest)
            g->addWidget(w, r, c++);
        ++r;
    };
    lbRechnungsdatum = new QLabel(QStringLiteral("Rechnungsdatum:"), this);
    auto label = [this](const QString& t, QWidget* buddy) {
        auto* l = new QLabel(t, this);
        l->setBuddy(buddy);
        return l;
    };
    zeile(ga, label(QStringLiteral("Rechnungssumme:"), edRechnungssumme), {edRechnungssumme, edRechnungsWaehrung});
    lbRechnungsdatum->setBuddy(edRechnungsdatum);
    zeile(ga, lbRechnungsdatum, {edRechnungsdatum});
    zeile(ga, label(QStringLiteral("Nettotage:"), edNettoTage), {edNettoTage});
    zeile(ga, rbAnzahlRaten, {edAnzahlRaten});
    zeile(ga, rbRatenbetrag, {edRatenbetrag, edWaehr1, edRateInProzent, new QLabel(QStringLiteral("%"), this)});
    zeile(ga, label(QStringLiteral("&Erste Rate:"), edErsteRate), {edErsteRate, edWaehr2, edErsteRateInProzent, new QLabel(QStringLiteral("%"), this)});
    zeile(ga, label(QStringLiteral("&Letzte Rate:"), edLetzteRate),
          {edLetzteRate, edWaehr3, edLetzteRateInProzent, new QLabel(QStringLiteral("%"), this)});
    zeile(ga, cbDatumErsteRateAktiv, {edErsteRateDatum});
    pcOptionen->addTab(allgemein, QStringLiteral("Allgemein"));
    auto* zusatz = new QWidget(pcOptionen);
    auto* gz = new QGridLayout(zusatz);
    r = 0;
    zeile(gz, label(QStringLiteral("alle X &Monate:"), edRateAlleXMonate), {edRateAlleXMonate});
    zeile(gz, label(QStringLiteral("alle X &Tage:"), edRateAlleXTage), {edRateAlleXTage});
    for (QWidget* w : std::initializer_list<QWidget*> {cbRateAmMonatsletzen, cbRatenZuMonatsmitte, cbRundungsdiffAufteilen,
                                                      rbErsteRateIstRest, rbLetzteRateIstRest, cbRatenManuell})
        gz->addWidget(w, r++, 0, 1, 3);
    pcOptionen->addTab(zusatz, QStringLiteral("Zusatzoptionen"));

    lbZinsInfo = new QLabel(this);
    lbZinsInfo->setObjectName(QStringLiteral("lbZinsInfo"));
    lbRMZ = new QLabel(QStringLiteral("RMZ: "), this);
    lbRMZ->setObjectName(QStringLiteral("lbRMZ"));
    lbNegativRate = new QLabel(QStringLiteral("NEGATIV!!!"), this);
    lbNegativRate->setObjectName(QStringLiteral("lbNegativRate"));
    lbNegativRate->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    lbNegativRate->setVisible(false);
    auto* zins = new QGridLayout;
    zins->addWidget(label(QStringLiteral("Zinsen:"), edZinsen), 0, 0);
    zins->addWidget(edZinsen, 0, 1);
    zins->addWidget(new QLabel(QStringLiteral("%"), this), 0, 2);
    zins->addWidget(lbZinsInfo, 1, 0);
    zins->addWidget(edBarwert, 1, 1);
    zins->addWidget(edRechnungsWaehrung2, 1, 2);
    zins->addWidget(lbRMZ, 2, 0);
    zins->addWidget(lbNegativRate, 2, 1);

    vtvRaten = new QTreeWidget(this);
    vtvRaten->setObjectName(QStringLiteral("vtvRaten"));
    vtvRaten->setRootIsDecorated(false);
    vtvRaten->setHeaderLabels({QStringLiteral("Nr."), QStringLiteral("Datum"), QStringLiteral("Betrag"), QStringLiteral("Summe"),
                               QStringLiteral("MahnStufe")});
    // No click or key opens an editor by itself. Editing starts in ZelleBearbeiten, which can
    // check the row first.
    vtvRaten->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vtvRaten->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto knopf = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Inside a dialog, Enter in a field could otherwise press one of these buttons.
        b->setAutoDefault(false);
        return b;
    };
    nbOk = knopf("nbOk", QStringLiteral("&OK"));
    nbCancel = knopf("nbCancel", QStringLiteral("Abbrechen"));
    nbDrucken = knopf("nbDrucken", QStringLiteral("Drucken"));
    nbBezahlteUebernehmen = knopf("nbBezahlteUebernehmen", QStringLiteral("Zahlungen Übernehmen"));
    nbZinsInfo = knopf("nbZinsInfo", QStringLiteral("Info"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(nbBezahlteUebernehmen);
    knoepfe->addWidget(nbZinsInfo);
    knoepfe->addWidget(nbDrucken);
    knoepfe->addStretch(1);
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    auto* links = new QVBoxLayout;
    links->addWidget(pcOptionen);
    links->addLayout(zins);
    auto* oben = new QHBoxLayout;
    oben->addLayout(links);
    oben->addWidget(vtvRaten, 1);
    auto* haupt = new QVBoxLayout(this);
    haupt->addLayout(oben, 1);
    haupt->addLayout(knoepfe);

    // The list's shortcuts work while the list itself has the focus, so Insert and Delete keep
    // their normal meaning in the edit fields. F12 and Esc hold for the whole window.
    auto aktion = [this](const char* name, const QString& caption, QKeySequence key, QWidget* ziel, Qt::ShortcutContext ctx) {
        auto* a = new QAction(caption, ziel);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(ctx);
        ziel->addAction(a);
        return a;
    };
    miNeueRate = aktion("miNeueRate", QStringLiteral("Neue Rate"), Qt::Key_Insert, vtvRaten, Qt::WidgetShortcut);
    miRateLoeschen = aktion("miRateLoeschen", QStringLiteral("Rate Löschen"), Qt::Key_Delete, vtvRaten, Qt::WidgetShortcut);
    miDatumAendern = aktion("miDatumAendern", QStringLiteral("Datum ändern"), QKeySequence(), vtvRaten, Qt::WidgetShortcut);
    miBetragAendern = aktion("miBetragAendern", QStringLiteral("Betag ändern"), QKeySequence(), vtvRaten, Qt::WidgetShortcut);
    miMahnstufeAendern = aktion("miMahnstufeAendern", QStringLiteral("Mahnstufe ändern"), QKeySequence(), vtvRaten, Qt::WidgetShortcut);
    miOK = aktion("miOK", QStringLiteral("OK"), Qt::Key_F12, this, Qt::WindowShortcut);
    miAbbrechen = aktion("miAbbrechen", QStringLiteral("Abbrechen"), Qt::Key_Escape, this, Qt::WindowShortcut);

    // Connects a signal to the input cycle in Bei. The optional step runs before the fields are
    // read and is the place to clear a field that contradicts the new input.
    auto g = [this](auto* sender, auto signal, std::function<void()> vorher) {
        connect(sender, signal, this, [this, sender, vorher] { Bei(sender, vorher); });
    };
    using E = QLineEdit;
    // Amount and percentage exclude each other, and the one entered last wins: with 20 % in force,
    // entering 300 sets the percentage to 0. Leaving a zero amount clears nothing, so the
    // percentage stays in force. The other pairs work the same way.
    g(edErsteRate, &E::editingFinished, [this] { if (edErsteRate->GetAsCurrency() != Currency()) edErsteRateInProzent->SetAsCurrency(Currency()); });
    g(edNettoTage, &E::editingFinished, {});
    g(edRatenbetrag, &E::editingFinished, [this] { if (edRatenbetrag->GetAsCurrency() != Currency()) edRateInProzent->SetAsCurrency(Currency()); });
    g(edLetzteRate, &E::editingFinished, [this] { if (edLetzteRate->GetAsCurrency() != Currency()) edLetzteRateInProzent->SetAsCurrency(Currency()); });
    g(edErsteRateInProzent, &E::editingFinished, [this] { if (edErsteRateInProzent->GetAsCurrency() != Currency()) edErsteRate->SetAsCurrency(Currency()); });
    g(edRateInProzent, &E::editingFinished, [this] { if (edRateInProzent->GetAsCurrency() != Currency()) edRatenbetrag->SetAsCurrency(Currency()); });
    g(edLetzteRateInProzent, &E::editingFinished, [this] { if (edLetzteRateInProzent->GetAsCurrency() != Currency()) edLetzteRate->SetAsCurrency(Currency()); });
    // The interval is given either in months or in days: entering 2 months sets the days to 0 and
    // the other way round.
    g(edRateAlleXMonate, &E::editingFinished, [this] { if (edRateAlleXMonate->GetAsLongint() != 0) edRateAlleXTage->SetAsLongint(0); });
    g(edRateAlleXTage, &E::editingFinished, [this] { if (edRateAlleXTage->GetAsLongint() != 0) edRateAlleXMonate->SetAsLongint(0); });
    // clicked is sent for the user's clicks, not for setChecked, so unticking the other box here
    // starts no second cycle.
    g(cbRateAmMonatsletzen, &QCheckBox::clicked, [this] { if (cbRateAmMonatsletzen->isChecked()) cbRatenZuMonatsmitte->setChecked(false); });
    g(cbRundungsdiffAufteilen, &QCheckBox::clicked, {});
    g(cbRatenZuMonatsmitte, &QCheckBox::clicked, [this] { if (cbRatenZuMonatsmitte->isChecked()) cbRateAmMonatsletzen->setChecked(false); });
    // With a fixed number of instalments their amount is a result, so an amount or percentage
    // entered earlier must not stay behind as an input.
    g(rbAnzahlRaten, &QRadioButton::clicked, [this] {
        edRatenbetrag->SetAsCurrency(Currency());
        edRateInProzent->SetAsCurrency(Currency());
    });
    // Uebernehmen reads the first date just when this mark is set; otherwise it keeps the distance
    // in days already stored.
    g(edErsteRateDatum, &E::editingFinished, [this] { fErsteDatumGetippt = true; });
    // The invoice total and the present value determine each other. The one edited last is the
    // input, and NeuBerechnen chooses its direction by this flag.
    g(edRechnungssumme, &E::editingFinished, [this] { BarWertIstFix = false; });
    g(edBarwert, &E::editingFinished, [this] { BarWertIstFix = true; });
    g(edAnzahlRaten, &E::editingFinished, {});
    // Remembers that the user has emptied the field, so that Anzeigen does not put a number
    // straight back. The next character typed lifts this.
    connect(edAnzahlRaten, &QLineEdit::textEdited, this, [this](const QString& t) { fAnzahlLeer = t.trimmed().isEmpty(); });
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*> {rbErsteRateIstRest, rbLetzteRateIstRest, rbRatenbetrag, cbDatumErsteRateAktiv})
        g(b, &QAbstractButton::clicked, {});
    g(edZinsen, &E::editingFinished, {});
    g(edRechnungsdatum, &E::editingFinished, {});
    // Does not go through Bei, because switching manual mode off may be refused by the user before
    // any field is taken over.
    connect(cbRatenManuell, &QCheckBox::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { cbRatenManuellClick(); }); });

    auto guard = [this](auto* s, auto signal, std::function<void()> f) {
        connect(s, signal, this, [this, f] { TApplication::Instance().Guard(this, f); });
    };
    guard(miNeueRate, &QAction::triggered, [this] { miNeueRateClick(); });
    guard(miRateLoeschen, &QAction::triggered, [this] { miRateLoeschenClick(); });
    guard(miDatumAendern, &QAction::triggered, [this] { ZelleBearbeiten(1); });
    guard(miBetragAendern, &QAction::triggered, [this] { ZelleBearbeiten(2); });
    guard(miMahnstufeAendern, &QAction::triggered, [this] { ZelleBearbeiten(4); });
    guard(miOK, &QAction::triggered, [this] { DoOk(); });
    guard(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    guard(miAbbrechen, &QAction::triggered, [this] { DoCancel(); });
    guard(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    guard(nbBezahlteUebernehmen, &QPushButton::clicked, [this] { nbBezahlteUebernehmenClick(); });
    guard(nbZinsInfo, &QPushButton::clicked, [] {
        UiServices().MessageDlg(QStringLiteral("ACHTUNG: Der Wert zum Rechnungsdatum (Barwert) ist finanzmathematisch NICHT korrekt\r\n"
                                               "(sondern \"nur\" eine Annäherung)!"),
                                mtInformation, mbOKOnly, 0);
    });
    guard(nbDrucken, &QPushButton::clicked, [this] { RatenMgr()->PrintMe(); });
    connect(vtvRaten, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int spalte) {
        TApplication::Instance().Guard(this, [this, item, spalte] { ZelleGeaendert(item, spalte); });
    });
    // While a cell is edited, Esc ends the edit, not the dialog.
    connect(vtvRaten->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { ListenAktionen(true); miAbbrechen->setEnabled(true); });
    pcOptionen->setCurrentIndex(0);
    nbDrucken->setEnabled(CreateRatenMgrDrucker() != nullptr);
    resize(820, 470);
}

// Gives up the shared pointer at the start of destruction, before the base classes are taken down,
// so that the calculator cannot be found half destroyed.
TfmRaten::~TfmRaten()
{
    if (ratenRechner() == this)
        ratenRechner() = nullptr;
}

// Creates a manager of its own on first use if none was set, so the result is never null.
TRatenMgr* TfmRaten::RatenMgr()
{
    if (!fMgr) {
        fEigenerMgr = std::make_unique<TRatenMgr>();
        fMgr = fEigenerMgr.get();
    }
    return fMgr;
}

// The manager passed in is not owned and has to outlive its use here. It must not be the form's
// own one, which is destroyed by the reset. After null, the next RatenMgr() call creates a new
// one. Nothing is redrawn; that is left to the next Anzeigen.
void TfmRaten::SetRatenMgr(TRatenMgr* mgr)
{
    fEigenerMgr.reset();
    fMgr = mgr;
}

// Redraws at once, so the manager should be set and filled beforehand.
void TfmRaten::SetIstRatenRechner(bool value)
{
    fIstRatenRechner = value;
    Anzeigen();
}

// Signals that arise while Anzeigen fills the fields are dropped. Without this, half-filled fields
// would be read back into the manager.
void TfmRaten::Bei(QObject*, const std::function<void()>& vorher)
{
    if (Antirekurs > 0)
        return;
    TApplication::Instance().Guard(this, [this, vorher] {
        if (vorher)
            vorher();
        Uebernehmen();
        NeuBerechnen();
        Anzeigen();
    });
}

// Copies the fields into the manager without calculating. It ends by clearing the list, so callers
// must not use list items afterwards and have to call Anzeigen to fill it again.
void TfmRaten::Uebernehmen()
{
    TRatenMgr& m = *RatenMgr();
    m.Rechnungsbetrag = edRechnungssumme->GetAsCurrency();
    m.RechnungsNettotage = edNettoTage->GetAsLongint();
    // An empty invoice date keeps the former one, since the first instalment date is counted from
    // it.
    if (!ratenDatumLeer(edRechnungsdatum->GetAsDateTime()))
        m.Rechnungsdatum = edRechnungsdatum->GetAsDateTime();
    m.AnzahlRatenIstVariabel = rbRatenbetrag->isChecked();
    m.AnzahlRaten = edAnzahlRaten->GetAsLongint();
    m.ErsteRateBetrag = edErsteRate->GetAsCurrency();
    m.ErsteRateInProzent = edErsteRateInProzent->GetAsCurrency();
    m.RateBetrag = edRatenbetrag->GetAsCurrency();
    m.RateInProzent = edRateInProzent->GetAsCurrency();
    m.LetzteRateBetrag = edLetzteRate->GetAsCurrency();
    m.LetzteRateInProzent = edLetzteRateInProzent->GetAsCurrency();
    m.ErsteRateDatumAktiv = cbDatumErsteRateAktiv->isChecked();
    // The first date is kept as a distance from the invoice date, so that date has to be taken
    // over first. Invoice date 1 March and first instalment 31 March give 30; if the invoice date
    // then becomes 11 March, the stored 30 leads to 10 April.
    if (fErsteDatumGetippt) {
        fErsteDatumGetippt = false;
        const TDateTime d = edErsteRateDatum->GetAsDateTime();
        if (ratenDatumLeer(d))
            m.ErsteRateDatumAktiv = false;
        else
            m.ErsteRateDatum_Rel = int32_t(std::floor(d.DatePart() - m.Rechnungsdatum.DatePart()));
    }
    m.RateAlleXMonate = edRateAlleXMonate->GetAsLongint();
    m.RateAlleXTage = edRateAlleXTage->GetAsLongint();
    m.ErsteRateIstRestbetrag = rbErsteRateIstRest->isChecked();
    m.RatenManuell = cbRatenManuell->isChecked();
    m.RundungsdiffAufteilen = cbRundungsdiffAufteilen->isChecked();
    m.RateAmMonatsletzten = cbRateAmMonatsletzen->isChecked();
    m.RateZurMonatsmitte = cbRatenZuMonatsmitte->isChecked();
    m.Zinssatz = edZinsen->GetAsCurrency();
    vtvRaten->clear();
}

// With the present value as input, the manager works back to the invoice total; otherwise the
// total is the input.
void TfmRaten::NeuBerechnen()
{
    TRatenMgr& m = *RatenMgr();
    if (BarWertIstFix)
        m.BerechneRechnungssumme(edBarwert->GetAsCurrency());
    else
        m.NeuBerechnen();
}

// Writes the manager's state into all fields and then adjusts what is enabled. The order matters
// near the end: the present value has to be filled in before the RMZ line reads it from its field.
void TfmRaten::Anzeigen()
{
    TRatenMgr& m = *RatenMgr();
    ++Antirekurs;
    // Lowers the counter on every way out, also on an exception; otherwise the form would ignore
    // all further input.
    struct Ende {
        int& n;
        ~Ende() { --n; }
    } ende {Antirekurs};
    edRechnungssumme->SetAsCurrency(m.Rechnungsbetrag);
    for (TMkEdit* w : {edRechnungsWaehrung, edRechnungsWaehrung2, edWaehr1, edWaehr2, edWaehr3})
        w->setText(m.Rechnungswaehrung);
    edRechnungsdatum->SetAsDateTime(m.Rechnungsdatum);
    lbRechnungsdatum->setText(m.IstValutadatum ? QStringLiteral("Valutadatum:") : QStringLiteral("Rechnungsdatum:"));
    if (m.RechnungsNettotage == 0)
        edNettoTage->clear();
    else
        edNettoTage->SetAsLongint(m.RechnungsNettotage);
    // The number stays out while the user has the field emptied, even though the manager holds
    // one.
    if (!fAnzahlLeer)
        edAnzahlRaten->SetAsLongint(m.AnzahlRaten);
    (m.AnzahlRatenIstVariabel ? rbRatenbetrag : rbAnzahlRaten)->setChecked(true);
    // Greys whichever of the two is the result, so that the user sees which one is the input.
    if (m.IstStammdaten) {
        ratenGrau(edBarwert, !BarWertIstFix);
        ratenGrau(edRechnungssumme, BarWertIstFix);
    }
    const std::tuple<TMkNumericEdit*, TMkNumericEdit*, Currency, Currency> paare[] = {
        {edErsteRate, edErsteRateInProzent, m.ErsteRateBetrag, m.ErsteRateInProzent},
        {edRatenbetrag, edRateInProzent, m.RateBetrag, m.RateInProzent},
        {edLetzteRate, edLetzteRateInProzent, m.LetzteRateBetrag, m.LetzteRateInProzent}};
    for (const auto& [betrag, prozent, b, p] : paare) {
        betrag->SetAsCurrency(b);
        prozent->SetAsCurrency(p);
        // The percentage is in force when it is set, else the amount.
        ratenGrau(betrag, p != Currency());
        ratenGrau(prozent, p == Currency());
    }
    edZinsen->SetAsCurrency(m.Zinssatz);
    cbDatumErsteRateAktiv->setChecked(m.ErsteRateDatumAktiv);
    if (m.ErsteRateDatumAktiv)
        edErsteRateDatum->SetAsDateTime(TDateTime(m.Rechnungsdatum.DatePart() + m.ErsteRateDatum_Rel));
    else
        edErsteRateDatum->clear();
    edRateAlleXMonate->SetAsLongint(m.RateAlleXMonate);
    edRateAlleXTage->SetAsLongint(m.RateAlleXTage);
    (m.ErsteRateIstRestbetrag ? rbErsteRateIstRest : rbLetzteRateIstRest)->setChecked(true);
    cbRateAmMonatsletzen->setChecked(m.RateAmMonatsletzten);
    cbRatenZuMonatsmitte->setChecked(m.RateZurMonatsmitte);
    cbRundungsdiffAufteilen->setChecked(m.RundungsdiffAufteilen);
    cbRatenManuell->setChecked(m.RatenManuell);
    // A single instalment below zero is enough for the red warning, for instance when the other
    // amounts add up to more than the total.
    bool negativ = false;
    for (int i = 0; i < m.RatenListe.Count(); ++i)
        negativ = negativ || m.RatenListe.GetItem(i)->Betrag < Currency();
    lbNegativRate->setVisible(negativ);
    ListeAnzeigen();
    // A present value the user entered must not be replaced by the calculated one, as the next
    // calculation starts from it.
    if (!BarWertIstFix)
        edBarwert->SetAsCurrency(m.WertAm(m.Rechnungsdatum));
    lbZinsInfo->setText(QStringLiteral("Barwert am %1 bei %2 % Zinsen:")
                            .arg(ratenDatum(m.Rechnungsdatum), FormatFloat(QStringLiteral("0"), m.Zinssatz.ToDouble())));
    lbRMZ->setText(QStringLiteral("RMZ: ") + ratenBetrag(-m.CalcRMZ(edBarwert->GetAsCurrency())));
    Freigeben();
}

// Builds the rows anew in the order of RatenListe, which deletes all former items.
void TfmRaten::ListeAnzeigen()
{
    const TRatenMgr& m = *RatenMgr();
    // Setting alignment and flags sends itemChanged, which would run ZelleGeaendert for rows that
    // nobody has edited.
    const QSignalBlocker block(vtvRaten);
    vtvRaten->clear();
    for (int i = 0; i < m.RatenListe.Count(); ++i) {
        const TRate* rate = m.RatenListe.GetItem(i);
        auto* item = new QTreeWidgetItem(vtvRaten, {QString::number(rate->Nummer()), ratenDatum(rate->Datum), ratenBetrag(rate->Betrag),
                                                   ratenBetrag(rate->Summe()),
                                                   rate->Fixiert ? QStringLiteral("FIX") : QString::number(rate->Mahnstufe)});
        for (int c : {0, 2, 3})
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        // Tree items are not editable unless told so. Fixed instalments stay locked even in manual
        // mode.
        if (m.RatenManuell && !rate->Fixiert)
            item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
}

// Derives everything from the manager and the calculator flag, so it can run after each display
// whatever was enabled before.
void TfmRaten::Freigeben()
{
    const TRatenMgr& m = *RatenMgr();
    cbRatenManuell->setEnabled(!m.IstStammdaten);
    for (QWidget* w : std::initializer_list<QWidget*> {edBarwert, edRechnungssumme, edRechnungsdatum, edNettoTage})
        w->setEnabled(fIstRatenRechner);
    // A caller can release the total outside the calculator through this dynamic property. If it
    // was never set, it reads as false.
    if (!fIstRatenRechner && property("RechnungssummeFrei").toBool())
        edRechnungssumme->setEnabled(true);
    QPalette p = vtvRaten->palette();
    p.setColor(QPalette::Base, m.RatenManuell ? QApplication::palette().color(QPalette::Base) : QColor(0xC0, 0xC0, 0xC0));
    vtvRaten->setPalette(p);
    // In manual mode the list is the input, so the fields that drive the calculation are locked.
    const bool frei = !m.RatenManuell;
    for (QWidget* w : std::initializer_list<QWidget*> {rbAnzahlRaten, rbRatenbetrag, edErsteRate, edErsteRateInProzent, edLetzteRate,
                                                      edLetzteRateInProzent, edRateAlleXMonate, edRateAlleXTage, cbRateAmMonatsletzen,
                                                      cbRatenZuMonatsmitte, cbRundungsdiffAufteilen, rbErsteRateIstRest,
                                                      rbLetzteRateIstRest, edZinsen})
        w->setEnabled(frei);
    // Number and amount of the instalments are never free together: the one not chosen is
    // calculated.
    edAnzahlRaten->setEnabled(frei && !m.AnzahlRatenIstVariabel);
    edRatenbetrag->setEnabled(frei && m.AnzahlRatenIstVariabel);
    edRateInProzent->setEnabled(frei && m.AnzahlRatenIstVariabel);
    edErsteRateDatum->setEnabled(frei && m.ErsteRateDatumAktiv);
    // With master data the first date can be switched on in the calculator alone.
    cbDatumErsteRateAktiv->setEnabled(frei && (!m.IstStammdaten || fIstRatenRechner));
    nbBezahlteUebernehmen->setVisible(m.BezahltListe.Count() > 0);
    ListenAktionen(vtvRaten->hasFocus() || m.RatenManuell);
}

// Outside manual mode the commands disappear from the context menu altogether; within it, the
// argument decides whether they can be used.
void TfmRaten::ListenAktionen(bool an)
{
    const bool manuell = RatenMgr()->RatenManuell;
    for (QAction* a : {miNeueRate, miRateLoeschen, miDatumAendern, miBetragAendern, miMahnstufeAendern}) {
        a->setEnabled(an && manuell);
        a->setVisible(manuell);
    }
}

// The manager's values are on screen before the base class shows the form.
void TfmRaten::FormShow()
{
    ListenAktionen(false);
    SetActiveControl(nbOk);
    SetMode(dmChange);
    Anzeigen();
    TFormBaseDetail::FormShow();
    // Runs once control is back in the event loop, so this focus comes after the one set during
    // showing. In manual mode, or with a fixed instalment amount, the number field is disabled and
    // the list gets the focus.
    QTimer::singleShot(0, this, [this] {
        if (edAnzahlRaten->isEnabled())
            edAnzahlRaten->setFocus();
        else
            vtvRaten->setFocus();
    });
}

// The rules for the plan itself are held by the manager; the form adds none.
void TfmRaten::Validate()
{
    TFormBaseDetail::Validate();
    RatenMgr()->Validate();
}

// F12 leaves the focus in the field, unlike a click on the button. Moving it by hand makes the
// field send editingFinished, and so its value reaches the manager before validation.
void TfmRaten::DoOk()
{
    // A field still being edited is taken over when it loses the focus.
    nbOk->setFocus();
    QApplication::processEvents();
    TFormBaseDetail::DoOk();
}

// The box already has its new state while the manager still has the old one, and comparing the two
// shows that manual mode is being left. Just this direction asks, since it loses manual entries.
// On a refusal the box is ticked again and the manager is unchanged.
void TfmRaten::cbRatenManuellClick()
{
    TRatenMgr& m = *RatenMgr();
    if (!cbRatenManuell->isChecked() && m.RatenManuell) {
        const QString frage = QStringLiteral("Es werden alle manuell vorgenommenen Änderungen überschrieben")
                              + (m.AnzMahnstufenNichtNull() > 0 ? QStringLiteral("\r\nund alle Mahnstufen auf Null gesetzt!") : QStringLiteral("!"))
                              + QStringLiteral("\r\n") + QStringLiteral("Wollen Sie das wirklich?");
        if (UiServices().MessageDlg(frage, mtConfirmation, mbYesNo, 0) != mrYes) {
            cbRatenManuell->setChecked(true);
            return;
        }
    }
    Uebernehmen();
    NeuBerechnen();
    Anzeigen();
}

// Called for columns 1, 2 and 4; number and running sum have no edit command. Fixed instalments
// lack the editable flag and are turned away here.
void TfmRaten::ZelleBearbeiten(int spalte)
{
    QTreeWidgetItem* item = vtvRaten->currentItem();
    if (!item || !RatenMgr()->RatenManuell || !(item->flags() & Qt::ItemIsEditable))
        return;
    // List commands and Esc stay off while the editor is open, until its closeEditor signal turns
    // them on again.
    ListenAktionen(false);
    miAbbrechen->setEnabled(false);
    vtvRaten->editItem(item, spalte);
}

// Writes one edited cell into the instalment of the same position. Text that is no valid date or
// amount changes nothing there, and the redisplay at the end brings the old value back.
void TfmRaten::ZelleGeaendert(QTreeWidgetItem* item, int spalte)
{
    TRatenMgr& m = *RatenMgr();
    const int i = vtvRaten->indexOfTopLevelItem(item);
    if (i < 0 || i >= m.RatenListe.Count())
        return;
    TRate* rate = m.RatenListe.GetItem(i);
    const QString text = item->text(spalte).trimmed();
    int neu = i;
    if (spalte == 1) {
        const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        if (d.isValid()) {
            rate->Datum = TDateTime::FromDate(d);
            // A new date can move the instalment, so its position is looked up again for the
            // selection. With dates 1 Jan, 1 Feb and 1 Mar, changing the first to 15 Feb moves it
            // from position 0 to 1.
            m.ResortByDate();
            neu = m.RatenListe.IndexOf(rate);
        }
    } else if (spalte == 2) {
        QString t = text;
        // The thousands separator has to go first. With German settings 1.234,50 becomes 1234,50
        // and then 1234.50; in the reverse order the new decimal point would be removed as well.
        t.remove(FormatSettings().ThousandSeparator);
        t.replace(FormatSettings().DecimalSeparator, u'.');
        Currency c;
        if (Currency::TryFromString(t, c))
            rate->Betrag = c;
        m.UpdateLetzteRateSumme0();
    } else if (spalte == 4) {
        bool ok = false;
        const int stufe = text.toInt(&ok);
        // Text that is not a whole number sets the level to 0 and does not keep the old one.
        rate->Mahnstufe = ok ? stufe : 0;
    }
    // Shown again after the editor closed: the item may not go away under it.
    QTimer::singleShot(0, this, [this, neu] {
        Anzeigen();
        if (QTreeWidgetItem* it = vtvRaten->topLevelItem(neu))
            vtvRaten->setCurrentItem(it);
    });
}

// Appends an instalment one month after the last one, or after the invoice date when the list is
// empty. Nothing is recalculated, and the user enters the amount in the new row.
void TfmRaten::miNeueRateClick()
{
    TRatenMgr& m = *RatenMgr();
    if (!m.RatenManuell)
        return;
    const TDateTime letzte = m.RatenListe.Count() > 0 ? m.RatenListe.GetItem(m.RatenListe.Count() - 1)->Datum : m.Rechnungsdatum;
    TRate* neu = m.RatenListe.Add();
    // A day the next month lacks is cut to its last one: 31 January leads to 28 or 29 February,
    // and the instalment after that to the same day in March.
    neu->Datum = TDateTime::FromDate(letzte.ToDate().addMonths(1));
    Anzeigen();
    vtvRaten->setCurrentItem(vtvRaten->topLevelItem(m.RatenListe.Count() - 1));
}

// Needs a selected row that is not fixed. The position is worked out before Uebernehmen, which
// clears the list and so deletes the item.
void TfmRaten::miRateLoeschenClick()
{
    TRatenMgr& m = *RatenMgr();
    QTreeWidgetItem* item = vtvRaten->currentItem();
    const int i = item ? vtvRaten->indexOfTopLevelItem(item) : -1;
    // At least one instalment stays, or two when a first or last amount is set. With a first
    // amount of 200, a list of three can shrink to two but no further.
    const int minimum = (m.ErsteRateBetrag != Currency() || m.LetzteRateBetrag != Currency()) ? 2 : 1;
    if (i < 0 || i >= m.RatenListe.Count() || m.RatenListe.Count() <= minimum || m.RatenListe.GetItem(i)->Fixiert)
        return;
    m.RatenListe.Remove(m.RatenListe.GetItem(i));
    Uebernehmen();
    NeuBerechnen();
    m.UpdateLetzteRateSumme0();
    Anzeigen();
}

// Uebernehmen comes first, since it would otherwise overwrite the first-date settings made below
// with those from the fields. No recalculation follows: the list is shown as the copy left it.
void TfmRaten::nbBezahlteUebernehmenClick()
{
    TRatenMgr& m = *RatenMgr();
    Uebernehmen();
    if (m.BezahltListe.Count() > 0) {
        const TDateTime letzte = m.BezahltListe.GetItem(m.BezahltListe.Count() - 1)->Datum;
        m.ErsteRateDatumAktiv = true;
        // The last entry is taken as the latest payment, so the list has to be in date order. A
        // payment 20 days after the invoice date with 30 net days gives 50, so the first
        // instalment is due 50 days after the invoice date.
        m.ErsteRateDatum_Rel = int32_t(std::lround(letzte.Value() - m.Rechnungsdatum.Value())) + m.RechnungsNettotage;
    }
    m.CopyBezahltListeToRatenListe();
    Anzeigen();
}

// Fills the calculator's own manager with a starting example: 1000 in 12 instalments, from today,
// with 30 net days. Without a form from EinzelfensterAnlegen, nothing is set or shown.
void RatenRechnerZeigen()
{
    TfmRaten* d = EinzelfensterAnlegen(ratenRechner());
    if (!d)
        return;
    TRatenMgr* m = d->RatenMgr();
    m->AnzahlRaten = 12;
    m->Rechnungsbetrag = Currency(1000);
    m->Rechnungsdatum = TDateTime::FromDate(UiServices().Now().date());
    m->RechnungsNettotage = 30;
    // Without a client or its home currency, the manager's currency text stays as it is.
    if (mandantInland && mandantInland->Waehrung_Inland())
        m->Rechnungswaehrung = mandantInland->Waehrung_Inland()->Bezeichnung;
    // Treating the plan as master data locks manual mode and makes Anzeigen grey whichever of
    // total and present value is calculated.
    m->IstStammdaten = true;
    // Calculated before SetIstRatenRechner, because that call already displays the plan.
    m->NeuBerechnen();
    d->SetIstRatenRechner(true);
    d->ShowData(dmChange);
}
