/*
 * Lists the stored templates that pass the dialog's filters and hands back the GUID of the one the
 * user picks. Aktualisieren copies the matching entries into fListe and makes one tree row for
 * each, in the same order; the selection, the yellow marking and the commands all go from row
 * number to list position. The filters therefore have to be set before the form is shown or
 * filled. VorbildAuswaehlen does this for a caller and turns the outcome into one string.
 */
#include "app/structures/FEAGldSyncAuswahl.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtGui/QPainter>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// egsStammdaten and values outside the enumeration give an empty text.
QString artText(const TEAGldSyncItem& it)
{
    switch (it.Art) {
    case egsGliederung: return EAGliederungArtName(it.GldArt);
    case egsFormatierungReihe: return QStringLiteral("Reihenformatierung");
    case egsFormatierungSpalte: return QStringLiteral("Spaltenformatierung");
    case egsSpaltendefinition: return QStringLiteral("Spaltendefinition");
    case egsStammdaten: return QString();
    }
    return QString();
}

// Paints the rows of the selected template's predecessor yellow.
class TVorgaengerDelegate : public QStyledItemDelegate {
public:
    // The form becomes the delegate's QObject parent and deletes it, since setItemDelegate does
    // not take ownership.
    TVorgaengerDelegate(TfmEAGldSyncAuswahl* form) : QStyledItemDelegate(form), fForm(form) { }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The yellow goes down first and the normal painting follows, so the text stays readable
        // on top of it.
        if (fForm->IstVorgaenger(index.row()))
            painter->fillRect(option.rect, Qt::yellow);
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    TfmEAGldSyncAuswahl* fForm;
};

} // namespace

