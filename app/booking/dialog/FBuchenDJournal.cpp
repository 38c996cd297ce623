// The booking dialog's journal list: the capture journal of the fiscal year, one row per line,
// vouchers shaded alternately, the open voucher and an archived document in their colours. Only
// a window of rows around the position shown is read, so a large book costs nothing here.

#include "app/booking/dialog/FBuchenD.h"
#include "app/booking/dialog/FBuchenDJournal.h"
#include "base/controls/ListenSpalten.h"

#include "base/forms/Application.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/schema/XLSExportDatei.h"
#include "base/schema/XLSExportIntf.h"
#include "base/utils/DivUtils.h"
#include "base/values/SysFormat.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/posting/SyncKontoBew.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VOZeraMgr.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtGui/QHelpEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>

#include <climits>
#include <deque>

namespace {

// Keys of the list cannot be reached through the dialog's own event filter: this one hands them on.
class TBuchenDJournalTasten : public QObject {
public:
    // As a child of the dialog the filter is deleted with it, so fDialog needs no check.
    explicit TBuchenDJournalTasten(TfmBuchenD* dialog) : QObject(dialog), fDialog(dialog) { }
    // Installed on the list and on its viewport. Ctrl+Up, Ctrl+Down and a tool tip handled by
    // lvJournalHinweis end here; resize and show only have the rows now in view drawn and then go
    // on to the list.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Only the viewport's tool tips are taken: itemAt and columnAt expect its coordinates,
        // which do not count the header.
        if (e->type() == QEvent::ToolTip && watched == fDialog->lvJournal->viewport()) {
            if (fDialog->lvJournalHinweis(static_cast<QHelpEvent*>(e)))
                return true;
        } else if (e->type() == QEvent::Resize || e->type() == QEvent::Show) {
            fDialog->JournalSichtbareZeichnen();
        } else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // Taken before the tree sees them, which would use these keys for its own navigation.
            if ((k->modifiers() & Qt::ControlModifier) && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
                fDialog->lvJournalKeyDown(k);
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    TfmBuchenD* fDialog;
};

// Gives an empty text for id 0 and for a user that cannot be read, so callers can put the result
// into a text unchecked.
QString buchenDJLoginName(int32_t sBenutzerID)
{
    if (sBenutzerID == 0)
        return QString();
    TSBenutzer s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyID(sBenutzerID);
    s.GetPB()->Curr();
    return s.GetPB()->status() == 0 ? s.LAnmeldename().trimmed() : QString();
}

// Gives 0 while there is no FibuInfo or no user in it; the journal is then read for user id 0.
int32_t buchenDJAngemeldet()
{
    return FibuInfo && FibuInfo->SBenutzer() ? int32_t(FibuInfo->SBenutzer()->fID) : 0;
}

// " Kst: K10 Verwaltung": a cost field's code and name (cut to 20), or nothing without one.
template <class R>
QString buchenDJKoreTeil(const char* titel, int32_t id)
{
    if (id == 0)
        return QString();
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyID(id);
    r.GetPB()->Curr();
    if (r.GetPB()->status() != 0)
        return QString();
    return QString::fromLatin1(titel) + r.LCode().trimmed() + QLatin1Char(' ') + r.LBezeichnung().trimmed().left(20);
}

// One cost line of a movement as its account's hint tells it.
QString buchenDJKoreHinweis(const TBaseKoreBewegung& k)
{
    QString text = k.fVormerkbuchung ? QStringLiteral("Vorgemerkt: ") : QString();
    // A field without an id adds nothing, so the hint names just the fields filled. Kst and
    // Uml-Kst read the same record type through two different ids.
    text += buchenDJKoreTeil<TBaseProfitcenter>("PrC: ", k.fProfitcenter_ID);
    text += buchenDJKoreTeil<TBaseKostenstelle>(" Kst: ", k.fKostenstelle_ID);
    text += buchenDJKoreTeil<TBaseKostenstelle>(" Uml-Kst: ", k.fUmlageVonKst_ID);
    text += buchenDJKoreTeil<TBaseKoreZusatzfeld1>(" Z1: ", k.fZusatzfeld1_ID);
    text += buchenDJKoreTeil<TBaseKoreZusatzfeld2>(" Z2: ", k.fZusatzfeld2_ID);
    text += buchenDJKoreTeil<TBaseKoreZusatzfeld3>(" Z3: ", k.fZusatzfeld3_ID);
    text += buchenDJKoreTeil<TBaseKoreZusatzfeld4>(" Z4: ", k.fZusatzfeld4_ID);
    text += buchenDJKoreTeil<TBaseKostentraeger>(" Ktr: ", k.fKostentraeger_ID);
    text += buchenDJKoreTeil<TBaseKostenart>(" Koart: ", k.fKostenart_ID);
    TBaseWaehrung w;
    w.GetPB()->SetStatusFilter({4, 9});
    w.SetKeyID(k.fWaehrung_1_ID);
    w.GetPB()->Curr();
    text += QLatin1Char(' ') + FormatFloat(QStringLiteral("#,##0.00"), Currency(k.fBetrag).ToDouble()) + QLatin1Char(' ')
        + (w.GetPB()->status() == 0 ? w.LBezeichnung().trimmed() : QString());
    // A quantity of zero is left out. The unit is reached in two steps, from the cost type to its
    // fMengeneinheit_ID; if either cannot be read, the quantity stands without a unit.
    if (Currency(k.fMenge) != Currency()) {
        text += QStringLiteral(" M: ") + FormatFloat(QStringLiteral("#,##0.00"), Currency(k.fMenge).ToDouble());
        TBaseKostenart ka;
        ka.GetPB()->SetStatusFilter({4, 9});
        ka.SetKeyID(k.fKostenart_ID);
        ka.GetPB()->Curr();
        if (k.fKostenart_ID != 0 && ka.GetPB()->status() == 0 && ka.fMengeneinheit_ID != 0) {
            TBaseMengeneinheit e;
            e.GetPB()->SetStatusFilter({4, 9});
            e.SetKeyID(ka.fMengeneinheit_ID);
            e.GetPB()->Curr();
            if (e.GetPB()->status() == 0)
                text += QLatin1Char(' ') + e.LKurzbezeichnung().trimmed();
        }
    }
    return text;
}

} // namespace

// Takes the id of a TBaseKonto, whereas BuchenDBelegartKonto takes that of a TBaseSachkonto. The
// two are not interchangeable: a general-ledger account has both, linked by fSachkonto_ID.
QString BuchenDKtonr(int32_t kontoID)
{
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(kontoID);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? k.LKtonr().trimmed() : QString();
}

namespace {

// The movement's account text as the list shows it: cost movements marked, a pre-recording
// account in brackets.
QString buchenDJKontoText(TBaseKontoBewegung* m, bool mitKore)
{
    if (!m)
        return QString();
    // Account 4000 with cost movements and pre-recording account 1234 reads "4000 *[1234]".
    QString text = BuchenDKtonr(m->fKonto_ID);
    if (mitKore)
        text += QStringLiteral(" *");
    if (m->fVormerk_Konto_ID != 0)
        text += QLatin1Char('[') + BuchenDKtonr(m->fVormerk_Konto_ID) + QLatin1Char(']');
    return text;
}

// The VAT of a line is only declared (shown in brackets) when no VAT movement reaches a VAT
// return account.
bool buchenDJNurErklaert(TJournalZeile& z)
{
    TBaseKontoBewegung* sm = z.LSollMwstKontoRec();
    TBaseKontoBewegung* hm = z.LHabenMwstKontoRec();
    // With both VAT movements present, one fUVA_Konto_ID is enough to make the VAT more than
    // declared: debit 0 and credit 12 gives false, 0 and 0 gives true.
    if (sm)
        return sm->fUVA_Konto_ID == 0 && (!hm || hm->fUVA_Konto_ID == 0);
    if (hm)
        return hm->fUVA_Konto_ID == 0;
    // Without a VAT movement the account movement decides, credit before debit. It must carry an
    // fUVA_Detail_ID, so a line without any VAT detail gets no brackets.
    TBaseKontoBewegung* m = z.LHabenKontoRec() ? z.LHabenKontoRec() : z.LSollKontoRec();
    return m && m->fUVA_Detail_ID != 0 && m->fUVA_Konto_ID == 0;
}

// The header of the row being filled, read once for all its cells.
std::unique_ptr<TBaseJournalHeader> g_buchenDJKopf;

// The cached header outlives the row it was read for. Whoever fills rows clears it before and
// after, or a header changed in between would show its old content.
void buchenDJKopfVergessen()
{
    g_buchenDJKopf.reset();
}

// The pointer belongs to g_buchenDJKopf and holds only until buchenDJKopfVergessen or a call with
// another id. A header that cannot be read gives null and leaves the one cached before in place.
TBaseJournalHeader* buchenDJKopf(int32_t id)
{
    if (!g_buchenDJKopf || g_buchenDJKopf->fID != id) {
        auto h = std::make_unique<TBaseJournalHeader>();
        h->GetPB()->SetStatusFilter({4, 9});
        h->SetKeyID(id);
        h->GetPB()->Curr();
        if (h->GetPB()->status() != 0)
            return nullptr;
        g_buchenDJKopf = std::move(h);
    }
    return g_buchenDJKopf.get();
}

// The key of a line in the capture journal: header, main-line order, id.
struct TBuchenDJSchluessel {
    // The defaults of 0 serve as the start of the journal in the export, INT_MAX in all three
    // fields as its end in listeLaden.
    int32_t kopf = 0, sort = 0, id = 0;
};

// The capture journal of the fiscal year read through one line record: the user's own lines, or
// those of all users.
struct TBuchenDErfassung {
    // Refers to the caller's record: setzen prepares its key, the caller moves it with Get, Next
    // or Prev, and drin judges where it has arrived.
    TJournalZeile& z;
    int32_t benutzer;
    bool alle;
    int32_t jahrID;
    void setzen(TJournalart art, const TBuchenDJSchluessel& s)
    {
        if (alle)
            z.SetKeyErfassungsjournal_Alle(false, jahrID, art, s.kopf, s.sort, s.id);
        else
            z.SetKeyErfassungsjournal(false, jahrID, benutzer, art, s.kopf, s.sort, s.id);
    }
    // Has to be asked after each move, because stepping on can lead into lines of another year or
    // user, or into processed ones. The test of the user is dropped when all users' lines are
    // read, matching the key that setzen chose.
    bool drin() const
    {
        return z.GetPB()->status() == 0 && !z.fVerarbeitet && z.fBuchungsjahr_ID == jahrID
            && (alle || z.fBenutzer_ID == benutzer) && z.LJournalart_Nr() <= jaKore;
    }
};

// An amount column's text as a number for the spreadsheet; other texts stay texts.
QVariant buchenDJZelle(int spalte, const QString& text)
{
    // An empty amount stays an empty text and does not become 0 in the sheet.
    Currency betrag;
    if ((spalte == jsNetto || spalte == jsMwst || spalte == jsBrutto) && !text.trimmed().isEmpty()
        && BuchenDBetragLesen(text, betrag))
        return betrag.ToDouble();
    return text;
}

// The list's designed columns.
const struct {
    // The position in the table is the column's js number, so the entries must keep the order of
    // those constants.
    const char* titel;
    // With 0, JournalListeEinrichten sets no width of its own for the column.
    int breite;
    bool rechts;
} kBuchenDJSpalten[jsAnzahl] = {{"", 20, false},           {"Belegdatum", 90, false}, {"Art", 35, false},
                                {"BelegNr", 85, false},    {"Soll Kto", 75, false},   {"Haben Kto", 75, false},
                                {"Netto", 100, true},      {"Mwst", 85, true},        {"%", 0, true},
                                {"Brutto", 100, true},     {"WEH", 40, false},        {"ZNr.", 0, false},
                                {"Buchungstext", 190, false}};

} // namespace

// ---------------------------------------------------------------- set-up

void TfmBuchenD::JournalListeEinrichten()
{
    // Has to run once only: a second run would add the actions, filters and connections again. The
    // list, the menus, the tool bar and the OK and Cancel buttons must exist by then.
    lvJournal->clear();
    lvJournal->setColumnCount(jsAnzahl);
    QStringList titel;
    for (const auto& s : kBuchenDJSpalten)
        titel << QString::fromUtf8(s.titel);
    lvJournal->setHeaderLabels(titel);
    for (int i = 0; i < jsAnzahl; ++i) {
        if (kBuchenDJSpalten[i].breite > 0)
            lvJournal->setColumnWidth(i, kBuchenDJSpalten[i].breite);
        if (kBuchenDJSpalten[i].rechts)
            lvJournal->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    }
    // JournalSichtbareZeichnen and listeLaden reckon the rows in view from the height of a single
    // row, which holds only while all rows are equally high.
    lvJournal->setUniformRowHeights(true);
    lvJournal->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* tasten = new TBuchenDJournalTasten(this);
    // Set on both, since keys arrive at the list but tool tips at its viewport.
    lvJournal->installEventFilter(tasten);
    lvJournal->viewport()->installEventFilter(tasten);
    connect(lvJournal, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int spalte) {
        // The archive symbol belongs to the document it shows: a double click on it corrects nothing.
        if (item && spalte == jsArchiv && !item->icon(jsArchiv).isNull())
            return;
        Application().Guard(this, [this] { lvJournalDblClick(); });
    });
    // Scrolling above the rows read brings the earlier ones.
    connect(lvJournal->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { JournalSichtbareZeichnen(); });
    connect(lvJournal->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int wert) {
        // With fewer rows than one window the backward reading ended at the start of the journal,
        // so there is nothing earlier to fetch.
        if (wert != lvJournal->verticalScrollBar()->minimum() || lvJournal->topLevelItemCount() < kBuchenDJournalFenster)
            return;
        Application().Guard(this, [this] {
            // The first row becomes the anchor of the new window, which then holds up to half a
            // window of rows from it on and fills the rest with earlier ones.
            QTreeWidgetItem* erstes = lvJournal->topLevelItem(0);
            const int32_t id = erstes->data(0, kBuchenDRolleZeile).toInt();
            UpdateListView(true, id);
        });
    });

    cbBelegartFilter = new QCheckBox(QStringLiteral("Filter"), this);
    cbBelegartFilter->setObjectName(QStringLiteral("cbBelegartFilter"));
    cbBelegartFilter->setFocusPolicy(Qt::ClickFocus);
    atbAktionsleiste->addWidget(cbBelegartFilter);
    // True with id 0 asks for the end of the journal, since the selected line may not pass the
    // changed filter.
    ConnectGuarded(cbBelegartFilter, &QCheckBox::toggled, [this] { UpdateListView(true, 0); });

    miEinAusFarbig = pmOptions->addAction(QStringLiteral("Einnahmen/Ausgaben farbig"));
    miEinAusFarbig->setObjectName(QStringLiteral("miEinAusFarbig"));
    miEinAusFarbig->setCheckable(true);
    ConnectGuarded(miEinAusFarbig, &QAction::toggled, [this] {
        // The remembered rows contain their background colours, so they would come back with the
        // old look after the switch.
        FJournalZeilenCache.clear();
        UpdateListView(false, 0);
    });
    // The detail form's refresh item: hidden in this dialog, still reachable as a command.
    miAktualisieren = pmDetail->addAction(QStringLiteral("Aktualisieren..."));
    miAktualisieren->setObjectName(QStringLiteral("miAktualisieren"));
    miAktualisieren->setVisible(false);
    ConnectGuarded(miAktualisieren, &QAction::triggered, [this] { miAktualisierenClick(); });
    miExportInTabelle = pmDetail->addAction(QStringLiteral("Export in &Tabelle"));
    miExportInTabelle->setObjectName(QStringLiteral("miExportInTabelle"));
    miExportInTabelle->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    miExportInTabelle->setShortcutContext(Qt::WindowShortcut);
    addAction(miExportInTabelle);
    ConnectGuarded(miExportInTabelle, &QAction::triggered, [this] { miExportInTabelleClick(); });
    miColumnEdit = pmDetail->addAction(QStringLiteral("Spalteneditor..."));
    miColumnEdit->setObjectName(QStringLiteral("miColumnEdit"));
    ConnectGuarded(miColumnEdit, &QAction::triggered, [this] { miColumnEditClick(); });
    miKorrigiereZeile = pmDetail->addAction(QStringLiteral("ko&rrigiere diese Zeile"));
    miKorrigiereZeile->setObjectName(QStringLiteral("miKorrigiereZeile"));
    ConnectGuarded(miKorrigiereZeile, &QAction::triggered, [this] { lvJournalDblClick(); });
    miLoescheBuchung = pmDetail->addAction(QStringLiteral("&lösche aktuelle Buchung"));
    miLoescheBuchung->setObjectName(QStringLiteral("miLoescheBuchung"));
    ConnectGuarded(miLoescheBuchung, &QAction::triggered, [this] { miDeleteClick(); });
    miDeleteZeile = pmDetail->addAction(QStringLiteral("&lösche diese Zeile"));
    miDeleteZeile->setObjectName(QStringLiteral("miDeleteZeile"));
    ConnectGuarded(miDeleteZeile, &QAction::triggered, [this] { miDeleteZeileClick(); });
    miZurueckZurBuchung = pmDetail->addAction(QStringLiteral("Zurück zur &Buchung"));
    miZurueckZurBuchung->setObjectName(QStringLiteral("miZurueckZurBuchung"));
    ConnectGuarded(miZurueckZurBuchung, &QAction::triggered, [this] {
        // fPrevControl may be gone or unable to take the focus by now; the date field is the
        // fallback.
        SetActiveControl(fPrevControl && CanFocus(fPrevControl) ? fPrevControl.data() : static_cast<QWidget*>(edBelegdatum));
    });
    miBuchungenAnsehen = pmDetail->addAction(QStringLiteral("&Buchungen ansehen"));
    miBuchungenAnsehen->setObjectName(QStringLiteral("miBuchungenAnsehen"));
    ConnectGuarded(miBuchungenAnsehen, &QAction::triggered, [this] { JournalAnspringen(); });
    miKorr = pmDetail->addAction(QStringLiteral("&Buchungen korrigieren"));
    miKorr->setObjectName(QStringLiteral("miKorr"));
    ConnectGuarded(miKorr, &QAction::triggered, [this] { JournalAnspringen(); });
    miKoreBearbeiten = pmDetail->addAction(QStringLiteral("Kostenrechnung bearbeiten..."));
    miKoreBearbeiten->setObjectName(QStringLiteral("miKoreBearbeiten"));
    ConnectGuarded(miKoreBearbeiten, &QAction::triggered, [this] { miKoreBearbeitenClick(); });
    // Delete works on the list's row while the list has the focus.
    for (QAction* a : {miDeleteZeile, miZurueckZurBuchung, miKoreBearbeiten})
        a->setShortcutContext(Qt::WidgetShortcut);
    miDeleteZeile->setShortcut(QKeySequence(Qt::Key_Delete));
    // A widget short cut acts only in the widget that holds the action. Given to the list alone,
    // Delete still erases text in the entry fields.
    lvJournal->addAction(miDeleteZeile);
    // Enter on a row of the list takes its booking back for correction.
    miKorrigiereZeile->setShortcutContext(Qt::WidgetShortcut);
    miKorrigiereZeile->setShortcut(QKeySequence(Qt::Key_Return));
    lvJournal->addAction(miKorrigiereZeile);
    connect(pmDetail, &QMenu::aboutToShow, this, [this] { JournalBefehleAnpassen(); });
    // The commands follow the focus also without the menu, so their short cuts act where they belong.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* neu) {
        // The signal comes for the whole application, with null when the focus leaves it; other
        // windows must not change this dialog's commands.
        if (neu && neu->window() == this)
            JournalBefehleAnpassen();
    });

    nbDeleteNeu = new QPushButton(QStringLiteral("Korr + Lösch"), this);
    nbDeleteNeu->setObjectName(QStringLiteral("nbDeleteNeu"));
    // An auto-default button could be pressed by Enter in an entry field.
    nbDeleteNeu->setAutoDefault(false);
    // A click must not take the focus: the command asks where the focus was.
    nbDeleteNeu->setFocusPolicy(Qt::NoFocus);
    ConnectGuarded(nbDeleteNeu, &QPushButton::clicked, [this] { nbDeleteClick(); });
    // Descends through the nested layouts to the one that directly holds nbCancel. A std::function
    // is used so that the lambda can call itself by name.
    const std::function<QBoxLayout*(QLayout*)> knopfZeile = [&](QLayout* l) -> QBoxLayout* {
        if (!l)
            return nullptr;
        if (l->indexOf(nbCancel) >= 0)
            return qobject_cast<QBoxLayout*>(l);
        for (int i = 0; i < l->count(); ++i)
            if (QBoxLayout* b = knopfZeile(l->itemAt(i)->layout()))
                return b;
        return nullptr;
    };
    // Inserted at the index of nbOk, the new button stands directly before it; this counts on nbOk
    // sharing the row with nbCancel.
    if (QBoxLayout* b = knopfZeile(layout()))
        b->insertWidget(b->indexOf(nbOk), nbDeleteNeu);
}

