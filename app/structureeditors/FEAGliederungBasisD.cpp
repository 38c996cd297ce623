#include "app/structureeditors/FEAGliederungBasisD.h"

#include "app/mainwindow/FMainFibuBJ.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/BaseQuestion.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/CCtrlsLists.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/values/SysFormat.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

const QString kBetragFormat = QStringLiteral("#,##0.00");
const QString kPruefenText = QStringLiteral("Gliederung prüfen");

// The change marks 1 to 6 as small coloured squares; 0 shows none.
const QIcon& zustandsBild(int nr)
{
    static const std::vector<QIcon> bilder = [] {
        const QColor farben[] = {Qt::transparent, QColor(0, 120, 215), QColor(0, 60, 160), QColor(230, 160, 0),
                                 QColor(200, 100, 0), QColor(150, 0, 150), QColor(0, 160, 0)};
        std::vector<QIcon> r;
        for (const QColor& c : farben) {
            QPixmap p(10, 10);
            p.fill(c);
            r.emplace_back(p);
        }
        return r;
    }();
    return bilder[size_t(std::clamp(nr, 0, 6))];
}

bool istGuVSeite(TEAGliederungSubAllowed s) { return s == gaAufwand || s == gaErtrag; }

} // namespace

TStrukturEditorHooks& StrukturEditorHooks()
{
    static TStrukturEditorHooks h;
    return h;
}

