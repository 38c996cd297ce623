#include "app/vat/forms/FHausfinanzamt.h"

#include "app/masterdata/BelegarchivRelation.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/masterdata/StammFensterInstallieren.h"
#include "app/shell/FMainShared.h"
#include "app/vat/UIDAbfrage.h"
#include "app/vat/UVAData.h"
#include "app/vat/forms/FFinanzamt.h"
#include "app/vat/forms/FHausfinanzamtUIDCheck.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/dialogs/LookUpBrowser.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/UIDNRPruefen.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlUstBereich.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

const TStammVerweis::TDef kSachkonto {TSachkonto::StaticClass(), [] { return TFormClass::Of<TfmSachkontoB>(); },
                                      [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseSachkonto::MakeKeyKontonummer(k, key, t); },
                                      [](TRecord* r) { return static_cast<TBaseSachkonto*>(r)->LKtonr(); },
                                      [](TRecord* r) { return static_cast<TBaseSachkonto*>(r)->LBezeichnung(); }};

// Whether the ledger account collects a tax of some nation.
bool istMwstSammelkonto(int32_t sachkontoID)
{
    TBaseMwstSammelkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
        if (int32_t(s.fSachkonto_ID) == sachkontoID)
            return true;
    return false;
}

} // namespace

TfmHausfinanzamtD::TfmHausfinanzamtD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmHausfinanzamtD"));
    setWindowTitle(QStringLiteral("Hausfinanzamt"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(THausfinanzamt::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edNation = new TStammVerweis(this, f, "edNation", QStringLiteral("&Nation:"), "Nation_ID", NationVerweis(), 3);
    edNation->schreiben = [](TRecord* n, TRecord* ziel) {
        auto* hf = static_cast<THausfinanzamt*>(ziel);
        hf->fNation_ID = n ? int32_t(static_cast<TBaseNation*>(n)->fID) : 0;
        hf->SNation_Code(n ? static_cast<TBaseNation*>(n)->LCode().trimmed() : QString());
    };
    // Another nation has other tax offices.
    edNation->nachAenderung = [this] {
        if (!fLaden && edFinanzamt->Record()
            && static_cast<TBaseFinanzamt*>(edFinanzamt->Record())->LNation_Code().trimmed() != edNation->edit->text().trimmed().toUpper()) {
            edFinanzamt->Setzen(nullptr);
            lbFANummerNeu->clear();
        }
        SteuernummerPruefen();
    };
    const TStammVerweis::TDef finanzamt {TFinanzamt::StaticClass(), [] { return TFormClass::Of<TfmFinanzamtB>(); },
                                         [this](const QString& t, int8_t& k, TKeyBuffer& key) {
                                             TBaseFinanzamt::MakeKeyFinanzamt_Code(k, key, edNation->edit->text().trimmed().toUpper(), t.trimmed());
                                         },
                                         [](TRecord* r) { return static_cast<TBaseFinanzamt*>(r)->LFA_Nummer(); },
                                         [](TRecord* r) { return static_cast<TBaseFinanzamt*>(r)->LBezeichnung(); }};
    edFinanzamt = new TStammVerweis(this, f, "edFinanzamt", QStringLiteral("&Finanzamt-Nr:"), "Finanzamt_ID", finanzamt, 5);
    edFinanzamt->nachAenderung = [this] {
        auto* fa = static_cast<TBaseFinanzamt*>(edFinanzamt->Record());
        lbFANummerNeu->setText(fa ? fa->LFA_Nummer_Neu().trimmed() : QString());
        SteuernummerPruefen();
    };
    lbFANummerNeu = new QLabel(pnClient);
    lbFANummerNeu->setObjectName(QStringLiteral("lbFANummerNeu"));
    f->addRow(QStringLiteral("Neue FA-Nummer:"), lbFANummerNeu);
    edSachbearbeiter = StammTextFeld<TMkEdit>(this, f, "Sachbearbeiter", "edSachbearbeiter", "S&achbearbeiter:", 30);
    edDurchwahl = StammTextFeld<TMkEdit>(this, f, "Durchwahl", "edDurchwahl", "&Durchwahl:", 30);
    edReferat = StammTextFeld<TMkEdit>(this, f, "Referat", "edReferat", "&Team:", 6);
    edSteuernummer = StammTextFeld<TMkEdit>(this, f, "Steuernummer", "edSteuernummer", "&Steuernummer:", 20);
    connect(edSteuernummer, &QLineEdit::textChanged, this, [this] { SteuernummerPruefen(); });
    lbSteuernummer = new QLabel(pnClient);
    lbSteuernummer->setObjectName(QStringLiteral("lbSteuernummer"));
    f->addRow(QString(), lbSteuernummer);
    edUIDNummer = StammTextFeld<TMkEdit>(this, f, "UID_Nummer", "edUIDNummer", "&UID Nummer:", 20, true);
    edZahllastkonto = new TStammVerweis(this, f, "edZahllastkonto", QStringLiteral("Z&ahllastkonto:"), "Sachkonto_ID", kSachkonto, 12);
    edZahllastkontoVJ = new TStammVerweis(this, f, "edZahllastkontoVJ", QStringLiteral("Z&ahllastkonto Vorjahr:"), "Sachkonto_VJ_ID",
                                          kSachkonto, 12);
    edUstZwischenkonto = new TStammVerweis(this, f, "edUstZwischenkonto", QStringLiteral("Ust &Zwischenkonto:"),
                                           "UST_Zwischenkonto_ID", kSachkonto, 12);
    edVstZwischenkonto = new TStammVerweis(this, f, "edVstZwischenkonto", QStringLiteral("Vst Z&wischenkonto:"),
                                           "VST_Zwischenkonto_ID", kSachkonto, 12);
    for (TStammVerweis* v : {edZahllastkonto, edZahllastkontoVJ, edUstZwischenkonto, edVstZwischenkonto})
        v->nachAenderung = [this, v] { kontoPruefen(v); };
    cbSteuerUmbuchen = StammHaken(this, f, "UVA_Steuer_Umbuchen", "cbSteuerUmbuchen", "&Steuer auf Zahllastkonto umbuchen");
    edKammerumlageKonto = new TStammVerweis(this, f, "edKammerumlageKonto", QStringLiteral("&Kammerumlagekonto:"), "Kammerumlage_Kto_ID",
                                            kSachkonto, 12);
    edKammerumlagePromille = StammFeld<TMkNumericEdit>(this, f, "Kammerumlage_Prozent", "edKammerumlagePromille",
                                                       QStringLiteral("KU 1 - &Promille (bis 2018):"));
    cbKammerumlageBerechnen = StammHaken(this, f, "Kammerumlage_Drucken", "cbKammerumlageBerechnen", "Kammerumlage &berechnen");
    edKUBefreiungAb = StammFeld<TMkDateEditEx>(this, f, "KU_Befreiung_Ab", "edKUBefreiungAb", QStringLiteral("Befreiung ab:"));
    // Most clients are never exempt.
    edKUBefreiungAb->SetEmptyDate(true);
    // The FinanzOnline credentials are kept scrambled: the ids are shown restored, the PIN only
    // as one "*" per character, which saving leaves as stored.
    const auto fonFeld = [&](const char* name, const QString& label, bool verdeckt) {
        auto* e = new QLineEdit(pnClient);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(18);
        if (verdeckt)
            e->setEchoMode(QLineEdit::Password);
        f->addRow(label, e);
        connect(e, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
        return e;
    };
    auto* fonTitel = new QLabel(QStringLiteral("FinanzOnline"), pnClient);
    fonTitel->setStyleSheet(QStringLiteral("font-weight: bold"));
    f->addRow(fonTitel);
    edFONTeilnehmer = fonFeld("edFONTeilnehmer", QStringLiteral("Teilnehmer-Identifikation:"), false);
    edFONBenutzer = fonFeld("edFONBenutzer", QStringLiteral("WebService-Benutzer Identifikation:"), false);
    edFONPin = fonFeld("edFONPin", QStringLiteral("WebService-Benutzer PIN:"), true);
    cbFONWebservice = StammHaken(this, f, "FON_Webservice", "cbFONWebservice", "FinanzOnline-Webservice für direkten upload verwenden");
    rbFONTest = new QRadioButton(QStringLiteral("Testübermittlung"), pnClient);
    rbFONTest->setObjectName(QStringLiteral("rbFONTest"));
    rbFONProduktiv = new QRadioButton(QStringLiteral("Produktivübermittlung"), pnClient);
    rbFONProduktiv->setObjectName(QStringLiteral("rbFONProduktiv"));
    auto* uebermittlung = new QHBoxLayout;
    uebermittlung->addWidget(rbFONTest);
    uebermittlung->addWidget(rbFONProduktiv);
    uebermittlung->addStretch(1);
    f->addRow(QString(), uebermittlung);
    for (QRadioButton* rb : {rbFONTest, rbFONProduktiv})
        connect(rb, &QRadioButton::clicked, this, [this] { SetDirtyData(true); });
    nbUIDProtokoll = new QPushButton(QStringLiteral("UID-Nummer Prüfprotokoll"), pnClient);
    nbUIDProtokoll->setObjectName(QStringLiteral("nbUIDProtokoll"));
    f->addRow(QString(), nbUIDProtokoll);
    nbBelegarchiv = BelegarchivButton(this);
    f->addRow(QString(), nbBelegarchiv);
    // The log is kept by the office's nation code: an office not stored yet has none.
    connect(nbUIDProtokoll, &QPushButton::clicked, this, [this] {
        TApplication::Instance().Guard(this, [this] {
            if ((dirtyData() || InsertModes.Contains(fMode)) && !CheckSaved())
                return;
            UIDCheckProtokollZeigen(this, nbUIDProtokoll, *Hausfinanzamt());
        });
    });
    dsDataSource->onBeforeInit = TNotifyEvent(this, this, [this](QObject*) {
        auto* hf = Hausfinanzamt();
        if (auto n = VorschlagNation(false)) {
            hf->fNation_ID = static_cast<TBaseNation*>(n.get())->fID;
            hf->SNation_Code(static_cast<TBaseNation*>(n.get())->LCode().trimmed());
        }
        hf->fKammerumlage_Prozent = Currency(3);
        hf->fUVA_Steuer_Umbuchen = true;
    });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        // Loaded with the check held back; it runs once afterwards.
        fLaden = true;
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        for (TStammVerweis* v : {edNation, edFinanzamt, edZahllastkonto, edZahllastkontoVJ, edUstZwischenkonto, edVstZwischenkonto,
                                 edKammerumlageKonto})
            v->Anzeigen();
        auto* fa = static_cast<TBaseFinanzamt*>(edFinanzamt->Record());
        lbFANummerNeu->setText(fa ? fa->LFA_Nummer_Neu().trimmed() : QString());
        const TFONSchluessel k = TFONSchluessel::Lesen();
        auto* hf = Hausfinanzamt();
        edFONTeilnehmer->setText(k.Entschluesseln(hf->LFON_Teilnehmerkenn()));
        edFONBenutzer->setText(k.Entschluesseln(hf->LFON_Benutzerkennung()));
        edFONPin->setText(QString(k.Entschluesseln(hf->LFON_PIN()).size(), u'*'));
        (hf->fFON_NurTest ? rbFONTest : rbFONProduktiv)->setChecked(true);
        fLaden = false;
        SteuernummerPruefen();
    });
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) {
        for (TStammVerweis* v : {edNation, edFinanzamt, edZahllastkonto, edZahllastkontoVJ, edUstZwischenkonto, edVstZwischenkonto,
                                 edKammerumlageKonto})
            v->Schreiben();
        const TFONSchluessel k = TFONSchluessel::Lesen();
        auto* hf = Hausfinanzamt();
        hf->SFON_Teilnehmerkenn(k.Verschluesseln(edFONTeilnehmer->text().trimmed()));
        hf->SFON_Benutzerkennung(k.Verschluesseln(edFONBenutzer->text().trimmed()));
        hf->fFON_NurTest = rbFONTest->isChecked();
        // Only asterisks: the PIN was not touched (or typed as such) and stays as stored.
        const QString pin = edFONPin->text();
        if (pin.isEmpty() || pin.count(u'*') != pin.size())
            hf->SFON_PIN(k.Verschluesseln(pin.trimmed()));
    });
    activeControls->activeAtNew = edNation->edit;
    activeControls->activeAtChange = edSachbearbeiter;
    resize(520, 600);
}