// ---------------------------------------------------------------- content and position

bool TfmBuchenD::ErfassungFiltern(TJournalZeile& zeile)
{
    // Starts and ends with an empty header cache, so the checks see the header as stored now. A
    // caller must not keep a pointer from buchenDJKopf across this call.
    buchenDJKopfVergessen();
    const auto vergessen = qScopeGuard([] { buchenDJKopfVergessen(); });
    if (!InternerAdmin && zeile.LNullZeileFiltern())
        return false;
    // Lines of the voucher held in fHeader skip the filters by document type and by user below, so
    // the entry in progress stays in the list whatever is ticked.
    const bool fremderBeleg = !fHeader || fHeader->fID == 0 || zeile.fJouHead_ID != fHeader->fID;
    if (!fremderBeleg)
        return true;
    TBaseJournalHeader* kopf = nullptr;
    if (cbBelegartFilter && cbBelegartFilter->isChecked() && fHeader && fHeader->fBelegart_ID != 0) {
        kopf = buchenDJKopf(zeile.fJouHead_ID);
        if (!kopf || kopf->fBelegart_ID != fHeader->fBelegart_ID)
            return false;
    }
    // With all users shown, another user's voucher appears only if that user's
    // fBuchungen_Freigeben is set; one's own always passes. A header read for the document type
    // filter is used again.
    if (cbAlleBenutzerBuchungen->isChecked()) {
        kopf = kopf ? kopf : buchenDJKopf(zeile.fJouHead_ID);
        if (kopf && kopf->fBenutzer_ID != buchenDJAngemeldet()) {
            TSBenutzer s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyID(kopf->fBenutzer_ID);
            s.GetPB()->Curr();
            if (s.GetPB()->status() != 0 || !bool(s.fBuchungen_Freigeben))
                return false;
        }
    }
    return true;
}

