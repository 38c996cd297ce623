/*
 * Lists the ledger movements of one account, and in a derived form a fixed set of movements given
 * by id. The caller sets the account, an optional date range and a preselected movement first;
 * FormShow then turns them into the caption, the key range and the start position. The key range
 * limits which rows are read, and the list's callbacks compute texts, colours, icons and hints
 * from the journal header, journal line and amount records behind each row. Menu commands read the
 * selected movement afresh by id, pass it to another form or change it, and mostly read the list
 * again afterwards. The derived form replaces the database reads with a record set held in memory,
 * which has to be refilled before each refresh.
 */
#include "app/kore/FKontoBewegungB.h"

#include "app/booking/FJournalSucheD.h"
#include "app/kore/FKoreJournalD.h"
#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/FJournalZeileD.h"
#include "app/masterdata/FLieferantB.h"
#include "app/masterdata/FOenbKontoeinstellung.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/masterdata/FSachkontoD.h"
#include "app/services/Taetigkeit.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandantCustomKL.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VOZeraMgr.h"
#include "plugins/actions/ActionMgr.h"

#include "base/forms/Application.h"
#include "base/forms/FormBaseUtils.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccRecordSet.h"
#include "base/utils/MinMax.h"
#include "base/values/SysFormat.h"

#include <QtCore/QDate>
#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>

#include <limits>

namespace {

// The account key: account, document date, document number, voucher, id.
constexpr int kKontoKey = 1;

// The values are column numbers and have to follow the order of the AddColumn calls in the
// constructor; the text, hint, colour and icon callbacks as well as the click filter compare
// against them.
enum KontoBewegungBSpalte { kbsBelegdatum, kbsBelegart, kbsBelegnummer, kbsKore, kbsBuchungstext, kbsGgKto, kbsSteuer, kbsSoll,
                            kbsHaben, kbsWaehrung };

// Trims before it cuts, so leading blanks do not use up the 20 characters.
QString bis20(const QString& s) { return s.trimmed().left(20); }

// Builds "code name" for a master record of class R, for example "100 Verwaltung" from code 100.
// KoreHint uses it for each cost dimension.
template <class R>
QString codeText(int32_t id)
{
    R r;
    // Id 0 stands for no reference. It and a failed read both give an empty text, so the hint then
    // shows the bare label.
    if (id == 0 || !OPLiesID(r, id))
        return QString();
    return r.LCode().trimmed() + u' ' + bis20(r.LBezeichnung());
}

// The archive id of a movement's voucher (empty: none), with the user who booked it.
QString archivBeleg(const TRecord* rec, int32_t* benutzerID = nullptr)
{
    // The cast also yields null for a null record, so callers may pass a selection that does not
    // exist.
    auto* kb = dynamic_cast<const TBaseKontoBewegung*>(rec);
    TJournalHeader jh;
    // On this exit benutzerID keeps its old value, which is why the callers preset it to 0.
    if (!kb || !OPLiesID(jh, kb->fJouHead_ID))
        return QString();
    // Filled as soon as the header is found, even when the archive id turns out to be empty.
    if (benutzerID)
        *benutzerID = jh.fBenutzer_ID;
    return jh.LExterneUID().trimmed();
}

// Either archive is enough for the mark in the row, whereas the menu command is shown by
// glbBelegArchivAktiv alone.
bool archivAktiv() { return glbBelegArchivAktiv || glbVOZeraMgr().Aktiv(); }

// A press on the archive mark of a row shows the document; a double click there does nothing else.
class TKontoBewegungArchivKlick : public QObject {
public:
    TKontoBewegungArchivKlick(TMkCListView* lv, QObject* parent) : QObject(parent), fLv(lv) { }

protected:
    // Returning false hands the event on to the list, returning true consumes it. Only left-button
    // events inside the mark's area are consumed, so selecting rows elsewhere works as usual.
    bool eventFilter(QObject*, QEvent* event) override
    {
        const bool druck = event->type() == QEvent::MouseButtonPress;
        if (!druck && event->type() != QEvent::MouseButtonDblClick)
            return false;
        auto* me = static_cast<QMouseEvent*>(event);
        // The mark sits at the start of the date column, wherever the user moved that column.
        const int spalte = fLv->ActualColumnOf(kbsBelegdatum);
        // Without a left click or a valid column the item stays null, and the next test passes the
        // event on.
        QTreeWidgetItem* item = me->button() == Qt::LeftButton && spalte >= 0 ? fLv->itemAt(me->position().toPoint()) : nullptr;
        // The icon itself decides whether there is something to click, so the hit test agrees with
        // what the user sees.
        if (!item || item->icon(spalte).isNull())
            return false;
        // The section position is relative to the viewport, as the mouse position is, so
        // horizontal scrolling is already accounted for.
        const int links = fLv->header()->sectionViewportPosition(spalte);
        // The hit area is the small icon plus 8 pixels, but no wider than the column. With a 16
        // pixel icon and the column starting at 30, x from 30 up to but not including 54 counts.
        const int breite = std::min(fLv->style()->pixelMetric(QStyle::PM_SmallIconSize) + 8, fLv->columnWidth(spalte));
        if (me->position().x() < links || me->position().x() >= links + breite)
            return false;
        // A double click follows a press that has already opened the document, so it is only
        // swallowed here.
        if (druck)
            TApplication::Instance().Guard(fLv, [this, item] {
                // The press is consumed and would not select the row by itself; GetSelectedRec
                // below needs the clicked row to be current.
                fLv->setCurrentItem(item);
                int32_t benutzer = 0;
                const QString uid = archivBeleg(fLv->GetSelectedRec(), &benutzer);
                if (!uid.isEmpty())
                    BelegarchivAnzeigen(uid, benutzer);
            });
        return true;
    }

private:
    TMkCListView* fLv;
};

// Raises the activity service's message when someone (this session too) holds the booking lock.
void sperrePruefen(int32_t id, const QString& text)
{
    TTaetigkeitHelper sperre(false, taBuchen, nullptr, id);
    sperre.fBenutzerUnabhaengig = false;
    TTaetigkeitRecPtr rec = sperre.GetLockedRec();
    // No lock record, or one flagged fCrash, lets the caller go on. Otherwise the exception ends
    // the calling command before its form opens.
    if (!rec || sperre.fCrash)
        return;
    throw EBenutzerTaetigkeitException(text + QStringLiteral("\r\n") + rec->LAny_Text());
}

} // namespace

