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
#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/InTransaction.h"

#include <array>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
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
    auto* bjTitel = new QLabel(QStringLiteral("Aktuelles Buchungsjahr"), pnClient);
    bjTitel->setStyleSheet(QStringLiteral("font-weight: bold"));
    f->addRow(bjTitel);
    edUSTVersion = StammEnumFeld(this, f, "edUSTVersion", QStringLiteral("&UST Version:"), EIDTUstVersion, lbUSTVersion,
                                 [this] { vereinnahmtFreigeben(); });
    cbUSTVereinnahmt2013 = new QCheckBox(QStringLiteral("Ab 1.1.2013 auch für VST"), pnClient);
    cbUSTVereinnahmt2013->setObjectName(QStringLiteral("cbUSTVereinnahmt2013"));
    f->addRow(QString(), cbUSTVereinnahmt2013);
    edUVAArt = StammEnumFeld(this, f, "edUVAArt", QStringLiteral("U&VA Zeitraum:"), EIDTUVAArt, lbUVAArt);
    edZMArt = StammEnumFeld(this, f, "edZMArt", QStringLiteral("ZM Z&eitraum:"), EIDTUVAArt, lbZMArt);
    cbNichtSteuerbar = new QCheckBox(QStringLiteral("&nicht Steuerbar buchen"), pnClient);
    cbNichtSteuerbar->setObjectName(QStringLiteral("cbNichtSteuerbar"));
    f->addRow(QString(), cbNichtSteuerbar);
    for (QCheckBox* c : {cbUSTVereinnahmt2013, cbNichtSteuerbar})
        connect(c, &QCheckBox::clicked, this, [this] { SetDirtyData(true); });
    pnKU1 = new QWidget(pnClient);
    pnKU1->setObjectName(QStringLiteral("pnKU1"));
    auto* ku1 = new QGridLayout(pnKU1);
    ku1->setContentsMargins(0, 0, 0, 0);
    const auto zahl = [this](const QString& name) {
        auto* e = new TMkNumericEdit(pnKU1);
        e->setObjectName(name);
        e->SetDecimalLen(4);
        connect(e, &QLineEdit::textEdited, this, [this] {
            SetDirtyData(true);
            ku1SaetzeZeigen();
        });
        connect(e, &QLineEdit::editingFinished, this, [this] { ku1SaetzeZeigen(); });
        return e;
    };
    edKU1Prozent = zahl(QStringLiteral("edKU1Prozent"));
    ku1->addWidget(new QLabel(QStringLiteral("Prozent:"), pnKU1), 0, 0);
    ku1->addWidget(edKU1Prozent, 0, 1);
    for (int i = 0; i < 5; ++i) {
        const QString n = QString::number(i + 1);
        edSchwellenwert[size_t(i)] = zahl(QStringLiteral("edSchwellenwert") + n);
        edReduzierung[size_t(i)] = zahl(QStringLiteral("edReduzierung") + n);
        lbKU1Satz[size_t(i)] = new QLabel(pnKU1);
        lbKU1Satz[size_t(i)]->setObjectName(QStringLiteral("lbKU1Satz") + n);
        ku1->addWidget(new QLabel(QStringLiteral("ab:"), pnKU1), i + 1, 0);
        ku1->addWidget(edSchwellenwert[size_t(i)], i + 1, 1);
        ku1->addWidget(new QLabel(QStringLiteral("Reduzierung %:"), pnKU1), i + 1, 2);
        ku1->addWidget(edReduzierung[size_t(i)], i + 1, 3);
        ku1->addWidget(lbKU1Satz[size_t(i)], i + 1, 4);
    }
    f->addRow(QStringLiteral("KU 1 (ab 2019):"), pnKU1);
    OnBeforeDoSave = TNotifyEvent(this, this, [this](QObject*) { fNeu = InsertModes.Contains(fMode); });
    OnAfterDoSave = TNotifyEvent(this, this, [this](QObject*) { jahresdatenSpeichern(fNeu); });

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
        jahresdatenZeigen();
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

namespace {
// The chamber levy's five bands of a fiscal year: threshold and reduction fields side by side.
struct TKU1Baender {
    std::array<TCurrencyField*, 5> schwellen, reduzierungen;
};
TKU1Baender ku1Baender(TBaseHausfinanzamtBJ& bj)
{
    return {{&bj.fSchwellenwert_1, &bj.fSchwellenwert_2, &bj.fSchwellenwert_3, &bj.fSchwellenwert_4, &bj.fSchwellenwert_5},
            {&bj.fReduzierung_1, &bj.fReduzierung_2, &bj.fReduzierung_3, &bj.fReduzierung_4, &bj.fReduzierung_5}};
}
} // namespace

