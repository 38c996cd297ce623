#include "app/masterdata/FBereichSkontoeinst.h"

#include "app/masterdata/FBereich.h"
#include "app/masterdata/FKostenart.h"
#include "app/masterdata/Kontoselector.h"

#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlKennzahlen.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/services/InTransaction.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/records/Filters.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

const char* const kKontoNamen[3] = {"edSkontokonto", "edSkontokonto2", "edUeberzahlkonto"};
const char* const kKontoCaptions[3] = {"Sk&ontokonto:", "Skontokonto bei &VST:", "&Überzahlungskonto:"};

const TStammVerweis::TDef kKostenart {TKostenart::StaticClass(), [] { return TFormClass::Of<TfmKostenartB>(); },
                                      [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseKostenart::MakeKeyCode(k, key, t); },
                                      [](TRecord* r) { return static_cast<TBaseKostenart*>(r)->LCode(); },
                                      [](TRecord* r) { return static_cast<TBaseKostenart*>(r)->LBezeichnung(); }};

std::unique_ptr<TKonto> kontoLesen(int32_t id, bool sachkonto)
{
    if (id == 0)
        return nullptr;
    auto k = std::make_unique<TKonto>();
    k->GetPB()->SetStatusFilter({4, 9});
    if (sachkonto)
        k->SetKeyRSachkonto(id);
    else
        k->SetKeyKonto_ID(id);
    k->GetPB()->Curr();
    return k->GetPB()->status() == 0 ? std::move(k) : nullptr;
}

template <class F>
void einstellungenDurchlaufen(int32_t bereichID, F f)
{
    TBaseBereichSkontoeinst e;
    e.GetPB()->SetStatusFilter({4, 9});
    e.SetKeyCode(bereichID, 0);
    for (e.GetPB()->Get(9); e.GetPB()->status() == 0 && e.fBereich_ID == bereichID; e.GetPB()->Next())
        f(e);
}

QRadioButton* radio(QWidget* parent, QVBoxLayout* l, const char* name, const char* caption)
{
    auto* rb = new QRadioButton(QString::fromUtf8(caption), parent);
    rb->setObjectName(QString::fromLatin1(name));
    l->addWidget(rb);
    return rb;
}

TMkCheckBox* checkBox(TFormCustomDetail* form, QLayout* l, const char* feld, const char* name, const char* caption)
{
    auto* cb = new TMkCheckBox(QString::fromUtf8(caption), form->pnClient);
    cb->setObjectName(QString::fromLatin1(name));
    cb->Data()->SetDataSource(form->dsDataSource);
    cb->Data()->SetFieldName(QString::fromLatin1(feld));
    QObject::connect(cb, &QCheckBox::clicked, form, [form] { form->SetDirtyData(true); });
    l->addWidget(cb);
    return cb;
}

} // namespace

int32_t NaechsterSkontoeinstCode(int32_t bereichID)
{
    TBaseBereichSkontoeinst e;
    e.GetPB()->SetStatusFilter({4, 9});
    e.SetKeyCode(bereichID, INT32_MAX);
    e.GetPB()->Get(11);
    return e.GetPB()->status() == 0 && e.fBereich_ID == bereichID ? e.fCode + 1 : 1;
}

void SkontoeinstellungenKopieren(int32_t vonBereichID, int32_t nachBereichID, bool nurBuchungsfelder)
{
    std::vector<std::unique_ptr<TBaseBereichSkontoeinst>> quelle;
    einstellungenDurchlaufen(vonBereichID, [&](TBaseBereichSkontoeinst& e) {
        quelle.push_back(std::make_unique<TBaseBereichSkontoeinst>());
        quelle.back()->Assign(&e);
    });
    for (const auto& q : quelle) {
        TBaseBereichSkontoeinst z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyCode(nachBereichID, q->fCode);
        z.GetPB()->Get(5);
        const bool neu = z.GetPB()->status() != 0;
        if (neu)
            z.Init();
        const int32_t eigeneID = z.fID;
        if (nurBuchungsfelder) {
            z.fCode = q->fCode;
            z.SVon_Kontoklasse(q->LVon_Kontoklasse());
            z.SBis_Kontoklasse(q->LBis_Kontoklasse());
            z.fSkonto_auf_Sammelk_ID = q->fSkonto_auf_Sammelk_ID;
            z.fSkonto_Koart_vonRech_ID = q->fSkonto_Koart_vonRech_ID;
            z.fSkonto_Koart_ID = q->fSkonto_Koart_ID;
            z.fSkontokonto_ID = q->fSkontokonto_ID;
            z.fUeberzahlkonto_ID = q->fUeberzahlkonto_ID;
            z.fKoreLautRechnung = q->fKoreLautRechnung;
            z.fSkontokonto2_ID = q->fSkontokonto2_ID;
            z.fEAErloesVermindert = q->fEAErloesVermindert;
            z.fUeberzahlWieSkonto = q->fUeberzahlWieSkonto;
        } else {
            z.Assign(q.get());
        }
        z.fBereich_ID = nachBereichID;
        // The copy keeps its own identity: a new one gets its ID from the insert.
        z.fID = eigeneID;
        if (neu)
            z.GetPB()->Insert();
        else
            z.GetPB()->Update();
    }
}

