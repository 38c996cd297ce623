/*
 * Edits one structure of sums in the left tree, offers the lines of its basis and base key figures
 * on the right as drag sources, and lists the stored structures from which the editor is opened.
 * Load settles which formula collection applies, reads or creates the structure, marks the visible
 * lines and then fetches the balances. Commands and drops change the lines in memory and refresh
 * the trees afterwards; Save stores the result. Tree models, formula caches and the name table
 * work from the lines of these structures, so Load and the destructor empty or drop models and
 * caches before they release a structure.
 */
#include "app/structureeditors/FEAGliederungEditD.h"

#include "app/structureeditors/FEAKontozuordnungEdit2D.h"
#include "app/structureeditors/FEAKostenartzuordnungEdit2D.h"

#include "app/structureeditors/EAGliederungNummer.h"
#include "app/structureeditors/FEAGldExprEd.h"
#include "app/structureeditors/FRichTextEditor.h"

#include "app/balancecache/cache/SaldoCacheCfg.h"
#include "app/evaluation/EAFormatMgr.h"
#include "app/evaluation/EAGldAuswResult.h"
#include "app/evaluation/EAGldResultSystem.h"
#include "app/masterdata/FKostenart.h"
#include "app/masterdata/Kontoselector.h"
#include "app/structures/EAGldBatchFunc.h"
#include "app/structures/EAGldNamensliste.h"
#include "app/structures/EAGliederungVorbild.h"
#include "app/structures/FEAGldSyncAuswahl.h"
#include "app/structures/StdGliederungen.h"

#include "datamodel/records/DMandantKlEAFormat.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/CCtrlsLists.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/dialogs/FormelEditor.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/values/SysFormat.h"
#include "base/values/Validators.h"
#include "base/forms/FensterAktion.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// WertText chooses between the two formats. The percent format gets a value already multiplied by
// 100, so a stored 0.125 is handed over as 12.5.
const QString kBetrag = QStringLiteral("#,##0.00");
const QString kProzent = QStringLiteral("#,##0.00 %");

// The seven states of the base trees as small marks: none, partly, assigned, data or link line,
// assigned twice, assigned below an assigned parent, twice below one.
const QIcon& basisBild(int nr)
{
    // The position of a colour is the state number BasisBild returns, 0 to 6, so a new state needs
    // its colour at the matching place. The set is built at the first call and kept for later
    // ones.
    static const TEAGldZustandsBilder bilder({Qt::transparent, QColor(230, 160, 0), QColor(0, 50, 200), QColor(160, 160, 160),
                                             QColor(200, 0, 200), QColor(0, 140, 120), QColor(255, 0, 0)});
    return bilder.Bild(nr);
}

// The positive name wins; the negative one steps in when the positive is empty, as for a line that
// has a negative side only. With both empty the result is an empty string, so callers can't count
// on a visible text.
QString primaerName(const TEAGliederungEx* z)
{
    const QString p = z->Rec().LBezeichnung();
    return p.isEmpty() ? z->Rec().LNegativBezeichnung() : p;
}

// Walks in tree order, the line itself before its children. The callbacks used here change fields
// of a line but not the child lists, which the recursion is still walking through.
template <class F>
void jedeZeile(TEAGliederungEx* z, const F& f)
{
    f(z);
    for (TEAGliederungEx* k : z->Lebende())
        jedeZeile(k, f);
}

// Accepts null because a structure may come without base key figures. The trees leave out lines
// whose SelVisible is false, so this runs after loading and after dialogs that may have touched
// lines of the structure.
void alleSichtbar(TEAGliederungEx* z)
{
    if (z)
        jedeZeile(z, [](TEAGliederungEx* l) { l->SelVisible = true; });
}

} // namespace

// One text for the whole program, so lines copied in one editor window can be pasted in another.
// It is returned by reference because the copy command assigns to it, and it lasts until the
// program ends.
QString& EAGldInterneZwischenablage()
{
    static QString text;
    return text;
}

