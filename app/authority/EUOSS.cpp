/*
 * Prepares the client's master data for EU-OSS: for each listed country that the nation table
 * knows, except the company's own, it adds collective tax accounts, tax rates, a tax office and
 * delivery types. The dialog collects the first account numbers and hands them to TEUOSSMgr, whose
 * Start walks the countries. Start puts the current nation into FAktNation, which the helper
 * methods read, so they work only during that walk. Each step looks for existing data first, so a
 * repeated run fills gaps, and the accounts, rates and offices are each written in a transaction
 * of their own.
 */
#include "app/authority/EUOSS.h"

#include "app/clientconversion/KonvertierungHilfen.h"
#include "app/clientconversion/MandantKorrekturen.h"
#include "app/exchange/definitions/ImportLauf.h"
#include "app/mainwindow/FMainFibu.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/UiServices.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlLieferart.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlUstBereich.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

const char kEUOSSBefehl[] = "miEUOSSHausfinanzmteranlegen";
// Also a search key: KontoAnlegen recognises the shared account by this exact name, so a changed
// text makes the next run create another account.
const QString kZahllastName = QStringLiteral("Zahllast EU-OSS");
const QString kSteuernummer = QStringLiteral("EUOSS");

// The second argument counts tenths of a percent: prozent(13, 5) is 13.5. Multiplying by the scale
// before dividing keeps the integer arithmetic from losing the fraction.
Currency prozent(int64_t ganz, int64_t zehntel = 0) { return Currency(ganz) + Currency::FromRaw(zehntel * Currency::Scale / 10); }

// The general delivery types' standard file: the standard import folder's "FBStdDAT", the names
// matched without regard to case as the installation's folders were copied from Windows.
QString lieferartenDatei() { return KonvertierungHilfen::StandardPfad(QStringLiteral("FBStdDAT/Lieferart_Allgemein.txt")); }

bool hatLieferarten(const QString& nationCode)
{
    // The search starts at the nation's lowest possible key and may land on a record of a
    // following nation, so the code found is compared as well.
    TLieferartNation l;
    l.GetPB()->SetStatusFilter({4, 9});
    l.SetKeyNation_Code(nationCode, QString(), 0);
    l.GetPB()->Get(9);
    return l.GetPB()->status() == 0 && l.LNation_Code().trimmed() == nationCode;
}

// True means the number is taken and k holds that account; after false only the answer is of use.
bool leseSachkonto(TSachkonto& k, const QString& ktonr)
{
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKontonummer(ktonr);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0;
}

} // namespace

TEUOSSMgr::TEUOSSMgr() = default;
TEUOSSMgr::~TEUOSSMgr() = default;

const std::vector<TEUOSSMgrSteuersatz>& TEUOSSMgr::Laender()
{
    // Minus one marks a country without a reduced rate, such as Denmark. ProzentsatzSichern tests
    // for the same value, and zero remains free as a real rate.
    static const Currency keiner = Currency(-1);
    // The United Kingdom's row carries its ISO code "GB"; the nation table knows no "UK".
    static const std::vector<TEUOSSMgrSteuersatz> laender = {
        {"Belgium", "BE", prozent(21), prozent(12)},       {"Bulgaria", "BG", prozent(20), prozent(9)},
        {"Czech Republic", "CZ", prozent(21), prozent(15)}, {"Denmark", "DK", prozent(25), keiner},
        {"Germany", "DE", prozent(19), prozent(7)},        {"Estonia", "EE", prozent(20), prozent(9)},
        {"Ireland", "IE", prozent(23), prozent(13, 5)},    {"Greece", "GR", prozent(24), prozent(13)},
        {"Spain", "ES", prozent(21), prozent(10)},         {"France", "FR", prozent(20), prozent(10)},
        {"Croatia", "HR", prozent(25), prozent(13)},       {"Italy", "IT", prozent(22), prozent(10)},
        {"Cyprus", "CY", prozent(19), prozent(9)},         {"Latvia", "LV", prozent(21), prozent(12)},
        {"Lithuania", "LT", prozent(21), prozent(9)},      {"Luxembourg", "LU", prozent(17), prozent(8)},
        {"Hungary", "HU", prozent(27), prozent(18)},       {"Malta", "MT", prozent(18), prozent(7)},
        {"Netherlands", "NL", prozent(21), prozent(9)},    {"Austria", "AT", prozent(20), prozent(13)},
        {"Poland", "PL", prozent(23), prozent(8)},         {"Portugal", "PT", prozent(23), prozent(13)},
        {"Romania", "RO", prozent(19), prozent(9)},        {"Slovenia", "SI", prozent(22), prozent(9)},
        {"Slovakia", "SK", prozent(20), prozent(10)},      {"Finland", "FI", prozent(24), prozent(14)},
        {"Sweden", "SE", prozent(25), prozent(12)},        {"United Kingdom", "GB", prozent(20), prozent(5)},
        {"North Ireland", "XI", prozent(20), prozent(5)},
    };
    return laender;
}

