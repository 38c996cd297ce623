/*
 * Shows the items behind one line of a payment or dunning run and lets the user change, move,
 * delete or deactivate them, and below them edits the line's own text, customer data and direct
 * debit mandate. SZahlungszeile has to come before FormShow, which loads the fields and fills the
 * list. The commands find their item through the id stored in the selected row and leave the work
 * to ZVLauf, the item's records or the editor; DetailsAktualisieren then reads the line again and
 * refreshes both the list and the editor. The fields below the list take another path: nothing is
 * written while typing, FormCloseQuery checks the mandate date and FormClose saves what differs
 * from the stored line.
 */
#include "app/payments/forms/FZahlZeileDetail.h"

#include "app/booking/FJournalSucheD.h"
#include "app/payments/ZVBelegFreigabe.h"
#include "app/payments/ZVZeileDetail.h"
#include "app/payments/ZVZeilen.h"
#include "app/payments/forms/FZahlungsverkehrD.h"
#include "app/services/ListenTabelle.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VOZeraMgr.h"
#include "plugins/actions/ActionMgr.h"

#include "base/controls/ListenSpalten.h"
#include "base/forms/Application.h"
#include "base/forms/FensterAktion.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSTypes.h"

#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <optional>

namespace {

// The order is that of the header labels in the constructor and of the cell texts in listeFuellen,
// so a new column has to be added in all three places. The values must stay without gaps because
// listeFuellen colours a row by counting from spBelegart to spStatus.
enum TDetailSpalte { spBelegart, spOP, spDatum, spRechnung, spBetrag, spSkonto, spStatus };

// A press on a row's archive mark at the start of the "Belegart" column shows its document.
class TZahlDetailArchivKlick : public QObject {
public:
    // The list is the parent and deletes the filter with itself. The form is only referenced.
    TZahlDetailArchivKlick(QTreeWidget* lv, TfmZahlZeileDetail* form) : QObject(lv), fLv(lv), fForm(form) { }
    // Returning false leaves the event to the list, so presses beside the mark select rows as
    // usual. The mark is recognised by the row's icon, which listeFuellen sets for items with a
    // stored document id.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        auto* me = static_cast<QMouseEvent*>(event);
        QTreeWidgetItem* item = me->button() == Qt::LeftButton ? fLv->itemAt(me->position().toPoint()) : nullptr;
        if (!item || item->icon(spBelegart).isNull())
            return false;
        // The header gives the column's position in the viewport, so the test still fits after the
        // columns were moved or scrolled sideways. The sensitive strip is the icon plus 8 pixels,
        // but no wider than the column: a 16 pixel icon gives 24, in a column narrowed to 10 it
        // gives 10.
        const int links = fLv->header()->sectionViewportPosition(spBelegart);
        const int breite = std::min(fLv->style()->pixelMetric(QStyle::PM_SmallIconSize) + 8, fLv->columnWidth(spBelegart));
        if (me->position().x() < links || me->position().x() >= links + breite)
            return false;
        // The press is consumed below and never reaches the list, so the row has to be made
        // current here. BelegSymbolGedrueckt works on the current row and would otherwise show the
        // document of the row selected before.
        TApplication::Instance().Guard(fLv, [this, item] {
            fLv->setCurrentItem(item);
            fForm->BelegSymbolGedrueckt();
        });
        return true;
    }

private:
    QTreeWidget* fLv;
    TfmZahlZeileDetail* fForm;
};

// Both the null date and a default-constructed one become an empty text. The SEPA code relies on
// this: an empty result means "no mandate date", and FormClose compares dates as these texts.
QString zzdDatum(TDateTime d)
{
    return d == TDateTime(NullDateTime) || d == TDateTime() ? QString() : d.ToDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// Transfers and direct debits both count as SEPA and decide how the customer data are entered. The
// narrower test below is for direct debits, which alone have a mandate and a sequence type.
bool istSEPA(TZV_Zahlart z) { return z == zzSEPAUeberw || z == zzSEPAEinzug || z == zzSEPAUeberw2 || z == zzSEPAEinzug2; }
bool istSEPAEinzug(TZV_Zahlart z) { return z == zzSEPAEinzug || z == zzSEPAEinzug2; }

// The journal of the item's origin; false when the item was never posted.
// An amount of a movement in the line's currency with the detail's sign, as the list shows it.
Currency zeilenBetrag(int32_t bewegungID, int32_t wehID, int32_t multiplikator)
{
    // An item without a payment or discount movement has id 0 and shows a default amount, as does
    // one whose movement can't be read.
    TOPBewegung mv;
    if (bewegungID == 0 || !OPLiesID(mv, bewegungID))
        return Currency();
    // The movement's sign is turned once for the list and a second time for a negative multiplier.
    // A movement of -250 shows as 250 with multiplier 1, and one of 100 shows as 100 with
    // multiplier -1.
    const Currency b = -mv.CurrencyFromWEH(wehID);
    return multiplikator < 0 ? -b : b;
}

} // namespace

void TfmZahlZeileDetail::AddCustomizedListView()
{
    // The plain pointer has to be taken before the object is moved into the form's list of views,
    // which owns it from then on. The column editor command uses fSpalten.
    auto spalten = std::make_unique<TListenSpalten>(this, lvDetail, TListenSpalten::EntwurfDer(lvDetail));
    fSpalten = spalten.get();
    LCustomizedListViews().emplace_back(lvDetail->objectName(), std::move(spalten));
}

