/*
 * Shows the open items in a browse list and runs the commands that work on them, from payment
 * terms and settlement to document display and two internal clean-ups. The account, currency and
 * left-out item set from outside are kept as copies; Zeigen tests them for each record, and
 * BereichSetzen additionally narrows the index range where the key allows it. Cell texts, icons
 * and colours are computed while the list draws, by following an item to its origin voucher.
 * Commands work from the selected or marked record, usually read it again by ID, and refresh the
 * list after a change. The booking variant at the end differs in its start index, the indices
 * offered and the account text.
 */
#include "app/booking/openitems/FOPHeaderEditorB.h"

#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/booking/openitems/FOPBewegungB.h"
#include "app/booking/openitems/FOPHeaderEditorD.h"
#include "app/booking/openitems/OPAuswahl.h"
#include "app/services/FSTDWaitLog.h"
#include "app/services/ProtokollBroadcast.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "base/forms/UiServices.h"
#include "platform/WaitIndicator.h"

#include "base/controls/MkMarkers.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "base/values/SysFormat.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeWidgetItem>
#include <QtWidgets/QPushButton>

#include <cmath>

// Both hooks may be empty and are tested before the call. An empty journal hook is passed over
// silently, whereas an empty address hook makes nbStammdatenClick throw.
std::function<void()> OPEditorJournalAktualisieren;
std::function<void(int32_t)> OPEditorAdresseAendern;

// Item data role for the image code that bildSetzen stores and the click handler in the
// constructor reads back.
const int kOPEditorBildRolle = Qt::UserRole + 1;

namespace {

// The order must equal the order of the AddColumn calls in the constructor, because lvDataGetText
// and the colour and hint handlers choose by this position: oheRechnung is 6, the seventh column
// added. A new column has to go into both places.
enum OPHeaderEditorBSpalte { oheBild, oheProjekt, oheBelegart, oheOP_Nummer, oheOP_Datum, oheKonto, oheRechnung, oheOffen,
                             oheWaehrung, oheSperre, oheMahnstufe, oheZahlungsvorschlag };

// Open items by number, the index of the booking variant.
constexpr int kOPHeaderEditorNummerIndex = kOPHeaderEditorBuchenNummerIndex;
// The journal indices that begin with the account kind.
bool opHeaderEditorKontoartIndex(int keyNo) { return keyNo >= 1 && keyNo <= 3; }

// Gives an empty text for both forms of a missing date, zero and NullDateTime, so that no
// placeholder date appears in the list.
QString opHeaderEditorDatum(TDateTime d)
{
    return d.Value() == 0.0 || d.Value() == NullDateTime ? QString() : FormatDateTime(QStringLiteral("dd.mm.yyyy"), d);
}

// The dunning blocks by their letters, in the order of the enumeration.
QString opHeaderEditorSperre(TMahnsperre ms)
{
    // The enumeration value itself is the index into the letters, so both must keep the same
    // order. The range check guards the access, and msKeineSperre gives an empty text.
    static const char buchstaben[] = "JRIAKNPEV";
    return ms >= msAllgSperre && ms <= msRahmenvereinbarung && ms != msKeineSperre ? QString(QChar::fromLatin1(buchstaben[ms]))
                                                                                    : QString();
}

// Tells whether an instalment configuration exists for the item. The record found for the key may
// belong to another item, therefore its fOPHeader_ID is compared as well as the status.
bool opHeaderEditorHatRaten(int32_t ophID)
{
    TBaseRatenkonfigurationOP rk;
    rk.GetPB()->SetStatusFilter({4, 9});
    rk.SetKeyROP_Header(ophID);
    rk.GetPB()->Get(9);
    return rk.GetPB()->status() == 0 && rk.fOPHeader_ID == ophID;
}

} // namespace