// The base constructor has already made the left tree, the panels and the common menu; this one
// exchanges the tree's model, fills the right side and rearranges the menu. The order counts in
// places: the model is exchanged before anything connects to the tree's selection, and menu
// commands are placed relative to actions inserted earlier.
TfmEAGliederungEditD::TfmEAGliederungEditD(QWidget* owner) : TfmEAGliederungBasisD(owner)
{
    setObjectName(QStringLiteral("fmEAGliederungEditD"));
    setWindowTitle(QStringLiteral("Gliederung"));
    fLinks->Ueberschriften = {QStringLiteral("Summen"), QStringLiteral("Betrag"), QStringLiteral("Info")};
    // The edited tree has a third column: a fresh model with the base's callbacks.
    auto* links = new TEAGldBaumModell(3, this);
    links->Ueberschriften = fLinks->Ueberschriften;
    links->Wurzeln = fLinks->Wurzeln;
    links->Kinder = fLinks->Kinder;
    links->Daten = fLinks->Daten;
    links->Editierbar = fLinks->Editierbar;
    // The typed name goes to the side the line uses: with an empty positive and a filled negative
    // name it replaces the negative one, in the other cases the positive one. This mirrors
    // primaerName, which supplied the text for editing. In a locked structure the text is dropped.
    links->Umbenennen = [this](TEAGliederungEx* z, const QString& text) {
        if (!Gesperrt())
            z->Rec().LBezeichnung().isEmpty() && !z->Rec().LNegativBezeichnung().isEmpty() ? z->Rec().SNegativBezeichnung(text)
                                                                                        : z->Rec().SBezeichnung(text);
    };
    links->Ziehbar = fLinks->Ziehbar;
    links->DropErlaubt = fLinks->DropErlaubt;
    links->Drop = fLinks->Drop;
    // The callbacks have been copied by now. The old model loses its root callback before it is
    // deleted, and fLinks must point to the new model afterwards, because the drop methods compare
    // the drag source with it to tell a move from a new link.
    fLinks->Wurzeln = nullptr;
    delete fLinks;
    fLinks = links;
    vtvGliederung->setModel(fLinks);
    vtvGliederung->header()->resizeSection(0, 300);
    vtvGliederung->header()->resizeSection(1, 100);
    vtvGliederung->header()->resizeSection(2, 150);

    // The right pages: basis structure and base key figures, drag sources only.
    pcRechts = new QTabWidget(pnRight);
    pcRechts->setObjectName(QStringLiteral("pcRechts"));
    tsBasisgliederung = new QWidget;
    tsBasisKennzahlen = new QWidget;
    vtvBaseGliederung = basisBaum("vtvBaseGliederung", fBasisModell, false);
    vtvBasisKennzGliederung = basisBaum("vtvBasisKennzGliederung", fKennzModell, true);
    (new QVBoxLayout(tsBasisgliederung))->addWidget(vtvBaseGliederung);
    (new QVBoxLayout(tsBasisKennzahlen))->addWidget(vtvBasisKennzGliederung);
    pcRechts->addTab(tsBasisgliederung, QStringLiteral("Basisgliederung"));
    pcRechts->addTab(tsBasisKennzahlen, QStringLiteral("Basis-Kennzahlen"));
    auto* rl = new QVBoxLayout(pnRight);
    rl->setContentsMargins(0, 0, 0, 0);
    auto* suche = new QHBoxLayout;
    lbKontoSuchen = new QLabel(QStringLiteral("Suchen:"), pnRight);
    edKontoSuchen = new TMkSpeedEdit(pnRight);
    edKontoSuchen->setObjectName(QStringLiteral("edKontoSuchen"));
    lbKontoSuchen->setBuddy(edKontoSuchen);
    suche->addWidget(lbKontoSuchen);
    suche->addWidget(edKontoSuchen, 1);
    // The cost-type search takes its place where the values come from cost accounting.
    edKoreSuchen = new TMkSpeedEdit(pnRight);
    edKoreSuchen->setObjectName(QStringLiteral("edKoreSuchen"));
    edKoreSuchen->hide();
    suche->addWidget(edKoreSuchen, 1);
    edKoreSuchen->onGetRecClass = [](QObject*, TRecordClass& c) { c = TKostenart::StaticClass(); };
    // The key is made from the text as it stands when the lookup runs, trimmed, so blanks around a
    // code do no harm.
    edKoreSuchen->onGetKey = [this](QObject*, int8_t& k, TKeyBuffer& b) { TBaseKostenart::MakeKeyCode(k, b, edKoreSuchen->text().trimmed()); };
    edKoreSuchen->onGetBrowseClass = [](QObject*, TFormClass& c) { c = TFormClass::Of<TfmKostenartB>(); };
    edKoreSuchen->onSelect = TNotifyEvent(edKoreSuchen, edKoreSuchen, [this](QObject*) {
        Application().Guard(this, [&] {
            if (edKoreSuchen->SelectRecord(srSelectCombo))
                if (auto* ka = dynamic_cast<TBaseKostenart*>(edKoreSuchen->SelectedRecord()))
                    KoartGesucht(ka->fID);
        });
    });
    // Leaving the field with a typed code looks that code up directly, without the selection list.
    // An empty field does nothing, and any status other than 0 leaves both the tree and the typed
    // text as they are.
    edKoreSuchen->OnExit = TNotifyEvent(edKoreSuchen, edKoreSuchen, [this](QObject*) {
        const QString code = edKoreSuchen->text().trimmed();
        if (code.isEmpty())
            return;
        TBaseKostenart ka;
        ka.GetPB()->SetStatusFilter({4, 9});
        ka.SetKeyCode(code);
        ka.GetPB()->Curr();
        if (ka.GetPB()->status() == 0)
            KoartGesucht(ka.fID);
    });
    rl->addLayout(suche);
    rl->addWidget(pcRechts, 1);
    // The account-class filter of the basis; it stays hidden unless a layout shows it.
    lbKontoKlasse = new QLabel(QStringLiteral("Kontoklasse:"), pnRight);
    edKontoKlasse = new QLineEdit(pnRight);
    edKontoKlasse->setObjectName(QStringLiteral("edKontoKlasse"));
    lbKontoKlasse->setBuddy(edKontoKlasse);
    suche->addWidget(lbKontoKlasse);
    suche->addWidget(edKontoKlasse);
    lbKontoKlasse->hide();
    edKontoKlasse->hide();
    cbKontoVisible = new QCheckBox(QStringLiteral("Konten anzeigen"), pnRight);
    cbKontoVisible->setObjectName(QStringLiteral("cbKontoVisible"));
    rl->addWidget(cbKontoVisible);

    ks = new TKontoselector(this);
    ks->SetModus(kmKonto);
    ks->SetedKonto(edKontoSuchen);
    // KontoGesucht empties the selector again after a hit. The check for a null account keeps such
    // a reset from starting another search.
    ks->onKontoChanged = [this](TKontoselector* s) {
        if (s->Konto())
            Application().Guard(this, [&] { KontoGesucht(s->Konto()->fID); });
    };

    // The options above the trees.
    lbNurKoreInfo = new QLabel(QStringLiteral("Nur G.u.V.-Konten / Kostenrechnungsauswertung"), pnOptions);
    lbNurKoreInfo->setObjectName(QStringLiteral("lbNurKoreInfo"));
    lbNurKoreInfo->hide();
    auto* lbFormat = new QLabel(QStringLiteral("Format:"), pnOptions);
    edFormat = new QLineEdit(QStringLiteral("1"), pnOptions);
    edFormat->setObjectName(QStringLiteral("edFormat"));
    edFormat->setMaximumWidth(60);
    lbFormat->setBuddy(edFormat);
    cbMitNummerierung = new QCheckBox(QStringLiteral("Mit Nummerierung"), pnOptions);
    cbMitNummerierung->setObjectName(QStringLiteral("cbMitNummerierung"));
    cbMitNummerierung->setChecked(true);
    cbMitFormatLevel = new QCheckBox(QStringLiteral("Mit Formatlevel"), pnOptions);
    cbMitFormatLevel->setObjectName(QStringLiteral("cbMitFormatLevel"));
    cbInfoSpalte = new QCheckBox(QStringLiteral("Info-Spalte"), pnOptions);
    cbInfoSpalte->setObjectName(QStringLiteral("cbInfoSpalte"));
    // Inserting at positions 0 to 5 puts these options in front of whatever the base form already
    // placed in the row. If the panel had another kind of layout, the cast would give null and the
    // widgets would stay children of the panel without being arranged.
    if (auto* ol = qobject_cast<QHBoxLayout*>(pnOptions->layout())) {
        int i = 0;
        for (QWidget* w : std::initializer_list<QWidget*> {lbNurKoreInfo, lbFormat, edFormat, cbMitNummerierung, cbMitFormatLevel, cbInfoSpalte})
            ol->insertWidget(i++, w);
    }

    // The line panel of key-figure structures.
    pnBatchFunction = new QWidget(this);
    pnBatchFunction->setObjectName(QStringLiteral("pnBatchFunction"));
    cbVorzeichenverkehrt = new QCheckBox(QStringLiteral("Abziehen"), pnBatchFunction);
    cbVorzeichenverkehrt->setObjectName(QStringLiteral("cbVorzeichenverkehrt"));
    cxBatchFunction = new QComboBox(pnBatchFunction);
    cxBatchFunction->setObjectName(QStringLiteral("cxBatchFunction"));
    nbFormel = new QPushButton(QStringLiteral("Formel"), pnBatchFunction);
    nbFormel->setObjectName(QStringLiteral("nbFormel"));
    rbKeineUntersummen = new QRadioButton(QStringLiteral("keine U."), pnBatchFunction);
    rbKeineUntersummen->setObjectName(QStringLiteral("rbKeineUntersummen"));
    rbAlleUntersummen = new QRadioButton(QStringLiteral("mit U."), pnBatchFunction);
    rbAlleUntersummen->setObjectName(QStringLiteral("rbAlleUntersummen"));
    rbNurUntersummen = new QRadioButton(QStringLiteral("nur Untersummen"), pnBatchFunction);
    rbNurUntersummen->setObjectName(QStringLiteral("rbNurUntersummen"));
    rbNurKonten = new QRadioButton(QStringLiteral("nur Konten"), pnBatchFunction);
    rbNurKonten->setObjectName(QStringLiteral("rbNurKonten"));
    cbProzentsatz = new QCheckBox(QStringLiteral("Prozent"), pnBatchFunction);
    cbProzentsatz->setObjectName(QStringLiteral("cbProzentsatz"));
    nbInfoText = new QPushButton(QStringLiteral("Infotext"), pnBatchFunction);
    nbInfoText->setObjectName(QStringLiteral("nbInfoText"));
    auto* pl = new QHBoxLayout(pnBatchFunction);
    for (QWidget* w : std::initializer_list<QWidget*> {cbVorzeichenverkehrt, cxBatchFunction, nbFormel, rbKeineUntersummen, rbAlleUntersummen,
                                                        rbNurUntersummen, rbNurKonten, cbProzentsatz, nbInfoText})
        pl->addWidget(w);
    pl->addStretch();
    if (auto* l = qobject_cast<QVBoxLayout*>(layout()))
        l->insertWidget(2, pnBatchFunction);

    // The commands the structure editor adds to the tree's menu, in the menu's order.
    const auto befehl = [this](QAction*& a, const char* name, const QString& text, const QKeySequence& taste, QAction* vor, auto f) {
        a = FensterAktion(this, vtvGliederung, nullptr, name, text, taste, Qt::WidgetWithChildrenShortcut);
        pmCommand->insertAction(vor, a);
        ConnectGuarded(a, &QAction::triggered, f);
    };
    miE1Code->setText(QStringLiteral("Ändern..."));
    miSummeumbenennen->setText(QStringLiteral("Summe umbenennen"));
    mianurspruenglichePositionverschieben->setText(QStringLiteral("an ursprüngliche Position verschieben"));
    mianurspruenglichePositionverschieben->setObjectName(QStringLiteral("mimovetoorigpos"));
    miinDateiSpeichern->setText(QStringLiteral("in Datei Speichern..."));
    miAutoMatchcode->setText(QStringLiteral("AutoMatchcode (Alle) (intern)"));
    miAutoMatchcode->setObjectName(QStringLiteral("miAutoMatchcodeAll"));
    // The base form's handler has to go first, otherwise one click would run both its matchcode
    // command and AutoMatchcodeAlle.
    disconnect(miAutoMatchcode, &QAction::triggered, nullptr, nullptr);
    ConnectGuarded(miAutoMatchcode, &QAction::triggered, [this] { AutoMatchcodeAlle(); });
    // The basis editor's "nur neue" variant belongs to the assignment editors.
    pmCommand->removeAction(miAutoMatchcodeNurNeue);
    // Taking the action out of the menu alone would leave it attached to the tree, where a
    // shortcut could still reach it.
    vtvGliederung->removeAction(miAutoMatchcodeNurNeue);
    befehl(miSummemitallenUntersummenlschen1, "miSummemitallenUntersummenlschen1", QStringLiteral("Summe (mit allen Untersummen) löschen"),
           QKeySequence(Qt::CTRL | Qt::Key_Delete), miSummeumbenennen, [this] { Loeschen(true); });
    // Looked up after the delete command went in before the rename command, so it is the action
    // that now follows renaming. If renaming were the last entry, value() would give null and the
    // next commands would be appended instead.
    QAction* nachUmbenennen = pmCommand->actions().value(pmCommand->actions().indexOf(miSummeumbenennen) + 1);
    befehl(miBezeichnungberechnen, "miBezeichnungberechnen", QStringLiteral("Bezeichnung berechnen..."), QKeySequence(), nachUmbenennen,
           [this] { BezeichnungBerechnen(); });
    befehl(miRichtigeSummeerstellen, "miRichtigeSummeerstellen", QStringLiteral("\"Richtige\" Summe erstellen..."), QKeySequence(), nachUmbenennen,
           [this] { RichtigeSummeErstellen(); });
    befehl(miinKontozuordnungsuchen, "miinKontozuordnungsuchen", QStringLiteral("in Kontozuordnung suchen"), QKeySequence(Qt::CTRL | Qt::Key_F),
           nachUmbenennen, [this] { InKontozuordnungSuchen(); });
    befehl(inZwischenablagekopieren1, "inZwischenablagekopieren1", QStringLiteral("in Zwischenablage kopieren"), QKeySequence(),
           miAnderesVorbildauswaehlen, [this] { InZwischenablageKopieren(); });
    befehl(miausZwischenablageholen, "miausZwischenablageholen", QStringLiteral("aus Zwischenablage einfügen"), QKeySequence(),
           miAnderesVorbildauswaehlen, [this] { AusZwischenablageEinfuegen(); });
    befehl(miAufwandErtrag, "miAufwandErtrag", QStringLiteral("Aufwand<>Ertrag (intern)"), QKeySequence(), nullptr, [this] { AufwandErtrag(); });
    // Saving and cancelling stand after the internal commands' group in this menu.
    pmCommand->removeAction(miAutoMatchcode);
    pmCommand->removeAction(miAufwandErtrag);
    pmCommand->addSeparator();
    pmCommand->addAction(miAutoMatchcode);
    pmCommand->addAction(miAufwandErtrag);

    // The base trees' menu: the link line of the selected base line, saving, cancelling.
    pmCommandBasis = new QMenu(this);
    // Both base trees get their own search action with the same shortcut. The shortcut context
    // limits it to the tree that has the focus, so the two do not compete. The tree pointer is
    // copied into v because lambdas before C++20 can't capture a structured binding.
    for (auto [baum, aktion, name] : {std::tuple {vtvBaseGliederung, &miSuchenBasis, "miSuchenBasis"},
                                      std::tuple {vtvBasisKennzGliederung, &miSuchenKennz, "miSuchenBasisKennz"}}) {
        QAction* a = new QAction(QStringLiteral("Suchen"), this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        baum->addAction(a);
        QTreeView* v = baum;
        ConnectGuarded(a, &QAction::triggered, [this, v] { SuchenInBasis(v, true); });
        *aktion = a;
        baum->setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu is filled afresh at each right click, since both trees share it and the search
        // action differs. Searching is disabled when the single selected line is a data line:
        // links are made to sums, not to accounts.
        connect(baum, &QWidget::customContextMenuRequested, this, [this, v, a](const QPoint& p) {
            pmCommandBasis->clear();
            const auto sel = Markierte(v);
            a->setEnabled(!(sel.size() == 1 && sel.front()->Rec().fIstDaten));
            pmCommandBasis->addAction(a);
            pmCommandBasis->addAction(miSpeichern);
            pmCommandBasis->addAction(miAbbrechen);
            pmCommandBasis->popup(v->viewport()->mapToGlobal(p));
        });
        // A double-click passes false for continuing: the search starts at the top each time and
        // stays silent when not exactly one line is marked, where the menu command would show a
        // message.
        connect(baum, &QTreeView::doubleClicked, this, [this, v](const QModelIndex&) { Application().Guard(this, [&] { SuchenInBasis(v, false); }); });
    }

    // QTreeView makes a new selection model in setModel, so this connection has to come after the
    // exchange of the model above. Made earlier, it would hang on the old selection model and the
    // line panel would no longer follow the selection.
    connect(vtvGliederung->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { PanelFuellen(); });
    // Qt sends activated and clicked for the user's own actions, not when the code sets an index
    // or a check mark. PanelFuellen can therefore fill these controls without writing back into
    // the line.
    ConnectGuarded(cxBatchFunction, &QComboBox::activated, [this] { BatchFunktionGeaendert(); });
    ConnectGuarded(cbVorzeichenverkehrt, &QCheckBox::clicked, [this] { BatchFunktionGeaendert(); });
    ConnectGuarded(nbFormel, &QPushButton::clicked, [this] { FormelBearbeiten(); });
    ConnectGuarded(nbInfoText, &QPushButton::clicked, [this] { InfotextBearbeiten(); });
    ConnectGuarded(cbProzentsatz, &QCheckBox::clicked, [this] {
        if (AntirekursRefresh)
            return;
        const auto sel = Markierte(vtvGliederung);
        if (sel.size() == 1)
            sel.front()->Rec().fProzentsatz = cbProzentsatz->isChecked();
        fLinks->Neuzeichnen();
    });
    for (auto [rb, art] : {std::pair {rbAlleUntersummen, elaAlle}, std::pair {rbKeineUntersummen, elaNachLevel}, std::pair {rbNurUntersummen, elaKeine},
                           std::pair {rbNurKonten, elaNurDaten}}) {
        const TExtDatenLevelArt a = art;
        ConnectGuarded(rb, &QRadioButton::clicked, [this, a] { LevelGeklickt(a); });
    }
    for (QCheckBox* c : {cbMitNummerierung, cbMitFormatLevel})
        connect(c, &QCheckBox::clicked, this, [this] { fLinks->Neuzeichnen(); });
    connect(cbInfoSpalte, &QCheckBox::toggled, this, [this](bool an) { vtvGliederung->setColumnHidden(2, !an); });
    // Switching the accounts off removes data lines from the tree. If one of them was selected,
    // its sum is marked after the rebuild instead, so the user keeps the place in the tree.
    ConnectGuarded(cbKontoVisible, &QCheckBox::clicked, [this] {
        const auto sel = Markierte(vtvBaseGliederung);
        TEAGliederungEx* halten = sel.empty() ? nullptr : sel.front()->Rec().fIstDaten ? sel.front()->Vorgaenger() : sel.front();
        RebuildTree(vtvBaseGliederung);
        if (halten)
            Markieren(vtvBaseGliederung, halten);
    });
    // Runs at each change of the text. The tree is opened fully only while a filter is entered, so
    // that matches deep in the basis can be seen; with the filter emptied it is just rebuilt.
    ConnectGuarded(edKontoKlasse, &QLineEdit::textChanged, [this] {
        if (TEAGliederungEx* b = BasisStruktur()) {
            b->UpdateSelVisibleNachKontoklasse(true, true, edKontoKlasse->text());
            RebuildTree(vtvBaseGliederung);
            if (!edKontoKlasse->text().trimmed().isEmpty())
                vtvBaseGliederung->expandAll();
        }
    });
    // Text that is empty or no whole number is replaced by the code in force, so the field does
    // not keep showing a code that is not used. A valid number goes to SetMyFormatCode, which
    // ignores an unchanged one.
    ConnectGuarded(edFormat, &QLineEdit::editingFinished, [this] {
        bool ok = false;
        const int code = edFormat->text().trimmed().toInt(&ok);
        if (edFormat->text().trimmed().isEmpty() || !ok) {
            edFormat->setText(QString::number(fMyFormatCode));
            return;
        }
        SetMyFormatCode(code);
    });
    vtvGliederung->setColumnHidden(2, true);
    // The info column is hidden most of the time; its width is kept apart.
    connect(vtvGliederung->header(), &QHeaderView::sectionResized, this, [this](int spalte, int, int breite) {
        if (spalte == 2 && breite > 0)
            fInfoBreite = breite;
    });
}

TfmEAGliederungEditD::~TfmEAGliederungEditD()
{
    // The layout is written while the trees still exist, and in this destructor because SaveLayout
    // of this class can no longer be reached once the base destructor runs. fGoingDown then makes
    // PanelFuellen return at once if taking down the trees still changes a selection.
    LayoutSpeichern();
    fGoingDown = true;
    // The models are emptied before the lines are released, so that no view asks for the data of a
    // line that is gone. The formula caches were built on those same trees and go next, ahead of
    // the structure.
    for (TEAGldBaumModell* m : {fBasisModell, fKennzModell}) {
        m->Wurzeln = nullptr;
        m->Neu();
    }
    fKennzFormeln.reset();
    fBasisFormeln.reset();
    // A key figure links lines of the collection's basis: it goes first.
    fEAGliederung.reset();
}

// Builds one base tree and hands its model back through the reference. The model fetches its root
// by callback instead of keeping it, so after Load a rebuild is enough to show another basis. The
// flag kennzahlen decides between the base key figures and the basis structure.
TCVirtualStringTree* TfmEAGliederungEditD::basisBaum(const char* name, TEAGldBaumModell*& modell, bool kennzahlen)
{
    modell = new TEAGldBaumModell(2, this);
    modell->Ueberschriften = {QStringLiteral("Summen"), QStringLiteral("Betrag")};
    modell->Wurzeln = [this, kennzahlen]() -> std::vector<TEAGliederungEx*> {
        TEAGliederungEx* r = kennzahlen ? BasisKennzahlen() : BasisStruktur();
        if (!r || fRechtsLeer)
            return {};
        return {r};
    };
    // A line appears if the filters left it visible, it does not carry the position number of
    // deleted lines, and, for a data line, the accounts are switched on. A hidden parent hides its
    // whole branch, because its children are never asked for.
    modell->Kinder = [this](TEAGliederungEx* z) {
        std::vector<TEAGliederungEx*> r;
        for (TEAGliederungEx* k : z->Lebende())
            if (k->SelVisible && k->Rec().fPosIndex != kGeloeschtePosIndex && (!k->Rec().fIstDaten || cbKontoVisible->isChecked()))
                r.push_back(k);
        return r;
    };
    modell->Daten = [this](TEAGliederungEx* z, int spalte, int rolle) { return basisDaten(z, spalte, rolle); };
    // Lines above level 2, data lines and lines that are links themselves can't be dragged. Key
    // figures may use the same line repeatedly, so for them and for the key-figure tree there is
    // no further test.
    modell->Ziehbar = [this, kennzahlen](TEAGliederungEx* z) {
        if (!z || z->Level() < 2 || z->Rec().fIstDaten || z->ExterneGliederung())
            return false;
        if (kennzahlen || Art_Nr == int(gtKennzahlen))
            return true;
        // A base line stands at most once in these structures, never with a line above or below.
        return !IrgendwieZugeordnet(z);
    };
    modell->DropErlaubt = [](const TEAGldDrop&) { return false; };
    auto* v = new TCVirtualStringTree(this);
    v->setObjectName(QString::fromLatin1(name));
    v->setModel(modell);
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->setDragEnabled(true);
    v->setAcceptDrops(false);
    v->setDragDropMode(QAbstractItemView::DragOnly);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->header()->resizeSection(0, 220);
    fAlleBaeume.push_back(v);
    return v;
}

// ------------------------------------------------------------------------------ loading

TEAGliederungEx* TfmEAGliederungEditD::BasisStruktur() const { return fEAGliederung ? fEAGliederung->BasisGliederung() : nullptr; }

// Null without a structure and whenever KeineFormelsammlung is set. The second page of the right
// side, the formula cache and the name table all depend on this answer, so callers have to allow
// for null.
TEAGliederungEx* TfmEAGliederungEditD::BasisKennzahlen() const
{
    return fEAGliederung && !KeineFormelsammlung ? fEAGliederung->BasisKennzahlen() : nullptr;
}

// Two sources count: the list that opened the editor may be limited to cost accounting, or the
// structure itself carries the restriction. Load picks the search field, the label of the check
// box and the visible pages by it.
bool TfmEAGliederungEditD::IstKore() const
{
    return NurKore || (fEAGliederung && fEAGliederung->Rec().LDatenEinschraenkung_Nr() == gdKore);
}

TSCKoreOderSachkonto TfmEAGliederungEditD::SaldoDatenart() const { return KoreDaten() ? scksKore : scksSachkonto; }

// A code on the root locks the structure for everyone but the internal administrator. Blanks alone
// do not count as a code, and without a loaded structure nothing is locked.
bool TfmEAGliederungEditD::Gesperrt() const
{
    return fEAGliederung && !fEAGliederung->Rec().LE1Code().trimmed().isEmpty() && !InternerAdmin;
}

// Stands first in the commands that change the structure. They have no branch of their own for the
// locked case and rely on AbortWithTransaction leaving the method, so no change may be made before
// this call.
void TfmEAGliederungEditD::SperrePruefen(const QString& befehl) const
{
    if (!Gesperrt())
        return;
    EAGldKatalogMeldung(3314,
                        QStringLiteral("In der Einnahmen-/Ausgaben Gliederung für das Formular %1 können keine Änderungen vorgenommen werden!"),
                        {fEAGliederung->Rec().LE1Code().trimmed()});
    AbortWithTransaction(befehl);
}

void TfmEAGliederungEditD::Load()
{
    const auto art = TEAGliederungArt(Art_Nr);
    // fSaveOnLoad becomes true only at the end of a complete load, so the very first load asks
    // nothing. The question must come before the structure is released further down, because both
    // its text and Save need the old one.
    if (fSaveOnLoad && EAGldKatalogMeldung(3320, QStringLiteral("Sollen die Änderungen der aktuellen %1 gespeichert werden?"),
                                           {primaerName(fEAGliederung.get())})
                           == mrYes)
        Save();
    // Trees first, then the formula caches, then the structure: each of them refers to lines of
    // what is released after it.
    ClearTrees();
    fKennzFormeln.reset();
    fBasisFormeln.reset();
    // The structure's links into the collection's basis go before the collection can.
    fEAGliederung.reset();
    const bool neu = fMode == dmNew || fMode == dmNewAndGoBack;
    TEAGliederungArt ladeArt = art;
    // Kind and number are needed before the structure is read, because they decide which formula
    // collection it is attached to. If RootID is not among the stored roots, the list's kind and
    // number 0 remain.
    int32_t nummer = 0;
    if (!neu)
        for (const TEAGliederungEx::TRootInfo& i : TEAGliederungEx::AlleRoots())
            if (i.id == RootID) {
                ladeArt = i.art;
                nummer = i.nummer;
            }
    fEAGliederung = std::make_unique<TEAGliederungEx>();
    // Edited in this window; the basis it reads is marked so too.
    fEAGliederung->inGUIEdit = true;
    // A key figure reads the basis and the base key figures of the formula collection.
    if (ladeArt == gtKennzahlen) {
        // Must be set before Formelsammlung is called, which picks or rereads the collection by
        // this flag. For a new structure it is true while no key figures with number 1 exist; for
        // a stored one it is true for number 1 itself, which can't read its own key figures as a
        // base.
        KeineFormelsammlung = neu ? !TEAGliederungEx::RootID(gtKennzahlen, 1) : nummer == 1;
        fEAGliederung->SetExterneBasisgliederung(Formelsammlung());
    }
    WaitStart();
    // Ends the waiting display on every way out of the method, including the early return after a
    // cancelled template choice and an exception.
    const auto warten = qScopeGuard([] { WaitStop(); });
    WaitInit(0, 7, QStringLiteral("Daten werden geladen..."));
    if (fMode == dmNew || fMode == dmNewAndGoBack) {
        // The base key figures are used for a new key-figure structure once number 1 exists.
        KeineFormelsammlung = true;
        if (art == gtKennzahlen)
            KeineFormelsammlung = !TEAGliederungEx::RootID(gtKennzahlen, 1);
        fEAGliederung->Rec().SArt_Nr(art);
        fEAGliederung->InitAsNewSumme(art);
        fEAGliederung->Rec().fIstRoot = true;
        fEAGliederung->Rec().SBezeichnung(art == gtKennzahlen ? (NurKore ? QStringLiteral("Kore-Kennzahlen") : QStringLiteral("Kennzahlen"))
                                          : art == gtGuV      ? QStringLiteral("G.u.V.")
                                          : art == gtBilanz   ? QStringLiteral("Bilanz")
                                                              : QStringLiteral("Kostenartengliederung"));
        // VorbildAuswaehlen answers through guid: "-" means the user cancelled, an empty text no
        // template, anything else the template's GUID. Cancelling closes the form with mrCancel
        // and leaves before fSaveOnLoad is set.
        QString guid;
        VorbildAuswaehlen(egsGliederung, art, QString(), guid, NurKore, QString());
        if (guid == QLatin1String("-")) {
            CloseQuerryOverride++;
            SetModalResult(mrCancel);
            return;
        }
        // Both kinds of data are the starting value. Without a template the restriction to cost
        // accounting is set unasked when the list is limited to it. The question appears only for
        // ordinary key figures, because a P&L structure passes the second condition only with
        // NurKore, and then the question is skipped.
        fEAGliederung->Rec().SDatenEinschraenkung_Nr(gdKoreUndFibu);
        if (guid.isEmpty() && (art == gtKennzahlen || (art == gtGuV && NurKore))
            && (NurKore
                || UiServices().MessageDlg(QStringLiteral("Kennzahl auf G.u.V.-Bereich einschränken,\r\num auch Kostenrechnungsauswertungen zu ermöglichen?"),
                                           mtConfirmation, mbYesNo, 0)
                       == mrYes))
            fEAGliederung->Rec().SDatenEinschraenkung_Nr(gdKore);
        EAGliederungVorbild::InitNewRoot(*fEAGliederung, guid);
    } else if (!fEAGliederung->LadenID(RootID)) {
        Verschwunden(QStringLiteral("TfmEAGliederungEditD.Load"));
    } else {
        // The stored kind replaces the one the list passed in, and KeineFormelsammlung is then
        // worked out from it: true for anything but key figures, and for key figures number 1.
        Art_Nr = int(fEAGliederung->Art());
        KeineFormelsammlung = Art_Nr != int(gtKennzahlen) || fEAGliederung->Rec().fPosIndex == 1;
        TEAGliederungSyncMgr::SetBaseFixIfBetterBase(*fEAGliederung);
        if (fMode == dmModel)
            AlsKopie();
    }
    // The companion structures: the basis and the base key figures.
    alleSichtbar(fEAGliederung.get());
    WaitInfo(1, QStringLiteral("2/7"));
    // The basis by the account class, its balance-sheet side only where the structure is not
    // restricted to cost accounting.
    if (TEAGliederungEx* b = BasisStruktur()) {
        // The filters set SelVisible on the lines of the basis, which the right tree's child
        // callback reads. They belong before the right trees are refreshed at the end of this
        // method.
        b->SetBasisKoreOderKontoFiltern(KoreDaten() ? gtKoartBasis : gtBasis);
        b->UpdateSelVisibleNachKontoklasse(true, !IstKore(), edKontoKlasse->text());
        // A key figure restricted to cost accounting reads nothing of the fifth top line either.
        if (Art_Nr == int(gtKennzahlen) && IstKore() && b->Lebende().size() > 4)
            jedeZeile(b->Lebende()[4], [](TEAGliederungEx* l) { l->SelVisible = false; });
    }
    WaitInfo(4, QStringLiteral("5/7"));
    alleSichtbar(BasisKennzahlen());
    WaitInfo(5, QStringLiteral("6/7"));
    fEAGliederung->BasisGliederungTeil2();
    LoadBalances();
    // The name table was built from the structures just replaced; the next info text builds it
    // anew.
    fRueckNamen.reset();
    ExportButtonAktualisieren();
    const bool kore = IstKore();
    cbKontoVisible->setText(kore ? QStringLiteral("Kostenarten anzeigen") : QStringLiteral("Konten anzeigen"));
    lbNurKoreInfo->setVisible(kore);
    edKontoSuchen->setVisible(!kore);
    edKoreSuchen->setVisible(kore);
    lbKontoSuchen->setBuddy(kore ? static_cast<QWidget*>(edKoreSuchen) : edKontoSuchen);
    // A P&L structure offers no balance-sheet accounts in the search and a balance sheet no P&L
    // accounts; key figures offer both.
    ks->BilanzKonten = Art_Nr != int(gtGuV);
    ks->GuVKonten = Art_Nr != int(gtBilanz);
    pcRechts->setTabVisible(1, !KeineFormelsammlung && !kore);
    pcRechts->setCurrentIndex(0);
    // From here on a further Load asks about unsaved changes. Set this late, it is not reached by
    // a first load that fails or is cancelled.
    fSaveOnLoad = true;
    if (isVisible()) {
        RefreshLeftTree();
        RefreshRightTrees();
    }
}

// The base class shows the form first; then the controls that depend on the kind are set.
// Unchecking the info column sends toggled only if it was checked, which is why the constructor
// hides the column itself.
void TfmEAGliederungEditD::FormShow()
{
    TfmEAGliederungBasisD::FormShow();
    const bool kennzahlen = Art_Nr == int(gtKennzahlen);
    pnBatchFunction->setVisible(kennzahlen);
    pnError->setVisible(!kennzahlen);
    cbInfoSpalte->setVisible(kennzahlen);
    cbInfoSpalte->setChecked(false);
    PanelFuellen();
}

bool TfmEAGliederungEditD::VorSpeichernPruefen()
{
    // Key-figure structures have no check; the others are checked before they are stored.
    if (Art_Nr != int(gtGuV) && Art_Nr != int(gtBilanz))
        return true;
    return TfmEAGliederungBasisD::VorSpeichernPruefen();
}

// A locked structure is never written, whichever way saving was started. The question in Load and
// the close question both end up here, so the lock need not be tested by each caller.
void TfmEAGliederungEditD::Save()
{
    if (Gesperrt())
        return;
    TfmEAGliederungBasisD::Save();
}

// True lets the window close. Yes saves first, No closes without saving, and any other answer
// keeps the window open. A locked structure closes without a question, since it could not be
// stored anyway.
bool TfmEAGliederungEditD::SchliessenFragen()
{
    if (Gesperrt())
        return true;
    const int r = EAGldKatalogMeldung(3321,
                                      QStringLiteral("Beim Schließen der %1 gehen alle Änderungen verloren!<CRLF><CRLF>Sollen die Änderungen "
                                                     "gespeichert werden?<CRLF>"),
                                      {primaerName(fEAGliederung.get())});
    if (r == mrYes)
        DoSave();
    return r == mrYes || r == mrNo;
}

// ------------------------------------------------------------------------------ values and texts

void TfmEAGliederungEditD::formelnFuerBasis() const
{
    // The results are kept as long as the balance query is the same object; another query or a
    // missing basis result starts the calculation again. Load drops both caches, because a new
    // structure may bring another basis with the query not yet replaced.
    if (fBasisFormelnFuer == fAbfrage.get() && fBasisFormeln)
        return;
    fKennzFormeln.reset();
    fBasisFormeln.reset();
    fBasisFormelnFuer = fAbfrage.get();
    if (!fAbfrage)
        return;
    if (TEAGliederungEx* b = BasisStruktur()) {
        fBasisFormeln = std::make_unique<TSaldoCacheCfgWithEAGld>(*b, *fAbfrage);
        fBasisFormeln->Berechne();
    }
    if (TEAGliederungEx* k = BasisKennzahlen()) {
        fKennzFormeln = std::make_unique<TSaldoCacheCfgWithEAGld>(*k, *fAbfrage);
        fKennzFormeln->Berechne();
    }
}

// Gives 0 for null, for the root, without a calculated tree and for a faulty formula. Only the
// faulty formula can be told apart from a real zero, and only by callers that pass text, which
// then holds "Fehler".
double TfmEAGliederungEditD::Wert(TEAGliederungEx* z, QString* text) const
{
    if (!z || z->IstRoot())
        return 0;
    // Has to run before the cache is picked below, because it may replace the two caches of the
    // right side.
    formelnFuerBasis();
    // An inactive link shows the value of the line it stands for.
    TEAGliederungEx* quelle = z->Rec().fInaktiv && z->ExterneGliederung() ? z->ExterneGliederung() : z;
    // A line can be evaluated only in the cache built for its own tree, so the root decides. This
    // matters for inactive links, whose source lies in the basis or in the base key figures.
    const TSaldoCacheCfgWithEAGld* f = quelle->Root() == fEAGliederung.get() ? fFormeln.get()
                                     : quelle->Root() == BasisStruktur()     ? fBasisFormeln.get()
                                                                             : fKennzFormeln.get();
    if (!f)
        return 0;
    const TEAGldZeilenwert& w = f->Wert(*quelle);
    if (w.fehler) {
        if (text)
            *text = QStringLiteral("Fehler");
        return 0;
    }
    // Four decimals, as a fixed-point amount.
    return std::round(w.wert * 10000.0) / 10000.0;
}

QString TfmEAGliederungEditD::WertText(TEAGliederungEx* z) const
{
    if (!z || z->IstRoot())
        return QString();
    QString text;
    const double w = Wert(z, &text);
    if (text.isEmpty()) {
        const TEAGliederungEx* p = z->ExterneGliederung() ? z->ExterneGliederung() : z;
        text = z->Rec().fProzentsatz || p->Rec().fProzentsatz ? FormatFloat(kProzent, Extended(w * 100)) : FormatFloat(kBetrag, Extended(w));
    }
    if (z->Rec().fInaktiv && z->ExterneGliederung())
        text = u'(' + text + u')';
    return text;
}

// Loads the format when it is first needed and keeps it. fFormatGesucht is set before the search,
// so painting many cells does not repeat the database access; SetMyFormatCode clears it to have
// another code looked up.
TEAFormatMgr* TfmEAGliederungEditD::format() const
{
    if (fMyFormat || fFormatGesucht)
        return fMyFormat.get();
    fFormatGesucht = true;
    // The first row format set from the code on; the default set without one.
    TEAFormatierung f;
    f.GetPB()->SetStatusFilter({4, 9});
    f.SetKeyArt(eafReihe, fMyFormatCode);
    f.GetPB()->Get(9); // greater or equal
    // The search may land on a later code than the one asked for: with 5 wanted and 7 the next row
    // format, 7 is loaded, kept as the current code and shown in the field. A record of another
    // format group means there is none left, and the default set is used with the code unchanged.
    if (f.GetPB()->status() == 0 && f.LFormatGruppe_Nr() == eafReihe) {
        fMyFormat = std::make_unique<TEAFormatMgr>(efgiReihe, QStringLiteral("Format"));
        fMyFormat->LoadFromDB(f.fID);
        const_cast<TfmEAGliederungEditD*>(this)->fMyFormatCode = f.fCode;
    } else {
        fMyFormat = TEAFormatMgr::CreateEADefaultFormat();
    }
    fMyFormat->CurrColLevel = 1;
    fMyFormat->CurrFuer = TEAFormatFuer(3);
    fMyFormat->CurrFuer2 = TEAFormatFuer2(1);
    edFormat->setText(QString::number(fMyFormatCode));
    return fMyFormat.get();
}

// Nothing happens if the code is the same and its format is loaded or not yet looked for.
// Otherwise the format is just dropped; the repaint asks format() for the new one.
void TfmEAGliederungEditD::SetMyFormatCode(int code)
{
    if (code == fMyFormatCode && (fMyFormat || !fFormatGesucht))
        return;
    fMyFormatCode = code;
    fMyFormat.reset();
    fFormatGesucht = false;
    fLinks->Neuzeichnen();
}

QString TfmEAGliederungEditD::NummerText(TEAGliederungEx* z) const
{
    TEAFormatMgr* f = format();
    if (!f || z->IstRoot())
        return QString();
    // The options are read for the level set in CurrLevel, so it has to be set before the three
    // reads. It keeps the last level afterwards, which is harmless as long as each reader sets it
    // first.
    return EAGldNummerText(*z, [f](int level) {
        f->CurrLevel = level;
        TEAGldNummerierung n;
        n.Anzahl = f->GetIntegerOption(eaftNummerierung_Anzahl);
        n.Format = int(f->GetNumFormatOption(eaftNummerierung_Format));
        n.Delimiter = f->GetStringOption(eaftNummerierung_Delimiter);
        return n;
    });
}

// Links and data lines are settled first, because they have no composed name of their own. For
// editing the bare name is returned, so that numbers and suffixes do not end up in the stored
// name.
QString TfmEAGliederungEditD::SummenText(TEAGliederungEx* z, bool bearbeiten) const
{
    if (IstLink(z))
        return (z->Rec().fInaktiv ? QStringLiteral(" <<< (inaktiv) ") : QStringLiteral(" <<< ")) + primaerName(z->ExterneGliederung());
    if (z->Rec().fIstDaten)
        return QStringLiteral("---");
    if (bearbeiten)
        return primaerName(z);
    // The sign of the value picks the name, so a sum can change its caption when its balance
    // turns. With format level 2, number text "1.", positive name "Erlöse" only and code "K1", a
    // P&L line reads "(2) 1. Erlöse (E) (K1)". Level 0 is not shown.
    QString name = Wert(z) < 0 ? z->NegativBezeichnungEff() : z->BezeichnungEff();
    QStringList teile;
    if (cbMitFormatLevel->isChecked() && z->DesignFormatLevel() != 0)
        teile << QStringLiteral("(%1)").arg(z->DesignFormatLevel());
    if (cbMitNummerierung->isChecked()) {
        const QString n = NummerText(z);
        if (!n.isEmpty())
            teile << n;
    }
    teile << name;
    QString t = teile.join(u' ');
    if (Art_Nr == int(gtGuV)) {
        const bool pos = !z->Rec().LBezeichnung().isEmpty(), neg = !z->Rec().LNegativBezeichnung().isEmpty();
        t += pos && neg ? QStringLiteral(" (A/E)") : pos ? QStringLiteral(" (E)") : neg ? QStringLiteral(" (A)") : QString();
    }
    if (!z->Rec().LE1Code().trimmed().isEmpty())
        t += QStringLiteral(" (") + z->Rec().LE1Code().trimmed() + u')';
    return t;
}

// Maps identifiers in capitals to the names users see, built on first use and dropped whenever
// lines may have changed. A later insert replaces an earlier one, so when an identifier occurs in
// several trees the edited structure has the last word. A tree whose names can't be listed is left
// out and the others still count.
const QHash<QString, QString>& TfmEAGliederungEditD::rueckNamen() const
{
    if (fRueckNamen)
        return *fRueckNamen;
    fRueckNamen.emplace();
    // General names first (the basis), then those of the edited structure.
    for (TEAGliederungEx* r : {BasisStruktur(), BasisKennzahlen(), fEAGliederung.get()}) {
        if (!r)
            continue;
        try {
            const TEAGldNamensliste l = EAGldNamensliste(*r);
            for (auto it = l.cbegin(); it != l.cend(); ++it)
                fRueckNamen->insert(it->identifier.toUpper(), it.key());
        } catch (const Exception&) {
            // Duplicate names leave the formula as stored; the expression editor names them.
        }
    }
    return *fRueckNamen;
}

QString TfmEAGliederungEditD::InfoText(TEAGliederungEx* z) const
{
    // A link shows how its parent treats it, so the batch function is read from the parent's
    // formula. The plain value functions and raw formulas starting with "@" add nothing and are
    // blanked.
    if (IstLink(z)) {
        TEAGliederungEx* p = z->Vorgaenger();
        bool abziehen = false;
        QString t = p ? BatchFunctionToString(*p, p->Formel, abziehen) : QString();
        if (t == QLatin1String("Wert") || t == QLatin1String("(End)Wert") || t.startsWith(u'@'))
            t.clear();
        if (abziehen)
            t += QStringLiteral(" * -1");
        const double w = Wert(z);
        // The mark warns of a sign that does not fit the direction. With -50 and no subtraction it
        // appears, with -50 and subtraction it does not, with 50 and subtraction it appears again.
        // A value of 0 is never marked.
        if (w != 0 && ((w < 0) != abziehen))
            t.prepend(QStringLiteral("!!! "));
        return t;
    }
    if (z->Formel.isEmpty() || z->Formel.startsWith(u'@'))
        return QString();
    return EAGldFormelUebersetzen(z->Formel, rueckNamen());
}

QVariant TfmEAGliederungEditD::linksDaten(TEAGliederungEx* z, int spalte, int rolle) const
{
    if (!z)
        return {};
    // An empty variant leaves the view its default look. The marking colour is answered with one
    // on purpose, so the base class's colouring does not apply here; roles not named go on to the
    // base class.
    switch (rolle) {
    case Qt::DisplayRole:
        return spalte == 0 ? SummenText(z) : spalte == 1 ? WertText(z) : InfoText(z);
    case Qt::EditRole: return spalte == 0 ? SummenText(z, true) : QVariant();
    case Qt::TextAlignmentRole: return spalte == 1 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case Qt::FontRole:
        if (spalte == 1 && !IstLink(z) && !z->Rec().fIstDaten) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        if (spalte == 0 && IstLink(z)) {
            if (z->Rec().fInaktiv)
                return QColor(Qt::gray);
            // Links and sums mixed under one sum.
            if ((Art_Nr == int(gtGuV) || Art_Nr == int(gtBilanz)) && z->Vorgaenger() && z->Vorgaenger()->AnzahlSummen() > 0)
                return QColor(Qt::red);
        }
        if (spalte == 1 && Wert(z) < 0)
            return QColor(Qt::red);
        return {};
    case kMarkiertFarbeRolle: return {};
    default: return TfmEAGliederungBasisD::linksDaten(z, spalte, rolle);
    }
}

// Hidden lines are left out throughout, lines with the deleted position number only directly below
// the root. A null line has no children.
std::vector<TEAGliederungEx*> TfmEAGliederungEditD::linksKinder(TEAGliederungEx* z) const
{
    std::vector<TEAGliederungEx*> r;
    if (!z)
        return r;
    for (TEAGliederungEx* k : z->Lebende())
        if (k->SelVisible && !(z->IstRoot() && k->Rec().fPosIndex == kGeloeschtePosIndex))
            r.push_back(k);
    return r;
}

bool TfmEAGliederungEditD::IrgendwieZugeordnet(const TEAGliederungEx* z)
{
    // Assigned itself, below it, or above it.
    if (z->ZuordnungsRefCount() > 0)
        return true;
    for (const TEAGliederungEx* p = z->Vorgaenger(); p; p = p->Vorgaenger())
        if (p->IstZugeordnetCount() > 0)
            return true;
    return false;
}

namespace {

// Looks at direct sub-sums only and skips accounts. A sum without sub-sums gives false, so a
// lowest line never counts as covered merely because there is nothing to check.
bool alleKinderZugeordnet(const TEAGliederungEx* z)
{
    bool eines = false;
    for (TEAGliederungEx* k : z->Lebende()) {
        if (k->Rec().fIstDaten)
            continue;
        if (k->IstZugeordnetCount() == 0)
            return false;
        eines = true;
    }
    return eines;
}

} // namespace

// The first matching rule decides, so the order matters. Linked twice below a linked parent gives
// 6, once without such a parent 2. A line not linked itself shows 2 if all its sub-sums or its
// direct parent are linked, and 1 if something further down is. Only the direct parent is looked
// at, not those above it.
int TfmEAGliederungEditD::BasisBild(const TEAGliederungEx* z) const
{
    const bool parentZugeordnet = z->Vorgaenger() && z->Vorgaenger()->IstZugeordnetCount() > 0;
    if (z->Rec().fIstDaten || z->ExterneGliederung())
        return 3;
    if (z->IstZugeordnetCount() >= 2)
        return parentZugeordnet ? 6 : 4;
    if (z->IstZugeordnetCount() == 1)
        return parentZugeordnet ? 5 : 2;
    if (alleKinderZugeordnet(z))
        return 2;
    if (z->ZuordnungsRefCount() == 0)
        return parentZugeordnet ? 2 : 0;
    return 1;
}

// Same facts as BasisBild, but a line's own link always comes first, whatever its parent has. The
// last colour is invalid on purpose; basisDaten turns it into an empty variant and the tree keeps
// its normal text colour.
QColor TfmEAGliederungEditD::BasisFarbe(const TEAGliederungEx* z) const
{
    if (z->IstZugeordnetCount() > 0)
        return QColor(0, 50, 200);
    if (alleKinderZugeordnet(z))
        return QColor(0, 140, 120);
    if (z->ZuordnungsRefCount() > 0)
        return QColor(255, 0, 0);
    if (z->Vorgaenger() && z->Vorgaenger()->IstZugeordnetCount() > 0)
        return QColor(120, 140, 0);
    return QColor();
}

QVariant TfmEAGliederungEditD::basisDaten(TEAGliederungEx* z, int spalte, int rolle) const
{
    if (!z)
        return {};
    switch (rolle) {
    case Qt::DisplayRole:
        if (spalte == 0)
            return z->Rec().fIstDaten ? z->TextBildschirm() : primaerName(z);
        if (z->IstRoot())
            return QString();
        // Account lines carry their amount as a whole number of ten-thousandths: 12345600 stands
        // for 1234.56. Sums go through the formula caches instead.
        if (z->Rec().fIstDaten)
            return FormatFloat(kBetrag, Extended(DatenWert(z)) / 10000);
        return WertText(z);
    case Qt::TextAlignmentRole: return spalte == 1 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case Qt::ForegroundRole:
        if (spalte == 0) {
            const QColor c = BasisFarbe(z);
            return c.isValid() ? QVariant(c) : QVariant();
        }
        return {};
    case Qt::DecorationRole: return spalte == 0 ? QVariant(basisBild(BasisBild(z))) : QVariant();
    case Qt::UserRole + 1: return BasisBild(z);
    default: return {};
    }
}

// ------------------------------------------------------------------------------ right trees

void TfmEAGliederungEditD::ClearTrees()
{
    TfmEAGliederungBasisD::ClearTrees();
    ClearRightTrees();
}

void TfmEAGliederungEditD::ClearRightTrees()
{
    // The flag comes before the models are reset, because their root callback reads it and must
    // already answer with nothing. Load relies on the trees being empty when it releases the
    // structures.
    fRechtsLeer = true;
    fBasisModell->Neu();
    fKennzModell->Neu();
}

void TfmEAGliederungEditD::RefreshRightTrees()
{
    fRueckNamen.reset();
    // Has to be cleared before the rebuild, otherwise the root callbacks would still report empty
    // trees.
    fRechtsLeer = false;
    RebuildTree(vtvBaseGliederung);
    RebuildTree(vtvBasisKennzGliederung);
}

bool TfmEAGliederungEditD::IsRightTree(const QTreeView* view) const { return view == vtvBaseGliederung || view == vtvBasisKennzGliederung; }

// A line the key-figure model doesn't know is taken to belong to the basis, even if the basis tree
// hides it at the moment.
QTreeView* TfmEAGliederungEditD::RightTreeFor(const TEAGliederungEx* zeile) const
{
    if (fKennzModell->IndexVon(zeile).isValid())
        return vtvBasisKennzGliederung;
    return vtvBaseGliederung;
}

void TfmEAGliederungEditD::SelectInRightTrees(TEAGliederungEx* zeile)
{
    QTreeView* v = RightTreeFor(zeile);
    // The page is turned before marking and focusing, since a tree on a hidden page can't take the
    // focus.
    pcRechts->setCurrentIndex(v == vtvBaseGliederung ? 0 : 1);
    Markieren(v, zeile);
    v->setFocus();
}

void TfmEAGliederungEditD::Geaendert(const std::function<void()>& aenderung)
{
    // The trees show the structure afresh also when the change ends the command.
    try {
        aenderung();
    } catch (...) {
        RefreshRightTrees();
        neuAnzeigen();
        // The exception goes on to the caller after the refresh. Swallowing it would let a command
        // that was broken off carry on as if the change had succeeded.
        throw;
    }
    RefreshRightTrees();
    neuAnzeigen();
}

void TfmEAGliederungEditD::neuAnzeigen()
{
    // After a change of the structure: values afresh, all trees repainted.
    fRueckNamen.reset();
    QuickRefresh();
    fBasisModell->Neuzeichnen();
    fKennzModell->Neuzeichnen();
}

void TfmEAGliederungEditD::SaveLayout(QStringList& liste) const
{
    for (int i = 0; i < 2; ++i)
        liste << QStringLiteral("C%1=%2").arg(i).arg(vtvGliederung->header()->sectionSize(i));
    // The info column's width comes from the remembered value, because the header reports 0 for a
    // hidden section.
    liste << QStringLiteral("C2=%1").arg(fInfoBreite);
    for (int i = 0; i < 2; ++i)
        liste << QStringLiteral("B%1=%2").arg(i).arg(vtvBaseGliederung->header()->sectionSize(i))
              << QStringLiteral("G%1=%2").arg(i).arg(vtvBasisKennzGliederung->header()->sectionSize(i));
    liste << QStringLiteral("RW=%1").arg(pnRight->width());
}

void TfmEAGliederungEditD::LoadLayout(const QHash<QString, QString>& werte)
{
    TfmEAGliederungBasisD::LoadLayout(werte);
    fInfoBreite = Mass(werte, QStringLiteral("C2"), fInfoBreite);
    // Works for the hidden column too: Qt keeps a size set on a hidden section and uses it once
    // the section is shown.
    vtvGliederung->header()->resizeSection(2, fInfoBreite);
    for (int i = 0; i < 2; ++i) {
        vtvBaseGliederung->header()->resizeSection(i, Mass(werte, QStringLiteral("B%1").arg(i), vtvBaseGliederung->header()->sectionSize(i)));
        vtvBasisKennzGliederung->header()->resizeSection(
            i, Mass(werte, QStringLiteral("G%1").arg(i), vtvBasisKennzGliederung->header()->sectionSize(i)));
    }
}

// ------------------------------------------------------------------------------ search

void TfmEAGliederungEditD::KontoGesucht(int32_t kontoID)
{
    TEAGliederungEx* b = BasisStruktur();
    // If the account isn't found, the search field keeps its text so that the user can correct it.
    // It is emptied only after a hit.
    if (!DatenzeileZeigen(b ? b->SearchByKontoID(kontoID) : nullptr))
        return;
    ks->SetKonto(nullptr);
    edKontoSuchen->clear();
}

void TfmEAGliederungEditD::KoartGesucht(int32_t koartID)
{
    TEAGliederungEx* b = BasisStruktur();
    if (DatenzeileZeigen(b ? b->SearchByKoartID(koartID) : nullptr))
        edKoreSuchen->clear();
}

// Marks the sum above the found line, not the line itself, because accounts are missing from the
// tree while the check box for them is off. False tells the callers that nothing was shown.
bool TfmEAGliederungEditD::DatenzeileZeigen(TEAGliederungEx* z)
{
    if (!z || !z->Vorgaenger())
        return false;
    vtvBaseGliederung->selectionModel()->clearSelection();
    pcRechts->setCurrentIndex(0);
    Markieren(vtvBaseGliederung, z->Vorgaenger());
    vtvBaseGliederung->setFocus();
    return true;
}

// The return takes the first marked line without another test, so it depends on
// AbortWithTransaction leaving the method when none or several are marked. The message number
// differs by command.
TEAGliederungEx* TfmEAGliederungEditD::einzigeZeile(int32_t meldung, const QString& befehl) const
{
    const auto sel = Markierte(vtvGliederung);
    if (sel.size() != 1) {
        EAGldKatalogMeldung(meldung, QStringLiteral("Es muss genau EIN Datensatz markiert sein!"));
        AbortWithTransaction(befehl);
    }
    return sel.front();
}

void TfmEAGliederungEditD::InKontozuordnungSuchen()
{
    TEAGliederungEx* z = einzigeZeile(3309, QStringLiteral("TfmEAGliederungEditD.miinKontozuordnungsuchenClick"));
    TEAGliederungEx* ext = z->ExterneGliederung();
    if (!ext)
        return;
    for (auto [v, seite] : {std::pair<QTreeView*, int> {vtvBaseGliederung, 0}, std::pair<QTreeView*, int> {vtvBasisKennzGliederung, 1}}) {
        // The basis tree is also accepted when the linked line has no index there but belongs to
        // the basis, for instance because a filter hides it. For the key-figure tree an index is
        // required.
        if (!ModellVon(v)->IndexVon(ext).isValid() && !(v == vtvBaseGliederung && ext->Root() == BasisStruktur()))
            continue;
        if (seite == 1 && KeineFormelsammlung)
            continue;
        pcRechts->setCurrentIndex(seite);
        Markieren(v, ext);
        v->setFocus();
        return;
    }
}

void TfmEAGliederungEditD::SuchenInBasis(QTreeView* basis, bool weiter)
{
    const auto sel = Markierte(basis);
    if (sel.size() != 1) {
        if (!weiter)
            return;
        EAGldKatalogMeldung(3310, QStringLiteral("Es muss genau EIN Datensatz markiert sein!"));
        AbortWithTransaction(QStringLiteral("TfmEAGliederungEditD.miSuchenBasisClick"));
    }
    // The first link to the line or, failing that, to the nearest of its parents, in tree order.
    // When the selected line already links to it, only links after that line count: the search
    // goes on from there and finds nothing after the last one.
    const auto markiert = Markierte(vtvGliederung);
    const TEAGliederungEx* ab = weiter && markiert.size() == 1 && markiert.front()->ExterneGliederung() == sel.front() ? markiert.front() : nullptr;
    TEAGliederungEx* treffer = nullptr;
    for (TEAGliederungEx* ziel = sel.front(); ziel && !treffer; ziel = ziel->Vorgaenger()) {
        // Reset for each target, so the walk passes the marked link again before it counts hits.
        // With links A and B to the same line and A marked, B is found. With B marked, a later
        // link to the parent of the base line is the next candidate.
        bool vorbei = !ab;
        jedeZeile(fEAGliederung.get(), [&](TEAGliederungEx* l) {
            if (treffer)
                return;
            if (l == ab)
                vorbei = true;
            else if (vorbei && l->ExterneGliederung() == ziel)
                treffer = l;
        });
    }
    if (!treffer)
        return;
    Markieren(vtvGliederung, treffer);
    vtvGliederung->setExpanded(fLinks->IndexVon(treffer), true);
    vtvGliederung->setFocus();
}

// ------------------------------------------------------------------------------ commands

bool TfmEAGliederungEditD::Ziehbar(TEAGliederungEx* z) const
{
    // The root and the top levels hold the fixed frame of the structure and stay where they are.
    // In a locked structure only link lines can be picked up.
    if (!z || z->Level() <= 2)
        return false;
    if (Gesperrt())
        return IstLink(z);
    return true;
}

bool TfmEAGliederungEditD::Editierbar(TEAGliederungEx* z) const
{
    return z && !z->IstRoot() && !IstLink(z) && !z->Rec().fIstDaten && !Gesperrt();
}

void TfmEAGliederungEditD::MenueVorbereiten()
{
    const auto sel = Markierte(vtvGliederung);
    QStringList teile;
    bool links = false, daten = false, summen = false;
    // The conditional picks one of the three flags and sets it. A selection of one link and two
    // sums gives the menu text "Externe Gliederung(en), Summe(n) löschen"; without a selection the
    // plain text stays.
    for (TEAGliederungEx* z : sel)
        (IstLink(z) ? links : z->Rec().fIstDaten ? daten : summen) = true;
    if (links)
        teile << QStringLiteral("Externe Gliederung(en)");
    if (daten)
        teile << QStringLiteral("Kontozuordnung(en)");
    if (summen)
        teile << QStringLiteral("Summe(n)");
    miSummelschen->setText(teile.isEmpty() ? QStringLiteral("Summe löschen") : teile.join(QStringLiteral(", ")) + QStringLiteral(" löschen"));
    // The first selected line decides alone, so a mixed selection enables these two commands only
    // if it begins with a link.
    const bool link = !sel.empty() && IstLink(sel.front());
    miRichtigeSummeerstellen->setEnabled(link);
    miinKontozuordnungsuchen->setEnabled(link);
    const bool vorbild = !fEAGliederung->Rec().LRoot_Base_GUID().isEmpty();
    for (QAction* a : {miAnderesVorbildauswaehlen, miVorbildzuruecksetzen, miallenderungenaufVorbildzuruecksetzen})
        a->setEnabled(vorbild);
    for (QAction* a : {miindieZwischenablage, miAutoMatchcode, miAufwandErtrag})
        a->setVisible(InternerAdmin);
}

void TfmEAGliederungEditD::Aendern()
{
    SperrePruefen(QStringLiteral("TfmEAGliederungEditD.miE1CodeClick"));
    TEAGliederungEx* z = einzigeZeile(3305, QStringLiteral("TfmEAGliederungEditD.miE1CodeClick"));
    if (IstLink(z))
        return;
    TfmEAGliederungBasisD::Aendern();
    alleSichtbar(fEAGliederung.get());
    neuAnzeigen();
}

void TfmEAGliederungEditD::NeueSumme()
{
    SperrePruefen(QStringLiteral("TfmEAGliederungEditD.miNeueSummeClick"));
    TEAGliederungEx* p = einzigeZeile(3304, QStringLiteral("TfmEAGliederungEditD.miNeueSummeClick"));
    // Links and accounts can't take sub-sums, so the new sum goes beside them under their parent.
    // Directly below the root no sum may be added, which the next test refuses with a message.
    if (IstLink(p) || p->Rec().fIstDaten)
        p = p->Vorgaenger();
    if (p->IstRoot()) {
        EAGldKatalogMeldung(3316, QStringLiteral("In diese Gliederungsebene kann keine Summe eingefügt werden."));
        return;
    }
    auto* neu = new TEAGliederungEx(p);
    neu->InitAsNewSumme(TEAGliederungArt(Art_Nr));
    if (Art_Nr == int(gtKennzahlen))
        neu->Rec().SSubAllowed_Nr(gaAlle);
    // Below a parent that is negative by its kind, the starting name goes to the negative side;
    // otherwise the new line would begin with a name on the side its branch doesn't use.
    if (p->PosNeg() == epnNegativ)
        neu->Rec().SNegativBezeichnung(QStringLiteral("Neu"));
    else
        neu->Rec().SBezeichnung(QStringLiteral("Neu"));
    neu->Rec().fIstEnduser = !InternerAdmin;
    // The refresh comes first, so that the new line has an index in the model before its parent is
    // opened, the line marked and renaming started.
    neuAnzeigen();
    vtvGliederung->setExpanded(fLinks->IndexVon(p), true);
    Markieren(vtvGliederung, neu);
    vtvGliederung->setFocus();
    SummeUmbenennen();
}

// A single line is deleted, switched between active and inactive, or refused. Lines that come from
// the template are kept: for a link the first deletion sets it inactive, the next one active
// again. Notes are only collected during the work and shown once at the end, however many lines
// were affected.
void TfmEAGliederungEditD::Loeschen(bool mitUntersummen)
{
    SperrePruefen(QStringLiteral("TfmEAGliederungEditD.miSummelschenClick"));
    const auto sel = Markierte(vtvGliederung);
    const bool nummerEins = fEAGliederung->Rec().fPosIndex == 1;
    TEAGliederungEx* base = fEAGliederung->BaseTree();
    // A line belongs to the template if the template has a line with the same GUID. Without a
    // template the answer is false and lines can be deleted freely from level 3 down.
    const auto imVorbild = [base](TEAGliederungEx* z) { return base && base->SearchByGUID(z->MyGUID()); };
    const bool einmalig = Art_Nr == int(gtGuV) || Art_Nr == int(gtBilanz) || Art_Nr == int(gtKoart);
    bool hinweisA = false, hinweisB = false, hinweisC = false, hinweisD = false;
    TEAGliederungEx* letzterParent = nullptr;
    const auto eine = [&](TEAGliederungEx* z) {
        letzterParent = z->Vorgaenger();
        if (z->Rec().fIstDaten || z->Level() < 3) {
            EAGldKatalogMeldung(3317, QStringLiteral("Eine Summe dieser Ebene kann nicht Gelöscht werden."));
            return;
        }
        if (!IstLink(z) && imVorbild(z) && nummerEins && !InternerAdmin) {
            hinweisA = true;
            return;
        }
        if (IstLink(z) && imVorbild(z) && !InternerAdmin) {
            if (!z->Rec().fInaktiv) {
                z->UpdateInaktiv(true);
                // Reactivating needs a look at the basis for the kinds in which a line may stand
                // only once: while the link was inactive, the same base line or one above or below
                // it may have been linked elsewhere.
                hinweisB = true;
            } else if (einmalig && IrgendwieZugeordnet(z->ExterneGliederung())) {
                hinweisD = true;
            } else {
                z->UpdateInaktiv(false);
                hinweisC = true;
            }
            return;
        }
        // The children take the line's place, in their order.
        TEAGliederungEx* p = z->Vorgaenger();
        // The list is copied because TransferTo takes the children out of z while the loop runs.
        // Each goes directly behind z, so they are moved from last to first: for a, b, c the
        // parent holds z c, then z b c, then z a b c, and the order survives when z is removed.
        const std::vector<TEAGliederungEx*> kinder = z->Lebende();
        for (auto it = kinder.rbegin(); it != kinder.rend(); ++it)
            (*it)->TransferTo(p, z, false);
        // The link is released before the line is deleted, so the base line no longer counts as
        // assigned. The parent then works out afresh which kinds of lines it accepts.
        z->SetExterneGliederung(nullptr);
        z->Delete();
        p->CheckSubAllowed();
    };
    // Children go before their parent. A child that may not be deleted is still there when its
    // parent goes, and moves up into the parent's place.
    std::function<void(TEAGliederungEx*)> mitKindern = [&](TEAGliederungEx* z) {
        for (TEAGliederungEx* k : z->Lebende())
            mitKindern(k);
        eine(z);
    };
    Geaendert([&] {
        // The selection may hold a sum together with one of its sub-sums. The sub-sum can already
        // be gone when its turn comes, so each line is tested for being alive.
        for (TEAGliederungEx* z : sel)
            if (z->Lebt())
                mitUntersummen ? mitKindern(z) : eine(z);
    });
    if (letzterParent && letzterParent->Lebt()) {
        Markieren(vtvGliederung, letzterParent);
        vtvGliederung->setFocus();
    }
    if (hinweisA)
        UiServices().MessageDlg(QStringLiteral("Nur in diesem Mandanten angelegte Summen können auch wieder gelöscht werden!"), mtInformation, mbOKOnly, 0);
    if (hinweisB)
        UiServices().MessageDlg(QStringLiteral("Nur in diesem Mandanten angelegte Zuordnungen können auch wieder gelöscht werden!\r\n"
                                               "Zuordnung(en) wurde(n) auf Inaktiv gesetzt!"),
                                mtInformation, mbOKOnly, 0);
    if (hinweisC)
        UiServices().MessageDlg(QStringLiteral("Zuordnung(en) wurde(n) auf Aktiv gesetzt!"), mtInformation, mbOKOnly, 0);
    if (hinweisD)
        UiServices().MessageDlg(QStringLiteral("Zuordnung(en) können nicht auf Aktiv gesetzt werden!\r\nEs sind bereits Über- oder Untersummen zugeordnet!"),
                                mtInformation, mbOKOnly, 0);
}

void TfmEAGliederungEditD::BezeichnungBerechnen()
{
    SperrePruefen(QStringLiteral("TfmEAGliederungEditD.miBezeichnungberechnenClick"));
    TEAGliederungEx* z = einzigeZeile(3305, QStringLiteral("TfmEAGliederungEditD.miBezeichnungberechnenClick"));
    if (IstLink(z))
        return;
    // A name reads what an evaluation offers its lines: the object "System" and the value.
    TEAGldResultSystem system;
    TLibrary lib;
    lib.AddSimpleObject(QStringLiteral("System"), TInstance(&system));
    lib.AddSimpleVariable(QStringLiteral("Wert"), TValueExtended::CreateAsCopy(Extended(0)));
    TFormula f;
    f.InsertLibrary(&lib);
    // Takes the library out of the formula on every exit. It is declared after the formula and the
    // library, so it is destroyed before either of them and the formula never keeps a library that
    // is gone.
    struct Weg {
        TFormula& f;
        TLibrary& l;
        ~Weg() { f.RemoveLibrary(&l); }
    } weg {f, lib};
    // A line without a name formula starts with its present name as a text constant: "Miete" is
    // offered as = "Miete". The line is changed only if the dialog ends with OK.
    const QString text = z->Bezeichnung_Formel.isEmpty() ? QStringLiteral("= \"%1\"").arg(primaerName(z)) : z->Bezeichnung_Formel;
    f.SetFormula(text);
    std::unique_ptr<TfmExprEd> ed(TFormBase::CreateForm<TfmExprEd>(this));
    ed->SetFormula(&f);
    if (ed->ShowData(dmChange) != mrOk)
        return;
    z->Bezeichnung_Formel = f.GetFormula().trimmed();
    if (z->Bezeichnung_Formel.isEmpty())
        z->Rec().fProzentsatz = false;
    alleSichtbar(fEAGliederung.get());
    neuAnzeigen();
}

void TfmEAGliederungEditD::RichtigeSummeErstellen()
{
    SperrePruefen(QStringLiteral("TfmEAGliederungEditD.miRichtigeSummeerstellenClick"));
    const auto sel = Markierte(vtvGliederung);
    if (sel.empty()) {
        EAGldKatalogMeldung(3308, QStringLiteral("Es muss genau EIN Datensatz markiert sein!"));
        AbortWithTransaction(QStringLiteral("TfmEAGliederungEditD.miRichtigeSummeerstellenClick"));
    }
    for (TEAGliederungEx* z : sel) {
        TEAGliederungEx* ext = z->ExterneGliederung();
        if (!ext)
            continue;
        // The link is released first, so the line is an ordinary sum when it gets its name and
        // children. ext stays usable, since it belongs to the basis and not to this line.
        z->SetExterneGliederung(nullptr);
        z->Rec().SBezeichnung(primaerName(ext));
        std::vector<TEAGliederungEx*> ziele;
        for (TEAGliederungEx* k : ext->Lebende())
            if (!k->Rec().fIstDaten)
                ziele.push_back(k);
        // Each sub-sum of the linked line becomes a link of its own. A link to "Personal" with the
        // sums "Löhne" and "Gehälter" turns into a sum "Personal" with two links. If there are
        // only accounts below, one link to the line itself keeps the amount.
        if (ziele.empty())
            ziele.push_back(ext);
        for (TEAGliederungEx* ziel : ziele) {
            auto* l = new TEAGliederungEx(z);
            l->InitAsNewSumme(TEAGliederungArt(Art_Nr));
            l->Rec().SBezeichnung(ziel->Rec().LBezeichnung());
            // The new links inherit which levels of the base line are read, so they cut off at the
            // same settings as the link they replace.
            l->Rec().fExtDatenLevelArt_ID = z->Rec().fExtDatenLevelArt_ID;
            l->Rec().fExtDatenLevel = z->Rec().fExtDatenLevel;
            l->Rec().fExtDatenLevel2Art_ID = z->Rec().fExtDatenLevel2Art_ID;
            l->Rec().fExtDatenLevel2 = z->Rec().fExtDatenLevel2;
            l->SetExterneGliederung(ziel);
        }
        // In key figures the calculation sits on the sum above a link. It moves down to the new
        // sum, which now holds the links. Once the parent accepts any kind of line again, its own
        // formula and level settings are cleared, so it isn't calculated the old way.
        if (Art_Nr == int(gtKennzahlen) && z->Vorgaenger()) {
            TEAGliederungEx* p = z->Vorgaenger();
            z->Formel = p->Formel;
            z->Rec().fSubAllowed_ID = p->Rec().fSubAllowed_ID;
            z->CheckSubAllowed();
            p->CheckSubAllowed();
            if (p->Rec().LSubAllowed_Nr() == gaAlle) {
                p->Formel.clear();
                p->Rec().SExtDatenLevelArt_Nr(elaAlle);
                p->Rec().fExtDatenLevel = 0;
                p->Rec().SExtDatenLevel2Art_Nr(elaAlle);
                p->Rec().fExtDatenLevel2 = 0;
            }
        }
    }
    RefreshRightTrees();
    neuAnzeigen();
}

void TfmEAGliederungEditD::InZwischenablageKopieren()
{
    const auto sel = Markierte(vtvGliederung);
    QStringList text;
    // All lines are tested before any is written, so a refused copy leaves the earlier content in
    // place.
    for (TEAGliederungEx* z : sel)
        if (z->Level() <= 2)
            throw Exception(QStringLiteral("Kopieren nur bei Level größer 2 möglich!"));
    for (TEAGliederungEx* z : sel)
        text << z->SaveToStrings();
    QString t = text.join(QStringLiteral("\r\n"));
    // The parent's GUID is replaced by a marker. Pasting puts the GUID of the target line there,
    // so the copied lines hang below the target and not below their old parent.
    if (!sel.empty() && sel.back()->Vorgaenger())
        t.replace(sel.back()->Vorgaenger()->MyGUID(), QStringLiteral("@PARENT@"), Qt::CaseInsensitive);
    EAGldInterneZwischenablage() = t;
}

void TfmEAGliederungEditD::AusZwischenablageEinfuegen()
{
    SperrePruefen(QStringLiteral("TfmEAGliederungEditD.miausZwischenablageholenClick"));
    const auto sel = Markierte(vtvGliederung);
    if (sel.empty() || sel.front()->Level() <= 1)
        throw Exception(QStringLiteral("Einfügen nur bei Level größer 1 möglich!"));
    TEAGliederungEx* z = sel.front();
    QString t = EAGldInterneZwischenablage();
    if (t.isEmpty())
        return;
    t.replace(QStringLiteral("@PARENT@"), z->MyGUID(), Qt::CaseInsensitive);
    Geaendert([&] {
        z->LoadFromStrings(t.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), true);
        // Pasted lines bring their matchcodes with them, which may already exist in the structure.
        // Making them visible belongs in the same step, before Geaendert shows the trees again.
        fEAGliederung->CleanUpDuplicateMatchcodes();
        alleSichtbar(z);
    });
    vtvGliederung->setExpanded(fLinks->IndexVon(z), true);
    Markieren(vtvGliederung, z);
}