int EAGldKatalogMeldung(int32_t qid, const QString& text, const QStringList& params)
{
    // The entry gives the kind and the buttons of the message; the window is the program's own.
    const TQuestion* q = glbQuestionMgr().Questions.GetItemByQUID(qid);
    QString t = q && !q->Message.isEmpty() ? q->CalcMessageText(params) : QuestionFillParams(text, params);
    t.replace(QStringLiteral("<CRLF>"), QStringLiteral("\r\n"));
    return UiServices().MessageDlg(t, q ? q->DlgType : mtWarning, q && q->Buttons ? q->Buttons : mbOKOnly, 0);
}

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
    fLinks->Wurzeln = [this]() -> std::vector<TEAGliederungEx*> {
        if (!fEAGliederung || fBaumLeer)
            return {};
        return {fEAGliederung.get()};
    };
    fLinks->Kinder = [this](TEAGliederungEx* z) { return linksKinder(z); };
    fLinks->Daten = [this](TEAGliederungEx* z, int spalte, int rolle) { return linksDaten(z, spalte, rolle); };
    fLinks->Editierbar = [this](TEAGliederungEx* z) { return z && !IstKontoZeile(z) && !z->IstRoot(); };
    fLinks->Umbenennen = [this](TEAGliederungEx* z, const QString& text) {
        z->Rec().SBezeichnung(text);
        QuickRefresh();
    };
    fLinks->Ziehbar = [this](TEAGliederungEx* z) {
        if (!z || z->Level() < 3)
            return false;
        if (IstKontoZeile(z))
            return true;
        return z->Rec().fIstEnduser || InternerAdmin || z->Root()->Art() == gtSaGuV || z->Root()->Art() == gtSaBilanz;
    };
    fLinks->DropErlaubt = [this](const TEAGldDrop& d) { return DropErlaubt(d); };
    fLinks->Drop = [this](const TEAGldDrop& d) { Application().Guard(this, [&] { Drop(d); }); };

    vtvGliederung = new TCVirtualStringTree(this);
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
        a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        if (!taste.isEmpty()) {
            a->setShortcut(taste);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        vtvGliederung->addAction(a);
        pmCommand->addAction(a);
        ConnectGuarded(a, &QAction::triggered, f);
    };
    baumBefehl(miE1Code, "miE1Code", QStringLiteral("Änd&ern..."), QKeySequence(Qt::CTRL | Qt::Key_A), [this] { Aendern(); });
    baumBefehl(miNeueSumme, "miNeueSumme", QStringLiteral("neue Summe"), QKeySequence(Qt::Key_Insert), [this] { NeueSumme(); });
    baumBefehl(miSummelschen, "miSummelschen", QStringLiteral("Summe löschen"), QKeySequence(Qt::Key_Delete), [this] { SummeLoeschen(); });
    baumBefehl(miSummeumbenennen, "miSummeumbenennen", QStringLiteral("Summe umbenennen"), QKeySequence(Qt::Key_F2), [this] { SummeUmbenennen(); });
    pmCommand->addSeparator();
    baumBefehl(mianurspruenglichePositionverschieben, "mianurschprglichePositionverschieben", QStringLiteral("an ursprügliche Position verschieben"),
               QKeySequence(), [this] { NichtVerfuegbar(mianurspruenglichePositionverschieben->text()); });
    baumBefehl(miAnderesVorbildauswaehlen, "miAnderesVorbildauswhlen", QStringLiteral("Anderes Vorbild auswählen..."), QKeySequence(),
               [this] { NichtVerfuegbar(miAnderesVorbildauswaehlen->text()); });
    baumBefehl(miVorbildzuruecksetzen, "miVorbildzurcksetzen", QStringLiteral("Vorbild zurücksetzen"), QKeySequence(),
               [this] { NichtVerfuegbar(miVorbildzuruecksetzen->text()); });
    baumBefehl(miallenderungenaufVorbildzuruecksetzen, "miallenderungenaufVorbildzurcksetzen", QStringLiteral("alle Änderungen auf Vorbild zurücksetzen"),
               QKeySequence(), [this] { NichtVerfuegbar(miallenderungenaufVorbildzuruecksetzen->text()); });
    baumBefehl(miinDateiSpeichern, "miinDateiSpeichern", QStringLiteral("in Datei speichern..."), QKeySequence(),
               [this] { NichtVerfuegbar(miinDateiSpeichern->text()); });
    baumBefehl(miausDateiladen, "miausDateiladen", QStringLiteral("aus Datei laden ..."), QKeySequence(),
               [this] { NichtVerfuegbar(miausDateiladen->text()); });
    pmCommand->addSeparator();
    baumBefehl(miAlleaufklappen, "miAlleaufklappen", QStringLiteral("Alle aufklappen"), QKeySequence(Qt::CTRL | Qt::Key_E), [this] { AlleAufklappen(true); });
    baumBefehl(miAllesZuKlappen, "miAllesZuKlappen", QStringLiteral("Alle zuklappen"), QKeySequence(Qt::CTRL | Qt::Key_R), [this] { AlleAufklappen(false); });
    pmCommand->addSeparator();
    miSpeichern = new QAction(QStringLiteral("Speichern"), this);
    miSpeichern->setObjectName(QStringLiteral("miSpeichern"));
    miSpeichern->setShortcut(QKeySequence(Qt::Key_F12));
    miAbbrechen = new QAction(QStringLiteral("Abbrechen"), this);
    miAbbrechen->setObjectName(QStringLiteral("miAbbrechen"));
    miAbbrechen->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* a : {miSpeichern, miAbbrechen}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        pmCommand->addAction(a);
    }
    ConnectGuarded(miSpeichern, &QAction::triggered, [this] { DoOk(); });
    ConnectGuarded(miAbbrechen, &QAction::triggered, [this] { DoCancel(); });
    connect(vtvGliederung, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const QModelIndex i = vtvGliederung->indexAt(p);
        if (i.isValid() && !vtvGliederung->selectionModel()->isSelected(i))
            vtvGliederung->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        const auto sel = Markierte(vtvGliederung);
        QString text = QStringLiteral("Summe löschen");
        if (sel.size() == 1 && IstKontoZeile(sel.front()))
            text = QStringLiteral("Zuordnung löschen");
        miSummelschen->setText(text);
        pmCommand->popup(vtvGliederung->viewport()->mapToGlobal(p));
    });
    // While a name is edited in place, the tree's keys belong to the edit field.
    connect(vtvGliederung->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        for (QAction* a : vtvGliederung->actions())
            a->setEnabled(true);
    });

    ConnectGuarded(sbPruefen, &QToolButton::clicked, [this] { Pruefen(); });
    ConnectGuarded(sbPrevError, &QToolButton::clicked, [this] { ZeigeFehler(-1); });
    ConnectGuarded(sbNextError, &QToolButton::clicked, [this] { ZeigeFehler(1); });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(nbSave, &QPushButton::clicked, [this] { SpeichernKlick(); });
    ConnectGuarded(nbExport, &QPushButton::clicked, [this] { NichtVerfuegbar(nbExport->text()); });
    ConnectGuarded(cbE1Code, &QCheckBox::clicked, [this] {
        cbBMDCodes->setChecked(false);
        fLinks->Neuzeichnen();
    });
    fEAGliederung = std::make_unique<TEAGliederungEx>();
}

