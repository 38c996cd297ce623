#include "app/yearend/FOPBezahlteLoeschenD.h"

#include "app/yearend/OPVorDatum.h"
#include "app/yearend/Satzhilfen.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/Buchungsjahrregeln.h"
#include "app/masterdata/FBuchungsjahrB.h"
#include "app/payments/ZVZeilen.h"
#include "app/services/AfterTransaction.h"
#include "app/services/DialogKnoepfe.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/services/SicherungsPflicht.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/utils/Rtl.h"
#include "base/schema/DBUtils.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccSchema.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Jahresende;

namespace {

std::unique_ptr<TBuchungsjahr> obJahr(int32_t id)
{
    auto bj = std::make_unique<TBuchungsjahr>();
    return OPLiesID(*bj, id) ? std::move(bj) : nullptr;
}

QString obJahrText(TBuchungsjahr* bj)
{
    return bj ? QStringLiteral("bis ") + BJRegeln::Datum(bj->LBis_Datum()).toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

} // namespace

TfmOPBezahlteLoeschenD::TfmOPBezahlteLoeschenD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmOPBezahlteLoeschenD"));
    SetCaption(QStringLiteral("Bezahlte OP löschen"));
    auto* haupt = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    haupt->addLayout(f);
    edBuchungsjahr = new TMkSpeedEdit(this);
    edBuchungsjahr->setObjectName(QStringLiteral("edBuchungsjahr"));
    edBuchungsjahr->setReadOnly(true);
    edBuchungsjahr->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TBuchungsjahr::StaticClass(); };
    edBuchungsjahr->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmBuchungsjahrB>(); };
    edBuchungsjahr->onGetKey = [this](QObject*, int8_t& k, TKeyBuffer& key) {
        TBuchungsjahr* bj = fJahr ? fJahr.get() : AktBuchungsJahr;
        TBaseBuchungsjahr::MakeKeyBuchungsjahr(k, key, bj ? bj->LBis_Datum() : TDateTime(NullDateTime));
    };
    edBuchungsjahr->onSelect = TNotifyEvent(this, this, [this](QObject*) { Application().Guard(this, [this] { jahrWaehlen(); }); });
    f->addRow(QStringLiteral("Bezahlte OP löschen "), edBuchungsjahr);
    edBisDatum = new TDateEdit(this);
    edBisDatum->setObjectName(QStringLiteral("edBisDatum"));
    edBisDatum->SetEmptyDate(true);
    // Another reference date than a year's end is for the maker's service staff only.
    edBisDatum->setVisible(InternerAdmin);
    f->addRow(edBisDatum);
    edNurDieserKunde = new TMkEdit(this);
    edNurDieserKunde->setObjectName(QStringLiteral("edNurDieserKunde"));
    f->addRow(QStringLiteral("Ktonr:"), edNurDieserKunde);
    cbGeloeschteLoeschen = new QCheckBox(QStringLiteral("Als Gelöscht markierte Datensätze löschen"), this);
    cbGeloeschteLoeschen->setObjectName(QStringLiteral("cbGeloeschteLoeschen"));
    cbGeloeschteLoeschen->setChecked(true);
    haupt->addWidget(cbGeloeschteLoeschen);
    cbReorg = new QCheckBox(QStringLiteral("Reorganisieren (Datenbankgröße wird optimiert)"), this);
    cbReorg->setObjectName(QStringLiteral("cbReorg"));
    haupt->addWidget(cbReorg);
    lbReorgWarnung = new QLabel(QStringLiteral("ACHTUNG!! Sie müssen sich nach dem Löschen der  bezahlten OP neu anmelden um die "
                                               "Reorganisation durchzuführen!"),
                                this);
    lbReorgWarnung->setObjectName(QStringLiteral("lbReorgWarnung"));
    lbReorgWarnung->setWordWrap(true);
    lbReorgWarnung->setVisible(false);
    haupt->addWidget(lbReorgWarnung);
    ConnectGuarded(cbReorg, &QCheckBox::toggled, [this] { lbReorgWarnung->setVisible(cbReorg->isChecked()); });
    const TOkAbbrechen k = OkAbbrechenAnfuegen(this, haupt);
    k.nbOk->setText(QStringLiteral("&Löschen"));
    SetMode(dmChange);
    activeControls->activeAtChange = edBuchungsjahr;
    SetBuchungsjahr(AktBuchungsJahr ? obJahr(AktBuchungsJahr->fID) : nullptr);
}

TfmOPBezahlteLoeschenD::~TfmOPBezahlteLoeschenD() = default;

void TfmOPBezahlteLoeschenD::SetBuchungsjahr(std::unique_ptr<TBuchungsjahr> bj)
{
    fJahr = std::move(bj);
    edBuchungsjahr->setText(obJahrText(fJahr.get()));
    edBuchungsjahr->RememberText();
}

