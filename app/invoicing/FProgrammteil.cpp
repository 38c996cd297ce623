/*
 * Lets the user maintain the hierarchy of programme parts in a tree window with a small edit
 * dialog, and lists customers' programmes in a read-only table. The tree keeps only the ID of a
 * part in each node; a command reads the part afresh by that ID, passes a copy to the dialog or
 * the ID to the functions of Programmteile, and then rebuilds the tree or relabels the node. The
 * dialog works on its own record and writes it in a transaction. The table computes its cell texts
 * by column number and can be narrowed to the versions of one programme, which changes the keys it
 * offers.
 */
#include "app/invoicing/FProgrammteil.h"

#include "app/mainwindow/FMainFibu.h"

#include "datamodel/services/InTransaction.h"

#include "base/forms/FormBaseUtils.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccPB.h"

#include <climits>

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Item data role under which each tree node carries the ID of its part; gewaehlteID and
// knotenMitID read it from column 0.
constexpr int kIdRolle = Qt::UserRole + 1;

// Reads the part by its ID into a record the caller owns. Any status other than 0 after the read
// gives nullptr, so callers must test the result; the tree commands then simply end, also when a
// part on display has gone from the table.
std::unique_ptr<TProgrammteil> teilKopie(int32_t id)
{
    auto t = std::make_unique<TProgrammteil>();
    t->GetPB()->SetStatusFilter({4});
    t->SetKeyID(id);
    t->GetPB()->Curr();
    if (t->GetPB()->status() != 0)
        return nullptr;
    return t;
}

// Depth-first search that starts with k itself, so a top-level item can be the hit. Returns
// nullptr when the ID is nowhere below.
QTreeWidgetItem* knotenMitID(QTreeWidgetItem* k, int32_t id)
{
    if (k->data(0, kIdRolle).toInt() == id)
        return k;
    for (int i = 0; i < k->childCount(); ++i)
        if (QTreeWidgetItem* t = knotenMitID(k->child(i), id))
            return t;
    return nullptr;
}

// Sets k and all its descendants, not just the direct children; otherwise an opened node would
// still show closed branches.
void alleKlappen(QTreeWidgetItem* k, bool auf)
{
    k->setExpanded(auf);
    for (int i = 0; i < k->childCount(); ++i)
        alleKlappen(k->child(i), auf);
}

} // namespace

// ---------------------------------------------------------------- detail

TfmProgrammteilD::TfmProgrammteilD(QWidget* owner) : TFormBaseDetail(owner), fTeil(std::make_unique<TProgrammteil>())
{
    setObjectName(QStringLiteral("fmProgrammteilD"));
    setWindowTitle(QStringLiteral("Gruppe"));
    SetSaveCaption(windowTitle());
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    edMatchcode = new QLineEdit(this);
    edMatchcode->setObjectName(QStringLiteral("edMatchcode"));
    edMatchcode->setMaxLength(15);
    // the match code is kept in upper case as it is typed
    connect(edMatchcode, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText puts the cursor at the end, so its position is saved and restored: typing "b"
        // into "AC" after the A leaves the cursor at 2, between B and C, not at 3. The signal is
        // textEdited because setText does not emit it, so the handler does not call itself.
        const int pos = edMatchcode->cursorPosition();
        edMatchcode->setText(t.toUpper());
        edMatchcode->setCursorPosition(pos);
    });
    auto* l1 = new QLabel(QStringLiteral("&Matchcode:"), this);
    l1->setBuddy(edMatchcode);
    f->addRow(l1, edMatchcode);
    edBezeichnung = new QLineEdit(this);
    edBezeichnung->setObjectName(QStringLiteral("edBezeichnung"));
    edBezeichnung->setMaxLength(40);
    auto* l2 = new QLabel(QStringLiteral("&Bezeichnung:"), this);
    l2->setBuddy(edBezeichnung);
    f->addRow(l2, edBezeichnung);
    v->addLayout(f);
    auto* unten = new QHBoxLayout;
    unten->addStretch(1);
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbAbbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
    unten->addWidget(nbOk);
    unten->addWidget(nbAbbrechen);
    v->addLayout(unten);
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    auto* speichern = new QAction(QStringLiteral("Speichern"), this);
    speichern->setObjectName(QStringLiteral("miSave"));
    speichern->setShortcut(Qt::Key_F12);
    addAction(speichern);
    ConnectGuarded(speichern, &QAction::triggered, [this] { DoOk(); });
    auto* abbrechen = new QAction(QStringLiteral("Abbrechen"), this);
    abbrechen->setObjectName(QStringLiteral("miCancel"));
    abbrechen->setShortcut(Qt::Key_Escape);
    addAction(abbrechen);
    ConnectGuarded(abbrechen, &QAction::triggered, [this] { DoCancel(); });
    ConnectGuarded(nbAbbrechen, &QPushButton::clicked, [this] { DoCancel(); });
    activeControls->activeAtNew = edMatchcode;
    activeControls->activeAtChange = edBezeichnung;
    resize(380, 130);
}

