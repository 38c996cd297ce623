/*
 * Edits a structure tree: its lines with their amounts on the left, lists of assignable records on
 * the right. Load reads the lines, the account numbers and the balances; the trees are filled by a
 * message posted after the window is shown. Commands change the TEAGliederungEx lines directly and
 * then call QuickRefresh, which binds the formulas afresh and rebuilds the view. The tree model
 * works with raw pointers into fEAGliederung, so ClearTrees has to run before lines are replaced.
 * fFormeln refers to both the lines and fAbfrage and is dropped before either goes.
 */
#include "app/structureeditors/FEAGliederungBasisD.h"

#include "app/balancecache/cache/SaldoCacheCfg.h"

#include "app/structureeditors/FEAGliederungE1CodeD.h"

#include "app/mainwindow/FMainFibuBJ.h"
#include "app/structures/EAGliederungHelper.h"
#include "app/structures/EAGliederungVorbild.h"
#include "app/structures/FEAGldSyncAuswahl.h"
#include "app/structures/StdGliederungen.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/BaseQuestion.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/utils/TabellenZelle.h"
#include "base/controls/CCtrlsLists.h"
#include "base/controls/FCustBrowse.h"
#include "base/forms/WaitProxy.h"
#include "base/forms/Application.h"
#include "base/forms/FormStates.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/values/SysFormat.h"
#include "base/forms/FensterAktion.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

const QString kBetragFormat = QStringLiteral("#,##0.00");
const QString kPruefenText = QStringLiteral("Gliederung prüfen");

// The change marks 1 to 6 as small coloured squares; 0 shows none.
const QIcon& zustandsBild(int nr)
{
    // A function static, so the pictures are made on the first call and not during program start,
    // and the returned reference stays valid.
    static const TEAGldZustandsBilder bilder({Qt::transparent, QColor(0, 120, 215), QColor(0, 60, 160), QColor(230, 160, 0),
                                             QColor(200, 100, 0), QColor(150, 0, 150), QColor(0, 160, 0)});
    return bilder.Bild(nr);
}

bool istGuVSeite(TEAGliederungSubAllowed s) { return s == gaAufwand || s == gaErtrag; }

// A selected node whose model gives it a colour of its own is written in that colour.
class TGliederungsBaum : public TCVirtualStringTree {
public:
    using TCVirtualStringTree::TCVirtualStringTree;
    void DoPaintNode(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) override
    {
        const QVariant farbe = index.data(TfmEAGliederungBasisD::kMarkiertFarbeRolle);
        // Qt draws selected text in the palette's highlight colour, whatever the foreground role
        // says; hence the changed palette below. A node without a colour of its own answers an
        // invalid value here and is painted as usual.
        if (!(option.state & QStyle::State_Selected) || farbe.metaType() != QMetaType::fromType<QColor>()) {
            TCVirtualStringTree::DoPaintNode(p, option, index);
            return;
        }
        QStyleOptionViewItem o(option);
        o.palette.setColor(QPalette::HighlightedText, farbe.value<QColor>());
        TCVirtualStringTree::DoPaintNode(p, o, index);
    }
};

} // namespace

TStrukturEditorHooks& StrukturEditorHooks()
{
    // One table shared by the whole program. An entry may be empty, so callers test it first, as
    // Pruefen and EAGldVorSpeichernPruefen do.
    static TStrukturEditorHooks h;
    return h;
}

int EAGldKatalogMeldung(int32_t qid, const QString& text, const QStringList& params)
{
    // The entry gives the kind and the buttons of the message; the window is the program's own.
    const TQuestion* q = glbQuestionMgr().Questions.GetItemByQUID(qid);
    // Without a catalogue entry, or with one that has no text, the caller's own text is filled
    // with the same parameters. The line-break marks are replaced after filling, so a mark inside
    // a parameter becomes a break too.
    QString t = q && !q->Message.isEmpty() ? q->CalcMessageText(params) : QuestionFillParams(text, params);
    t.replace(QStringLiteral("<CRLF>"), QStringLiteral("\r\n"));
    return UiServices().MessageDlg(t, q ? q->DlgType : mtWarning, q && q->Buttons ? q->Buttons : mbOKOnly, 0);
}

// Yes and No both allow closing, and another answer keeps the window open. If speichern throws, no
// result is returned and the caller does not get as far as closing.
bool EAGldSchliessenFragen(int32_t qid, const std::function<void()>& speichern)
{
    const int r = EAGldKatalogMeldung(qid, QStringLiteral("Beim Schließen der Kontozuordnung gehen alle Änderungen verloren!\r\n\r\n"
                                                          "Sollen die Änderungen gespeichert werden?"));
    if (r == mrYes)
        speichern();
    return r == mrYes || r == mrNo;
}

TfmEAGliederungBasisD::TfmEAGliederungBasisD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmEAGliederungBasisD"));
    setWindowTitle(QStringLiteral("Kontozuordnung"));
    SetBorderStyle(bsSizeable);
    resize(900, 640);

    fLinks = new TEAGldBaumModell(2, this);
    fLinks->Ueberschriften = {QStringLiteral("Bezeichnung"), QStringLiteral("Betrag")};
    // Answers no root while fBaumLeer is set. That keeps the view free of line pointers while the
    // structure behind it is exchanged.
    fLinks->Wurzeln = [this]() -> std::vector<TEAGliederungEx*> {
        if (!fEAGliederung || fBaumLeer)
            return {};
        return {fEAGliederung.get()};
    };
    fLinks->Kinder = [this](TEAGliederungEx* z) { return linksKinder(z); };
    fLinks->Daten = [this](TEAGliederungEx* z, int spalte, int rolle) { return linksDaten(z, spalte, rolle); };
    fLinks->HatErsatz = [this](TEAGliederungEx* z) { return linksErsatz(z); };
    fLinks->ErsatzDaten = [this](TEAGliederungEx* z, int spalte, int rolle) { return ersatzDaten(z, spalte, rolle); };
    fLinks->Editierbar = [this](TEAGliederungEx* z) { return Editierbar(z); };
    // A new name changes no value; the node repaints, the tree stays as it is.
    fLinks->Umbenennen = [](TEAGliederungEx* z, const QString& text) {
        // The name of the side the line has: the negative one for a line with only that side.
        if (z->Rec().LBezeichnung().isEmpty() && !z->Rec().LNegativBezeichnung().isEmpty())
            z->Rec().SNegativBezeichnung(text);
        else
            z->Rec().SBezeichnung(text);
    };
    fLinks->Ziehbar = [this](TEAGliederungEx* z) { return Ziehbar(z); };
    fLinks->DropErlaubt = [this](const TEAGldDrop& d) { return DropErlaubt(d); };
    // A drop arrives from Qt's event code, through which no exception may pass, so the work runs
    // under Guard.
    fLinks->Drop = [this](const TEAGldDrop& d) { Application().Guard(this, [&] { Drop(d); }); };

    vtvGliederung = new TGliederungsBaum(this);
    vtvGliederung->setObjectName(QStringLiteral("vtvGliederung"));
    vtvGliederung->setModel(fLinks);
    vtvGliederung->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vtvGliederung->setDragEnabled(true);
    vtvGliederung->setAcceptDrops(true);
    vtvGliederung->setDropIndicatorShown(true);
    vtvGliederung->setDragDropMode(QAbstractItemView::DragDrop);
    vtvGliederung->setDefaultDropAction(Qt::MoveAction);
    vtvGliederung->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vtvGliederung->setContextMenuPolicy(Qt::CustomContextMenu);
    vtvGliederung->header()->resizeSection(0, 250);
    vtvGliederung->header()->resizeSection(1, 100);
    // Drop looks through this list to find the view a dragged line came from. NeueRechteListe adds
    // the lists on the right.
    fAlleBaeume.push_back(vtvGliederung);

    pnVorbildInfo = new QWidget(this);
    lbVorbildInfo = new QLabel(pnVorbildInfo);
    lbVorbildInfo->setObjectName(QStringLiteral("lbVorbildInfo"));
    (new QHBoxLayout(pnVorbildInfo))->addWidget(lbVorbildInfo);

    pnError = new QWidget(this);
    pnError->setObjectName(QStringLiteral("pnError"));
    sbPruefen = new QToolButton(pnError);
    sbPruefen->setObjectName(QStringLiteral("sbPruefen"));
    sbPruefen->setText(QStringLiteral("P"));
    sbPrevError = new QToolButton(pnError);
    sbPrevError->setObjectName(QStringLiteral("sbPrevError"));
    sbPrevError->setText(QStringLiteral("<"));
    sbNextError = new QToolButton(pnError);
    sbNextError->setObjectName(QStringLiteral("sbNextError"));
    sbNextError->setText(QStringLiteral(">"));
    // There is nothing to step through before Pruefen has run. Save locks the two buttons again.
    sbPrevError->setEnabled(false);
    sbNextError->setEnabled(false);
    lbErrorText = new QLabel(kPruefenText, pnError);
    lbErrorText->setObjectName(QStringLiteral("lbErrorText"));
    lbErrorText->setToolTip(kPruefenText);
    auto* el = new QHBoxLayout(pnError);
    el->addWidget(sbPruefen);
    el->addWidget(sbPrevError);
    el->addWidget(sbNextError);
    el->addWidget(lbErrorText, 1);

    pnOptions = new QWidget(this);
    cbE1Code = new QCheckBox(QStringLiteral("E1a Codes"), pnOptions);
    cbE1Code->setObjectName(QStringLiteral("cbE1Code"));
    cbBMDCodes = new QCheckBox(QStringLiteral("BMD Codes"), pnOptions);
    cbBMDCodes->setObjectName(QStringLiteral("cbBMDCodes"));
    cbE1Code->hide();
    cbBMDCodes->hide();
    auto* ol = new QHBoxLayout(pnOptions);
    ol->setContentsMargins(0, 0, 0, 0);
    ol->addWidget(cbE1Code);
    ol->addWidget(cbBMDCodes);
    ol->addStretch();

    auto* links = new QWidget(this);
    auto* ll = new QVBoxLayout(links);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(pnVorbildInfo);
    ll->addWidget(vtvGliederung, 1);
    ll->addWidget(pnError);
    pnRight = new QWidget(this);
    pnRight->setObjectName(QStringLiteral("pnRight"));
    pnRight->setMinimumWidth(30);
    spSplitter = new QSplitter(Qt::Horizontal, this);
    spSplitter->addWidget(links);
    spSplitter->addWidget(pnRight);

    nbExport = new QPushButton(QStringLiteral("als Vorbild"), this);
    nbExport->setObjectName(QStringLiteral("nbExport"));
    nbSave = new QPushButton(QStringLiteral("&Speichern"), this);
    nbSave->setObjectName(QStringLiteral("nbSave"));
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    auto* bl = new QHBoxLayout;
    bl->addWidget(nbExport);
    bl->addStretch();
    for (QPushButton* b : {nbSave, nbOk, nbCancel}) {
        // In a dialog Qt would make such a button react to Enter, even when the key was meant for
        // another control.
        b->setAutoDefault(false);
        bl->addWidget(b);
    }
    nbExport->setAutoDefault(false);
    auto* l = new QVBoxLayout(this);
    l->addWidget(pnOptions);
    l->addWidget(spSplitter, 1);
    l->addLayout(bl);

    // The tree's commands act while the tree (or its in-place editor) has the focus; saving and
    // cancelling act anywhere in the window.
    pmCommand = new QMenu(this);
    const auto baumBefehl = [this](QAction*& a, const char* name, const QString& text, const QKeySequence& taste, auto f) {
        a = FensterAktion(this, vtvGliederung, pmCommand, name, text, taste, Qt::WidgetWithChildrenShortcut);
        ConnectGuarded(a, &QAction::triggered, f);
    };
    baumBefehl(miE1Code, "miE1Code", QStringLiteral("Änd&ern..."), QKeySequence(Qt::CTRL | Qt::Key_A), [this] { Aendern(); });
    baumBefehl(miNeueSumme, "miNeueSumme", QStringLiteral("neue Summe"), QKeySequence(Qt::Key_Insert), [this] { NeueSumme(); });
    baumBefehl(miSummelschen, "miSummelschen", QStringLiteral("Summe löschen"), QKeySequence(Qt::Key_Delete), [this] { SummeLoeschen(); });
    baumBefehl(miSummeumbenennen, "miSummeumbenennen", QStringLiteral("Summe umbenennen"), QKeySequence(Qt::Key_F2), [this] { SummeUmbenennen(); });
    pmCommand->addSeparator();
    baumBefehl(mianurspruenglichePositionverschieben, "mianurschprglichePositionverschieben", QStringLiteral("an ursprügliche Position verschieben"),
               QKeySequence(), [this] { AnUrspruenglichePosition(); });
    // Template commands may replace the lines, so they run through BaumUmbauen. The helper is
    // captured by value further down because it is a local variable and the menu items run long
    // after the constructor.
    const auto vorbild = [this](const std::function<void()>& befehl) { BaumUmbauen(befehl); };
    baumBefehl(miAnderesVorbildauswaehlen, "miAnderesVorbildauswhlen", QStringLiteral("Anderes Vorbild auswählen..."), QKeySequence(),
               [this, vorbild] { vorbild([this] { EAGliederungVorbild::AnderesVorbildAuswaehlen(*fEAGliederung); }); });
    baumBefehl(miVorbildzuruecksetzen, "miVorbildzurcksetzen", QStringLiteral("Vorbild zurücksetzen"), QKeySequence(),
               [this, vorbild] { vorbild([this] { EAGliederungVorbild::VorbildZuruecksetzen(*fEAGliederung); }); });
    baumBefehl(miallenderungenaufVorbildzuruecksetzen, "miallenderungenaufVorbildzurcksetzen", QStringLiteral("alle Änderungen auf Vorbild zurücksetzen"),
               QKeySequence(), [this, vorbild] { vorbild([this] { EAGliederungVorbild::AlleAenderungenAufVorbild(*fEAGliederung); }); });
    baumBefehl(miinDateiSpeichern, "miinDateiSpeichern", QStringLiteral("in Datei speichern..."), QKeySequence(), [this] { InDateiSpeichern(); });
    baumBefehl(miausDateiladen, "miausDateiladen", QStringLiteral("aus Datei laden ..."), QKeySequence(), [this] { AusDateiLaden(); });
    pmCommand->addSeparator();
    baumBefehl(miAlleaufklappen, "miAlleaufklappen", QStringLiteral("Alle aufklappen"), QKeySequence(Qt::CTRL | Qt::Key_E), [this] { AlleAufklappen(true); });
    baumBefehl(miAllesZuKlappen, "miAllesZuKlappen", QStringLiteral("Alle zuklappen"), QKeySequence(Qt::CTRL | Qt::Key_R), [this] { AlleAufklappen(false); });
    pmCommand->addSeparator();
    baumBefehl(miindieZwischenablage, "miindieZwischenablage", QStringLiteral("in die Zwischenablage"), QKeySequence(Qt::CTRL | Qt::Key_C),
               [this] { InDieZwischenablage(); });
    baumBefehl(miAutoMatchcodeNurNeue, "miAutoMatchcodeNurNeue", QStringLiteral("(intern)AutoMatchcode (nur neue)"), QKeySequence(),
               [this] { AutoMatchcode(true); });
    baumBefehl(miAutoMatchcode, "miAutoMatchcode", QStringLiteral("(intern)AutoMatchcode"), QKeySequence(), [this] { AutoMatchcode(false); });
    miSpeichern = FensterAktion(this, this, pmCommand, "miSpeichern", QStringLiteral("Speichern"), QKeySequence(Qt::Key_F12));
    miAbbrechen = FensterAktion(this, this, pmCommand, "miAbbrechen", QStringLiteral("Abbrechen"), QKeySequence(Qt::Key_Escape));
    ConnectGuarded(miSpeichern, &QAction::triggered, [this] { DoOk(); });
    ConnectGuarded(miAbbrechen, &QAction::triggered, [this] { DoCancel(); });
    connect(vtvGliederung, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (fNamenBearbeitung)
            return;
        const QModelIndex i = vtvGliederung->indexAt(p);
        // The commands work on the selection. A right click on an unselected line therefore
        // selects it first, while a click inside a multiple selection keeps that selection.
        if (i.isValid() && !vtvGliederung->selectionModel()->isSelected(i))
            vtvGliederung->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        MenueVorbereiten();
        pmCommand->popup(vtvGliederung->viewport()->mapToGlobal(p));
    });
    // While a name is edited in place, the keys of the tree's and the window's commands belong
    // to the edit field; they come back when the edit ends or is cancelled.
    vtvGliederung->viewport()->installEventFilter(this);
    // The commands' shortcuts act without the popup: their states follow the selection too. Only
    // the open popup disables "Ändern..." over account lines: its Ctrl+A must never fall through
    // to the tree and select every line (the command itself leaves account lines alone).
    connect(vtvGliederung->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (fGoingDown)
            return;
        MenueVorbereiten();
        if (!pmCommand->isVisible())
            miE1Code->setEnabled(true);
    });
    connect(pmCommand, &QMenu::aboutToHide, this, [this] { miE1Code->setEnabled(true); });
    connect(vtvGliederung, &QAbstractItemView::doubleClicked, this, [this] { Application().Guard(this, [this] { ErsatzDoppelklick(); }); });
    // The regular end of an in-place edit. An editor that disappears without this signal is
    // noticed by eventFilter.
    connect(vtvGliederung->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { NamenBearbeitung(false); });

    // Another copy (here or in another program) takes the marks of the copied nodes away.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        if (QApplication::clipboard()->mimeData() != fKopiertIn)
            fLinks->SetKopiert({});
    });

    ConnectGuarded(sbPruefen, &QToolButton::clicked, [this] { Pruefen(); });
    ConnectGuarded(sbPrevError, &QToolButton::clicked, [this] { ZeigeFehler(-1); });
    ConnectGuarded(sbNextError, &QToolButton::clicked, [this] { ZeigeFehler(1); });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(nbSave, &QPushButton::clicked, [this] { SpeichernKlick(); });
    ConnectGuarded(nbExport, &QPushButton::clicked, [this] { AlsVorbild(); });
    ConnectGuarded(cbE1Code, &QCheckBox::clicked, [this] {
        // Both codes would stand in the same brackets behind the name, so choosing one takes the
        // other back. Only texts change, so a repaint is enough.
        cbBMDCodes->setChecked(false);
        fLinks->Neuzeichnen();
    });
    // An empty structure, so that handlers such as MenueVorbereiten, which use fEAGliederung
    // without a test, have one before Load.
    fEAGliederung = std::make_unique<TEAGliederungEx>();
}