TfmOPHeaderEditorB::TfmOPHeaderEditorB(QWidget* owner) : TFormFixedKeyBrowse(owner)
{
    setObjectName(QStringLiteral("fmOPHeaderEditorB"));
    // Kept as the plain title, to which captionSetzen appends the account.
    fCaption = QStringLiteral("OP - Bearbeiten");
    setWindowTitle(fCaption);
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TOPHeader::StaticClass());
    // The columns are added in the order of OPHeaderEditorBSpalte. The bound field is not
    // necessarily what the cell shows: lvDataGetText replaces the text, so the column bound to
    // Bezahlt shows the open sum and the one bound to ID stays blank.
    lvData->AddColumn(QString(), 20, taLeftJustify, QStringLiteral("ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Projekt"), 70, taLeftJustify, QStringLiteral("Projektnummer"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Belegart"), 60, taLeftJustify, QStringLiteral("Belegart_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("OP_Nummer"), 100, taLeftJustify, QStringLiteral("OP_Nummer"), dsDataSource);
    lvData->AddColumn(QStringLiteral("OP_Datum"), 75, taLeftJustify, QStringLiteral("OP_Datum"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Konto"), 70, taLeftJustify, QStringLiteral("Konto_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Rechnung"), 90, taRightJustify, QStringLiteral("CSRechnungen"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Offen"), 90, taRightJustify, QStringLiteral("Bezahlt"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Währung"), 50, taLeftJustify, QStringLiteral("Waehrung_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Sperre"), 45, taLeftJustify, QStringLiteral("Mahnsperre"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Mahnstufe"), 60, taRightJustify, QStringLiteral("Mahnstufe"), dsDataSource);
    lvData->AddColumn(QStringLiteral("in Zahlungsvorschlag"), 110, taLeftJustify, QStringLiteral("CNurVorschlaege"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, &TfmOPHeaderEditorB::lvDataGetText);
    lvData->onGetTextColor = [this](QObject* s, TRecord* r, int col, int row, TColor& c, bool& b) {
        lvDataGetTextColor(s, r, col, row, c, b);
    };
    lvData->Loaded();

    dsDataSource->SetFilter(fiStandard);
    // The filter asks Zeigen for each record, so restrictions set after construction count as
    // well. Instances that are not a TOPHeader pass.
    fiStandard->onFilter = [this](TObject*, TObject* instance, bool& accept) {
        auto* oph = dynamic_cast<TOPHeader*>(instance);
        accept = !oph || Zeigen(*oph);
    };

    // Items are never created or removed here.
    for (QPushButton* b : {nbNeu, nbVorbild, nbLoeschen})
        b->setEnabled(false);
    for (QAction* a : {miNeu, miVorbild, miLoeschen})
        a->setEnabled(false);

    pmCommand->addSeparator();
    miOPBewegungen = pmCommand->addAction(QStringLiteral("&OP Bewegungen..."));
    miOPBewegungen->setObjectName(QStringLiteral("miOPBewegungen"));
    miOPBewegungen->setShortcut(QKeySequence(Qt::ALT | Qt::Key_B));
    // The shortcut works while the focus is in this form or one of its children. For that the
    // action must belong to the form itself, hence addAction in addition to the menu entry.
    miOPBewegungen->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(miOPBewegungen);
    ConnectGuarded(miOPBewegungen, &QAction::triggered, [this] { miOPBewegungenClick(); });
    miZahlBedStammdaten = pmCommand->addAction(QStringLiteral("Zahlungsbedingung aus Stammdaten"));
    miZahlBedStammdaten->setObjectName(QStringLiteral("miZahlBedStammdaten"));
    ConnectGuarded(miZahlBedStammdaten, &QAction::triggered, [this] { miZahlBedStammdatenClick(); });
    // Creates a menu command with its handler. An empty key sequence leaves out both the shortcut
    // and the registration with the form, as for the two internal commands.
    auto befehl = [this](const QString& text, const char* name, const QKeySequence& taste, void (TfmOPHeaderEditorB::*fn)()) {
        QAction* a = pmCommand->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!taste.isEmpty()) {
            a->setShortcut(taste);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        ConnectGuarded(a, &QAction::triggered, [this, fn] { (this->*fn)(); });
        return a;
    };
    // A plain Z without a modifier key triggers the settlement while the focus is in the form.
    miOPAusgleich = befehl(QStringLiteral("OP-Ausgleich"), "miOPAusgleich", QKeySequence(Qt::Key_Z),
                           &TfmOPHeaderEditorB::miOPAusgleichClick);
    miJournalsuche = befehl(QStringLiteral("in Journalsuche anzeigen..."), "miJournalsuche", QKeySequence(Qt::CTRL | Qt::Key_J),
                            &TfmOPHeaderEditorB::miJournalsucheClick);
    miBelegarchiv = befehl(QStringLiteral("im Belegarchiv anzeigen..."), "miBelegarchiv", QKeySequence(Qt::CTRL | Qt::Key_B),
                           &TfmOPHeaderEditorB::miBelegarchivClick);
    pmCommand->addSeparator();
    miAlleZuweisungenRueckgaengig = befehl(QStringLiteral("(INTERN) Alle Zuweisungen rückgängig"), "miAlleZuweisungenRueckgaengig",
                                           QKeySequence(), &TfmOPHeaderEditorB::miAlleZuweisungenRueckgaengigClick);
    miKursdiffLoeschen = befehl(QStringLiteral("(INTERN) Lösche Kursdiff bei offenen OP"), "miKursdiffLoeschen", QKeySequence(),
                                &TfmOPHeaderEditorB::miKursdiffLoeschenClick);
    // The internal commands start hidden; FormAdjustButtons shows them once an internal
    // administrator works on a single account.
    intern(false);
    nbStammdaten = new QPushButton(QStringLiteral("Stammdaten"), this);
    nbStammdaten->setObjectName(QStringLiteral("nbStammdaten"));
    nbStammdaten->hide();
    ConnectGuarded(nbStammdaten, &QPushButton::clicked, [this] { nbStammdatenClick(); });
    // A click on a row's document image shows the document.
    connect(lvData, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int col) {
        // ActualColumnOf translates the logical column into the one the tree shows. A missing role
        // value reads as 0, so rows without a document ignore the click. The handler then works on
        // the selected record, not on the clicked item.
        if (item && col == lvData->ActualColumnOf(oheOP_Nummer) && item->data(col, kOPEditorBildRolle).toInt() != 0)
            TApplication::Instance().Guard(this, [this] { miBelegarchivClick(); });
    });
    // The number column explains itself with the voucher's barcode, the image column with the
    // postal address of the account. For the other columns the text stays as it came in.
    lvData->onGetHintText = [this](QObject*, TRecord* instance, int col, QString& text) {
        auto* oph = dynamic_cast<TOPHeader*>(instance);
        if (!oph)
            return;
        if (col == oheOP_Nummer) {
            text = Barcode(*oph);
            return;
        }
        TBaseAdresse a;
        // The column is tested first, so that no address is read for cells that show none.
        if (col != oheBild || !OPLiesID(a, OPKontoAdresse(oph->fKonto_ID)))
            return;
        QStringList zeilen;
        // Nation, postcode and town form one line, for example D, 12345 and Bonn give "D-12345
        // Bonn". Blank lines are dropped, so an address without a third name line has no gap.
        for (const QString& z : {a.LFirmenname_1(), a.LFirmenname_2(), a.LFirmenname_3(), a.LStrasse(),
                                 a.LNation_Code().trimmed() + QLatin1Char('-') + a.LPlz().trimmed() + QLatin1Char(' ') + a.LOrt().trimmed()})
            if (!z.trimmed().isEmpty())
                zeilen << z.trimmed();
        text = zeilen.join(QLatin1Char('\n'));
    };
    resize(900, 360);
}