THausfinanzamt* TfmHausfinanzamtD::Hausfinanzamt() const { return static_cast<THausfinanzamt*>(dsDataSource->GetDataRec()); }

void TfmHausfinanzamtD::SteuernummerPruefen()
{
    if (fLaden)
        return;
    lbSteuernummer->clear();
    const QString stnr = edSteuernummer->text().trimmed().toUpper();
    auto* nation = static_cast<TBaseNation*>(edNation->Record());
    if (stnr.isEmpty() || !nation || nation->LInterne_Zuordnung_Nr() != lrOesterreich || stnr == QLatin1String("MOSS")
        || stnr == QLatin1String("EUOSS"))
        return;
    bool zahl = false;
    const int amt = lbFANummerNeu->text().trimmed().toInt(&zahl);
    const bool ok = CheckSteuerNummer(NurZiffern(stnr), zahl ? amt : -1);
    lbSteuernummer->setText(ok ? QStringLiteral("Prüfsumme der Steuernummer ist OK") : QStringLiteral("Prüfsumme der Steuernummer ist ungültig"));
    lbSteuernummer->setStyleSheet(ok ? QStringLiteral("color: green") : QStringLiteral("color: red"));
}

void TfmHausfinanzamtD::kontoPruefen(TStammVerweis* v)
{
    // The return moves the tax off the collective accounts; it can never book onto one of them.
    TRecord* k = v->Record();
    if (!k || !istMwstSammelkonto(static_cast<TBaseSachkonto*>(k)->fID))
        return;
    UiServices().MessageDlg(QStringLiteral("Das gewählte Konto darf nicht eines der MWST-Sammelkonten sein!"), mtError, MsgBtn(mbOK), 0);
    v->Setzen(nullptr);
    v->edit->setFocus();
}