TfmEAGliederungBasisD::~TfmEAGliederungBasisD()
{
    // Emptying the model changes the selection, and the flag keeps that handler away from a window
    // being taken down. The view gives up its lines while they still exist, and the formulas go
    // before the query they refer to.
    fGoingDown = true;
    fLinks->Wurzeln = nullptr;
    fLinks->Neu();
    fFormeln.reset();
    fAbfrage.reset();
}

void TfmEAGliederungBasisD::NichtVerfuegbar(const QString& was)
{
    // Menu captions can be passed as they are: "&Speichern" is reported as "Speichern".
    QString t = was;
    t.remove(u'&');
    UiServices().MessageDlg(QStringLiteral("\"%1\" ist in dieser Version noch nicht verfügbar.").arg(t), mtInformation, mbOKOnly, 0);
}

bool TfmEAGliederungBasisD::Editierbar(TEAGliederungEx* z) const { return z && !IstKontoZeile(z) && !z->IstRoot(); }

// Lines above level 3 form the fixed frame and stay put. Account lines below it can be dragged; a
// sum can when the user created it, when the internal administrator works, or in the two
// ledger-account structures. Whether the target takes the line is decided by DropErlaubt and
// darfBewegen.
bool TfmEAGliederungBasisD::Ziehbar(TEAGliederungEx* z) const
{
    if (!z || z->Level() < 3)
        return false;
    if (IstKontoZeile(z))
        return true;
    return z->Rec().fIstEnduser || InternerAdmin || z->Root()->Art() == gtSaGuV || z->Root()->Art() == gtSaBilanz;
}

// Sets texts and states from the selection. It runs on every change of selection as well as before
// the popup, because the shortcuts work without the menu being opened.
void TfmEAGliederungBasisD::MenueVorbereiten()
{
    const auto sel = Markierte(vtvGliederung);
    bool konten = false, summen = false;
    for (TEAGliederungEx* z : sel)
        (IstKontoZeile(z) ? konten : summen) = true;
    QStringList teile;
    if (konten)
        teile << QStringLiteral("Kontozuordnung(en)");
    if (summen)
        teile << QStringLiteral("Summe(n)");
    // With accounts and sums selected the text reads "Kontozuordnung(en), Summe(n) löschen". With
    // nothing selected the item is hidden, and Qt disables a hidden action, so the Delete key does
    // nothing either.
    miSummelschen->setText(teile.join(QStringLiteral(", ")) + QStringLiteral(" löschen"));
    miSummelschen->setVisible(!teile.isEmpty());
    miE1Code->setEnabled(!konten);
    miinDateiSpeichern->setEnabled(true);
    // The template commands need a template to refer to, which the root names by its GUID.
    const bool vorbild = !fEAGliederung->Rec().LRoot_Base_GUID().isEmpty();
    for (QAction* a : {miAnderesVorbildauswaehlen, miVorbildzuruecksetzen, miallenderungenaufVorbildzuruecksetzen})
        a->setEnabled(vorbild);
    for (QAction* a : {miindieZwischenablage, miAutoMatchcodeNurNeue, miAutoMatchcode})
        a->setVisible(InternerAdmin);
}

// ------------------------------------------------------------------------------ loading

void TfmEAGliederungBasisD::ClearTrees()
{
    // The flag stays set until RefreshLeftTree, so a rebuild in between still finds no lines. This
    // has to run while the old lines exist.
    fBaumLeer = true;
    fLinks->Neu();
}

// Maps an account ID to the number and kind of its ledger account. Ktonr and IstBestandskonto
// answer from this map, so sorting and unassigning depend on it being current.
void TfmEAGliederungBasisD::LeseKonten(bool wieGelesen)
{
    fKonten.clear();
    // The structure has just read the ledger accounts to complete itself: the same accounts.
    if (wieGelesen) {
        fEAGliederung->FuerJedesSachkonto([this](int32_t id, const QString& ktonr, bool bestand) { fKonten.insert(id, {ktonr, bestand}); });
        return;
    }
    // Ledger accounts are collected first, because the accounts below take number and kind from
    // them. Whatever is not an expense account in the sense of saAufwand counts as a balance-sheet
    // account.
    QHash<int32_t, TKontoInfo> sach;
    TBaseSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
        sach.insert(s.fID, {s.LKtonr().trimmed(), s.LArt_Nr() != saAufwand});
    // An account without a ledger account, or whose ledger account was not read above, gets no
    // entry. Ktonr then answers an empty text for it.
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        if (k.fSachkonto_ID != 0 && sach.contains(k.fSachkonto_ID))
            fKonten.insert(k.fID, sach.value(k.fSachkonto_ID));
}

QString TfmEAGliederungBasisD::Ktonr(int32_t kontoID) const { return fKonten.value(kontoID).ktonr; }

// An unknown account counts as a balance-sheet account, so SummeLoeschen sends it to the gaAktiv
// group of the basis.
bool TfmEAGliederungBasisD::IstBestandskonto(int32_t kontoID) const { return fKonten.value(kontoID, {QString(), true}).bestand; }