// ---------------------------------------------------------------- detail

TfmBereichSkontoeinstD::TfmBereichSkontoeinstD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmBereichSkontoeinstD"));
    setWindowTitle(QStringLiteral("Skontoeinstellung"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TBereichSkontoeinst::StaticClass());
    auto* vl = new QVBoxLayout(pnClient);
    auto* form = new QFormLayout;
    vl->addLayout(form);
    edCode = StammFeld<TMkNumericEdit>(this, form, "Code", "edCode", QStringLiteral("Code:"));
    edCode->SetDecimalLen(0);
    edCode->setMaxLength(5);
    edCode->setMaximumWidth(70);
    edVon = StammTextFeld<TMkEdit>(this, form, "Von_Kontoklasse", "edVon", "Von Kontoklasse:", 12);
    edBis = StammTextFeld<TMkEdit>(this, form, "Bis_Kontoklasse", "edBis", "Bis Kontoklasse:", 12);
    for (size_t i = 0; i < edKonten.size(); ++i) {
        auto f = BereichKontoFeld(this, form, kKontoNamen[i], QString::fromUtf8(kKontoCaptions[i]));
        f->selector->onKontoChanged = [this, i](TKontoselector* s) {
            SetDirtyData(true);
            if (fAnzeige || grundeinstellung())
                return;
            const int32_t id = s->Konto() && !edKonten[i]->edit->text().trimmed().isEmpty() ? s->Konto()->fID : 0;
            TBaseBereichSkontoeinst* e = Einstellung();
            (i == 0 ? e->fSkontokonto_ID : i == 1 ? e->fSkontokonto2_ID : e->fUeberzahlkonto_ID) = id;
        };
        edKonten[i] = std::move(f);
    }

    auto* gbBuchen = new QGroupBox(pnClient);
    gbBuchen->setObjectName(QStringLiteral("rgSkontoAufSammelk"));
    auto* bl = new QVBoxLayout(gbBuchen);
    rbSammelkonto = radio(gbBuchen, bl, "rbSammelkonto", "Skonto auf Sammelkonto buchen");
    rbBuchungsjahr = radio(gbBuchen, bl, "rbBuchungsjahr", "Skonto auf Konten der Rechnung, falls Zahlungen im selben Buchungsjahr");
    rbRechnung = radio(gbBuchen, bl, "rbRechnung", "Skonto auf Konten der Rechnung buchen");
    cbKoreLautRechnung = checkBox(this, bl, "KoreLautRechnung", "cbKoreLautRechnung", "Kore trotzdem laut Rechnung");
    vl->addWidget(gbBuchen);

    auto* gbKoart = new QGroupBox(pnClient);
    gbKoart->setObjectName(QStringLiteral("rgSkontoKoart"));
    auto* kl = new QVBoxLayout(gbKoart);
    auto* kf = new QFormLayout;
    kl->addLayout(kf);
    // The search edit builds its row with a label; the radio button takes the label's place.
    edKostenart = new TStammVerweis(this, kf, "edKostenart", QString(), "Skonto_Koart_ID", kKostenart, 12);
    rbKoartFest = new QRadioButton(QStringLiteral("Skonto Kostenart:"), gbKoart);
    rbKoartFest->setObjectName(QStringLiteral("rbKoartFest"));
    kf->removeWidget(edKostenart->label);
    edKostenart->label->hide();
    kf->setWidget(0, QFormLayout::LabelRole, rbKoartFest);
    rbKoartRechnung = radio(gbKoart, kl, "rbKoartRechnung", "Skonto Kostenart immer von Rechnung");
    rbKoartBuchungsjahr = radio(gbKoart, kl, "rbKoartBuchungsjahr", "Skonto Kostenart von Rechnung, falls Zahlungen im selben Buchungsjahr");
    vl->addWidget(gbKoart);
    cbEAErloesVermindert = checkBox(this, vl, "EAErloesVermindert", "cbEAErloesVermindert",
                                    "Aufwand/Erlös verringert buchen wenn Erlös/Aufwand bei Zahlung");
    cbUeberzahlWieSkonto = checkBox(this, vl, "UeberzahlWieSkonto", "cbUeberzahlWieSkonto", "Überzahlungen wie Skonto behandeln");
    vl->addStretch(1);

    for (QRadioButton* rb : {rbSammelkonto, rbBuchungsjahr, rbRechnung, rbKoartFest, rbKoartRechnung, rbKoartBuchungsjahr})
        connect(rb, &QRadioButton::clicked, this, [this] {
            SetDirtyData(true);
            Regeln();
        });
    connect(cbKoreLautRechnung, &QCheckBox::clicked, this, [this] { Regeln(); });

    dsDataSource->onAfterInit = TNotifyEvent(this, this, [this](QObject*) {
        if (fBereich)
            Einstellung()->fBereich_ID = fBereich->fID;
    });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, &TfmBereichSkontoeinstD::nachAnzeige);
    dsDataSource->onBeforeRestore = TNotifyEvent(this, &TfmBereichSkontoeinstD::vorRestore);
    activeControls->activeAtNew = edCode;
    activeControls->activeAtChange = edVon;
    resize(560, 500);
}