// With browseLast the list goes to line lastJZ, or to the journal's end for 0. Without it the list
// is read again in place, and lastJZ is replaced by the selected line.
void TfmBuchenD::UpdateListView(bool browseLast, int32_t lastJZ)
{
    listeLaden(browseLast, lastJZ, std::nullopt);
}

// Positions by key instead of by id, which also works when that line is no longer stored: the
// window then starts from the next shown line.
void TfmBuchenD::UpdateListView(const TListenSchluessel& anker)
{
    listeLaden(true, 0, anker);
}

// Collects at most one window of line ids, around an anchor or backward from the journal's end,
// and creates rows that hold only these ids. Then it shades them, selects a line and scrolls.
// Texts are read last and only near the rows in view, which keeps the cost independent of the size
// of the journal.
void TfmBuchenD::listeLaden(bool browseLast, int32_t lastJZ, const std::optional<TListenSchluessel>& schluessel)
{
    if (!lvJournal)
        return;
    // Read anew, the list places its cursor itself.
    fJournalEndeNachholen = false;
    if (nbDeleteNeu && !IstKorrektur())
        nbDeleteNeu->setText(QStringLiteral("Ko&rrigieren"));
    // Runs on each way out, also on the early returns with an empty list, so the commands match
    // the rows actually there.
    const auto freigeben = qScopeGuard([this] { KorrekturFreigeben(); });
    // Reloading in place keeps the selected line and the first row shown.
    int32_t oben = 0;
    if (!browseLast) {
        // Both ids must be fetched before clear() below deletes the rows they come from.
        lastJZ = AusgewaehlteZeileID();
        if (QTreeWidgetItem* top = lvJournal->itemAt(0, 0))
            oben = top->data(0, kBuchenDRolleZeile).toInt();
    }
    // Clearing moves the scroll bar to its minimum, and the handler connected to it would start
    // another reload from within this one.
    const QSignalBlocker ruhig(lvJournal->verticalScrollBar());
    lvJournal->clear();
    // Stays false on an early return, so JournalAnhaengen adds nothing to a list whose end is not
    // known.
    fListeAmEnde = false;
    if (!AktBuchungsJahr || !dbMandant)
        return;
    const int32_t benutzer = buchenDJAngemeldet();
    const bool alle = cbAlleBenutzerBuchungen->isChecked();
    const int32_t jahrID = AktBuchungsJahr->fID;

    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    TBuchenDErfassung erfassung {z, benutzer, alle, jahrID};
    auto schluesselSetzen = [&](TJournalart art, const TBuchenDJSchluessel& s) { erfassung.setzen(art, s); };
    auto imJournal = [&] { return erfassung.drin(); };

    // The anchor: the line asked for, else the end of the journal.
    TBuchenDJSchluessel anker {INT_MAX, INT_MAX, INT_MAX};
    // jaKore is the highest kind that drin lets through; together with INT_MAX in the key it
    // stands for the end of the journal.
    TJournalart ankerArt = jaKore;
    bool mitAnker = false;
    // A key given goes before an id. If the line of the id cannot be read, mitAnker stays false
    // and the end of the journal is shown.
    if (schluessel) {
        anker = {schluessel->kopf, schluessel->sort, schluessel->id};
        ankerArt = schluessel->art;
        mitAnker = true;
    } else if (lastJZ != 0) {
        TBaseJournalZeile a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyID(lastJZ);
        a.GetPB()->Curr();
        if (a.GetPB()->status() == 0) {
            anker = {int32_t(a.fJouHead_ID), int32_t(a.fhauptZeileSort), int32_t(a.fID)};
            ankerArt = a.LJournalart_Nr();
            mitAnker = true;
        }
    }
    std::deque<std::pair<int32_t, int32_t>> ids;
    int ankerIndex = -1;
    if (mitAnker) {
        // The first shown line at or after the anchor, then half a window each way.
        schluesselSetzen(ankerArt, anker);
        for (z.GetPB()->Get(9); imJournal() && int(ids.size()) < kBuchenDJournalFenster / 2; z.GetPB()->Next()) {
            // The one record is used for line after line, so its cache is cleared before the
            // filter asks it about the new line.
            z.ClearCache();
            if (ErfassungFiltern(z))
                ids.emplace_back(int32_t(z.fID), int32_t(z.fJouHead_ID));
        }
        // Nothing is shown from the anchor on, for instance when the last line was deleted; the
        // end of the journal is read instead.
        if (ids.empty()) {
            mitAnker = false;
        } else {
            // The anchor is the first id so far, and each row put before it moves it on by one:
            // after three earlier rows its index is 3.
            ankerIndex = 0;
            // The forward loop has moved the record away, so the anchor is looked up again before
            // stepping back from it.
            schluesselSetzen(ankerArt, anker);
            z.GetPB()->Get(9);
            for (z.GetPB()->Prev(); imJournal() && int(ids.size()) < kBuchenDJournalFenster; z.GetPB()->Prev()) {
                z.ClearCache();
                if (ErfassungFiltern(z)) {
                    ids.emplace_front(int32_t(z.fID), int32_t(z.fJouHead_ID));
                    ++ankerIndex;
                }
            }
        }
    }
    if (!mitAnker) {
        schluesselSetzen(jaKore, {INT_MAX, INT_MAX, INT_MAX});
        // Reads backward from the end but puts each id in front, so the rows still come out in
        // ascending order.
        for (z.GetPB()->Get(11); imJournal() && int(ids.size()) < kBuchenDJournalFenster; z.GetPB()->Prev()) {
            z.ClearCache();
            if (ErfassungFiltern(z))
                ids.emplace_front(int32_t(z.fID), int32_t(z.fJouHead_ID));
        }
    }

    QTreeWidgetItem* gewaehlt = nullptr;
    QTreeWidgetItem* ersteZeile = nullptr;
    // Rows get their texts when they come into view (JournalSichtbareZeichnen).
    for (const auto& [id, kopfID] : ids) {
        auto* item = new QTreeWidgetItem(lvJournal);
        item->setData(0, kBuchenDRolleZeile, id);
        item->setData(0, kBuchenDRolleKopf, kopfID);
        // The line asked for may be filtered out or deleted; the index then selects the first
        // shown line after it.
        if (id == lastJZ || (ankerIndex >= 0 && lvJournal->topLevelItemCount() - 1 == ankerIndex))
            gewaehlt = item;
        if (oben != 0 && id == oben)
            ersteZeile = item;
    }
    JournalSchattieren(0);
    const int n = lvJournal->topLevelItemCount();
    // Only a list read backward from the end is known to have nothing behind it. JournalAnhaengen
    // relies on this mark.
    fListeAmEnde = n > 0 && !mitAnker;
    if (n == 0)
        return;
    if (!gewaehlt)
        gewaehlt = lvJournal->topLevelItem(n - 1);
    lvJournal->setCurrentItem(gewaehlt);
    // Reached when the list is reloaded in place: the row that was on top comes back to the top,
    // if it is still among the rows read.
    if (ersteZeile) {
        lvJournal->scrollToItem(ersteZeile, QAbstractItemView::PositionAtTop);
    } else if (browseLast && mitAnker) {
        // The line asked for stands in the middle of the rows shown.
        const int hoehe = lvJournal->visualItemRect(gewaehlt).height();
        // A viewport of 400 with rows of 20 shows 20 rows. For the line at index 50 the top row is
        // 50 - 19 / 2 = 41, so about as many rows stand above it as below. A height of 0 counts as
        // one row, which avoids a division by zero.
        const int sichtbar = hoehe > 0 ? lvJournal->viewport()->height() / hoehe : 1;
        const int start = std::max(0, lvJournal->indexOfTopLevelItem(gewaehlt) - (sichtbar - 1) / 2);
        lvJournal->scrollToItem(lvJournal->topLevelItem(start), QAbstractItemView::PositionAtTop);
    } else {
        lvJournal->scrollToItem(gewaehlt);
    }
    // Must be called here, since the scroll bar's signals are still blocked and its handler does
    // not draw.
    JournalSichtbareZeichnen();
}

