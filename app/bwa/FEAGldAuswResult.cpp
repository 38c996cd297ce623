/*
 * Lets the user choose an evaluation, compute it for a period, adjust its formats, and print or
 * export it. Auswerten stores the chosen IDs and calls neuBerechnen, which hands the period from
 * the date edits to the result manager and has the tree reload. Leaving a date edit leads to
 * edAktBJBisExit, which corrects the period, fills the comparison years and recomputes if the
 * period changed. The window owns the manager; the tree and the output functions work on that same
 * object. FormShow preloads the balance cache before the first period check, because that check
 * looks up fiscal years in it.
 */
#include "app/bwa/FEAGldAuswResult.h"

#include "app/bwa/DatumFeld.h"
#include "app/bwa/FEAGldAuswSpalteD.h"

#include "app/bwa/EAGldAuswAusgabe.h"
#include "app/bwa/FEAGldAuswResultTree.h"
#include "app/bwa/FEAGldAuswertungB.h"
#include "app/bwa/FEAGldBerichtZeileD.h"
#include "app/structureeditors/FEAFormatierungD.h"

#include "app/balancecache/cache/SaldoCacheMgr.h"
#include "app/printing/StapelDruck.h"
#include "app/evaluation/EAGldAuswLinear.h"
#include "app/evaluation/EAGldAuswResultDruck.h"
#include "app/evaluation/EAGldAuswResult.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/services/PropCollector.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEAGldAuswertung.h"

#include "base/controls/CCtrls.h"
#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/DivUtils.h"

#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// An invalid date is written as a default TDateTime, so callers may pass the result of a failed
// lookup without testing it first.
void datumSetzen(TDateEdit* e, const QDate& d)
{
    e->SetAsDateTime(d.isValid() ? TDateTime::FromDate(d) : TDateTime());
}

// Gives null for an invalid date without asking the cache; callers also treat null as "no fiscal
// year holds this date".
const TSCBuchungsjahr* jahrVon(TSaldoCacheMgr& m, const QDate& d)
{
    return d.isValid() ? m.JahrByDate(TDateTime::FromDate(d)) : nullptr;
}

} // namespace

// Returns a reference so that opening, closing and destruction can all replace the entry. The
// QPointer turns null by itself once the window is destroyed, so it never dangles.
QPointer<TfmEAGldAuswResult>& TfmEAGldAuswResult::Aktuell()
{
    static QPointer<TfmEAGldAuswResult> offen;
    return offen;
}

// A second call raises the registered window with its present evaluation and period, and then the
// owner argument is ignored. A new window is registered before Show, so a call made while it is
// being shown already finds it.
TfmEAGldAuswResult* TfmEAGldAuswResult::Oeffnen(QWidget* owner)
{
    if (TfmEAGldAuswResult* f = Aktuell()) {
        f->Show();
        f->raise();
        f->activateWindow();
        return f;
    }
    auto* f = TFormBase::CreateForm<TfmEAGldAuswResult>(owner);
    Aktuell() = f;
    f->Show();
    f->raise();
    f->activateWindow();
    return f;
}