// One flag for the whole process, handed out by reference so that callers can assign to it. It
// affects the row filter, the key range and the caption of each list that is open, at its next
// evaluation.
bool& TfmKontoBewegungB::NachUVAMonatFiltern()
{
    static bool filtern = false;
    return filtern;
}

// Holds the function that opens an address's master data, given the address id and the parent
// widget. It starts out empty, and nbStammdatenClick raises a message as long as it is.
std::function<void(int32_t, QWidget*)>& TfmKontoBewegungB::AdresseStammdaten()
{
    static std::function<void(int32_t, QWidget*)> hook;
    return hook;
}

TfmKontoBewegungB::TfmKontoBewegungB(QWidget* owner) : TfmKontoBewegungB(owner, false) { }

// The flag custom selects the record class, the object name and the heading of the account column.
// Both dates start at their extreme values, which mitBereich reads as "no range given".
TfmKontoBewegungB::TfmKontoBewegungB(QWidget* owner, bool custom)
    : TFormCustomBrowse(owner), VonBelegDatum(MinDateTime), BisBelegDatum(MaxDateTime), fCustom(custom)
{
    setObjectName(custom ? QStringLiteral("fmGKontoBewegungBCustom") : QStringLiteral("fmKontoBewegungB"));
    setWindowTitle(QStringLiteral("Kontobewegungen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(custom ? TKontobewegungCust::StaticClass() : TKontoBewegung::StaticClass());
    // Several columns name the ID or a foreign key as their field, because lvDataGetText supplies
    // the text that is really shown.
    lvData->AddColumn(QStringLiteral("Bel. Datum"), 110, taLeftJustify, QStringLiteral("Belegdatum"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bel. Art"), 35, taLeftJustify, QStringLiteral("JouHead_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bel. Nummer"), 72, taLeftJustify, QStringLiteral("Belegnummer_Alt"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Kore"), 20, taLeftJustify, QStringLiteral("ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Buchungstext"), 230, taLeftJustify, QStringLiteral("JouZeile_ID"), dsDataSource);
    lvData->AddColumn(custom ? QStringLiteral("Kto") : QStringLiteral("ggKto"), 70, taLeftJustify, QStringLiteral("ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Steuer"), 90, taLeftJustify, QStringLiteral("UVA_Detail_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Soll"), 80, taRightJustify, QStringLiteral("ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Haben"), 80, taRightJustify, QStringLiteral("ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Währung"), 50, taLeftJustify, QStringLiteral("Waehrung_1_ID"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, &TfmKontoBewegungB::lvDataGetText);
    // The "Kore" column's hint names the account and every cost movement.
    lvData->ShowHint = true;
    // The row may be of a base class, so it goes through alsBewegung first. A voucher number
    // without an archive id leaves the text as it came in.
    lvData->onGetHintText = [this](QObject*, TRecord* rec, int col, QString& text) {
        TKonto konto;
        TKontoBewegung* kb = alsBewegung(rec);
        if (kb && col == kbsKore)
            text = KoreHint(*kb);
        else if (fCustom && col == kbsGgKto && kb && OPLiesID(konto, kb->fKonto_ID))
            text = konto.LKurztext().trimmed();
        else if (col == kbsBelegnummer)
            if (const QString uid = archivBeleg(rec); !uid.isEmpty())
                text = uid;
    };
    // A voucher with a document in the archive: its number in blue, and the archive's mark in
    // front of the row while an archive is active.
    lvData->onGetTextColor = [](QObject*, TRecord* rec, int col, int, TColor& color, bool&) {
        if (col == kbsBelegnummer && !archivBeleg(rec).isEmpty())
            color = clBlue;
    };
    lvData->onGetCellIcon = [](TRecord* rec, int col) {
        int32_t benutzer = 0;
        // The column is tested first, so the journal header is read for the date column only.
        // archivBeleg also has to run before the return below, since it fills in the user whose
        // documents the icon's access check is about.
        if (col != kbsBelegdatum || !archivAktiv() || archivBeleg(rec, &benutzer).isEmpty())
            return QIcon();
        return BelegarchivIcon(BelegarchivDarfSehen(benutzer));
    };
    // Mouse events of a scrolling view arrive at its viewport, so the filter sits there. The form
    // is the filter's parent and deletes it.
    lvData->viewport()->installEventFilter(new TKontoBewegungArchivKlick(lvData, this));
    lvData->Loaded();
    // An account of a large book: the scroll bar shows start, middle and end instead of the
    // engine's position, which counts every key before the row.
    lvData->SetSimpleScrollbar(true);

    // No detail form: the record commands stay off.
    DatensatzBefehleVerbergen();
    nbStammdaten = new QPushButton(QStringLiteral("Stammdaten"), pnButtons);
    nbStammdaten->setObjectName(QStringLiteral("nbStammdaten"));
    QFont f = nbStammdaten->font();
    f.setBold(true);
    nbStammdaten->setFont(f);
    // FormShow enables the button once an account is set.
    nbStammdaten->setEnabled(false);
    if (pnButtons->layout())
        pnButtons->layout()->addWidget(nbStammdaten);
    ConnectGuarded(nbStammdaten, &QPushButton::clicked, [this] { nbStammdatenClick(); });
    cbAlleBuchungen = new QCheckBox(QStringLiteral("Alle Buchungen"), pnButtons);
    cbAlleBuchungen->setObjectName(QStringLiteral("cbAlleBuchungen"));
    if (pnButtons->layout())
        pnButtons->layout()->addWidget(cbAlleBuchungen);
    ConnectGuarded(cbAlleBuchungen, &QCheckBox::clicked, [this] { cbAlleBuchungenClick(); });

    pmCommand->addSeparator();
    // Creates one menu command. Adding the action to the form as well, with the WidgetWithChildren
    // context, makes its shortcut work whenever the focus is inside this form, and keeps it from
    // firing for other windows.
    auto item = [&](const char* name, const QString& caption, const QKeySequence& key, void (TfmKontoBewegungB::*fn)()) {
        QAction* a = pmCommand->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        ConnectGuarded(a, &QAction::triggered, [this, fn] { (this->*fn)(); });
        return a;
    };
    miBuchungsdatenAendern = item("miBuchungsdatenAendern", QStringLiteral("&Buchungsdaten ändern..."), QKeySequence(Qt::ALT | Qt::Key_B),
                                  &TfmKontoBewegungB::miBuchungsdatenAendernClick);
    // The key right of L on a German keyboard.
    miOeNB = item("miOeNB", QStringLiteral("OeNB Dienstleistungsverkehr ändern..."), QKeySequence(Qt::ALT | Qt::Key_Odiaeresis),
                  &TfmKontoBewegungB::miOeNBClick);
    miKeinAnlagegut = item("miKeinAnlagegut", QStringLiteral("kein Anlagegut anlegen"), QKeySequence(),
                           &TfmKontoBewegungB::miKeinAnlagegutClick);
    // The tick only displays the stored flag: FormAdjustButtons sets it from the selected record,
    // and a click flips the value in the database.
    miKeinAnlagegut->setCheckable(true);
    miBelegarchiv = item("miBelegarchiv", QStringLiteral("im Belegarchiv anzeigen..."), QKeySequence(Qt::CTRL | Qt::Key_B),
                         &TfmKontoBewegungB::miBelegarchivClick);
    // Stays hidden until FormAdjustButtons finds the archive active.
    miBelegarchiv->setVisible(false);
    miKostenrechnung = item("miKostenrechnung", QStringLiteral("Kostenrechnung bearbeiten..."), QKeySequence(Qt::CTRL | Qt::Key_K),
                            &TfmKontoBewegungB::miKostenrechnungClick);
    miJournalsuche = item("miJournalsuche", QStringLiteral("in Journalsuche anzeigen..."), QKeySequence(Qt::CTRL | Qt::Key_J),
                          &TfmKontoBewegungB::miJournalsucheClick);
    // Only with the VAT-month filter and "Alle Buchungen" unticked: the movements whose VAT
    // period lies in the months of the range.
    fiStandard->onFilter = [this](TObject*, TObject* instance, bool& displayIf) {
        // Leaving early keeps displayIf as it was passed in, so the key range alone decides which
        // rows show.
        if (!NachUVAMonatFiltern() || cbAlleBuchungen->isChecked() || !mitBereich())
            return;
        auto* kb = dynamic_cast<TKontoBewegung*>(static_cast<TRecord*>(instance));
        if (!kb)
            return;
        const TDateTime p = kb->LMwst_PeriodeAsDateTime();
        int y = 0, m = 0, d = 0;
        VonBelegDatum.DecodeDate(y, m, d);
        // Has to be computed before the second DecodeDate, which overwrites year and month.
        const TDateTime von = TDateTime::EncodeDate(y, m, 1);
        BisBelegDatum.DecodeDate(y, m, d);
        // The range is widened to whole months. From 15.02.2024 to 10.03.2024 it becomes
        // 01.02.2024 to 31.03.2024, so a VAT period dated 01.02.2024 is shown.
        const TDateTime bis = TDateTime::EncodeDate(y, m, QDate(y, m, 1).daysInMonth());
        // A movement with a zero VAT period belongs to no month and is left out.
        displayIf = p.Value() != 0.0 && p >= von && p <= bis;
    };
    resize(900, 420);
}

TfmKontoBewegungB::~TfmKontoBewegungB()
{
    // The position blocks of the list and the data source still point at the filter.
    dsDataSource->SetFilter(nullptr);
}

// Only the start date decides; an end date on its own does not count as a range.
bool TfmKontoBewegungB::mitBereich() const { return VonBelegDatum != MinDateTime; }

// Keeps a copy of its own, so the caller's record may go away while the list is open. A null
// pointer removes the account again.
void TfmKontoBewegungB::SetFuerKonto(const TKonto* konto)
{
    if (!konto) {
        fFuerKonto.reset();
        return;
    }
    fFuerKonto = std::make_unique<TKonto>();
    fFuerKonto->Assign(const_cast<TKonto*>(konto));
}

int TfmKontoBewegungB::ListenSchluessel() const { return fCustom ? xAdresseKontobewegungCustomSort : kKontoKey; }

// Sets the active key and the range of keys the list may read. It has to run again after each
// change of account, dates, "Alle Buchungen" or the VAT-month flag, because the range is computed
// here and not looked up while reading.
void TfmKontoBewegungB::InitKeyFilter(int keyNo)
{
    SetKeyNo(int8_t(keyNo));
    // The counter bookings are a set of their own: every row of it, whatever the key.
    if (fCustom)
        fiStandard->GetKeyFilter()->Clear();
    // For another key, without an account, or for the counter bookings, no range is built.
    if (keyNo != kKontoKey || !fFuerKonto || fCustom)
        return;
    const int32_t konto = fFuerKonto->fID;
    TDateTime von = VonBelegDatum, bis = BisBelegDatum;
    // Ticking "Alle Buchungen" opens the range to all dates without touching the stored dates, so
    // unticking brings the given range back.
    if (cbAlleBuchungen->isChecked() || !mitBereich()) {
        von = MinDateTime;
        bis = MaxDateTime;
    } else if (NachUVAMonatFiltern()) {
        // The fiscal year of the range's end: the VAT months may lie in other document months.
        if (auto bj = TBuchungsjahr::CreateByDate(BisBelegDatum)) {
            // The key reads the whole fiscal year and onFilter then keeps the wanted VAT months.
            // For a range ending on 31.03.2024 in a calendar fiscal year, that reads 01.01. to
            // 31.12.2024. If no fiscal year is found, the given dates remain.
            von = bj->LVon_Datum();
            bis = bj->LBis_Datum();
        }
    }
    TKeyFilter* range = fiStandard->GetKeyFilter();
    int8_t k = 0;
    // An empty number with voucher and id 0 is meant to sort before the real movements of the
    // first day, so that day is fully included.
    TBaseKontoBewegung::MakeKeyKonto(k, range->startKey, konto, von, QString(), 0, 0);
    // The end: account and date as given, number, voucher and id at their maximum.
    TTable* t = TKontoBewegung::StaticClass()->GetTable();
    ClearKeyBuffer(range->endKey);
    AddLongintKeySegment(range->endKey, konto);
    AddDateKeySegment(range->endKey, bis);
    // Segments 0 and 1 are the account and the date added above; 2 to 4 are number, voucher and
    // id. Left at zero, they would cut off the movements of the last day.
    for (int16_t seg = 2; seg < 5; ++seg)
        TRecordClassInfo::MinOrMaxKeySegment(t, kKontoKey, seg, range->endKey, true);
}

// Hides each key except the account key and the custom sort key; the default is the one this kind
// of list is read by.
void TfmKontoBewegungB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    skip = keyNo != kKontoKey && keyNo != xAdresseKontobewegungCustomSort;
    isDefault = keyNo == ListenSchluessel();
}

// Rebuilds the range for the key being asked about, so a change of key does not keep a range that
// was made for another one.
void TfmKontoBewegungB::IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer)
{
    TFormCustomBrowse::IndexInfo(keyNo, startSeg, keyBuffer);
    InitKeyFilter(keyNo);
}

// Reading starts at the lower end of the range, so InitKeyFilter must have run before.
void TfmKontoBewegungB::InitKey(int, TKeyBuffer& key, bool& found)
{
    key = fiStandard->GetKeyFilter()->startKey;
    found = true;
}

// Preselects a movement and puts up to davor earlier movements of the same account above it.
// SetFuerKonto has to come first: without an account, or with a movement of another account, the
// call does nothing.
void TfmKontoBewegungB::AbBewegung(int32_t id, int davor)
{
    TBaseKontoBewegung kb;
    if (!fFuerKonto || id == 0 || !OPLiesID(kb, id) || kb.fKonto_ID != fFuerKonto->fID)
        return;
    FirstSelectID = id;
    // With davor 0 the movement itself becomes the top row.
    StartID = id;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyKonto(kb.fKonto_ID, kb.LBelegdatum(), kb.LBelegnummer_Alt(), kb.fJouHead_ID, kb.fID);
    m.GetPB()->Curr();
    // Walks backwards along the account key and remembers the last row that still fits. With davor
    // 5 and only two earlier movements, StartID ends at the first movement of the account.
    for (int i = 0; i < davor && m.GetPB()->status() == 0; ++i) {
        m.GetPB()->Prev();
        if (m.GetPB()->status() != 0 || m.fKonto_ID != kb.fKonto_ID)
            break;
        StartID = m.fID;
    }
    // The list is then laid out from the start movement on.
    FmustBrowseLast = true;
}

// Sets no date range, so the movements of all dates show and "Alle Buchungen" stays hidden.
TfmKontoBewegungB* TfmKontoBewegungB::Zeigen(const TKonto& konto, QWidget* owner)
{
    auto* b = TFormBase::CreateForm<TfmKontoBewegungB>(owner);
    b->SetFuerKonto(&konto);
    b->Show();
    return b;
}

// Opens the list limited to the current fiscal year. Called from an MDI child it becomes a
// dependent window of that child; otherwise it runs modally at ort. With vorhandene set, a list
// already open for the same account is reused.
void TfmKontoBewegungB::ImBuchungsjahrZeigen(const TKonto& konto, TFormBase* aufrufer, const QRect& ort, bool vorhandene)
{
    const auto vorbereiten = [&konto](TfmKontoBewegungB* b) {
        b->SetFuerKonto(&konto);
        // Without a current fiscal year the dates stay at their extremes and the list is
        // unrestricted.
        if (AktBuchungsJahr) {
            b->VonBelegDatum = AktBuchungsJahr->LVon_Datum();
            b->BisBelegDatum = AktBuchungsJahr->LBis_Datum();
        }
        b->SetMustBrowseLast(true);
    };
    if (aufrufer && aufrufer->FormStyle() == fsMDIChild) {
        // One left open for an account the window showed before is not this account's list.
        auto* offen = vorhandene ? qobject_cast<TfmKontoBewegungB*>(aufrufer->FindDependentChild(TFormClass::Of<TfmKontoBewegungB>())) : nullptr;
        if (offen && offen->fFuerKonto && offen->fFuerKonto->fID == konto.fID) {
            // The open list is brought back as it stands; vorbereiten is not run on it.
            TFormBaseRecycler::Recycle(offen);
            return;
        }
        // Created invisible so that account and range can be set before Show, since FormShow reads
        // them.
        auto* b = static_cast<TfmKontoBewegungB*>(TFormBaseBrowse::CreateAsMDIChildInvisible(TFormClass::Of<TfmKontoBewegungB>(), aufrufer));
        vorbereiten(b);
        b->Show();
        aufrufer->AddDependentChild(b);
        return;
    }
    std::unique_ptr<TfmKontoBewegungB> b(TFormBaseBrowse::CreateAsSelect<TfmKontoBewegungB>(nullptr, bsBrowse));
    vorbereiten(b.get());
    b->ShowModalByKeyBrowse(ort);
}

// Shows all movements of the account modally, starting at the last one, with a fixed width. The
// centre of the widget mitte is converted to screen coordinates because the form is a window of
// its own; with null the form is not moved.
void TfmKontoBewegungB::AlleZeigen(const TKonto& konto, QWidget* mitte)
{
    std::unique_ptr<TfmKontoBewegungB> b(TFormBaseBrowse::CreateAsSelect<TfmKontoBewegungB>(nullptr, bsBrowse));
    b->SetFuerKonto(&konto);
    b->SetMustBrowseLast(true);
    b->fBreite = 773;
    if (mitte)
        b->fMitte = QRect(mitte->mapToGlobal(QPoint(0, 0)), mitte->size()).center();
    b->ShowModalByKeyBrowse(QRect());
}

void TfmKontoBewegungB::FormShow()
{
    // Without a range there is nothing the box could lift.
    cbAlleBuchungen->setVisible(mitBereich());
    if (fFuerKonto) {
        TKonto& k = *fFuerKonto;
        // An account may have no currency; its name is then left empty in the caption.
        TWaehrung* w = k.LWaehrung();
        setWindowTitle(QStringLiteral("Kontobewegungen ") + k.LKtonr().trimmed() + u' '
                       + (NachUVAMonatFiltern() ? QStringLiteral("gefiltert nach UVA-Monat ") : QString()) + k.LKurztext().trimmed()
                       + QStringLiteral("(Aktueller Saldo: ") + FormatFloat(QStringLiteral("#,##0.00"), k.LSaldo().ToDouble()) + u' '
                       + (w ? w->LBezeichnung().trimmed() : QString()) + u')');
        nbStammdaten->setEnabled(true);
    }
    // Account and dates are assigned after the constructor, so the range is built here, before the
    // base class shows the form.
    InitKeyFilter(ListenSchluessel());
    TFormCustomBrowse::FormShow();
    if (fCustom) {
        // The newest counter booking sorts last and shows at the bottom.
        lvData->BrowseLast(int8_t(ListenSchluessel()));
        zeileWaehlen(FirstSelectID);
    } else if (fFuerKonto) {
        TKontoBewegung ziel;
        // A preselected movement counts only if it still exists and belongs to this account;
        // otherwise the list opens as if none had been given.
        const bool vorhanden = FirstSelectID != 0 && OPLiesID(ziel, FirstSelectID) && ziel.fKonto_ID == fFuerKonto->fID;
        if (vorhanden && FmustBrowseLast) {
            TKontoBewegung start;
            const TKontoBewegung& oben =
                StartID != 0 && OPLiesID(start, StartID) && start.fKonto_ID == fFuerKonto->fID ? start : ziel;
            int8_t k = 0;
            TKeyBuffer key;
            TBaseKontoBewegung::MakeKeyKonto(k, key, oben.fKonto_ID, oben.LBelegdatum(), oben.LBelegnummer_Alt(), oben.fJouHead_ID, oben.fID);
            // A start movement is put at the top; the preselected one alone only made visible.
            if (&oben == &start)
                lvData->FindList(int8_t(kKontoKey), key);
            else
                lvData->AlignList(int8_t(kKontoKey), key);
        } else if (FmustBrowseLast) {
            lvData->BrowseLast(int8_t(kKontoKey));
        }
        // Comes after the positioning, because zeileWaehlen looks only at the rows the list has
        // loaded.
        if (vorhanden)
            zeileWaehlen(FirstSelectID);
    }
    // a fixed width wins over the width the list last had, centred where the caller asked
    if (fBreite > 0) {
        resize(fBreite, height());
        // A null point means that no centre was asked for, so only the width changes.
        if (!fMitte.isNull())
            move(fMitte - QPoint(width() / 2, height() / 2));
    }
    lvData->setFocus();
}

// Makes one loaded row after another current, because GetSelectedRec reads the current row only.
// If no row matches, the last one stays current.
void TfmKontoBewegungB::zeileWaehlen(int32_t id)
{
    if (id == 0)
        return;
    for (int i = 0; i < lvData->ItemCount(); ++i) {
        lvData->setCurrentItem(lvData->topLevelItem(i));
        auto* sel = dynamic_cast<TBaseKontoBewegung*>(lvData->GetSelectedRec());
        if (sel && sel->fID == id)
            break;
    }
}

void TfmKontoBewegungB::NeuLesen() { RefreshData(); }

// Gives the row as a full TKontoBewegung, whose lookup methods the callbacks need. A row of
// another class is copied into one shared record that the next call overwrites, so the pointer
// must not be kept across calls.
TKontoBewegung* TfmKontoBewegungB::alsBewegung(TRecord* rec)
{
    if (auto* kb = dynamic_cast<TKontoBewegung*>(rec))
        return kb;
    auto* b = dynamic_cast<TBaseKontoBewegung*>(rec);
    if (!b)
        return nullptr;
    if (!fAnzeige)
        fAnzeige = std::make_unique<TKontoBewegung>();
    fAnzeige->CopyDataFrom(b);
    // Values looked up for the previous row would otherwise remain in the shared record and show
    // up in this one.
    fAnzeige->ClearCache();
    return fAnzeige.get();
}

void TfmKontoBewegungB::cbAlleBuchungenClick()
{
    // The range has to be rebuilt first, since RefreshData reads by it.
    InitKeyFilter(ListenSchluessel());
    RefreshData();
    // Too few movements to fill the list: the last ones show.
    if (lvData->ItemCount() == 0 || (lvData->Scroll() && lvData->ItemCount() < lvData->Scroll()->MaxRows()))
        lvData->BrowseLast(int8_t(ListenSchluessel()));
}

void TfmKontoBewegungB::FormAdjustButtons(QObject* sender)
{
    TFormCustomBrowse::FormAdjustButtons(sender);
    const bool sel = ValidSelection();
    // These commands need nothing but a selected row; the ones below also depend on the movement
    // itself.
    for (QAction* a : {miBuchungsdatenAendern, miKostenrechnung, miJournalsuche, miKeinAnlagegut})
        if (a)
            a->setEnabled(sel);
    auto* kb = sel ? dynamic_cast<TBaseKontoBewegung*>(lvData->GetSelectedRec()) : nullptr;
    if (miKeinAnlagegut)
        miKeinAnlagegut->setChecked(kb && kb->fKeinAnlagegut);
    // Enabled only for a movement that OeNBMeldung accepts.
    if (miOeNB)
        miOeNB->setEnabled(kb && TfmJournalZeileD::OeNBMeldung(kb->fID));
    if (miBelegarchiv) {
        miBelegarchiv->setVisible(glbBelegArchivAktiv);
        int32_t benutzer = 0;
        // The order of the tests matters: archivBeleg fills in the user that BelegarchivDarfSehen
        // then checks.
        miBelegarchiv->setEnabled(kb && !archivBeleg(kb, &benutzer).isEmpty() && BelegarchivDarfSehen(benutzer));
    }
}

// Reads the selected movement afresh from the database, so the commands work on its stored state
// and not on the row as it was listed. Gives null when nothing is selected or the movement can no
// longer be read.
std::unique_ptr<TKontoBewegung> TfmKontoBewegungB::selektierteBewegung()
{
    auto* sel = dynamic_cast<TBaseKontoBewegung*>(lvData->GetSelectedRec());
    if (!sel || !ValidSelection())
        return nullptr;
    auto kb = std::make_unique<TKontoBewegung>();
    if (!OPLiesID(*kb, sel->fID))
        return nullptr;
    return kb;
}

void TfmKontoBewegungB::miBuchungsdatenAendernClick()
{
    auto kb = selektierteBewegung();
    if (!kb)
        return;
    sperrePruefen(kb->fJouHead_ID, QStringLiteral("Datensatz wird bearbeitet durch:"));
    // The cost accounting lock uses the negated header id: for header 512 the locks 512 and -512
    // are checked. Each check throws when the lock is held, so the form opens only if both are
    // free.
    sperrePruefen(-int32_t(kb->fJouHead_ID), QStringLiteral("Datensatz wird in der Kostenrechnung bearbeitet durch:"));
    // The form works on the journal line, so it gets the line's id and not that of the movement.
    TfmJournalZeileD::Zeigen(kb->fJouZeile_ID);
    NeuLesen();
}

void TfmKontoBewegungB::miKostenrechnungClick()
{
    auto kb = selektierteBewegung();
    if (!kb)
        return;
    std::unique_ptr<TfmKoreJournalD> form(TFormBase::CreateForm<TfmKoreJournalD>());
    // Set before loading, so the form already knows its caller while it reads the movement.
    form->fVonBrowse = true;
    form->LadenKontoBewegung(kb->fID);
    form->ShowModal();
    NeuLesen();
}

void TfmKontoBewegungB::miOeNBClick()
{
    auto kb = selektierteBewegung();
    // The condition is tested again on the record just read, independent of the state of the menu.
    if (!kb || !TfmJournalZeileD::OeNBMeldung(kb->fID))
        return;
    TfmOenbKontoeinstellung::Edit(kb.get());
    NeuLesen();
}

void TfmKontoBewegungB::miKeinAnlagegutClick()
{
    auto kb = selektierteBewegung();
    if (!kb)
        return;
    // Flips the flag found in the database, not the tick in the menu, and writes it within a
    // transaction. Reading the list again brings row and tick into line.
    RunInTransaction([&] {
        kb->fKeinAnlagegut = !kb->fKeinAnlagegut;
        kb->GetPB()->Update();
    });
    NeuLesen();
}

void TfmKontoBewegungB::miJournalsucheClick()
{
    auto kb = selektierteBewegung();
    TJournalHeader jh;
    if (!kb || !OPLiesID(jh, kb->fJouHead_ID))
        return;
    TfmJournalSucheD::ShowSingleJH(jh);
}

void TfmKontoBewegungB::miBelegarchivClick()
{
    auto kb = selektierteBewegung();
    int32_t benutzer = 0;
    // The movement may be null here; archivBeleg then gives an empty id and nothing opens.
    const QString uid = archivBeleg(kb.get(), &benutzer);
    if (!uid.isEmpty())
        BelegarchivAnzeigen(uid, benutzer);
}

void TfmKontoBewegungB::nbStammdatenClick()
{
    if (!fFuerKonto)
        return;
    // A ledger account opens its own detail form, while personal accounts go through the address
    // hook. Key buffer and key number have to be set before ShowData, as they name the record to
    // load.
    if (fFuerKonto->LKontoart_Nr() == kaSachkonto) {
        std::unique_ptr<TfmSachkontoD> d(TFormBaseDetail::CreateForParent<TfmSachkontoD>(nullptr, nullptr));
        int8_t k = 0;
        TBaseSachkonto::MakeKeyID(k, d->keyBuffer, fFuerKonto->fSachkonto_ID);
        d->keyNo = uint8_t(k);
        d->ShowData(dmChange);
        return;
    }
    // A personal account without its address has no master data to show.
    if (fFuerKonto->fAdresse_ID == 0)
        return;
    if (!AdresseStammdaten())
        throw Exception(QStringLiteral("\"Stammdaten\" ist in dieser Version noch nicht verfügbar."));
    AdresseStammdaten()(fFuerKonto->fAdresse_ID, this);
}

// Builds the hint of the "Kore" column: the account's kind and short name, then the dimensions,
// amount and currency of each cost movement. An account that cannot be read only loses the first
// part.
QString TfmKontoBewegungB::KoreHint(TKontoBewegung& kb)
{
    TKonto konto;
    QString text;
    if (OPLiesID(konto, kb.fKonto_ID)) {
        static const char* const arten[] = {"Kunde", "Lieferant", "Sachkonto"};
        // The account kind is the index into the names above: 1 gives "Lieferant: " and the short
        // name. A value outside 0 to 2 leaves the kind empty instead of reading past the array.
        const int art = int(konto.LKontoart_Nr());
        text = (art >= 0 && art < 3 ? QString::fromLatin1(arten[art]) : QString()) + QStringLiteral(": ") + konto.LKurztext().trimmed();
    }
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyRKonto_Bewegung(kb.fID);
    bool erste = true;
    // The profit centre is named only if the client settings are loaded and have it switched on.
    const bool profit = MandantDivEinstellung && MandantDivEinstellung->LProfitcenterAktiv();
    // Starts at the first cost movement of this booking and follows the key. The comparison of the
    // booking id ends the loop, since the key goes on with the cost movements of other bookings.
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKontoBew_ID == kb.fID; k.GetPB()->Next()) {
        if (erste)
            text += QStringLiteral("\r\n");
        erste = false;
        if (profit)
            text += QStringLiteral("PrC: ") + codeText<TBaseProfitcenter>(k.fProfitcenter_ID);
        text += QStringLiteral(" Kst: ") + codeText<TBaseKostenstelle>(k.fKostenstelle_ID);
        text += QStringLiteral(" Uml-Kst: ") + codeText<TBaseKostenstelle>(k.fUmlageVonKst_ID);
        text += QStringLiteral(" Z1: ") + codeText<TBaseKoreZusatzfeld1>(k.fZusatzfeld1_ID);
        text += QStringLiteral(" Z2: ") + codeText<TBaseKoreZusatzfeld2>(k.fZusatzfeld2_ID);
        text += QStringLiteral(" Ktr: ") + codeText<TBaseKostentraeger>(k.fKostentraeger_ID);
        text += QStringLiteral(" Koart: ") + codeText<TBaseKostenart>(k.fKostenart_ID);
        // Amount and currency come from the full record class, so it is read by id in addition. If
        // that fails, both stay empty and the dimensions still show.
        TKoreBewegung voll;
        QString betrag, waehrung;
        if (OPLiesID(voll, k.fID)) {
            betrag = FormatFloat(QStringLiteral("#,##0.00"), voll.LBetrag_Primaer().ToDouble());
            TWaehrung* w = voll.LWaehrung();
            waehrung = w ? w->LBezeichnung().trimmed() : QString();
        }
        text += u' ' + betrag + u' ' + waehrung;
    }
    return text;
}