TfmBereichSkontoeinstD::~TfmBereichSkontoeinstD() = default;

TBaseBereichSkontoeinst* TfmBereichSkontoeinstD::Einstellung() const
{
    return static_cast<TBaseBereichSkontoeinst*>(dsDataSource->GetDataRec());
}

void TfmBereichSkontoeinstD::SetFuerBereich(const TBaseBereich* bereich)
{
    if (!bereich) {
        fBereich.reset();
        return;
    }
    fBereich = std::make_unique<TBaseBereich>();
    fBereich->Assign(const_cast<TBaseBereich*>(bereich));
}

bool TfmBereichSkontoeinstD::grundeinstellung() const { return Einstellung() && Einstellung()->fCode == 1; }

void TfmBereichSkontoeinstD::CodeVorschlagen()
{
    if (fBereich)
        Einstellung()->fCode = NaechsterSkontoeinstCode(fBereich->fID);
}

void TfmBereichSkontoeinstD::nachAnzeige(QObject* sender)
{
    TFormCustomDetail::dsDataSourceAfterRefresh(sender);
    ++fAnzeige;
    TBaseBereichSkontoeinst* e = Einstellung();
    const bool basis = grundeinstellung();
    // The basic setting posts on the area's own accounts.
    const int32_t ids[3] = {basis && fBereich ? int32_t(fBereich->fSkontokonto_ID) : int32_t(e->fSkontokonto_ID),
                            basis && fBereich ? int32_t(fBereich->fSkontokonto2_ID) : int32_t(e->fSkontokonto2_ID),
                            basis && fBereich ? int32_t(fBereich->fUeberzahlkonto_ID) : int32_t(e->fUeberzahlkonto_ID)};
    for (size_t i = 0; i < edKonten.size(); ++i) {
        auto k = kontoLesen(ids[i], basis);
        edKonten[i]->selector->SetKonto(k.get());
        edKonten[i]->edit->setEnabled(!basis);
    }
    for (QWidget* w : {static_cast<QWidget*>(edCode), static_cast<QWidget*>(edVon), static_cast<QWidget*>(edBis)})
        w->setEnabled(!basis);
    edKonten[1]->label->setText(!fBereich || fBereich->fFuer_Kunde ? QStringLiteral("Skontokonto bei &VST:")
                                                                   : QStringLiteral("Skontokonto bei &UST:"));
    const TSkontoAufSammelkArt buchen = e->fSkonto_auf_Sammelk_ID == -1 ? sasBuchungsjahr : e->LSkonto_auf_Sammelk_Nr();
    (buchen == sasSammelkonto ? rbSammelkonto : buchen == sasRechnung ? rbRechnung : rbBuchungsjahr)->setChecked(true);
    const TSkontoAufSammelkArt koart = e->fSkonto_Koart_vonRech_ID == -1 ? sasRechnung : e->LSkonto_Koart_vonRech_Nr();
    (koart == sasSammelkonto ? rbKoartFest : koart == sasBuchungsjahr ? rbKoartBuchungsjahr : rbKoartRechnung)->setChecked(true);
    edKostenart->Anzeigen();
    --fAnzeige;
    Regeln();
}