TfmEAGldAuswResult::TfmEAGldAuswResult(QWidget* owner)
    : TFormBase(owner)
    , fMgr(std::make_unique<TEAGldAuswResultMgr>())
{
    setObjectName(QStringLiteral("fmEAGldAuswResult"));
    SetCaption(QStringLiteral("Reporting/Ausdruck"));
    auto* layout = new QVBoxLayout(this);

    auto* auswahl = new QHBoxLayout;
    lbAuswertung = new QLabel(this);
    lbAuswertung->setObjectName(QStringLiteral("lbAuswertung"));
    nbSelect = new QPushButton(QStringLiteral("..."), this);
    nbAuswahl = new QPushButton(QStringLiteral("Auswahl"), this);
    nbDatenauswahl = new QPushButton(QStringLiteral("Datenauswahl"), this);
    auswahl->addWidget(lbAuswertung, 1);
    for (QPushButton* b : {nbSelect, nbAuswahl, nbDatenauswahl})
        auswahl->addWidget(b);
    layout->addLayout(auswahl);

    auto* perioden = new QGridLayout;
    // The edits are taken as references to pointers, because the lambda creates them and stores
    // them in the members passed in. Column 0 holds the label, 1 the from-date, 2 the to-date; the
    // check boxes are placed around these cells.
    const auto zeile = [&](int r, const QString& text, TDateEdit*& von, TDateEdit*& bis, const char* nv, const char* nb) {
        perioden->addWidget(new QLabel(text, this), r, 0);
        von = new TDateEdit(this);
        von->setObjectName(QString::fromLatin1(nv));
        bis = new TDateEdit(this);
        bis->setObjectName(QString::fromLatin1(nb));
        perioden->addWidget(von, r, 1);
        perioden->addWidget(bis, r, 2);
    };
    zeile(0, QStringLiteral("Aktuelles Jahr:"), edAktBJVon, edAktBJBis, "edAktBJVon", "edAktBJBis");
    zeile(1, QStringLiteral("Vorjahr 1:"), edVJ1Von, edVJ1Bis, "edVJ1Von", "edVJ1Bis");
    zeile(2, QStringLiteral("Vorjahr 2:"), edVJ2Von, edVJ2Bis, "edVJ2Von", "edVJ2Bis");
    zeile(3, QStringLiteral("Nächstes Jahr:"), edNJVon, edNJBis, "edNJVon", "edNJBis");
    // The to-date of the current year is the one edit left open. Its from-date is unlocked by
    // cbVonDatum, and the comparison rows are derived in edAktBJBisExit, so typing into them would
    // have no effect on the computation.
    for (TDateEdit* e : {edAktBJVon, edVJ1Von, edVJ1Bis, edVJ2Von, edVJ2Bis, edNJVon, edNJBis})
        e->setEnabled(false);
    cbKalenderjahr = new QCheckBox(QStringLiteral("nach Kalenderjahr"), this);
    cbVonDatum = new QCheckBox(QStringLiteral("Von-Monat änderbar"), this);
    cbFilter = new QCheckBox(QStringLiteral("Filter - Nullwerte nicht drucken"), this);
    cbDummySumme = new QCheckBox(QStringLiteral("Summenzeile"), this);
    cbDummySumme->setChecked(true);
    cbBezeichnungDrucken = new QCheckBox(QStringLiteral("Bez. der Auswertung drucken"), this);
    cbBezeichnungDrucken->setObjectName(QStringLiteral("cbBezeichnungDrucken"));
    cbBezeichnungDrucken->setChecked(true);
    perioden->addWidget(cbKalenderjahr, 0, 3);
    perioden->addWidget(cbVonDatum, 1, 3);
    perioden->addWidget(cbFilter, 2, 3);
    perioden->addWidget(cbDummySumme, 3, 3);
    perioden->addWidget(cbBezeichnungDrucken, 4, 3);
    cbDruckfilter = new QCheckBox(QStringLiteral("Druckfilter"), this);
    cbDruckfilter->setObjectName(QStringLiteral("cbDruckfilter"));
    cbFormatLevel = new QCheckBox(QStringLiteral("Formatlevel anzeigen"), this);
    cbFormatLevel->setObjectName(QStringLiteral("cbFormatLevel"));
    perioden->addWidget(cbDruckfilter, 4, 1);
    perioden->addWidget(cbFormatLevel, 4, 2);
    layout->addLayout(perioden);

    // The tree receives a plain pointer; the manager stays owned by the window, and the computed
    // result is read from that one object by the tree, the print and the export.
    frmEAGldAuswResultTree = new TfrmEAGldAuswResultTree(this);
    frmEAGldAuswResultTree->SetMgr(fMgr.get());
    frmEAGldAuswResultTree->SetUseDummies(true);
    layout->addWidget(frmEAGldAuswResultTree, 1);
    lbOhneZeile = new QLabel(this);
    lbOhneZeile->setObjectName(QStringLiteral("lbOhneZeile"));
    lbOhneZeile->setWordWrap(true);
    lbOhneZeile->setStyleSheet(QStringLiteral("color: #b00000;"));
    lbOhneZeile->hide();
    layout->addWidget(lbOhneZeile);
    // Each entry pairs a getter for saving with a setter for loading. Load has to come after the
    // check box and the tree exist, because the setters write straight into them, and after the
    // default check mark, so that a stored value wins over it.
    pcAll = std::make_unique<TPropCollector>(QStringLiteral("BWAReport"), true);
    pcAll->Add(QStringLiteral("cbBezeichnungDrucken"), [this] { return cbBezeichnungDrucken->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); },
               [this](const QString& v) { cbBezeichnungDrucken->setChecked(v == u'1'); });
    // A stored width outside what a screen can sensibly show is left out.
    pcAll->Add(QStringLiteral("BezSpalteWidth"), [this] { return QString::number(frmEAGldAuswResultTree->BezSpaltenBreite()); },
               [this](const QString& v) {
                   // Text that is not a number converts to 0 and so falls out at the lower bound.
                   // Both bounds are exclusive: 11 and 799 are accepted, 10 and 800 are not.
                   const int breite = v.toInt();
                   if (breite > 10 && breite < 800)
                       frmEAGldAuswResultTree->SetBezSpaltenBreite(breite);
               });
    pcAll->Load();

    auto* knoepfe = new QHBoxLayout;
    nbDruck = new QPushButton(QStringLiteral("Drucken"), this);
    nbExcelExport = new QPushButton(QStringLiteral("Export"), this);
    nbFormatSpeichern = new QPushButton(QStringLiteral("Ausw. Format. Speichern"), this);
    nbOk = new QPushButton(QStringLiteral("Schließen"), this);
    nbOk->setDefault(true);
    // The preview stays hidden, as in the delivered window; the year-end document needs no result.
    nbExcelOLE = new QPushButton(QStringLiteral("Vorschau"), this);
    nbExcelOLE->setObjectName(QStringLiteral("nbExcelOLE"));
    nbExcelOLE->hide();
    nbJahresabschluss = new QPushButton(QStringLiteral("Jahresabschluss"), this);
    nbJahresabschluss->setObjectName(QStringLiteral("nbJahresabschluss"));
    knoepfe->addStretch(1);
    for (QPushButton* b : {nbDruck, nbExcelExport, nbExcelOLE, nbJahresabschluss, nbFormatSpeichern, nbOk})
        knoepfe->addWidget(b);
    layout->addLayout(knoepfe);
    resize(900, 640);

    // The filter goes on these two edits alone. eventFilter casts its object to TDateEdit without
    // a check, so installing it on another kind of widget would break that cast.
    for (TDateEdit* e : {edAktBJVon, edAktBJBis})
        e->installEventFilter(this);
    ConnectGuarded(nbSelect, &QPushButton::clicked, [this] { nbSelectClick(); });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { Close(); });
    // The check boxes are connected to clicked, which Qt emits for user actions but not for
    // setChecked. Setting a box from code therefore does not start these handlers.
    ConnectGuarded(cbKalenderjahr, &QCheckBox::clicked, [this] { edAktBJBisExit(false); });
    // Locking the from-date again must also undo a start typed by hand: with the edit disabled,
    // the period check moves it back to the beginning of the year.
    ConnectGuarded(cbVonDatum, &QCheckBox::clicked, [this] {
        edAktBJVon->setEnabled(cbVonDatum->isChecked());
        if (!cbVonDatum->isChecked())
            edAktBJVonExit();
    });
    // The filter has to be set in the tree and in the manager alike, since display and output each
    // use their own setting. The tree is then refreshed with a new computation, unless Auswerten
    // is just changing the selection.
    ConnectGuarded(cbFilter, &QCheckBox::clicked, [this] {
        frmEAGldAuswResultTree->SetUseFilter(cbFilter->isChecked());
        fMgr->AusgabeUsesFilter = cbFilter->isChecked();
        if (fAntirekurs == 0)
            frmEAGldAuswResultTree->RefreshTree(true);
    });
    ConnectGuarded(cbDruckfilter, &QCheckBox::clicked, [this] { frmEAGldAuswResultTree->SetDruckFilter(cbDruckfilter->isChecked()); });
    ConnectGuarded(cbFormatLevel, &QCheckBox::clicked, [this] { frmEAGldAuswResultTree->SetMitFormatLevel(cbFormatLevel->isChecked()); });
    // The sum line is a matter of display, so the tree is refreshed without computing again.
    ConnectGuarded(cbDummySumme, &QCheckBox::clicked, [this] {
        frmEAGldAuswResultTree->SetUseDummies(cbDummySumme->isChecked());
        frmEAGldAuswResultTree->RefreshTree(false);
    });
    // The column dialog and the format sets come with their own parts.
    ConnectGuarded(nbAuswahl, &QPushButton::clicked, [this] { nbAuswahlClick(); });
    ConnectGuarded(nbDatenauswahl, &QPushButton::clicked, [this] { nbDatenauswahlClick(); });
    ConnectGuarded(nbFormatSpeichern, &QPushButton::clicked, [this] { nbFormatSpeichernClick(); });
    ConnectGuarded(nbExcelOLE, &QPushButton::clicked, [this] { nbExcelOLEClick(); });
    ConnectGuarded(nbJahresabschluss, &QPushButton::clicked, [] { EAGldAuswAusgabe::Jahresabschluss(); });
    ConnectGuarded(nbExcelExport, &QPushButton::clicked, [this] { nbExcelExportClick(); });
    ConnectGuarded(nbDruck, &QPushButton::clicked, [this] { nbDruckClick(); });
    QMenu* kopf = frmEAGldAuswResultTree->pmHeaderMenu;
    miFormatvorlage = kopf->addAction(QStringLiteral("Formatvorlage bearbeiten..."));
    miFormatvorlage->setObjectName(QStringLiteral("miFormatvorlage"));
    miCustomFormat = kopf->addAction(QStringLiteral("Benutzerdef. Format bearbeiten..."));
    miCustomFormat->setObjectName(QStringLiteral("miCustomFormat"));
    ConnectGuarded(miFormatvorlage, &QAction::triggered, [this] { SpaltenFormatvorlageBearbeiten(); });
    ConnectGuarded(miCustomFormat, &QAction::triggered, [this] { SpaltenCustomFormatBearbeiten(); });
    // A column's own format belongs to the evaluation that owns the columns, and to no
    // compilation shown over them.
    connect(kopf, &QMenu::aboutToShow, this,
            [this] { miCustomFormat->setEnabled(fAuswertungID != 0 && !spaltenAusAndererAuswertung() && fKennzID == 0); });
    QMenu* links = frmEAGldAuswResultTree->pmResultLeft;
    miZeileFormatvorlage = links->addAction(QStringLiteral("Formatvorlage bearbeiten..."));
    miZeileFormatvorlage->setObjectName(QStringLiteral("miZeileFormatvorlage"));
    miZeileFormat = links->addAction(QStringLiteral("Format (Auswertung) bearbeiten..."));
    miZeileFormat->setObjectName(QStringLiteral("miZeileFormat"));
    ConnectGuarded(miZeileFormatvorlage, &QAction::triggered, [this] { ZeilenFormatvorlageBearbeiten(); });
    ConnectGuarded(miZeileFormat, &QAction::triggered, [this] { ZeilenCustomFormatBearbeiten(); });
    // The template needs a line that belongs to a structure; the evaluation's own format also
    // needs an evaluation row behind that line and no compilation. The handlers test the line
    // again, since they can be called without the menu.
    connect(links, &QMenu::aboutToShow, this, [this] {
        TEAFormatFuer ff = effDaten;
        const TEAGldAuswResultRow* r = frmEAGldAuswResultTree->AktuelleZeile(ff);
        miZeileFormatvorlage->setEnabled(r && r->gld());
        miZeileFormat->setEnabled(r && r->gld() && r->AuswertungZeile && fKennzID == 0);
    });
    ButtonsEinstellen();
}