// Builds the controls, menu and connections without reading any record. What depends on the line,
// the run or the mode is set in FormShow and MenueAktualisieren, so the dialog can be shown again
// for another line.
TfmZahlZeileDetail::TfmZahlZeileDetail(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmZahlZeileDetail"));
    SetCaption(QStringLiteral("Zahlungszeilendetails"));
    SetBorderStyle(bsSizeToolWin);
    auto* layout = new QVBoxLayout(this);
    lvDetail = new QTreeWidget(this);
    lvDetail->setObjectName(QStringLiteral("lvDetail"));
    lvDetail->setRootIsDecorated(false);
    lvDetail->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Mouse events of an item view arrive at its viewport, so a filter on the list itself would
    // not see them. This also makes the event positions viewport coordinates, as itemAt expects.
    lvDetail->viewport()->installEventFilter(new TZahlDetailArchivKlick(lvDetail, this));
    lvDetail->setHeaderLabels({QStringLiteral("Belegart"), QStringLiteral("OP"), QStringLiteral("Datum"), QStringLiteral("Rechnung"),
                               QStringLiteral("Betrag"), QStringLiteral("Skonto"), QStringLiteral("Status")});
    int spalte = 0;
    for (int breite : {70, 90, 80, 100, 110, 110, 70})
        lvDetail->setColumnWidth(spalte++, breite);
    lvDetail->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(lvDetail, 1);

    // The line's own data below the items.
    auto* pnBottom = new QWidget(this);
    pnBottom->setObjectName(QStringLiteral("pnBottom"));
    auto* unten = new QFormLayout(pnBottom);
    edZusatztext = new QPlainTextEdit(pnBottom);
    edZusatztext->setObjectName(QStringLiteral("edZusatztext"));
    // Tab would otherwise be typed into the text instead of moving on to the customer data.
    edZusatztext->setTabChangesFocus(true);
    edZusatztext->setFixedHeight(60);
    lbZusatztext = new QLabel(QStringLiteral("Text:"), pnBottom);
    lbZusatztext->setBuddy(edZusatztext);
    unten->addRow(lbZusatztext, edZusatztext);
    edKundendaten = new QLineEdit(pnBottom);
    edKundendaten->setObjectName(QStringLiteral("edKundendaten"));
    lbKundendaten = new QLabel(QStringLiteral("Kundendaten:"), pnBottom);
    QFont fett = lbKundendaten->font();
    fett.setBold(true);
    lbKundendaten->setFont(fett);
    lbKundendaten->setBuddy(edKundendaten);
    unten->addRow(lbKundendaten, edKundendaten);
    layout->addWidget(pnBottom);

    pnSEPA = new QGroupBox(QStringLiteral("SEPA Lastschrift:"), this);
    pnSEPA->setObjectName(QStringLiteral("pnSEPA"));
    auto* sepa = new QFormLayout(pnSEPA);
    lbDDCore = new QLabel(QStringLiteral("CORE"), pnSEPA);
    lbDDCore->setObjectName(QStringLiteral("lbDDCore"));
    lbDDCore->setFont(fett);
    sepa->addRow(lbDDCore);
    // Adds one labelled row to the direct debit group. All three mandate fields, the date
    // included, take at most 35 characters.
    const auto sepaFeld = [this, sepa](const char* name, const QString& text) {
        auto* e = new QLineEdit(pnSEPA);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(35);
        auto* l = new QLabel(text, pnSEPA);
        l->setBuddy(e);
        sepa->addRow(l, e);
        return e;
    };
    edSEPA_GlaugiberIdent = sepaFeld("edSEPA_GlaugiberIdent", QStringLiteral("Gläubiger Ident. (Creditor-ID):"));
    // The creditor id is kept in capitals as the bank file needs it.
    connect(edSEPA_GlaugiberIdent, &QLineEdit::textEdited, edSEPA_GlaugiberIdent, [this](const QString& t) {
        if (t != t.toUpper()) {
            // setText puts the cursor at the end, so the position is restored for typing in the
            // middle of the id. The signal is textEdited, which programmatic changes don't raise,
            // so this setText doesn't call the handler again.
            const int pos = edSEPA_GlaugiberIdent->cursorPosition();
            edSEPA_GlaugiberIdent->setText(t.toUpper());
            edSEPA_GlaugiberIdent->setCursorPosition(pos);
        }
    });
    edSEPA_MandatDatum = sepaFeld("edSEPA_MandatDatum", QStringLiteral("Mandat Datum:"));
    edSEPA_Mandatsreferenz = sepaFeld("edSEPA_Mandatsreferenz", QStringLiteral("Mandat Referenznummer:"));
    auto* radios = new QHBoxLayout;
    const auto radio = [this, radios](const char* name, const QString& text) {
        auto* r = new QRadioButton(text, pnSEPA);
        r->setObjectName(QLatin1String(name));
        radios->addWidget(r);
        // The signal is clicked and not toggled: FormShow and SEPAFelderAktualisieren check these
        // buttons themselves, and with toggled the latter would call itself again.
        ConnectGuarded(r, &QRadioButton::clicked, [this] { SEPAFelderAktualisieren(); });
        return r;
    };
    // The four buttons exclude each other because they share the group box as parent. FormShow,
    // SEPAFelderAktualisieren and FormClose rely on one of them being checked.
    rbSEPA_DD_OOFF = radio("rbSEPA_DD_OOFF", QStringLiteral("Einmaliger"));
    rbSEPA_DD_FRST = radio("rbSEPA_DD_FRST", QStringLiteral("Erster"));
    rbSEPA_DD_RCUR = radio("rbSEPA_DD_RCUR", QStringLiteral("Wiederkehrender"));
    rbSEPA_DD_FNAL = radio("rbSEPA_DD_FNAL", QStringLiteral("Letzter"));
    sepa->addRow(radios);
    layout->addWidget(pnSEPA);

    pmDetail = new QMenu(this);
    pmDetail->setObjectName(QStringLiteral("pmDetail"));
    const auto eintrag = [this](const char* name, const QString& text, const QKeySequence& taste) {
        return FensterAktion(this, lvDetail, pmDetail, name, text, taste, Qt::WidgetWithChildrenShortcut);
    };
    miAendern = eintrag("miAendern", QStringLiteral("&Ändern"), QKeySequence(Qt::Key_Return));
    miLoeschen = eintrag("miLoeschen", QStringLiteral("&Löschen"), QKeySequence(Qt::Key_Delete));
    miAufInaktiv = eintrag("miAufInaktiv", QStringLiteral("Auf &Inaktiv setzen"), QKeySequence(Qt::CTRL | Qt::Key_I));
    miAufVorschlag = eintrag("miAufVorschlag", QStringLiteral("Auf &Vorschlag setzen"), QKeySequence(Qt::CTRL | Qt::Key_V));
    miGKKErstellen = eintrag("miGKKErstellen", QStringLiteral("20% DLZ-AGH-Zahlung erstellen"), QKeySequence());
    miGKKRueckgaengig = eintrag("miGKKRueckgaengig", QStringLiteral("DLZ-AGH-Zahlung rückgängig"), QKeySequence());
    mi15abziehen = eintrag("mi15abziehen", QStringLiteral("15% abziehen"), QKeySequence());
    miBelegarchiv = eintrag("miBelegarchiv", QStringLiteral("im Belegarchiv anzeigen..."), QKeySequence(Qt::Key_F4));
    // Hidden, enabled like the first, so that its shortcut works too.
    miBelegarchiv2 = eintrag("miBelegarchiv2", QStringLiteral("im Belegarchiv anzeigen..."), QKeySequence(Qt::CTRL | Qt::Key_B));
    miBelegarchiv2->setVisible(false);
    // F4 is the archive's while it shows (the menu sets it).
    miColumnEdit = eintrag("miColumnEdit", QStringLiteral("Spalteneditor..."), QKeySequence(Qt::Key_F4));
    ConnectGuarded(miColumnEdit, &QAction::triggered, [this] { ListenSpaltenBearbeiten(fSpalten); });
    miExportInTabelle = eintrag("miExportInTabelle", QStringLiteral("Export in &Tabelle"), QKeySequence(Qt::CTRL | Qt::Key_T));
    ConnectGuarded(miExportInTabelle, &QAction::triggered, [this] { ListeInTabelleExportieren(lvDetail, QStringLiteral("lvDetail")); });
    pmDetail->addSeparator();
    miSchliessen = FensterAktion(this, this, pmDetail, "miSchliessen", QStringLiteral("&Schließen"), QKeySequence(Qt::Key_Escape));
    // Kept hidden and disabled, so without a handler: the contractor-liability split is made with
    // "HFU" in the editor.
    for (QAction* a : {miGKKErstellen, miGKKRueckgaengig}) {
        // MenueAktualisieren doesn't touch these two, so the state set here lasts for the life of
        // the dialog.
        a->setVisible(false);
        a->setEnabled(false);
    }

    ConnectGuarded(miAendern, &QAction::triggered, [this] { Aendern(); });
    ConnectGuarded(miLoeschen, &QAction::triggered, [this] { Loeschen(); });
    ConnectGuarded(miAufInaktiv, &QAction::triggered, [this] { AufSetzen(true); });
    ConnectGuarded(miAufVorschlag, &QAction::triggered, [this] { AufSetzen(false); });
    ConnectGuarded(mi15abziehen, &QAction::triggered, [this] { Abziehen15(); });
    ConnectGuarded(miBelegarchiv, &QAction::triggered, [this] { BelegAnzeigen(); });
    ConnectGuarded(miBelegarchiv2, &QAction::triggered, [this] { BelegAnzeigen(); });
    ConnectGuarded(miSchliessen, &QAction::triggered, [this] { SetModalResult(mrCancel); });
    ConnectGuarded(pmDetail, &QMenu::aboutToShow, [this] { MenueAktualisieren(); });
    connect(lvDetail, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmDetail->popup(lvDetail->viewport()->mapToGlobal(p)); });
    // Shortcuts work without the menu ever opening, so the enabled states have to follow the
    // selection too and not just aboutToShow.
    ConnectGuarded(lvDetail, &QTreeWidget::currentItemChanged, [this] { MenueAktualisieren(); });
    ConnectGuarded(lvDetail, &QTreeWidget::itemDoubleClicked, [this] {
        // The state is brought up to date before it is tested, so a double click obeys the same
        // conditions as the menu entry.
        MenueAktualisieren();
        if (miAendern->isEnabled())
            Aendern();
    });
    resize(680, 420);
}

