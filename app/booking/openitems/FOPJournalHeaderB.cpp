/*
 * Lists the booking heads of a settlement calculation and lets the user choose one, correct the
 * voucher data of a new head and pick its UVA period. Selecting a row loads its entry into the
 * edit panel, and leaving the row, pressing OK or closing writes the panel back. fGeladen holds
 * the entry the panel belongs to, and fSetzt silences the row handler while the list is being
 * filled. Changes go into the calculation's entries in memory; the database is only read here.
 */
#include "app/booking/openitems/FOPJournalHeaderB.h"
#include "app/booking/openitems/OPFormTasten.h"

#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlUVAKopf.h"

#include "base/forms/Application.h"
#include "base/values/SysFormat.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

QString ojhDatum(TDateTime d) { return d.Value() == 0.0 ? QString() : FormatDateTime(QStringLiteral("dd.mm.yyyy"), d); }

// The period is year times 100 plus month: 202403 gives " 3.2024", the month padded with a blank,
// and 0 gives an empty text.
QString ojhPeriode(int32_t p) { return p == 0 ? QString() : QString::asprintf("%2d.%4d", p % 100, p / 100); }

bool ojhDatumLesen(const QString& text, TDateTime& d)
{
    // Qt wants "MM" for the month, as "mm" would mean minutes, unlike in the FormatDateTime
    // pattern above. Empty or invalid text returns false and leaves d as it was.
    const QDate q = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!q.isValid())
        return false;
    d = TDateTime::FromDate(q);
    return true;
}

} // namespace

TfmOPJournalHeaderB::TfmOPJournalHeaderB(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmOPJournalHeaderB"));
    SetCaption(QStringLiteral("Journalheader"));
    auto* root = new QVBoxLayout(this);
    lvData = new QTreeWidget(this);
    lvData->setObjectName(QStringLiteral("lvData"));
    lvData->setRootIsDecorated(false);
    lvData->setHeaderLabels({QStringLiteral("Nr."), QStringLiteral("Neuer Buchungskopf"), QStringLiteral("Haupt OP"),
                             QStringLiteral("Belegart"), QStringLiteral("Belegnummer"), QStringLiteral("Belegdatum"),
                             QStringLiteral("UVA-Periode")});
    root->addWidget(lvData, 1);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnEdit"));
    auto* form = new QFormLayout(panel);
    edBelegart = new QLineEdit(panel);
    edBelegart->setObjectName(QStringLiteral("edBelegart"));
    edBelegnummer = new QLineEdit(panel);
    edBelegnummer->setObjectName(QStringLiteral("edBelegnummer"));
    edBelegdatum = new QLineEdit(panel);
    edBelegdatum->setObjectName(QStringLiteral("edBelegdatum"));
    cbUVAPeriode = new QComboBox(panel);
    cbUVAPeriode->setObjectName(QStringLiteral("cbUVAPeriode"));
    form->addRow(QStringLiteral("Belegart:"), edBelegart);
    form->addRow(QStringLiteral("Belegnummer:"), edBelegnummer);
    form->addRow(QStringLiteral("Belegdatum"), edBelegdatum);
    form->addRow(QStringLiteral("UVA-Periode:"), cbUVAPeriode);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    nbOK = new QPushButton(QStringLiteral("OK"), panel);
    nbOK->setObjectName(QStringLiteral("nbOK"));
    nbSchliessen = new QPushButton(QStringLiteral("Schließen"), panel);
    nbSchliessen->setObjectName(QStringLiteral("nbSchliessen"));
    knoepfe->addWidget(nbOK);
    knoepfe->addWidget(nbSchliessen);
    form->addRow(knoepfe);
    root->addWidget(panel);
    ConnectGuarded(nbOK, &QPushButton::clicked, [this] { nbOKClick(); });
    ConnectGuarded(nbSchliessen, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    ConnectGuarded(lvData, &QTreeWidget::itemDoubleClicked, [this] { nbOKClick(); });
    // The order matters: fGeladen still names the row being left, so its input is stored first,
    // and only then is the new row loaded. The other way round, the input would be lost.
    connect(lvData, &QTreeWidget::currentItemChanged, this, [this] {
        if (fSetzt)
            return;
        TApplication::Instance().Guard(this, [this] {
            zeileUebernehmen();
            zeileLaden(lvData->currentItem() ? lvData->indexOfTopLevelItem(lvData->currentItem()) : -1);
        });
    });
    connect(edBelegdatum, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { datumVerlassen(); }); });
    resize(640, 360);
}

TfmOPJournalHeaderB::~TfmOPJournalHeaderB() = default;