// Clears the entry only if it still names this window. After a close, Oeffnen may already have
// registered a new one, which must stay registered.
TfmEAGldAuswResult::~TfmEAGldAuswResult()
{
    if (Aktuell() == this)
        Aktuell() = nullptr;
}

void TfmEAGldAuswResult::FormShow()
{
    TFormBase::FormShow();
    {
        // Every evaluation reads the balances: they are loaded once, while the user sees why.
        WaitStart();
        // The guard ends the wait display even when the preload throws.
        const auto ende = qScopeGuard([] { WaitStop(); });
        WaitInit(int32_t(-1), int32_t(-1), QStringLiteral("Formelsammlung wird geladen..."));
        fMgr->CacheMgr()->PreLoad(true);
    }
    // Without a current fiscal year the edits keep what they have, and the period check below
    // copes with empty dates.
    if (AktBuchungsJahr) {
        datumSetzen(edAktBJVon, AktBuchungsJahr->LVon_Datum().ToDate());
        datumSetzen(edAktBJBis, AktBuchungsJahr->LBis_Datum().ToDate());
    }
    // Called with false because no edit was left, so there is no entered text to compare with. On
    // a fresh window this fills the comparison rows but computes nothing, since no evaluation is
    // chosen yet.
    edAktBJBisExit(false);
    ButtonsEinstellen();
}