TfmOPHeaderEditorB::~TfmOPHeaderEditorB()
{
    // The position blocks of the list and the data source still point at the filter.
    dsDataSource->SetFilter(nullptr);
    // Closing lays the list out again, which asks this part of the form for its colours: it
    // happens here, while that part still lives.
    hide();
}

TFormClass TfmOPHeaderEditorB::GetDetailClass() { return TFormClass::Of<TfmOPHeaderEditorD>(); }

// Restricts the list to one account, or lifts the restriction on null. The record is copied, so
// the caller's object need not live on. It also decides the index range, the window title and
// whether the internal commands appear.
void TfmOPHeaderEditorB::SFuerKonto(TKonto* value)
{
    if (!value) {
        fFuerKonto.reset();
    } else {
        fFuerKonto = std::make_unique<TKonto>();
        fFuerKonto->Assign(value);
    }
    // The account column says nothing when one account is shown.
    if (fFuerKonto) {
        auto* header = lvData->headerItem();
        // The column is found by its heading, which is blanked afterwards; a further call then
        // finds nothing left to shrink.
        for (int i = 0; header && i < header->columnCount(); ++i)
            if (header->text(i) == QStringLiteral("Konto")) {
                lvData->setColumnWidth(i, 5);
                header->setText(i, QString());
            }
    }
    captionSetzen();
}

// Restricts the list to one currency, null lifts it. The currency takes no part in the index range
// and works through Zeigen alone.
void TfmOPHeaderEditorB::SFuerWEH(TWaehrung* value)
{
    if (!value) {
        fFuerWeh.reset();
        return;
    }
    fFuerWeh = std::make_unique<TWaehrung>();
    fFuerWeh->Assign(value);
}

// Leaves this one item out of the list, for a caller that picks a counterpart to it. While it is
// set, FormAdjustButtons also switches changing off.
void TfmOPHeaderEditorB::SwoHeader(TOPHeader* value)
{
    if (!value) {
        fwoHeader.reset();
        return;
    }
    fwoHeader = std::make_unique<TOPHeader>();
    fwoHeader->Assign(value);
}

// With an account the title gets its number and short text, for example "OP - Bearbeiten 10000
// Muster"; without one it falls back to the plain caption.
void TfmOPHeaderEditorB::captionSetzen()
{
    setWindowTitle(fFuerKonto ? fCaption + QLatin1Char(' ') + fFuerKonto->LKtonr() + QLatin1Char(' ') + fFuerKonto->LKurztext()
                              : fCaption);
}

// True when the index begins with Konto_ID. Only the first segment counts, because BereichSetzen
// fixes the key at its beginning. An unknown index, or one without segments or field, gives false.
bool TfmOPHeaderEditorB::kontoIndex(int keyNo)
{
    TIndex* idx = TOPHeader::StaticClass()->GetTable()->GetIndexByNo(keyNo);
    return idx && idx->GetSegmentCount() > 0 && idx->GetSegment(0)->fField
        && idx->GetSegment(0)->fField->fName.compare(QStringLiteral("Konto_ID"), Qt::CaseInsensitive) == 0;
}

// A record must pass every restriction that is set; one that is not set lets it through. The
// comparison is by ID, so the copies kept here need not be current in their other fields.
bool TfmOPHeaderEditorB::Zeigen(const TOPHeader& oph) const
{
    if (fFuerKonto && oph.fKonto_ID != fFuerKonto->fID)
        return false;
    if (fFuerWeh && oph.fWaehrung_ID != fFuerWeh->fID)
        return false;
    return !fwoHeader || oph.fID != fwoHeader->fID;
}