TfmEAGliederungBasisD::~TfmEAGliederungBasisD()
{
    fGoingDown = true;
    fLinks->Wurzeln = nullptr;
    fLinks->Neu();
    fFormeln.reset();
    fAbfrage.reset();
}

void TfmEAGliederungBasisD::NichtVerfuegbar(const QString& was)
{
    QString t = was;
    t.remove(u'&');
    UiServices().MessageDlg(QStringLiteral("\"%1\" ist in dieser Version noch nicht verfügbar.").arg(t), mtInformation, mbOKOnly, 0);
}

// ------------------------------------------------------------------------------ loading

void TfmEAGliederungBasisD::ClearTrees()
{
    fBaumLeer = true;
    fLinks->Neu();
}

void TfmEAGliederungBasisD::LeseKonten()
{
    fKonten.clear();
    QHash<int32_t, TKontoInfo> sach;
    TBaseSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
        sach.insert(s.fID, {s.LKtonr().trimmed(), s.LArt_Nr() != saAufwand});
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        if (k.fSachkonto_ID != 0 && sach.contains(k.fSachkonto_ID))
            fKonten.insert(k.fID, sach.value(k.fSachkonto_ID));
}

QString TfmEAGliederungBasisD::Ktonr(int32_t kontoID) const { return fKonten.value(kontoID).ktonr; }

bool TfmEAGliederungBasisD::IstBestandskonto(int32_t kontoID) const { return fKonten.value(kontoID, {QString(), true}).bestand; }

void TfmEAGliederungBasisD::Load()
{
    ClearTrees();
    if (InsertModes.Contains(fMode)) {
        // A new structure starts from the template dialog, which comes with the template
        // selection; until then only existing structures are edited here.
        NichtVerfuegbar(QStringLiteral("Neue Gliederung"));
        CloseQuerryOverride++;
        SetModalResult(mrCancel);
        return;
    }
    fEAGliederung = std::make_unique<TEAGliederungEx>();
    if (!fEAGliederung->Laden(fSchluesselArt, fSchluesselNummer))
        throw Exception(QStringLiteral("Die Gliederung %1 Nummer %2 ist nicht vorhanden.")
                            .arg(EAGliederungArtName(fSchluesselArt))
                            .arg(fSchluesselNummer));
    LeseKonten();
    LoadBalances();
    ReSortKonten();
    FillRightLists();
    if (isVisible()) {
        RefreshLeftTree();
        RefreshRightTrees();
    }
}

void TfmEAGliederungBasisD::LoadBalances()
{
    fFormeln.reset();
    fAbfrage = std::make_unique<TEAGldSaldoAbfrage>();
    if (AktBuchungsJahr)
        fAbfrage->SetPeriode(AktBuchungsJahr->LVon_Datum().ToDate(), AktBuchungsJahr->LBis_Datum().ToDate());
    fFormeln = std::make_unique<TSaldoCacheCfgWithEAGld>(*fEAGliederung, *fAbfrage);
    fFormeln->Berechne();
}

TEAGliederungEx* TfmEAGliederungBasisD::Gruppe(TEAGliederungSubAllowed seite) const
{
    if (!fEAGliederung)
        return nullptr;
    for (TEAGliederungEx* g : fEAGliederung->Lebende())
        if (g->Rec().fPosIndex != kGeloeschtePosIndex && g->Rec().LSubAllowed_Nr() == seite)
            return g;
    return nullptr;
}