// The tree is told first, so that it no longer draws while the window is being taken down. The
// profile is saved while the widgets its getters read still exist.
void TfmEAGldAuswResult::FormClose(TCloseAction& action)
{
    frmEAGldAuswResultTree->SetGoingDown(true);
    TFormBase::FormClose(action);
    TApplication::Instance().Guard(this, [this] { pcAll->Save(); });
    // The window is dropped here and not just in the destructor, so that from now on Oeffnen
    // creates a new one instead of raising the one being closed.
    if (Aktuell() == this)
        Aktuell() = nullptr;
    action = caFree;
}

// Remembers the text on entry and runs the period check on leaving. One fEnterText serves both
// edits because Qt sends FocusOut to the old widget before FocusIn to the new one. Events are
// passed on to the base class, so the edits still handle their focus normally.
bool TfmEAGldAuswResult::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn)
        fEnterText = static_cast<TDateEdit*>(o)->text();
    else if (e->type() == QEvent::FocusOut)
        TApplication::Instance().Guard(this, [&] {
            if (o == edAktBJBis)
                edAktBJBisExit(true);
            else
                edAktBJVonExit();
        });
    return TFormBase::eventFilter(o, e);
}

// A manager without a root has no result, so everything that outputs or changes one is locked.
// Must be called after each computation, including a failed one.
void TfmEAGldAuswResult::ButtonsEinstellen()
{
    const bool ergebnis = fMgr->Root() != nullptr;
    for (QPushButton* b : {nbExcelExport, nbDruck, nbDatenauswahl, nbExcelOLE})
        b->setEnabled(ergebnis);
    // The formats of a combination with a compilation are not the evaluation's own, nor are
    // those of an evaluation that follows a delivered template.
    nbFormatSpeichern->setEnabled(ergebnis && fKennzID == 0 && !auswertungVonVorbild());
}

// Fills the caller's record with the chosen evaluation. False means it could not be read, and then
// its fields must not be relied on; the two callers below answer that case differently.
bool TfmEAGldAuswResult::auswertungLesen(TEAGldAuswertung& a) const
{
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyID(fAuswertungID);
    a.GetPB()->Curr();
    return a.GetPB()->status() == 0;
}

// An unreadable record counts as having no template.
bool TfmEAGldAuswResult::auswertungVonVorbild() const
{
    TEAGldAuswertung a;
    return auswertungLesen(a) && !a.LBase_GUID().trimmed().isEmpty();
}

// An unreadable record counts as having foreign columns, which keeps the column's own format
// locked in the header menu.
bool TfmEAGldAuswResult::spaltenAusAndererAuswertung() const
{
    TEAGldAuswertung a;
    return !auswertungLesen(a) || a.fSpaltenAusGldAusw_ID != 0;
}

void TfmEAGldAuswResult::nbFormatSpeichernClick() { fMgr->SaveCustomEAFormatierungen(); }

// The editor works on a copy, so leaving it with anything but OK leaves the set untouched. The
// changes reach the set in memory only; storing them is up to the caller.
bool TfmEAGldAuswResult::FormatBearbeiten(TEAFormatMgr& set, int level, bool ohneCode, const QString& resultGUID)
{
    TEAFormatMgr kopie(set.FormatGruppe(), QStringLiteral("Format"));
    kopie.Assign(set);
    std::unique_ptr<TfmEAFormatierungD> f(TFormBase::CreateForm<TfmEAFormatierungD>());
    f->SetCaption(QStringLiteral("Formatierung"));
    f->SetMgr(&kopie);
    f->OhneCode = ohneCode;
    f->selectLevel = level;
    f->CurrResultGUID = resultGUID;
    f->SetTopLeftCenteredToMainForm();
    if (f->ShowData(dmChange) != mrOk)
        return false;
    // The options are taken over first; the record data follows only when the code was editable
    // and both sets have a record to copy between.
    set.Assign(kopie);
    // Code, matchcode and name go back with the options.
    if (!ohneCode && set.EAFormatierungEx() && kopie.EAFormatierungEx())
        set.EAFormatierungEx()->Rec()->CopyDataFrom(kopie.EAFormatierungEx()->Rec());
    return true;
}