void TfmEAGliederungEditD::AutoMatchcodeAlle()
{
    if (!InternerAdmin)
        return;
    // A separate first pass empties all matchcodes, so that no code from before is still present
    // while the second pass generates new ones line by line.
    jedeZeile(fEAGliederung.get(), [](TEAGliederungEx* l) {
        l->Rec().SMatchcode(QString());
        l->Rec().SNegativMatchcode(QString());
    });
    jedeZeile(fEAGliederung.get(), [this](TEAGliederungEx* l) {
        if (l->IstRoot() || l->Rec().fIstDaten || IstLink(l))
            return;
        if (l->Rec().LMatchcode().isEmpty() && !l->Rec().LBezeichnung().isEmpty())
            l->Rec().SMatchcode(l->GenerateMatchcode(l->Rec().LBezeichnung(), true, true));
        if (l->Rec().LNegativMatchcode().isEmpty() && !l->Rec().LNegativBezeichnung().isEmpty())
            l->Rec().SNegativMatchcode(l->GenerateMatchcode(l->Rec().LNegativBezeichnung(), true, false));
        l->Rec().fIstEnduser = false;
    });
    neuAnzeigen();
}

void TfmEAGliederungEditD::AufwandErtrag()
{
    if (!InternerAdmin)
        return;
    TEAGliederungEx* z = einzigeZeile(3309, QStringLiteral("TfmEAGliederungEditD.miAufwandErtragClick"));
    jedeZeile(z, [this](TEAGliederungEx* l) {
        if (IstLink(l))
            return;
        TEAGldZeile& r = l->Rec();
        const bool pos = !r.LBezeichnung().isEmpty() || !r.LMatchcode().isEmpty();
        const bool neg = !r.LNegativBezeichnung().isEmpty() || !r.LNegativMatchcode().isEmpty();
        // Lines with both sides or with neither have nothing to swap and stay as they are. Name
        // and matchcode count together, so one of them is enough to call a side used.
        if (pos == neg)
            return;
        // Both texts are copied before the setters below overwrite their source. A line with
        // positive name "Miete" and matchcode "MIETE" ends with both on the negative side and the
        // positive side empty; a second run brings them back.
        const QString m = pos ? r.LMatchcode() : r.LNegativMatchcode(), b = pos ? r.LBezeichnung() : r.LNegativBezeichnung();
        r.SMatchcode(pos ? QString() : m);
        r.SBezeichnung(pos ? QString() : b);
        r.SNegativMatchcode(pos ? m : QString());
        r.SNegativBezeichnung(pos ? b : QString());
    });
    neuAnzeigen();
}

