/*
 * Shows the stored evaluations or column definitions as a sorted list and opens the definition
 * dialog on an entry; one class serves both kinds, told apart by a flag set in the constructor.
 * The side list of root structures and the active/all switch lead to one refill routine, which
 * reads the table anew and puts the list back on a wanted entry. IDs and codes travel in the user
 * data of the list items, and selection, search and the detail dialog take them from there, not
 * from the texts. As a picker the window is accepted by OK or a double click; as a window of its
 * own the same actions edit the entry. Two free functions add a smaller modal picker for root
 * structures.
 */
#include "app/bwa/FEAGldAuswertungB.h"
#include "base/forms/FBase.h"

#include "app/bwa/FEAGldAuswertungD.h"

#include "datamodel/records/DMandantKlEAGldAuswertung.h"
#include "datamodel/records/DMandantKlEAGliederung.h"

#include "base/forms/Application.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <limits>
#include <tuple>
#include <vector>

namespace {

// A typed search text as a code: a whole number, 0 when it is none.
int32_t alsCode(const QString& text)
{
    // toInt clears ok for empty text, for letters and for numbers beyond the int range, so these
    // give 0 just as a typed 0 does: " 12 " gives 12, "12a" gives 0.
    bool ok = false;
    const int32_t n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The header labels create the columns, so callers set column widths after this call.
QTreeWidget* liste(QWidget* parent, const char* name, const QStringList& koepfe)
{
    auto* l = new QTreeWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setRootIsDecorated(false);
    l->setHeaderLabels(koepfe);
    return l;
}

// The root structures of a kind by code: code, ID, description.
std::vector<std::tuple<int32_t, int32_t, QString>> zusammenstellungen(TEAGliederungArt art = gtAuswertung)
{
    std::vector<std::tuple<int32_t, int32_t, QString>> roots;
    // The whole table is walked; the loop ends at the first status other than 0. The filter is set
    // on the record before the first read.
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next())
        if (g.LArt_Nr() == art && g.fIstRoot)
            roots.emplace_back(int32_t(g.fPosIndex), int32_t(g.fID), g.LBezeichnung().trimmed());
    // Tuples compare by code first and by ID next, so roots with the same code still get a fixed
    // order.
    std::sort(roots.begin(), roots.end());
    return roots;
}

// Appends to the list without clearing it; a caller that refills has to clear first. An empty
// codes list means no limit. Column 0 carries the ID and column 1 the code in the user role, and
// gliederungCode, detail and the pickers depend on this split.
void zusammenstellungenZeigen(QTreeWidget* l, const QList<int>& codes, TEAGliederungArt art = gtAuswertung)
{
    for (const auto& [code, id, bez] : zusammenstellungen(art)) {
        if (!codes.isEmpty() && !codes.contains(code))
            continue;
        auto* item = new QTreeWidgetItem(l, {QString::number(code), bez});
        item->setData(0, Qt::UserRole, id);
        item->setData(1, Qt::UserRole, code);
    }
}

} // namespace

int32_t WaehleZusammenstellung(QWidget* parent, int32_t aktuellID, const QList<int>& codes)
{
    return WaehleGliederungRoot(parent, gtAuswertung, aktuellID, codes, QStringLiteral("Formularlayout"));
}

// Fills the list, lets the user choose and returns the ID held by the current item. Cancelling,
// closing the dialog and confirming an empty list give the same 0, so a caller can read 0 only as
// "nothing chosen".
int32_t WaehleGliederungRoot(QWidget* parent, TEAGliederungArt art, int32_t aktuellID, const QList<int>& codes, const QString& titel)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("fmEAAuswertungWahl"));
    d.setWindowTitle(titel);
    auto* layout = new QVBoxLayout(&d);
    QTreeWidget* l = liste(&d, "lvData", {QStringLiteral("Code"), QStringLiteral("Bezeichnung")});
    l->setColumnWidth(1, 250);
    layout->addWidget(l);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    layout->addWidget(box);
    QObject::connect(box, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(l, &QTreeWidget::itemDoubleClicked, &d, &QDialog::accept);
    zusammenstellungenZeigen(l, codes, art);
    // When aktuellID is 0 or was left out by codes, no item matches and the first entry becomes
    // current below, so that Enter or OK has something to take.
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        if (l->topLevelItem(i)->data(0, Qt::UserRole).toInt() == aktuellID)
            l->setCurrentItem(l->topLevelItem(i));
    if (!l->currentItem() && l->topLevelItemCount() > 0)
        l->setCurrentItem(l->topLevelItem(0));
    l->setFocus();
    if (d.exec() != QDialog::Accepted || !l->currentItem())
        return 0;
    return l->currentItem()->data(0, Qt::UserRole).toInt();
}