void TfmBereichSkontoeinstD::Regeln()
{
    // Clearing the box below clicks nothing, but a nested run would re-enter here.
    if (fRegelTiefe)
        return;
    ++fRegelTiefe;
    const bool koreMoeglich = rbSammelkonto->isChecked() || rbBuchungsjahr->isChecked();
    cbKoreLautRechnung->setEnabled(koreMoeglich);
    if (!koreMoeglich && cbKoreLautRechnung->isChecked()) {
        cbKoreLautRechnung->setChecked(false);
        SetDirtyData(true);
    }
    const bool koartWahl = cbKoreLautRechnung->isChecked() || !rbSammelkonto->isChecked();
    for (QRadioButton* rb : {rbKoartFest, rbKoartRechnung, rbKoartBuchungsjahr})
        rb->setEnabled(koartWahl);
    const bool koartFeld = koartWahl && !rbKoartRechnung->isChecked();
    edKostenart->edit->setEnabled(koartFeld);
    --fRegelTiefe;
}

void TfmBereichSkontoeinstD::vorRestore(QObject*)
{
    TBaseBereichSkontoeinst* e = Einstellung();
    e->SSkonto_auf_Sammelk_Nr(rbSammelkonto->isChecked() ? sasSammelkonto : rbRechnung->isChecked() ? sasRechnung : sasBuchungsjahr);
    e->SSkonto_Koart_vonRech_Nr(rbKoartFest->isChecked() ? sasSammelkonto : rbKoartBuchungsjahr->isChecked() ? sasBuchungsjahr : sasRechnung);
    // A cost type that cannot apply is not kept.
    if (!edKostenart->edit->isEnabled())
        edKostenart->Setzen(nullptr);
    edKostenart->Schreiben();
    if (grundeinstellung())
        return;
    for (size_t i = 0; i < edKonten.size(); ++i) {
        TKonto* k = edKonten[i]->edit->text().trimmed().isEmpty() ? nullptr : edKonten[i]->selector->Konto();
        (i == 0 ? e->fSkontokonto_ID : i == 1 ? e->fSkontokonto2_ID : e->fUeberzahlkonto_ID) = k ? int32_t(k->fID) : 0;
    }
}

void TfmBereichSkontoeinstD::Validate()
{
    TFormCustomMerkmalDetail::Validate();
    if ((rbSammelkonto->isChecked() || rbBuchungsjahr->isChecked()) && edKonten[0]->edit->text().trimmed().isEmpty())
        EValidationViolation::CreateAndRaise(QStringLiteral("Skontosammelkonto darf nicht leer sein!"), 0,
                                             edKonten[0]->edit->isEnabled() ? edKonten[0]->edit : nullptr);
}

// ---------------------------------------------------------------- browse