void TfmBuchenD::KorrekturFreigeben()
{
    // Correcting and deleting need a booking in the list (a correction is abandoned by Cancel).
    const bool mitZeilen = lvJournal->topLevelItemCount() > 0;
    if (miKorr)
        miKorr->setEnabled(mitZeilen);
    if (nbDeleteNeu)
        nbDeleteNeu->setEnabled(mitZeilen);
}

void TfmBuchenD::JournalSchattieren(int ab)
{
    // Vouchers alternate in their shading; the lines of one voucher share it. One pass from the
    // first row to shade on, its group carried over from the row above.
    const QColor ungerade = lvJournal->palette().color(QPalette::AlternateBase);
    // Starting at -1 gives the first voucher group 0, which stays unshaded. Rows with headers 7,
    // 7, 8, 9 get the groups 0, 0, 1, 2, so only the row of 8 is shaded.
    int gruppe = -1;
    QVariant vorher;
    // The row above must already have its group, so rows can be shaded in pieces but only from top
    // to bottom.
    if (ab > 0) {
        QTreeWidgetItem* darueber = lvJournal->topLevelItem(ab - 1);
        gruppe = darueber->data(0, kBuchenDRolleGruppe).toInt();
        vorher = darueber->data(0, kBuchenDRolleKopf);
    }
    for (int i = ab; i < lvJournal->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvJournal->topLevelItem(i);
        const QVariant kopf = item->data(0, kBuchenDRolleKopf);
        if (i == 0 || kopf != vorher)
            ++gruppe;
        vorher = kopf;
        item->setData(0, kBuchenDRolleGruppe, gruppe);
        if (gruppe % 2 != 0)
            for (int s = 0; s < jsAnzahl; ++s)
                item->setBackground(s, ungerade);
    }
}