// Walks the nation's rates from code 0 upwards and stops at the first record of another nation.
// With several equal rates the lowest code wins; -1 says that none matches.
int32_t TEUOSSMgr::ProzentsatzCode(const QString& nationCode, Currency satz)
{
    TMwstProzent p;
    p.GetPB()->SetStatusFilter({4, 9});
    p.SetKeyNation(nationCode, 0);
    for (p.GetPB()->Get(9); p.GetPB()->status() == 0 && p.LNation_Code().trimmed() == nationCode; p.GetPB()->Next())
        if (Currency(p.fProzentsatz) == satz)
            return p.fCode;
    return -1;
}

// Returns null when the nation already has the collective account, so that the caller keeps its
// number for the next country. For kaZahllast it returns an account or raises, never null.
std::unique_ptr<TSachkonto> TEUOSSMgr::KontoAnlegen(const TEUOSSMgrSteuersatz& land, TKontoArt art, const QString& startKtonr)
{
    Q_UNUSED(land);
    const bool vorsteuer = art == kaVorsteuer;
    const TMwstart mwstArt = vorsteuer ? maVorsteuer : maUmsatzsteuer;
    const TSteuerkontoart steuerArt = vorsteuer ? svVorsteuer : suUmsatzsteuer;
    const QString nationCode = FAktNation->LCode().trimmed();
    // An account counts as present when a collective record links it to nation, VAT area 1 and tax
    // kind, whatever its number or name. The liability account has no such record and is
    // recognised by name further down.
    if (art != kaZahllast) {
        TMwstSammelkonto m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyMwst_Nation(nationCode, 1, mwstArt, steuerArt);
        m.GetPB()->Curr();
        if (m.GetPB()->status() == 0)
            return nullptr;
    }
    // Checked only now, because a missing start number does no harm when the account already
    // exists.
    if (startKtonr.trimmed().isEmpty())
        throw Exception(QStringLiteral("Für das EU-OSS fehlt die erste Kontonummer."));
    QString nr = startKtonr.trimmed();
    // Counts up to the first free number: with 3550 and 3551 taken, the new account becomes 3552.
    // The limit ends a search through an endlessly occupied range.
    for (int versuch = 0;; ++versuch) {
        if (versuch > 100000)
            throw Exception(QStringLiteral("Ab Konto %1 ist keine Kontonummer frei.").arg(startKtonr));
        auto k = std::make_unique<TSachkonto>();
        if (!leseSachkonto(*k, nr))
            break;
        // All countries share one liability account. If 3521 belongs to something else, the first
        // country creates 3522, and the next one passes 3521 and finds 3522 by its name. The
        // search reaches only as far as the first free number.
        if (art == kaZahllast && k->LBezeichnung().trimmed() == kZahllastName)
            return k;
        const QString weiter = IncStr(nr, 1);
        // A number that counting leaves unchanged would be tried again and again until the limit,
        // so it is reported at once.
        if (weiter == nr)
            throw Exception(QStringLiteral("Die Kontonummer %1 ist vergeben und kann nicht weitergezählt werden.").arg(nr));
        nr = weiter;
    }
    auto k = std::make_unique<TSachkonto>();
    k->Init();
    k->SKtonr(nr);
    k->SBezeichnung(art == kaZahllast ? kZahllastName
                                      : (vorsteuer ? QStringLiteral("Vorsteuer ") : QStringLiteral("Umsatzsteuer ")) + FAktNation->LBezeichnung().trimmed());
    k->SArt_Nr(saBestand);
    k->SMwst_Art_Nr(maKeine);
    // The account is kept in the company's primary currency; without company data the reference
    // stays 0.
    k->fWaehrung_1_ID = firmenStamm ? int32_t(firmenStamm->fWaehrung_Pri_ID) : 0;
    k->SWaehrung_Auto_Nr(aeAutomatisch);
    // Account and collective record are written together. An account left without its record would
    // not be noticed by the check above, and the next run would create a second one.
    RunInTransaction([&] {
        k->GetPB()->Insert();
        // Leaves only the lambda: the liability account is inserted, but gets no collective
        // record.
        if (art == kaZahllast)
            return;
        TMwstBereich bereich;
        bereich.GetPB()->SetStatusFilter({4, 9});
        bereich.SetKeyCode(1);
        bereich.GetPB()->Curr();
        // The area with code 1 is part of the collective record's key and is created by the first
        // account that needs it.
        if (bereich.GetPB()->status() != 0) {
            bereich.Init();
            bereich.fCode = 1;
            bereich.GetPB()->Insert();
        }
        TMwstSammelkonto m;
        m.Init();
        m.SNation(FAktNation.get());
        m.SMwst_Art_Nr(mwstArt);
        m.SSteuer_Art_Nr(steuerArt);
        m.SMwst_Bereich(&bereich);
        m.fSachkonto_ID = k->fID;
        m.GetPB()->Insert();
    });
    return k;
}

