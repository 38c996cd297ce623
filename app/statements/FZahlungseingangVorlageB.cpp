/*
 * Shows the templates of one house bank as a list and opens the detail form for them. Two pieces
 * of state decide what is listed: fHausbank, which bereichSetzen turns into a key range, and
 * fQuickFilter, which zeigen tests record by record. Whoever changes either must call
 * RefreshDataFirst afterwards, as hausbankVerlassen and quickFilterUebernehmen do. IndexInfo and
 * InitKey rebuild the range whenever an index is asked for. New, Change and Model all end in
 * detailZeigen, and the two free functions at the end serve the detail form and the menu.
 */
#include "app/statements/FZahlungseingangVorlageB.h"

#include "app/statements/FZahlungseingangPreOpen.h"
#include "app/statements/FZahlungseingangVorlageD.h"

#include "app/masterdata/BelegarchivRelation.h"
#include "app/masterdata/FBank.h"

#include "base/controls/CCtrlsSpeed.h"
#include "base/controls/MkCtrls.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccKeys.h"
#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSpender.h"
#include "datamodel/records/DMandantKlZahlungseingang.h"

#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The values are column positions, so their order must match the array spalten in the constructor.
// SpaltenText and SpaltenHinweis get the position and compare it with these names.
enum { spGruppe, spCode, spBezeichnung, spBuchungstext, spEA, spBetrag, spToleranz, spLetzteVerwendung };

// Reads all house banks and keeps the ID of the one with the smallest code: codes 20, 5, 10 give
// the ID of bank 5. The result is 0 when there is no house bank.
int32_t vorlageErsteHausbank()
{
    THausbank hb;
    hb.GetPB()->SetStatusFilter({4, 9});
    int32_t id = 0;
    int32_t code = 0;
    // The test id == 0 lets the first record in whatever its code is; without it the start value 0
    // of code would beat every positive code.
    for (hb.GetPB()->First(); hb.GetPB()->status() == 0; hb.GetPB()->Next())
        if (id == 0 || int32_t(hb.fCode) < code) {
            id = hb.fID;
            code = hb.fCode;
        }
    return id;
}


} // namespace