// Adds the lines behind the last row without reading the list again. kopfID is the voucher whose
// shown rows must be redrawn, zeileID the line that has to turn up, 0 for no such demand. On false
// the rows are still unchanged, so the caller can simply reload.
bool TfmBuchenD::JournalAnhaengen(int32_t kopfID, int32_t zeileID)
{
    // Only a list showing the end of an unfiltered journal of bookkeeping lines grows at its end:
    // everything else is read anew.
    const int n = lvJournal->topLevelItemCount();
    if (!fListeAmEnde || n == 0 || !AktBuchungsJahr || !dbMandant || (cbBelegartFilter && cbBelegartFilter->isChecked()))
        return false;
    // The last row is read again from the database because its key is the point from which reading
    // continues; without the line there is no such point.
    QTreeWidgetItem* letzte = lvJournal->topLevelItem(n - 1);
    TBaseJournalZeile l;
    l.GetPB()->SetStatusFilter({4, 9});
    l.SetKeyID(letzte->data(0, kBuchenDRolleZeile).toInt());
    l.GetPB()->Curr();
    if (l.GetPB()->status() != 0 || l.LJournalart_Nr() != jaFibu)
        return false;
    const int32_t benutzer = buchenDJAngemeldet();
    const bool alle = cbAlleBenutzerBuchungen->isChecked();
    const int32_t jahrID = AktBuchungsJahr->fID;
    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    if (alle)
        z.SetKeyErfassungsjournal_Alle(false, jahrID, jaFibu, l.fJouHead_ID, l.fhauptZeileSort, l.fID);
    else
        z.SetKeyErfassungsjournal(false, jahrID, benutzer, jaFibu, l.fJouHead_ID, l.fhauptZeileSort, l.fID);
    std::vector<std::pair<int32_t, int32_t>> neu;
    bool gespeicherteDabei = zeileID == 0;
    // The rows behind the last one shown: the lines just stored (and those of other workstations).
    for (z.GetPB()->Get(8); z.GetPB()->status() == 0 && !z.fVerarbeitet && z.fBuchungsjahr_ID == jahrID
         && (alle || z.fBenutzer_ID == benutzer) && z.LJournalart_Nr() <= jaKore;
         z.GetPB()->Next()) {
        z.ClearCache();
        if (!ErfassungFiltern(z))
            continue;
        neu.emplace_back(int32_t(z.fID), int32_t(z.fJouHead_ID));
        gespeicherteDabei = gespeicherteDabei || z.fID == zeileID;
    }
    // The stored line does not stand behind the last row, or the filter dropped it; appending
    // would then leave a gap that only a new reading closes.
    if (!gespeicherteDabei)
        return false;
    const QSignalBlocker ruhig(lvJournal->verticalScrollBar());
    // The voucher's rows shown before change their look with it (open, ended, corrected line).
    for (int i = n - 1; i >= 0; --i) {
        // The rows of one voucher stand together, so the first row of another one ends the search.
        QTreeWidgetItem* item = lvJournal->topLevelItem(i);
        if (item->data(0, kBuchenDRolleKopf).toInt() != kopfID)
            break;
        // Mark and remembered copy must both go: JournalSichtbareZeichnen passes over rows marked
        // as drawn, and would fill an unmarked one from the copy with its old look.
        item->setData(0, kBuchenDRolleGezeichnet, false);
        FJournalZeilenCache.remove(item->data(0, kBuchenDRolleZeile).toInt());
    }
    for (const auto& [id, kopf] : neu) {
        auto* item = new QTreeWidgetItem(lvJournal);
        item->setData(0, kBuchenDRolleZeile, id);
        item->setData(0, kBuchenDRolleKopf, kopf);
    }
    // Only the new rows are shaded; the row at n - 1 supplies the group to go on from, so further
    // lines of its voucher share its shade.
    JournalSchattieren(n);
    KorrekturFreigeben();
    // A long session does not make the list longer than twice its window: whole pairs of
    // vouchers go from the top, so the shading of the rest stays as it is.
    if (lvJournal->topLevelItemCount() > 2 * kBuchenDJournalFenster) {
        int weg = 0;
        int gruppen = 0;
        // The most rows that may go, so that a full window remains. With a window of 4, 9 rows and
        // vouchers of two rows each, it is 5: vouchers end at 2, 4 and 6, the pair ending at 4
        // fits, and 4 rows go.
        const int ueber = lvJournal->topLevelItemCount() - kBuchenDJournalFenster;
        for (int i = 0; i < lvJournal->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = lvJournal->topLevelItem(i);
            // Null behind the last row, which the next line takes as the end of a voucher.
            QTreeWidgetItem* naechstes = lvJournal->topLevelItem(i + 1);
            const bool gruppenEnde = !naechstes || naechstes->data(0, kBuchenDRolleGruppe) != item->data(0, kBuchenDRolleGruppe);
            if (!gruppenEnde)
                continue;
            if (i + 1 > ueber)
                break;
            // Only an even number of vouchers may go: lvJournalGetIsOdd counts from the top row,
            // and an odd number would turn its answer against the backgrounds already set.
            if (++gruppen % 2 == 0)
                weg = i + 1;
        }
        // takeTopLevelItem hands the item over to the caller, hence the delete.
        for (int i = 0; i < weg; ++i)
            delete lvJournal->takeTopLevelItem(0);
    }
    // The last row's date proposes the next line's month at once; the row is drawn later.
    QTreeWidgetItem* ende = lvJournal->topLevelItem(lvJournal->topLevelItemCount() - 1);
    if (TBaseJournalHeader* kopf = buchenDJKopf(ende->data(0, kBuchenDRolleKopf).toInt()))
        ende->setData(0, Qt::UserRole, kopf->LBelegdatum().Value());
    buchenDJKopfVergessen();
    // Selecting, scrolling and drawing the end are left to AnzeigenNachholen, which keeps storing
    // a line quick.
    fJournalEndeNachholen = true;
    return true;
}