// ------------------------------------------------------------------------------ drag and drop

bool TfmEAGliederungEditD::DropErlaubt(const TEAGldDrop& d) const
{
    if (!d.ziel || d.zeilen.empty())
        return false;
    // t is the line that would receive the drop: the target itself when dropping onto it, its
    // parent when dropping before or after. The tests below concern t, not the line under the
    // mouse.
    TEAGliederungEx* t = d.modus == eaLetztesKind ? d.ziel : d.ziel->Vorgaenger();
    if (!t || t->Level() < 2 || IstLink(t) || t->Rec().fIstDaten)
        return false;
    // The first dragged line stands for the whole selection.
    TEAGliederungEx* x = d.zeilen.front();
    // Climbs from the receiving line to the root. If it meets the dragged line, the drop would put
    // that line below itself and cut the branch off the tree.
    const auto unterSich = [&](const TEAGliederungEx* z) {
        for (const TEAGliederungEx* p = t; p; p = p->Vorgaenger())
            if (p == z)
                return true;
        return false;
    };
    if (d.quelle != fLinks) {
        // A receiver open to any kind takes lines from both base trees. Otherwise key-figure lines
        // are refused and a basis line must be of a kind the receiver lists.
        if (t->Rec().LSubAllowed_Nr() == gaAlle)
            return true;
        if (d.quelle == fKennzModell)
            return false;
        return t->DragAccept().contains(x->Rec().LSubAllowed_Nr()) && !unterSich(x);
    }
    // A link is judged by the kind of the line it points to, because that decides which side its
    // amounts come from.
    const TEAGliederungEx* seite = IstLink(x) ? x->ExterneGliederung() : x;
    return t->DragAccept().contains(seite->Rec().LSubAllowed_Nr()) && !unterSich(x);
}