TfmZahlZeileDetail::~TfmZahlZeileDetail() = default;

// Takes just the id from the caller's line and reads a copy of its own, so the caller's object
// need not outlive the call. A null pointer leaves the dialog without a line; FormShow, the list,
// the menu and FormClose then do nothing with records.
void TfmZahlZeileDetail::SZahlungszeile(const TZahlungsverkehrZeile* zeile)
{
    if (!zeile) {
        fZahlungszeile.reset();
        return;
    }
    if (!fZahlungszeile)
        fZahlungszeile = std::make_unique<TZahlungsverkehrZeile>();
    OPLiesID(*fZahlungszeile, zeile->fID);
}

// Without an editor the dialog behaves as for payments.
TZVModus TfmZahlZeileDetail::modus() const { return fEditor ? fEditor->zMode : zvZahlung; }

// The id of the selected item from the row's user data, or 0 when no row is selected.
int32_t TfmZahlZeileDetail::gewaehlt() const
{
    QTreeWidgetItem* it = lvDetail->currentItem();
    return it ? it->data(0, Qt::UserRole).toInt() : 0;
}

// True guarantees that a line is set, so a caller may use fZahlungszeile after it without a test
// of its own. On false, lauf is not a usable run.
bool TfmZahlZeileDetail::laufLesen(TBaseZahlungsverkehr& lauf)
{
    return fZahlungszeile && OPLiesID(lauf, fZahlungszeile->fZahlungsverkehr_ID);
}

bool TfmZahlZeileDetail::sepaBearbeitbar()
{
    TBaseZahlungsverkehr lauf;
    if (!laufLesen(lauf))
        return false;
    // A run without a status yet, stored as -1, counts as a proposal. The same reading of -1 is
    // used in FormShow and MenueAktualisieren and has to stay the same in all of them.
    return ZVLauf::ZeileBearbeitbar(lauf.fStatus_ID == -1 ? zsVorschlag : lauf.LStatus_Nr(), ZVLauf::StatusVon(*fZahlungszeile));
}