void TfmOPHeaderEditorB::AdjustKeyFilter(int keyNo) { BereichNeu(keyNo); }

// Narrows the range on the index by account or, without one, by account kind. If the index fits
// neither, no range is set: the account is then still held by Zeigen, whereas the kind is not
// tested there and works through this range alone.
void TfmOPHeaderEditorB::BereichSetzen(int keyNo)
{
    TTable* t = TOPHeader::StaticClass()->GetTable();
    TIndex* idx = t->GetIndexByNo(keyNo);
    const bool mitKonto = fFuerKonto && kontoIndex(keyNo);
    // An account takes precedence over the kind. The value 255 switches the kind off, and only
    // indices 1 to 3 begin with it.
    const bool mitKontoart = !mitKonto && !fFuerKonto && fuerKontoArt != 255 && opHeaderEditorKontoartIndex(keyNo);
    if (!idx || (!mitKonto && !mitKontoart))
        return;
    FesterBereich(t, keyNo, [&](TKeyBuffer& kb) {
        if (mitKonto) {
            AddLongintKeySegment(kb, int32_t(fFuerKonto->fID));
        } else {
            // The key holds the stored ID of the account kind, not the enumeration value. The
            // setter of a scratch record does the conversion.
            TBaseOPHeader probe;
            probe.SKontoart_Nr(TKontoart(fuerKontoArt));
            AddLongintKeySegment(kb, probe.fKontoart_ID);
        }
    });
}

// Offers the indices that begin with the account. What the base class already skips stays skipped.
void TfmOPHeaderEditorB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    skip = skip || !kontoIndex(keyNo);
    isDefault = keyNo == fStartIndex;
}

int TfmOPHeaderEditorB::ShowModalEx(const QRect& rect, bool byKey, bool covered)
{
    // Key 0 counts as not chosen yet and is replaced by the start index; a key set by the caller
    // stays. The range has to be fixed for that key before the base class shows the form.
    if (GetKeyNo() == 0)
        SetKeyNo(int8_t(fStartIndex));
    AdjustKeyFilter(GetKeyNo());
    return TFormFixedKeyBrowse::ShowModalEx(rect, byKey, covered);
}

void TfmOPHeaderEditorB::FormShow()
{
    // The same fallback as in ShowModalEx, for a form that is shown without passing through it.
    if (GetKeyNo() == 0)
        SetKeyNo(int8_t(fStartIndex));
    TFormFixedKeyBrowse::FormShow();
    lvData->setFocus();
}

void TfmOPHeaderEditorB::FormAdjustButtons(QObject* sender)
{
    // The base class goes first, so that its settings do not undo the ones made below.
    TFormCustomBrowse::FormAdjustButtons(sender);
    for (QPushButton* b : {nbNeu, nbVorbild, nbLoeschen})
        b->setEnabled(false);
    for (QAction* a : {miNeu, miVorbild, miLoeschen})
        a->setEnabled(false);
    // Changing an item is only for the full list: a left-out item means a picking caller.
    if (fwoHeader) {
        // This branch only switches off. Without a left-out item the decision of the base class
        // stands.
        nbAendern->setEnabled(false);
        miAendern->setEnabled(false);
    }
    // These commands need a selected record; an action that is null is passed over.
    for (QAction* a : {miZahlBedStammdaten, miOPBewegungen, miOPAusgleich, miJournalsuche})
        if (a)
            a->setEnabled(ValidSelection());
    if (miBelegarchiv) {
        TOPHeader* sel = Selektiert();
        // Needs a selected item, a viewer behind the hook and a voucher with a barcode. Finding
        // the barcode reads several records.
        miBelegarchiv->setEnabled(sel && OPAusgleichDokumentAnzeigen && !Barcode(*sel).isEmpty());
    }
    // Both conditions are required, since the internal commands work through all items of the
    // restricted account.
    intern(InternerAdmin && fFuerKonto);
}

// Visibility and enabled state change together. The commands test the same conditions again when
// they run.
void TfmOPHeaderEditorB::intern(bool an)
{
    for (QAction* a : {miAlleZuweisungenRueckgaengig, miKursdiffLoeschen})
        if (a) {
            a->setVisible(an);
            a->setEnabled(an);
        }
}

// The selected record as TOPHeader, or null when there is no valid selection. The caller does not
// own the pointer; commands that need a current record read it again by its ID.
TOPHeader* TfmOPHeaderEditorB::Selektiert()
{
    auto* sel = dynamic_cast<TOPHeader*>(lvData->GetSelectedRec());
    return sel && ValidSelection() ? sel : nullptr;
}

// Empty when the item has no origin voucher or when the voucher's external ID is blank, so callers
// need a single test.
QString TfmOPHeaderEditorB::Barcode(const TOPHeader& oph)
{
    TBaseJournalHeader jh;
    return Ursprungsbeleg(oph, jh) ? jh.LExterneUID().trimmed() : QString();
}

