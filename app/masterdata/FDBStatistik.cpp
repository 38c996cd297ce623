/*
 * Builds a window that lists the tables of the open client dictionary with their record counts,
 * file names and file sizes, plus totals below. Showing the form or pressing F5 runs Fuellen,
 * which resets the sort, reads the tables one after another behind a wait display and then fills
 * the totals. The header and the sort menu both lead to SpalteKlick, which changes the shared pair
 * fColumnToSort and fSortLowToHigh. After that, sortieren applies the pair to the list and
 * sortKnopf to the menu button, so both have to follow a change of the pair.
 */
#include "app/masterdata/FDBStatistik.h"

#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/schema/DBUtils.h"
#include "base/utils/DivUtils.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtGui/QActionGroup>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <memory>

extern TDictionary* dbMandant;

namespace {

// The position in this array is also the column number in the list: entry i of the menu calls
// SpalteKlick(i). A change in the order of the columns has to be made here as well.
const char* const kSortTexte[] = {"&Tabellenname", "&Satzanzahl", "Datei&name", "Datei&größe"};

// Names compare without case, counts and sizes as numbers once the thousands dots are gone.
class TStatistikZeile : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // The list's sort calls this for pairs of rows. As plain text "1.234" would come before "987";
    // without the dots 1234 correctly comes after 987.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // A row that is not in a list has no sort column and is compared by its table name.
        const int spalte = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (spalte == 1 || spalte == 3)
            return FilterChars(text(spalte), QStringLiteral(".")).toLongLong() < FilterChars(other.text(spalte), QStringLiteral(".")).toLongLong();
        return text(spalte).compare(other.text(spalte), Qt::CaseInsensitive) < 0;
    }
};

} // namespace

// Relative names are looked up below ordner, absolute ones are taken as they are. An empty list
// gives 0.
qint64 DateienGroesse(const QString& ordner, const QStringList& dateien)
{
    qint64 summe = 0;
    for (const QString& name : dateien) {
        QFile f(QFileInfo(name).isAbsolute() ? name : QDir(ordner).filePath(name));
        // The opening is the test here, since QFile could report a size for an unopened file too.
        // The file is closed again when f goes out of scope.
        if (f.open(QIODevice::ReadOnly))
            summe += f.size();
    }
    return summe;
}