TfmZahlungseingangVorlageB::TfmZahlungseingangVorlageB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmZahlungseingangVorlageB"));
    setWindowTitle(QStringLiteral("Bankautomatik Vorlagen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TZahlungseingang::StaticClass());
    // One row per column: caption, width, bound property and right alignment. Captions are decoded
    // as UTF-8 because of possible umlauts, property names as Latin-1.
    const struct {
        const char* caption;
        int breite;
        const char* prop;
        bool rechts;
    } spalten[] = {{"Gruppe", 70, "ZEGruppe_Code", false},
                   {"Code", 50, "Belegnummer", true},
                   {"Bezeichnung", 180, "Dateiname", false},
                   {"Buchungstext", 200, "Buchungstext", false},
                   {"E/A", 40, "UmsatzType", false},
                   {"Betrag", 80, "Betrag", true},
                   {"Toleranz", 70, "VorlageBetragAbwProz", true},
                   {"Letzte Verwendung", 100, "LetzteVerwendung", false}};
    for (const auto& s : spalten)
        lvData->AddColumn(QString::fromUtf8(s.caption), s.breite, s.rechts ? taRightJustify : taLeftJustify, QString::fromLatin1(s.prop),
                          dsDataSource);
    // The displayed text comes from SpaltenText, so amounts lose their sign and types become E or
    // A, whatever the bound property holds.
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        text = SpaltenText(static_cast<TRecord*>(instance), col);
    });
    lvData->onGetHintText = [](QObject*, TRecord* rec, int col, QString& text) { text = SpaltenHinweis(rec, col); };
    lvData->ShowHint = true;
    lvData->Loaded();
    BelegarchivBrowse(this);
    // The handler already installed is copied before it is replaced, so that its conditions keep
    // working. It may be empty, hence the test before the call.
    const auto standard = fiStandard->onFilter;
    fiStandard->onFilter = [this, standard](TObject* s, TObject* instance, bool& displayIf) {
        if (standard)
            standard(s, instance, displayIf);
        // zeigen can only narrow the result: a record that the earlier handler has hidden is not
        // asked about again and stays hidden.
        if (displayIf)
            displayIf = zeigen(dynamic_cast<TRecord*>(instance));
    };

    // The house bank and the quick filter above the list.
    auto* kopf = new QWidget(this);
    kopf->setObjectName(QStringLiteral("pnKopf"));
    auto* kl = new QHBoxLayout(kopf);
    kl->setContentsMargins(4, 4, 4, 0);
    auto* lbHb = new QLabel(QStringLiteral("&Hausbank:"), kopf);
    edHausbank = new TCustomSpeedEdit(kopf);
    edHausbank->setObjectName(QStringLiteral("edHausbank"));
    edHausbank->setMaximumWidth(80);
    lbHb->setBuddy(edHausbank);
    lbHausbank = new QLabel(kopf);
    lbHausbank->setObjectName(QStringLiteral("lbHausbank"));
    auto* lbQf = new QLabel(QStringLiteral("Schnellfilter:"), kopf);
    edQuickFilter = new QLineEdit(kopf);
    edQuickFilter->setObjectName(QStringLiteral("edQuickFilter"));
    lbQf->setBuddy(edQuickFilter);
    nbQuickFilter = new QPushButton(QStringLiteral("Filtern"), kopf);
    nbQuickFilter->setObjectName(QStringLiteral("nbQuickFilter"));
    nbQuickFilter->setAutoDefault(false);
    for (QWidget* w : std::initializer_list<QWidget*> {lbHb, edHausbank, lbHausbank})
        kl->addWidget(w);
    kl->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*> {lbQf, edQuickFilter, nbQuickFilter})
        kl->addWidget(w);
    // Position 0 puts the header row above everything the base class has placed in its layout.
    if (auto* v = qobject_cast<QBoxLayout*>(layout()))
        v->insertWidget(0, kopf);
    // Opens the house bank list directly below the field. Cancelling leaves bank and text
    // untouched.
    edHausbank->onSelect = TNotifyEvent(edHausbank, edHausbank, [this](QObject*) {
        std::unique_ptr<TFormBaseBrowse> b(TFormBaseBrowse::CreateAsSelect(TFormClass::Of<TfmHausbankB>(), nullptr, bsSelectCombo));
        auto* cb = dynamic_cast<TFormCustomBrowse*>(b.get());
        if (!cb || cb->ShowModalAndSelect(QRect(edHausbank->mapToGlobal(QPoint(0, edHausbank->height())), edHausbank->size())) != mrOk)
            return;
        const std::unique_ptr<TRecord> r = cb->CreateSelectedRec();
        if (auto* hb = dynamic_cast<TBaseHausbank*>(r.get()))
            edHausbank->setText(QString::number(hb->fCode));
        // setText does not emit editingFinished, so the chosen bank has to be taken over by an
        // explicit call.
        hausbankVerlassen();
    });
    ConnectGuarded(edHausbank, &QLineEdit::editingFinished, [this] { hausbankVerlassen(); });
    // Typing only updates colour and button. The list is read again when editing is finished or
    // the button is clicked, not at each keystroke.
    ConnectGuarded(edQuickFilter, &QLineEdit::textChanged, [this] { quickFilterAnzeigen(); });
    ConnectGuarded(edQuickFilter, &QLineEdit::editingFinished, [this] { quickFilterUebernehmen(); });
    ConnectGuarded(nbQuickFilter, &QPushButton::clicked, [this] {
        // The button's label doubles as its state: quickFilterAnzeigen sets "Alle" when the typed
        // text is the applied filter. Both places must use the same wording. The field is emptied
        // first, so that the call below applies an empty filter.
        if (nbQuickFilter->text() == QStringLiteral("Alle"))
            edQuickFilter->clear();
        quickFilterUebernehmen();
    });
    // The select command exists in every instance but stays hidden and disabled until
    // SelectModeEinrichten switches it on.
    miVorlageWaehlen = new QAction(QStringLiteral("Auswählen"), this);
    miVorlageWaehlen->setObjectName(QStringLiteral("miVorlageWaehlen"));
    miVorlageWaehlen->setShortcutContext(Qt::WindowShortcut);
    miVorlageWaehlen->setVisible(false);
    miVorlageWaehlen->setEnabled(false);
    addAction(miVorlageWaehlen);
    ConnectGuarded(miVorlageWaehlen, &QAction::triggered, [this] {
        if (SelectMode && lvData->GetSelectedRec())
            Accept();
    });
    quickFilterAnzeigen();
    resize(900, 420);
}

// No detail class is named here, because Change, New and Model open the detail themselves and must
// choose between Neu, Aendern and Kopieren.
TFormClass TfmZahlungseingangVorlageB::GetDetailClass() { return TFormClass(); }

void TfmZahlungseingangVorlageB::Change()
{
    auto* rec = dynamic_cast<TBaseZahlungseingang*>(lvData->GetSelectedRec());
    if (!rec)
        return;
    detailZeigen(int32_t(rec->fID));
}