// Header 0 is the description column, which the tree's own mapping does not cover, so its index
// comes from the manager. Other headers are translated from the displayed position to the engine's
// column.
int TfmEAGldAuswResult::geklickteSpalte() const
{
    const int spalte = frmEAGldAuswResultTree->HeaderKlickSpalte();
    return spalte == 0 ? fMgr->BezeichnungsSpalteIndex() : frmEAGldAuswResultTree->SpalteVon(spalte);
}

// The hash must be taken before the editor opens, because the set is changed in place and the old
// conditions are gone afterwards. The cache is invalidated before the refresh, or the tree would
// draw with the old formats.
void TfmEAGldAuswResult::nachFormatAenderung(const QString& bedingungenVorher, TEAFormatMgr& set)
{
    fMgr->InvalidateFormatCache();
    frmEAGldAuswResultTree->RefreshTree(set.BedingungenHash() != bedingungenVorher);
}

void TfmEAGldAuswResult::SpaltenFormatvorlageBearbeiten()
{
    TEAFormatMgr* set = fMgr->SpaltenEAFormatierung(geklickteSpalte());
    // The template is the predecessor in the column set's chain. No set, no predecessor, or one of
    // another type all give null here and end in the same message.
    auto* vorlage = set ? dynamic_cast<TEAFormatMgr*>(set->Vorgaenger()) : nullptr;
    if (!vorlage)
        throw Exception(QStringLiteral("Bei dieser Spalte ist keine Formatvorlage hinterlegt!"));
    const QString vorher = vorlage->BedingungenHash();
    if (!FormatBearbeiten(*vorlage, 1, false, QString()))
        return;
    // Storing comes before the refresh, so a failed save that throws leaves the display as it was.
    vorlageSpeichern(*vorlage);
    nachFormatAenderung(vorher, *vorlage);
}

// The edited values are already in the set when this runs. Skipping the save therefore affects the
// database, not what the window shows until the formats are loaded again.
void TfmEAGldAuswResult::vorlageSpeichern(TEAFormatMgr& vorlage)
{
    if (vorlage.EAFormatierungEx() && vorlage.EAFormatierungEx()->Rec()->LBase_GUID().trimmed().isEmpty())
        vorlage.SaveToDB();
}

// Takes two steps to the template: from the line's effective set to the row's stored set, and from
// there to its predecessor. The editor opens at the line's own format level, where the column
// variant always uses 1.
void TfmEAGldAuswResult::ZeilenFormatvorlageBearbeiten()
{
    TEAFormatFuer ff = effDaten;
    TEAGldAuswResultRow* r = frmEAGldAuswResultTree->AktuelleZeile(ff);
    if (!r || !r->gld())
        return;
    // The line's stored format lies under the set the engine made for it.
    TEAFormatMgr* set = r->GetFormatierung(ff);
    TEAFormatMgrBase* zeile = set ? set->VorgaengerRow() : nullptr;
    auto* vorlage = zeile ? dynamic_cast<TEAFormatMgr*>(zeile->Vorgaenger()) : nullptr;
    if (!vorlage)
        throw Exception(QStringLiteral("Bei dieser Auswertung ist keine Formatvorlage hinterlegt!"));
    const QString vorher = vorlage->BedingungenHash();
    if (!FormatBearbeiten(*vorlage, r->FormatLevel(), false, QString()))
        return;
    vorlageSpeichern(*vorlage);
    nachFormatAenderung(vorher, *vorlage);
}

void TfmEAGldAuswResult::ZeilenCustomFormatBearbeiten()
{
    TEAFormatFuer ff = effDaten;
    TEAGldAuswResultRow* r = frmEAGldAuswResultTree->AktuelleZeile(ff);
    if (!r || !r->gld() || !r->AuswertungZeile || fKennzID != 0)
        return;
    // The line's result GUID has priority; its own GUID serves when that one is empty. The editor
    // uses it to tie the format to this line.
    const QString guid = r->gld()->MyResultGUID.isEmpty() ? r->gld()->MyGUID() : r->gld()->MyResultGUID;
    TEAGldAuswZeileEx& zeile = *r->AuswertungZeile;
    if (!zeile.CustomFormat) {
        // The evaluation row gets a set of its own; the lines' sets chain over it from now on.
        zeile.CustomFormat = std::make_shared<TEAFormatMgr>(efgiCustomReihe, QStringLiteral("Custom Reihe"));
        zeile.CustomFormat->New();
        // The cached sets were chained while this row had no format, so they must be dropped for
        // the new set to take part.
        fMgr->ClearEAFormatierungCache();
    }
    TEAFormatMgr& custom = *zeile.CustomFormat;
    const QString vorher = custom.BedingungenHash();
    if (FormatBearbeiten(custom, 0, true, guid))
        nachFormatAenderung(vorher, custom);
}