TfmEAGldAuswertungB* TfmEAGldAuswertungB::Oeffnen(QWidget* owner, bool spaltendefinitionen)
{
    // One slot for each kind, so both windows can be open side by side. A closed window deletes
    // itself (WA_DeleteOnClose), which resets its QPointer to null, and the next call builds a new
    // one; a plain pointer would dangle here.
    static QPointer<TfmEAGldAuswertungB> offen[2];
    QPointer<TfmEAGldAuswertungB>& f = offen[spaltendefinitionen ? 1 : 0];
    if (!f) {
        f = spaltendefinitionen ? new TfmEAGldSpaltendefinitionB(owner) : new TfmEAGldAuswertungB(owner);
        // The OK and double-click handlers read this flag when they run, so setting it after
        // construction is early enough.
        f->fAlsFenster = true;
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->setWindowFlag(Qt::Window);
    }
    f->show();
    FensterAufBildschirm(f);
    f->raise();
    f->activateWindow();
    return f;
}

TfmEAGldAuswertungB::TfmEAGldAuswertungB(QWidget* parent) : TfmEAGldAuswertungB(parent, false) { }

// Builds both kinds of window. The side list is created for column definitions too and merely
// hidden, so the other methods can ask lvSelect for its current item without a null test.
TfmEAGldAuswertungB::TfmEAGldAuswertungB(QWidget* parent, bool spaltendefinition)
    : QDialog(parent)
    , fSpaltendefinition(spaltendefinition)
{
    setObjectName(spaltendefinition ? QStringLiteral("fmEAGldSpaltendefinitionB") : QStringLiteral("fmEAGldAuswertungB"));
    setWindowTitle(spaltendefinition ? QStringLiteral("Spaltendefinitionen") : QStringLiteral("Auswertungen"));
    auto* layout = new QVBoxLayout(this);

    auto* kopf = new QHBoxLayout;
    layout->addLayout(kopf);
    kopf->addWidget(new QLabel(QStringLiteral("Code:"), this));
    edFind = new QLineEdit(this);
    edFind->setObjectName(QStringLiteral("edFind"));
    kopf->addWidget(edFind);
    rbAktive = new QRadioButton(QStringLiteral("Aktive"), this);
    rbAktive->setObjectName(QStringLiteral("rbAktive"));
    rbAlle = new QRadioButton(QStringLiteral("Alle"), this);
    rbAlle->setObjectName(QStringLiteral("rbAlle"));
    // Checked before toggled is connected further down; otherwise this call would start a refill
    // while lvData does not exist yet.
    rbAktive->setChecked(true);
    kopf->addWidget(rbAktive);
    kopf->addWidget(rbAlle);
    kopf->addStretch(1);

    auto* mitte = new QHBoxLayout;
    layout->addLayout(mitte, 1);
    auto* splitter = fSplitter = new QSplitter(this);
    mitte->addWidget(splitter, 1);
    // The key-figure compilations the evaluations belong to.
    lvSelect = liste(splitter, "lvSelect", {QStringLiteral("Code"), QStringLiteral("Bezeichnung")});
    lvSelect->setColumnWidth(1, 200);
    lvData = liste(splitter, "lvData", {QStringLiteral("Code"), QStringLiteral("Bezeichnung"), QStringLiteral("Vorbild")});
    lvData->setColumnWidth(1, 250);
    lvData->setColumnWidth(2, 200);
    splitter->addWidget(lvSelect);
    splitter->addWidget(lvData);
    // Sums the widths now, while they are as set above; ListenBreite uses these sums later, when
    // the layout may have stretched the last column. operator[] starts a list's sum at 0.
    for (const QTreeWidget* l : {lvSelect, lvData})
        for (int c = 0; c < l->columnCount(); ++c)
            fSpaltenBreiten[l] += l->columnWidth(c);
    lvSelect->setVisible(!fSpaltendefinition);

    auto* knoepfe = fKnoepfe = new QVBoxLayout;
    mitte->addLayout(knoepfe);
    // Creates a button that opens the detail dialog in the given mode; the mode is copied into the
    // handler because the parameter is gone when the click comes. With auto default off, none of
    // these buttons takes over Enter when it has the focus.
    const auto knopf = [&](const char* name, const QString& text, TEAGldAuswDetailModus modus) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        knoepfe->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, modus] { Application().Guard(this, [this, modus] { detail(modus); }); });
        return b;
    };
    nbNeu = knopf("nbNeu", QStringLiteral("&Neu"), eadNeu);
    nbVorbild = knopf("nbVorbild", QStringLiteral("&Vorbild"), eadVorbild);
    nbAendern = knopf("nbAendern", QStringLiteral("&Ändern"), eadAendern);
    nbAnsehen = knopf("nbAnsehen", QStringLiteral("&Ansehen"), eadAnsehen);
    knoepfe->addStretch(1);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, [this] {
        if (fAlsFenster)
            Application().Guard(this, [this] { detail(eadAendern); });
        else
            accept();
    });
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(lvData, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (fAlsFenster)
            Application().Guard(this, [this] { detail(eadAendern); });
        else
            accept();
    });
    // Connecting one button of the exclusive pair is enough: it toggles once on a change in either
    // direction, so the list is read once. The current entry is kept if it is still listed.
    connect(rbAktive, &QRadioButton::toggled, this, [this] { listeFuellen(Auswahl()); });
    // Passes 0 because the entry chosen so far belongs to the structure just left; the refill then
    // stands on the first entry.
    connect(lvSelect, &QTreeWidget::currentItemChanged, this, [this] { listeFuellen(0); });
    connect(edFind, &QLineEdit::textEdited, this, [this](const QString& t) { suchen(t); });
    edFind->installEventFilter(this);

    // The side list comes first, because the main list takes its structure code from the side
    // list's current item.
    seitenlisteFuellen();
    listeFuellen(0);
    lvData->setFocus();
}