// Prepares the structure for one of three cases: a new one from a chosen template, a stored one by
// its record ID, or a stored one by kind and number. The trees are emptied first because the next
// assignment destroys the lines they show.
void TfmEAGliederungBasisD::Load()
{
    ClearTrees();
    fEAGliederung = std::make_unique<TEAGliederungEx>();
    if (InsertModes.Contains(fMode)) {
        // A new structure is named by its kind and follows the template chosen for it; the
        // template dialog's cancel closes the window without a question.
        const TEAGliederungArt art = EffektiveArt();
        fEAGliederung->Rec().SArt_Nr(art);
        fEAGliederung->InitAsNewSumme(art);
        fEAGliederung->Rec().fIstRoot = true;
        static const QHash<int, QString> namen {{gtBasis, QStringLiteral("Basisgliederung")},
                                                {gtKoart, QStringLiteral("Kostenartengliederung")},
                                                {gtSuKst, QStringLiteral("Summenkostenstelle")},
                                                {gtSuKtr, QStringLiteral("Summenkostenträger")},
                                                {gtSuPrf, QStringLiteral("Summenprofitcenter")},
                                                {gtSaGuV, QStringLiteral("Sachkontogliederung G.u.V.")},
                                                {gtSaBilanz, QStringLiteral("Sachkontogliederung Bilanz")}};
        if (namen.contains(art))
            fEAGliederung->Rec().SBezeichnung(namen.value(art));
        QString guid;
        VorbildAuswaehlen(egsGliederung, art, QString(), guid, false, QString());
        // A "-" instead of a GUID means that no template was chosen. The early return leaves
        // balances and lists unread, and ShowData sees mrCancel and does not open the window.
        if (guid == QLatin1String("-")) {
            CloseQuerryOverride++;
            SetModalResult(mrCancel);
            return;
        }
        // The number is the first free one of the kind when saved: 1 for the first structure.
        EAGliederungVorbild::InitNewRoot(*fEAGliederung, guid);
    } else if (RootID || Liste) {
        // From a list the structure is its chosen record; one that cannot be read any more is gone.
        if (!fEAGliederung->LadenID(RootID))
            Verschwunden(QStringLiteral("TfmEAGliederungBasisD.Load"));
        // The record decides the kind, whatever the caller had set. Later tests on Art_Nr, such as
        // those for the cost-unit sums, rely on it.
        Art_Nr = int(fEAGliederung->Art());
        TEAGliederungSyncMgr::SetBaseFixIfBetterBase(*fEAGliederung);
        if (fMode == dmModel)
            AlsKopie();
    } else if (!fEAGliederung->Laden(fSchluesselArt, fSchluesselNummer)) {
        throw Exception(QStringLiteral("Die Gliederung %1 Nummer %2 ist nicht vorhanden.")
                            .arg(EAGliederungArtName(fSchluesselArt))
                            .arg(fSchluesselNummer));
    } else {
        TEAGliederungSyncMgr::SetBaseFixIfBetterBase(*fEAGliederung);
    }
    // The basis's assignment shows and counts either its accounts or (kind 6) its cost types.
    if (EffektiveArt() == gtBasis)
        fEAGliederung->SetBasisKoreOderKontoFiltern(Art_Nr);
    // The order matters: ReSortKonten sorts by the account numbers that LeseKonten collects. The
    // balances are bound to the structure as it stands after loading.
    LeseKonten(true);
    LoadBalances();
    ReSortKonten();
    // The accounts were read just now: the lists on the right take them as they are.
    fKontenGeradeGelesen = true;
    // Lowers the flag even when FillRightLists throws, so that a later filling does not mistake
    // old accounts for fresh ones.
    const auto gelesen = qScopeGuard([this] { fKontenGeradeGelesen = false; });
    FillRightLists();
    ExportButtonAktualisieren();
    // A window already on screen is refreshed at once. On a first showing the trees wait for
    // aufbauen.
    if (isVisible()) {
        RefreshLeftTree();
        RefreshRightTrees();
    }
}

int TfmEAGliederungBasisD::ShowData(TDetailMode aMode)
{
    // A window shown again (a list keeps its hidden editor) starts without the last showing's
    // result and close override.
    SetModalResult(mrNone);
    CloseQuerryOverride = 0;
    LoadData(aMode);
    // A load that cancelled the form (the template dialog cancelled) shows nothing.
    if (ModalResult() == mrCancel)
        return mrCancel;
    // A modal window answers with its own result. A modeless one returns at once with mrCancel,
    // which says nothing about what the user does later.
    if (!fIsModless)
        return ShowModal();
    Show();
    return mrCancel;
}

void TfmEAGliederungBasisD::AlsKopie()
{
    // The same lines as new records under new GUIDs, stored under the next number.
    fEAGliederung = fEAGliederung->AlsModell();
}

// Reports a record that is gone, refreshes the list that offered it and closes without the
// question about saving. The abort comes last because it ends the command, and Load relies on not
// continuing after it.
void TfmEAGliederungBasisD::Verschwunden(const QString& wo)
{
    UiServices().MessageDlg(QStringLiteral("\"%1\" existiert nicht mehr oder wurde geändert!").arg(QStringLiteral("EAGliederung"))
                                + (Liste ? QStringLiteral("\r\nDie Übersicht wird aktualisiert.") : QString()),
                            mtConfirmation, mbOKOnly, 0);
    if (Liste)
        Liste->RefreshData();
    CloseQuerryOverride++;
    SetModalResult(mrCancel);
    AbortWithTransaction(wo);
}

// Reads the balances for the current booking year and computes the formulas on them. The old
// formulas go first, since they refer to the query replaced in the next step. SaldoDatenart
// chooses the source of the values.
void TfmEAGliederungBasisD::LoadBalances()
{
    fFormeln.reset();
    fAbfrage = std::make_unique<TEAGldSaldoAbfrage>(SaldoCacheQuelle(SaldoDatenart()));
    if (AktBuchungsJahr)
        fAbfrage->SetPeriode(AktBuchungsJahr->LVon_Datum().ToDate(), AktBuchungsJahr->LBis_Datum().ToDate());
    fFormeln = std::make_unique<TSaldoCacheCfgWithEAGld>(*fEAGliederung, *fAbfrage);
    fFormeln->Berechne();
}

// Finds the top group of one side directly below the root, passing over the deleted-lines group.
// The answer may be null, because not every structure has every side, and callers test for it.
TEAGliederungEx* TfmEAGliederungBasisD::Gruppe(TEAGliederungSubAllowed seite) const
{
    if (!fEAGliederung)
        return nullptr;
    for (TEAGliederungEx* g : fEAGliederung->Lebende())
        if (g->Rec().fPosIndex != kGeloeschtePosIndex && g->Rec().LSubAllowed_Nr() == seite)
            return g;
    return nullptr;
}

// Sorts the account lines that stand directly below a top line, which are the unassigned ones.
// Accounts inside sums keep the order the user gave them.
void TfmEAGliederungBasisD::ReSortKonten()
{
    for (TEAGliederungEx* g : fEAGliederung->Lebende()) {
        std::vector<TEAGliederungEx*> konten;
        for (TEAGliederungEx* k : g->Lebende())
            if (IstKontoZeile(k))
                konten.push_back(k);
        // Accounts by number, then cost types, cost centres, cost objects and profit centres by code.
        const auto schluessel = [this](TEAGliederungEx* z) {
            // The first part of the key ranks the kind and the second orders within it. A ledger
            // account (0, "4000") therefore precedes a cost type (1, ...) whatever its code is.
            const TEAGldZeile& r = z->Rec();
            if (r.fKonto_ID)
                return std::make_pair(0, Ktonr(r.fKonto_ID));
            const int art = r.fKostenart_ID ? 1 : r.fKostenstelle_ID ? 2 : r.fKostentraeger_ID ? 3 : 4;
            return std::make_pair(art, z->TextBildschirm());
        };
        std::vector<TEAGliederungEx*> sortiert = konten;
        std::stable_sort(sortiert.begin(), sortiert.end(), [&](TEAGliederungEx* a, TEAGliederungEx* b) { return schluessel(a) < schluessel(b); });
        // A line already in order is not touched. Otherwise the accounts are appended one by one
        // in sorted order, which leaves them behind the sums.
        if (sortiert == konten)
            continue;
        // The unassigned accounts follow the sums, in account order.
        for (TEAGliederungEx* k : sortiert)
            k->TransferTo(g);
    }
}

// ------------------------------------------------------------------------------ display

std::vector<TEAGliederungEx*> TfmEAGliederungBasisD::linksKinder(TEAGliederungEx* z) const
{
    // Decides which children the left tree shows. Lines left out here exist all the same and keep
    // their place in the structure.
    std::vector<TEAGliederungEx*> r;
    if (!z || IstKontoZeile(z))
        return r;
    const bool gruppe = IstGruppe(z);
    for (TEAGliederungEx* k : z->Lebende()) {
        if (k->Rec().fPosIndex == kGeloeschtePosIndex && z->IstRoot())
            continue;
        // Accounts directly below a group are unassigned and do not belong in the tree of
        // assignments. DropErlaubt likewise refuses to drop lines from the right onto a group.
        if (gruppe && IstKontoZeile(k))
            continue;
        if (IstKontoZeile(k) && !k->DurchBasisFilter())
            continue;
        // Choosers in the settings dialog use the same flag, which is why Aendern sets it again
        // after the dialog.
        if (!SelVisible(k))
            continue;
        r.push_back(k);
    }
    return r;
}

// A sum linked to a partner in either direction gets one extra node, which shows the partner's
// accounts that count here. Root, groups and account lines have none.
bool TfmEAGliederungBasisD::linksErsatz(TEAGliederungEx* z) const
{
    return z && !z->IstRoot() && !IstKontoZeile(z) && !IstGruppe(z) && (z->Ersatzgliederung() || z->RevErsatzgliederung());
}

QVariant TfmEAGliederungBasisD::ersatzDaten(TEAGliederungEx* z, int spalte, int rolle) const
{
    if (!z)
        return {};
    if (rolle == Qt::DisplayRole || rolle == Qt::EditRole) {
        if (spalte > 1)
            return {};
        // The link may be stored on this line or on its partner. The direct one is taken first.
        TEAGliederungEx* r = z->Ersatzgliederung() ? z->Ersatzgliederung() : z->RevErsatzgliederung();
        // The partner's own accounts whose balance belongs on this line's side.
        int64_t summe = 0;
        QStringList konten;
        if (r)
            for (const QString& eintrag : r->KontoIDListeNurEigene()) {
                // Entries with this mark are no plain account IDs; KostenartWert builds such keys
                // for cost types. As numbers they would read as 0.
                if (eintrag.startsWith(u'@'))
                    continue;
                // Keeps the partner's accounts whose balance has turned to the other side. With
                // sign 1 a raw value of -5000000 becomes 5000000 and shows as 500.00, while
                // +5000000 turns negative and is left out together with its number.
                const int64_t w = KontoWert(std::abs(eintrag.toInt())) * r->Vorzeichen() * -1;
                if (w > 0) {
                    summe += w;
                    konten << Ktonr(std::abs(eintrag.toInt()));
                }
            }
        if (spalte == 0)
            return QStringLiteral("* Ersatzgegliederte Konten") + (konten.isEmpty() ? QString() : u' ' + konten.join(QStringLiteral(", ")));
        if (Art_Nr == int(gtSuKst) || Art_Nr == int(gtSuKtr) || Art_Nr == int(gtSuPrf))
            return QString();
        return FormatFloat(kBetragFormat, Extended(summe) / 10000);
    }
    if (rolle == Qt::DecorationRole)
        return spalte == 0 ? zustandsBild(0) : QVariant();
    // Painted as the sum it belongs to.
    return linksDaten(z, spalte, rolle);
}

// Jumps from a replacement node to the partner sum. It acts on a single selected replacement node,
// so a double-click on an ordinary line does nothing here.
void TfmEAGliederungBasisD::ErsatzDoppelklick()
{
    const QModelIndexList sel = vtvGliederung->selectionModel()->selectedRows(0);
    if (sel.size() != 1 || !fLinks->IstErsatz(sel.front()))
        return;
    TEAGliederungEx* z = fLinks->Zeile(sel.front());
    TEAGliederungEx* partner = z->Ersatzgliederung() ? z->Ersatzgliederung() : z->RevErsatzgliederung();
    // The partner may stand in a structure this tree does not show; then the selection stays where
    // it is.
    if (partner && fLinks->IndexVon(partner).isValid())
        Markieren(vtvGliederung, partner);
}

// Balance of one account in the period of fAbfrage, as a whole number in ten-thousandths: 1234500
// is 123.45. Callers divide by 10000 when they format it. Before LoadBalances the answer is 0.
int64_t TfmEAGliederungBasisD::KontoWert(int32_t kontoID) const
{
    if (!fAbfrage)
        return 0;
    return fAbfrage->Quelle().Wert({QString::number(kontoID)}, fAbfrage->Von(), fAbfrage->Bis());
}

int64_t TfmEAGliederungBasisD::KostenartWert(int32_t koartID) const
{
    if (!fAbfrage)
        return 0;
    // Cost types share the query with the accounts and are told apart by the prefix: the cost type
    // with ID 17 is asked for as "@K17".
    return fAbfrage->Quelle().Wert({QStringLiteral("@K") + QString::number(koartID)}, fAbfrage->Von(), fAbfrage->Bis());
}

// A cost type goes before an account if a line has both. Lines of cost centres, cost objects or
// profit centres have no value here and give 0.
int64_t TfmEAGliederungBasisD::DatenWert(const TEAGliederungEx* z) const
{
    if (!z)
        return 0;
    // Signed like the line, so that a line and the sum holding it agree.
    if (z->Rec().fKostenart_ID)
        return KostenartWert(z->Rec().fKostenart_ID) * z->Vorzeichen();
    return z->Rec().fKonto_ID ? KontoWert(z->Rec().fKonto_ID) * z->Vorzeichen() : 0;
}

TSCKoreOderSachkonto TfmEAGliederungBasisD::SaldoDatenart() const { return scksSachkonto; }