// Supplies the text of each cell. A missing related record gives an empty cell, not an error.
void TfmKontoBewegungB::lvDataGetText(QObject*, void* instance, int col, QString& text)
{
    TKontoBewegung* kb = alsBewegung(static_cast<TRecord*>(instance));
    if (!kb)
        return;
    switch (col) {
    case kbsBelegdatum:
        // A zero date means none is set and would otherwise print as a real day.
        text = kb->LBelegdatum().Value() == 0.0 ? QString() : FormatDateTime(QStringLiteral("dd.mm.yyyy"), kb->LBelegdatum());
        break;
    case kbsBelegart: {
        TJournalHeader jh;
        TBaseBelegart art;
        // Evaluated from left to right: the header must be read before its voucher type id is
        // used, and id 0 means it has none.
        text = OPLiesID(jh, kb->fJouHead_ID) && jh.fBelegart_ID != 0 && OPLiesID(art, jh.fBelegart_ID) ? art.LBezeichnung().trimmed() : QString();
        break;
    }
    case kbsBelegnummer:
        text = kb->LBelegnummer_Alt().trimmed();
        break;
    case kbsKore:
        text = kb->LIstMitKore() ? QStringLiteral("K") : QString();
        break;
    case kbsBuchungstext: {
        TBaseJournalZeile z;
        text = OPLiesID(z, kb->fJouZeile_ID) ? z.LBuchungstext() : QString();
        // Cuts the text at the first zero character, so whatever follows it in the stored field
        // does not reach the screen.
        if (const qsizetype e = text.indexOf(QChar(0)); e >= 0)
            text.truncate(e);
        break;
    }
    case kbsGgKto:
        // The account's own list names the counter account; in the counter bookings the rows can
        // belong to different accounts, so each one names its own.
        if (!fCustom) {
            text = kb->LGegenKontoKtoNr().trimmed();
        } else {
            TBaseKonto konto;
            text = OPLiesID(konto, kb->fKonto_ID) ? konto.LKtonr().trimmed() : QString();
        }
        break;
    case kbsSteuer: {
        text.clear();
        // Without a VAT detail the cell stays empty, even if the journal line holds a rate.
        if (kb->fUVA_Detail_ID == 0)
            break;
        TBaseJournalZeile z;
        TBaseUVADetail d;
        // The rate is kept in percent: 20 shows as "20%".
        const QString satz = OPLiesID(z, kb->fJouZeile_ID) ? FormatFloat(QStringLiteral("0.#%"), Currency(z.fMwst_Prozent).ToDouble()) : QString();
        QString art;
        if (OPLiesID(d, kb->fUVA_Detail_ID))
            art = StammEnumKurz(d.fSteuer_Art_ID).trimmed();
        text = satz + u' ' + art;
        // Brackets mark a movement flagged fNichtVstAbzugsberch, for example "(20% ...)".
        if (kb->fNichtVstAbzugsberch)
            text = u'(' + text + u')';
        break;
    }
    case kbsSoll:
    case kbsHaben: {
        const bool soll = col == kbsSoll;
        // The amount appears in one of the two columns only. For a debit booking the flag equals
        // soll in the debit column and differs in the credit column, which stays empty.
        TbetragRec* b = kb->fSollbuchung == soll ? kb->LKonto_Betrag() : nullptr;
        text = b ? BetragString(b->LBetragPrimaer()) : QString();
        break;
    }
    case kbsWaehrung: {
        TbetragRec* b = kb->LKonto_Betrag();
        const TWaehrungDaten* w = b ? b->LWaehrungPrimaer() : nullptr;
        text = w ? w->Bezeichnung.trimmed() : QString();
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------- counter bookings

TfmGKontoBewegungB::TfmGKontoBewegungB(QWidget* owner) : TfmKontoBewegungB(owner, true) { }

// fDaten was built on the set in fListe and therefore goes first. The scroll object then gets the
// list's block back, so it does not point at a deleted set when the base class is destroyed.
TfmGKontoBewegungB::~TfmGKontoBewegungB()
{
    // The list's rows are read through a block of the record's own once the sets are gone.
    fDaten.reset();
    fListe.reset();
    if (lvData->Scroll())
        lvData->Scroll()->SetPB(lvData->ListPB());
}

// The order of the ids matters, as fuellen derives the sort values from it.
void TfmGKontoBewegungB::SetBewegungen(const std::vector<int32_t>& ids)
{
    fIDs = ids;
    fuellen();
}

// Reads the movements by id into a new record set and puts it under the list. Without a list block
// or a data record it leaves everything as it was.
void TfmGKontoBewegungB::fuellen()
{
    TMkPB* pb = lvData->ListPB();
    TRecord* daten = dsDataSource->GetDataRec();
    if (!pb || !daten)
        return;
    // The set serves the list's reads and the data source's record alike.
    auto liste = std::make_unique<TRecordSetPB>(pb->Data());
    // Counts down, so the first id sorts last: the ids 7, 8, 9 get 100, 99, 98 and appear as 9, 8,
    // 7. An id that cannot be read is skipped but uses up its number, which leaves the order of
    // the others unchanged.
    int32_t sortWert = 100;
    for (int32_t id : fIDs) {
        TKontobewegungCust r;
        if (OPLiesID(r, id)) {
            r.SetCustomSort(sortWert);
            liste->Add(&r);
        }
        --sortWert;
    }
    auto kopie = std::make_unique<TRecordSetPB>(daten, liste.get());
    fListe = std::move(liste);
    fDaten = std::move(kopie);
    // The scroll object keeps a pointer of its own and has to be moved to the new set, as the
    // previous one is gone by now.
    if (lvData->Scroll())
        lvData->Scroll()->SetPB(fListe.get());
}

// The set holds the movements as they were when it was filled, so it is rebuilt first; a refresh
// alone would show the old values.
void TfmGKontoBewegungB::NeuLesen()
{
    fuellen();
    RefreshData();
}

void TfmGKontoBewegungB::FormShow()
{
    // A list bound anew since the set was filled reads through its own block again.
    if (lvData->ListPB() != fListe.get())
        fuellen();
    TfmKontoBewegungB::FormShow();
}

// Gives 0 when no valid row is selected.
int32_t TfmGKontoBewegungB::SelektierteID()
{
    auto* kb = ValidSelection() ? dynamic_cast<TBaseKontoBewegung*>(lvData->GetSelectedRec()) : nullptr;
    return kb ? int32_t(kb->fID) : 0;
}

// Puts this list behind the movement commands of the ledger account and supplier lists, which call
// it only through these hooks.
void KontoBewegungBInstallieren()
{
    TfmSachkontoB::Kontobewegungen() = [](TKonto& konto, TfmSachkontoB*) { TfmKontoBewegungB::Zeigen(konto); };
    TfmLieferantB::Hooks().kontobewegungen = [](const TBaseKonto& konto, TfmLieferantB*) {
        TKonto k;
        // The supplier list hands over a base record, so the full account is read by id. If that
        // fails, no list opens. The local record may go out of scope afterwards, since
        // SetFuerKonto copies it.
        if (OPLiesID(k, konto.fID))
            TfmKontoBewegungB::Zeigen(k);
    };
}

// Also clears the address hook, which KontoBewegungBInstallieren does not set. From then on
// "Stammdaten" raises its message for a personal account with an address.
void KontoBewegungBEntfernen()
{
    TfmSachkontoB::Kontobewegungen() = nullptr;
    TfmLieferantB::Hooks().kontobewegungen = nullptr;
    TfmKontoBewegungB::AdresseStammdaten() = nullptr;
}