void TfmZahlungseingangVorlageB::New() { detailZeigen(0); }

void TfmZahlungseingangVorlageB::Model()
{
    auto* rec = dynamic_cast<TBaseZahlungseingang*>(lvData->GetSelectedRec());
    if (!rec)
        return;
    detailZeigen(int32_t(rec->fID), true);
}

// An id of 0 means a new template, whatever kopie says; otherwise kopie decides between copying
// and changing the record with that ID.
void TfmZahlungseingangVorlageB::detailZeigen(int32_t id, bool kopie)
{
    std::unique_ptr<TfmZahlungseingangVorlageD> d(TFormBase::CreateForm<TfmZahlungseingangVorlageD>());
    if (id == 0)
        d->Neu(fHausbank != 0 ? fHausbank : vorlageErsteHausbank());
    else if (kopie)
        d->Kopieren(id);
    else
        d->Aendern(id);
    // The statement line's data must be handed over before ShowModal, because the detail's
    // FormShow reads SelectMode and these texts.
    d->SelectMode = SelectMode;
    d->SelectMode_Kundendaten = SelectMode_Kundendaten;
    d->SelectMode_Adresse = SelectMode_Adresse;
    d->SelectMode_Verwendungszweck = SelectMode_Verwendungszweck;
    d->SelectMode_Betrag = SelectMode_Betrag;
    d->ShowModal();
    // Also a cancelled detail may have stored its lines with "Buchung bearbeiten".
    RefreshDataFirst();
}

void TfmZahlungseingangVorlageB::SelectModeEinrichten()
{
    SelectMode = true;
    miVorlageWaehlen->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Return));
    miVorlageWaehlen->setVisible(true);
    miVorlageWaehlen->setEnabled(true);
}

// Sets the bank, its code and name in the header, and the key range. It does not read the list
// again, since IndexInfo and InitKey call it while the list is being positioned; other callers
// refresh themselves. With an ID of 0 or an unreadable bank both texts are blank.
void TfmZahlungseingangVorlageB::SFormHausbank(int32_t id)
{
    fHausbank = id;
    THausbank hb;
    const bool da = id != 0 && OPLiesID(hb, id);
    edHausbank->setText(da ? QString::number(hb.fCode) : QString());
    lbHausbank->setText(da ? hb.LMatchcode().trimmed() : QString());
    bereichSetzen(GetKeyNo());
}

void TfmZahlungseingangVorlageB::hausbankVerlassen()
{
    // Text that is empty, not a number or not a known code yields 0 and falls back to the bank
    // with the smallest code.
    int32_t id = ZEHausbankNachCode(edHausbank->text());
    if (edHausbank->text().trimmed().isEmpty() || id == 0)
        id = vorlageErsteHausbank();
    // An unchanged bank needs no new read. An emptied field goes on nevertheless, so that
    // SFormHausbank writes the code back into it.
    if (id == fHausbank && !edHausbank->text().trimmed().isEmpty())
        return;
    SFormHausbank(id);
    RefreshDataFirst();
}

// Builds the first and last key of the list for one index. For bank 7 they are (true, 7, lowest
// values) and (true, 7, highest values), so the range spans just that bank's templates. Segments
// are appended, so they must be added in index order to buffers cleared beforehand. Without a
// usable index both buffers stay cleared.
void TfmZahlungseingangVorlageB::bereichSetzen(int keyNo)
{
    TTable* t = TZahlungseingang::StaticClass()->GetTable();
    TIndex* idx = t->GetIndexByNo(keyNo);
    TKeyFilter* range = fiStandard->GetKeyFilter();
    ClearKeyBuffer(range->startKey);
    ClearKeyBuffer(range->endKey);
    if (!idx || keyNo < 1)
        return;
    // The same steps run twice, first for the start key with minimum values, then for the end key
    // with maximum values.
    for (auto [kb, max] : {std::pair {&range->startKey, false}, std::pair {&range->endKey, true}}) {
        AddBooleanKeySegment(*kb, true);
        if (keyNo == 3) {
            // The index by file has no house bank: only templates, every bank's.
            for (int16_t seg = 1; seg < idx->GetSegmentCount(); ++seg)
                TRecordClassInfo::MinOrMaxKeySegment(t, uint8_t(keyNo), seg, *kb, max);
            continue;
        }
        AddLongintKeySegment(*kb, fHausbank);
        for (int16_t seg = 2; seg < idx->GetSegmentCount(); ++seg)
            TRecordClassInfo::MinOrMaxKeySegment(t, uint8_t(keyNo), seg, *kb, max);
    }
}