TfmBereichSkontoeinstB::TfmBereichSkontoeinstB(QWidget* owner) : TFormEigentuemerB(owner)
{
    setObjectName(QStringLiteral("fmBereichSkontoeinstB"));
    setWindowTitle(QStringLiteral("Skontoeinstellungen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TBereichSkontoeinst::StaticClass());
    lvData->AddColumn(QStringLiteral("Code"), 50, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Von"), 110, taLeftJustify, QStringLiteral("Von_Kontoklasse"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bis"), 110, taLeftJustify, QStringLiteral("Bis_Kontoklasse"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Skontokonto"), 110, taLeftJustify, QStringLiteral("Skontokonto_ID"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, this, [this](QObject*, void* instance, int col, QString& text) {
        auto* e = static_cast<TBaseBereichSkontoeinst*>(static_cast<TRecord*>(instance));
        if (col == 1 || col == 2) {
            // A class covers every account that begins with it.
            text = (col == 1 ? e->LVon_Kontoklasse() : e->LBis_Kontoklasse()).trimmed() + u'*';
        } else if (col == 3) {
            const bool basis = e->fCode == 1 && fBereich && fBereich->fSkontokonto_ID != 0;
            auto k = basis ? kontoLesen(fBereich->fSkontokonto_ID, true) : kontoLesen(e->fSkontokonto_ID, false);
            text = k ? k->LKtonr().trimmed() : QString();
        }
    });
    lvData->Loaded();

    auto* zeile = new QWidget(pnCommand);
    zeile->setObjectName(QStringLiteral("pnUebernehmen"));
    auto* hl = new QHBoxLayout(zeile);
    hl->setContentsMargins(4, 2, 4, 2);
    auto* lb = new QLabel(QStringLiteral("Übernehmen von:"), zeile);
    edUebernehmen = new TMkSpeedEdit(zeile);
    edUebernehmen->setObjectName(QStringLiteral("edUebernehmen"));
    edUebernehmen->setMaxLength(5);
    edUebernehmen->setMaximumWidth(90);
    lb->setBuddy(edUebernehmen);
    nbUebernehmen = new QPushButton(QStringLiteral("Übernehmen"), zeile);
    nbUebernehmen->setObjectName(QStringLiteral("nbUebernehmen"));
    hl->addWidget(lb);
    hl->addWidget(edUebernehmen);
    hl->addWidget(nbUebernehmen);
    hl->addStretch(1);
    if (auto* cl = qobject_cast<QVBoxLayout*>(pnCommand->layout()))
        cl->addWidget(zeile);
    edUebernehmen->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TBereich::StaticClass(); };
    // Only areas of the same half are offered.
    edUebernehmen->onGetKey = [this](QObject*, int8_t& k, TKeyBuffer& key) {
        TBaseBereich::MakeKeyCode(k, key, !fBereich || fBereich->fFuer_Kunde, edUebernehmen->text().trimmed().toInt());
    };
    edUebernehmen->onGetBrowseClass = [this](QObject*, TFormClass& cls) {
        cls = !fBereich || fBereich->fFuer_Kunde ? TFormClass::Of<TfmKUBereichB>() : TFormClass::Of<TfmLIBereichB>();
    };
    edUebernehmen->onInitBrowser = [this](QObject*, TFormBaseBrowse* b) {
        auto* cb = dynamic_cast<TFormCustomBrowse*>(b);
        TMkFilter* f = cb ? cb->dsDataSource->filter() : nullptr;
        if (!f || !fBereich)
            return;
        const auto vorher = f->onFilter;
        f->onFilter = [vorher, eigen = int32_t(fBereich->fID), kunde = bool(fBereich->fFuer_Kunde)](TObject* s, TObject* instance, bool& displayIf) {
            if (vorher)
                vorher(s, instance, displayIf);
            if (auto* r = dynamic_cast<TBaseBereich*>(instance); displayIf && r)
                displayIf = r->fID != eigen && bool(r->fFuer_Kunde) == kunde;
        };
    };
    edUebernehmen->OnExit = TNotifyEvent(this, this, [this](QObject*) {
        TApplication::Instance().Guard(this, [this] {
            if (!edUebernehmen->text().trimmed().isEmpty())
                edUebernehmen->UpdateRecordClear(srSelectCombo, true);
        });
    });
    connect(nbUebernehmen, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { nbUebernehmenClick(); }); });
    resize(520, 340);
}

TfmBereichSkontoeinstB::~TfmBereichSkontoeinstB() = default;

void TfmBereichSkontoeinstB::SetFuerBereich(const TBaseBereich* bereich)
{
    if (!bereich) {
        fBereich.reset();
        KeinEigentuemer();
        return;
    }
    fBereich = std::make_unique<TBaseBereich>();
    fBereich->Assign(const_cast<TBaseBereich*>(bereich));
    SetEigentuemer(QStringLiteral("Bereich_ID"), fBereich->fID, fBereich->LBezeichnung().trimmed());
}

TFormBaseDetail* TfmBereichSkontoeinstB::CreateDetail()
{
    TFormBaseDetail* d = TFormEigentuemerB::CreateDetail();
    if (auto* sd = qobject_cast<TfmBereichSkontoeinstD*>(d))
        sd->SetFuerBereich(fBereich.get());
    return d;
}

void TfmBereichSkontoeinstB::ValidateDelete(TRecord* record)
{
    TFormEigentuemerB::ValidateDelete(record);
    if (auto* e = dynamic_cast<TBaseBereichSkontoeinst*>(record); e && e->fCode == 1)
        throw EValidationViolation(QStringLiteral("Skontoeinstellung mit Code 1 kann nicht gelöscht werden!"));
}

void TfmBereichSkontoeinstB::nbUebernehmenClick()
{
    if (!edUebernehmen->text().trimmed().isEmpty() && !edUebernehmen->SelectedRecord())
        edUebernehmen->UpdateRecordWoBClear(true);
    auto* von = dynamic_cast<TBaseBereich*>(edUebernehmen->SelectedRecord());
    if (edUebernehmen->text().trimmed().isEmpty() || !von || !fBereich || von->fID == fBereich->fID
        || von->fFuer_Kunde != fBereich->fFuer_Kunde)
        EValidationViolation::CreateAndRaise(QStringLiteral("Ein Bereich muss ausgewählt werden!"), 0, edUebernehmen);
    if (detailForm())
        EValidationViolation::CreateAndRaise(QStringLiteral("Detailfenster muss zuvor geschlossen werden!"), 0, edUebernehmen);
    const int32_t quelle = von->fID;
    RunInTransaction([&] { SkontoeinstellungenKopieren(quelle, fBereich->fID, false); });
    RefreshData();
}