// Loads everything anew on each showing. The order matters: the delete permission, the checked
// sequence button and fMitSEPA have to be settled before the list and the SEPA fields are filled
// at the end, since those calls read them.
void TfmZahlZeileDetail::FormShow()
{
    TFormBase::FormShow();
    if (!fZahlungszeile)
        return;
    TZahlungsverkehrZeile& z = *fZahlungszeile;
    TBaseZahlungsverkehr lauf;
    laufLesen(lauf);
    TKonto konto;
    TBaseWaehrung weh;
    OPLiesID(konto, z.fKonto_ID);
    OPLiesID(weh, z.fWaehrung_ID);
    SetCaption(konto.LKtonr().trimmed() + u' ' + konto.LKurztext().trimmed() + u' ' + weh.LBezeichnung().trimmed());
    const bool mahnung = modus() == zvMahnung;
    lvDetail->headerItem()->setText(spSkonto, mahnung ? QStringLiteral("Mahnstufe") : QStringLiteral("Skonto"));

    // Holds the part of the delete permission that depends on the run and the line.
    // MenueAktualisieren combines it with the selected item, so it has to be set before
    // listeFuellen runs.
    miLoeschenEnabled = true;
    const TZahlungstatus laufStatus = lauf.fStatus_ID == -1 ? zsVorschlag : lauf.LStatus_Nr();
    // Relies on the order of the status values: everything from zsCanUndo to zsGebucht counts as
    // issued. It is enough that either the run or the line is in this range to lock the mandate
    // and deleting. MenueAktualisieren has the same test for changing an amount, so a new status
    // in the range affects both.
    const auto ausgegeben = [](TZahlungstatus s) { return s >= zsCanUndo && s <= zsGebucht; };
    pnSEPA->setEnabled(true);
    if (ausgegeben(laufStatus) || ausgegeben(ZVLauf::StatusVon(z))) {
        pnSEPA->setEnabled(false);
        miLoeschenEnabled = false;
    }
    if (mahnung) {
        // A letter past the last level of the customer's kind can still lose items.
        TBaseKunde kunde;
        // Lifts the lock set above. With a last level of 3 and a line whose highest level is 4, 3
        // < 4 holds and items can be deleted even from an issued letter; with a highest level of 3
        // the lock stays.
        TBaseMahnart mahnart;
        if (OPLiesID(kunde, konto.fKunde_Adresse_ID) && OPLiesID(mahnart, kunde.fMahnart_ID)
            && int32_t(mahnart.fLetzte_Mahnstufe) < z.LHoechsteMahnstufe())
            miLoeschenEnabled = true;
    }
    edKundendaten->setText(z.LKundendaten());
    // Filled even for dunning, where the field is hidden: FormClose compares its content with the
    // stored text and writes it back, so an empty hidden field would wipe that text.
    edZusatztext->setPlainText(ZVLauf::Verwendungszweck(z));
    edZusatztext->setVisible(!mahnung);
    lbZusatztext->setVisible(!mahnung);

    // An empty or unknown sequence type falls through to the one-off debit, the same default that
    // FormClose uses.
    const QString seq = z.LSEPA_SequenceType().trimmed();
    (seq == QStringLiteral("FRST")   ? rbSEPA_DD_FRST
     : seq == QStringLiteral("RCUR") ? rbSEPA_DD_RCUR
     : seq == QStringLiteral("FNAL") ? rbSEPA_DD_FNAL
                                     : rbSEPA_DD_OOFF)
        ->setChecked(true);

    // Both branches set validator, length, alignment and so on in full because the controls may
    // still carry the settings of a line shown before. SEPA takes a reference of up to 35
    // characters, other kinds up to 12 digits.
    const TZV_Zahlart art = lauf.LZV_Zahlart_Nr();
    if (istSEPA(art)) {
        edKundendaten->setValidator(nullptr);
        edKundendaten->setMaxLength(35);
        edKundendaten->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        lbKundendaten->setText(QStringLiteral("Zahlungsref.:"));
    } else {
        // A domestic customer reference is digits only.
        edKundendaten->setText(z.LKundendaten().trimmed());
        edKundendaten->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edKundendaten));
        edKundendaten->setMaxLength(12);
        edKundendaten->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Beyond the visibility of the group, this flag decides whether FormCloseQuery checks the date
    // and whether FormClose writes sequence and mandate.
    fMitSEPA = istSEPAEinzug(art);
    pnSEPA->setVisible(fMitSEPA);
    lbDDCore->setText(QStringLiteral("CORE"));
    // The label follows the payment kind of a single item, the one this lookup returns. Without
    // such an item, or with another kind, it stays at CORE.
    if (TZahlungsZeileDetail* erster = z.LZahlungsZeileDetails_Faellig_Am_ID()) {
        TOPHeader op;
        if (OPLiesID(op, erster->fOP_Header_ID) && op.LKU_Zahlart_Nr() == zkAbbuchung)
            lbDDCore->setText(QStringLiteral("B2B"));
    }
    listeFuellen();
    SEPAFelderAktualisieren();
    lvDetail->setFocus();
}