// Follows the chain from the item to its origin movement, from there to the account movement and
// on to the journal header. The first missing link ends it with false, so jh may be used only
// after true.
bool TfmOPHeaderEditorB::Ursprungsbeleg(const TOPHeader& oph, TBaseJournalHeader& jh)
{
    // The voucher of the item's origin movement.
    TOPHeader kopie;
    // LEntstehung is called on a copy, as the item itself is const. The movement it returns is
    // used while that copy still lives.
    kopie.Assign(const_cast<TOPHeader*>(&oph));
    TOPBewegung* b = kopie.LEntstehung();
    TBaseKontoBewegung kb;
    return b && b->fKontoBew_ID != 0 && OPLiesID(kb, b->fKontoBew_ID) && OPLiesID(jh, kb.fJouHead_ID);
}

void TfmOPHeaderEditorB::lvDataGetText(QObject*, void* instance, int col, QString& text)
{
    // The pointer arrives untyped, so it is taken as TRecord first; only then can dynamic_cast
    // check the real class.
    auto* oph = dynamic_cast<TOPHeader*>(static_cast<TRecord*>(instance));
    if (!oph)
        return;
    switch (col) {
    case oheBild:
        // Without this the cell would show the ID the column is bound to.
        text.clear();
        break;
    case oheProjekt:
        text = oph->LProjektnummer();
        break;
    case oheBelegart: {
        TBaseBelegart ba;
        // When the referenced record cannot be read the cell stays empty instead of showing a bare
        // ID. The account and currency columns do the same.
        text = OPLiesID(ba, oph->fBelegart_ID) ? ba.LBezeichnung() : QString();
        break;
    }
    case oheOP_Nummer:
        text = oph->LOP_Nummer();
        // The comparison needs the plain number, so the mark comes after it: a search for 4711
        // shows "4711 <<".
        if (!SuchOPNummer.isEmpty() && text == SuchOPNummer)
            text += QStringLiteral(" <<");
        // Drawing the number also sets the icon of the row, because this is the moment when the
        // list's current data row is the one being written.
        bildSetzen(*oph);
        break;
    case oheOP_Datum:
        text = opHeaderEditorDatum(oph->LOP_Datum());
        break;
    case oheKonto: {
        TKonto k;
        text = OPLiesID(k, oph->fKonto_ID) ? k.LKtonr() : QString();
        if (fBuchenVariante && !text.isEmpty())
            text += QLatin1Char(' ') + k.LKurztext();
        break;
    }
    case oheRechnung: {
        const TbetragRec* b = oph->LSummeRechnungen();
        text = b ? BetragString(b->LBetragPrimaer()) : QString();
        break;
    }
    case oheOffen: {
        const TbetragRec* b = oph->LSummeOffen();
        text = b ? BetragString(b->LBetragPrimaer()) : QString();
        // Open amounts with instalments are put in brackets, so 120,00 becomes R(120,00).
        if (opHeaderEditorHatRaten(oph->fID))
            text = QStringLiteral("R(") + text + QStringLiteral(")");
        break;
    }
    case oheWaehrung: {
        TBaseWaehrung w;
        text = OPLiesID(w, oph->fWaehrung_ID) ? w.LBezeichnung() : QString();
        break;
    }
    case oheSperre:
        text = opHeaderEditorSperre(oph->LMahnsperre_Nr());
        break;
    case oheMahnstufe:
        text = QString::number(oph->fMahnstufe);
        break;
    case oheZahlungsvorschlag: {
        TOPBewegung* b = oph->LOP_Bewegungen_Zahlungsstatus();
        // The movement must have been read successfully and belong to this item before its payment
        // status says anything about it.
        const bool imVorschlag = b && b->GetPB()->status() == 0 && b->fOPHeader_ID == oph->fID
                              && b->LZahlungsstatus_Nr() == zsVorschlag;
        text = imVorschlag ? QStringLiteral("*") : QString();
        break;
    }
    default:
        break;
    }
}

// The image code of a row: 0 for no document or no viewer, 2 for a document the user may open, 3
// for one he may not.
int TfmOPHeaderEditorB::Bild(const TOPHeader& oph)
{
    TBaseJournalHeader jh;
    if (!OPAusgleichDokumentAnzeigen || !Ursprungsbeleg(oph, jh) || jh.LExterneUID().trimmed().isEmpty())
        return 0;
    return DarfSehen(jh) ? 2 : 3;
}

// True when there is no current user, when the user has the archive flag, or when he booked the
// voucher himself.
bool TfmOPHeaderEditorB::DarfSehen(const TBaseJournalHeader& jh)
{
    TSBenutzer* ich = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    return !ich || ich->fBelegarchiv || jh.fBenutzer_ID == ich->fID;
}