TfmHausfinanzamtB::TfmHausfinanzamtB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmHausfinanzamtB"));
    setWindowTitle(QStringLiteral("Hausfinanzamt"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(THausfinanzamt::StaticClass());
    lvData->AddColumn(QStringLiteral("Nation"), 60, taLeftJustify, QStringLiteral("Nation_Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 240, taLeftJustify, QStringLiteral("Finanzamt_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Ort"), 140, taLeftJustify, QStringLiteral("Finanzamt_ID"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        if (col != 1 && col != 2)
            return;
        auto* hf = static_cast<TBaseHausfinanzamt*>(static_cast<TRecord*>(instance));
        auto fa = StammRecordZuID(TBaseFinanzamt::StaticClass(), hf->fFinanzamt_ID);
        auto* f = static_cast<TBaseFinanzamt*>(fa.get());
        text = !f ? QString() : col == 1 ? f->LBezeichnung().trimmed() : f->LOrt().trimmed();
    });
    lvData->Loaded();
    BelegarchivBrowse(this);
    resize(480, 320);
}

void HausfinanzamtFensterInstallieren()
{
    StammListeBefehl<TfmHausfinanzamtB>("miStammdatenFirmendatenHausfinanzamt");
    RegisterSpeedSelectKey(TFormClass::Of<TfmHausfinanzamtB>(),
                           [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseHausfinanzamt::MakeKeyNationCode(k, key, t.trimmed().toUpper()); });
    ShellHooks().MandantGeoeffnet.push_back([](TfmMainShared&) {
        RegisterLookUp(TBaseHausfinanzamt::StaticClass()->GetTable(), TFormClass::Of<TfmHausfinanzamtB>());
    });
}