// Expects an evaluation that owns its columns and no compilation, which the header menu ensures by
// enabling the item only then.
void TfmEAGldAuswResult::SpaltenCustomFormatBearbeiten()
{
    const int spalte = geklickteSpalte();
    // Covers a missing column (-1) as well as an index beyond the evaluation's columns; only the
    // columns in this list can carry a format of their own.
    if (spalte < 0 || spalte >= int(fMgr->Auswertung().Spalten.size()))
        return;
    TEAGldAuswSpalteEx& s = *fMgr->Auswertung().Spalten[size_t(spalte)];
    if (!s.CustomFormat) {
        // A column without a format of its own gets an empty one; the cached sets chain over it
        // from now on.
        s.CustomFormat = std::make_shared<TEAFormatMgr>(efgiCustomSpalte, QStringLiteral("CustomSpalten Format"));
        s.CustomFormat->New();
        fMgr->ClearEAFormatierungCache();
    }
    TEAFormatMgr& custom = *s.CustomFormat;
    // Taken after a missing set was created, so the comparison is between the empty set and the
    // edited one.
    const QString vorher = custom.BedingungenHash();
    if (FormatBearbeiten(custom, 1, true, QString()))
        nachFormatAenderung(vorher, custom);
}


// Picking from this list also drops a compilation: Auswerten is called with the evaluation alone,
// and its default for the compilation is 0. Cancelling, or accepting without a choice, leaves the
// present result standing.
bool TfmEAGldAuswResult::nbSelectClick()
{
    TfmEAGldAuswertungB browse(this);
    // A compilation's evaluation is a column definition, which this list never shows: the list
    // stands on the compilation instead.
    if (fKennzID != 0)
        browse.SetSelectGliederung(fKennzID);
    else if (fAuswertungID != 0)
        browse.SetSelectAuswertung(fAuswertungID);
    if (browse.exec() != QDialog::Accepted || browse.Auswahl() == 0)
        return false;
    Auswerten(browse.Auswahl());
    return true;
}

bool TfmEAGldAuswResult::nbAuswahlClick()
{
    TfmEAGldBerichtZeileD d(this);
    d.SetCaption(QStringLiteral("Auswertung Auswahl/Zusammenstellung"));
    TEAGldBerichtZeileWahl wahl;
    wahl.EAGldAuswertung_ID = fAuswertungID;
    wahl.EAGliederung_ID = fKennzID;
    wahl.FilterAktiv = fFilterAktiv;
    wahl.Druck_Formular_ID = fDruckFormularID;
    d.SetItm(wahl);
    if (d.ShowModal() != mrOk)
        return false;
    // Has to be set before Auswerten, which keeps this form when the dialog's selection decides
    // and otherwise replaces it with the evaluation's own.
    fDruckFormularID = d.Itm().Druck_Formular_ID;
    Auswerten(d.Itm().EAGldAuswertung_ID, d.Itm().EAGliederung_ID, true, d.Itm().FilterAktiv);
    return true;
}

void TfmEAGldAuswResult::Auswerten(int32_t auswertungID, int32_t kennzID, bool auswahlFilter, bool filterAktiv)
{
    // A row data selection belongs to the evaluation it was made for. Emptying it lets the next
    // load use the new evaluation's stored one.
    fOrigZeilenDaten.reset();
    fAuswertungID = auswertungID;
    fKennzID = kennzID;
    TEAGldAuswertung a;
    a.GetPB()->SetStatusFilter({4});
    a.SetKeyID(auswertungID);
    a.GetPB()->Curr();
    {
        // While the counter is above zero, the filter box's handler leaves the tree alone, because
        // neuBerechnen follows anyway. The guard lowers it again even if a read throws.
        ++fAntirekurs;
        const auto fertig = qScopeGuard([this] { --fAntirekurs; });
        const bool gefunden = a.GetPB()->status() == 0;
        // A compilation, or a selection without evaluation, filters as the selection says.
        const bool ausAuswahl = auswahlFilter && (kennzID != 0 || !gefunden);
        // Example: with auswahlFilter set, compilation 7 takes filterAktiv from the dialog, while
        // compilation 0 with a readable evaluation takes the filter stored in its record. If
        // nothing is found and the dialog does not decide, the filter is off and the print form is
        // 0.
        fFilterAktiv = ausAuswahl ? filterAktiv : gefunden && a.fFilterAktiv;
        if (!ausAuswahl)
            fDruckFormularID = gefunden ? int32_t(a.fDruck_Formular_ID) : 0;
        cbFilter->setChecked(fFilterAktiv);
        frmEAGldAuswResultTree->SetUseFilter(fFilterAktiv);
        fMgr->AusgabeUsesFilter = fFilterAktiv;
        QString text, kurz;
        // Builds a long text for the label and a short one for the check box. Position 3 named
        // "Kennzahlen" over evaluation "10 BWA" gives "3 Kennzahlen | 10 BWA" and "(3 | 10)". An
        // unreadable compilation simply adds no prefix.
        if (kennzID != 0) {
            TBaseEAGliederung g;
            g.GetPB()->SetStatusFilter({4, 9});
            g.SetKeyID(kennzID);
            g.GetPB()->Curr();
            if (g.GetPB()->status() == 0) {
                text = QString::number(g.fPosIndex) + QStringLiteral(" ") + g.LBezeichnung().trimmed() + QStringLiteral(" | ");
                kurz = QString::number(g.fPosIndex) + QStringLiteral(" | ");
            }
        }
        if (gefunden) {
            text += a.LCombCode() + QStringLiteral(" ") + a.LCombBezeichnung();
            kurz += a.LCombCode();
        }
        lbAuswertung->setText(text);
        cbBezeichnungDrucken->setText(QStringLiteral("Bez. der Auswertung drucken (") + kurz + u')');
    }
    // Cleared before computing, so that accounts of the previous evaluation are not left standing
    // if the computation throws.
    lbOhneZeile->clear();
    lbOhneZeile->hide();
    neuBerechnen();
    // A new evaluation or compilation: its basis is checked once, not on each recomputation.
    if (fAuswertungID != 0) {
        // Runs after neuBerechnen, because the tree must already hold the structures of the new
        // evaluation.
        const QStringList ohne = frmEAGldAuswResultTree->GliederungenPruefen();
        if (!ohne.isEmpty()) {
            lbOhneZeile->setText(QStringLiteral("Keiner Zeile der Gliederung zugeordnet und in der Auswertung nicht enthalten: ")
                                 + ohne.join(QStringLiteral(", ")));
            lbOhneZeile->show();
        }
    }
}