// The base class fills in the name first; then underscores become blanks, index 6 becomes the
// default, and an index the base class skips remains skipped.
void TfmZahlungseingangVorlageB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    // The date and file indexes and the primary key are the import's own.
    skip = skip || keyNo == 0 || keyNo == 2 || keyNo == 3;
    name.replace(u'_', u' ');
    isDefault = keyNo == 6;
}

void TfmZahlungseingangVorlageB::IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer)
{
    TFormCustomBrowse::IndexInfo(keyNo, startSeg, keyBuffer);
    if (fHausbank == 0)
        SFormHausbank(vorlageErsteHausbank());
    // Must follow SFormHausbank, which builds the range for the current index, while the caller
    // may be asking for a different one.
    bereichSetzen(keyNo);
    // The quick search starts behind the template flag and the house bank.
    startSeg = 2;
    keyBuffer = fiStandard->GetKeyFilter()->startKey;
}

// Positions the list at the start of the bank's range. As in IndexInfo, a bank is chosen first if
// none is set, because the range depends on it.
void TfmZahlungseingangVorlageB::InitKey(int keyNo, TKeyBuffer& key, bool& found)
{
    if (fHausbank == 0)
        SFormHausbank(vorlageErsteHausbank());
    bereichSetzen(keyNo);
    key = fiStandard->GetKeyFilter()->startKey;
    found = true;
}

// Decides whether a record is listed. Objects of another class, and null, pass unchecked.
bool TfmZahlungseingangVorlageB::zeigen(TRecord* rec) const
{
    auto* z = dynamic_cast<TBaseZahlungseingang*>(rec);
    if (!z)
        return true;
    // The bank is tested although the range usually fixes it, because the range of index 3 covers
    // the templates of every bank.
    if (!z->fIstVorlage || int32_t(z->fHausbank_ID) != fHausbank)
        return false;
    if (VIPMode && !z->fVIP_Vorlage)
        return false;
    if (fQuickFilter.isEmpty())
        return true;
    // Upper and lower case are ignored and the text may stand anywhere: "miete" finds "Büromiete
    // Mai". One matching field is enough.
    const QString f = fQuickFilter.toUpper();
    for (const QString& t : {z->LDateiname(), z->LZEGruppe_Code(), z->LVerwendungszweck(), z->LBuchungstext()})
        if (t.toUpper().contains(f))
            return true;
    return false;
}

// Shows how the typed text relates to the applied filter: red when they differ, green when a
// filter is in force, the normal colour when both are empty. With "miete" applied, typing on to
// "mieter" or clearing the field turns it red, since either still has to be taken over.
void TfmZahlungseingangVorlageB::quickFilterAnzeigen()
{
    const QString t = edQuickFilter->text();
    QPalette p = edQuickFilter->palette();
    if (t != fQuickFilter) {
        p.setColor(QPalette::Base, QColor(250, 100, 100));
        nbQuickFilter->setText(QStringLiteral("Filtern"));
        nbQuickFilter->setEnabled(true);
    } else if (!t.isEmpty()) {
        p.setColor(QPalette::Base, QColor(0xC0, 0xDC, 0xC0));
        nbQuickFilter->setText(QStringLiteral("Alle"));
        nbQuickFilter->setEnabled(true);
    } else {
        // The colour comes from the application's palette, as the field's own may still hold the
        // red or green of an earlier call.
        p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
        nbQuickFilter->setText(QStringLiteral("Filtern"));
        nbQuickFilter->setEnabled(false);
    }
    edQuickFilter->setPalette(p);
}

void TfmZahlungseingangVorlageB::quickFilterUebernehmen()
{
    // editingFinished also comes when the field is merely left, so an unchanged text must not
    // cause a new read.
    if (edQuickFilter->text() == fQuickFilter)
        return;
    // The new filter must be stored first: quickFilterAnzeigen compares against it, and zeigen
    // uses it while the list is read.
    fQuickFilter = edQuickFilter->text();
    quickFilterAnzeigen();
    RefreshDataFirst();
}