void TfmEAGliederungEditD::Drop(const TEAGldDrop& d)
{
    TEAGliederungEx* p = d.modus == eaLetztesKind ? d.ziel : d.ziel->Vorgaenger();
    const auto setzen = [&](TEAGliederungEx* n) {
        if (d.modus == eaLetztesKind)
            n->TransferTo(p);
        else
            n->TransferTo(p, d.ziel, d.modus == eaVor);
    };
    Geaendert([&] {
        if (d.quelle != fLinks) {
            // Each base line becomes a link line at the drop place.
            TEAGliederungEx* rel = d.ziel;
            for (TEAGliederungEx* b : d.zeilen) {
                auto* n = new TEAGliederungEx(p);
                n->InitAsNewSumme(TEAGliederungArt(Art_Nr));
                n->Rec().SBezeichnung(b->Rec().LBezeichnung());
                n->SetExterneGliederung(b);
                if (d.modus != eaLetztesKind) {
                    n->TransferTo(p, rel, d.modus == eaVor);
                    if (d.modus == eaNach)
                        rel = n;
                }
                p->CheckSubAllowed();
            }
        } else {
            for (TEAGliederungEx* x : d.zeilen) {
                TEAGliederungEx* alt = x->Vorgaenger();
                setzen(x);
                // Both parents are checked, as the old one may accept more kinds once it has lost
                // the line and the new one fewer.
                if (Art_Nr == int(gtKennzahlen)) {
                    alt->CheckSubAllowed();
                    p->CheckSubAllowed();
                }
            }
        }
    });
    vtvGliederung->setExpanded(fLinks->IndexVon(p), true);
}