// Prepares the dialog for a new part below the given one. The parent is copied, so the caller's
// record need not outlive the call.
void TfmProgrammteilD::SetFuerVorgaenger(const TProgrammteil& vorgaenger)
{
    FuerVorgaenger = std::make_unique<TProgrammteil>();
    FuerVorgaenger->Assign(const_cast<TProgrammteil*>(&vorgaenger));
    // The reset comes before the parent ID and the sort value are set, so that these two stay in
    // the record.
    fTeil->ReInit();
    fTeil->fVorgaenger_ID = FuerVorgaenger->fID;
    fTeil->fSortierung = FuerVorgaenger->NextSort();
}

// The copy includes fID, and a value other than 0 there makes Save update the stored part instead
// of inserting one.
void TfmProgrammteilD::SetTeil(const TProgrammteil& teil) { fTeil->Assign(const_cast<TProgrammteil*>(&teil)); }

void TfmProgrammteilD::Load()
{
    edMatchcode->setText(fTeil->LMatchcode().trimmed());
    edBezeichnung->setText(fTeil->LBezeichnung().trimmed());
}

// Only the match code is required, and blanks alone count as empty; the designation may stay
// empty. The focus is set before the throw, as nothing after it runs.
void TfmProgrammteilD::Validate()
{
    if (edMatchcode->text().trimmed().isEmpty()) {
        SetActiveControl(edMatchcode);
        throw EValidationViolation(QStringLiteral("Matchcode eingeben!"));
    }
}

void TfmProgrammteilD::Save()
{
    fTeil->SMatchcode(edMatchcode->text().trimmed().toUpper());
    fTeil->SBezeichnung(edBezeichnung->text().trimmed());
    // Reading the stored part again and updating it happen in one transaction. Taking over just
    // the two edited fields keeps a parent or sort value that was changed while the dialog was
    // open.
    RunInTransaction([this] {
        if (fTeil->fID == 0) {
            fTeil->GetPB()->Insert();
            return;
        }
        // the part as stored now, with the two fields of the form
        auto gespeichert = teilKopie(fTeil->fID);
        // The part was deleted while the dialog was open; the exception leaves the transaction
        // without an update.
        if (!gespeichert)
            throw EValidationViolation(QStringLiteral("Der Programmteil existiert nicht mehr."));
        gespeichert->SMatchcode(fTeil->LMatchcode());
        gespeichert->SBezeichnung(fTeil->LBezeichnung());
        gespeichert->GetPB()->Update();
        // Callers read the result through Teil(), so it takes over the whole stored record, not
        // only the two fields.
        fTeil->Assign(gespeichert.get());
    });
}

// ---------------------------------------------------------------- tree

QPointer<TfmProgrammteilTree>& TfmProgrammteilTree::Offen()
{
    // A QPointer turns null by itself when the window is destroyed, so it does not dangle. It is
    // returned by reference because Zeigen and the destructor assign to it.
    static QPointer<TfmProgrammteilTree> offen;
    return offen;
}

TfmProgrammteilTree* TfmProgrammteilTree::Zeigen(TfmMainFibu* main)
{
    TfmProgrammteilTree* f = Offen();
    // Only a new window is registered and made an MDI child; showing and recycling happen on both
    // paths.
    if (!f) {
        f = new TfmProgrammteilTree(main);
        Offen() = f;
        f->MakeMDIChild();
    }
    f->Show();
    TFormBaseRecycler::Recycle(f);
    return f;
}