// Fills the mandate fields from the stored line and then, while the line can still change, puts
// the mandate of the customer's bank over them. It runs on showing and after each click on a
// sequence button, since the choice decides which fields can be typed in.
void TfmZahlZeileDetail::SEPAFelderAktualisieren()
{
    if (!fZahlungszeile)
        return;
    TZahlungsverkehrZeile& z = *fZahlungszeile;
    const bool editierbar = sepaBearbeitbar();
    edSEPA_GlaugiberIdent->setText(z.LSEPA_GlaeubigerIdent().trimmed());
    edSEPA_MandatDatum->setText(zzdDatum(z.LSEPA_MandatDatum()));
    edSEPA_Mandatsreferenz->setText(z.LSEPA_Mandatsreferenz().trimmed());
    TBaseZahlungsverkehr lauf;
    THausbank hb;
    const QString glaeubiger = laufLesen(lauf) && OPLiesID(hb, lauf.fHausbank_ID) ? hb.LSEPA_GlaeubigerIdent().trimmed() : QString();
    TAdresseBank* ab = z.LAdresse_Bank_Aktuell();
    // A standing mandate counts only when it is complete: reference and date at the customer's
    // bank and a creditor id at the house bank. If one of the three is missing, the first,
    // recurring and last debits can't be chosen.
    const bool mandat = ab && !ab->LSEPA_Mandatsreferenz().trimmed().isEmpty() && !zzdDatum(ab->LSEPA_MandatDatum()).isEmpty()
                        && !glaeubiger.isEmpty();
    for (QRadioButton* r : {rbSEPA_DD_FRST, rbSEPA_DD_RCUR, rbSEPA_DD_FNAL})
        r->setEnabled(mandat);
    if (mandat) {
        if (editierbar) {
            edSEPA_GlaugiberIdent->setText(glaeubiger);
            edSEPA_Mandatsreferenz->setText(ab->LSEPA_Mandatsreferenz().trimmed());
            edSEPA_MandatDatum->setText(zzdDatum(ab->LSEPA_MandatDatum()));
        }
    } else if (editierbar) {
        // Falls back to the one-off debit only while the line can change. An issued line keeps
        // showing the sequence it was issued with, even if the mandate has since been removed from
        // the bank.
        rbSEPA_DD_OOFF->setChecked(true);
    }
    if (editierbar)
        for (QLineEdit* e : {edSEPA_GlaugiberIdent, edSEPA_MandatDatum, edSEPA_Mandatsreferenz})
            e->setEnabled(rbSEPA_DD_OOFF->isChecked());
    // Proposes the house bank's creditor id for a one-off debit even where the customer's bank has
    // no mandate, as long as the line has a bank and no id is entered.
    if (rbSEPA_DD_OOFF->isChecked() && ab && edSEPA_GlaugiberIdent->text().trimmed().isEmpty())
        edSEPA_GlaugiberIdent->setText(glaeubiger);
}

void TfmZahlZeileDetail::listeFuellen()
{
    // The selected id has to be read before the rows are removed; it is how the same item is
    // selected again after a refresh.
    const int32_t vorher = gewaehlt();
    lvDetail->clear();
    if (!fZahlungszeile)
        return;
    TZahlungsverkehrZeile& z = *fZahlungszeile;
    TBaseZahlungsverkehr lauf;
    laufLesen(lauf);
    const bool mahnung = modus() == zvMahnung;
    const int32_t wehID = z.fWaehrung_ID;
    TWaehrung* weh = WehForBetragRec(wehID);
    // The currency data are copied once and kept until the end of the function, as the loop passes
    // a pointer to them for each row. If the currency isn't found, the invoice column shows a
    // default amount.
    const std::optional<TWaehrungDaten> wehDaten = weh ? std::optional<TWaehrungDaten>(weh->Daten()) : std::nullopt;
    for (int32_t id : ZVLauf::DetailIDs(z.fID)) {
        TZahlungsZeileDetail d;
        TOPHeader op;
        // An item whose detail or open item record can't be read gets no row and so can't be
        // chosen for any command.
        if (!OPLiesID(d, id) || !OPLiesID(op, d.fOP_Header_ID))
            continue;
        TBaseBelegart art;
        OPLiesID(art, op.fBelegart_ID);
        const TbetragRec* rechnung = op.LSummeRechnungen();
        const Currency rechnungC = rechnung && wehDaten ? rechnung->CurrencyFromWEH(&*wehDaten) : Currency();
        const int32_t m = d.Multiplikator();
        TOPBewegung mv;
        const bool mitZahlung = d.fOP_Bewegung_ID != 0 && OPLiesID(mv, d.fOP_Bewegung_ID);
        // The cells follow the order of TDetailSpalte. Dunning puts the charge and the level where
        // payments have amount and discount, matching the header that FormShow renames.
        QStringList spalten {art.LBezeichnung().trimmed(), op.LOP_Nummer().trimmed(), zzdDatum(op.LOP_Datum()), BetragString(rechnungC)};
        if (mahnung)
            spalten << BetragString(d.fMahnbetrag) << QString::number(d.fMahnstufe);
        else
            spalten << BetragString(zeilenBetrag(d.fOP_Bewegung_ID, wehID, m)) << BetragString(zeilenBetrag(d.fOP_Bew_Skonto_ID, wehID, m));
        spalten << (mitZahlung ? ZVLauf::EnumText(mv.fZahlungsstatus_ID) : QStringLiteral("-"));
        auto* it = new QTreeWidgetItem(lvDetail, spalten);
        it->setData(0, Qt::UserRole, id);
        for (int s : {spRechnung, spBetrag, spSkonto})
            it->setTextAlignment(s, Qt::AlignRight | Qt::AlignVCenter);
        TBaseJournalHeader jh;
        const QString uid = ZVLauf::UrsprungsJournal(op, jh) ? jh.LExterneUID().trimmed() : QString();
        if (!uid.isEmpty()) {
            it->setToolTip(spOP, uid);
            if (glbBelegArchivAktiv)
                it->setForeground(spOP, QColor(0, 0, 255));
            // The archive mark: one for a document the user may see, one for another user's.
            if (glbBelegArchivAktiv || glbVOZeraMgr().Aktiv())
                it->setIcon(spBelegart, BelegarchivIcon(ZVLauf::DarfBelegSehen(jh)));
        }
        QString info;
        // Red: the vendor's payment release for this item is missing or has run out.
        if (!ZVLauf::CheckZahlungsfreigabe(lauf, z, id, info))
            for (int s = spBelegart; s <= spStatus; ++s)
                it->setForeground(s, QColor(255, 0, 0));
        // With nothing selected before, the first row becomes current as soon as it exists. If the
        // former item is gone, no row matches here and the code after the loop takes the first
        // one.
        if (id == vorher || (vorher == 0 && lvDetail->topLevelItemCount() == 1))
            lvDetail->setCurrentItem(it);
    }
    if (!lvDetail->currentItem() && lvDetail->topLevelItemCount() > 0)
        lvDetail->setCurrentItem(lvDetail->topLevelItem(0));
    // Called explicitly because a list that stays empty changes no current row and would send no
    // signal, leaving the menu in its old state.
    MenueAktualisieren();
}