// ------------------------------------------------------------------------------ line panel

void TfmEAGliederungEditD::PanelFuellen()
{
    // Selection changes can arrive before the panel or the structure exists and while the form is
    // being destroyed; both are ignored.
    if (fGoingDown || !pnBatchFunction || !fEAGliederung)
        return;
    ++AntirekursRefresh;
    // Lowers the counter on every return, of which there are several. As long as it is above 0,
    // the handlers of the panel do not write into the line.
    struct Ende {
        int& n;
        ~Ende() { --n; }
    } ende {AntirekursRefresh};
    // Everything is switched off and hidden first, and the branches below turn on what fits the
    // line. A selection of none or several lines therefore leaves an empty panel.
    for (QWidget* w : std::initializer_list<QWidget*> {cbVorzeichenverkehrt, cxBatchFunction, nbFormel, cbProzentsatz})
        w->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*> {rbKeineUntersummen, rbAlleUntersummen, rbNurUntersummen, rbNurKonten, cbProzentsatz, nbInfoText})
        w->setVisible(false);
    cbVorzeichenverkehrt->setChecked(false);
    cxBatchFunction->clear();
    QFont normal = nbFormel->font();
    normal.setBold(false);
    nbFormel->setFont(normal);
    nbInfoText->setFont(normal);
    const auto sel = Markierte(vtvGliederung);
    if (sel.size() != 1)
        return;
    TEAGliederungEx* z = sel.front();
    QFont fett = normal;
    fett.setBold(true);
    if (!IstLink(z)) {
        nbInfoText->setVisible(true);
        nbInfoText->setFont(z->Beschreibung.isEmpty() ? normal : fett);
        // A sum with a function list is calculated by one of those functions and gets the
        // selection box. Without a list it gets the formula button instead, and the percent mark
        // can be set only once there is a formula.
        if (const TEABatchFuncList* liste = BatchFunctionList(*z)) {
            cbVorzeichenverkehrt->setEnabled(true);
            cxBatchFunction->setEnabled(true);
            for (const auto& f : liste->Items())
                cxBatchFunction->addItem(f->Bezeichnung, f->ID);
            bool abziehen = false;
            QString name;
            if (!z->Formel.isEmpty()) {
                name = BatchFunctionToString(*z, z->Formel, abziehen);
            } else {
                const auto s = z->Rec().LSubAllowed_Nr();
                // A line without a stored formula shows the function that stands for the default:
                // ID 1 for expense and income, ID 4 otherwise. Nothing is written to the line by
                // showing it.
                const TEABatchFunc* f = liste->GetItemByID(s == gaAufwand || s == gaErtrag ? 1 : 4);
                name = f ? f->Bezeichnung : QString();
            }
            // findText gives -1 for a name the list doesn't have; the box then shows no choice.
            cxBatchFunction->setCurrentIndex(cxBatchFunction->findText(name));
            cbVorzeichenverkehrt->setChecked(abziehen);
        } else {
            cbProzentsatz->setVisible(true);
            nbFormel->setEnabled(true);
            const bool formel = !z->Formel.isEmpty();
            cbProzentsatz->setEnabled(formel);
            cbProzentsatz->setChecked(formel && z->Rec().fProzentsatz);
            nbFormel->setFont(formel ? fett : normal);
        }
        return;
    }
    for (QRadioButton* rb : {rbKeineUntersummen, rbAlleUntersummen, rbNurUntersummen, rbNurKonten})
        rb->setVisible(true);
    const TExtDatenLevelArt a = z->Rec().LExtDatenLevelArt_Nr();
    rbAlleUntersummen->setChecked(a == elaAlle);
    rbKeineUntersummen->setChecked(a == elaNachLevel);
    rbNurUntersummen->setChecked(a == elaKeine);
    rbNurKonten->setChecked(a == elaNurDaten);
    // Subtracting a single link is offered only for links to key figures. The comparison needs the
    // exact text that BatchFunktionGeaendert writes.
    if (z->ExterneGliederung()->Art() == gtKennzahlen) {
        cbVorzeichenverkehrt->setEnabled(true);
        cbVorzeichenverkehrt->setChecked(z->Formel == QLatin1String("@*-1"));
    }
}