void TfmEAGliederungBasisD::ReSortKonten()
{
    for (TEAGliederungEx* g : fEAGliederung->Lebende()) {
        std::vector<TEAGliederungEx*> konten;
        for (TEAGliederungEx* k : g->Lebende())
            if (IstKontoZeile(k))
                konten.push_back(k);
        std::vector<TEAGliederungEx*> sortiert = konten;
        std::stable_sort(sortiert.begin(), sortiert.end(), [this](TEAGliederungEx* a, TEAGliederungEx* b) {
            return Ktonr(a->Rec().fKonto_ID) < Ktonr(b->Rec().fKonto_ID);
        });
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
    std::vector<TEAGliederungEx*> r;
    if (!z || IstKontoZeile(z))
        return r;
    const bool gruppe = IstGruppe(z);
    for (TEAGliederungEx* k : z->Lebende()) {
        if (k->Rec().fPosIndex == kGeloeschtePosIndex && z->IstRoot())
            continue;
        if (gruppe && IstKontoZeile(k))
            continue;
        if (!SelVisible(k))
            continue;
        r.push_back(k);
    }
    return r;
}

int64_t TfmEAGliederungBasisD::KontoWert(int32_t kontoID) const
{
    if (!fAbfrage)
        return 0;
    return fAbfrage->Quelle().Wert({QString::number(kontoID)}, fAbfrage->Von(), fAbfrage->Bis());
}

QString TfmEAGliederungBasisD::BetragText(TEAGliederungEx* z) const
{
    if (!z || z->IstRoot())
        return QString();
    if (IstKontoZeile(z)) {
        if (!z->Rec().fKonto_ID)
            return QString();
        return FormatFloat(kBetragFormat, Extended(KontoWert(z->Rec().fKonto_ID) * z->Vorzeichen()) / 10000);
    }
    if (Art_Nr == int(gtSuKst) || Art_Nr == int(gtSuKtr) || Art_Nr == int(gtSuPrf) || !fFormeln)
        return QString();
    const TEAGldZeilenwert& w = fFormeln->Wert(*z);
    if (w.fehler)
        return QStringLiteral("Fehler");
    return FormatFloat(kBetragFormat, Extended(w.wert));
}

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
        if (spalte == 1 && BetragText(z).startsWith(u'-'))
            return QColor(Qt::red);
        if (konto) {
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
    case Qt::UserRole + 1: {
        // The change mark against the template.
        TEAGliederungEx* base = z->Root()->BaseTree();
        TEAGliederungEx* vorlage = base && !z->IstRoot() ? base->SearchByGUID(z->MyGUID()) : nullptr;
        if (!vorlage)
            return z->IstRoot() || !base ? 0 : 6;
        if (IstGruppe(z))
            return 0;
        bool anderes = false;
        for (int w = 0; w <= int(eabcBezeichnungFormel); ++w)
            if (w != int(eabcVorgaenger) && w != int(eabcPosIndex)
                && z->GetCurrValue(TEABaseChange(w)) != vorlage->GetCurrValue(TEABaseChange(w)))
                anderes = true;
        if (z->GetCurrValue(eabcVorgaenger) != vorlage->GetCurrValue(eabcVorgaenger))
            return anderes ? 2 : 1;
        if (z->OrigHasPosChanged)
            return anderes ? 4 : 3;
        return anderes ? 5 : 0;
    }
    default: return {};
    }
}