// Needs no form, only the record; a null or foreign record gives an empty text.
QString TfmZahlungseingangVorlageB::SpaltenText(TRecord* rec, int spalte)
{
    auto* z = dynamic_cast<TBaseZahlungseingang*>(rec);
    if (!z)
        return QString();
    const Currency betrag(z->fBetrag);
    const QString typ = z->LUmsatzType().trimmed();
    switch (spalte) {
    case spGruppe: return z->LZEGruppe_Code().trimmed();
    // Converting to a number drops padding, so "00000017" is shown as 17; text that is no number
    // is shown as 0.
    case spCode: return QString::number(z->LBelegnummer().trimmed().toInt());
    case spBezeichnung: return z->LDateiname().trimmed();
    // The pair "\r\n" is replaced before the single "\n"; the other way round a stray "\r" would
    // remain in the cell.
    case spBuchungstext: return QString(z->LBuchungstext()).replace(QStringLiteral("\r\n"), QStringLiteral(", ")).replace(u'\n', QStringLiteral(", "));
    // Type W stands for both directions. For other types the sign of the amount decides, and zero
    // counts as E.
    case spEA: return typ == QStringLiteral("W") ? QStringLiteral("E/A") : (betrag >= Currency() ? QStringLiteral("E") : QStringLiteral("A"));
    // Shown without sign, since the E/A column already gives the direction: -50 appears as 50 with
    // A.
    case spBetrag: return BetragString(betrag < Currency() ? -betrag : betrag);
    case spToleranz:
        // Only type V has a tolerance. Zero is shown as FIX, meaning no deviation, and other types
        // leave the cell empty.
        if (typ != QStringLiteral("V"))
            return QString();
        return Currency(z->fVorlageBetragAbwProz) == Currency()
                   ? QStringLiteral("FIX")
                   : FormatFloat(QStringLiteral("#,###.## %"), Currency(z->fVorlageBetragAbwProz).ToDouble());
    case spLetzteVerwendung:
    {
        // A template never used keeps the lowest date.
        const QDate d = z->LLetzteVerwendung().ToDate();
        return !d.isValid() || d.year() <= 1 ? QString() : d.toString(QStringLiteral("dd.MM.yyyy"));
    }
    default: return QString();
    }
}

// Reads the database when a hint is requested, for the group and the booking text columns only.
QString TfmZahlungseingangVorlageB::SpaltenHinweis(TRecord* rec, int spalte)
{
    auto* z = dynamic_cast<TBaseZahlungseingang*>(rec);
    if (!z)
        return QString();
    if (spalte == spGruppe) {
        TZEGruppe g;
        return z->fZEGruppe_ID != 0 && OPLiesID(g, z->fZEGruppe_ID) ? g.LBezeichnung().trimmed() : QString();
    }
    if (spalte != spBuchungstext)
        return QString();
    // The template's lines of the first level in their order.
    QStringList zeilen;
    TZahlungseingangOP op;
    op.GetPB()->SetStatusFilter({4, 9});
    // Starts at the smallest possible sort number, so that the first line of this template is
    // found. The loop ends at the first line belonging to another one.
    op.SetKeyZahlungseingangIDSortierungID(z->fID, INT32_MIN, 0);
    for (op.GetPB()->Get(9); op.GetPB()->status() == 0 && int32_t(op.fZahlungseingang_ID) == int32_t(z->fID); op.GetPB()->Next()) {
        // A line that refers to another line is a part of it and is left out of the hint.
        if (op.fZahlungseingangOP_ID != 0)
            continue;
        TKonto k;
        // A line without an account, or with one that cannot be read, still appears, with "***" in
        // its place.
        const QString konto = op.fKonto_ID != 0 && OPLiesID(k, op.fKonto_ID) ? k.LKtonr().trimmed() + u' ' + k.LKurztext().trimmed()
                                                                             : QStringLiteral("***");
        zeilen << konto + u' ' + FormatFloat(QStringLiteral("#,##0.00"), op.LBetrag_Primaer().ToDouble());
    }
    return zeilen.join(u'\n');
}

// Blanks around the number are ignored, so " 12 " finds bank 12. Empty text, letters and unknown
// codes all give 0, which callers treat as no bank.
int32_t ZEHausbankNachCode(const QString& text)
{
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    if (!ok)
        return 0;
    THausbank hb;
    hb.GetPB()->SetStatusFilter({4, 9});
    for (hb.GetPB()->First(); hb.GetPB()->status() == 0; hb.GetPB()->Next())
        if (int32_t(hb.fCode) == code)
            return hb.fID;
    return 0;
}

void VorlagenListeOeffnen()
{
    THausbank hb;
    hb.GetPB()->SetStatusFilter({4, 9});
    // One successful read is enough to show that a house bank exists. The check comes before the
    // window is created, so the exception leaves no empty list behind.
    hb.GetPB()->First();
    if (hb.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Sie müssen zuerst eine Hausbank anlegen."));
    TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmZahlungseingangVorlageB>(), Application().MainForm());
}