// Sets the state of the menu commands for the selected item and rebuilds the "Verschieben nach"
// entries. It runs when the selection changes, before the menu opens and after every refill of the
// list.
void TfmZahlZeileDetail::MenueAktualisieren()
{
    // These actions are taken out at once but deleted later: a move refreshes the list and so
    // arrives here while the triggered signal of one of them is still running. Removing them
    // immediately also makes a fixed entry the first again, before which the new ones are
    // inserted.
    for (QAction* a : oldMenuItemList) {
        pmDetail->removeAction(a);
        lvDetail->removeAction(a);
        a->deleteLater();
    }
    oldMenuItemList.clear();
    if (!fZahlungszeile)
        return;
    TZahlungsverkehrZeile& z = *fZahlungszeile;
    TBaseZahlungsverkehr lauf;
    laufLesen(lauf);
    const bool mahnung = modus() == zvMahnung;
    const int32_t id = gewaehlt();
    TZahlungsZeileDetail d;
    const bool mitDetail = id != 0 && OPLiesID(d, id);
    TOPBewegung mv;
    const bool mitZahlung = mitDetail && d.fOP_Bewegung_ID != 0 && OPLiesID(mv, d.fOP_Bewegung_ID);
    const TZahlungstatus laufStatus = lauf.fStatus_ID == -1 ? zsVorschlag : lauf.LStatus_Nr();
    const bool editierbar = ZVLauf::ZeileBearbeitbar(laufStatus, ZVLauf::StatusVon(z));

    QString info;
    const bool ohneFreigabe = mitDetail && !ZVLauf::CheckZahlungsfreigabe(lauf, z, id, info);
    // Visible just for the items that listeFuellen paints red, as both use the same release check.
    mi15abziehen->setVisible(ohneFreigabe);
    // Only a proposal of a run that can still change is cut.
    mi15abziehen->setEnabled(ohneFreigabe && editierbar && mitZahlung && mv.LZahlungsstatus_Nr() == zsVorschlag);

    const auto ausgegeben = [](TZahlungstatus s) { return s >= zsCanUndo && s <= zsGebucht; };
    miAendern->setVisible(!mahnung);
    miAendern->setEnabled(!mahnung && mitDetail && !ausgegeben(laufStatus) && !ausgegeben(ZVLauf::StatusVon(z)));
    // Both start disabled and are opened below by the payment's status: a proposal can be made
    // inactive, an inactive one can become a proposal again. An item without a payment movement
    // gets neither.
    miAufInaktiv->setEnabled(false);
    miAufVorschlag->setEnabled(false);
    miLoeschen->setEnabled(miLoeschenEnabled && mitDetail);
    miAufInaktiv->setVisible(!mahnung);
    miAufVorschlag->setVisible(!mahnung);
    if (!mahnung) {
        if (mitZahlung) {
            const TZahlungstatus s = mv.fZahlungsstatus_ID == -1 ? zsVorschlag : mv.LZahlungsstatus_Nr();
            if (s == zsVorschlag)
                miAufInaktiv->setEnabled(true);
            if (s == zsInaktiv) {
                miAufVorschlag->setEnabled(true);
                // An inactive item can be deleted even where miLoeschenEnabled forbids it for the
                // line as a whole.
                miLoeschen->setEnabled(true);
            }
        }
        TKonto konto;
        TBaseLieferant* gkk = firmenStamm ? firmenStamm->LGKKLieferant() : nullptr;
        // In a payment run, the line whose account belongs to the supplier returned by
        // LGKKLieferant gets no move entries.
        const bool gkkZeile = lauf.LZahlungsverkehrModus_Nr() == zvZahlung && gkk && OPLiesID(konto, z.fKonto_ID)
                              && konto.fLieferant_Adresse_ID == gkk->fAdresse_ID;
        if (mitDetail && !gkkZeile) {
            TZahlungsverkehrZeile eigene;
            // The number of the line the item is in now, which is left out of the targets below.
            // It stays 0 when that line can't be read, and then no line is skipped for that
            // reason.
            const int32_t eigeneNummer = OPLiesID(eigene, d.fZahlungsZeile_ID) ? int32_t(eigene.fZeilennummer) : 0;
            TBaseZahlungsverkehrZeile g;
            g.GetPB()->SetStatusFilter({4, 9});
            // The search starts at number 999 for the same run, account, bank and currency and
            // goes down from there. Items can move only between lines that share these four, so
            // the walk ends at the first record where one differs.
            g.SetKeyKonto(z.fZahlungsverkehr_ID, z.fKonto_ID, z.fAdresse_Bank_ID, z.fWaehrung_ID, 999);
            QAction* oben = pmDetail->actions().value(0);
            // Frozen lines (1000 and up) have been issued and take no items.
            for (g.GetPB()->Get(11); g.GetPB()->status() == 0; g.GetPB()->Prev()) {
                if (g.fZahlungsverkehr_ID != z.fZahlungsverkehr_ID || g.fKonto_ID != z.fKonto_ID || g.fAdresse_Bank_ID != z.fAdresse_Bank_ID
                    || g.fWaehrung_ID != z.fWaehrung_ID)
                    break;
                const int32_t n = g.fZeilennummer;
                if (n == eigeneNummer)
                    continue;
                const QKeySequence taste = n <= 9 ? QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + n))
                                           : n < 36 ? QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_A + n - 10))
                                                    : QKeySequence();
                auto* a = new QAction(QStringLiteral("Verschieben nach ") + QString::number(n), this);
                a->setObjectName(QStringLiteral("miVerschieben") + QString::number(n));
                a->setData(n);
                a->setShortcut(taste);
                // The shortcut applies while the list has the focus, which is why the action is
                // added to the list as well as to the menu.
                a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                pmDetail->insertAction(oben, a);
                lvDetail->addAction(a);
                oben = a;
                // The number is captured by value because the record g moves on with the loop.
                ConnectGuarded(a, &QAction::triggered, [this, n] { Verschieben(n); });
                oldMenuItemList.push_back(a);
            }
        }
    }
    // Has to follow the status test above, which may just have enabled the command.
    if (mitDetail && d.fGKKOrigZVZD_ID != 0)
        miAufInaktiv->setEnabled(false);

    bool beleg = false;
    TOPHeader op;
    TBaseJournalHeader jh;
    // The document can be opened only if the item's origin journal is found, carries a document id
    // and may be seen by this user.
    if (glbBelegArchivAktiv && mitDetail && OPLiesID(op, d.fOP_Header_ID) && ZVLauf::UrsprungsJournal(op, jh))
        beleg = !jh.LExterneUID().trimmed().isEmpty() && ZVLauf::DarfBelegSehen(jh);
    miBelegarchiv->setVisible(glbBelegArchivAktiv);
    // Two enabled actions with the same key in the same place would be ambiguous and Qt would
    // trigger neither, so the column editor gives up F4 whenever the archive entry is shown.
    miColumnEdit->setShortcut(glbBelegArchivAktiv ? QKeySequence() : QKeySequence(Qt::Key_F4));
    miBelegarchiv->setEnabled(beleg);
    miBelegarchiv2->setEnabled(beleg);
}