// Offers the selection in force as the starting point. Cancelling returns null and changes
// nothing; an accepted one lasts through later period changes until Auswerten is called again.
void TfmEAGldAuswResult::nbDatenauswahlClick()
{
    TEAGldAuswertungEx& a = fMgr->Auswertung();
    if (a.Zeilen.empty())
        return;
    // The selection stored with the evaluation's row, or that of a row without one: the year.
    const TEAGldAuswSpalteEx* von = fOrigZeilenDaten ? fOrigZeilenDaten.get() : a.OrigZeilenDaten.get();
    std::unique_ptr<TEAGldAuswSpalteEx> neu = TfrmEAGldAuswResultTree::ZeilenDatenWaehlen(this, fAuswertungID, von, true);
    if (!neu)
        return;
    fOrigZeilenDaten = std::move(neu);
    neuBerechnen();
}

QString TfmEAGldAuswResult::ExportDateiName() const
{
    return EAGldAuswAusgabe::ExportDateiName({frmEAGldAuswResultTree->lbCaption1->text(), frmEAGldAuswResultTree->lbCaption2->text(),
                                              frmEAGldAuswResultTree->lbCaption3->text()});
}

void TfmEAGldAuswResult::nbExcelExportClick()
{
    // The print filter is set on the tree, but the output receives just the manager. It must be
    // handed over before exporting; the preview and the print do the same.
    frmEAGldAuswResultTree->TransferDruckFilter();
    EAGldAuswAusgabe::Exportieren(*fMgr, {frmEAGldAuswResultTree->lbCaption1->text(), frmEAGldAuswResultTree->lbCaption2->text(),
                                          frmEAGldAuswResultTree->lbCaption3->text()});
}

QString TfmEAGldAuswResult::nbExcelOLEClick()
{
    frmEAGldAuswResultTree->TransferDruckFilter();
    return EAGldAuswAusgabe::Vorschau(*fMgr);
}

bool TfmEAGldAuswResult::nbDruckClick()
{
    frmEAGldAuswResultTree->TransferDruckFilter();
    return EAGldAuswAusgabe::Drucken(*fMgr, lbAuswertung->text(), DatumIn(edAktBJVon), DatumIn(edAktBJBis), fDruckFormularID,
                                     cbBezeichnungDrucken->isChecked(), true);
}

// Does nothing while no evaluation is chosen, so period changes may call it freely. The period and
// both date options must be in the manager before the load, which computes with them.
void TfmEAGldAuswResult::neuBerechnen()
{
    if (fAuswertungID == 0)
        return;
    WaitStart();
    try {
        fMgr->Aktuelles_Von_Datum = DatumIn(edAktBJVon);
        fMgr->SetAktuelles_Datum(DatumIn(edAktBJBis));
        fMgr->NachBuchungsjahr = !cbKalenderjahr->isChecked();
        fMgr->VonDatumOffen = cbVonDatum->isChecked();
        frmEAGldAuswResultTree->ReLoadFromDB(fAuswertungID, fKennzID, fOrigZeilenDaten.get());
        // The selection the load asked for is the one later computations start from: as it was
        // given, not that of a row its widening made.
        const TEAGldAuswertungEx& a = fMgr->Auswertung();
        if (!fOrigZeilenDaten && !a.Zeilen.empty() && a.OrigZeilenDaten)
            fOrigZeilenDaten = std::make_unique<TEAGldAuswSpalteEx>(*a.OrigZeilenDaten);
    } catch (...) {
        // A failed load may leave no result behind, so the buttons are adjusted on this path too
        // before the error goes on to the caller.
        WaitStop();
        ButtonsEinstellen();
        throw;
    }
    WaitStop();
    ButtonsEinstellen();
}

void TfmEAGldAuswResult::edAktBJVonExit()
{
    // The texts are compared after the period check, since it may rewrite or swap the dates; what
    // counts is the date that finally stands in the edit.
    const QString vorher = fEnterText;
    edAktBJBisExit(false);
    if (edAktBJVon->text() != vorher) {
        fVonHasChanged = true;
        neuBerechnen();
        fVonHasChanged = false;
    }
}