// The one place that checks the range: no calculation, the index -1 or an index past the end gives
// null, and the callers test for that.
TOPBerechnungJHItem* TfmOPJournalHeaderB::eintrag(int index) const
{
    return fBase && index >= 0 && index < fBase->LJHListCount() ? fBase->LJHListItem(index) : nullptr;
}

void TfmOPJournalHeaderB::FormShow()
{
    TFormBase::FormShow();
    // In the quick change only the edit panel remains, and the window shrinks to its height. The
    // hidden list is still filled, because the selected entry is loaded through it.
    if (fQuickChange) {
        lvData->setEnabled(false);
        lvData->hide();
        resize(width(), findChild<QWidget*>(QStringLiteral("pnEdit"))->sizeHint().height() + 2);
    }
    fuellen();
}

void TfmOPJournalHeaderB::fuellen()
{
    // clear() and setCurrentItem() change the current row. Without the flag the handler would
    // write the old panel content into an entry.
    fSetzt = true;
    lvData->clear();
    const int n = fBase ? fBase->LJHListCount() : 0;
    // Row i stands for entry i, also when a row is translated back into an entry, so the list must
    // not be sorted.
    for (int i = 0; i < n; ++i) {
        TOPBerechnungJHItem* e = fBase->LJHListItem(i);
        TBaseJournalHeader* jh = e->LJournalHeader();
        auto* z = new QTreeWidgetItem(lvData);
        z->setText(0, QString::number(i));
        z->setText(1, e->LNeuanlage() ? QStringLiteral("JA") : QString());
        z->setText(2, e->LVonHauptOP() ? QStringLiteral("JA") : QString());
        TBaseBelegart art;
        z->setText(3, jh && OPLiesID(art, jh->fBelegart_ID) ? art.LBezeichnung().trimmed() : QString());
        z->setText(4, jh ? jh->LBelegnummer_Alt().trimmed() : QString());
        z->setText(5, jh ? ojhDatum(jh->LBelegdatum()) : QString());
        TUVA* uva = e->UVAFuerTyp(fModus);
        z->setText(6, uva ? ojhPeriode(uva->fMwst_Periode) : QString());
    }
    // A preselection outside the list falls back to the first row; with an empty list sel is null.
    QTreeWidgetItem* sel = fSelected >= 0 && fSelected < n ? lvData->topLevelItem(fSelected) : lvData->topLevelItem(0);
    lvData->setCurrentItem(sel);
    fSetzt = false;
    // Called directly, since the row handler was silent while the selection was set.
    zeileLaden(sel ? lvData->indexOfTopLevelItem(sel) : -1);
    if (sel) {
        lvData->scrollToItem(sel);
        lvData->setFocus();
    }
}

// Offers the periods of one tax office. The walk starts at period 0, before the real ones, and
// stops at the first record of another office. The number is kept as item data, because the shown
// text is only for reading. If periode is not in the list, findData gives -1 and nothing is
// selected.
void TfmOPJournalHeaderB::periodenFuellen(int32_t finanzamt, int32_t periode)
{
    cbUVAPeriode->clear();
    if (finanzamt == 0)
        return;
    TBaseUVA u;
    u.GetPB()->SetStatusFilter({4, 9});
    u.SetKeyPeriode(finanzamt, 0);
    for (u.GetPB()->Get(9); u.GetPB()->status() == 0 && u.fHausfinanzamt_ID == finanzamt; u.GetPB()->Next())
        cbUVAPeriode->addItem(ojhPeriode(u.fMwst_Periode), int(u.fMwst_Periode));
    const int i = cbUVAPeriode->findData(int(periode));
    cbUVAPeriode->setCurrentIndex(i);
}

// Voucher type, number and date can be edited only for a newly created head; an existing one is
// just shown.
void TfmOPJournalHeaderB::zeileLaden(int index)
{
    fGeladen = index;
    TOPBerechnungJHItem* e = eintrag(index);
    TBaseJournalHeader* jh = e ? e->LJournalHeader() : nullptr;
    const bool neu = e && e->LNeuanlage();
    TBaseBelegart art;
    edBelegart->setText(jh && OPLiesID(art, jh->fBelegart_ID) ? art.LBezeichnung().trimmed() : QString());
    edBelegnummer->setText(jh ? jh->LBelegnummer_Alt().trimmed() : QString());
    edBelegdatum->setText(jh ? ojhDatum(jh->LBelegdatum()) : QString());
    for (QLineEdit* ed : {edBelegart, edBelegnummer, edBelegdatum})
        ed->setEnabled(neu);
    TUVA* uva = e ? e->UVAFuerTyp(fModus) : nullptr;
    // The quick change sets all four kinds at once, so if the kind of the current mode has no
    // period, the first one found among 2, 3 and 4 is shown instead.
    if (e && !uva && fQuickChange)
        for (int typ : {2, 3, 4})
            if (!uva)
                uva = e->UVAFuerTyp(typ);
    fFinanzamt = uva ? int32_t(uva->fHausfinanzamt_ID) : 0;
    periodenFuellen(fFinanzamt, uva ? int32_t(uva->fMwst_Periode) : 0);
    // Without a period there is no tax office to list periods for; the disabled box also tells
    // zeileUebernehmen to leave the periods alone.
    cbUVAPeriode->setEnabled(uva != nullptr);
}