TfmDBStatistikB::TfmDBStatistikB(QWidget* owner) : TFormBaseSimpleB(owner)
{
    setObjectName(QStringLiteral("fmDBStatistikB"));
    setWindowTitle(QStringLiteral("Datenbankstatistik"));
    setMinimumSize(575, 240);
    resize(640, 420);
    lvData->setColumnCount(4);
    lvData->setHeaderLabels({QStringLiteral("Tabellenname"), QStringLiteral("Satzanzahl"), QStringLiteral("Dateiname"), QStringLiteral("Dateigröße")});
    lvData->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    lvData->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    lvData->setColumnWidth(0, 160);
    lvData->setColumnWidth(2, 220);
    // The tree's own sorting is not switched on here, so the header must be made clickable before
    // it reports sectionClicked.
    lvData->header()->setSectionsClickable(true);
    lvData->header()->setSortIndicatorShown(true);
    connect(lvData->header(), &QHeaderView::sectionClicked, this, [this](int s) { TApplication::Instance().Guard(this, [&] { SpalteKlick(s); }); });

    // Only refreshing and closing: there is nothing to choose.
    pmCommand->removeAction(miAuswaehlen);
    // An action attached to the form keeps its shortcut even when no menu shows it, so it is taken
    // off both.
    removeAction(miAuswaehlen);
    miAktualisieren = new QAction(QStringLiteral("Aktualisieren"), this);
    miAktualisieren->setObjectName(QStringLiteral("miAktualisieren"));
    miAktualisieren->setShortcut(QKeySequence(Qt::Key_F5));
    miAktualisieren->setShortcutContext(Qt::WindowShortcut);
    // The refresh command becomes the first entry; with an empty menu value(0) is null and the
    // action is simply appended.
    pmCommand->insertAction(pmCommand->actions().value(0), miAktualisieren);
    // Attached to the form as well, so that F5 works while the popup menu is closed.
    addAction(miAktualisieren);
    ConnectGuarded(miAktualisieren, &QAction::triggered, [this] { Fuellen(); });

    auto* oben = new QWidget(this);
    auto* ol = new QHBoxLayout(oben);
    ol->setContentsMargins(6, 4, 6, 0);
    auto* lbSortieren = new QLabel(QStringLiteral("Sortieren nac&h:"), oben);
    bbSortieren = new QPushButton(oben);
    bbSortieren->setObjectName(QStringLiteral("bbSortieren"));
    bbSortieren->setMinimumWidth(140);
    lbSortieren->setBuddy(bbSortieren);
    pmSortieren = new QMenu(this);
    pmSortieren->setObjectName(QStringLiteral("pmSortieren"));
    // The group is exclusive: checking one entry unchecks the one before, which sortKnopf relies
    // on.
    auto* gruppe = new QActionGroup(this);
    for (int i = 0; i < 4; ++i) {
        QAction* a = pmSortieren->addAction(QString::fromUtf8(kSortTexte[i]));
        a->setObjectName(QStringLiteral("miSortieren%1").arg(i));
        a->setCheckable(true);
        gruppe->addAction(a);
        // Connected to triggered, which setChecked does not emit, so sortKnopf can check an entry
        // without starting another sort. Choosing the checked entry again still triggers and turns
        // the order.
        ConnectGuarded(a, &QAction::triggered, [this, i] { SpalteKlick(i); });
        miSortieren[size_t(i)] = a;
    }
    bbSortieren->setMenu(pmSortieren);
    ol->addWidget(lbSortieren);
    ol->addWidget(bbSortieren);
    ol->addStretch(1);

    auto* unten = new QWidget(this);
    auto* ul = new QHBoxLayout(unten);
    ul->setContentsMargins(6, 0, 6, 6);
    auto* gbGesamt = new QGroupBox(QStringLiteral("Gesamt"), unten);
    gbGesamt->setObjectName(QStringLiteral("gbGesamt"));
    auto* gl = new QFormLayout(gbGesamt);
    auto feld = [gbGesamt](const char* name) {
        auto* e = new QLineEdit(gbGesamt);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(140);
        return e;
    };
    edSatzanzahl = feld("edSatzanzahl");
    edTabellenanzahl = feld("edTabellenanzahl");
    edGesamtgroesse = feld("edGesamtgroesse");
    gl->addRow(QStringLiteral("Satzanzahl:"), edSatzanzahl);
    gl->addRow(QStringLiteral("Tabellenanzahl:"), edTabellenanzahl);
    auto* groesse = new QWidget(gbGesamt);
    auto* grl = new QHBoxLayout(groesse);
    grl->setContentsMargins(0, 0, 0, 0);
    grl->addWidget(edGesamtgroesse);
    grl->addWidget(new QLabel(QStringLiteral("Bytes"), groesse));
    gl->addRow(QStringLiteral("Gesamtgröße:"), groesse);
    nbSchliessen = new QPushButton(QStringLiteral("&Schließen"), unten);
    nbSchliessen->setObjectName(QStringLiteral("nbSchliessen"));
    ConnectGuarded(nbSchliessen, &QPushButton::clicked, [this] { miSchliessenClick(); });
    ul->addWidget(gbGesamt);
    ul->addStretch(1);
    ul->addWidget(nbSchliessen, 0, Qt::AlignBottom);

    // Expects the base form to have a vertical box layout: the sort bar goes above its contents,
    // the totals below.
    auto* l = static_cast<QVBoxLayout*>(layout());
    l->insertWidget(0, oben);
    l->addWidget(unten);
}