// Returns the nation's record for the rate, creating it if necessary; code is only the preferred
// place. Null is possible only for a country without that rate.
std::unique_ptr<TMwstProzent> TEUOSSMgr::ProzentsatzSichern(const TEUOSSMgrSteuersatz& land, int32_t code, Currency satz)
{
    Q_UNUSED(land);
    const bool keiner = satz == Currency(-1);
    const QString nationCode = FAktNation->LCode().trimmed();
    // A rate the nation already has under another code is used there, so the same rate is not
    // entered twice.
    if (!keiner)
        if (const int32_t vorhanden = ProzentsatzCode(nationCode, satz); vorhanden != -1)
            code = vorhanden;
    auto p = std::make_unique<TMwstProzent>();
    const auto lesen = [&] {
        p->GetPB()->SetStatusFilter({4, 9});
        p->SetKeyNation(nationCode, code);
        p->GetPB()->Curr();
        return p->GetPB()->status() == 0;
    };
    bool gefunden = lesen();
    // A code taken by another rate moves the new rate to the next free code.
    while (!keiner && gefunden && Currency(p->fProzentsatz) != satz) {
        // If code 3 holds 19 percent and 20 is wanted, code 4 is tried next, and the new rate is
        // created there if it is free.
        ++code;
        gefunden = lesen();
    }
    // For a country without the rate this is whatever record stands under the code, and nothing is
    // created.
    if (gefunden)
        return p;
    if (keiner)
        return nullptr;
    p->Init();
    p->fCode = code;
    p->SNation(FAktNation.get());
    p->fProzentsatz = satz;
    RunInTransaction([&] { p->GetPB()->Insert(); });
    return p;
}