// Voucher date and fiscal year are changed together so that they cannot drift apart; a date
// without a fiscal year sets the year to 0. An unreadable date keeps both old values.
void TfmOPJournalHeaderB::datumVerlassen()
{
    TOPBerechnungJHItem* e = eintrag(fGeladen);
    TBaseJournalHeader* jh = e ? e->LJournalHeader() : nullptr;
    TDateTime d;
    if (!jh || !e->LNeuanlage() || !ojhDatumLesen(edBelegdatum->text(), d))
        return;
    jh->SBelegdatum(d);
    auto bj = TBuchungsjahr::CreateByDate(d);
    jh->fBuchungsjahr_ID = bj ? int32_t(bj->fID) : 0;
}

// Writes the panel into the entry it was loaded from, which need not be the row now selected. It
// may run several times for the same entry.
void TfmOPJournalHeaderB::zeileUebernehmen()
{
    TOPBerechnungJHItem* e = eintrag(fGeladen);
    if (!e)
        return;
    TBaseJournalHeader* jh = e->LJournalHeader();
    if (jh && e->LNeuanlage()) {
        // The type can be typed as code or as name: "12" is compared with the codes only, while
        // "12a" is no number and is compared with the names, ignoring case. The first match wins;
        // without one the head keeps its type.
        const QString name = edBelegart->text().trimmed();
        TBaseBelegart art;
        art.GetPB()->SetStatusFilter({4, 9});
        bool nummer = false;
        const int code = name.toInt(&nummer);
        for (art.GetPB()->First(); art.GetPB()->status() == 0; art.GetPB()->Next())
            if ((nummer && art.fCode == code) || (!nummer && art.LBezeichnung().trimmed().compare(name, Qt::CaseInsensitive) == 0)) {
                jh->fBelegart_ID = art.fID;
                break;
            }
        jh->SBelegnummer_Alt(edBelegnummer->text().trimmed());
        datumVerlassen();
    }
    if (!cbUVAPeriode->isEnabled() || cbUVAPeriode->currentIndex() < 0)
        return;
    // The chosen period is read again by tax office and number; if that fails, the entry keeps its
    // periods.
    TUVA uva;
    uva.GetPB()->SetStatusFilter({4, 9});
    uva.SetKeyPeriode(fFinanzamt, cbUVAPeriode->currentData().toInt());
    uva.GetPB()->Curr();
    if (uva.GetPB()->status() != 0)
        return;
    // The quick change puts the same period into all four kinds. Otherwise only the kind of the
    // mode is set, and any mode other than 1, 2 or 3 ends in the last branch.
    if (fQuickChange) {
        e->SUVA(&uva);
        e->SUVAAkonto(&uva);
        e->SUVAAkontoAusgleich(&uva);
        e->SUVAVereinnahmt(&uva);
    } else if (fModus == 1) {
        e->SUVA(&uva);
    } else if (fModus == 2) {
        e->SUVAAkonto(&uva);
    } else if (fModus == 3) {
        e->SUVAAkontoAusgleich(&uva);
    } else {
        e->SUVAVereinnahmt(&uva);
    }
    // Reached only when a period was really assigned; the early returns above leave the mark
    // untouched.
    e->SUVABereitsAusgewaehlt(true);
}

// The input is stored before the dialog closes. Without a loaded entry, as with an empty list, OK
// does nothing and the window stays open.
void TfmOPJournalHeaderB::nbOKClick()
{
    zeileUebernehmen();
    if (!eintrag(fGeladen))
        return;
    fSelected = fGeladen;
    SetModalResult(mrOk);
}

// After OK, nbOKClick has already stored the panel, so it is not done twice.
void TfmOPJournalHeaderB::FormClose(TCloseAction& action)
{
    // Closing keeps what was typed into the shown entry, also without OK.
    if (ModalResult() != mrOk)
        zeileUebernehmen();
    TFormBase::FormClose(action);
}

// The shared key handling goes first; the base class sees the key only if that did not use it.
bool TfmOPJournalHeaderB::FormShortCut(QKeyEvent* key)
{
    return OPFormOkAbbrechenTaste(this, key, [this] { nbOKClick(); }) || TFormBase::FormShortCut(key);
}
