/*
 * Keeps a report's lines in memory while its detail form is open and writes them to the database
 * along with the report. The buttons change just the list in memory and mark the form dirty; the
 * tree is rebuilt from that list after each change, so a row's index in the tree is also its index
 * in the list. On saving, the report record goes first, then removed lines are deleted and the
 * remaining ones renumbered by their place. A separate browse form lists the reports by code and
 * name.
 */
#include "app/bwa/FEAGldBericht.h"

#include "datamodel/records/DMandantKlEAGldAuswertung.h"
#include "datamodel/records/DMandantKlEAGliederung.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

// ---------------------------------------------------------------- the lines

void TEABerichtZeilen::Laden(int32_t berichtID)
{
    // Both lists are cleared before the check for 0, so loading report 0 leaves an empty list and
    // no removals pending.
    Zeilen.clear();
    Entfernt.clear();
    if (berichtID == 0)
        return;
    std::vector<std::pair<int32_t, TEABerichtZeileEx>> gelesen;
    TBaseEAGldBerichtZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    // Walks the whole table and keeps the lines of this report. The stored number travels beside
    // the line just for sorting; afterwards the place in the list stands for it.
    for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next()) {
        if (z.fEAGldBericht_ID != berichtID)
            continue;
        TEABerichtZeileEx e;
        e.ID = z.fID;
        e.Wahl.EAGldAuswertung_ID = z.fEAGldAuswertung_ID;
        e.Wahl.EAGliederung_ID = z.fEAGliederung_ID;
        e.Wahl.FilterAktiv = z.fFilterAktiv;
        e.Wahl.Druck_Formular_ID = z.fDruck_Formular_ID;
        gelesen.emplace_back(int32_t(z.fSortierung), e);
    }
    // Lines with equal numbers stay in the order they were read.
    std::stable_sort(gelesen.begin(), gelesen.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [sort, e] : gelesen)
        Zeilen.push_back(e);
}

void TEABerichtZeilen::AlsNeu()
{
    // With ID 0, Speichern inserts each line instead of updating the record of the source report.
    for (TEABerichtZeileEx& z : Zeilen)
        z.ID = 0;
    // Pending removals name lines of the source report; if kept, saving the copy would delete them
    // there.
    Entfernt.clear();
}

void TEABerichtZeilen::Speichern(int32_t berichtID)
{
    // Positions z on the stored line and tells whether it exists; z can then be updated or
    // removed.
    const auto lesen = [](TBaseEAGldBerichtZeile& z, int32_t id) {
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyID(id);
        z.GetPB()->Curr();
        return z.GetPB()->status() == 0;
    };
    // Removed lines go first, which frees their numbers for the ones that stay.
    for (int32_t id : Entfernt) {
        TBaseEAGldBerichtZeile z;
        if (lesen(z, id))
            z.GetPB()->Remove();
    }
    Entfernt.clear();
    // Phase one: the stored lines step aside to numbers no line keeps.
    int32_t beiseite = 0;
    for (const TEABerichtZeileEx& e : Zeilen) {
        TBaseEAGldBerichtZeile z;
        if (e.ID != 0 && lesen(z, e.ID)) {
            z.fSortierung = --beiseite;
            z.GetPB()->Update();
        }
    }
    // Phase two: every line takes its place in the list.
    int32_t nr = 0;
    for (TEABerichtZeileEx& e : Zeilen) {
        TBaseEAGldBerichtZeile z;
        // A line with an ID whose record is gone is treated like a new one and inserted again.
        const bool vorhanden = e.ID != 0 && lesen(z, e.ID);
        if (!vorhanden)
            z.Init();
        z.fEAGldBericht_ID = berichtID;
        z.fSortierung = ++nr;
        z.fEAGldAuswertung_ID = e.Wahl.EAGldAuswertung_ID;
        z.fEAGliederung_ID = e.Wahl.EAGliederung_ID;
        z.fFilterAktiv = e.Wahl.FilterAktiv;
        z.fDruck_Formular_ID = e.Wahl.Druck_Formular_ID;
        if (vorhanden) {
            z.GetPB()->Update();
        } else {
            z.GetPB()->Insert();
            // The new ID goes back into the list, so a second save updates this record rather than
            // inserting another.
            e.ID = z.fID;
        }
    }
}