// The liability account must already be stored, because its ID is entered here. Without a leading
// rate that reference becomes 0.
void TEUOSSMgr::HausfinanzamtAnlegen(TSachkonto& zahllast, TMwstProzent* fuehrend)
{
    TBaseHausfinanzamt h;
    h.Init();
    h.fNation_ID = FAktNation->fID;
    h.SNation_Code(FAktNation->LCode());
    h.SSteuernummer(kSteuernummer);
    h.fSachkonto_ID = zahllast.fID;
    h.fFuehrendMwstProz_ID = fuehrend ? int32_t(fuehrend->fID) : 0;
    // The intermediate accounts and return settings are those of the company's own tax office.
    QString eigen;
    TBaseHausfinanzamt firmenAmt;
    // The nation of the company's own tax office comes first, then the nation of the company
    // itself. Without company data the code stays empty and nothing is copied below.
    if (firmenStamm && LiesID(firmenAmt, firmenStamm->fHausfinanzamt_ID))
        eigen = firmenAmt.LNation_Code().trimmed();
    else if (firmenStamm)
        eigen = firmenStamm->LNation_Code().trimmed();
    TBaseHausfinanzamt vorlage;
    vorlage.GetPB()->SetStatusFilter({4, 9});
    vorlage.SetKeyNationCode(eigen);
    vorlage.GetPB()->Curr();
    // The test for an empty code keeps an office with a blank nation from serving as the template.
    // The copied values are mostly IDs, so the new office shares the intermediate accounts of the
    // company's own office.
    if (!eigen.isEmpty() && vorlage.GetPB()->status() == 0) {
        h.fUST_Zwischenkonto_ID = vorlage.fUST_Zwischenkonto_ID;
        h.fVST_Zwischenkonto_ID = vorlage.fVST_Zwischenkonto_ID;
        h.fUST_Version_DEPR_ID = vorlage.fUST_Version_DEPR_ID;
        h.fUSTVerein_2013_DEPR = vorlage.fUSTVerein_2013_DEPR;
        h.fUVA_Art_DEPR_ID = vorlage.fUVA_Art_DEPR_ID;
        h.fZM_Art_DEPR_ID = vorlage.fZM_Art_DEPR_ID;
    }
    RunInTransaction([&] { h.GetPB()->Insert(); });
}