void TfmEAGliederungEditD::BatchFunktionGeaendert()
{
    if (AntirekursRefresh)
        return;
    const auto sel = Markierte(vtvGliederung);
    if (sel.size() != 1)
        return;
    TEAGliederungEx* z = sel.front();
    const bool abziehen = cbVorzeichenverkehrt->isChecked();
    // The formula is coded text: function 4 with subtraction becomes "@4@ * -1", without it "@4@".
    // A link to a key figure holds "@*-1" or nothing. Any other line loses its formula here. The
    // leading "@" is also how the info column recognises these texts and leaves them out.
    if (!IstLink(z) && BatchFunctionList(*z)) {
        const int id = cxBatchFunction->currentData().toInt();
        z->Formel = u'@' + QString::number(id) + u'@' + (abziehen ? QStringLiteral(" * -1") : QString());
    } else if (IstLink(z) && z->ExterneGliederung()->Art() == gtKennzahlen) {
        z->Formel = abziehen ? QStringLiteral("@*-1") : QString();
    } else {
        z->Formel.clear();
    }
    neuAnzeigen();
}

void TfmEAGliederungEditD::LevelGeklickt(TExtDatenLevelArt art)
{
    if (AntirekursRefresh)
        return;
    const auto sel = Markierte(vtvGliederung);
    if (sel.size() != 1)
        return;
    sel.front()->Rec().SExtDatenLevelArt_Nr(art);
    // The level goes with the kind: 1 when sub-sums are read down to a level, 0 for the other
    // three choices, so no old depth is left behind.
    sel.front()->Rec().fExtDatenLevel = art == elaNachLevel ? 1 : 0;
}

