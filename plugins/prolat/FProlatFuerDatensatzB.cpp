/*
 * Shows the logged changes of one record by putting a key range over the analysis copy of the
 * change log. SetFuerRecord keeps a copy of the record, and BereichSetzen turns its database,
 * table and primary key into the start and end key of the browser's standard filter. The common
 * base class does this work, while its two subclasses supply the fixed key parts and the index:
 * one for the record itself, one for its attribute values. The record window opens the attribute
 * window and hands it the same record. The record has to be set before the form shows, because
 * range and title are derived from it.
 */
#include "plugins/prolat/FProlatFuerDatensatzB.h"

#include "plugins/prolat/FProlatAnalyseB.h"
#include "plugins/prolat/FProlatAnalyseD.h"

#include "datamodel/layouts/DProlatBase.h"
#include "datamodel/records/DMandantKlMerkmal.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"

#include <QtWidgets/QBoxLayout>

#include <cstring>

using namespace DProlatBase;

namespace {

// The values follow the column order of the constructor with the attribute column present;
// lvDataGetText switches on them, so a new or moved column must be changed in both places.
enum THistorieSpalte { hsDatum, hsZeit, hsBenutzer, hsMerkmal, hsFeld, hsAlt, hsNeu, hsOperation };

// Gets the number of an index from the function that builds its keys: the function is called with
// empty values, the key it fills is thrown away and the number is returned. So the number is
// stated in one place, the key function.
int8_t KeyNo(void (*make)(int8_t&, TKeyBuffer&, const QString&, const QString&, int32_t, TDateTime, TDateTime, int32_t))
{
    int8_t keyNo = 0;
    TKeyBuffer key {};
    make(keyNo, key, QString(), QString(), 0, TDateTime(), TDateTime(), 0);
    return keyNo;
}

} // namespace

TfmProlatHistorieB::TfmProlatHistorieB(QWidget* owner, bool mitMerkmal) : TFormCustomBrowse(owner), fMitMerkmal(mitMerkmal)
{
    dsDataSource->SetDictionary(dbProlat);
    dsDataSource->SetRecClass(TBaseAnalyse::StaticClass());
    lvData->AddColumn(QStringLiteral("Datum"), 70, taLeftJustify, QStringLiteral("Datum"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Zeit"), 60, taLeftJustify, QStringLiteral("Zeit"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Benutzer"), 80, taLeftJustify, QStringLiteral("Anmeldename"), dsDataSource);
    // Without this column the later ones move one place to the left, which lvDataGetText evens
    // out.
    if (fMitMerkmal)
        lvData->AddColumn(QStringLiteral("Merkmalbezeichnung"), 120, taLeftJustify, QStringLiteral("MerkmalBezeichnung"),
                          dsDataSource);
    lvData->AddColumn(QStringLiteral("Feld"), 100, taLeftJustify, QStringLiteral("Feldname"), dsDataSource);
    lvData->AddColumn(QStringLiteral("alter Wert"), 130, taLeftJustify, QStringLiteral("Wert_alt"), dsDataSource);
    lvData->AddColumn(QStringLiteral("neuer Wert"), 130, taLeftJustify, QStringLiteral("Wert_neu"), dsDataSource);
    lvData->AddColumn(QStringLiteral("DB-Operation"), 80, taLeftJustify, QStringLiteral("Operation"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, &TfmProlatHistorieB::lvDataGetText);
    lvData->Loaded();
    resize(760, 360);
}

TFormClass TfmProlatHistorieB::GetDetailClass() { return TFormClass::Of<TfmKelvastAnalyseD>(); }

// Index 0 is taken as the primary key. The test looks at the number of segments and the size of
// the field, not at its type, so a four-byte field of another type passes too. A null table or one
// without an index gives false.
bool TfmProlatHistorieB::HatEinfachenSchluessel(TTable* table)
{
    TIndex* primaer = table ? table->GetIndexByNo(0) : nullptr;
    return primaer && primaer->GetSegmentCount() == 1 && primaer->GetSegment(0)->fField->fSize == 4;
}

int32_t TfmProlatHistorieB::PrimaerSchluessel(TRecord* rec)
{
    if (!rec || !HatEinfachenSchluessel(rec->GetTable()))
        return 0;
    // The value is copied out of the raw key bytes with memcpy, which needs no alignment and keeps
    // the byte order of the key.
    TKeyBuffer key {};
    rec->ExtractToKeyBuffer(0, key);
    int32_t pk = 0;
    std::memcpy(&pk, key.key, sizeof pk);
    return pk;
}

void TfmProlatHistorieB::SetFuerRecord(TRecord* rec)
{
    // A copy: the list a record came from moves on while this window stays open.
    fKopie.reset(rec ? rec->CreateNew() : nullptr);
    if (fKopie)
        fKopie->CopyDataFrom(rec);
    // A plain view of the copy owned by fKopie; it is null when no record was given. It has to be
    // set before BereichSetzen, which reads the names and the key value through it.
    FFuerRecord = fKopie.get();
    BereichSetzen();
}

// Builds one end of the range. The segments are added in index order: database, table and key
// value are the same at both ends, and segments 3 to 5 take their lowest or highest value. For key
// value 42 the range runs from (database, table, 42, min, min, min) to (database, table, 42, max,
// max, max), which takes in all rows of that record.
TKeyBuffer TfmProlatHistorieB::BereichKey(bool max) const
{
    TKeyBuffer kb {};
    ClearKeyBuffer(kb);
    TTable* t = TBaseAnalyse::StaticClass()->GetTable();
    const int8_t keyNo = BereichKeyNo();
    AddStringKeySegment(kb, BereichDatenbank(), 20);
    AddStringKeySegment(kb, BereichTabelle(), 20);
    AddLongintKeySegment(kb, PrimaerSchluessel(FFuerRecord));
    for (int16_t seg = 3; seg < 6; ++seg)
        TRecordClassInfo::MinOrMaxKeySegment(t, uint8_t(keyNo), seg, kb, max);
    return kb;
}

// Filter and key number belong together: the keys are built for the index of BereichKeyNo and mean
// nothing under another one.
void TfmProlatHistorieB::BereichSetzen()
{
    TKeyFilter* range = fiStandard->GetKeyFilter();
    range->startKey = BereichKey(false);
    range->endKey = BereichKey(true);
    SetKeyNo(BereichKeyNo());
}

// Leaves a single index to choose from, the one the range is built for. The base class runs first,
// so that its answers are overwritten here.
void TfmProlatHistorieB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    skip = keyNo != BereichKeyNo();
    isDefault = !skip;
    if (!skip)
        name = QStringLiteral("Zeitpunkt");
}