void TEUOSSMgr::Start()
{
    FHinweise.clear();
    DMandantConvert2::StandardDatenNachziehen();
    const QString eigeneNation = firmenStamm ? firmenStamm->LNation_Code().trimmed() : QString();
    // The code under which the company's own nation keeps 20 percent is preferred for the normal
    // rate of every country, 3 if there is none. The reduced rate does the same with 10 percent
    // and code 2. If 20 percent stands under code 3 at home, Denmark's 25 percent goes to code 3
    // as well, provided that code is free.
    int32_t codeNormal = eigeneNation.isEmpty() ? -1 : ProzentsatzCode(eigeneNation, Currency(20));
    if (codeNormal == -1)
        codeNormal = 3;
    int32_t codeReduziert = eigeneNation.isEmpty() ? -1 : ProzentsatzCode(eigeneNation, Currency(10));
    if (codeReduziert == -1)
        codeReduziert = 2;

    // Both numbers run on from country to country. An empty vst means that no input tax accounts
    // are wanted.
    QString vst = FVSTStartKtonr.trimmed();
    QString ust = FUSTStartKtonr.trimmed();
    const auto& laender = Laender();
    TWaitScope warten;
    WaitIndicator().Init(0, int64_t(laender.size()), QStringLiteral("EU-OSS"));
    int64_t pos = 0;
    for (const TEUOSSMgrSteuersatz& land : laender) {
        WaitIndicator().Info(++pos, QString::fromLatin1(land.NatBez));
        FAktNation = std::make_unique<TNation>();
        FAktNation->GetPB()->SetStatusFilter({4, 9});
        FAktNation->SetKeyISOCode(QString::fromLatin1(land.NatISO));
        FAktNation->GetPB()->Curr();
        // A country the nation table does not know is passed over without a message.
        if (FAktNation->GetPB()->status() != 0)
            continue;
        // The lookup went by ISO code, but from here on the nation's own code is the key for
        // accounts, rates, offices and delivery types.
        const QString nationCode = FAktNation->LCode().trimmed();
        // The company's own country declares its sales in its own return, never through the OSS.
        if (nationCode == eigeneNation)
            continue;
        // The next country starts after the number really used: if 2550 is taken and 2551 is
        // created, it begins at 2552. Null leaves the number as it is.
        if (!vst.isEmpty())
            if (const auto k = KontoAnlegen(land, kaVorsteuer, vst))
                vst = IncStr(k->LKtonr().trimmed(), 1);
        // An empty start number is not skipped here; KontoAnlegen raises if the country still
        // needs its account.
        if (const auto k = KontoAnlegen(land, kaUmsatzsteuer, ust))
            ust = IncStr(k->LKtonr().trimmed(), 1);
        ProzentsatzSichern(land, codeReduziert, land.ReduProz);
        // Only the normal rate's record is kept, as the leading rate of a new tax office.
        const auto normal = ProzentsatzSichern(land, codeNormal, land.HauptProz);

        TBaseHausfinanzamt h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyNationCode(nationCode);
        h.GetPB()->Curr();
        if (h.GetPB()->status() == 0) {
            // An existing office is changed only where its tax number is blank; its accounts and
            // settings stay as they are.
            if (h.LSteuernummer().trimmed().isEmpty())
                RunInTransaction([&] {
                    h.SSteuernummer(kSteuernummer);
                    h.GetPB()->Update();
                });
        } else {
            // The start number is not advanced, so each country arrives at the same shared
            // account.
            const auto zahllast = KontoAnlegen(land, kaZahllast, FZahllastKtonr);
            HausfinanzamtAnlegen(*zahllast, normal.get());
        }

        if (!hatLieferarten(nationCode)) {
            TImport definition;
            definition.GetPB()->SetStatusFilter({4, 9});
            definition.SetKeyCode(true, 910);
            definition.GetPB()->Get(5);
            const QString datei = lieferartenDatei();
            // A missing definition or file does not stop the run. Each affected country adds a
            // line, which the dialog shows at the end.
            if (definition.GetPB()->status() != 0)
                FHinweise << QStringLiteral("%1: keine Lieferarten, die Standard-Importdefinition 910 fehlt.").arg(nationCode);
            else if (!QFileInfo::exists(datei))
                FHinweise << QStringLiteral("%1: keine Lieferarten, die Datei %2 fehlt.").arg(nationCode, datei);
            else {
                // The same general file serves every country, so the nation is supplied from
                // outside, for example as "Nation.Code=FR".
                const QStringList params = {QStringLiteral("Nation.Code=") + nationCode};
                FImportB::DatenImportFuerImp(definition, datei, false, &params, false);
            }
        }
    }
    FAktNation.reset();
    DMandantConvert2::StandardDatenNachziehen();
}