// Corrects the period, passes it to the manager, fills the comparison rows and then decides
// whether to compute. With sender set, an unchanged to-date ends it at once, so merely tabbing
// through the edit costs nothing.
void TfmEAGldAuswResult::edAktBJBisExit(bool sender)
{
    if (sender && edAktBJBis->text() == fEnterText)
        return;
    // The tree shows nothing of a period half worked out; it draws again when this ends.
    frmEAGldAuswResultTree->SetGoingDown(true);
    const auto weiter = qScopeGuard([this] { frmEAGldAuswResultTree->SetGoingDown(false); });
    TSaldoCacheMgr& cache = *fMgr->CacheMgr();
    QDate von = DatumIn(edAktBJVon), bis = DatumIn(edAktBJBis);
    // The start is derived when the user may not edit it, and also when an editable one is empty.
    const bool vonFest = !edAktBJVon->isEnabled() || !von.isValid();
    if (const TSCBuchungsjahr* j = jahrVon(cache, bis)) {
        if (vonFest) {
            // Example: in a fiscal year from 1 July 2023 to 30 June 2024, the to-date 31 March
            // 2024 gives the start 1 July 2023, or 1 January 2024 by calendar year.
            const QDate anfang = cbKalenderjahr->isChecked() ? QDate(bis.year(), 1, 1) : j->Von.ToDate();
            if (von != anfang) {
                von = anfang;
                fVonHasChanged = true;
            }
        }
    } else if (const TSCBuchungsjahr* v = jahrVon(cache, von))
        bis = v->Bis.ToDate();
    else if (AktBuchungsJahr)
        bis = AktBuchungsJahr->LBis_Datum().ToDate();
    // A start typed after the end is accepted by exchanging the two: 1 May to 31 March becomes 31
    // March to 1 May. This has to happen before the edits and the manager receive the dates.
    if (von.isValid() && bis.isValid() && von > bis)
        std::swap(von, bis);
    datumSetzen(edAktBJVon, von);
    datumSetzen(edAktBJBis, bis);

    fMgr->Aktuelles_Von_Datum = von;
    fMgr->SetAktuelles_Datum(bis);
    // An empty to-date is not passed to the cache. Both bounds are the same day, as only the year
    // around the to-date is wanted here.
    if (bis.isValid()) {
        WaitStart();
        const auto ende = qScopeGuard([] { WaitStop(); });
        cache.PreLoadBJ(TDateTime::FromDate(bis), TDateTime::FromDate(bis), true);
    }
    fMgr->NachBuchungsjahr = !cbKalenderjahr->isChecked();
    fMgr->VonDatumOffen = cbVonDatum->isChecked();

    // The comparison rows: the fiscal years around the current one, or calendar
    // years.
    const std::pair<int, std::pair<TDateEdit*, TDateEdit*>> vergleiche[]
        = {{1, {edNJVon, edNJBis}}, {-1, {edVJ1Von, edVJ1Bis}}, {-2, {edVJ2Von, edVJ2Bis}}};
    std::vector<TSCBuchungsjahr> jahre = cache.Jahre();
    // Sorted by start, so that a neighbouring index is a neighbouring fiscal year. The list is a
    // copy, which is why the current year is found in it by ID and not by pointer.
    std::sort(jahre.begin(), jahre.end(), [](const auto& a, const auto& b) { return a.Von < b.Von; });
    // Looked up anew, because the to-date may have been replaced or swapped above. If no year
    // holds it, index stays -1 and the fiscal comparison rows are emptied.
    const TSCBuchungsjahr* aktuell = jahrVon(cache, bis);
    int index = -1;
    for (size_t i = 0; aktuell && i < jahre.size(); ++i)
        if (jahre[i].ID == aktuell->ID)
            index = int(i);
    for (const auto& [rel, felder] : vergleiche) {
        QDate v, b;
        if (cbKalenderjahr->isChecked()) {
            // Cuts a date to the first of its month, 15 May 2023 to 1 May 2023, and leaves an
            // invalid one invalid.
            const auto ersterTag = [](const QDate& d) { return d.isValid() ? QDate(d.year(), d.month(), 1) : QDate(); };
            v = ersterTag(cache.CalcRelDatum(TDateTime::FromDate(von), rel, false, true).ToDate());
            b = ersterTag(cache.CalcRelDatum(TDateTime::FromDate(bis), rel, false, false).ToDate());
        } else if (index >= 0 && index + rel >= 0 && index + rel < int(jahre.size())) {
            // A start chosen by hand is shifted along with the period; otherwise the neighbouring
            // year's own beginning is used. The end is worked out only when there is a valid
            // start.
            v = cbVonDatum->isChecked() ? cache.CalcRelDatum(TDateTime::FromDate(von), rel, true, true).ToDate()
                                        : jahre[size_t(index + rel)].Von.ToDate();
            if (v.isValid())
                b = cache.CalcRelDatum(TDateTime::FromDate(bis), rel, true, false).ToDate();
        }
        datumSetzen(felder.first, v);
        datumSetzen(felder.second, b);
    }
    // The to-date is compared again after the corrections. If an entry fell back to the date that
    // stood there before, nothing is computed. A start moved by this check does compute, even when
    // no edit was left.
    if ((sender && edAktBJBis->text() != fEnterText) || fVonHasChanged)
        neuBerechnen();
    fVonHasChanged = false;
}