// The list opens at its end: the newest change in view.
void TfmProlatHistorieB::InitKey(int keyNo, TKeyBuffer& key, bool& found)
{
    TFormCustomBrowse::InitKey(keyNo, key, found);
    if (keyNo == BereichKeyNo()) {
        // The range is built anew here, so that the key handed out matches the record set last.
        BereichSetzen();
        key = fiStandard->GetKeyFilter()->startKey;
    }
    found = false;
}

void TfmProlatHistorieB::IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer)
{
    TFormCustomBrowse::IndexInfo(keyNo, startSeg, keyBuffer);
    if (keyNo != BereichKeyNo())
        return;
    BereichSetzen();
    keyBuffer = fiStandard->GetKeyFilter()->startKey;
    // The segment is the subclass's choice: 1 in the record history, 3 in the attribute history.
    startSeg = SuchSegment();
}

void TfmProlatHistorieB::FormShow()
{
    TfmProlatAnalyseB::NurAnzeigen(this, false);
    TFormCustomBrowse::FormShow();
    if (FFuerRecord)
        setWindowTitle(windowTitle() + QStringLiteral(" für %1").arg(FFuerRecord->IdText()));
    lvData->setFocus();
}

void TfmProlatHistorieB::lvDataGetText(QObject*, void* instance, int col, QString& text)
{
    // The pointer arrives untyped and must have been a TRecord pointer; the dynamic_cast then
    // sorts out records of another class, whose text stays as it is.
    auto* a = dynamic_cast<TBaseAnalyse*>(static_cast<TRecord*>(instance));
    if (!a)
        return;
    // The record history has no attribute column.
    if (!fMitMerkmal && col >= hsMerkmal)
        ++col;
    // With the shift, column 3 of the record history becomes 4 (hsFeld) and column 6 becomes 7
    // (hsOperation), while columns 0 to 2 are the same in both windows.
    switch (col) {
    case hsDatum:
        text = ProlatAnalyseText::Datum(a->LDatum(), QStringLiteral("dd.mm.yyyy"));
        break;
    case hsZeit:
        text = ProlatAnalyseText::Datum(a->LZeit(), QStringLiteral("hh:nn:ss"));
        break;
    case hsBenutzer:
        text = a->LAnmeldename();
        break;
    case hsMerkmal:
        text = a->LMerkmalBezeichnung();
        break;
    case hsFeld:
        text = a->LFeldname();
        break;
    case hsAlt:
        text = a->LWert_alt();
        break;
    case hsNeu:
        text = a->LWert_neu();
        break;
    case hsOperation:
        text = ProlatAnalyseText::Operation(int(a->LOperation_Nr()));
        break;
    default:
        break;
    }
}