void TfmOPBezahlteLoeschenD::jahrWaehlen()
{
    if (edBuchungsjahr->SelectRecord(srSelectCombo))
        if (auto* bj = dynamic_cast<TBaseBuchungsjahr*>(edBuchungsjahr->SelectedRecord()))
            if (auto neu = obJahr(bj->fID))
                return SetBuchungsjahr(std::move(neu));
    SetBuchungsjahr(std::move(fJahr));
}

void TfmOPBezahlteLoeschenD::Save()
{
    // An account number that names no account stops before anything is deleted.
    int32_t kontoID = 0;
    if (const QString nr = edNurDieserKunde->text().trimmed(); !nr.isEmpty()) {
        TKonto konto;
        konto.GetPB()->SetStatusFilter({4});
        konto.SetKeyKtonr(nr);
        konto.GetPB()->Get(5);
        if (konto.GetPB()->status() != 0)
            throw EValidationViolation(QStringLiteral("Konto %1 nicht gefunden!").arg(nr));
        kontoID = konto.fID;
    }
    QDate bis = fJahr ? BJRegeln::Datum(fJahr->LBis_Datum()) : QDate();
    if (bis.isValid() && edBisDatum->isVisible() && edBisDatum->text().contains(QRegularExpression(QStringLiteral("[0-9]"))))
        bis = edBisDatum->GetAsDateTime().ToDate();
    const TSicherungsErgebnis s = SicherungVorLauf(this, QStringLiteral("Bezahlte OP löschen"));
    if (s.Entscheid == TSicherungsEntscheid::Abgebrochen)
        throw EAbort(QString()); // the dialog stays open
    ProtokollLogMeldung(s.ProtokollZeile);
    const OPBezahlteLoeschen::TErgebnis e = OPBezahlteLoeschen::Ausfuehren(bis, kontoID);
    fGeloescht = e.geloescht;
    fGeprueft = e.geprueft;
    if (cbReorg->isChecked())
        OPBezahlteLoeschen::ReorganisationVormerken();
    // The removal runs when this short transaction ends, as the fiscal-year editor's does.
    if (cbGeloeschteLoeschen->isChecked())
        RunInTransaction([&] { GlbAfterTransactionMgr().AddAfterTransaction(QStringLiteral("DeleteGeloeschte"), {QString(), s.ProtokollZeile}); });
}

namespace OPBezahlteLoeschen {

TErgebnis Ausfuehren(const QDate& bis, int32_t kontoID)
{
    TErgebnis e;
    WaitStart();
    struct Stopp {
        ~Stopp() { WaitStop(); }
    } stopp;
    if (bis.isValid()) {
        TOPVorDatumMgr mgr;
        mgr.Bis_Datum = bis;
        mgr.NurKontoID = kontoID;
        mgr.NurVerarbeitete = true;
        mgr.WarteText = QStringLiteral("Lösche bezahlte OP...");
        mgr.ZaehlerText = true;
        mgr.Start_Berechnung();
        e.geloescht = mgr.FDeletedCnt;
        e.geprueft = mgr.FOPHCnt;
    }
    // Payment-run details whose items went, then the lines and runs left empty.
    for (int32_t d : bjeAlle<TBaseZahlungsZeileDetail>([](TBaseZahlungsZeileDetail& z) {
             return z.fOP_Header_ID == 0 && z.fOP_Bewegung_ID == 0 && z.fOP_Bew_Skonto_ID == 0 && z.fOP_Bew_KursD_ID == 0
                 && z.fOP_Bew_Sonder_ID == 0;
         }))
        RunInTransaction([&] { bjeEntfernen<TBaseZahlungsZeileDetail>(d); });
    for (int32_t lauf : bjeAlle<TBaseZahlungsverkehr>([](TBaseZahlungsverkehr&) { return true; }))
        ZVLauf::CleanUpZV(lauf);
    return e;
}

void ReorganisationVormerken()
{
    TDictionary* d = TOPHeader::StaticClass()->GetDefaultDictionary();
    if (!d)
        throw Exception(QStringLiteral("Die Mandantendatenbank ist nicht geöffnet."));
    TDBState state(d->fLocation);
    state.Read();
    for (TRecordClass c : {TOPHeader::StaticClass(), TOPBewegung::StaticClass(), TZahlungsverkehr::StaticClass(),
                           TZahlungsverkehrZeile::StaticClass(), TZahlungsZeileDetail::StaticClass()})
        if (TTable* t = c->GetTable())
            state.AddToReorg(t->fLocation);
    state.Lock();
    state.Write();
}

void Installieren()
{
    FMainFibuModulBefehle().insert(QStringLiteral("miBezahlteOPLschen"), [](TfmMainFibu* main) {
        std::unique_ptr<TfmOPBezahlteLoeschenD> d(TFormBase::CreateForm<TfmOPBezahlteLoeschenD>(main));
        d->ShowModal();
    });
}

} // namespace OPBezahlteLoeschen