void TfmZahlZeileDetail::editorAktualisieren()
{
    if (fEditor)
        fEditor->GlobalRefresh();
}

// Every command that changes items ends here. The line is first read into a separate record, so a
// failed read doesn't touch fZahlungszeile. If the line no longer exists the list is emptied,
// which leaves no item for further commands, and the editor is still refreshed.
void TfmZahlZeileDetail::DetailsAktualisieren()
{
    TZahlungsverkehrZeile neu;
    if (!fZahlungszeile || !OPLiesID(neu, fZahlungszeile->fID)) {
        lvDetail->clear();
        editorAktualisieren();
        return;
    }
    OPLiesID(*fZahlungszeile, neu.fID);
    listeFuellen();
    editorAktualisieren();
}

// Runs a command and refreshes afterwards, whatever the outcome. Exceptions are passed on
// unchanged to the caller after the refresh; a refusal by validation also beeps first.
void TfmZahlZeileDetail::mitAktualisierung(const std::function<void()>& befehl)
{
    // The dialog and the editor show the line as it is now, also after a refusal.
    try {
        befehl();
    } catch (const EValidationViolation&) {
        UiServices().Beep(mtWarning);
        DetailsAktualisieren();
        throw;
    } catch (...) {
        DetailsAktualisieren();
        throw;
    }
    DetailsAktualisieren();
}

void TfmZahlZeileDetail::Loeschen()
{
    // The id is read before the command runs, as the refresh refills the list and may select
    // another item.
    const int32_t id = gewaehlt();
    if (id != 0)
        mitAktualisierung([&] { ZVLauf::DetailAusZeileLoeschen(id, modus()); });
}

void TfmZahlZeileDetail::Aendern()
{
    // Applies the conditions of MenueAktualisieren again; the checks below cover what the menu
    // state doesn't tell, and these give the user a reason.
    if (!miAendern->isEnabled())
        return;
    const int32_t id = gewaehlt();
    TZahlungsZeileDetail d;
    if (id == 0 || !OPLiesID(d, id) || !fZahlungszeile || !fEditor)
        return;
    // Doesn't return: the exception ends Aendern before the payment dialog opens.
    const auto verweigern = [](const QString& text) {
        UiServices().Beep(mtWarning);
        throw EValidationViolation(text);
    };
    TOPBewegung mv;
    // An item without a payment movement passes this check, as there is no status that could
    // forbid the change.
    if (d.fOP_Bewegung_ID != 0 && OPLiesID(mv, d.fOP_Bewegung_ID)) {
        const TZahlungstatus s = mv.fZahlungsstatus_ID == -1 ? zsVorschlag : mv.LZahlungsstatus_Nr();
        if (s != zsVorschlag && s != zsInaktiv)
            verweigern(QStringLiteral("Betrag von gebuchten OP kann nicht geändert werden!"));
    }
    if (fZahlungszeile->fFinazamtszahlung != 0)
        verweigern(QStringLiteral("Da es sich um eine automatisch erstellte UVA-Überweisung handelt, kann der Betrag nicht abgeändert werden!"));
    // Refuses both ends of a split: the item that carries the id of its origin and the item that
    // has a split record of its own.
    if (d.fGKKOrigZVZD_ID != 0 || d.LGKKZahlungsZeileDetails())
        verweigern(QStringLiteral("Da es sich um eine HFU-Übwerweisung handelt, kann der Betrag nicht abgeändert werden! Allfällige Änderungen müssen vor der HFU-Aufteilung erfolgen."));
    // The refresh waits until OpenZahlungsDialog returns, so the list then shows the amounts as
    // they were stored.
    mitAktualisierung([&] { fEditor->OpenZahlungsDialog(this, d.fOP_Header_ID, id); });
}

// Switches the status of the payment proposal through the open item, with the movement's fFindIt
// as the key to it. An item without a payment movement has no status to switch and is passed over
// silently.
void TfmZahlZeileDetail::AufSetzen(bool inaktiv)
{
    const int32_t id = gewaehlt();
    TZahlungsZeileDetail d;
    TOPBewegung mv;
    TOPHeader op;
    if (id == 0 || !OPLiesID(d, id) || d.fOP_Bewegung_ID == 0 || !OPLiesID(mv, d.fOP_Bewegung_ID) || !OPLiesID(op, d.fOP_Header_ID))
        return;
    op.SetZVVorschlaegeInaktiv(inaktiv, mv.fFindIt, 0);
    DetailsAktualisieren();
}