// Account lines take their amount from the balance query, sums from the computed formulas. An
// empty text means that the line has no amount, which differs from an amount of zero.
QString TfmEAGliederungBasisD::BetragText(TEAGliederungEx* z) const
{
    if (!z || z->IstRoot())
        return QString();
    if (IstKontoZeile(z)) {
        if (!z->Rec().fKonto_ID && !z->Rec().fKostenart_ID)
            return QString();
        const int64_t w = DatenWert(z);
        const QString text = FormatFloat(kBetragFormat, Extended(w) / 10000);
        // Below a sum with a replacement partner a negative account is reported on the other side.
        const TEAGliederungEx* p = z->Vorgaenger();
        // The brackets tell the user that the amount counts at the partner, where ersatzDaten
        // lists it. Cost types are not put in brackets.
        if (w < 0 && z->Rec().fKonto_ID && p && (p->Ersatzgliederung() || p->RevErsatzgliederung()))
            return u'(' + text + u')';
        return text;
    }
    // Structures of summed cost units show no amounts on sums, and before LoadBalances there are
    // no formulas to ask.
    if (Art_Nr == int(gtSuKst) || Art_Nr == int(gtSuKtr) || Art_Nr == int(gtSuPrf) || !fFormeln)
        return QString();
    const TEAGldZeilenwert& w = fFormeln->Wert(*z);
    if (w.fehler)
        return QStringLiteral("Fehler");
    // Formula results are already in currency units, unlike the account balances above, so nothing
    // is divided here.
    return FormatFloat(kBetragFormat, Extended(w.wert));
}

// Answers for both account lines and sums. It also serves the replacement nodes, which ersatzDaten
// paints like the sum they belong to.
QVariant TfmEAGliederungBasisD::linksDaten(TEAGliederungEx* z, int spalte, int rolle) const
{
    if (!z)
        return {};
    const bool konto = IstKontoZeile(z);
    switch (rolle) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (spalte == 0) {
            if (konto)
                return z->TextBildschirm();
            // Editing gets the bare name. With the code in brackets included, renaming would write
            // the code into the name.
            if (rolle == Qt::EditRole)
                return z->BezeichnungEff();
            QString t = z->BezeichnungEff();
            if (cbE1Code->isChecked() && !z->Rec().LE1Code().trimmed().isEmpty())
                t += QStringLiteral(" (") + z->Rec().LE1Code().trimmed() + u')';
            else if (!cbE1Code->isChecked() && cbBMDCodes->isChecked() && !z->Rec().LBMDCode().trimmed().isEmpty())
                t += QStringLiteral(" (") + z->Rec().LBMDCode().trimmed() + u')';
            return t;
        }
        if (spalte == 1)
            return BetragText(z);
        return {};
    case Qt::TextAlignmentRole:
        return spalte == 1 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case Qt::FontRole:
        if (konto) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        // The value of a sum of the cost-type basis or of a cost-unit sum structure is not marked.
        if (spalte == 1
            && (konto ? DatenWert(z) < 0
                      : Art_Nr != int(gtKoartBasis) && Art_Nr != int(gtSuKst) && Art_Nr != int(gtSuKtr)
                            && Art_Nr != int(gtSuPrf) && BetragText(z).startsWith(u'-')))
            return QColor(Qt::red);
        if (konto) {
            // An account standing beside sums under the same parent is shown in red; accounts
            // normally hang below the lowest sum. Without such neighbours it has the usual account
            // colour.
            if (spalte == 0 && z->Vorgaenger() && z->Vorgaenger()->AnzahlSummen() > 0)
                return QColor(Qt::red);
            return QColor(Qt::darkCyan);
        }
        if (spalte == 0 && z->Rec().fIstEnduser)
            return QColor(Qt::darkGreen);
        return {};
    case Qt::DecorationRole:
        if (spalte == 0)
            return zustandsBild(linksDaten(z, 0, Qt::UserRole + 1).toInt());
        return {};
    case Qt::UserRole + 1: return Aenderungsmarke(z);
    case kMarkiertFarbeRolle:
        if (spalte == 0 && !konto && z->Rec().fIstEnduser)
            return QColor(0, 255, 255);
        return {};
    default: return {};
    }
}

// Compares a line with the one of the same GUID in the template. 0 is unchanged, 1 under another
// parent, 3 moved under the same parent, 5 other values changed; 2 and 4 are 1 and 3 with changed
// values as well, and 6 is a line the template does not have.
int TfmEAGliederungBasisD::Aenderungsmarke(TEAGliederungEx* z) const
{
    // The change mark against the template.
    TEAGliederungEx* base = z->Root()->BaseTree();
    TEAGliederungEx* vorlage = base && !z->IstRoot() ? base->SearchByGUID(z->MyGUID()) : nullptr;
    // Without a template nothing can differ, so the mark is 0. The root is not compared either.
    if (!vorlage)
        return z->IstRoot() || !base ? 0 : 6;
    if (IstGruppe(z))
        return 0;
    bool anderes = false;
    // Parent and position are left out of this comparison because they have marks of their own
    // below. One differing value is enough.
    for (int w = 0; w <= int(eabcBezeichnungFormel); ++w)
        if (w != int(eabcVorgaenger) && w != int(eabcPosIndex)
            && z->GetCurrValue(TEABaseChange(w)) != vorlage->GetCurrValue(TEABaseChange(w)))
            anderes = true;
    // A change of parent outranks a change of position: a line moved under another sum gets 1 or
    // 2, even if OrigHasPosChanged is set as well.
    if (z->GetCurrValue(eabcVorgaenger) != vorlage->GetCurrValue(eabcVorgaenger))
        return anderes ? 2 : 1;
    if (z->OrigHasPosChanged)
        return anderes ? 4 : 3;
    return anderes ? 5 : 0;
}