void TfmOPHeaderEditorB::bildSetzen(const TOPHeader& oph)
{
    // The cell being written is the scroll's current data row; its item may not exist yet.
    const int row = lvData->Scroll() ? lvData->Scroll()->DataRow() : 0;
    if (row <= 0)
        return;
    // Data rows count from one, items from zero. If row 3 is written while one item exists, two
    // are added and item 2 gets the icon.
    while (lvData->ItemCount() < row)
        lvData->addTopLevelItem(new QTreeWidgetItem());
    const int col = lvData->ActualColumnOf(oheOP_Nummer);
    const int bild = Bild(oph);
    QTreeWidgetItem* item = lvData->Item(row - 1);
    item->setData(col, kOPEditorBildRolle, bild);
    // The empty icon is set explicitly, since the row may still carry the image of a record shown
    // there before.
    item->setIcon(col, bild == 0 ? QIcon() : QWidget::style()->standardIcon(bild == 2 ? QStyle::SP_FileIcon : QStyle::SP_BrowserStop));
}

void TfmOPHeaderEditorB::lvDataGetTextColor(QObject*, TRecord* instance, int col, int, TColor& color, bool&)
{
    auto* oph = dynamic_cast<TOPHeader*>(instance);
    // The rows whose voucher has a document are blue where the document shows.
    if (oph && (col == oheBelegart || col == oheOP_Nummer) && Bild(*oph) != 0)
        color = TColor(0xFF0000);
    // Comes after the blue, so a search hit stays green even when its voucher has a document.
    if (oph && col == oheOP_Nummer && !SuchOPNummer.isEmpty() && oph->LOP_Nummer() == SuchOPNummer)
        color = TColor(0x8000);
}

// Takes the payment terms of the customer or supplier into the marked items or, if none is marked,
// into the selected one.
void TfmOPHeaderEditorB::miZahlBedStammdatenClick()
{
    std::vector<int32_t> ids;
    if (lvData->HasMarkers() && lvData->LMarkers()->GetCount() > 0) {
        auto en = lvData->LMarkers()->GetEnumerator();
        while (en->MoveNext())
            if (auto* r = dynamic_cast<TOPHeader*>(en->GetCurrent()))
                ids.push_back(r->fID);
    } else if (auto* sel = dynamic_cast<TOPHeader*>(lvData->GetSelectedRec()); sel && ValidSelection()) {
        ids.push_back(sel->fID);
    }
    for (int32_t id : ids) {
        // Each item has its own transaction. A return leaves just this step, so an item that
        // cannot be handled is passed over and the rest still follow.
        RunInTransaction([&] {
            TOPHeader oph;
            // Read again by ID, so that the update starts from the stored record and not from the
            // copy in the list.
            if (!OPLiesID(oph, id))
                return;
            TBaseKonto konto;
            TBaseKunde kunde;
            TBaseLieferant lieferant;
            TBaseZahlungsbedingung zb;
            if (!OPLiesID(konto, oph.fKonto_ID))
                return;
            // Stays false for accounts that are neither customer nor supplier, and when a link to
            // the terms is missing. The item then keeps its terms.
            bool gefunden = false;
            if (konto.LKontoart_Nr() == kaKundenkonto)
                gefunden = OPLiesID(kunde, konto.fKunde_Adresse_ID) && OPLiesID(zb, kunde.fZahlungsbed_ID);
            else if (konto.LKontoart_Nr() == kaLieferantenkonto)
                gefunden = OPLiesID(lieferant, konto.fLieferant_Adresse_ID) && OPLiesID(zb, lieferant.fZahlungsbed_ID);
            if (!gefunden)
                return;
            // The terms count their days from the item's own value date, which stays.
            TOPHeader neu;
            // The terms are worked out on a scratch copy, from which the five fields below are
            // taken over. Whatever else CopyZahlBedInfoFromZB sets does not reach the item.
            neu.Assign(&oph);
            TOPHeader::CopyZahlBedInfoFromZB(zb, neu);
            oph.fSkontotage_1 = neu.fSkontotage_1;
            oph.fSkontoprozent_1 = Currency(neu.fSkontoprozent_1);
            oph.fSkontotage_2 = neu.fSkontotage_2;
            oph.fSkontoprozent_2 = Currency(neu.fSkontoprozent_2);
            oph.fNettotage = neu.fNettotage;
            oph.GetPB()->Update();
        });
    }
    RefreshData();
}

void TfmOPHeaderEditorB::miOPBewegungenClick()
{
    auto* sel = dynamic_cast<TOPHeader*>(lvData->GetSelectedRec());
    TOPHeader oph;
    if (!sel || !ValidSelection() || !OPLiesID(oph, sel->fID))
        return;
    // The dialog gets the address of oph, which is declared before it and therefore outlives it.
    std::unique_ptr<TfmOPBewegungB> b(TFormBase::CreateForm<TfmOPBewegungB>());
    b->SetFuerOPHeader(&oph);
    b->ShowModal();
    RefreshData();
}

void TfmOPHeaderEditorB::miOPAusgleichClick()
{
    TOPHeader* sel = Selektiert();
    TOPHeader oph;
    if (!sel || !OPLiesID(oph, sel->fID))
        return;
    TfmOPHeaderEditorD::OP_Ausgleich(oph);
    // The settlement may have changed the item, so the list is read again before the journal is
    // told, if a journal hook is set.
    RefreshData();
    if (OPEditorJournalAktualisieren)
        OPEditorJournalAktualisieren();
}