// Does the display work that was put off. std::exchange clears each mark as it is read, so a
// further call, even from within this one, does not repeat the work.
void TfmBuchenD::AnzeigenNachholen()
{
    if (std::exchange(fKontoAnzeigenNachholen, false))
        KontoAnzeigenAktualisieren();
    if (!std::exchange(fJournalEndeNachholen, false) || lvJournal->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* ende = lvJournal->topLevelItem(lvJournal->topLevelItemCount() - 1);
    lvJournal->setCurrentItem(ende);
    lvJournal->scrollToItem(ende);
    JournalSichtbareZeichnen();
}

// Fills the rows in and near the view that are not yet marked as drawn. That makes it cheap enough
// to be called on each scroll, resize or reload.
void TfmBuchenD::JournalSichtbareZeichnen()
{
    const int n = lvJournal->topLevelItemCount();
    if (n == 0)
        return;
    // The booking texts name users depending on "Buchungen aller Benutzer".
    if (lvJournal->property("qkAlleBenutzer").toBool() != cbAlleBenutzerBuchungen->isChecked()) {
        FJournalZeilenCache.clear();
        lvJournal->setProperty("qkAlleBenutzer", cbAlleBenutzerBuchungen->isChecked());
    }
    // The rows in view and a margin each way; the last row always (its date proposes the month).
    QTreeWidgetItem* oben = lvJournal->itemAt(0, 0);
    const int erste = oben ? lvJournal->indexOfTopLevelItem(oben) : 0;
    // At least 1, because the height divides the viewport below and is 0 while the row has no
    // place on screen.
    const int hoehe = std::max(1, lvJournal->visualItemRect(lvJournal->topLevelItem(std::max(0, erste))).height());
    // The extra row covers one that is cut off at the lower edge.
    const int sichtbar = lvJournal->viewport()->height() / hoehe + 1;
    std::vector<int> zeilen;
    for (int i = std::max(0, erste - kBuchenDJournalRand); i < std::min(n, erste + sichtbar + kBuchenDJournalRand); ++i)
        zeilen.push_back(i);
    // A row can enter the vector twice; its mark as drawn makes the second visit skip it.
    zeilen.push_back(n - 1);
    if (QTreeWidgetItem* c = lvJournal->currentItem())
        zeilen.push_back(lvJournal->indexOfTopLevelItem(c));
    for (int i : zeilen) {
        QTreeWidgetItem* item = lvJournal->topLevelItem(i);
        if (!item || item->data(0, kBuchenDRolleGezeichnet).toBool())
            continue;
        const int32_t id = item->data(0, kBuchenDRolleZeile).toInt();
        // A stored row looks the same until its data change from the list or the list is
        // refreshed; the open voucher's rows follow the entry and are drawn anew.
        const bool offen = fHeader && fHeader->fID != 0 && item->data(0, kBuchenDRolleKopf).toInt() == fHeader->fID;
        const auto gemerkt = FJournalZeilenCache.constFind(id);
        if (!offen && gemerkt != FJournalZeilenCache.constEnd()) {
            // Assigning the remembered item replaces the backgrounds too, and its shading belongs
            // to the place the row had back then. The present shade is therefore kept aside, read
            // from a column that is never tinted by amount.
            const QBrush schattierung = item->background(jsBelegNr);
            *item = *gemerkt->get();
            // With income and expense colours on, the columns from jsNetto to jsWEH keep the
            // remembered tint; the others get the present shade back.
            for (int s = 0; s < jsAnzahl; ++s)
                if (s < jsNetto || s > jsWEH || !(miEinAusFarbig && miEinAusFarbig->isChecked()))
                    item->setBackground(s, schattierung);
            continue;
        }
        TJournalZeile r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyID(id);
        r.GetPB()->Curr();
        // A line deleted meanwhile leaves its row empty and unmarked, so it is tried again the
        // next time.
        if (r.GetPB()->status() != 0)
            continue;
        JournalZeileEintragen(item, r);
        item->setData(0, kBuchenDRolleGezeichnet, true);
        if (!offen) {
            // Keeps a long session from piling up copies: beyond four windows all are dropped.
            // Rows already drawn keep their content and are not read again for it.
            if (FJournalZeilenCache.size() > 4 * kBuchenDJournalFenster)
                FJournalZeilenCache.clear();
            // The clone belongs to no tree, so the shared pointer owns it and clearing the list
            // does not touch it.
            FJournalZeilenCache.insert(id, std::shared_ptr<QTreeWidgetItem>(item->clone()));
        }
    }
}

void TfmBuchenD::JournalZeileEintragen(QTreeWidgetItem* item, TJournalZeile& zeile)
{
    // The cells of the row share the header read here. It is dropped on leaving, so the next row
    // drawn sees its header as stored.
    buchenDJKopfVergessen();
    const auto vergessen = qScopeGuard([] { buchenDJKopfVergessen(); });
    TBaseJournalHeader* kopf = buchenDJKopf(zeile.fJouHead_ID);
    item->setData(0, kBuchenDRolleZeile, int32_t(zeile.fID));
    item->setData(0, kBuchenDRolleKopf, int32_t(zeile.fJouHead_ID));
    // The date of the last row gives the date field its month.
    item->setData(0, Qt::UserRole, kopf ? kopf->LBelegdatum().Value() : 0.0);
    const bool farbig = miEinAusFarbig && miEinAusFarbig->isChecked();
    // Asked only when the colours are on, because ZeilenFarbe reads accounts from the database.
    const QColor hinten = farbig ? ZeilenFarbe(zeile) : QColor();
    for (int s = 0; s < jsAnzahl; ++s) {
        item->setText(s, lvJournalGetText(zeile, s));
        item->setForeground(s, lvJournalGetTextColor(zeile, s));
        if (s >= jsNetto && s <= jsBrutto)
            item->setTextAlignment(s, Qt::AlignRight | Qt::AlignVCenter);
        if (farbig && hinten.isValid() && s >= jsNetto && s <= jsWEH)
            item->setBackground(s, hinten);
    }
    // These columns are narrow or have no designed width, so the hint gives the full text.
    for (int s : {jsBelegNr, jsZNr})
        item->setToolTip(s, item->text(s));
    item->setToolTip(jsBuchungstext, QStringLiteral("Buchungstext: %1").arg(zeile.LBuchungstext()));
    if ((glbBelegArchivAktiv || glbVOZeraMgr().Aktiv()) && HatArchivBeleg(zeile))
        item->setIcon(jsArchiv, style()->standardIcon(QStyle::SP_FileIcon));
}

// ---------------------------------------------------------------- cell texts and colours

QString TfmBuchenD::lvJournalGetText(TJournalZeile& zeile, int spalte)
{
    // The saved line taken back into the open split shows as being corrected.
    if (FSplitEroeffnet && !fZeileInsertAtSave && fZeile && fZeile->fID != 0 && zeile.fID == fZeile->fID)
        return QStringLiteral("KORR");
    // Null when the header cannot be read: columns taken from it stay empty, while those from the
    // line and its movements are still filled.
    TBaseJournalHeader* kopf = buchenDJKopf(zeile.fJouHead_ID);
    switch (spalte) {
    case jsArchiv:
        return QString();
    case jsBelegdatum:
        return kopf ? FormatDateTime(QStringLiteral("dd.mm.yyyy"), kopf->LBelegdatum()) : QString();
    case jsArt: {
        if (!kopf)
            return QString();
        TBaseBelegart art;
        art.GetPB()->SetStatusFilter({4, 9});
        art.SetKeyID(kopf->fBelegart_ID);
        art.GetPB()->Curr();
        return art.GetPB()->status() == 0 ? art.LBezeichnung().trimmed() : QString();
    }
    case jsBelegNr:
        return kopf ? kopf->LBelegnummer_Alt().trimmed() : QString();
    case jsSollKto:
        return buchenDJKontoText(zeile.LSollKontoRec(), zeile.LSollMitKore());
    case jsHabenKto:
        return buchenDJKontoText(zeile.LHabenKontoRec(), zeile.LHabenMitKore());
    case jsNetto:
        return zeile.LNetto();
    case jsMwst: {
        const QString mwst = zeile.LMwst();
        // VAT that is only declared reads "[20,00]", other VAT "20,00".
        return buchenDJNurErklaert(zeile) ? QLatin1Char('[') + mwst + QLatin1Char(']') : mwst;
    }
    case jsProzent:
        return zeile.LMwstProzentText();
    case jsBrutto:
        return zeile.LBrutto();
    case jsWEH:
        return zeile.LBewWaehrung();
    case jsZNr: {
        if (!kopf)
            return QString();
        static const char* const zeichen[] = {"", " +", " -", " ~"};
        const int v = int(kopf->fVerarbeitbar);
        // Line number 12 with a value of 1 reads "12 +". Values outside 0 to 3 get no sign, which
        // keeps the index within the table.
        return QString::number(int32_t(kopf->fZeilennummer)) + QString::fromLatin1(v >= 0 && v <= 3 ? zeichen[v] : "");
    }
    case jsBuchungstext: {
        QString text = zeile.LBuchungstext();
        // A line break would not fit into a row of uniform height.
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        QString prefix;
        const int32_t aenderer = zeile.fAenderungBenutzer_ID;
        // With all users shown the text begins with the voucher's user and, after a slash, whoever
        // changed the line, as in "USER1/USER2: Miete". Otherwise only a change made by somebody
        // else is named.
        if (cbAlleBenutzerBuchungen->isChecked()) {
            prefix = buchenDJLoginName(kopf ? int32_t(kopf->fBenutzer_ID) : 0).left(10);
            if (aenderer != 0)
                prefix += QLatin1Char('/') + buchenDJLoginName(aenderer).left(10);
        } else if (aenderer != 0 && aenderer != buchenDJAngemeldet()) {
            prefix = buchenDJLoginName(aenderer).left(10);
        }
        return prefix.isEmpty() ? text : prefix + QStringLiteral(": ") + text;
    }
    default:
        return QString();
    }
}

QColor TfmBuchenD::lvJournalGetTextColor(TJournalZeile& zeile, int spalte)
{
    const QColor standard = palette().color(QPalette::WindowText);
    // The open split's colours go before the archive colour: first the line being corrected, then
    // the other lines of its voucher.
    if (FSplitEroeffnet && fHeader && fHeader->fID != 0 && zeile.fJouHead_ID == fHeader->fID) {
        if (!fZeileInsertAtSave && fZeile && zeile.fID == fZeile->fID)
            return FarbeKorrZeile();
        return FarbeOffenerBeleg();
    }
    if (spalte == jsBelegNr && HatArchivBeleg(zeile))
        return QColor(Qt::blue);
    return standard;
}

// Counts the vouchers from the top by the same rule as JournalSchattieren, without using the
// stored group: with headers 7, 7, 8 the row at index 2 is in group 1 and gives true.
bool TfmBuchenD::lvJournalGetIsOdd(int itemIndex) const
{
    int gruppe = -1;
    QVariant vorher;
    for (int i = 0; i <= itemIndex && i < lvJournal->topLevelItemCount(); ++i) {
        const QVariant kopf = lvJournal->topLevelItem(i)->data(0, kBuchenDRolleKopf);
        if (i == 0 || kopf != vorher)
            ++gruppe;
        vorher = kopf;
    }
    return gruppe % 2 != 0;
}

// A voucher counts as archived when its header has a non-empty LExterneUID. The answer is
// remembered per line, not per header, and stays until JournalCachesLeeren, so an archive link
// added later shows only after a refresh.
bool TfmBuchenD::HatArchivBeleg(const TBaseJournalZeile& zeile)
{
    const auto it = FJHExtIDColorCache.constFind(zeile.fID);
    if (it != FJHExtIDColorCache.constEnd())
        return *it;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyID(zeile.fJouHead_ID);
    h.GetPB()->Curr();
    // A header deleted meanwhile is not remembered: it may come back with the next refresh.
    if (h.GetPB()->status() != 0)
        return false;
    const bool archiv = !h.LExterneUID().trimmed().isEmpty();
    FJHExtIDColorCache.insert(zeile.fID, archiv);
    return archiv;
}

// Finds the movement on an expense account and takes the colour from its side and sign. A line
// without such an account gets the list's base colour, and that is remembered as well.
QColor TfmBuchenD::ZeilenFarbe(TJournalZeile& zeile)
{
    const auto it = FJZColorCache.constFind(zeile.fID);
    if (it != FJZColorCache.constEnd())
        return *it;
    QColor farbe = lvJournal->palette().color(QPalette::Base);
    auto aufwand = [](TBaseKontoBewegung* m) {
        if (!m)
            return false;
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        // A pre-recording account, where set, decides in place of the account booked.
        k.SetKeyKonto_ID(m->fVormerk_Konto_ID != 0 ? m->fVormerk_Konto_ID : m->fKonto_ID);
        k.GetPB()->Curr();
        if (k.GetPB()->status() != 0 || k.LKontoart_Nr() != kaSachkonto)
            return false;
        TBaseSachkonto sk;
        sk.GetPB()->SetStatusFilter({4, 9});
        sk.SetKeyID(k.fSachkonto_ID);
        sk.GetPB()->Curr();
        return sk.GetPB()->status() == 0 && sk.LArt_Nr() == saAufwand;
    };
    // Debit is tested first, so it decides when both sides are expense accounts.
    TBaseKontoBewegung* entscheidend = nullptr;
    if (aufwand(zeile.LSollKontoRec()))
        entscheidend = zeile.LSollKontoRec();
    else if (aufwand(zeile.LHabenKontoRec()))
        entscheidend = zeile.LHabenKontoRec();
    if (entscheidend) {
        const auto* kb = dynamic_cast<const TKontoBewegung*>(entscheidend);
        const Currency netto = kb ? kb->LNetto_KB_Inland() : Currency(entscheidend->fNetto_KB);
        // Equal truth values mean expense: +100 on debit and -100 on credit are expenses, -100 on
        // debit and +100 on credit are income. A net of 0 counts as not positive, so on debit it
        // takes the income colour.
        farbe = (netto > Currency()) == bool(entscheidend->fSollbuchung) ? FarbeAusgabe() : FarbeEinnahme();
    }
    FJZColorCache.insert(zeile.fID, farbe);
    return farbe;
}

// Puts the hint together from the account's kind and short text, the posting helper's information
// and the cost lines. It is empty when the side has no movement or its account cannot be read.
// Breaks are CR LF here; lvJournalHinweis turns them into plain line feeds.
QString TfmBuchenD::lvJournaldataGetHintText(TJournalZeile& zeile, bool soll)
{
    TBaseKontoBewegung* m = soll ? zeile.LSollKontoRec() : zeile.LHabenKontoRec();
    if (!m)
        return QString();
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(m->fKonto_ID);
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0)
        return QString();
    TDDEnum* art = k.LKontoart();
    QString hint = (art ? art->GetText().trimmed() : QString()) + QStringLiteral(": ") + k.LKurztext().trimmed();
    // What the posting helper tells about the movement, with its open item unless the voucher's
    // document type clears items.
    TKontoBewegung kb;
    // The line hands out the base type, so the movement is copied into a TKontoBewegung for the
    // helper, which then does not work on the line's own record.
    m->AssignTo(&kb);
    kb.fID = m->fID;
    TBaseJournalHeader kopf;
    kopf.GetPB()->SetStatusFilter({4, 9});
    kopf.SetKeyID(zeile.fJouHead_ID);
    kopf.GetPB()->Curr();
    std::unique_ptr<TOPHeader> op;
    if (kopf.GetPB()->status() == 0) {
        TBaseBelegart ba;
        ba.GetPB()->SetStatusFilter({4, 9});
        ba.SetKeyID(kopf.fBelegart_ID);
        ba.GetPB()->Curr();
        if (ba.GetPB()->status() != 0 || ba.LOP_Bearbeitung_Nr() != opAusgleich) {
            TBaseOPBewegung ob;
            ob.GetPB()->SetStatusFilter({4, 9});
            ob.SetKeyRKonto_Bewegung(m->fID);
            ob.GetPB()->Get(9);
            // The search may end on the record of another movement, so the id is compared before
            // the open item is followed. The loop over the cost lines below checks its end the
            // same way.
            if (ob.GetPB()->status() == 0 && ob.fKontoBew_ID == m->fID) {
                op = std::make_unique<TOPHeader>();
                op->GetPB()->SetStatusFilter({4, 9});
                op->SetKeyID(ob.fOPHeader_ID);
                op->GetPB()->Curr();
                if (op->GetPB()->status() != 0)
                    op.reset();
            }
        }
    }
    TBuchenHlp hlp(QStringLiteral("BUCHEN"));
    // The helper receives plain pointers to locals; kb, kopf and op must therefore live until Info
    // has returned.
    hlp.SetKontoBewegung(&kb);
    hlp.SetJournalHeader(kopf.GetPB()->status() == 0 ? &kopf : nullptr);
    TColor farbe = 0;
    hint += QStringLiteral("\r\n") + hlp.Info(op.get(), farbe);
    // The movement's cost lines, one a line after an empty one.
    QStringList kosten;
    TBaseKoreBewegung kore;
    kore.GetPB()->SetStatusFilter({4, 9});
    kore.SetKeyRKonto_Bewegung(m->fID);
    for (kore.GetPB()->Get(9); kore.GetPB()->status() == 0 && kore.fKontoBew_ID == m->fID; kore.GetPB()->Next())
        kosten << buchenDJKoreHinweis(kore);
    if (!kosten.isEmpty())
        hint += QStringLiteral("\r\n\r\n") + kosten.join(QStringLiteral("\r\n"));
    return hint;
}

