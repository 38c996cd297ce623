#include "app/booking/openitems/FOPHeaderEditorB.h"

#include "app/booking/openitems/FOPBewegungB.h"
#include "app/booking/openitems/FOPHeaderEditorD.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/InTransaction.h"

#include "base/controls/MkMarkers.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "base/values/SysFormat.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

namespace {

enum OPHeaderEditorBSpalte { oheBild, oheProjekt, oheBelegart, oheOP_Nummer, oheOP_Datum, oheKonto, oheRechnung, oheOffen,
                             oheWaehrung, oheSperre, oheMahnstufe, oheZahlungsvorschlag };

// Open items per account by date: the index the browse starts with.
constexpr int kOPHeaderEditorStartIndex = 4;
// The journal indices that begin with the account kind.
bool opHeaderEditorKontoartIndex(int keyNo) { return keyNo >= 1 && keyNo <= 3; }

QString opHeaderEditorDatum(TDateTime d)
{
    return d.Value() == 0.0 || d.Value() == NullDateTime ? QString() : FormatDateTime(QStringLiteral("dd.mm.yyyy"), d);
}

// The dunning blocks by their letters, in the order of the enumeration.
QString opHeaderEditorSperre(TMahnsperre ms)
{
    static const char buchstaben[] = "JRIAKNPEV";
    return ms >= msAllgSperre && ms <= msRahmenvereinbarung && ms != msKeineSperre ? QString(QChar::fromLatin1(buchstaben[ms]))
                                                                                    : QString();
}

bool opHeaderEditorHatRaten(int32_t ophID)
{
    TBaseRatenkonfigurationOP rk;
    rk.GetPB()->SetStatusFilter({4, 9});
    rk.SetKeyROP_Header(ophID);
    rk.GetPB()->Get(9);
    return rk.GetPB()->status() == 0 && rk.fOPHeader_ID == ophID;
}

} // namespace

TfmOPHeaderEditorB::TfmOPHeaderEditorB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmOPHeaderEditorB"));
    fCaption = QStringLiteral("OP - Bearbeiten");
    setWindowTitle(fCaption);
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TOPHeader::StaticClass());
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
    miOPBewegungen->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(miOPBewegungen);
    ConnectGuarded(miOPBewegungen, &QAction::triggered, [this] { miOPBewegungenClick(); });
    miZahlBedStammdaten = pmCommand->addAction(QStringLiteral("Zahlungsbedingung aus Stammdaten"));
    miZahlBedStammdaten->setObjectName(QStringLiteral("miZahlBedStammdaten"));
    ConnectGuarded(miZahlBedStammdaten, &QAction::triggered, [this] { miZahlBedStammdatenClick(); });
    resize(900, 360);
}

TfmOPHeaderEditorB::~TfmOPHeaderEditorB()
{
    // The position blocks of the list and the data source still point at the filter.
    dsDataSource->SetFilter(nullptr);
}

TFormClass TfmOPHeaderEditorB::GetDetailClass() { return TFormClass::Of<TfmOPHeaderEditorD>(); }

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
        for (int i = 0; header && i < header->columnCount(); ++i)
            if (header->text(i) == QStringLiteral("Konto")) {
                lvData->setColumnWidth(i, 5);
                header->setText(i, QString());
            }
    }
    captionSetzen();
}

void TfmOPHeaderEditorB::SFuerWEH(TWaehrung* value)
{
    if (!value) {
        fFuerWeh.reset();
        return;
    }
    fFuerWeh = std::make_unique<TWaehrung>();
    fFuerWeh->Assign(value);
}

void TfmOPHeaderEditorB::SwoHeader(TOPHeader* value)
{
    if (!value) {
        fwoHeader.reset();
        return;
    }
    fwoHeader = std::make_unique<TOPHeader>();
    fwoHeader->Assign(value);
}

void TfmOPHeaderEditorB::captionSetzen()
{
    setWindowTitle(fFuerKonto ? fCaption + QLatin1Char(' ') + fFuerKonto->LKtonr() + QLatin1Char(' ') + fFuerKonto->LKurztext()
                              : fCaption);
}

bool TfmOPHeaderEditorB::kontoIndex(int keyNo)
{
    TIndex* idx = TOPHeader::StaticClass()->GetTable()->GetIndexByNo(keyNo);
    return idx && idx->GetSegmentCount() > 0 && idx->GetSegment(0)->fField
        && idx->GetSegment(0)->fField->fName.compare(QStringLiteral("Konto_ID"), Qt::CaseInsensitive) == 0;
}

bool TfmOPHeaderEditorB::Zeigen(const TOPHeader& oph) const
{
    if (fFuerKonto && oph.fKonto_ID != fFuerKonto->fID)
        return false;
    if (fFuerWeh && oph.fWaehrung_ID != fFuerWeh->fID)
        return false;
    return !fwoHeader || oph.fID != fwoHeader->fID;
}

void TfmOPHeaderEditorB::AdjustKeyFilter(int keyNo)
{
    TTable* t = TOPHeader::StaticClass()->GetTable();
    TIndex* idx = t->GetIndexByNo(keyNo);
    TKeyFilter* range = fiStandard->GetKeyFilter();
    ClearKeyBuffer(range->startKey);
    ClearKeyBuffer(range->endKey);
    const bool mitKonto = fFuerKonto && kontoIndex(keyNo);
    const bool mitKontoart = !mitKonto && !fFuerKonto && fuerKontoArt != 255 && opHeaderEditorKontoartIndex(keyNo);
    if (!idx || (!mitKonto && !mitKontoart))
        return;
    for (auto [kb, max] : {std::pair{&range->startKey, false}, std::pair{&range->endKey, true}}) {
        if (mitKonto) {
            AddLongintKeySegment(*kb, int32_t(fFuerKonto->fID));
        } else {
            TBaseOPHeader probe;
            probe.SKontoart_Nr(TKontoart(fuerKontoArt));
            AddLongintKeySegment(*kb, probe.fKontoart_ID);
        }
        for (int16_t seg = 1; seg < idx->GetSegmentCount(); ++seg)
            TRecordClassInfo::MinOrMaxKeySegment(t, uint8_t(keyNo), seg, *kb, max);
    }
}