void TfmHausfinanzamtD::jahresdatenZeigen()
{
    TBaseHausfinanzamtBJ* bj = Hausfinanzamt()->GetAktBJDaten();
    for (auto [e, l, id] : {std::tuple {edUSTVersion, lbUSTVersion, int32_t(bj->fUST_Version_ID)},
                            std::tuple {edUVAArt, lbUVAArt, int32_t(bj->fUVA_Art_ID)}, std::tuple {edZMArt, lbZMArt, int32_t(bj->fZM_Art_ID)}}) {
        e->setText(StammEnumKurz(id));
        l->setText(StammEnumText(id));
    }
    cbUSTVereinnahmt2013->setChecked(bj->fUSTVereinnahmt_2013);
    cbNichtSteuerbar->setChecked(bj->fNichtSteuerbar);
    vereinnahmtFreigeben();
    edKU1Prozent->SetAsCurrency(Currency(bj->fKammerumlage_Prozent));
    const TKU1Baender b = ku1Baender(*bj);
    for (size_t i = 0; i < 5; ++i) {
        edSchwellenwert[i]->SetAsCurrency(Currency(*b.schwellen[i]));
        edReduzierung[i]->SetAsCurrency(Currency(*b.reduzierungen[i]));
    }
    // The bands apply from 2019; an earlier current year keeps the per-mille rate alone.
    pnKU1->setVisible(!AktBuchungsJahr || AktBuchungsJahr->LVon_Datum().ToDate() >= QDate(2019, 1, 1));
    ku1SaetzeZeigen();
}

void TfmHausfinanzamtD::vereinnahmtFreigeben()
{
    // The input-tax rule belongs to VAT on received consideration only.
    const bool vereinnahmt = StammEnumID(EIDTUstVersion, edUSTVersion->text()) == qklayout::SEnum(int32_t(uvVereinnahmt), EIDTUstVersion);
    cbUSTVereinnahmt2013->setEnabled(vereinnahmt);
    if (!vereinnahmt)
        cbUSTVereinnahmt2013->setChecked(false);
}

void TfmHausfinanzamtD::ku1SaetzeZeigen()
{
    const Currency prozent = edKU1Prozent->GetAsCurrency();
    for (size_t i = 0; i < 5; ++i) {
        const Currency reduktion = edReduzierung[i]->GetAsCurrency();
        if (reduktion == Currency(100)) {
            lbKU1Satz[i]->clear();
            continue;
        }
        // rate x (100 - reduction) / 100, shown with four decimals.
        const double satz = prozent.ToDouble() * (Currency(100) - reduktion).ToDouble() / 100.0;
        QString t = QString::number(satz, 'f', 4);
        t.replace(u'.', FormatSettings().DecimalSeparator);
        lbKU1Satz[i]->setText(QStringLiteral("=  ") + t + u'%');
    }
}

void TfmHausfinanzamtD::jahresdatenSpeichern(bool neu)
{
    THausfinanzamt* hf = Hausfinanzamt();
    const auto schreiben = [this](TBaseHausfinanzamtBJ& bj) {
        for (auto [e, feld, base] : {std::tuple {edUSTVersion, &bj.fUST_Version_ID, EIDTUstVersion},
                                     std::tuple {edUVAArt, &bj.fUVA_Art_ID, EIDTUVAArt}, std::tuple {edZMArt, &bj.fZM_Art_ID, EIDTUVAArt}}) {
            const int32_t id = StammEnumID(base, e->text());
            if (id >= 0)
                *feld = id;
        }
        bj.fUSTVereinnahmt_2013 = cbUSTVereinnahmt2013->isChecked();
        bj.fNichtSteuerbar = cbNichtSteuerbar->isChecked();
        bj.fKammerumlage_Prozent = edKU1Prozent->GetAsCurrency();
        const TKU1Baender b = ku1Baender(bj);
        for (size_t i = 0; i < 5; ++i) {
            *b.schwellen[i] = edSchwellenwert[i]->GetAsCurrency();
            *b.reduzierungen[i] = edReduzierung[i]->GetAsCurrency();
        }
        bj.GetPB()->Update();
        if (bj.GetPB()->status() != 0)
            throw Exception(QStringLiteral("Die Daten des Buchungsjahres können nicht gespeichert werden."));
    };
    std::vector<int32_t> jahre;
    if (!neu && AktBuchungsJahr) {
        jahre.push_back(int32_t(AktBuchungsJahr->fID));
    } else if (neu) {
        // A new office takes the shown values for every fiscal year of the client.
        TBaseBuchungsjahr j;
        j.GetPB()->SetStatusFilter({4, 9});
        for (j.GetPB()->First(); j.GetPB()->status() == 0; j.GetPB()->Next())
            jahre.push_back(int32_t(j.fID));
    }
    RunInTransaction([&] {
        for (int32_t jahr : jahre) {
            TBaseHausfinanzamtBJ* bj = hf->BJDaten(jahr);
            if (int32_t(bj->fBuchungsjahr_ID) == jahr)
                schreiben(*bj);
        }
    });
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