TfmProgrammteilTree::TfmProgrammteilTree(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmProgrammteilTree"));
    setWindowTitle(QStringLiteral("Gruppen"));
    auto* v = new QVBoxLayout(this);
    tvGruppe = new QTreeWidget(this);
    tvGruppe->setObjectName(QStringLiteral("tvGruppe"));
    tvGruppe->setHeaderHidden(true);
    tvGruppe->setContextMenuPolicy(Qt::ActionsContextMenu);
    v->addWidget(tvGruppe, 1);
    const auto aktion = [this](const char* name, const QString& text, const QKeySequence& taste) {
        auto* a = new QAction(text, tvGruppe);
        a->setObjectName(QString::fromLatin1(name));
        // "Auswählen" comes without a key here; FormShow gives it Return in selection mode.
        if (!taste.isEmpty())
            a->setShortcut(taste);
        // The keys work only while the focus is in the tree, so Insert or Delete pressed elsewhere
        // in the main window does not reach these commands.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        tvGruppe->addAction(a);
        return a;
    };
    acNeu = aktion("miNeu", QStringLiteral("&Neu..."), QKeySequence(Qt::Key_Insert));
    // Ctrl+Ä: the key German keyboards put where the virtual-key code 222 lies
    acAendern = aktion("miAendern", QStringLiteral("&Ändern"), QKeySequence(Qt::CTRL | Qt::Key_Adiaeresis));
    acLoeschenAlle = aktion("miLoeschenAlle", QStringLiteral("Löschen (&Alle)"), QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    acLoeschen = aktion("miLoeschen", QStringLiteral("&Löschen"), QKeySequence(Qt::Key_Delete));
    acAuswaehlen = aktion("miAuswaehlen", QStringLiteral("Aus&wähle"), QKeySequence());
    acOben = aktion("miOben", QStringLiteral("nach &Oben"), QKeySequence(Qt::CTRL | Qt::Key_O));
    acUnten = aktion("miUnten", QStringLiteral("nach &Unten"), QKeySequence(Qt::CTRL | Qt::Key_U));
    acAufklappen = aktion("miAufklappen", QStringLiteral("Alle Aus&klappen"), QKeySequence(Qt::CTRL | Qt::Key_A));
    acZuklappen = aktion("miZuklappen", QStringLiteral("Alle &Zuklappen"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    ConnectGuarded(acNeu, &QAction::triggered, [this] { neu(); });
    ConnectGuarded(acAendern, &QAction::triggered, [this] { aendern(); });
    ConnectGuarded(acLoeschenAlle, &QAction::triggered, [this] { loeschen(true); });
    ConnectGuarded(acLoeschen, &QAction::triggered, [this] { loeschen(false); });
    ConnectGuarded(acAuswaehlen, &QAction::triggered, [this] { auswaehlen(); });
    ConnectGuarded(acOben, &QAction::triggered, [this] { verschieben(-1); });
    ConnectGuarded(acUnten, &QAction::triggered, [this] { verschieben(1); });
    ConnectGuarded(acAufklappen, &QAction::triggered, [this] { klappen(true); });
    ConnectGuarded(acZuklappen, &QAction::triggered, [this] { klappen(false); });
    connect(tvGruppe, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) {
        // FormShow enables this action in selection mode only; in the normal window a double click
        // starts no command of this form.
        if (acAuswaehlen->isEnabled())
            Application().Guard(this, [this] { auswaehlen(); });
    });
    resize(360, 420);
}

TfmProgrammteilTree::~TfmProgrammteilTree()
{
    // Only the registered window clears the entry. A tree created directly, for instance for a
    // selection, must not unregister the one that Zeigen opened.
    if (Offen() == this)
        Offen() = nullptr;
}

// Reads forSelection, which therefore has to be set before the window is shown.
void TfmProgrammteilTree::FormShow()
{
    TFormBase::FormShow();
    // selection mode offers "Aus&wähle" on Enter; otherwise Enter changes the part
    acAuswaehlen->setEnabled(forSelection);
    acAuswaehlen->setVisible(forSelection);
    // Return belongs to just one of the two actions at a time. Qt treats a key shared by two
    // enabled actions as ambiguous and triggers neither.
    acAuswaehlen->setShortcut(forSelection ? QKeySequence(Qt::Key_Return) : QKeySequence());
    // setShortcuts replaces the whole list, so Ctrl+Ä has to be named again in both cases.
    acAendern->setShortcuts(forSelection ? QList<QKeySequence> {QKeySequence(Qt::CTRL | Qt::Key_Adiaeresis)}
                                         : QList<QKeySequence> {QKeySequence(Qt::CTRL | Qt::Key_Adiaeresis),
                                                                QKeySequence(Qt::Key_Return)});
    Application().Guard(this, [this] {
        Aufbauen();
        // Aufbauen opens just the root and the path to the selected part; for a selection the
        // whole tree is opened.
        if (forSelection && tvGruppe->topLevelItemCount() > 0)
            alleKlappen(tvGruppe->topLevelItem(0), true);
    });
}

// Rebuilds all nodes and selects the former part again, or the root if none was selected. Other
// branches the user had opened are closed afterwards.
void TfmProgrammteilTree::Aufbauen()
{
    // Must be read before clear(), which deletes the items and with them the current one.
    const int32_t gewaehlt = gewaehlteID();
    tvGruppe->clear();
    const int32_t rootID = Programmteile::RootSicherstellen();
    auto root = teilKopie(rootID);
    if (!root)
        return;
    auto* k = new QTreeWidgetItem(tvGruppe, {root->LBezeichnung().trimmed()});
    k->setData(0, kIdRolle, rootID);
    kinderAnhaengen(k, rootID);
    k->setExpanded(true);
    auswahlZeigen(gewaehlt ? gewaehlt : rootID);
}

// Recurses until a part has no children, in the order in which Kinder returns them. It relies on
// the parent links forming no circle, or it would not end.
void TfmProgrammteilTree::kinderAnhaengen(QTreeWidgetItem* knoten, int32_t id)
{
    for (const auto& kind : Programmteile::Kinder(id)) {
        auto* k = new QTreeWidgetItem(knoten, {kind->LBezeichnung().trimmed()});
        k->setData(0, kIdRolle, int(kind->fID));
        kinderAnhaengen(k, kind->fID);
    }
}

// 0 means that no node is selected; verschieben and Aufbauen test for it.
int32_t TfmProgrammteilTree::gewaehlteID() const
{
    QTreeWidgetItem* k = tvGruppe->currentItem();
    return k ? k->data(0, kIdRolle).toInt() : 0;
}

// Opens every ancestor of the node so that the selection is visible. An ID that is not in the tree
// leaves the current selection as it is.
void TfmProgrammteilTree::auswahlZeigen(int32_t id)
{
    for (int i = 0; i < tvGruppe->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* k = knotenMitID(tvGruppe->topLevelItem(i), id)) {
            for (QTreeWidgetItem* p = k->parent(); p; p = p->parent())
                p->setExpanded(true);
            tvGruppe->setCurrentItem(k);
            return;
        }
}

// The new part goes below the selected one. After OK the tree is rebuilt, and the inserted
// record's ID is used to find its node.
void TfmProgrammteilTree::neu()
{
    auto vater = teilKopie(gewaehlteID());
    if (!vater)
        return;
    TfmProgrammteilD d(this);
    d.SetFuerVorgaenger(*vater);
    if (d.ShowData(dmNewAndGoBack) != mrOk)
        return;
    const int32_t id = d.Teil().fID;
    Aufbauen();
    auswahlZeigen(id);
}

void TfmProgrammteilTree::aendern()
{
    auto teil = teilKopie(gewaehlteID());
    if (!teil)
        return;
    TfmProgrammteilD d(this);
    d.SetTeil(*teil);
    if (d.ShowData(dmChange) != mrOk)
        return;
    // The dialog changes neither parent nor sort value, so a new node text is enough and the
    // opened branches stay as they are.
    if (QTreeWidgetItem* k = tvGruppe->currentItem())
        k->setText(0, d.Teil().LBezeichnung().trimmed());
}

void TfmProgrammteilTree::loeschen(bool alle)
{
    const int32_t id = gewaehlteID();
    auto teil = teilKopie(id);
    if (!teil)
        return;
    // Parent ID 0 marks the root, which neither way of deleting may remove.
    if (teil->fVorgaenger_ID == 0)
        throw EValidationViolation(QStringLiteral("Der oberste Programmteil kann nicht gelöscht werden!"));
    const int32_t vater = teil->fVorgaenger_ID;
    if (alle)
        Programmteile::LoeschenMitNachfolgern(id);
    else
        Programmteile::LoeschenEinzeln(id);
    // Without this Aufbauen would look for the deleted part again. With no selection it takes the
    // root, and the parent is selected after that.
    tvGruppe->setCurrentItem(nullptr);
    Aufbauen();
    auswahlZeigen(vater);
}

// The direction is -1 for up and 1 for down. When Verschieben reports false, the tree is left
// untouched.
void TfmProgrammteilTree::verschieben(int richtung)
{
    const int32_t id = gewaehlteID();
    if (id == 0 || !Programmteile::Verschieben(id, richtung))
        return;
    Aufbauen();
    auswahlZeigen(id);
}

// Acts on the selected node and what lies below it, so the whole tree is affected only when the
// root is selected.
void TfmProgrammteilTree::klappen(bool auf)
{
    if (QTreeWidgetItem* k = tvGruppe->currentItem())
        alleKlappen(k, auf);
}

void TfmProgrammteilTree::auswaehlen()
{
    auto teil = teilKopie(gewaehlteID());
    if (!teil)
        return;
    // The record is handed over before the modal result is set, so the caller finds it once the
    // dialog ends. If the part could not be read, the window stays open.
    CreatedSelectedRecord = std::move(teil);
    SetModalResult(mrOk);
}

// ---------------------------------------------------------------- all programmes

namespace {
// Picks the text at an ordinal from a list separated by "|". In "-|S|L|T|B|R|A|" ordinal 0 gives
// "-" and 2 gives "L"; 7 is the empty piece after the last separator, and anything outside the
// list is empty too.
QString kennung(const char* werte, int ordinal)
{
    const QStringList teile = QString::fromUtf8(werte).split(QLatin1Char('|'));
    return ordinal >= 0 && ordinal < teile.size() ? teile[ordinal] : QString();
}
} // namespace

TfmProgrammSelectB::TfmProgrammSelectB(QWidget* owner) : TFormBaseGeloeschtB(owner)
{
    setObjectName(QStringLiteral("fmProgrammSelectB"));
    setWindowTitle(QStringLiteral("Programm-History"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TProgramm::StaticClass());
    // The order of these calls fixes the column numbers that the switch in onGetText uses: M1 to
    // M5 are 4 to 8, and "Aktiv" is 14. Inserting a column means renumbering the cases.
    const auto spalte = [this](const QString& titel, int breite, TAlignment a, const char* feld) {
        lvData->AddColumn(titel, breite, a, QString::fromLatin1(feld), dsDataSource);
    };
    spalte(QStringLiteral("Artikel"), 180, taLeftJustify, "PrArtikel_ID");
    spalte(QStringLiteral("Version"), 80, taLeftJustify, "HauptVersionsNr");
    spalte(QStringLiteral("Datum"), 75, taLeftJustify, "VersionsDatum");
    spalte(QStringLiteral("Anz."), 40, taRightJustify, "Benutzeranzahl");
    for (int i = 1; i <= 5; ++i)
        spalte(QStringLiteral("M%1").arg(i), 28, taLeftJustify, "ID");
    spalte(QStringLiteral("W"), 24, taLeftJustify, "Wartung");
    spalte(QStringLiteral("VA"), 28, taLeftJustify, "VerrechnungsArt");
    spalte(QStringLiteral("Betrag"), 80, taRightJustify, "Preis");
    spalte(QStringLiteral("Ablauf"), 75, taLeftJustify, "AblaufDatum");
    spalte(QStringLiteral("T"), 24, taLeftJustify, "ID");
    spalte(QStringLiteral("Aktiv"), 36, taLeftJustify, "Aktiv");
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        // Goes through TRecord first, because a void pointer cast straight to the derived class
        // would skip a pointer adjustment the inheritance may need. SetRecClass above makes
        // TProgramm the class of the rows.
        auto* p = static_cast<TProgramm*>(static_cast<TRecord*>(instance));
        // A date value of 0 stands for no date and is shown as an empty cell.
        const auto datum = [](TDateTime d) { return d.Value() == 0 ? QString() : d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); };
        switch (col) {
        case 0: {
            auto a = p->Artikel();
            text = a ? a->LBezeichnung().trimmed() : QString();
            break;
        }
        case 1: text = p->Version(); break;
        case 2: text = datum(p->LVersionsDatum()); break;
        case 3: text = QString::number(p->fBenutzeranzahl); break;
        case 4: case 5: case 6: case 7: case 8: {
            // the module kind of the slot's article through "-|S|L|T|B|R|A|"
            text = QStringLiteral("-");
            // Column 4 shows slot 1 and column 8 slot 5, hence col - 3. A slot without a module
            // keeps the "-".
            for (const auto& [nr, a] : p->Module())
                if (nr == col - 3)
                    text = kennung("-|S|L|T|B|R|A|", a->fModul);
            break;
        }
        case 9: text = kennung("-|J|", p->fWartung == 0 ? 0 : 1); break;
        case 10: text = kennung("N|M|K|S", p->fVerrechnungsArt); break;
        case 11: text = FormatCurrencyText(p->GesamtPreis()); break;
        case 12: text = datum(p->LAblaufDatum()); break;
        case 13: text = kennung("-|J|", EVText(p->LText()).isEmpty() ? 0 : 1); break;
        case 14: text = kennung("-|J|", p->fAktiv ? 1 : 0); break;
        default: break;
        }
    });
    lvData->Loaded();
    int8_t k = 0;
    TKeyBuffer key {};
    // Called for the key number it puts into k; the key buffer itself is not used further.
    TBaseProgramm::MakeKeyAktuell(k, key, 0, 0, 0, false);
    SetKeyNo(k);
    resize(820, 420);
}