bool TfmBuchenD::lvJournalHinweis(QHelpEvent* e)
{
    QTreeWidgetItem* item = lvJournal->itemAt(e->pos());
    const int spalte = lvJournal->columnAt(e->pos().x());
    // False lets the tree show its own tool tip, such as the booking text that
    // JournalZeileEintragen has set.
    if (!item || (spalte != jsSollKto && spalte != jsHabenKto))
        return false;
    // The accounts' hints are read when asked for: each tells its movement's state of the moment.
    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyID(item->data(0, kBuchenDRolleZeile).toInt());
    z.GetPB()->Curr();
    const QString text = z.GetPB()->status() == 0 ? lvJournaldataGetHintText(z, spalte == jsSollKto) : QString();
    // Hides a hint still open from another cell. The event counts as handled either way.
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(e->globalPos(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                           lvJournal->viewport(), lvJournal->visualItemRect(item));
    return true;
}

// The three belong together: the row copies contain colours taken from the other two, so clearing
// only the copies would redraw the rows with the old answers.
void TfmBuchenD::JournalCachesLeeren()
{
    FJHExtIDColorCache.clear();
    FJZColorCache.clear();
    FJournalZeilenCache.clear();
}

void TfmBuchenD::miAktualisierenClick()
{
    // Must come first, or the reload would fill its new rows from the remembered ones. The
    // position in the list is kept.
    JournalCachesLeeren();
    UpdateListView(false, 0);
}

// ---------------------------------------------------------------- selection and keys

int32_t TfmBuchenD::AusgewaehlteZeileID() const
{
    QTreeWidgetItem* item = lvJournal ? lvJournal->currentItem() : nullptr;
    // 0 stands for no selection; listeLaden reads the same 0 as "no anchor" and goes to the end.
    return item ? item->data(0, kBuchenDRolleZeile).toInt() : 0;
}

// Reads the selected line anew, so the result shows what is stored now and not what the row
// displays. It belongs to the caller and is null when nothing is selected or the line is gone.
std::unique_ptr<TJournalZeile> TfmBuchenD::AusgewaehlteZeile()
{
    const int32_t id = AusgewaehlteZeileID();
    if (id == 0)
        return nullptr;
    auto z = std::make_unique<TJournalZeile>();
    z->GetPB()->SetStatusFilter({4, 9});
    z->SetKeyID(id);
    z->GetPB()->Curr();
    return z->GetPB()->status() == 0 ? std::move(z) : nullptr;
}

void TfmBuchenD::lvJournalKeyDown(QKeyEvent* e)
{
    // Ctrl+Up stays in the list; Ctrl+Down returns to the entry.
    if (e->key() == Qt::Key_Down)
        SetActiveControl(fPrevControl && CanFocus(fPrevControl) ? fPrevControl.data() : static_cast<QWidget*>(edBelegdatum));
}

// ---------------------------------------------------------------- export

void TfmBuchenD::miExportInTabelleClick()
{
    IXLSExportFactory* fabrik = glbXLSExportFactory();
    if (!fabrik) {
        BuchenDNichtVerfuegbar(miExportInTabelle->text());
        return;
    }
    if (!AktBuchungsJahr || !dbMandant)
        return;
    // The columns as the list shows them, in their order; the rows are the whole capture
    // journal, not only those the list has read.
    QList<int> spalten;
    QHeaderView* kopf = lvJournal->header();
    // v counts the places on screen, s is the column number behind it. If the user has dragged
    // Brutto to the front, it becomes the first column of the sheet. A width of 0 counts as
    // hidden.
    for (int v = 0; v < kopf->count(); ++v)
        if (const int s = kopf->logicalIndex(v); !kopf->isSectionHidden(s) && kopf->sectionSize(s) > 0)
            spalten << s;
    std::unique_ptr<IXLSExport> tabelle = fabrik->CreateXlsExport();
    for (int c = 0; c < spalten.size(); ++c)
        tabelle->AddCell(1, c + 1, lvJournal->headerItem()->text(spalten[c]), QString());
    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    TBuchenDErfassung erfassung {z, buchenDJAngemeldet(), cbAlleBenutzerBuchungen->isChecked(), int32_t(AktBuchungsJahr->fID)};
    // Row 1 holds the headings and the counter goes up before a line is written, so the first line
    // lands in row 2; lines filtered out leave no gap.
    int32_t zeile = 1;
    // The empty key with jaFibu starts at the beginning of the journal, and the same drin and
    // ErfassungFiltern as in the list decide which lines belong to it.
    erfassung.setzen(jaFibu, {});
    for (z.GetPB()->Get(9); erfassung.drin(); z.GetPB()->Next()) {
        z.ClearCache();
        if (!ErfassungFiltern(z))
            continue;
        ++zeile;
        buchenDJKopfVergessen();
        for (int c = 0; c < spalten.size(); ++c)
            tabelle->AddCell(zeile, c + 1, buchenDJZelle(spalten[c], lvJournalGetText(z, spalten[c])), QString());
    }
    // The last line's header must not stay cached for the next row drawn in the list.
    buchenDJKopfVergessen();
    const QString datei = XLSExportZieldatei(ProgExportOrdner, QStringLiteral("Buchungserfassung"));
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(datei, f.errorString()));
    tabelle->WriteToStream(f);
    // Closed before OpenDoc, so the file is completely written when another program opens it.
    f.close();
    OpenDoc(datei);
}