TEAGliederungEx* TfmEAGliederungEditD::Formelsammlung()
{
    // Read again when the flag changed; a structure it serves is gone by then (Load).
    if (fFormelsammlung && fFormelsammlung->FormelsammlungOhneFormeln == KeineFormelsammlung)
        return fFormelsammlung.get();
    fFormelsammlung = std::make_unique<TEAGliederungEx>();
    fFormelsammlung->FormelsammlungOhneFormeln = KeineFormelsammlung;
    // Without a stored collection its pages still offer the basis, P&L and balance sheet.
    if (!fFormelsammlung->Laden(gtFormeln, 1)) {
        fFormelsammlung = std::make_unique<TEAGliederungEx>();
        fFormelsammlung->FormelsammlungOhneFormeln = KeineFormelsammlung;
        fFormelsammlung->InitAsNewSumme(gtFormeln);
        fFormelsammlung->Rec().fIstRoot = true;
        fFormelsammlung->FormelgruppenBilden();
    }
    return fFormelsammlung.get();
}

void TfmEAGliederungEditD::FormelBearbeiten()
{
    const auto sel = Markierte(vtvGliederung);
    if (sel.size() != 1)
        return;
    TEAGliederungEx* z = sel.front();
    std::unique_ptr<TfmEAGldExprEd> ed(TFormBase::CreateForm<TfmEAGldExprEd>(this));
    ed->EAGliederung = Formelsammlung();
    ed->CurrItem = z;
    if (Art_Nr == int(gtKennzahlen))
        ed->Grenze = z;
    ed->NurKore = IstKore();
    const bool kennzahlEins = Art_Nr == int(gtKennzahlen) && fEAGliederung->Rec().fPosIndex == 1;
    if (kennzahlEins)
        ed->Kennzahl = fEAGliederung.get();
    ed->SetMatchcodeVisible(false);
    // The formula as the user reads it: line names instead of identifiers.
    TFormula& f = fFormeln->Formula();
    // The line names must be known to the formula before the translated text is set, since that
    // text uses names instead of identifiers. The formula object is shared with the value cache of
    // the structure and not a copy.
    EAGldNamenRegistrieren(f, ed->MatchCodeList());
    QHash<QString, QString> zuNamen;
    for (auto it = ed->MatchCodeList().cbegin(); it != ed->MatchCodeList().cend(); ++it)
        zuNamen.insert(it->identifier.toUpper(), it.key());
    // The stored text keeps identifiers; names exist only while the dialog is open. After OK they
    // are turned back with the same list, after cancelling the line is untouched.
    f.SetFormula(EAGldFormelUebersetzen(z->Formel, zuNamen));
    ed->SetFormula(&f);
    if (ed->ShowData(dmChange) != mrOk)
        return;
    z->Formel = EAGldNamenZuIdentifiern(f.GetFormula().trimmed(), ed->MatchCodeList());
    alleSichtbar(fEAGliederung.get());
    neuAnzeigen();
    PanelFuellen();
}

void TfmEAGliederungEditD::InfotextBearbeiten()
{
    const auto sel = Markierte(vtvGliederung);
    if (sel.size() != 1)
        return;
    // The editor works on bytes, so the text goes out and comes back as UTF-8. Refilling the panel
    // afterwards updates the button, which is bold when a text exists.
    QByteArray text = sel.front()->Beschreibung.toUtf8();
    if (!RichTextBearbeiten(this, text))
        return;
    sel.front()->Beschreibung = QString::fromUtf8(text);
    PanelFuellen();
}

// ------------------------------------------------------------------------------ the lists

TfmBaseEAGliederungB::TfmBaseEAGliederungB(QWidget* owner, TEAGliederungArt art, bool nurKore)
    : TFormCustomBrowse(owner)
    , fArt(art)
    , fNurKore(nurKore)
{
    // The name carries the kind and a K for cost accounting, so lists of different kinds can be
    // told apart by their object name; kind 5 for cost accounting gives "fmBaseEAGliederungB5K".
    setObjectName(QStringLiteral("fmBaseEAGliederungB%1%2").arg(int(art)).arg(nurKore ? QStringLiteral("K") : QString()));
    setWindowTitle(art == gtBasis        ? QStringLiteral("Basisgliederung von Sachkonten")
                   : art == gtKennzahlen ? (nurKore ? QStringLiteral("Kennzahlen Kostenrechnung") : QStringLiteral("Kennzahlen"))
                   : art == gtGuV      ? (nurKore ? QStringLiteral("G.u.V. / KERF Kostenrechnung") : QStringLiteral("G.u.V. / KERF"))
                   : art == gtBilanz   ? QStringLiteral("Bilanz")
                   : art == gtSaGuV    ? QStringLiteral("Sachkontogliederung G.u.V.")
                   : art == gtSaBilanz ? QStringLiteral("Sachkontogliederung Bilanz")
                   : art == gtSuKst    ? QStringLiteral("Summenkostenstellen")
                   : art == gtSuKtr    ? QStringLiteral("Summenkostenträger")
                   : art == gtSuPrf    ? QStringLiteral("Summenprofitcenter")
                                       : QStringLiteral("Kostenartengliederungen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TEAGliederung::StaticClass());
    lvData->AddColumn(QStringLiteral("Nummer"), 60, taRightJustify, QStringLiteral("PosIndex"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 300, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Vorlage"), 200, taLeftJustify, QStringLiteral("Base_Info"), dsDataSource);
    lvData->Loaded();
    // The filter already installed is kept and runs first. This one looks at a record only if it
    // has passed there, so it can narrow the list but not bring a record back.
    const auto standard = fiStandard->onFilter;
    fiStandard->onFilter = [this, standard](TObject* s, TObject* instance, bool& displayIf) {
        if (standard)
            standard(s, instance, displayIf);
        if (auto* g = dynamic_cast<TBaseEAGliederung*>(instance); displayIf && g) {
            const bool kore = qklayout::LEnum(g->fDatenEinschraenkung_ID, EIDTEAGliederungDatenEinschraenkung) == int(gdKore);
            const bool art = qklayout::LEnum(g->fArt_ID, EIDTEAGliederungArt) == int(fArt);
            // The cost-accounting key figures are those restricted to cost accounting and key
            // figures 1, which every other key figure builds on; both P&L lists show every P&L.
            const bool sorte = fArt != gtKennzahlen || !fNurKore || kore || g->fPosIndex == 1;
            // Only roots are listed, as the table holds the single lines of the structures too. An
            // empty set of numbers means no restriction by number.
            displayIf = g->fIstRoot && !g->fGeloescht && art && sorte && (fCodes.isEmpty() || fCodes.contains(g->fPosIndex));
        }
    };
    resize(620, 400);
}

// P&L, balance sheet and key figures fall to the default, the editor above. SetupDetailForm can
// prepare a form only if it descends from TfmEAGliederungBasisD, so an editor added here needs
// that base.
TFormClass TfmBaseEAGliederungB::GetDetailClass()
{
    // The ledger-account structures are edited like the basis, by assigning accounts to sums.
    switch (fArt) {
    case gtBasis: return TFormClass::Of<TfmEAKontozuordnungEdit2D>();
    case gtSaGuV: return TFormClass::Of<TfmEASaGuVEdit2D>();
    case gtSaBilanz: return TFormClass::Of<TfmEASaBilanzEdit2D>();
    // Cost types and the sums of cost centres, cost objects and profit centres are assigned
    // to sums as the accounts of the basis are.
    case gtKoart: return TFormClass::Of<TfmEAKostenartzuordnungEdit2D>();
    case gtSuKst: return TFormClass::Of<TfmEASummenKostenstellenEdit2D>();
    case gtSuKtr: return TFormClass::Of<TfmEASummenKostentraegerEdit2D>();
    case gtSuPrf: return TFormClass::Of<TfmEASummenProfitcenterEdit2D>();
    default: return TFormClass::Of<TfmEAGliederungEditD>();
    }
}

int TfmBaseEAGliederungB::ShowDetail(TDetailMode mode)
{
    // The basis has one editor at a time: another one open comes to the front instead.
    if (fArt == gtBasis) {
        // The open window is brought forward and the exception then prevents the second one. Both
        // basis editors are tested, for cost types and for accounts, because either blocks the
        // other.
        if (QWidget* k = TfmEAKostenartBasiszuordnungEdit2D::AktKostenartBasis()) {
            TfmEAGliederungBasisD::NachVorne(k);
            throw Exception(QStringLiteral("Kostenarten-Basisgliederung bitte vorher schließen!"));
        }
        if (QWidget* s = TfmEAKontozuordnungEdit2D::AktKontozuordnung()) {
            TfmEAGliederungBasisD::NachVorne(s);
            throw Exception(QStringLiteral("Sachkonto-Basisgliederung bitte vorher schließen!"));
        }
    }
    return TFormCustomBrowse::ShowDetail(mode);
}

void TfmBaseEAGliederungB::SetupDetailForm()
{
    auto* d = qobject_cast<TfmEAGliederungBasisD*>(detailForm());
    if (!d)
        return;
    d->Art_Nr = int(fArt);
    if (auto* e = qobject_cast<TfmEAGliederungEditD*>(d))
        e->NurKore = fNurKore;
    d->Liste = this;
    // The ledger-account structures and the cost-type structures say which they are; the editor
    // would otherwise show the basis editor's caption.
    if (fArt == gtSaGuV)
        d->SetSaveCaption(QStringLiteral("Sachkontogliederung GuV"));
    else if (fArt == gtSaBilanz)
        d->SetSaveCaption(QStringLiteral("Sachkontogliederung Bilanz"));
    else if (fArt == gtKoart)
        d->SetSaveCaption(QStringLiteral("Kostenartengliederung"));
    // The record is a temporary of this method and only its ID is passed on; the editor reads the
    // structure itself in Load. Without a selected record RootID becomes 0.
    std::unique_ptr<TRecord> rec = CreateSelectedRec();
    auto* g = dynamic_cast<TBaseEAGliederung*>(rec.get());
    d->RootID = g ? g->fID : 0;
}

// Cost types are looked up under the kind of the basis itself. The text " 12 " asks for number 12.
void TfmBaseEAGliederungB::SchnellwahlSchluessel(TEAGliederungArt art, const QString& text, int8_t& keyNo, TKeyBuffer& keyBuffer)
{
    // Text that is no number looks for number 0.
    TBaseEAGliederung::MakeKeyCode(keyNo, keyBuffer, art == gtKoartBasis ? gtBasis : art, text.trimmed().toInt(), true);
}

void TfmBaseEAGliederungB::SetCodeFilter(const QString& codes)
{
    fCodeFilter = codes;
    fCodes.clear();
    // Empty parts are skipped and blanks removed: "1, 3,,7" gives 1, 3 and 7. A part that is no
    // number counts as 0. An empty text leaves the set empty and the list unrestricted.
    for (const QString& c : codes.split(u',', Qt::SkipEmptyParts))
        fCodes.insert(c.trimmed().toInt());
    // Another filter lists from the first structure again.
    RefreshDataFirst();
}

void TfmBaseEAGliederungB::New()
{
    // Every structure is built on the basis structure, of which there is one; key figures
    // reckon with the formula collection as well.
    if (fArt == gtBasis && TEAGliederungEx::RootID(gtBasis, 1))
        throw EValidationViolation(QStringLiteral("Es existiert schon eine Basisgliederung!"));
    // The conditions are tested before the base class opens the editor, so a missing basis or
    // collection is reported without an empty structure being started.
    if (fArt != gtBasis && !TEAGliederungEx::RootID(gtBasis, 1))
        throw EValidationViolation(QStringLiteral("Die Basisgliederung existiert nicht!"));
    if (fArt == gtKennzahlen && !TEAGliederungEx::RootID(gtFormeln, 1))
        throw EValidationViolation(QStringLiteral("Die Formelsammlung existiert nicht!"));
    TFormCustomBrowse::New();
}

void TfmBaseEAGliederungB::Delete()
{
    // Deleting goes through the structure's own routine instead of the base class, since a
    // structure consists of many lines and not just the listed record. With no fitting record
    // nothing happens.
    if (auto* g = dynamic_cast<TBaseEAGliederung*>(GetDataRec()))
        EAGldGliederungLoeschen(*g);
}

// Works on a copy, because replace changes the string in place: "G.u.V. / KERF" becomes
// "G.u.V._/_KERF".
QString TfmBaseEAGliederungB::DruckTitel(const QString& caption)
{
    // The caption names the print's form variant, which takes no blanks.
    return QString(caption).replace(u' ', u'_');
}

// Key 1 is the one left on offer and is the default as well. It is static in effect, so other
// lists of structures can apply the same rule to their own indexes.
void TfmBaseEAGliederungB::NurNummernIndex(int keyNo, bool& skip, bool& isDefault)
{
    // The structures of one kind in the order of their numbers; no other order is offered.
    skip = keyNo != 1;
    isDefault = keyNo == 1;
}

QString TfmBaseEAGliederungB::GetPrintCaption() { return DruckTitel(Caption()); }

void TfmBaseEAGliederungB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    // The base class fills in the name first; its answers for skip and default are then
    // overwritten, so this order must stay.
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    NurNummernIndex(keyNo, skip, isDefault);
}