void TfmEAGliederungBasisD::RebuildTree(QTreeView* view)
{
    TEAGldBaumModell* m = ModellVon(view);
    if (!m)
        return;
    // Open nodes stay open, and the selection stays on its lines.
    QSet<const TEAGliederungEx*> offen;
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
    m->Neu();
    std::function<void(const QModelIndex&)> oeffne = [&](const QModelIndex& p) {
        for (int r = 0; r < m->rowCount(p); ++r) {
            const QModelIndex i = m->index(r, 0, p);
            TEAGliederungEx* z = m->Zeile(i);
            if (fAufgebaut ? offen.contains(z) : z->Level() <= 2)
                view->setExpanded(i, true);
            oeffne(i);
        }
    };
    oeffne({});
    for (TEAGliederungEx* z : markiert) {
        const QModelIndex i = m->IndexVon(z);
        if (i.isValid())
            view->selectionModel()->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void TfmEAGliederungBasisD::RefreshLeftTree()
{
    lbVorbildInfo->setText(fEAGliederung->VorbildInfo);
    fBaumLeer = false;
    RebuildTree(vtvGliederung);
}

void TfmEAGliederungBasisD::QuickRefresh()
{
    if (lockQuickRefresh)
        return;
    if (fFormeln)
        fFormeln->Berechne();
    RefreshLeftTree();
}

void TfmEAGliederungBasisD::Gebuendelt(const std::function<void()>& f)
{
    // One refresh after all the moves, also when one of them ends the command.
    lockQuickRefresh++;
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

void TfmEAGliederungBasisD::aufbauen()
{
    if (fGoingDown || fAufgebaut)
        return;
    RefreshLeftTree();
    RefreshRightTrees();
    fAufgebaut = true;
}

void TfmEAGliederungBasisD::FormShow()
{
    TFormBaseDetail::FormShow();
    PostPrivateMessage(this, PM_AFTERSHOW);
}

bool TfmEAGliederungBasisD::PrivateMessage(TPrivateMessage* msg)
{
    if (msg->Msg() != PM_AFTERSHOW)
        return TFormBaseDetail::PrivateMessage(msg);
    try {
        aufbauen();
    } catch (...) {
        CloseQuerryOverride++;
        Close();
        throw;
    }
    return true;
}

bool TfmEAGliederungBasisD::event(QEvent* e)
{
    if (e->type() == QEvent::Type(FMainFibuBJ::WM_BJGEWECHSELT)) {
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
    TEAGldBaumModell* m = ModellVon(view);
    std::function<TEAGliederungEx*(const QModelIndex&)> suche = [&](const QModelIndex& p) -> TEAGliederungEx* {
        for (int r = 0; r < m->rowCount(p); ++r) {
            const QModelIndex i = m->index(r, 0, p);
            TEAGliederungEx* z = m->Zeile(i);
            if (IstKontoZeile(z) && z->Rec().fKonto_ID == kontoID)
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

// ------------------------------------------------------------------------------ check bar, save

void TfmEAGliederungBasisD::Pruefen()
{
    if (!StrukturEditorHooks().Pruefen) {
        NichtVerfuegbar(QStringLiteral("Gliederung prüfen"));
        return;
    }
    fBefunde = StrukturEditorHooks().Pruefen(*fEAGliederung, IstBasisgliederungMitKoarten());
    sbPrevError->setEnabled(true);
    sbNextError->setEnabled(true);
    fAktError = -1;
    ZeigeFehler(1);
}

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
    if (!StrukturEditorHooks().Pruefen) {
        NichtVerfuegbar(QStringLiteral("Gliederung prüfen"));
    } else {
        const std::vector<TEAGldBefund> befunde = StrukturEditorHooks().Pruefen(*fEAGliederung, IstBasisgliederungMitKoarten());
        if (!befunde.empty()) {
            QStringList log;
            for (const TEAGldBefund& b : befunde)
                log << b.text;
            const QString frage = QStringLiteral("Die Gliederung enthält Fehler:\r\n\r\n%1\r\n\r\nSoll sie trotzdem gespeichert werden?")
                                      .arg(log.join(QStringLiteral("\r\n")));
            if (UiServices().MessageDlg(frage, mtWarning, mbYesNo, 0) != mrYes)
                AbortWithTransaction(QStringLiteral("TfmEAGliederungBasisD.Save"));
        }
    }
    fEAGliederung->Speichern();
    if (!fEAGliederung->FristigkeitGeaendert().isEmpty())
        UiServices().MessageDlg(QStringLiteral("Warnung! Die Fristigkeit folgender Datensätze hat sich geändert.\r\nDies hat auswirkungen auf "
                                               "ALLE Buchungsjahre! Also auch auf Vorjahres-\r\nauswertungen.\r\n\r\n")
                                    + fEAGliederung->FristigkeitGeaendert(),
                                mtWarning, mbOKOnly, 0);
    lbErrorText->setText(kPruefenText);
    lbErrorText->setToolTip(kPruefenText);
    sbPrevError->setEnabled(false);
    sbNextError->setEnabled(false);
}

void TfmEAGliederungBasisD::SpeichernKlick()
{
    DoSave();
    FillRightLists();
    fEAGliederung->SucheFehlendeKonten();
    LeseKonten();
    QuickRefresh();
    RefreshRightTrees();
}

void TfmEAGliederungBasisD::DoOk()
{
    if (nbOk->isVisible() && CanFocus(nbOk))
        nbOk->setFocus();
    CloseQuerryOverride++;
    try {
        TFormBaseDetail::DoOk();
    } catch (...) {
        CloseQuerryOverride--;
        throw;
    }
    if (!fIsModless)
        CloseQuerryOverride--;
}

void TfmEAGliederungBasisD::DoCancel() { TFormBaseDetail::DoCancel(); }

void TfmEAGliederungBasisD::FormCloseQuery(bool& canClose)
{
    TFormBase::FormCloseQuery(canClose);
    if (!canClose || CloseQuerryOverride)
        return;
    if (!EAGldSchliessenFragen(3306, [this] { DoSave(); })) {
        canClose = false;
        return;
    }
    CloseQuerryOverride++;
}

// ------------------------------------------------------------------------------ commands

bool TfmEAGliederungBasisD::kannSummenHalten(const TEAGliederungEx* p) const
{
    const TEAGliederungArt art = fEAGliederung->Art();
    if (art == gtSaGuV || art == gtSaBilanz)
        return true;
    for (TEAGliederungEx* k : p->Lebende())
        if (!IstKontoZeile(k) && !k->Rec().fIstEnduser)
            return false;
    return true;
}

bool TfmEAGliederungBasisD::darfBewegen(const TEAGliederungEx* x, const TEAGliederungEx* p) const
{
    return IstKontoZeile(x) || InternerAdmin || (x->Rec().fIstEnduser && kannSummenHalten(p));
}

void TfmEAGliederungBasisD::Aendern()
{
    const auto sel = Markierte(vtvGliederung);
    if (sel.size() != 1) {
        EAGldKatalogMeldung(3305, QStringLiteral("Es muss genau EIN Datensatz markiert sein!"));
        AbortWithTransaction(QStringLiteral("TfmEAGliederungBasisD.miE1CodeClick"));
    }
    vtvGliederung->selectionModel()->clearSelection();
    if (IstKontoZeile(sel.front()))
        return;
    NichtVerfuegbar(QStringLiteral("Summeneinstellungen"));
}

void TfmEAGliederungBasisD::NeueSumme()
{
    auto sel = Markierte(vtvGliederung);
    if (sel.size() != 1) {
        EAGldKatalogMeldung(3304, QStringLiteral("Es muss genau EIN Datensatz markiert sein!"));
        AbortWithTransaction(QStringLiteral("TfmEAGliederungBasisD.miNeueSummeClick"));
    }
    TEAGliederungEx* p = sel.front();
    if (IstKontoZeile(p))
        p = p->Vorgaenger();
    if (p->IstRoot()) {
        EAGldKatalogMeldung(3302, QStringLiteral("Hier können keine Summen angelegt werden!"));
        AbortWithTransaction(QStringLiteral("TfmEAGliederungBasisD.miNeueSummeClick"));
    }
    if (!InternerAdmin && !kannSummenHalten(p)) {
        EAGldKatalogMeldung(3303, QStringLiteral("Hier kann keine Summe angelegt werden!"));
        AbortWithTransaction(QStringLiteral("TfmEAGliederungBasisD.miNeueSummeClick"));
    }
    auto* neu = new TEAGliederungEx(p);
    neu->InitAsNewSumme(EffektiveArt());
    neu->Rec().SBezeichnung(QStringLiteral("Neu"));
    neu->Rec().fIstEnduser = !InternerAdmin;
    // A new sum stands before the accounts of its parent, after its sums.
    TEAGliederungEx* nachSumme = nullptr;
    for (TEAGliederungEx* k : p->Lebende())
        if (k != neu && !IstKontoZeile(k) && k->Rec().fPosIndex != kGeloeschtePosIndex)
            nachSumme = k;
    if (nachSumme)
        neu->TransferTo(p, nachSumme, false);
    else if (!p->Lebende().empty() && p->Lebende().front() != neu)
        neu->TransferTo(p, p->Lebende().front(), true);
    QuickRefresh();
    Markieren(vtvGliederung, neu);
    SummeUmbenennen();
}

void TfmEAGliederungBasisD::SummeUmbenennen()
{
    const QModelIndex i = vtvGliederung->selectionModel()->selectedRows(0).value(0);
    if (!i.isValid() || !(fLinks->flags(i) & Qt::ItemIsEditable))
        return;
    for (QAction* a : vtvGliederung->actions())
        a->setEnabled(false);
    vtvGliederung->setCurrentIndex(i);
    vtvGliederung->edit(i);
}

void TfmEAGliederungBasisD::SummeLoeschen()
{
    const auto sel = Markierte(vtvGliederung);
    TEAGliederungEx* letzterParent = nullptr;
    Gebuendelt([&] {
        for (TEAGliederungEx* z : sel) {
            letzterParent = z->Vorgaenger();
            if (IstKontoZeile(z)) {
                TEAGliederungEx* ziel = nullptr;
                if (EffektiveArt() != gtBasis) {
                    for (ziel = z->Vorgaenger(); ziel && !IstGruppe(ziel); ziel = ziel->Vorgaenger()) { }
                } else {
                    ziel = Gruppe(IstBestandskonto(z->Rec().fKonto_ID) ? gaAktiv : gaAufwand);
                }
                if (ziel)
                    TransferNode(vtvGliederung, z, eaLetztesKind, ziel);
                continue;
            }
            if (z->Level() <= 2) {
                EAGldKatalogMeldung(3317, QStringLiteral("Eine Summe dieser Ebene kann nicht Gelöscht werden."));
                continue;
            }
            if (z->Zustand() == TEAGliederungEx::zsVorhanden && z->ZuordnungsRefCount() > 0) {
                EAGldKatalogMeldung(3322,
                                    QStringLiteral("Diese Summe (%1) kann nicht gelöscht werden!<CRLF>Sie ist in folgenden Gliederungen in "
                                                   "Verwendung:<CRLF><CRLF>%2<CRLF><CRLF>Es müssen vorher alle Zuordnungen entfernt werden!"),
                                    {(z->Rec().LBezeichnung() + u' ' + z->Rec().LNegativBezeichnung()).trimmed(), QString()});
                AbortWithTransaction(QStringLiteral("TfmEAGliederungBasisD.miSummelschenClick"));
            }
            if (!z->Rec().fIstEnduser && !InternerAdmin && fEAGliederung->Art() != gtSaGuV && fEAGliederung->Art() != gtSaBilanz)
                continue;
            // The children take the sum's place, in their order.
            TEAGliederungEx* p = z->Vorgaenger();
            const std::vector<TEAGliederungEx*> kinder = z->Lebende();
            for (auto it = kinder.rbegin(); it != kinder.rend(); ++it)
                (*it)->TransferTo(p, z, false);
            z->Delete();
        }
    });
    RefreshRightTrees();
    if (letzterParent)
        Markieren(vtvGliederung, letzterParent);
}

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
    if (!d.ziel || d.zeilen.empty())
        return false;
    const bool vonRechts = d.quelle != fLinks;
    TEAGliederungEx* t = d.ziel;
    if (d.modus != eaLetztesKind || IstKontoZeile(t))
        t = t->Vorgaenger();
    if (!t || t->Level() < (vonRechts ? 3 : 2))
        return false;
    TEAGliederungEx* x = d.zeilen.front();
    if (!IstKontoZeile(x) && !kannSummenHalten(t) && !InternerAdmin)
        return false;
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
    QTreeView* quelle = nullptr;
    for (QTreeView* v : fAlleBaeume)
        if (v->model() == d.quelle)
            quelle = v;
    Gebuendelt([&] {
        for (TEAGliederungEx* x : d.zeilen)
            TransferNode(quelle, x, d.modus, d.ziel);
    });
    RefreshRightTrees();
    if (d.modus == eaLetztesKind) {
        const QModelIndex i = fLinks->IndexVon(d.ziel);
        if (i.isValid())
            vtvGliederung->setExpanded(i, true);
    }
}

void TfmEAGliederungBasisD::TransferNode(QTreeView* quelle, TEAGliederungEx* x, TEAGldAnhaengen modus, TEAGliederungEx* t)
{
    if (IstKontoZeile(t) && modus == eaLetztesKind)
        modus = eaNach;
    TEAGliederungEx* p = modus == eaLetztesKind ? t : t->Vorgaenger();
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
    if (IstKontoZeile(x) && IstGruppe(p)) {
        // Unassigning: the account goes back among the unassigned ones of its side.
        x->TransferTo(p);
        ReSortKonten();
    } else if (modus == eaLetztesKind) {
        x->TransferTo(p);
    } else {
        x->TransferTo(p, t, modus == eaVor);
    }
    Q_UNUSED(quelle);
    QuickRefresh();
}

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