// ---------------------------------------------------------------- column layout

void TfmBuchenD::AddCustomizedListView()
{
    TFormBaseDetail::AddCustomizedListView();
    std::vector<TListenSpalten::TEntwurf> entwurf;
    // Taken from the same table as the set-up, so the design handed to the column editor and the
    // list's first layout agree.
    for (const auto& s : kBuchenDJSpalten)
        entwurf.push_back({QString::fromUtf8(s.titel), s.breite});
    auto spalten = std::make_unique<TListenSpalten>(this, lvJournal, std::move(entwurf));
    // The plain pointer is fetched before the object moves into LCustomizedListViews(), which owns
    // it from then on; it is valid only as long as that entry exists.
    fJournalSpalten = spalten.get();
    LCustomizedListViews().emplace_back(lvJournal->objectName(), std::move(spalten));
}

void TfmBuchenD::miColumnEditClick()
{
    // The strip of the column headings in screen coordinates, so the editor can be placed by it.
    const QRect anker(lvJournal->mapToGlobal(QPoint(0, 0)), QSize(lvJournal->width(), lvJournal->header()->height()));
    // A missing column object and an editor that reports failure end in the same message to the
    // user.
    if (!fJournalSpalten || !fJournalSpalten->Bearbeiten(anker))
        BuchenDNichtVerfuegbar(miColumnEdit->text());
}