// Takes up to two lookups: an evaluation with a found compilation gives "compilation /
// evaluation"; without a compilation, or when it can't be read, the evaluation's own combined name
// is used.
QString TEABerichtZeilen::Text(const TEAGldBerichtZeileWahl& z)
{
    TEAGldAuswertung a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyID(z.EAGldAuswertung_ID);
    a.GetPB()->Curr();
    if (z.EAGldAuswertung_ID == 0 || a.GetPB()->status() != 0)
        return QStringLiteral("---");
    if (z.EAGliederung_ID != 0) {
        TBaseEAGliederung g;
        g.GetPB()->SetStatusFilter({4, 9});
        g.SetKeyID(z.EAGliederung_ID);
        g.GetPB()->Curr();
        if (g.GetPB()->status() == 0)
            return g.LBezeichnung().trimmed() + QStringLiteral(" / ") + a.LBezeichnung().trimmed();
    }
    return a.LCombBezeichnung().trimmed();
}

// ---------------------------------------------------------------- the report's detail

TfmEAGldBerichtD::TfmEAGldBerichtD(QWidget* owner) : TFormBaseCode(owner)
{
    setObjectName(QStringLiteral("fmEAGldBerichtD"));
    setWindowTitle(QStringLiteral("Bericht"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TEAGldBericht::StaticClass());
    auto* vl = new QVBoxLayout(pnClient);
    auto* f = new QFormLayout;
    vl->addLayout(f);
    edCode = StammTextFeld<TMkNumericEdit>(this, f, "Code", "edCode", "Code:", 9);
    edCode->SetDecimalLen(0);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "Bezeichnung:", 200);
    vl->addWidget(new QLabel(QStringLiteral("Kennzahlenauswertungen:"), pnClient));
    auto* h = new QHBoxLayout;
    vl->addLayout(h, 1);
    vtKennzahlen = new QTreeWidget(pnClient);
    vtKennzahlen->setObjectName(QStringLiteral("vtKennzahlen"));
    vtKennzahlen->setRootIsDecorated(false);
    vtKennzahlen->setHeaderHidden(true);
    h->addWidget(vtKennzahlen, 1);
    auto* knoepfe = new QVBoxLayout;
    h->addLayout(knoepfe);
    const auto knopf = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, pnClient);
        b->setObjectName(QString::fromLatin1(name));
        knoepfe->addWidget(b);
        return b;
    };
    nbNeu = knopf("nbNeu", QStringLiteral("Neu"));
    nbAendern = knopf("nbAendern", QStringLiteral("Ändern"));
    nbLoeschen = knopf("nbLoeschen", QStringLiteral("Löschen"));
    nbHoch = knopf("nbHoch", QStringLiteral("▲"));
    nbRunter = knopf("nbRunter", QStringLiteral("▼"));
    knoepfe->addStretch(1);
    ConnectGuarded(nbNeu, &QPushButton::clicked, [this] { nbNeuClick(); });
    ConnectGuarded(nbAendern, &QPushButton::clicked, [this] { nbAendernClick(); });
    ConnectGuarded(nbLoeschen, &QPushButton::clicked, [this] { nbLoeschenClick(); });
    ConnectGuarded(nbHoch, &QPushButton::clicked, [this] { nbHochClick(); });
    ConnectGuarded(nbRunter, &QPushButton::clicked, [this] { nbRunterClick(); });
    connect(vtKennzahlen, &QTreeWidget::itemActivated, this, [this] { Application().Guard(this, [this] { nbAendernClick(); }); });
    // Runs nachAnzeige after each refresh of the data source; it passes the event on to the base
    // form itself.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) { nachAnzeige(s); });
    activeControls->activeAtNew = edBezeichnung;
    activeControls->activeAtChange = edBezeichnung;
    resize(560, 420);
}

// Matches the line list to the record now shown, which also drops line changes not yet saved.
void TfmEAGldBerichtD::nachAnzeige(QObject* sender)
{
    TFormCustomDetail::dsDataSourceAfterRefresh(sender);
    auto* r = static_cast<TEAGldBericht*>(dsDataSource->GetDataRec());
    // A new report has no stored lines, so nothing is read for it.
    if (mode() == dmNew || mode() == dmNewAndGoBack)
        fZeilen = TEABerichtZeilen();
    else
        fZeilen.Laden(r->fID);
    // A copy gets lines of its own.
    if (mode() == dmModel)
        fZeilen.AlsNeu();
    listeZeigen(0);
}