void TfmDBStatistikB::FormShow()
{
    TFormBaseSimpleB::FormShow();
    Fuellen();
}

// The sort pair is reset first because sortieren at the end reads it. Without an open client the
// method stops there and leaves rows and totals as they were.
void TfmDBStatistikB::Fuellen()
{
    fColumnToSort = 0;
    fSortLowToHigh = false;
    sortKnopf();
    setWindowTitle(QStringLiteral("Datenbank Statistik"));
    TDictionary* dict = dbMandant;
    if (!dict)
        return;
    int64_t saetze = 0;
    qint64 bytes = 0;
    WaitStart();
    // Ends the wait display on every way out, including an exception while a table is read.
    auto stop = qScopeGuard([] { WaitStop(); });
    WaitInit(0, dict->GetTableCount() - 1, QStringLiteral("Ermittle Grössen..."));
    lvData->clear();
    for (int i = 0; i < dict->GetTableCount(); ++i) {
        TTable* t = dict->GetTableI(i);
        WaitInfo(i, QStringLiteral("%1 %2").arg(i + 1).arg(t->fName));
        // A table without a record class cannot be opened through a record and gets no row.
        if (!t->fRecordClass)
            continue;
        std::unique_ptr<TRecord> rec(t->fRecordClass->Create());
        rec->SetDictionary(dict);
        // Starts zeroed; the row count is taken from the file statistics, without reading the
        // records themselves.
        TFileSpec spec {};
        rec->GetPB()->Stat(spec);
        const QString datei = rec->LDateiName();
        // The main file comes first and AddFileSegments may append further ones. With files of
        // 1000 and 500 bytes the row names both, joined by a comma, and shows their sum of 1500.
        QStringList dateien {datei};
        AddFileSegments(dict->fLocation, datei, dateien);
        const qint64 groesse = DateienGroesse(dict->fLocation, dateien);
        // Passing the list as parent appends the row and hands its ownership to the list.
        auto* zeile = new TStatistikZeile(lvData);
        zeile->setText(0, t->fName);
        zeile->setText(1, FormatInt(int64_t(spec.Records)));
        zeile->setText(2, dateien.join(QStringLiteral(", ")));
        zeile->setText(3, FormatInt(int64_t(groesse)));
        zeile->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        zeile->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        saetze += spec.Records;
        bytes += groesse;
        rec->ForceClose();
    }
    // Sorted once after the last row is in, not while the list grows.
    sortieren();
    edSatzanzahl->setText(FormatInt(saetze));
    // Counts the dictionary's entries, including those skipped above for want of a record class.
    edTabellenanzahl->setText(QString::number(dict->GetTableCount()));
    edGesamtgroesse->setText(FormatInt(int64_t(bytes)));
}

// Starting from the name column, clicks on columns 1, 1 and 0 give counts ascending, counts
// descending, then names ascending.
void TfmDBStatistikB::SpalteKlick(int spalte)
{
    if (spalte == fColumnToSort) {
        fSortLowToHigh = !fSortLowToHigh;
    } else {
        fColumnToSort = spalte;
        fSortLowToHigh = false;
    }
    sortieren();
    sortKnopf();
}

void TfmDBStatistikB::sortieren()
{
    // The comparison is TStatistikZeile::operator<; the call also moves the arrow in the header.
    lvData->sortItems(fColumnToSort, fSortLowToHigh ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Checks the menu entry of the current column and repeats its caption on the button, fitted to the
// button's width less 4 pixels as measured in the button's font.
void TfmDBStatistikB::sortKnopf()
{
    QAction* a = miSortieren[size_t(fColumnToSort)];
    a->setChecked(true);
    const QFontMetrics fm(bbSortieren->font());
    bbSortieren->setText(FitInStr(a->text() + u':', bbSortieren->width() - 4, [&fm](const QString& s) { return fm.horizontalAdvance(s); }));
}