// Two frame edges, room for a vertical scroll bar whether it shows or not, and the column widths
// remembered in the constructor.
int TfmEAGldAuswertungB::ListenBreite(const QTreeWidget* l) const
{
    // The columns as the list was given them: a stretched last column grows with the window.
    return 2 * l->frameWidth() + l->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, l) + fSpaltenBreiten.value(l);
}

int TfmEAGldAuswertungB::AdjustedClientWidth() const
{
    const QMargins m = layout()->contentsMargins();
    int w = m.left() + m.right() + layout()->spacing() + fKnoepfe->sizeHint().width() + ListenBreite(lvData);
    // isHidden asks for the explicit hiding of the side list. isVisible would also be false while
    // the window itself is not shown yet, and the side list would be missing from the width.
    if (!lvSelect->isHidden())
        w += ListenBreite(lvSelect) + fSplitter->handleWidth() + 10;
    return w;
}

// Sets the width at the first show only; the flag keeps a later show from undoing a width the user
// has chosen. The splitter is divided after the resize, with the same widths that
// AdjustedClientWidth added up.
void TfmEAGldAuswertungB::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (fBreiteGesetzt)
        return;
    fBreiteGesetzt = true;
    resize(std::max(AdjustedClientWidth(), minimumSizeHint().width()), height());
    if (!lvSelect->isHidden())
        fSplitter->setSizes({ListenBreite(lvSelect) + 10, ListenBreite(lvData)});
}