void TfmOPHeaderEditorB::miJournalsucheClick()
{
    TOPHeader* sel = Selektiert();
    if (!sel)
        return;
    // Checked after the selection, so the message appears only when there is an item to search
    // for.
    if (!OPBewegungJournalsuche)
        throw Exception(QStringLiteral("Die Journalsuche ist in dieser Version noch nicht verfügbar."));
    OPBewegungJournalsuche(sel->fID);
    RefreshData();
}

void TfmOPHeaderEditorB::miBelegarchivClick()
{
    TOPHeader* sel = Selektiert();
    TBaseJournalHeader jh;
    // Uses Ursprungsbeleg rather than Barcode because the journal header is needed again below for
    // the permission check.
    const QString barcode = sel && Ursprungsbeleg(*sel, jh) ? jh.LExterneUID().trimmed() : QString();
    if (barcode.isEmpty() || !OPAusgleichDokumentAnzeigen)
        return;
    // Documents booked by others only for users who may see them.
    if (!DarfSehen(jh)) {
        VtlMessageDlg(QStringLiteral("Sie sind nicht berechtigt Belege anzusehen, die von anderen Benutzern verbucht wurden."),
                      mtInformation, mbOKOnly, 0);
        return;
    }
    OPAusgleichDokumentAnzeigen(barcode);
}

void TfmOPHeaderEditorB::nbStammdatenClick()
{
    TOPHeader* sel = Selektiert();
    // An address ID of 0 covers both no selection and an account without an address; nothing
    // happens then.
    const int32_t adresse = sel ? OPKontoAdresse(sel->fKonto_ID) : 0;
    if (adresse == 0)
        return;
    if (!OPEditorAdresseAendern)
        throw Exception(QStringLiteral("Die Adressverwaltung ist in dieser Version noch nicht verfügbar."));
    OPEditorAdresseAendern(adresse);
}

namespace {

// The ids of the items of an account.
std::vector<int32_t> opEditorKontoOPs(int32_t kontoID, bool nurOffene)
{
    std::vector<int32_t> ids;
    TBaseOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
        if (o.fKonto_ID == kontoID && (!nurOffene || !o.fBezahlt))
            ids.push_back(o.fID);
    return ids;
}

std::vector<int32_t> opEditorBewegungen(int32_t ophID)
{
    std::vector<int32_t> ids;
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    // Zeros in the other key parts start at the beginning of the item's movements. The loop ends
    // with the first record of another item.
    b.SetKeyKonto(ophID, 0, 0);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == ophID; b.GetPB()->Next())
        ids.push_back(b.fID);
    return ids;
}

} // namespace

// Recomputes the paid state of the account's items. It needs fFuerKonto, which both callers have
// checked. Paid items are included, since a removed assignment can open them again, and a record
// is written only if UpdateBezahlt reports true.
void TfmOPHeaderEditorB::bezahltNeu()
{
    for (int32_t id : opEditorKontoOPs(fFuerKonto->fID, false))
        RunInTransaction([&] {
            TOPHeader oph;
            if (OPLiesID(oph, id) && oph.UpdateBezahlt(true, false))
                oph.GetPB()->Update();
        });
}

void TfmOPHeaderEditorB::miAlleZuweisungenRueckgaengigClick()
{
    if (!InternerAdmin || !fFuerKonto)
        return;
    TWaitScope warten;
    int n = 0;
    auto zaehlen = [&] {
        ++n;
        WaitIndicator().Info(n, QStringLiteral("Teil1 ") + QString::number(n));
    };
    // Reads the movement by its ID at the moment it is handled, because an undo before it may have
    // changed or removed it. Movements without a rebooking link in either direction are left
    // alone, as are those the given test rejects.
    auto undo = [&](int32_t movID, const std::function<bool(TOPBewegung&)>& passt) {
        TOPBewegung mov;
        if (!OPLiesID(mov, movID) || (mov.fUmbuchungs_OPBew_ID == 0 && !mov.LUmgebucht_OP_Bewegung()) || !passt(mov))
            return;
        zaehlen();
        TfmOPBewegungB::ZuweisungUndo(mov, false);
    };
    // Rebookings whose euro amount does not match the fixed rate of the changeover.
    for (int32_t oph : opEditorKontoOPs(fFuerKonto->fID, false))
        for (int32_t id : opEditorBewegungen(oph))
            undo(id, [](TOPBewegung& m) {
                TBaseWaehrung w;
                const double betrag = Currency(m.fBetrag).ToDouble(), fremd = Currency(m.fBetrag_Fremd).ToDouble();
                // Both amounts are tested for zero first, as betrag is the divisor below.
                return betrag != 0 && fremd != 0 && OPLiesID(w, m.fWaehrung_1_ID) && w.LBezeichnung().trimmed() == QStringLiteral("EUR")
                    && std::fabs(fremd / betrag - 0.62) > 1;
            });
    // The second pass is limited to items not marked as paid, but undoes each of their linked
    // movements whatever the amounts.
    for (int32_t oph : opEditorKontoOPs(fFuerKonto->fID, true))
        for (int32_t id : opEditorBewegungen(oph))
            undo(id, [](TOPBewegung&) { return true; });
    // Runs after both passes, when the assignments that decide about paid and open are final.
    bezahltNeu();
    RefreshData();
}