// Resets the model and restores what the user saw. Model indexes do not survive a reset, so open
// nodes and the selection are remembered by line and looked up again.
void TfmEAGliederungBasisD::RebuildTree(QTreeView* view)
{
    TEAGldBaumModell* m = ModellVon(view);
    if (!m)
        return;
    // Open nodes stay open, and the selection stays on its lines.
    QSet<const TEAGliederungEx*> offen;
    // Walks the rows before the reset. The pointers collected in offen serve for comparison and
    // are not followed.
    std::function<void(const QModelIndex&)> merke = [&](const QModelIndex& p) {
        for (int r = 0; r < m->rowCount(p); ++r) {
            const QModelIndex i = m->index(r, 0, p);
            if (view->isExpanded(i))
                offen.insert(m->Zeile(i));
            merke(i);
        }
    };
    merke({});
    const std::vector<TEAGliederungEx*> markiert = fAufgebaut ? Markierte(view) : std::vector<TEAGliederungEx*>();
    {
        // The tree does not change while its rows are built: the replacement links are read once.
        const TEAGliederungEx::TIDListenPuffer puffer;
        m->Neu();
    }
    std::function<void(const QModelIndex&)> oeffne = [&](const QModelIndex& p) {
        for (int r = 0; r < m->rowCount(p); ++r) {
            const QModelIndex i = m->index(r, 0, p);
            TEAGliederungEx* z = m->Zeile(i);
            // On the first filling there is no earlier state to restore, so the tree opens down to
            // level 2. Later only nodes that were open are opened again; a new sum appears closed.
            if (fAufgebaut ? offen.contains(z) : z->Level() <= 2)
                view->setExpanded(i, true);
            oeffne(i);
        }
    };
    oeffne({});
    // A line that is no longer shown has no valid index and simply drops out of the selection.
    for (TEAGliederungEx* z : markiert) {
        const QModelIndex i = m->IndexVon(z);
        if (i.isValid())
            view->selectionModel()->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void TfmEAGliederungBasisD::RefreshLeftTree()
{
    lbVorbildInfo->setText(fEAGliederung->VorbildInfo);
    // From here on the model offers the root again, which ClearTrees had withheld. Without this
    // the rebuild would show an empty tree.
    fBaumLeer = false;
    RebuildTree(vtvGliederung);
}

// The usual end of a command that changes lines: amounts are recomputed and the left tree is
// rebuilt. While Gebuendelt holds the lock the call does nothing, so a command made of many moves
// pays for this once.
void TfmEAGliederungBasisD::QuickRefresh()
{
    if (lockQuickRefresh)
        return;
    // The formulas are bound afresh to the changed tree; the query keeps the balances it read.
    if (fAbfrage) {
        fFormeln.reset();
        fFormeln = std::make_unique<TSaldoCacheCfgWithEAGld>(*fEAGliederung, *fAbfrage);
        fFormeln->Berechne();
    }
    RefreshLeftTree();
}

void TfmEAGliederungBasisD::Gebuendelt(const std::function<void()>& f)
{
    // One refresh after all the moves, also when one of them ends the command.
    lockQuickRefresh++;
    // TransferNode asks for a refresh after each line, and the raised counter swallows those
    // calls. When a step throws, the lines moved before it stay moved, so the tree is refreshed
    // before the exception goes on. Nested calls refresh when the outermost one ends.
    try {
        f();
    } catch (...) {
        lockQuickRefresh--;
        QuickRefresh();
        throw;
    }
    lockQuickRefresh--;
    QuickRefresh();
}

// First filling of the trees, done once per window. A window that is being destroyed, or is filled
// already, is left alone.
void TfmEAGliederungBasisD::aufbauen()
{
    if (fGoingDown || fAufgebaut)
        return;
    // The window is shown first; the balances of the period (with the cost data where the
    // values come from cost accounting) are read ahead under a wait window.
    if (fAbfrage) {
        WaitStart();
        // Ends the wait window even if reading the balances fails.
        const auto warten = qScopeGuard([] { WaitStop(); });
        fAbfrage->Quelle().Vorladen(fAbfrage->Von(), fAbfrage->Bis());
    }
    RefreshLeftTree();
    RefreshRightTrees();
    // Set last on purpose: RebuildTree uses this flag to recognise the first filling and then
    // opens the upper levels.
    fAufgebaut = true;
}

void TfmEAGliederungBasisD::FormShow()
{
    TFormBaseDetail::FormShow();
    LayoutLaden();
    // Posted instead of called, so that the window appears before the slow reading of balances
    // starts. PrivateMessage picks it up and runs aufbauen.
    PostPrivateMessage(this, PM_AFTERSHOW);
}

namespace {

const QString kLayoutProfil = QStringLiteral("fmEAGliederungBasisD.Layout");

// Answers null when the program keeps no form states, or when anlegen is false and this layout has
// not been stored. Callers treat both as "no layout".
TFormState* layoutStand(const QString& name, bool anlegen)
{
    if (!PersistentFormStates)
        return nullptr;
    return anlegen ? PersistentFormStates->GetFormState(name) : PersistentFormStates->Find(name);
}

} // namespace

void TfmEAGliederungBasisD::SaveLayout(QStringList& liste) const
{
    liste << QStringLiteral("C0=%1").arg(vtvGliederung->header()->sectionSize(0)) << QStringLiteral("C1=%1").arg(vtvGliederung->header()->sectionSize(1))
          << QStringLiteral("RW=%1").arg(pnRight->width());
}

// A missing entry, a text that is no number and a value of 0 or less all keep the current size.
// "C0=abc" changes nothing, "C0=180" gives 180.
int TfmEAGliederungBasisD::Mass(const QHash<QString, QString>& werte, const QString& name, int aktuell)
{
    bool ok = false;
    const int v = werte.value(name).toInt(&ok);
    return ok && v > 0 ? v : aktuell;
}

void TfmEAGliederungBasisD::LoadLayout(const QHash<QString, QString>& werte)
{
    vtvGliederung->header()->resizeSection(0, Mass(werte, QStringLiteral("C0"), vtvGliederung->header()->sectionSize(0)));
    vtvGliederung->header()->resizeSection(1, Mass(werte, QStringLiteral("C1"), vtvGliederung->header()->sectionSize(1)));
    // The right panel keeps at least 30 pixels.
    const int rw = std::max(30, Mass(werte, QStringLiteral("RW"), pnRight->width()));
    QList<int> groessen = spSplitter->sizes();
    if (groessen.size() == 2) {
        const int gesamt = groessen[0] + groessen[1];
        // The stored width of the right side wins and the left gets the rest. Of 900 pixels with
        // 300 stored, 600 remain for the left; of 200 the left gets 0 and not a negative size.
        spSplitter->setSizes({std::max(0, gesamt - rw), rw});
    }
    fRechtsBreite = rw;
}

void TfmEAGliederungBasisD::LayoutSpeichern()
{
    // Per form class, so that every user profile keeps the layout of each editor.
    TFormState* st = layoutStand(kLayoutProfil + u'.' + objectName(), true);
    if (!st)
        return;
    QStringList liste;
    SaveLayout(liste);
    // One "name=value" per line, in UTF-8. LayoutLaden splits at the same line break and at the
    // first equals sign, so both methods have to change together.
    st->GetCustomInfo().buffer() = liste.join(QStringLiteral("\r\n")).toUtf8();
}

void TfmEAGliederungBasisD::LayoutLaden()
{
    TFormState* st = layoutStand(kLayoutProfil + u'.' + objectName(), false);
    QHash<QString, QString> werte;
    if (st)
        for (const QString& z : QString::fromUtf8(st->GetCustomInfo().data()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            werte.insert(z.section(u'=', 0, 0), z.section(u'=', 1));
    // Also called with no stored values; Mass then leaves the current sizes in place and the right
    // panel still gets its minimum width.
    LoadLayout(werte);
}

// Receives the message posted by FormShow and hands on whatever it does not know.
bool TfmEAGliederungBasisD::PrivateMessage(TPrivateMessage* msg)
{
    if (msg->Msg() != PM_AFTERSHOW)
        return TFormBaseDetail::PrivateMessage(msg);
    try {
        aufbauen();
    } catch (...) {
        // A window whose trees could not be filled has nothing to save, so it closes without the
        // question. The exception goes on to be reported.
        CloseQuerryOverride++;
        Close();
        throw;
    }
    return true;
}

bool TfmEAGliederungBasisD::event(QEvent* e)
{
    if (e->type() == QEvent::Type(FMainFibuBJ::WM_BJGEWECHSELT)) {
        // Another booking year changes the period and with it the amounts. The structure is not
        // read again, so unsaved edits stay.
        Application().Guard(this, [this] {
            LoadBalances();
            RefreshLeftTree();
            RefreshRightTrees();
        });
        return true;
    }
    return TFormBaseDetail::event(e);
}

// ------------------------------------------------------------------------------ selection

TEAGldBaumModell* TfmEAGliederungBasisD::ModellVon(QTreeView* view) const
{
    return view ? qobject_cast<TEAGldBaumModell*>(view->model()) : nullptr;
}

// The selected lines in tree order, not in the order they were clicked. Replacement nodes are left
// out, which is why Aendern and NeueSumme look at the selected rows as well.
std::vector<TEAGliederungEx*> TfmEAGliederungBasisD::Markierte(QTreeView* view) const
{
    TEAGldBaumModell* m = ModellVon(view);
    std::vector<TEAGliederungEx*> r;
    if (!m || !view->selectionModel())
        return r;
    QModelIndexList rows = view->selectionModel()->selectedRows(0);
    std::unique_ptr<QMimeData> mime(m->mimeData(rows));
    // mimeData orders the lines as the tree does; read them back in that order.
    QDataStream s(mime->data(QString::fromLatin1(kEAGldMimeTyp)));
    // The stream starts with the pointer of the source model and the number of lines, followed by
    // one pointer per line. The source is read just to step over it. The layout has to match what
    // the model writes.
    quintptr quelle = 0;
    quint32 n = 0;
    s >> quelle >> n;
    for (quint32 i = 0; i < n; ++i) {
        quintptr p = 0;
        s >> p;
        r.push_back(reinterpret_cast<TEAGliederungEx*>(p));
    }
    return r;
}

// Makes one line the sole selection and brings it into view. Its parents are opened first, since a
// row below a closed node cannot be scrolled to. A null line model or a line not shown changes
// nothing.
void TfmEAGliederungBasisD::Markieren(QTreeView* view, TEAGliederungEx* zeile)
{
    TEAGldBaumModell* m = ModellVon(view);
    const QModelIndex i = m ? m->IndexVon(zeile) : QModelIndex();
    if (!i.isValid())
        return;
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
        view->setExpanded(p, true);
    view->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(i);
}

bool TfmEAGliederungBasisD::SuchenNachKonto(QTreeView* view, int32_t kontoID)
{
    return SuchenNachDaten(view, [kontoID](const TEAGliederungEx& z) { return z.Rec().fKonto_ID == kontoID; });
}

// Searches depth first and selects the first account line that fits; further matches are not
// looked for. Without a match it answers false and leaves selection and focus alone.
bool TfmEAGliederungBasisD::SuchenNachDaten(QTreeView* view, const std::function<bool(const TEAGliederungEx&)>& passt)
{
    TEAGldBaumModell* m = ModellVon(view);
    std::function<TEAGliederungEx*(const QModelIndex&)> suche = [&](const QModelIndex& p) -> TEAGliederungEx* {
        for (int r = 0; r < m->rowCount(p); ++r) {
            const QModelIndex i = m->index(r, 0, p);
            TEAGliederungEx* z = m->Zeile(i);
            if (IstKontoZeile(z) && passt(*z))
                return z;
            if (TEAGliederungEx* f = suche(i))
                return f;
        }
        return nullptr;
    };
    TEAGliederungEx* f = m ? suche({}) : nullptr;
    if (!f)
        return false;
    Markieren(view, f);
    view->setFocus();
    return true;
}

void TfmEAGliederungBasisD::NachVorne(QWidget* w)
{
    w->show();
    w->raise();
    w->activateWindow();
}

void TfmEAGliederungBasisD::StandardGliederungenAktualisieren() { StdGliederungen::UpdateStdGliederungen(); }

TCVirtualStringTree* TfmEAGliederungBasisD::NeueRechteListe(const TRechteListe& l, TEAGldBaumModell*& modell, QMenu*& menu)
{
    // Model and menu go back to the caller by reference, while the view is returned. The functions
    // of the description are copied, so the description itself need not outlive this call.
    modell = new TEAGldBaumModell(int(l.ueberschriften.size()), this);
    modell->Ueberschriften = l.ueberschriften;
    modell->Wurzeln = l.zeilen;
    modell->Daten = l.daten;
    modell->Ziehbar = [](TEAGliederungEx*) { return true; };
    // Dragging an assigned record back onto its list unassigns it.
    modell->DropErlaubt = [this, zurueck = l.zurueck](const TEAGldDrop& d) {
        // Lines are accepted from the left tree alone, which also rules out reordering within the
        // list. One line that does not belong here refuses the whole drop.
        if (d.quelle != fLinks)
            return false;
        for (TEAGliederungEx* z : d.zeilen)
            if (!IstKontoZeile(z) || !zurueck(z))
                return false;
        return true;
    };
    // The group is asked for at drop time and not when the list is built, because loading replaces
    // the structure and its groups.
    modell->Drop = [this, gruppeVon = l.gruppe](const TEAGldDrop& d) {
        Application().Guard(this, [&] {
            TEAGliederungEx* gruppe = gruppeVon();
            if (!gruppe)
                return;
            for (TEAGliederungEx* z : d.zeilen)
                TransferNode(vtvGliederung, z, eaLetztesKind, gruppe);
            QuickRefresh();
            RefreshRightTrees();
        });
    };
    auto* v = new TCVirtualStringTree(pnRight);
    v->setObjectName(QString::fromLatin1(l.name));
    v->setModel(modell);
    v->setRootIsDecorated(false);
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->setDragEnabled(true);
    v->setAcceptDrops(true);
    v->setDropIndicatorShown(true);
    v->setDragDropMode(QAbstractItemView::DragDrop);
    v->setDefaultDropAction(Qt::MoveAction);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->header()->resizeSection(0, 260);
    v->header()->resizeSection(1, 100);
    v->header()->resizeSection(2, 20);
    fAlleBaeume.push_back(v);

    menu = new QMenu(this);
    // With this context an action answers its key while its own list has the focus, so several
    // lists can use the same key without conflict.
    for (QAction* a : l.aktionen) {
        a->setShortcutContext(Qt::WidgetShortcut);
        v->addAction(a);
        menu->addAction(a);
    }
    menu->addAction(miSpeichern);
    menu->addAction(miAbbrechen);
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(v, &QWidget::customContextMenuRequested, this, [v, menu](const QPoint& p) { menu->popup(v->viewport()->mapToGlobal(p)); });
    connect(v, &QAbstractItemView::doubleClicked, this, [this, v] {
        Application().Guard(this, [&] {
            const auto sel = Markierte(v);
            // The jump to the left tree makes sense when the list also shows assigned lines, and
            // for one line at a time.
            if (!ShowAllInRightTrees() || sel.size() != 1)
                return;
            Markieren(vtvGliederung, sel.front());
            vtvGliederung->setFocus();
        });
    });
    return v;
}

// ------------------------------------------------------------------------------ check bar, save

void TfmEAGliederungBasisD::Pruefen()
{
    // The check is supplied through the hooks. Without it the user is told so and earlier findings
    // stay as they are.
    if (!StrukturEditorHooks().Pruefen) {
        NichtVerfuegbar(QStringLiteral("Gliederung prüfen"));
        return;
    }
    fBefunde = StrukturEditorHooks().Pruefen(*fEAGliederung, IstBasisgliederungMitKoarten());
    sbPrevError->setEnabled(true);
    sbNextError->setEnabled(true);
    // Starting at -1 lets the step of 1 land on the first finding, at index 0.
    fAktError = -1;
    ZeigeFehler(1);
}

// Moves through the findings and stops at both ends: with three findings a step forward from index
// 2 stays at 2. With none, the index becomes 0 and the bar says so.
void TfmEAGliederungBasisD::ZeigeFehler(int schritt)
{
    fAktError = std::clamp(fAktError + schritt, 0, std::max(0, int(fBefunde.size()) - 1));
    if (fBefunde.empty()) {
        lbErrorText->setText(QStringLiteral("keine Fehler gefunden"));
        lbErrorText->setToolTip(lbErrorText->text());
        return;
    }
    const TEAGldBefund& b = fBefunde[size_t(fAktError)];
    lbErrorText->setText(b.text);
    lbErrorText->setToolTip(b.text);
    // A line missing from the left tree, such as an unassigned account, is looked for in the lists
    // on the right.
    if (fLinks->IndexVon(b.zeile).isValid()) {
        Markieren(vtvGliederung, b.zeile);
        vtvGliederung->setFocus();
    } else {
        SelectInRightTrees(b.zeile);
    }
}

void TfmEAGliederungBasisD::Save()
{
    // The structure is checked before it is stored; a structure with findings is stored only
    // when the user wants it so.
    if (!VorSpeichernPruefen())
        AbortWithTransaction(QStringLiteral("TfmEAGliederungBasisD.Save"));
    // Has to be read before storing, because afterwards the structure no longer counts as new. The
    // offer of a form layout at the end depends on it.
    const bool neu = fEAGliederung->Zustand() == TEAGliederungEx::zsNeu;
    fEAGliederung->Speichern();
    // Stored, the structure is edited as it is: OK closes the window instead of starting the
    // next new one.
    if (InsertModes.Contains(fMode) || fMode == dmModel)
        fMode = dmChange;
    // A structure that is itself a template keeps its template current.
    if (IstVorbild())
        TEAGliederungSyncMgr().SaveTree(*fEAGliederung, fEAGliederung->BezeichnungEff());
    if (!fEAGliederung->FristigkeitGeaendert().isEmpty())
        UiServices().MessageDlg(QStringLiteral("Warnung! Die Fristigkeit folgender Datensätze hat sich geändert.\r\nDies hat auswirkungen auf "
                                               "ALLE Buchungsjahre! Also auch auf Vorjahres-\r\nauswertungen.\r\n\r\n")
                                    + fEAGliederung->FristigkeitGeaendert(),
                                mtWarning, mbOKOnly, 0);
    if (Liste)
        Liste->RefreshData();
    // The check bar goes back to its initial state, since the next edits could make the shown
    // findings outdated. Pruefen unlocks the arrows again.
    lbErrorText->setText(kPruefenText);
    lbErrorText->setToolTip(kPruefenText);
    sbPrevError->setEnabled(false);
    sbNextError->setEnabled(false);
    // A new ledger-account P&L structure is evaluated through a form layout of its own.
    if (neu && fEAGliederung->Art() == gtSaGuV
        && UiServices().MessageDlg(QStringLiteral("Für die Auswertung dieser Gliederung ist ein Formularlayout notwendig.\r\nSoll dieses jetzt "
                                                  "automatisch angelegt werden?"),
                                   mtConfirmation, mbYesNo, 0)
               == mrYes)
        UiServices().MessageDlg(QStringLiteral("Formularlayout %1 wurde angelegt.").arg(EAGliederungHelper::ErstelleAuswertungZuGliederung(*fEAGliederung)),
                                mtInformation, mbOKOnly, 0);
}

bool TfmEAGliederungBasisD::VorSpeichernPruefen()
{
    return EAGldVorSpeichernPruefen(*fEAGliederung, IstBasisgliederungMitKoarten(), true);
}

// Collects the findings of the structure and its marked companions and lets the user decide. False
// means that it must not be stored, and Save then ends the command. With selbst false only the
// companions are looked at.
bool EAGldVorSpeichernPruefen(TEAGliederungEx& root, bool mitKoarten, bool selbst)
{
    // Nothing to check: a structure whose own check does not apply and whose companions nothing
    // marked is stored without asking for the validator.
    if (!selbst && !root.MustValidateBasisGuV && !root.MustValidateBasisBilanz)
        return true;
    // Without a check the user is informed and storing goes on; the missing check is no reason to
    // refuse.
    if (!StrukturEditorHooks().Pruefen) {
        NichtVerfuegbar(QStringLiteral("Gliederung prüfen"));
        return true;
    }
    std::vector<TEAGldBefund> befunde;
    if (selbst)
        befunde = StrukturEditorHooks().Pruefen(root, mitKoarten);
    // A P&L or balance sheet pulled in as companion and marked for it is checked with the structure.
    const std::pair<bool, TEAGliederungEx* (TEAGliederungEx::*)()> begleiter[] = {
        {root.MustValidateBasisGuV, &TEAGliederungEx::BasisGuVGliederung},
        {root.MustValidateBasisBilanz, &TEAGliederungEx::BasisBilanzGliederung}};
    // The companion is fetched only if it is marked, because the member function is called after
    // the test of pruefen. A companion that comes back null is passed over.
    for (const auto& [pruefen, lies] : begleiter)
        if (TEAGliederungEx* g = pruefen ? (root.*lies)() : nullptr) {
            const std::vector<TEAGldBefund> mehr = StrukturEditorHooks().Pruefen(*g, false);
            befunde.insert(befunde.end(), mehr.begin(), mehr.end());
        }
    if (befunde.empty())
        return true;
    QStringList log;
    for (const TEAGldBefund& b : befunde)
        log << b.text;
    const QString frage = QStringLiteral("Die Gliederung enthält Fehler:\r\n\r\n%1\r\n\r\nSoll sie trotzdem gespeichert werden?")
                              .arg(log.join(QStringLiteral("\r\n")));
    // Findings do not forbid storing. Yes stores in spite of them, and another answer leaves the
    // stored structure as it was.
    return UiServices().MessageDlg(frage, mtWarning, mbYesNo, 0) == mrYes;
}

bool TfmEAGliederungBasisD::IstVorbild() const
{
    // A structure stored as a template in the user's folder under its own GUID.
    return TEAGliederungSyncMgr().IstVorbild(fEAGliederung->MyGUID());
}

void TfmEAGliederungBasisD::ExportButtonAktualisieren()
{
    const bool vorbild = IstVorbild();
    nbExport->setText(vorbild ? QStringLiteral("ist Vorbild") : QStringLiteral("als Vorbild"));
    nbExport->setEnabled(!vorbild);
}

// Turns the structure into a template. The basis asks first, because it then serves as the
// standard for other clients.
void TfmEAGliederungBasisD::AlsVorbild()
{
    if (Art_Nr == int(gtBasis)
        && UiServices().MessageDlg(QStringLiteral("Soll dieser Mandant als Vorbild (Kanzleistandard) für andere Mandanten dienen?"),
                                   mtConfirmation, mbYesNo, 0)
               != mrYes)
        return;
    // Stored first, so that the template matches the saved structure. The two checks have no
    // result to test; they stand before SaveTree so that an exception from them prevents the
    // export.
    DoSave();
    TEAGliederungSyncMgr mgr;
    mgr.CheckExportAllowed(*fEAGliederung);
    mgr.CheckStandardAllowed(fEAGliederung->MyGUID());
    mgr.SaveTree(*fEAGliederung, fEAGliederung->BezeichnungEff());
    ExportButtonAktualisieren();
}

namespace {

QString zbwDatei(bool speichern)
{
    TFileDialogRequest r;
    r.save = speichern;
    r.title = speichern ? QStringLiteral("in Datei speichern") : QStringLiteral("aus Datei laden");
    r.filter = QStringLiteral("Gliederung (*.zbw)|*.zbw");
    // An empty name tells the caller that the dialog was cancelled.
    if (!UiServices().FileDialog(r))
        return QString();
    return r.fileName;
}

} // namespace

void TfmEAGliederungBasisD::InDateiSpeichern()
{
    // The structure is stored before a file name is asked for, so cancelling the file dialog does
    // not undo the saving.
    DoSave();
    const QString datei = zbwDatei(true);
    if (datei.isEmpty())
        return;
    // The structure file is the template folder's content, packed.
    QTemporaryDir tmp;
    if (!tmp.isValid())
        throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden.").arg(datei));
    // The template is written to a temporary folder, which QTemporaryDir removes when the method
    // ends, also after an exception.
    TEAGliederungSyncMgr().SaveTree(*fEAGliederung, fEAGliederung->BezeichnungEff(), tmp.path());
    TEAGliederungSyncMgr::SaveFolderToZIP(tmp.path(), datei);
    ExportButtonAktualisieren();
}

void TfmEAGliederungBasisD::AusDateiLaden()
{
    // A structure that has not been stored yet is saved before the file is read into it.
    if (fEAGliederung->Zustand() == TEAGliederungEx::zsNeu)
        DoSave();
    BaumUmbauen([this] { fEAGliederung->SyncItFromZIP(true); });
}

// Frame for commands that may exchange or destroy lines. The view gives up its pointers before the
// command runs and is filled again afterwards, even when the command fails, so the user is not
// left with an empty tree.
void TfmEAGliederungBasisD::BaumUmbauen(const std::function<void()>& befehl)
{
    ClearTrees();
    // The balances come first because the old formulas are bound to lines that may be gone.
    // Sorting precedes the lists and trees, so they show the final order.
    const auto neuZeigen = [this] {
        LoadBalances();
        ReSortKonten();
        FillRightLists();
        QuickRefresh();
        RefreshRightTrees();
    };
    try {
        befehl();
    } catch (...) {
        neuZeigen();
        throw;
    }
    neuZeigen();
}

void TfmEAGliederungBasisD::SpeichernKlick()
{
    DoSave();
    FillRightLists();
    // Accounts opened while the window was open get their lines too.
    fEAGliederung->SachkontenNeuLesen();
    // The order is fixed: the ledger accounts are read again, then missing lines are added for
    // them, then the number map is renewed. The refresh at the end shows the result.
    fEAGliederung->SucheFehlendeKonten();
    LeseKonten();
    QuickRefresh();
    RefreshRightTrees();
}

void TfmEAGliederungBasisD::DoOk()
{
    // Moving the focus to the button ends an open in-place edit, and Qt then takes the typed name
    // into the line. Without it, F12 could save the old name.
    if (nbOk->isVisible() && CanFocus(nbOk))
        nbOk->setFocus();
    // Prevents the question about unsaved changes while OK closes the window. If saving fails, the
    // counter is lowered again, so a later attempt to close does ask.
    CloseQuerryOverride++;
    try {
        TFormBaseDetail::DoOk();
    } catch (...) {
        CloseQuerryOverride--;
        throw;
    }
    // A modeless window keeps the counter raised, so closing it after OK stays without a question.
    // ShowData sets it back to 0 at the next showing.
    if (!fIsModless)
        CloseQuerryOverride--;
}

void TfmEAGliederungBasisD::DoCancel() { TFormBaseDetail::DoCancel(); }

// A refusal by the base class stands. Otherwise the question is put, unless an earlier step has
// raised the override.
void TfmEAGliederungBasisD::FormCloseQuery(bool& canClose)
{
    TFormBase::FormCloseQuery(canClose);
    if (!canClose || CloseQuerryOverride)
        return;
    if (!SchliessenFragen()) {
        canClose = false;
        return;
    }
    // The question has been answered. A second query during the same closing must not ask again.
    CloseQuerryOverride++;
}

bool TfmEAGliederungBasisD::SchliessenFragen()
{
    // DoSave may throw, for instance when the user declines to store a structure with findings.
    // The window then stays open with its edits.
    return EAGldSchliessenFragen(3306, [this] { DoSave(); });
}

// ------------------------------------------------------------------------------ commands

bool TfmEAGliederungBasisD::kannSummenHalten(const TEAGliederungEx* p) const
{
    // The ledger-account structures take sums anywhere. Elsewhere a line that already holds a sum
    // not made by the user takes no more of the user's sums: with accounts and own sums as
    // children the answer is true, with one supplied sum among them it is false.
    const TEAGliederungArt art = fEAGliederung->Art();
    if (art == gtSaGuV || art == gtSaBilanz)
        return true;
    for (TEAGliederungEx* k : p->Lebende())
        if (!IstKontoZeile(k) && !k->Rec().fIstEnduser)
            return false;
    return true;
}

// The right to move a line, tested again by TransferNode for each line. Account lines pass freely,
// sums only if the user made them and the new parent can hold them. The internal administrator is
// not restricted.
bool TfmEAGliederungBasisD::darfBewegen(const TEAGliederungEx* x, const TEAGliederungEx* p) const
{
    return IstKontoZeile(x) || InternerAdmin || (x->Rec().fIstEnduser && kannSummenHalten(p));
}

void TfmEAGliederungBasisD::Aendern()
{
    auto sel = Markierte(vtvGliederung);
    // A replacement node alone stands for the sum it belongs to: its settings hold the partner.
    const QModelIndexList reihen = vtvGliederung->selectionModel()->selectedRows(0);
    if (sel.empty() && reihen.size() == 1 && fLinks->IstErsatz(reihen.front()))
        sel.push_back(fLinks->Zeile(reihen.front()));
    // Empty and multiple selections end here with a message. A lone replacement node has been
    // turned into its sum above and passes.
    if (sel.size() != 1) {
        EAGldKatalogMeldung(3305, QStringLiteral("Es muss genau EIN Datensatz markiert sein!"));
        AbortWithTransaction(QStringLiteral("TfmEAGliederungBasisD.miE1CodeClick"));
    }
    vtvGliederung->selectionModel()->clearSelection();
    // Account lines have no settings. They leave without a message, after the selection has been
    // cleared.
    if (IstKontoZeile(sel.front()))
        return;
    std::unique_ptr<TfmEAGliederungE1CodeD> d(TFormBase::CreateForm<TfmEAGliederungE1CodeD>(this));
    d->SetEAGliederung(sel.front());
    d->ShowData(dmChange);
    // The dialog's choosers marked the lines of their choice; every line is offered again, the
    // deleted ones excepted.
    const std::function<void(TEAGliederungEx*)> anbieten = [&anbieten](TEAGliederungEx* n) {
        for (TEAGliederungEx* k : n->Lebende()) {
            // linksKinder leaves out lines without this flag, so lines hidden by a chooser would
            // be missing from the tree after the dialog. Deleted lines and their group stay
            // hidden.
            k->SelVisible = !k->IstInGeloeschte() && k != k->Root()->GeloeschteGruppe();
            k->SelSelectable = true;
            anbieten(k);
        }
    };
    anbieten(fEAGliederung.get());
    QuickRefresh();
}

// Adds a sum below the selected line, places it among its siblings and opens its name for editing.
// The checks come before the line is created, so a refusal leaves the structure unchanged.
void TfmEAGliederungBasisD::NeueSumme()
{
    auto sel = Markierte(vtvGliederung);
    // A chosen replacement node stands for its sum, where no sum may be put by it.
    const QModelIndexList reihen = vtvGliederung->selectionModel()->selectedRows(0);
    const bool ersatzGewaehlt = reihen.size() == 1 && fLinks->IstErsatz(reihen.front());
    if (ersatzGewaehlt)
        sel = {fLinks->Zeile(reihen.front())};
    // Two counts are tested because Markierte leaves out replacement nodes: a sum selected
    // together with such a node gives one line but two rows.
    if (sel.size() != 1 || reihen.size() != 1) {
        EAGldKatalogMeldung(3304, QStringLiteral("Es muss genau EIN Datensatz markiert sein!"));
        AbortWithTransaction(QStringLiteral("TfmEAGliederungBasisD.miNeueSummeClick"));
    }
    TEAGliederungEx* p = sel.front();
    // An account cannot hold a sum. The new one goes under the account's parent, beside the
    // account.
    if (IstKontoZeile(p))
        p = p->Vorgaenger();
    if (p->IstRoot()) {
        EAGldKatalogMeldung(3302, QStringLiteral("Hier können keine Summen angelegt werden!"));
        AbortWithTransaction(QStringLiteral("TfmEAGliederungBasisD.miNeueSummeClick"));
    }
    if (ersatzGewaehlt || (!InternerAdmin && !kannSummenHalten(p))) {
        EAGldKatalogMeldung(3303, QStringLiteral("Hier kann keine Summe angelegt werden!"));
        AbortWithTransaction(QStringLiteral("TfmEAGliederungBasisD.miNeueSummeClick"));
    }
    // The new line is attached to p by its constructor and belongs to the tree from then on. The
    // loops below therefore have to skip it among the children of p.
    auto* neu = new TEAGliederungEx(p);
    neu->InitAsNewSumme(EffektiveArt());
    neu->Rec().SBezeichnung(QStringLiteral("Neu"));
    neu->Rec().fIstEnduser = !InternerAdmin;
    // A new sum stands before the accounts of its parent, after its sums.
    TEAGliederungEx* nachSumme = nullptr;
    // Finds the last sum: for children S1, S2, K1, K2 the new sum goes behind S2. If there are
    // only accounts it goes before the first, and an otherwise empty parent needs no move.
    for (TEAGliederungEx* k : p->Lebende())
        if (k != neu && !IstKontoZeile(k) && k->Rec().fPosIndex != kGeloeschtePosIndex)
            nachSumme = k;
    if (nachSumme)
        neu->TransferTo(p, nachSumme, false);
    else if (!p->Lebende().empty() && p->Lebende().front() != neu)
        neu->TransferTo(p, p->Lebende().front(), true);
    // The view has no row for the new line until the refresh, so it can be selected and edited
    // only afterwards.
    QuickRefresh();
    Markieren(vtvGliederung, neu);
    SummeUmbenennen();
}

// Opens the editor by hand, because the tree's own edit triggers are switched off. The flags of
// the model decide whether the name can be changed, which keeps account lines and the root out.
void TfmEAGliederungBasisD::SummeUmbenennen()
{
    const QModelIndex i = vtvGliederung->selectionModel()->selectedRows(0).value(0);
    if (!i.isValid() || !(fLinks->flags(i) & Qt::ItemIsEditable))
        return;
    vtvGliederung->setCurrentIndex(i);
    vtvGliederung->edit(i);
}

// Hands the keys to the in-place editor by disabling the commands of tree and window, so that
// Delete or Escape reaches the text field. Repeated calls with the same state are ignored;
// closeEditor and eventFilter may both report one end.
void TfmEAGliederungBasisD::NamenBearbeitung(bool an)
{
    if (an == fNamenBearbeitung)
        return;
    fNamenBearbeitung = an;
    if (an) {
        fAbgehaengt.clear();
        QList<QAction*> befehle = vtvGliederung->actions();
        befehle << miSpeichern << miAbbrechen;
        // Remembers just the actions that were enabled. Those disabled for other reasons, such as
        // template commands without a template, must not come back enabled.
        for (QAction* a : befehle)
            if (a->isEnabled()) {
                a->setEnabled(false);
                fAbgehaengt.push_back(a);
            }
        return;
    }
    for (QAction* a : std::as_const(fAbgehaengt))
        if (a)
            a->setEnabled(true);
    fAbgehaengt.clear();
}

bool TfmEAGliederungBasisD::eventFilter(QObject* o, QEvent* e)
{
    // The in-place editor is a child of the tree's viewport; an editor the tree drops without
    // closing it (a rebuilt tree) gives the commands back as well.
    if (o == vtvGliederung->viewport() && (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved)
        && static_cast<QChildEvent*>(e)->child()->isWidgetType()) {
        // The presence of a widget below the viewport is taken as "a name is being edited".
        // Another widget placed there would switch the commands off for as long as it exists.
        const QObjectList kinder = vtvGliederung->viewport()->children();
        NamenBearbeitung(std::any_of(kinder.begin(), kinder.end(), [](const QObject* k) { return k->isWidgetType(); }));
    }
    return TFormBaseDetail::eventFilter(o, e);
}

// Deletes sums and unassigns accounts in one command. Account lines are not removed; they go back
// to a group as unassigned. The work runs bundled, so the tree is rebuilt once at the end.
void TfmEAGliederungBasisD::SummeLoeschen()
{
    const auto sel = Markierte(vtvGliederung);
    TEAGliederungEx* letzterParent = nullptr;
    const bool vorbild = IstVorbild();
    Gebuendelt([&] {
        for (TEAGliederungEx* z : sel) {
            // Read before the line is moved or deleted. The selection comes in tree order, so a
            // selected parent is gone before its selected child is reached, and the child then
            // already hangs below the surviving line.
            letzterParent = z->Vorgaenger();
            if (IstKontoZeile(z)) {
                TEAGliederungEx* ziel = nullptr;
                // Outside the basis the account returns to the group it stands under, found by
                // climbing the parents. In the basis its own kind decides: balance-sheet accounts
                // to gaAktiv, the others to gaAufwand.
                if (EffektiveArt() != gtBasis) {
                    for (ziel = z->Vorgaenger(); ziel && !IstGruppe(ziel); ziel = ziel->Vorgaenger()) { }
                } else {
                    ziel = Gruppe(IstBestandskonto(z->Rec().fKonto_ID) ? gaAktiv : gaAufwand);
                }
                if (ziel)
                    TransferNode(vtvGliederung, z, eaLetztesKind, ziel);
                continue;
            }
            // Lines down to level 2 are the frame of the structure. They are refused with a
            // message, and the rest of the selection is still handled.
            if (z->Level() <= 2) {
                EAGldKatalogMeldung(3317, QStringLiteral("Eine Summe dieser Ebene kann nicht Gelöscht werden."));
                continue;
            }
            // Other structures can link only to stored lines, so a sum created in this session
            // needs no search. A sum in use ends the whole command; lines handled before it stay
            // changed and are shown by Gebuendelt.
            if (z->Zustand() == TEAGliederungEx::zsVorhanden && z->Rec().fID) {
                const QStringList verwendet = VerwendetIn(z->Rec().fID);
                if (!verwendet.isEmpty()) {
                    InVerwendungMelden(z->Rec().LBezeichnung(), z->Rec().LNegativBezeichnung(), verwendet);
                    AbortWithTransaction(QStringLiteral("TfmEAGliederungBasisD.miSummelschenClick"));
                }
            }
            if (!z->Rec().fIstEnduser && !InternerAdmin && fEAGliederung->Art() != gtSaGuV && fEAGliederung->Art() != gtSaBilanz)
                continue;
            // The children take the sum's place, in their order.
            TEAGliederungEx* p = z->Vorgaenger();
            const std::vector<TEAGliederungEx*> kinder = z->Lebende();
            // Goes backwards because each child is put directly behind z. With children A, B, C
            // the row grows from z, C over z, B, C to z, A, B, C, so the order is kept when z
            // disappears.
            for (auto it = kinder.rbegin(); it != kinder.rend(); ++it)
                (*it)->TransferTo(p, z, false);
            // A template keeps its deleted sums, so that the clients following it drop them too.
            if (vorbild && fEAGliederung->GeloeschteGruppe())
                z->MoveToGeloeschte();
            else
                z->Delete();
        }
    });
    RefreshRightTrees();
    if (letzterParent)
        Markieren(vtvGliederung, letzterParent);
}

// Puts the children of one line into the order of the template. A line without a counterpart there
// is left as it is.
void TfmEAGliederungBasisD::SortLikeBase(TEAGliederungEx* p)
{
    TEAGliederungEx* base = fEAGliederung->BaseTree();
    // The root is matched with the template's root directly, the other lines by GUID.
    TEAGliederungEx* vorlage = !base ? nullptr : p->IstRoot() ? base : base->SearchByGUID(p->MyGUID());
    if (!vorlage)
        return;
    QHash<QString, int> stelle;
    for (TEAGliederungEx* k : vorlage->Lebende())
        stelle.insert(k->MyGUID(), int(stelle.size()));
    // The template's lines in its order, the others after them as they stand; ordering is no
    // move of the user's.
    std::vector<TEAGliederungEx*> kinder = p->Lebende();
    // Lines unknown to the template get the highest rank, and the stable sort keeps their order.
    // With A, B, C in the template, the children C, X, A become A, C, X.
    std::stable_sort(kinder.begin(), kinder.end(), [&](TEAGliederungEx* a, TEAGliederungEx* b) {
        return stelle.value(a->MyGUID(), INT_MAX) < stelle.value(b->MyGUID(), INT_MAX);
    });
    for (TEAGliederungEx* k : kinder) {
        // The transfer may set the mark for a changed position, which would show as an edit in
        // Aenderungsmarke. The old value is kept and put back.
        const bool bewegt = k->OrigHasPosChanged;
        k->TransferTo(p);
        k->OrigHasPosChanged = bewegt;
    }
}

// Takes the first selected line back to the parent and place it has in the template. Without a
// template, or for a line the template does not have, nothing happens.
void TfmEAGliederungBasisD::AnUrspruenglichePosition()
{
    const auto sel = Markierte(vtvGliederung);
    TEAGliederungEx* base = fEAGliederung->BaseTree();
    if (sel.empty() || !base)
        return;
    TEAGliederungEx* l = sel.front();
    TEAGliederungEx* vorlage = base->SearchByGUID(l->MyGUID());
    if (!vorlage || !vorlage->Vorgaenger())
        return;
    TEAGliederungEx* vp = vorlage->Vorgaenger();
    // The parent is looked up here by the GUID of the template's parent, except for the root. If
    // that parent no longer exists in this structure, the line stays where it is.
    TEAGliederungEx* ziel = vp == base ? fEAGliederung.get() : fEAGliederung->SearchByGUID(vp->MyGUID());
    if (!ziel)
        return;
    if (l->Vorgaenger() != ziel) {
        l->TransferTo(ziel);
        l->OrigHasPosChanged = false;
        SortLikeBase(ziel);
        QuickRefresh();
        RefreshRightTrees();
        Markieren(vtvGliederung, l);
        return;
    }
    // Back in place under the same parent: the parent shows its children afresh, closed as a
    // newly shown tree has them, and the line stays the chosen one.
    const QModelIndex alt = fLinks->IndexVon(l);
    // Deselected and closed before the refresh, because RebuildTree would otherwise restore the
    // selection and reopen the parent as it was.
    vtvGliederung->selectionModel()->select(alt, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    vtvGliederung->setExpanded(alt.parent(), false);
    l->OrigHasPosChanged = false;
    SortLikeBase(ziel);
    QuickRefresh();
    const QModelIndex p = fLinks->IndexVon(ziel);
    std::function<void(const QModelIndex&)> zuruecksetzen = [&](const QModelIndex& i) {
        for (int r = 0; r < fLinks->rowCount(i); ++r) {
            const QModelIndex k = fLinks->index(r, 0, i);
            // RebuildTree has reopened what was open further down. This brings the nodes below the
            // parent back to the state of a first showing, open to level 2.
            vtvGliederung->setExpanded(k, fLinks->Zeile(k)->Level() <= 2);
            zuruecksetzen(k);
        }
    };
    zuruecksetzen(p);
    if (p.isValid())
        vtvGliederung->setExpanded(p, true);
    Markieren(vtvGliederung, l);
}

void TfmEAGliederungBasisD::InDieZwischenablage()
{
    if (!InternerAdmin)
        return;
    // The selected nodes and, below open ones, what they show: name and amount per line.
    QStringList text, csv, html;
    QSet<const TEAGliederungEx*> kopiert;
    html << QStringLiteral("<table>");
    // Writes one row in three formats and then its visible children. The depth shows only in the
    // plain text, two blanks per level; the table formats carry name and amount alone.
    std::function<void(const QModelIndex&, int)> zeile = [&](const QModelIndex& i, int tiefe) {
        kopiert.insert(fLinks->Zeile(i));
        const QString name = i.data().toString().trimmed();
        const QString betrag = i.siblingAtColumn(1).data().toString();
        text << QString(tiefe * 2, u' ') + name + u'\t' + betrag;
        // A spreadsheet takes the cells: a name like "- davon" stays a text there.
        csv << u'"' + TabellenZelle(name).replace(u'"', QStringLiteral("\"\"")) + QStringLiteral("\";\"") + TabellenZelle(betrag) + u'"';
        html << QStringLiteral("<tr><td>%1</td><td align=\"right\">%2</td></tr>").arg(name.toHtmlEscaped(), betrag.toHtmlEscaped());
        // Children of a closed node are left out, so the copy matches what is on screen.
        if (vtvGliederung->isExpanded(i))
            for (int r = 0; r < fLinks->rowCount(i); ++r)
                zeile(fLinks->index(r, 0, i), tiefe + 1);
    };
    for (TEAGliederungEx* z : Markierte(vtvGliederung))
        zeile(fLinks->IndexVon(z), 0);
    html << QStringLiteral("</table>");
    auto* mime = new QMimeData;
    mime->setText(text.join(QStringLiteral("\r\n")));
    mime->setHtml(html.join(QString()));
    mime->setData(QStringLiteral("text/csv"), csv.join(QStringLiteral("\r\n")).toUtf8());
    // The clipboard takes ownership of the data object. fKopiertIn remembers just its address, to
    // recognise the own copy in the dataChanged handler.
    QApplication::clipboard()->setMimeData(mime);
    // The copied nodes stay marked while the clipboard holds them.
    fKopiertIn = mime;
    // Set last, because the change of the clipboard may already have run that handler, which
    // clears the marks as long as fKopiertIn names an older copy.
    fLinks->SetKopiert(kopiert);
}

// Generates codes for the sums from their names, in two passes over the whole tree. With nurNeue
// existing codes of sums are kept and only the empty ones are filled.
void TfmEAGliederungBasisD::AutoMatchcode(bool nurNeue)
{
    if (!InternerAdmin)
        return;
    std::function<void(TEAGliederungEx*, const std::function<void(TEAGliederungEx*)>&)> alle =
        [&](TEAGliederungEx* z, const std::function<void(TEAGliederungEx*)>& f) {
            f(z);
            for (TEAGliederungEx* k : z->Lebende())
                alle(k, f);
        };
    // First the codes that are made again, then a code for every sum that has a name but none.
    alle(fEAGliederung.get(), [&](TEAGliederungEx* z) {
        // With nurNeue this pass clears account lines alone. They lose their codes in both modes,
        // and the second pass gives them none.
        if (z->IstRoot() || (nurNeue && !IstKontoZeile(z)))
            return;
        z->Rec().SMatchcode(QString());
        z->Rec().SNegativMatchcode(QString());
    });
    alle(fEAGliederung.get(), [&](TEAGliederungEx* z) {
        if (z->IstRoot() || IstKontoZeile(z))
            return;
        bool neu = false;
        if (z->Rec().LMatchcode().isEmpty() && !z->Rec().LBezeichnung().isEmpty()) {
            z->Rec().SMatchcode(z->GenerateMatchcode(z->Rec().LBezeichnung(), true, true));
            neu = true;
        }
        if (z->Rec().LNegativMatchcode().isEmpty() && !z->Rec().LNegativBezeichnung().isEmpty()) {
            z->Rec().SNegativMatchcode(z->GenerateMatchcode(z->Rec().LNegativBezeichnung(), true, false));
            neu = true;
        }
        // A sum that received a code no longer counts as the user's own. From then on Ziehbar and
        // kannSummenHalten treat it like a supplied sum, unless the internal administrator works.
        if (neu)
            z->Rec().fIstEnduser = false;
    });
    RefreshLeftTree();
}

// Deletes a stored structure by its record, for callers that have no editor open. The refusals
// come before the first change: the basis with number 1, a structure with an E1 code unless the
// internal administrator works, and one that other structures link to.
void EAGldGliederungLoeschen(TBaseEAGliederung& gld)
{
    TBaseEAGliederung* const g = &gld;
    // Every other structure is built on the basis.
    if (g->LArt_Nr() == gtBasis && g->fPosIndex == 1)
        throw EValidationViolation(QStringLiteral("Die Basisgliederung kann nicht gelöscht werden!"));
    if (!InternerAdmin && !g->LE1Code().trimmed().isEmpty()) {
        EAGldKatalogMeldung(3313, QStringLiteral("Die Einnahmen-/Ausgaben Gliederung %1 für das Formular %2 kann nicht gelöscht werden!"),
                            {QString::number(g->fPosIndex) + u' ' + g->LBezeichnung().trimmed(), g->LE1Code().trimmed()});
        // The user has already read the reason in the message above. This exception just ends the
        // deletion.
        throw ESilentRIViolation(QStringLiteral("Gliederung mit E1a Code"));
    }
    // A structure whose lines other structures link is refused as a sum of it would be.
    if (const QStringList verwendet = TfmEAGliederungBasisD::VerwendetIn(TEAGliederungEx::ZeilenIDs(g->fID), g->fID); !verwendet.isEmpty()) {
        TfmEAGliederungBasisD::InVerwendungMelden(g->LBezeichnung(), g->LNegativBezeichnung(), verwendet);
        throw ESilentRIViolation(QStringLiteral("Gliederung in Verwendung"));
    }
    // The whole structure goes in one save of its model; a refused save has aborted the list's
    // transaction with its own, which is opened again for the list to end.
    const int offen = TransactionCount();
    try {
        // A result of false means that the record was no longer there, which is reported as an
        // error of its own.
        if (!TEAGliederungEx::LoeschenID(g->fID))
            throw EValidationViolation(g->IdText() + QStringLiteral(" wurde bereits gelöscht."));
    } catch (...) {
        // If the failed save has taken the count from 1 to 0, one transaction is opened here. The
        // caller finds as many open as before and can end its own.
        while (TransactionCount() < offen)
            BeginTransaction();
        throw;
    }
}

void TfmEAGliederungBasisD::InVerwendungMelden(const QString& bezeichnung, const QString& negativ, const QStringList& verwendet)
{
    // Both names of the sum go into the text, trimmed so that a missing one leaves no blank at the
    // edge. EAGldKatalogMeldung replaces the line-break marks.
    EAGldKatalogMeldung(3322,
                        QStringLiteral("Diese Summe (%1) kann nicht gelöscht werden!<CRLF>Sie ist in folgenden Gliederungen in "
                                       "Verwendung:<CRLF><CRLF>%2<CRLF><CRLF>Es müssen vorher alle Zuordnungen entfernt werden!"),
                        {(bezeichnung + u' ' + negativ).trimmed(), verwendet.join(QStringLiteral("\r\n"))});
}

// Passes 0 as the structure to leave out, so links from lines of the sum's own structure count as
// well. When a whole structure is deleted, its own links are ignored.
QStringList TfmEAGliederungBasisD::VerwendetIn(int32_t zeilenID) { return VerwendetIn(QSet<int32_t> {zeilenID}, 0); }

QStringList TfmEAGliederungBasisD::VerwendetIn(const QSet<int32_t>& zeilen, int32_t ausserRoot)
{
    // The stored lines of other structures that stand for these lines, by their structures.
    QStringList r;
    // A set, so a structure that links several of the lines is named once.
    QSet<int32_t> roots;
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next())
        if (g.fExtEAGliederung_ID && zeilen.contains(g.fExtEAGliederung_ID) && !g.fGeloescht && g.fRoot_ID != ausserRoot)
            roots.insert(g.fRoot_ID);
    for (int32_t id : roots) {
        TBaseEAGliederung root;
        root.GetPB()->SetStatusFilter({4, 9});
        root.SetKeyID(id);
        root.GetPB()->Curr();
        // A structure whose root line cannot be read is missing from the answer.
        if (root.GetPB()->status() != 0)
            continue;
        // Number and name, with the negative name behind a slash if there is one, for instance "3
        // Aktiva/Passiva".
        QString t = QString::number(root.fPosIndex) + u' ' + root.LBezeichnung().trimmed();
        if (!root.LNegativBezeichnung().trimmed().isEmpty())
            t += u'/' + root.LNegativBezeichnung().trimmed();
        r << t;
    }
    // The set has no fixed order, so the names are sorted for a stable message.
    r.sort();
    return r;
}

// Opens or closes the selected nodes and everything below them. Without a selection nothing
// happens, in spite of the name.
void TfmEAGliederungBasisD::AlleAufklappen(bool auf)
{
    std::function<void(const QModelIndex&)> alle = [&](const QModelIndex& i) {
        vtvGliederung->setExpanded(i, auf);
        for (int r = 0; r < fLinks->rowCount(i); ++r)
            alle(fLinks->index(r, 0, i));
    };
    for (const QModelIndex& i : vtvGliederung->selectionModel()->selectedRows(0))
        alle(i);
}

// ------------------------------------------------------------------------------ drag and drop

bool TfmEAGliederungBasisD::DropErlaubt(const TEAGldDrop& d) const
{
    // Decides during the drag whether the target lights up. A drop beside the lines or without
    // lines is refused, and the real move is checked again in TransferNode.
    if (!d.ziel || d.zeilen.empty())
        return false;
    const bool vonRechts = d.quelle != fLinks;
    TEAGliederungEx* t = d.ziel;
    // Works out the future parent: the target itself when dropping onto a sum, otherwise the
    // target's parent, since an account cannot hold lines.
    if (d.modus != eaLetztesKind || IstKontoZeile(t))
        t = t->Vorgaenger();
    // A line from the right needs a sum as parent, because directly below a group it would be
    // unassigned again. Lines of the tree may go below a group, that is from level 2 on.
    if (!t || t->Level() < (vonRechts ? 3 : 2))
        return false;
    // The first line stands for the whole drag in the tests of kind and side. The test against
    // dropping into an own subtree looks at each line.
    TEAGliederungEx* x = d.zeilen.front();
    if (!IstKontoZeile(x) && !kannSummenHalten(t) && !InternerAdmin)
        return false;
    // Keeps the P&L apart from the balance sheet: a line of gaAufwand may go to gaErtrag but not
    // to gaPassiv. A parent open to gaAlle takes both.
    if (t->Rec().LSubAllowed_Nr() != gaAlle && istGuVSeite(t->Rec().LSubAllowed_Nr()) != istGuVSeite(x->Rec().LSubAllowed_Nr()))
        return false;
    // Never into its own subtree.
    for (TEAGliederungEx* z : d.zeilen)
        for (TEAGliederungEx* p = t; p; p = p->Vorgaenger())
            if (p == z)
                return false;
    return true;
}

void TfmEAGliederungBasisD::Drop(const TEAGldDrop& d)
{
    // The drop names a model, while TransferNode takes a view, so the view is looked up among the
    // registered trees.
    QTreeView* quelle = nullptr;
    for (QTreeView* v : fAlleBaeume)
        if (v->model() == d.quelle)
            quelle = v;
    Gebuendelt([&] {
        for (TEAGliederungEx* x : d.zeilen)
            TransferNode(quelle, x, d.modus, d.ziel);
    });
    RefreshRightTrees();
    // Opens the target, so that lines dropped into a closed sum can be seen at once.
    if (d.modus == eaLetztesKind) {
        const QModelIndex i = fLinks->IndexVon(d.ziel);
        if (i.isValid())
            vtvGliederung->setExpanded(i, true);
    }
}

// Moves one line in the structure; drops, deleting and unassigning all end here. It corrects the
// target first, then checks the right to move, and refreshes unless Gebuendelt holds the lock.
void TfmEAGliederungBasisD::TransferNode(QTreeView* quelle, TEAGliederungEx* x, TEAGldAnhaengen modus, TEAGliederungEx* t)
{
    if (IstKontoZeile(t) && modus == eaLetztesKind)
        modus = eaNach;
    TEAGliederungEx* p = modus == eaLetztesKind ? t : t->Vorgaenger();
    // A refused move changes nothing and gives no message. The refresh puts the view back in line
    // with the structure.
    if (!p || !darfBewegen(x, p)) {
        QuickRefresh();
        return;
    }
    // An account dropped on the credit side of a pair lands on its debit side, where the
    // unassigned accounts of that side stand.
    if (IstKontoZeile(x) && IstGruppe(p)) {
        if (p->Rec().LSubAllowed_Nr() == gaErtrag && Gruppe(gaAufwand)) {
            p = Gruppe(gaAufwand);
            t = p;
            modus = eaLetztesKind;
        } else if (p->Rec().LSubAllowed_Nr() == gaPassiv && Gruppe(gaAktiv)) {
            p = Gruppe(gaAktiv);
            t = p;
            modus = eaLetztesKind;
        }
    }
    // Tested again, because the target may just have been switched to the debit side. Sorting
    // replaces the position of the drop, since unassigned accounts stand in account order.
    if (IstKontoZeile(x) && IstGruppe(p)) {
        // Unassigning: the account goes back among the unassigned ones of its side.
        x->TransferTo(p);
        ReSortKonten();
    } else if (modus == eaLetztesKind) {
        x->TransferTo(p);
    } else {
        // Before the target for eaVor, otherwise behind it. Here the target is a sibling, and p is
        // its parent.
        x->TransferTo(p, t, modus == eaVor);
    }
    x->LoescheDavonVonWennUnglueltig();
    Q_UNUSED(quelle);
    QuickRefresh();
}

// Takes the assignment away from the lines selected in a list on the right. Lines already directly
// below a group are unassigned and skipped, as are lines the left tree does not show. A structure
// without that side has no group to go to, and nothing happens.
void TfmEAGliederungBasisD::UnassignSelected(QTreeView* liste, TEAGliederungSubAllowed seite)
{
    TEAGliederungEx* gruppe = Gruppe(seite);
    if (!gruppe)
        return;
    Gebuendelt([&] {
        for (TEAGliederungEx* z : Markierte(liste))
            if (z->Vorgaenger() && !IstGruppe(z->Vorgaenger()) && fLinks->IndexVon(z).isValid())
                TransferNode(vtvGliederung, z, eaLetztesKind, gruppe);
    });
    RefreshRightTrees();
}