// The base class fills in the values first; afterwards the default is replaced and, in a single
// programme's history, every key but 1 is skipped.
void TfmProgrammSelectB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormBaseGeloeschtB::IndexName(keyNo, name, skip, isDefault);
    // one programme's history lists its versions on key 1 alone
    isDefault = keyNo == (fNurProgramm ? 1 : 2);
    if (fNurProgramm && keyNo != 1)
        skip = true;
}

void TfmProgrammSelectB::NurProgramm(const TProgramm& p)
{
    // The flag and the three values are set before SetKeyNo, since IndexName, IndexInfo and the
    // filter read them. They are copied because the filter runs later, when p may no longer exist.
    fNurProgramm = true;
    fEV = p.fEigenverwaltung_ID;
    fKategorie = p.fKategorie;
    fLfdNr = p.fLfdNr;
    int8_t k = 0;
    TKeyBuffer von {}, bis {};
    // the versions newest first: the date and id segments are descending
    TBaseProgramm::MakeKeyCode(k, von, fEV, fKategorie, fLfdNr, TDateTime(2958465), INT32_MAX);
    // Because of the descending segments the range starts with the largest date and ID and ends
    // with the smallest; swapping the two would leave it empty.
    TBaseProgramm::MakeKeyCode(k, bis, fEV, fKategorie, fLfdNr, TDateTime(-693593), 0);
    fiStandard->GetKeyFilter()->startKey = von;
    fiStandard->GetKeyFilter()->endKey = bis;
    // Checks the three identifying fields of each record again, besides the key range. Records of
    // another class pass.
    fiStandard->onFilter = [this](TObject*, TObject* instance, bool& accept) {
        auto* r = dynamic_cast<TBaseProgramm*>(instance);
        accept = !r || (r->fEigenverwaltung_ID == fEV && r->fKategorie == fKategorie && r->fLfdNr == fLfdNr);
    };
    SetKeyNo(k);
}

void TfmProgrammSelectB::IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer)
{
    TFormBaseGeloeschtB::IndexInfo(keyNo, startSeg, keyBuffer);
    // Uses the start key that NurProgramm has stored, which is why the flag is tested too. The key
    // number 1 here and in IndexName has to match the one MakeKeyCode delivers.
    if (fNurProgramm && keyNo == 1) {
        startSeg = 3;
        keyBuffer = fiStandard->GetKeyFilter()->startKey;
    }
}