// Removes exchange difference bookings from the account's open items, together with their journal
// lines. It needs a current booking year, whose first day limits how far back it reaches.
void TfmOPHeaderEditorB::miKursdiffLoeschenClick()
{
    if (!InternerAdmin || !fFuerKonto || !AktBuchungsJahr)
        return;
    const TDateTime ab = AktBuchungsJahr->LVon_Datum();
    FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("Kursdiff-Löschen"), [&] {
        for (int32_t oph : opEditorKontoOPs(fFuerKonto->fID, true))
            for (int32_t id : opEditorBewegungen(oph)) {
                TBaseOPBewegung b;
                TBaseKontoBewegung kb;
                TJournalZeile zeile;
                TBaseJournalHeader kopf;
                // A voucher dated exactly on the first day of the year is included. An ID
                // collected earlier may be gone with a line already removed; its read then fails
                // and it is skipped.
                if (!OPLiesID(b, id) || b.LBuchvorgang_Nr() != bvKursdifferenz || b.LBelegdatum().Value() < ab.Value()
                    || !OPLiesID(kb, b.fKontoBew_ID) || !OPLiesID(zeile, kb.fJouZeile_ID))
                    continue;
                // Logged before the removal, while the line and its header can still be read.
                ProtokollLogMeldung(zeile.IdText() + QStringLiteral(" _ ") + (OPLiesID(kopf, kb.fJouHead_ID) ? kopf.IdText() : QString()));
                // One transaction per journal line, so that the line and its movements go together
                // or not at all.
                RunInTransaction([&] {
                    // The line's movements go first, each with what hangs on it.
                    std::vector<int32_t> bewegungen;
                    TBaseKontoBewegung m;
                    m.GetPB()->SetStatusFilter({4, 9});
                    m.SetKeyRJournal_Zeile(zeile.fID);
                    // The IDs are gathered before anything is removed, because removing records
                    // while reading along the same key would disturb the position.
                    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouZeile_ID == zeile.fID; m.GetPB()->Next())
                        bewegungen.push_back(int32_t(m.fID));
                    for (int32_t mid : bewegungen) {
                        // The item's movements that name it go before it, or its relations refuse.
                        std::vector<int32_t> opBew;
                        TBaseOPBewegung ob;
                        ob.GetPB()->SetStatusFilter({4, 9});
                        // Key of item and account movement, so the loop meets just those movements
                        // of this item that refer to mid.
                        ob.SetKeyKonto(oph, mid, 0);
                        for (ob.GetPB()->Get(9); ob.GetPB()->status() == 0 && ob.fOPHeader_ID == oph && ob.fKontoBew_ID == mid;
                             ob.GetPB()->Next())
                            opBew.push_back(int32_t(ob.fID));
                        for (int32_t obID : opBew) {
                            TOPBewegung weg;
                            if (OPLiesID(weg, obID))
                                weg.GetPB()->Remove();
                        }
                        // The concrete class is supplied at run time by JournalBewegungKlasse. The
                        // object is created here and owned by the unique_ptr. Curr fetches the
                        // record for the ID before Remove deletes it.
                        std::unique_ptr<TBaseKontoBewegung> r(static_cast<TBaseKontoBewegung*>(JournalBewegungKlasse()->Create()));
                        r->SetKeyID(mid);
                        r->GetPB()->Curr();
                        r->GetPB()->Remove();
                    }
                    // The line goes last, after the movements that refer to it by fJouZeile_ID.
                    TJournalZeile z;
                    if (OPLiesID(z, zeile.fID))
                        z.GetPB()->Remove();
                });
            }
        // Once after all removals, still within the logged run.
        bezahltNeu();
    });
    RefreshData();
}

// The base constructor has already set everything up, so the values here replace its own. With the
// changed start index, ShowModalEx and FormShow open the list by item number when no key was
// chosen.
TfmOPHeaderEditorBuchenB::TfmOPHeaderEditorBuchenB(QWidget* owner) : TfmOPHeaderEditorB(owner)
{
    setObjectName(QStringLiteral("fmOPHeaderEditorBuchenB"));
    lvData->setObjectName(QStringLiteral("lvOPHeaderEditorBuchen"));
    fBuchenVariante = true;
    fStartIndex = kOPHeaderEditorNummerIndex;
}

void TfmOPHeaderEditorBuchenB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    // Calls TFormCustomBrowse directly, past the parent's version, whose test would skip indices
    // that do not begin with the account.
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    // Restricted to one account, the account's items by number are offered as well.
    skip = skip || (keyNo != kOPHeaderEditorNummerIndex && !(fuerKonto() && keyNo == kOPHeaderEditorKontoNummerIndex));
    // The number index stays the default even when the account's own number index is offered
    // beside it.
    isDefault = keyNo == kOPHeaderEditorNummerIndex;
}
