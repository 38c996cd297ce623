/*
 * Builds a check list of the client's standard import definitions and runs the checked ones in two
 * passes. InitBrowser fills fImportListe and the tree in step, so one row index addresses both,
 * and the toggles change both through it. StarteImport reads the vector alone and hands each code
 * to the function object kept by StdDatenImportFuerCode, which has to be set before a checked line
 * runs. StandardDatenImportieren fixes the order: flags, InitBrowser, the optional dialog, then
 * part one and part two under the wait indicator.
 */
#include "app/exchange/forms/FDefaultImportB.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/Rtl.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Indexed by TKreuz, so the order must match the enum: square brackets mark lines the user can
// toggle, round ones the fixed lines.
const char* const kKreuzText[] = {"[ ]", "[X]", "( )", "(X)"};

} // namespace

TfmDefaultImportB::TfmDefaultImportB(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmDefaultImportB"));
    setWindowTitle(QStringLiteral("Standarddaten Importieren"));
    auto* layout = new QVBoxLayout(this);
    lvData = new QTreeWidget(this);
    lvData->setObjectName(QStringLiteral("lvData"));
    lvData->setRootIsDecorated(false);
    lvData->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Bezeichnung"), QStringLiteral("Dateiname")});
    // Both filters are needed: mouse presses arrive at the viewport, key presses at the tree
    // widget itself.
    lvData->viewport()->installEventFilter(this);
    lvData->installEventFilter(this);
    connect(lvData, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        KreuzUmschalten(lvData->indexOfTopLevelItem(item));
    });
    layout->addWidget(lvData);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbAbbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbAbbrechen);
    layout->addLayout(knoepfe);
    connect(nbOk, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(nbAbbrechen, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    resize(560, 360);
}

void TfmDefaultImportB::InitBrowser()
{
    lvData->clear();
    fImportListe.clear();
    const QDir daten(QDir(ProgImportOrdnerSTD).filePath(QStringLiteral("FBStdDAT")));
    // Key 1 (standard, code): the standard definitions in ascending code.
    TBaseImport imp;
    imp.GetPB()->SetStatusFilter({4, 9});
    imp.GetPB()->SetKeyNo(1);
    for (imp.GetPB()->First(); imp.GetPB()->status() == 0; imp.GetPB()->Next()) {
        const int32_t code = imp.fCode;
        const QString datei = imp.LDateiname().trimmed();
        // A definition whose data file is absent is left out here and so can't be run later
        // either.
        if (!imp.fStandard || code < 1000 || code >= 1300 || datei.isEmpty() || !QFileInfo(daten.filePath(datei)).isFile())
            continue;
        TDefaultImportListItem z;
        z.fCode = code;
        // Starting state by code: 1060 is checked normally but not with fIstDosImp, 1150 is
        // checked, 1250 is not.
        z.fChecked = !(code >= 1200 || (fIstDosImp && code >= 1050 && code < 1100));
        auto* item = new QTreeWidgetItem(lvData, {QString::number(code), imp.LBezeichnung().trimmed(), datei});
        Q_UNUSED(item);
        // The entry must be in the vector before SetKreuz runs, because SetKreuz reads the code
        // from there.
        fImportListe.push_back(z);
        const int zeile = int(fImportListe.size()) - 1;
        if (code >= 1200)
            SetKreuz(zeile, kxOffen);
        else if (code >= 1100) {
            // z was copied into the vector above, so the correction has to go to the stored entry;
            // changing z would have no effect.
            if (FOhneVorschlaege)
                fImportListe.back().fChecked = false;
            SetKreuz(zeile, FOhneVorschlaege ? kxOffen : kxGesetzt);
        } else
            SetKreuz(zeile, fIstDosImp && code >= 1050 ? kxFixOffen : kxFixGesetzt);
    }
    if (lvData->topLevelItemCount() > 0)
        lvData->setCurrentItem(lvData->topLevelItem(0));
}

// Keeps the state as a number in the item's user data for Kreuz to read back; the text is only for
// display, such as "[X] 1100". kreuz must be a TKreuz value, as it indexes the text table.
void TfmDefaultImportB::SetKreuz(int zeile, int kreuz)
{
    if (QTreeWidgetItem* item = lvData->topLevelItem(zeile)) {
        item->setData(0, Qt::UserRole, kreuz);
        item->setText(0, QString::fromLatin1(kKreuzText[kreuz]) + u' ' + QString::number(fImportListe[size_t(zeile)].fCode));
    }
}

int TfmDefaultImportB::Kreuz(int zeile) const
{
    QTreeWidgetItem* item = lvData->topLevelItem(zeile);
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

// Callers pass indexOfTopLevelItem unchecked, which is -1 when there is no item, so the range test
// comes before the access. Codes below 1100 stay as InitBrowser set them, which is why only the
// square marks are needed here.
void TfmDefaultImportB::KreuzUmschalten(int zeile)
{
    if (zeile < 0 || zeile >= fileCount() || fImportListe[size_t(zeile)].fCode < 1100)
        return;
    TDefaultImportListItem& z = fImportListe[size_t(zeile)];
    z.fChecked = !z.fChecked;
    SetKreuz(zeile, z.fChecked ? kxGesetzt : kxOffen);
}

bool TfmDefaultImportB::eventFilter(QObject* watched, QEvent* event)
{
    // A press on the check mark, the first 18 pixels of a line, toggles it.
    if (watched == lvData->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        // The press isn't consumed, so the tree still makes the clicked line current.
        if (me->position().x() < 18)
            if (QTreeWidgetItem* item = lvData->itemAt(me->position().toPoint()))
                KreuzUmschalten(lvData->indexOfTopLevelItem(item));
    }
    // Space toggles the current line, as the double-click does.
    if (watched == lvData && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        KreuzUmschalten(lvData->indexOfTopLevelItem(lvData->currentItem()));
        // Consumed, so that the tree doesn't handle the space key as well.
        return true;
    }
    return TFormBase::eventFilter(watched, event);
}

void TfmDefaultImportB::StarteImport(bool teilEins)
{
    WaitInfo(0, QStringLiteral("Importiere Standarddaten..."));
    for (const TDefaultImportListItem& z : fImportListe) {
        if (!z.fChecked)
            continue;
        // With 1040 and 1150 checked, part one runs 1040 and skips 1150, and part two does the
        // reverse.
        if (teilEins ? z.fCode >= 1100 : (z.fCode < 1100 || z.fCode >= 1300))
            continue;
        // Tested per checked line, so a part with nothing to do passes even when no function is
        // set.
        if (!FDefaultImportB::StdDatenImportFuerCode())
            throw Exception(QStringLiteral("Der Import der Standarddefinition %1 ist in dieser Version noch nicht verfügbar.").arg(z.fCode));
        FDefaultImportB::StdDatenImportFuerCode()(z.fCode);
    }
}

namespace FDefaultImportB {

std::function<void(int32_t code)>& StdDatenImportFuerCode()
{
    // One instance for the whole program; callers assign through the returned reference.
    static std::function<void(int32_t)> f;
    return f;
}

int StandardDatenImportieren(bool ohneDialog, bool dos)
{
    std::unique_ptr<TfmDefaultImportB> b(TFormBase::CreateForm<TfmDefaultImportB>());
    // InitBrowser derives the check marks from this flag, so it has to be set first.
    b->fIstDosImp = dos;
    if (dos && b->nbAbbrechen)
        b->nbAbbrechen->setEnabled(false);
    b->InitBrowser();
    if (b->fileCount() == 0)
        return -1;
    if (!ohneDialog && b->ShowModal() != mrOk)
        return 0;
    WaitStart();
    try {
        b->StarteImport(true);
        b->StarteImport(false);
    } catch (...) {
        // An error from a definition passes on to the caller, but the wait indicator has to be
        // ended first to balance WaitStart. An error in part one also keeps part two from
        // starting.
        WaitStop();
        throw;
    }
    WaitStop();
    return 1;
}

} // namespace FDefaultImportB