// The wanted row is clamped to the list: after deleting the last of three lines, index 2 becomes
// 1. An empty list skips this, since clamp needs an upper bound not below the lower one, and
// disables changing and deleting.
void TfmEAGldBerichtD::listeZeigen(int auswahl)
{
    vtKennzahlen->clear();
    for (const TEABerichtZeileEx& z : fZeilen.Zeilen)
        new QTreeWidgetItem(vtKennzahlen, {TEABerichtZeilen::Text(z.Wahl)});
    const int n = vtKennzahlen->topLevelItemCount();
    if (n > 0)
        vtKennzahlen->setCurrentItem(vtKennzahlen->topLevelItem(std::clamp(auswahl, 0, n - 1)));
    nbAendern->setEnabled(n > 0);
    nbLoeschen->setEnabled(n > 0);
}

// The dialog works on its own copy, so cancelling leaves z as it was; with neu it starts from a
// blank line whatever z holds.
bool TfmEAGldBerichtD::zeileBearbeiten(TEAGldBerichtZeileWahl& z, bool neu)
{
    TfmEAGldBerichtZeileD d(this);
    d.SetItm(neu ? TEAGldBerichtZeileWahl() : z);
    if (d.ShowModal() != mrOk)
        return false;
    z = d.Itm();
    SetDirtyData(true);
    return true;
}

void TfmEAGldBerichtD::nbNeuClick()
{
    TEAGldBerichtZeileWahl z;
    if (!zeileBearbeiten(z, true))
        return;
    // ID 0 marks a line that has no record yet; Speichern gives it one.
    fZeilen.Zeilen.push_back({0, z});
    listeZeigen(int(fZeilen.Zeilen.size()) - 1);
}

void TfmEAGldBerichtD::nbAendernClick()
{
    // Without a current row the index is -1 and the click does nothing.
    const int i = vtKennzahlen->indexOfTopLevelItem(vtKennzahlen->currentItem());
    if (i < 0 || i >= int(fZeilen.Zeilen.size()))
        return;
    if (zeileBearbeiten(fZeilen.Zeilen[size_t(i)].Wahl, false))
        listeZeigen(i);
}

void TfmEAGldBerichtD::nbLoeschenClick()
{
    const int i = vtKennzahlen->indexOfTopLevelItem(vtKennzahlen->currentItem());
    if (i < 0 || i >= int(fZeilen.Zeilen.size()))
        return;
    // A line not yet saved has no record to delete, so dropping it from the list is enough.
    if (fZeilen.Zeilen[size_t(i)].ID != 0)
        fZeilen.Entfernt.push_back(fZeilen.Zeilen[size_t(i)].ID);
    fZeilen.Zeilen.erase(fZeilen.Zeilen.begin() + i);
    SetDirtyData(true);
    // The next line, or the previous one at the end.
    listeZeigen(i);
}

void TfmEAGldBerichtD::nbHochClick()
{
    const int i = vtKennzahlen->indexOfTopLevelItem(vtKennzahlen->currentItem());
    // Covers both no current row (-1) and the first line (0).
    if (i <= 0 || i >= int(fZeilen.Zeilen.size()))
        return;
    // The whole entry moves with its ID, so the line keeps its record and just gets another number
    // on saving.
    std::swap(fZeilen.Zeilen[size_t(i)], fZeilen.Zeilen[size_t(i - 1)]);
    SetDirtyData(true);
    listeZeigen(i - 1);
}

void TfmEAGldBerichtD::nbRunterClick()
{
    const int i = vtKennzahlen->indexOfTopLevelItem(vtKennzahlen->currentItem());
    // The last line has no successor to swap with: of three lines, index 2 stops here.
    if (i < 0 || i + 1 >= int(fZeilen.Zeilen.size()))
        return;
    std::swap(fZeilen.Zeilen[size_t(i)], fZeilen.Zeilen[size_t(i + 1)]);
    SetDirtyData(true);
    listeZeigen(i + 1);
}

void TfmEAGldBerichtD::Save()
{
    // Must come before the lines, as each line stores the report's ID, which is read from the
    // saved record.
    TFormBaseCode::Save();
    // The lines in the report's transaction.
    fZeilen.Speichern(static_cast<TEAGldBericht*>(dsDataSource->GetDataRec())->fID);
}

// ---------------------------------------------------------------- the list

TfmEAGldBerichtB::TfmEAGldBerichtB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmEAGldBerichtB"));
    setWindowTitle(QStringLiteral("Bericht"));
    // The same dictionary and record class as in the detail form, so both work on the same data.
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TEAGldBericht::StaticClass());
    lvData->AddColumn(QStringLiteral("Code"), 60, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 320, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->Loaded();
    resize(460, 320);
}