TfmEUOSS::TfmEUOSS(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmEUOSS"));
    SetCaption(QStringLiteral("EU-OSS"));
    auto* grid = new QGridLayout(this);
    lbText1 = new QLabel(QStringLiteral("Es wird für jedes EU-Land ein \"Dummy-Hausfinanzamt\" angelegt."), this);
    lbText2 = new QLabel(QStringLiteral("Incl. UST-/VST-Sammelkonto, Mwst-Prozentsatz, Lieferarten, ...."), this);
    grid->addWidget(lbText1, 0, 0, 1, 2);
    grid->addWidget(lbText2, 1, 0, 1, 2);
    const auto feld = [&](int zeile, const char* name, const QString& text, const QString& vorgabe) {
        auto* e = new TMkEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setText(vorgabe);
        auto* l = new QLabel(text, this);
        l->setBuddy(e);
        grid->addWidget(l, zeile, 0);
        grid->addWidget(e, zeile, 1);
        return e;
    };
    edVstKtonr = feld(2, "edVstKtonr", QStringLiteral("Kontonummer des ersten VST-Sammellkonto:"), QStringLiteral("2550"));
    cbKeineVSTKonten = new QCheckBox(QStringLiteral("Keine VST-Sammelkonten anlegen"), this);
    cbKeineVSTKonten->setObjectName(QStringLiteral("cbKeineVSTKonten"));
    cbKeineVSTKonten->setChecked(true);
    // The box was checked before its signal is connected below, so the field's first state has to
    // be set by hand.
    edVstKtonr->setEnabled(false);
    grid->addWidget(cbKeineVSTKonten, 3, 1);
    edUSTKtonr = feld(4, "edUSTKtonr", QStringLiteral("Kontonummer des ersten UST-Sammellkonto:"), QStringLiteral("3550"));
    edZahllastKtonr = feld(5, "edZahllastKtonr", QStringLiteral("Zahllastkonto für EU-OSS:"), QStringLiteral("3521"));
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    grid->addLayout(knoepfe, 6, 0, 1, 2);
    // An action added to the form makes its shortcut work without a menu or a visible button.
    auto* ok = new QAction(this);
    ok->setShortcut(QKeySequence(Qt::Key_F12));
    addAction(ok);
    auto* abbrechen = new QAction(this);
    abbrechen->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(abbrechen);
    ConnectGuarded(cbKeineVSTKonten, &QCheckBox::toggled, [this] { edVstKtonr->setEnabled(!cbKeineVSTKonten->isChecked()); });
    const auto bestaetigen = [this] {
        // F12 does not move the focus by itself. Taking it to the button first makes the edit
        // field in use lose the focus before DoOk runs.
        nbOk->setFocus();
        DoOk();
    };
    ConnectGuarded(nbOk, &QPushButton::clicked, bestaetigen);
    ConnectGuarded(ok, &QAction::triggered, bestaetigen);
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(abbrechen, &QAction::triggered, [this] { DoCancel(); });
}

void TfmEUOSS::FormShow()
{
    TFormBaseDetail::FormShow();
    SetCaption(QStringLiteral("EU-OSS"));
}

void TfmEUOSS::Save()
{
    TFormBaseDetail::Save();
    TEUOSSMgr mgr;
    // The field keeps its text while it is disabled, so the check box decides and passes an empty
    // number, which Start takes as no input tax accounts.
    mgr.SetVSTStartKtonr(cbKeineVSTKonten->isChecked() ? QString() : edVstKtonr->text().trimmed());
    mgr.SetUSTStartKtonr(edUSTKtonr->text().trimmed());
    mgr.SetZahllastKtonr(edZahllastKtonr->text().trimmed());
    mgr.Start();
    // Reached only when Start came through without an exception; the hints concern delivery types
    // alone, and the remaining data stays in place.
    if (!mgr.Hinweise().isEmpty())
        UiServices().MessageDlg(QStringLiteral("Die EU-OSS-Stammdaten sind angelegt, aber:\r\n") + mgr.Hinweise().join(QStringLiteral("\r\n")), mtWarning,
                                MsgBtn(mbOK), 0);
}

namespace EUOSS {

void Installieren()
{
    FMainFibuModulBefehle().insert(QString::fromLatin1(kEUOSSBefehl), [](TfmMainFibu*) {
        // The pointer owns the form and frees it when ShowData has returned.
        std::unique_ptr<TfmEUOSS> f(TFormBase::CreateForm<TfmEUOSS>());
        f->ShowData(dmChange);
    });
}

} // namespace EUOSS