// nummer is the line number within the same run, account, bank and currency, as offered by
// MenueAktualisieren.
void TfmZahlZeileDetail::Verschieben(int32_t nummer)
{
    const int32_t id = gewaehlt();
    if (id != 0)
        mitAktualisierung([&] { ZVLauf::DetailVerschieben(id, nummer, modus()); });
}

void TfmZahlZeileDetail::Abziehen15()
{
    if (!mi15abziehen->isEnabled())
        return;
    ZVLauf::Zahlung15Abziehen(gewaehlt());
    DetailsAktualisieren();
}

void TfmZahlZeileDetail::BelegAnzeigen()
{
    TZahlungsZeileDetail d;
    TOPHeader op;
    if (OPLiesID(d, gewaehlt()) && OPLiesID(op, d.fOP_Header_ID))
        ZVLauf::BelegAnzeigen(op);
}

// Called for a press on the mark and works on the current row, which the event filter selects
// beforehand. Unlike the menu entry, which is disabled without the right to see the document, the
// mark can be pressed and the refusal is explained in a message.
void TfmZahlZeileDetail::BelegSymbolGedrueckt()
{
    TZahlungsZeileDetail d;
    TOPHeader op;
    TBaseJournalHeader jh;
    if (!OPLiesID(d, gewaehlt()) || !OPLiesID(op, d.fOP_Header_ID) || !ZVLauf::UrsprungsJournal(op, jh))
        return;
    const QString uid = jh.LExterneUID().trimmed();
    if (uid.isEmpty())
        return;
    if (!ZVLauf::DarfBelegSehen(jh)) {
        UiServices().MessageDlg(QStringLiteral("Sie sind nicht berechtigt Belege anzusehen, die von anderen Benutzern verbucht wurden."),
                                mtInformation, mbOKOnly, 0);
        return;
    }
    // The file-system archive shows its own copy; the document archive its document.
    if (!glbBelegArchivAktiv && glbVOZeraMgr().Aktiv()) {
        TVOZeraMgrFileHLP hlp(glbVOZeraMgr());
        hlp.ShowBeleg(uid, true);
        return;
    }
    ZVLauf::BelegAnzeigen(op);
}

void TfmZahlZeileDetail::FormCloseQuery(bool& canClose)
{
    // The base class decides first. If it already refuses to close, the date isn't checked and no
    // second message appears.
    TFormBase::FormCloseQuery(canClose);
    // A mandate date that is no date would be lost on closing: the dialog stays with the message.
    const QString datum = edSEPA_MandatDatum->text().trimmed();
    // The date matters just for a one-off direct debit, the case in which FormClose writes it. An
    // empty date is accepted and stored as none, while 31.02.2024 keeps the dialog open.
    if (!canClose || !rbSEPA_DD_OOFF->isChecked() || !fMitSEPA || datum.isEmpty()
        || QDate::fromString(datum, QStringLiteral("dd.MM.yyyy")).isValid())
        return;
    canClose = false;
    edSEPA_MandatDatum->setFocus();
    UiServices().MessageDlg(QStringLiteral("Ungültiges Datum!"), mtError, mbOKOnly, 0);
}

// Saves the fields below the list on closing; there is no separate command for it. The line is
// read afresh so that changes made to it since the dialog opened are not overwritten with old
// values, and if it is gone nothing is saved.
void TfmZahlZeileDetail::FormClose(TCloseAction& action)
{
    TFormBase::FormClose(action);
    TApplication::Instance().Guard(this, [this] {
        TZahlungsverkehrZeile z;
        if (!fZahlungszeile || !OPLiesID(z, fZahlungszeile->fID))
            return;
        const QString seq = rbSEPA_DD_FRST->isChecked()   ? QStringLiteral("FRST")
                            : rbSEPA_DD_RCUR->isChecked() ? QStringLiteral("RCUR")
                            : rbSEPA_DD_FNAL->isChecked() ? QStringLiteral("FNAL")
                                                          : QStringLiteral("OOFF");
        // Only a direct debit has a sequence and a mandate; other lines keep theirs as stored.
        const bool einmalig = fMitSEPA && seq == QStringLiteral("OOFF");
        // Compares what the fields show with what the line holds, the date as text. A stored null
        // date and an empty field are both empty texts and count as unchanged.
        const bool mandatGeaendert = einmalig
                                     && (z.LSEPA_Mandatsreferenz().trimmed() != edSEPA_Mandatsreferenz->text().trimmed()
                                         || zzdDatum(z.LSEPA_MandatDatum()) != edSEPA_MandatDatum->text().trimmed()
                                         || z.LSEPA_GlaeubigerIdent().trimmed() != edSEPA_GlaugiberIdent->text().trimmed());
        const QString kundendaten = edKundendaten->text();
        const QString zweck = edZusatztext->toPlainText();
        // Without a difference nothing is written and the editor isn't refreshed. A direct debit
        // stored without a sequence type differs from the preselected OOFF and gets it written
        // here.
        if (z.LKundendaten().trimmed() == kundendaten.trimmed() && ZVLauf::Verwendungszweck(z) == zweck.trimmed()
            && (!fMitSEPA || z.LSEPA_SequenceType().trimmed() == seq) && !mandatGeaendert)
            return;
        z.SKundendaten(kundendaten);
        z.SVerwendungszweck(zweck);
        if (fMitSEPA)
            z.SSEPA_SequenceType(seq);
        if (einmalig) {
            const QDate datum = QDate::fromString(edSEPA_MandatDatum->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
            z.SSEPA_GlaeubigerIdent(edSEPA_GlaugiberIdent->text().trimmed());
            z.SSEPA_Mandatsreferenz(edSEPA_Mandatsreferenz->text().trimmed());
            // An empty date field gives an invalid QDate and clears the stored mandate date.
            z.SSEPA_MandatDatum(datum.isValid() ? TDateTime::EncodeDate(datum.year(), datum.month(), datum.day()) : TDateTime(NullDateTime));
        }
        RunInTransaction([&] { z.GetPB()->Update(); });
        // The editor behind the dialog shows the saved line only after this refresh.
        DetailsAktualisieren();
    });
}