void TfmOPHeaderEditorB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    skip = skip || !kontoIndex(keyNo);
    isDefault = keyNo == kOPHeaderEditorStartIndex;
}

void TfmOPHeaderEditorB::IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer)
{
    TFormCustomBrowse::IndexInfo(keyNo, startSeg, keyBuffer);
    AdjustKeyFilter(keyNo);
    if (!fiStandard->GetKeyFilter()->GetIsEmpty()) {
        // The fixed first segment is not searched for.
        startSeg = 1;
        keyBuffer = fiStandard->GetKeyFilter()->startKey;
    }
}

void TfmOPHeaderEditorB::InitKey(int keyNo, TKeyBuffer& key, bool& found)
{
    AdjustKeyFilter(keyNo);
    if (fiStandard->GetKeyFilter()->GetIsEmpty()) {
        TFormCustomBrowse::InitKey(keyNo, key, found);
        return;
    }
    key = fiStandard->GetKeyFilter()->startKey;
    found = true;
}

int TfmOPHeaderEditorB::ShowModalEx(const QRect& rect, bool byKey, bool covered)
{
    if (GetKeyNo() == 0)
        SetKeyNo(kOPHeaderEditorStartIndex);
    AdjustKeyFilter(GetKeyNo());
    return TFormCustomBrowse::ShowModalEx(rect, byKey, covered);
}

void TfmOPHeaderEditorB::FormShow()
{
    if (GetKeyNo() == 0)
        SetKeyNo(kOPHeaderEditorStartIndex);
    AdjustKeyFilter(GetKeyNo());
    TFormCustomBrowse::FormShow();
    lvData->setFocus();
}

void TfmOPHeaderEditorB::FormAdjustButtons(QObject* sender)
{
    TFormCustomBrowse::FormAdjustButtons(sender);
    for (QPushButton* b : {nbNeu, nbVorbild, nbLoeschen})
        b->setEnabled(false);
    for (QAction* a : {miNeu, miVorbild, miLoeschen})
        a->setEnabled(false);
    // Changing an item is only for the full list: a left-out item means a picking caller.
    if (fwoHeader) {
        nbAendern->setEnabled(false);
        miAendern->setEnabled(false);
    }
    for (QAction* a : {miZahlBedStammdaten, miOPBewegungen})
        if (a)
            a->setEnabled(ValidSelection());
}

void TfmOPHeaderEditorB::lvDataGetText(QObject*, void* instance, int col, QString& text)
{
    auto* oph = dynamic_cast<TOPHeader*>(static_cast<TRecord*>(instance));
    if (!oph)
        return;
    switch (col) {
    case oheBild:
        text.clear();
        break;
    case oheProjekt:
        text = oph->LProjektnummer();
        break;
    case oheBelegart: {
        TBaseBelegart ba;
        text = OPLiesID(ba, oph->fBelegart_ID) ? ba.LBezeichnung() : QString();
        break;
    }
    case oheOP_Nummer:
        text = oph->LOP_Nummer();
        if (!SuchOPNummer.isEmpty() && text == SuchOPNummer)
            text += QStringLiteral(" <<");
        break;
    case oheOP_Datum:
        text = opHeaderEditorDatum(oph->LOP_Datum());
        break;
    case oheKonto: {
        TBaseKonto k;
        text = OPLiesID(k, oph->fKonto_ID) ? k.LKtonr() : QString();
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
        const bool imVorschlag = b && b->GetPB()->status() == 0 && b->fOPHeader_ID == oph->fID
                              && b->LZahlungsstatus_Nr() == zsVorschlag;
        text = imVorschlag ? QStringLiteral("*") : QString();
        break;
    }
    default:
        break;
    }
}

void TfmOPHeaderEditorB::lvDataGetTextColor(QObject*, TRecord* instance, int col, int, TColor& color, bool&)
{
    auto* oph = dynamic_cast<TOPHeader*>(instance);
    if (oph && col == oheOP_Nummer && !SuchOPNummer.isEmpty() && oph->LOP_Nummer() == SuchOPNummer)
        color = TColor(0x8000);
}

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
        RunInTransaction([&] {
            TOPHeader oph;
            if (!OPLiesID(oph, id))
                return;
            TBaseKonto konto;
            TBaseKunde kunde;
            TBaseLieferant lieferant;
            TBaseZahlungsbedingung zb;
            if (!OPLiesID(konto, oph.fKonto_ID))
                return;
            bool gefunden = false;
            if (konto.LKontoart_Nr() == kaKundenkonto)
                gefunden = OPLiesID(kunde, konto.fKunde_Adresse_ID) && OPLiesID(zb, kunde.fZahlungsbed_ID);
            else if (konto.LKontoart_Nr() == kaLieferantenkonto)
                gefunden = OPLiesID(lieferant, konto.fLieferant_Adresse_ID) && OPLiesID(zb, lieferant.fZahlungsbed_ID);
            if (!gefunden)
                return;
            // The terms count their days from the item's own value date, which stays.
            TOPHeader neu;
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
    std::unique_ptr<TfmOPBewegungB> b(TFormBase::CreateForm<TfmOPBewegungB>());
    b->SetFuerOPHeader(&oph);
    b->ShowModal();
    RefreshData();
}