TfmEAGldSyncAuswahl::TfmEAGldSyncAuswahl(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmEAGldSyncAuswahl"));
    auto* layout = new QVBoxLayout(this);
    vtData = new QTreeWidget(this);
    vtData->setObjectName(QStringLiteral("vtData"));
    vtData->setRootIsDecorated(false);
    vtData->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vtData->setSelectionBehavior(QAbstractItemView::SelectRows);
    vtData->setHeaderLabels({QStringLiteral("Art"), QStringLiteral("Code"), QStringLiteral("Bezeichnung"), QStringLiteral("Std."),
                             QStringLiteral("Version"), QStringLiteral("Mandant"), QStringLiteral("Geändert am"),
                             QStringLiteral("von"), QStringLiteral("abgeleitet")});
    vtData->header()->setStretchLastSection(false);
    vtData->setItemDelegate(new TVorgaengerDelegate(this));
    vtData->setColumnWidth(2, 260);
    layout->addWidget(vtData, 1);
    auto* knoepfe = new QHBoxLayout;
    nbKeinVorbild = new QPushButton(QStringLiteral("Kein Vorbild"), this);
    nbKeinVorbild->setObjectName(QStringLiteral("nbKeinVorbild"));
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addWidget(nbKeinVorbild);
    knoepfe->addStretch();
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    layout->addLayout(knoepfe);

    auto* pmCommand = new QMenu(this);
    pmCommand->setObjectName(QStringLiteral("pmCommand"));
    mimakeStd = pmCommand->addAction(QStringLiteral("make Std (intern)"));
    mimakeStd->setObjectName(QStringLiteral("mimakeStd"));
    miCancel = pmCommand->addAction(QStringLiteral("Abbrechen"));
    miCancel->setObjectName(QStringLiteral("miCancel"));
    miCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    miCancel->setShortcutContext(Qt::WindowShortcut);
    addAction(miCancel);
    vtData->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(vtData, &QWidget::customContextMenuRequested, this, [this, pmCommand](const QPoint& p) {
        // The command is adjusted each time the menu opens, because it depends on the selection at
        // that moment.
        mimakeStd->setVisible(InternerAdmin);
        mimakeStd->setEnabled(InternerAdmin && Selected());
        pmCommand->popup(vtData->viewport()->mapToGlobal(p));
    });

    const auto abbrechen = [this] { SetModalResult(mrCancel); };
    // Qt does not support exceptions that leave a slot, and okClick and makeStd both throw; they
    // are connected through ConnectGuarded.
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { okClick(); });
    // A double-click on a row, and Enter (which otherwise moves on as Tab does) choose as OK does.
    ConnectGuarded(vtData, &QTreeWidget::itemDoubleClicked, [this] { okClick(); });
    auto* acOk = new QAction(this);
    acOk->setObjectName(QStringLiteral("acOk"));
    acOk->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    acOk->setShortcutContext(Qt::WindowShortcut);
    addAction(acOk);
    ConnectGuarded(acOk, &QAction::triggered, [this] {
        // In the overview of all kinds the OK button is hidden, and Enter then does nothing.
        if (nbOk->isVisible())
            okClick();
    });
    ConnectGuarded(nbCancel, &QPushButton::clicked, abbrechen);
    ConnectGuarded(miCancel, &QAction::triggered, abbrechen);
    ConnectGuarded(nbKeinVorbild, &QPushButton::clicked, [this] {
        // From here on Selected() answers none even though a row is still marked in the tree.
        noSelect = true;
        Gewaehlt.clear();
        SetModalResult(mrOk);
    });
    ConnectGuarded(mimakeStd, &QAction::triggered, [this] { makeStd(); });
    ConnectGuarded(vtData, &QTreeWidget::itemSelectionChanged, [this] { faerben(); });
    // The row the cursor moves to is the selected one unless Shift or Ctrl extend the selection;
    // set once the view's own key handling is through (it selects by the last mouse position).
    connect(vtData, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* aktuell) {
        // There is no current item when the list is emptied. With Shift or Ctrl held the view's
        // own extended selection stands.
        if (!aktuell || (QGuiApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
            return;
        // A persistent index is kept because the list may be rebuilt before the timer fires; the
        // index is then invalid and nothing is selected.
        QTimer::singleShot(0, this, [this, zeile = QPersistentModelIndex(vtData->indexFromItem(aktuell))] {
            // If the cursor has moved on in the meantime, this older call does nothing and leaves
            // the selection to the later one.
            if (zeile.isValid() && vtData->currentIndex().row() == zeile.row())
                vtData->selectionModel()->select(zeile, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        });
    });
    resize(820, 420);
}

TfmEAGldSyncAuswahl::~TfmEAGldSyncAuswahl() = default;

void TfmEAGldSyncAuswahl::Create()
{
    TFormBaseDetail::Create();
    SetCaption(QStringLiteral("Vorbild"));
}

void TfmEAGldSyncAuswahl::FormShow()
{
    TFormBaseDetail::FormShow();
    // The list is built on showing, so filters set after this have no effect until the next call.
    Aktualisieren();
    vtData->setFocus();
}

void TfmEAGldSyncAuswahl::Aktualisieren()
{
    fMgr = std::make_unique<TEAGliederungSyncMgr>();
    // Pointers returned earlier by Selected() point into this vector and are invalid from here on.
    fListe.clear();
    for (const TEAGldSyncItem& it : fMgr->Liste()) {
        // Unless all kinds are wanted, the kind and the structure kind both have to match; the
        // structure kind is compared for entries other than structures too.
        if (SyncListFilter != kAlleVorbildArten && (int(it.Art) != SyncListFilter || it.GldArt != SyncListFilterGld))
            continue;
        if (!SyncListExclude.isEmpty() && it.GUID == SyncListExclude)
            continue;
        if (!SyncListBaseGUID.isEmpty() && it.BasisGUID != SyncListBaseGUID)
            continue;
        if (SyncListFilterNurKore && !it.NurKore)
            continue;
        fListe.push_back(it);
    }
    vtData->clear();
    // Row n of the tree has to stay entry n of fListe. Sorting the tree alone would make
    // Selected() and IstVorgaenger() answer for the wrong template.
    for (const TEAGldSyncItem& it : fListe) {
        auto* z = new QTreeWidgetItem(vtData);
        z->setText(0, artText(it));
        z->setText(1, QString::number(it.OrigRootCode));
        z->setText(2, it.Bezeichnung);
        z->setText(3, it.Standard ? QStringLiteral("ja") : QString());
        z->setText(4, QString::number(it.Version));
        z->setText(5, it.OrigMandant);
        z->setText(6, it.AenderungsDatum.isValid() ? it.AenderungsDatum.toString(QStringLiteral("dd.MM.yyyy")) : QString());
        z->setText(7, it.GeandertVon);
        z->setText(8, it.BasisGUID.isEmpty() ? QString() : QStringLiteral("ja"));
        if (InternerAdmin)
            for (int c = 0; c < vtData->columnCount(); ++c)
                z->setToolTip(c, it.GUID);
    }
    // The first row is selected at once, so Enter can confirm right after opening. An empty list
    // leaves no selection, and OK then asks for one.
    if (vtData->topLevelItemCount() > 0)
        vtData->setCurrentItem(vtData->topLevelItem(0), 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // For an internal administrator this also puts the GUID of the preselected row on the
    // clipboard.
    faerben();
}

const TEAGldSyncItem* TfmEAGldSyncAuswahl::Selected() const
{
    if (noSelect)
        return nullptr;
    // Rows, not cells: a hidden column leaves parts of a row out of the selection.
    QSet<int> zeilen;
    // Each selected cell yields an index of its own. Several cells of row 4 shrink to the set {4}
    // and give entry 4; cells of rows 4 and 6 give two numbers and so no template.
    for (const QModelIndex& i : vtData->selectionModel()->selectedIndexes())
        zeilen.insert(i.row());
    if (zeilen.size() != 1)
        return nullptr;
    const int i = *zeilen.begin();
    // The bounds check covers the moment in Aktualisieren when fListe is already refilled while
    // the tree still shows the old rows.
    return i >= 0 && size_t(i) < fListe.size() ? &fListe[size_t(i)] : nullptr;
}

void TfmEAGldSyncAuswahl::okClick()
{
    // The exception leaves the dialog open, as the modal result is not set yet.
    if (!noSelect && !Selected())
        throw Exception(QStringLiteral("Bitte einen Datensatz auswählen!"));
    Gewaehlt = Selected() ? Selected()->GUID : QString();
    SetModalResult(mrOk);
}

bool TfmEAGldSyncAuswahl::IstVorgaenger(int zeile) const
{
    const TEAGldSyncItem* s = Selected();
    // Without the test for an empty BasisGUID, a template with no predecessor would match any row
    // whose GUID is empty. If the filters left the predecessor out, no row turns yellow.
    return s && !s->BasisGUID.isEmpty() && zeile >= 0 && size_t(zeile) < fListe.size() && fListe[size_t(zeile)].GUID == s->BasisGUID;
}

// The list is painted again: the predecessor of the selected template shows yellow. For an
// internal administrator the selected GUID goes to the clipboard.
void TfmEAGldSyncAuswahl::faerben()
{
    // The yellow rows depend on the selection and not on their own data, so the view would not
    // repaint them by itself; the whole viewport is refreshed.
    vtData->viewport()->update();
    if (const TEAGldSyncItem* s = Selected(); InternerAdmin && s)
        QGuiApplication::clipboard()->setText(s->GUID);
}

void TfmEAGldSyncAuswahl::makeStd()
{
    const TEAGldSyncItem* s = Selected();
    // The conditions are tested again here, as the menu entry is enabled for any single row. A
    // template that is already standard is left alone.
    if (!InternerAdmin || !s || s->Standard)
        return;
    QString std = OrdnerOhneGrossKlein(ProgImportOrdnerSTD, QStringLiteral("FBStdGld"));
    if (std.isEmpty()) {
        std = QDir(ProgImportOrdnerSTD).filePath(QStringLiteral("FBStdGld"));
        QDir().mkpath(std);
    }
    // The template's own folder, not its "Main" sub-folder.
    QDir quelle(s->Ordner);
    if (quelle.dirName().compare(QLatin1String("Main"), Qt::CaseInsensitive) == 0)
        quelle.cdUp();
    // The folder keeps its name in the new place: for an Ordner of "x/Muster/Main" quelle is now
    // "x/Muster" and ziel ends in "FBStdGld/Muster".
    const QString ziel = QDir(std).filePath(quelle.dirName());
    // An existing target is never overwritten: the move is not even tried then, and the same
    // message appears as for a failed move.
    if (QFileInfo::exists(ziel) || !QDir().rename(quelle.absolutePath(), ziel))
        throw Exception(QStringLiteral("Der Ordner \"%1\" kann nicht nach \"%2\" verschoben werden.").arg(quelle.absolutePath(), ziel));
    // The list is read again because the template now lies elsewhere. s points into the old list
    // and must not be used after this call; the selection goes back to the first row.
    Aktualisieren();
}

void VorbildAuswaehlen(int syncArt, TEAGliederungArt gldArt, const QString& basisGUID, QString& guid, bool nurKore,
                       const QString& exclude)
{
    std::unique_ptr<TfmEAGldSyncAuswahl> f(TFormBase::CreateForm<TfmEAGldSyncAuswahl>());
    f->SyncListFilter = syncArt;
    f->SyncListFilterGld = gldArt;
    f->SyncListExclude = exclude;
    f->SyncListBaseGUID = basisGUID;
    f->SyncListFilterNurKore = nurKore;
    // A basis structure needs a template, so "Kein Vorbild" is disabled for it below, just as it
    // is when a basisGUID is given.
    const bool basis = syncArt == egsGliederung && gldArt == gtBasis;
    if (syncArt == kAlleVorbildArten) {
        f->nbOk->hide();
        f->nbCancel->hide();
        // The renamed button still closes with OK and an empty choice, so closing the overview
        // with it yields an empty guid and not "-".
        f->nbKeinVorbild->setText(QStringLiteral("Schließen"));
    } else {
        // All rows are of the one requested kind here, so the kind column would tell nothing.
        f->vtData->hideColumn(0);
        f->nbKeinVorbild->setEnabled(basisGUID.isEmpty() && !basis);
    }
    f->SetTopLeftCenteredToMainForm();
    guid.clear();
    // The list is filled without showing the form, to see whether there is anything to choose.
    // With no or several templates the dialog opens and FormShow fills it again. A given exclude
    // always leads to the dialog, even if one template remains.
    if (basis && exclude.isEmpty()) {
        f->Aktualisieren();
        if (f->Liste().size() == 1) {
            guid = f->Liste().front().GUID;
            return;
        }
    }
    if (f->ShowModal() != mrOk) {
        // The dash keeps a cancel apart from the empty guid, which is a valid answer of its own.
        guid = QStringLiteral("-");
        return;
    }
    guid = f->Gewaehlt;
}