void TfmEAGldAuswertungB::seitenlisteFuellen()
{
    // clear and setCurrentItem would otherwise emit currentItemChanged and refill the main list
    // from here; the callers do that themselves.
    const QSignalBlocker stumm(lvSelect);
    lvSelect->clear();
    if (fSpaltendefinition)
        return;
    zusammenstellungenZeigen(lvSelect, {});
    if (lvSelect->topLevelItemCount() > 0)
        lvSelect->setCurrentItem(lvSelect->topLevelItem(0));
}

// A structure set by SetFuerGliederung wins over the side list; it is held as an ID and read from
// the table for its code. A structure that cannot be read gives 0, as does a side list without a
// current item.
int32_t TfmEAGldAuswertungB::gliederungCode() const
{
    if (fFuerGliederung != 0) {
        TBaseEAGliederung g;
        g.GetPB()->SetStatusFilter({4, 9});
        g.SetKeyID(fFuerGliederung);
        g.GetPB()->Curr();
        return g.GetPB()->status() == 0 ? int32_t(g.fPosIndex) : 0;
    }
    const QTreeWidgetItem* item = lvSelect->currentItem();
    return item ? item->data(1, Qt::UserRole).toInt() : 0;
}

// Reads the table anew, collects the matching records, sorts them and builds the items. aufID
// names the entry to stand on; if it is not listed, for example an inactive one while just the
// active ones are shown, the first entry becomes current.
void TfmEAGldAuswertungB::listeFuellen(int32_t aufID)
{
    lvData->clear();
    const int32_t gld = gliederungCode();
    const bool alle = rbAlle->isChecked();
    // Evaluations: the structure's codes 0 up; column definitions by code.
    std::vector<std::tuple<int32_t, int32_t, QString, QString>> zeilen;
    TEAGldAuswertung a;
    a.GetPB()->SetStatusFilter({4, 9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next()) {
        if (bool(a.fSpaltendefinition) != fSpaltendefinition || (!alle && !a.fAktiv))
            continue;
        // Structure and sign of the code are tested for evaluations only; a column definition is
        // listed whatever its code is.
        if (!fSpaltendefinition && (a.fEAGliederung_Code != gld || a.fCode < 0))
            continue;
        QString bez = a.LBezeichnung();
        // An evaluation that borrows its columns shows the description of that column definition
        // behind its own, if it can be fetched.
        if (a.fSpaltenAusGldAusw_ID != 0)
            if (TEAGldAuswertung* s = a.LSpaltenAusGldAuswertung())
                bez += QStringLiteral(" ") + s->LBezeichnung();
        zeilen.emplace_back(int32_t(a.fCode), int32_t(a.fID), bez, a.LBase_Info());
    }
    // suchen stops at the first code that is large enough, so it needs this ascending order.
    std::sort(zeilen.begin(), zeilen.end());
    for (const auto& [code, id, bez, info] : zeilen) {
        auto* item = new QTreeWidgetItem(lvData, {QString::number(code), bez, info});
        item->setData(0, Qt::UserRole, id);
        item->setData(1, Qt::UserRole, code);
        if (id == aufID)
            lvData->setCurrentItem(item);
    }
    if (!lvData->currentItem() && lvData->topLevelItemCount() > 0)
        lvData->setCurrentItem(lvData->topLevelItem(0));
}

// With codes 10, 20 and 30, typing 15 goes to 20 and 99 goes to 30. Empty or non-numeric text
// counts as 0 and goes to 10.
void TfmEAGldAuswertungB::suchen(const QString& text)
{
    // The first entry at or after the typed code, the last one when every code is smaller.
    const int32_t code = alsCode(text);
    const int n = lvData->topLevelItemCount();
    for (int i = 0; i < n; ++i)
        if (lvData->topLevelItem(i)->data(1, Qt::UserRole).toInt() >= code) {
            lvData->setCurrentItem(lvData->topLevelItem(i));
            return;
        }
    if (n > 0)
        lvData->setCurrentItem(lvData->topLevelItem(n - 1));
}

bool TfmEAGldAuswertungB::eventFilter(QObject* watched, QEvent* event)
{
    // Up and Down in the search field move in the list.
    if (watched == edFind && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_PageUp || k->key() == Qt::Key_PageDown) {
            // The list gets a copy of the key with its modifiers, and returning true keeps the
            // original from the search field. sendEvent delivers before it returns, so the copy
            // may live on the stack.
            QKeyEvent kopie(QEvent::KeyPress, k->key(), k->modifiers());
            QCoreApplication::sendEvent(lvData, &kopie);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Runs the definition dialog on the current entry; without one, only a new definition can be
// opened. The list is refilled after OK alone, so a cancelled dialog leaves list and position as
// they were.
void TfmEAGldAuswertungB::detail(TEAGldAuswDetailModus modus)
{
    const int32_t aktuell = Auswahl();
    if (modus != eadNeu && aktuell == 0)
        return;
    TfmEAGldAuswertungD d(this);
    d.IstSpaltendefinition = fSpaltendefinition;
    if (!fSpaltendefinition) {
        // The structure of the list, else the one beside it, else that of the evaluation.
        d.FuerGliederung = fFuerGliederung;
        if (d.FuerGliederung == 0 && lvSelect->currentItem())
            d.FuerGliederung = lvSelect->currentItem()->data(0, Qt::UserRole).toInt();
        // LoadData needs the structure when it starts a new definition, which it also does when
        // the given ID cannot be loaded. Hence the look into the evaluation itself when neither
        // the list nor the side list names a structure.
        if (d.FuerGliederung == 0 && (modus == eadVorbild || modus == eadAendern)) {
            TEAGldAuswertung a;
            a.GetPB()->SetStatusFilter({4, 9});
            a.SetKeyID(aktuell);
            a.GetPB()->Curr();
            if (a.GetPB()->status() == 0)
                d.FuerGliederung = a.fEAGliederung_ID;
        }
    }
    if (!d.LoadData(modus, aktuell))
        return;
    if (d.ShowModal() != mrOk)
        return;
    // Goes to the entry just saved, which may be a new one. If it was saved as inactive while the
    // active ones are shown, the list stands on its first entry instead.
    listeFuellen(d.Auswertung().ID());
}

// An ID other than 0 hides the side list and fixes the structure; 0 brings the side list back,
// except for column definitions. The current entry is read before the refill clears the list.
void TfmEAGldAuswertungB::SetFuerGliederung(int32_t gliederungID)
{
    fFuerGliederung = gliederungID;
    lvSelect->setVisible(!fSpaltendefinition && fFuerGliederung == 0);
    listeFuellen(Auswahl());
}

// Signals stay on here, so moving the side list also refills the main list and puts it on its
// first entry. Call SetSelectAuswertung after this, not before, or its position is lost. An ID
// that is not listed changes nothing.
void TfmEAGldAuswertungB::SetSelectGliederung(int32_t id)
{
    for (int i = 0; i < lvSelect->topLevelItemCount(); ++i)
        if (lvSelect->topLevelItem(i)->data(0, Qt::UserRole).toInt() == id)
            lvSelect->setCurrentItem(lvSelect->topLevelItem(i));
}

// Moves the side list to the structure whose code is stored with the evaluation, then refills once
// with the evaluation as the target. When a structure is fixed, the hidden side list is left
// alone.
void TfmEAGldAuswertungB::SetSelectAuswertung(int32_t id)
{
    if (!fSpaltendefinition && fFuerGliederung == 0) {
        TEAGldAuswertung a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyID(id);
        a.GetPB()->Curr();
        if (a.GetPB()->status() == 0)
            for (int i = 0; i < lvSelect->topLevelItemCount(); ++i)
                if (lvSelect->topLevelItem(i)->data(1, Qt::UserRole).toInt() == a.fEAGliederung_Code) {
                    // Without the blocker the move would first refill the list for entry 0, and
                    // the call below would then read the table a second time.
                    const QSignalBlocker stumm(lvSelect);
                    lvSelect->setCurrentItem(lvSelect->topLevelItem(i));
                }
    }
    listeFuellen(id);
}

int32_t TfmEAGldAuswertungB::Auswahl() const
{
    const QTreeWidgetItem* item = lvData->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}