TfmProlatFuerDatensatzB::TfmProlatFuerDatensatzB(QWidget* owner) : TfmProlatHistorieB(owner, false)
{
    setObjectName(QStringLiteral("fmProlatFuerDatensatzB"));
    setWindowTitle(QStringLiteral("Datenbankänderungen"));
    nbMerkmale = new QPushButton(QStringLiteral("Merkmale..."), pnButtons);
    nbMerkmale->setObjectName(QStringLiteral("nbMerkmale"));
    nbMerkmale->setFixedSize(90, 26);
    nbMerkmale->setDefault(true);
    // Puts the button in front of the others; with a layout that is no box layout it stays a child
    // of the panel without being arranged.
    if (auto* l = qobject_cast<QBoxLayout*>(pnButtons->layout()))
        l->insertWidget(0, nbMerkmale);
    ConnectGuarded(nbMerkmale, &QPushButton::clicked, [this] { nbMerkmaleClick(); });
}

// Empty without a record or without its dictionary, so the key can be built in that state too.
QString TfmProlatFuerDatensatzB::GetDBName() const
{
    return FFuerRecord && FFuerRecord->GetDictionary() ? FFuerRecord->GetDictionary()->fName : QString();
}

QString TfmProlatFuerDatensatzB::GetTabName() const
{
    return FFuerRecord && FFuerRecord->GetTable() ? FFuerRecord->GetTable()->fName : QString();
}

int8_t TfmProlatFuerDatensatzB::BereichKeyNo() const { return KeyNo(&TBaseAnalyse::MakeKeyWelcherDatensatz_wann); }

void TfmProlatFuerDatensatzB::FormShow()
{
    // "Merkmale..." only for a table with user-defined attributes.
    bool merkmale = false;
    if (dbMandant && FFuerRecord) {
        TMerkmalBeschreibung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyBezeichnung(GetTabName(), QString());
        m.GetPB()->Get(8);
        // A zero status alone does not settle it, as the row read may belong to another table; its
        // table name has to match as well, in any case of letters.
        merkmale = m.GetPB()->status() == 0 && m.LTableName().compare(GetTabName(), Qt::CaseInsensitive) == 0;
    }
    SetRight(nbMerkmale, merkmale, merkmale);
    TfmProlatHistorieB::FormShow();
}

// The cast holds because the browser is created from that very class. The record goes in before
// the browser is shown, and the browser makes its own copy, so it does not depend on this window's
// copy.
void TfmProlatFuerDatensatzB::nbMerkmaleClick()
{
    auto* b = static_cast<TfmProlatMerkmalB*>(CreateDependentBrowser(TFormClass::Of<TfmProlatMerkmalB>()));
    b->SetFuerRecord(FFuerRecord);
    b->SetTopLeftComponent(nbMerkmale, false);
    ShowDependentBrowser(b, nbMerkmale->geometry(), false, false, false);
}

TfmProlatMerkmalB::TfmProlatMerkmalB(QWidget* owner) : TfmProlatHistorieB(owner, true)
{
    setObjectName(QStringLiteral("fmProlatMerkmalB"));
    setWindowTitle(QStringLiteral("Änderungen der Merkmale"));
}

// The range uses the same primary key value as the record history, but under this other index and
// with the fixed database and table names of the attribute values.
int8_t TfmProlatMerkmalB::BereichKeyNo() const { return KeyNo(&TBaseAnalyse::MakeKeyWoher_wann); }
