/*
 * Edits the client's own tax offices, each with its settings per fiscal year, client-wide options
 * and scrambled portal credentials, and lists them. A refresh fills bound fields, references,
 * credentials, settings and year values in that order with fLaden set, then runs the rules that
 * depend on nation and tax number. Saving goes the reverse way: references and credentials enter
 * the record before a restore, client settings are written after the record, and the year values
 * follow in their own step. The year shown is remembered, so a change of the current fiscal year
 * cannot send values to the wrong one. Actions that work on the stored office, such as the UID log
 * or the supplier creation, first have pending edits saved.
 */
#include "app/vat/forms/FHausfinanzamt.h"

#include "app/masterdata/BelegarchivRelation.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/masterdata/StammFensterInstallieren.h"
#include "app/shell/FMainShared.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/masterdata/FBank.h"
#include "app/masterdata/FLieferantB.h"
#include "app/masterdata/LieferantAnlegen.h"
#include "app/printing/TextSchluessel.h"
#include "app/vat/UIDAbfrage.h"
#include "app/vat/MossMgr.h"
#include "app/vat/UVABerechnung.h"
#include "app/vat/UVAData.h"
#include "app/vat/forms/FFinanzamt.h"
#include "app/vat/forms/FHausfinanzamtUIDCheck.h"
#include "app/vat/forms/FUVASelbstbemessung.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/dialogs/LookUpBrowser.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/IniFiles.h"
#include "base/utils/UIDNRPruefen.h"
#include "base/values/SysFormat.h"
#include "base/values/Validators.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/services/InTransaction.h"

#include <array>
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtCore/QScopeGuard>
#include <QtCore/QUrl>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlUstBereich.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

// One description shared by the ledger account references below: the list to choose from, the key
// for typed text, the text shown for a record and its caption. It captures nothing, so it can be a
// constant, unlike the descriptions in the constructor that read the form's nation.
const TStammVerweis::TDef kSachkonto {TSachkonto::StaticClass(), [] { return TFormClass::Of<TfmSachkontoB>(); },
                                      [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseSachkonto::MakeKeyKontonummer(k, key, t); },
                                      [](TRecord* r) { return static_cast<TBaseSachkonto*>(r)->LKtonr(); },
                                      [](TRecord* r) { return static_cast<TBaseSachkonto*>(r)->LBezeichnung(); }};

// Whether the ledger account collects a tax of some nation.
bool istMwstSammelkonto(int32_t sachkontoID)
{
    TBaseMwstSammelkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    // Walks through the collective accounts one by one and stops at the first hit. Any status
    // other than 0 ends the loop, including the end of the table, and an empty table gives false.
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
        if (int32_t(s.fSachkonto_ID) == sachkontoID)
            return true;
    return false;
}

// The kinds of donation recipients the donation-data transfer names; the field keeps the first
// two characters of the chosen line.
const char* const kSpendenArten[] = {"KK Einrichtung Kunst und Kultur (gem. § 4a Abs 2 Z 5 EStG)",
                                     "SO", "FW", "NT", "SN", "SG", "UN", "MÖ", "MP", "FF", "KR", "PA", "SE", "ZG", "SV", "ZI"};

// A link to the authority's information for a page of the dialog. Its address is a setting of
// the installation (program ini); only a web address is offered, anything else hides the link.
QLabel* verweis(QWidget* parent, QFormLayout* f, const char* name, const char* abschnitt, const char* schluessel,
                const QString& vorgabe, const QString& text)
{
    // The ini entry wins; the address passed as default is used when the entry is missing.
    const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
    const QString adresse = ini->ReadString(QLatin1String(abschnitt), QLatin1String(schluessel), vorgabe).trimmed();
    // Strict mode rejects a malformed address instead of repairing it. A bare host name has no
    // scheme and so fails the test below, as does a file address.
    const QUrl url(adresse, QUrl::StrictMode);
    const bool web = url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
                     && !url.host().isEmpty();
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::RichText);
    l->setOpenExternalLinks(true);
    // Address and text are escaped because the label renders rich text; a quotation mark in the
    // setting would otherwise end the href attribute early.
    l->setText(web ? QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), text.toHtmlEscaped())
                   : QString());
    l->setToolTip(web ? url.toString() : QString());
    f->addRow(QString(), l);
    // The row can be hidden only after addRow has created it.
    f->setRowVisible(l, web);
    return l;
}

// Shows or hides the row of a field on its page.
void zeileZeigen(QWidget* feld, bool an)
{
    // Fields are created with pnClient as parent, but adding them to a page's layout moves them to
    // that page, so parentWidget() leads to the right form layout. A field outside a form layout
    // is left as it is.
    if (auto* f = feld->parentWidget() ? qobject_cast<QFormLayout*>(feld->parentWidget()->layout()) : nullptr)
        f->setRowVisible(feld, an);
}

// A title row between the groups of the dialog.
void titel(QWidget* parent, QFormLayout* f, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("font-weight: bold"));
    f->addRow(l);
}

// A check box of a client-wide setting: not bound, the dialog reads and writes it.
QCheckBox* einstellungHaken(TFormCustomDetail* form, QFormLayout* f, const char* name, const QString& text)
{
    auto* c = new QCheckBox(text, form->pnClient);
    c->setObjectName(QLatin1String(name));
    f->addRow(QString(), c);
    // clicked is sent for user actions and not for setChecked, so filling the box on load leaves
    // the form unchanged.
    QObject::connect(c, &QCheckBox::clicked, form, [form] { form->SetDirtyData(true); });
    return c;
}

// A text field of a client-wide setting or of a scrambled credential (not bound).
QLineEdit* freiesFeld(TFormCustomDetail* form, QFormLayout* f, const char* name, const QString& caption, int laenge, bool verdeckt = false)
{
    // Length limit and masking are set here because no data binding supplies them. As with the
    // check boxes, only typing reports a change: textEdited is not sent for setText.
    auto* e = new QLineEdit(form->pnClient);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(laenge);
    if (verdeckt)
        e->setEchoMode(QLineEdit::Password);
    auto* l = new QLabel(caption, form->pnClient);
    l->setBuddy(e);
    f->addRow(l, e);
    QObject::connect(e, &QLineEdit::textEdited, form, [form] { form->SetDirtyData(true); });
    return e;
}

} // namespace

// Builds seven pages and wires the callbacks. Several callbacks use controls that are created
// further down, for example the nation's callback reads edFinanzamt and edFuehrenderMwst, so none
// of them may run before the constructor has finished.
TfmHausfinanzamtD::TfmHausfinanzamtD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmHausfinanzamtD"));
    setWindowTitle(QStringLiteral("Hausfinanzamt"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(THausfinanzamt::StaticClass());
    // One page per topic, so that every field has its room at the dialog's size.
    auto* haupt = new QVBoxLayout(pnClient);
    haupt->setContentsMargins(0, 0, 0, 0);
    pcSeiten = new QTabWidget(pnClient);
    pcSeiten->setObjectName(QStringLiteral("pcSeiten"));
    haupt->addWidget(pcSeiten);
    // Creates a page and returns its layout. The pointer f below is switched between these
    // layouts, and rows appear in the order they are added, so moving a block changes where its
    // fields show up.
    const auto seite = [this](const char* name, const QString& text) {
        auto* w = new QWidget(pcSeiten);
        w->setObjectName(QLatin1String(name));
        pcSeiten->addTab(w, text);
        return new QFormLayout(w);
    };
    QFormLayout* const fAllgemein = seite("tsAllgemein", QStringLiteral("Allgemein"));
    QFormLayout* const fUVA = seite("tsUVA", QStringLiteral("UVA"));
    QFormLayout* const fKammerumlage = seite("tsKammerumlage", QStringLiteral("Kammerumlage"));
    QFormLayout* const fVertretung = seite("tsVertretung", QStringLiteral("Steuerliche Vertretung"));
    QFormLayout* const fFinanzOnline = seite("tsFinanzOnline", QStringLiteral("FinanzOnline"));
    QFormLayout* const fStatistik = seite("tsStatistik", QStringLiteral("Statistik Austria"));
    QFormLayout* const fE1a = seite("tsE1a", QStringLiteral("E1a/U1"));
    QFormLayout* f = fAllgemein;
    edNation = new TStammVerweis(this, f, "edNation", QStringLiteral("&Nation:"), "Nation_ID", NationVerweis(), 3);
    // The nation is stored twice, as ID and as code, and both must change together. Clearing the
    // reference stores ID 0 and an empty code.
    edNation->schreiben = [](TRecord* n, TRecord* ziel) {
        auto* hf = static_cast<THausfinanzamt*>(ziel);
        hf->fNation_ID = n ? int32_t(static_cast<TBaseNation*>(n)->fID) : 0;
        hf->SNation_Code(n ? static_cast<TBaseNation*>(n)->LCode().trimmed() : QString());
    };
    // Another nation has other tax offices.
    edNation->nachAenderung = [this] {
        // The office is dropped only if its nation code differs from the new one. This matters
        // when the office itself brought the nation along: the codes agree by then and the office
        // stays.
        if (!fLaden && edFinanzamt->Record()
            && static_cast<TBaseFinanzamt*>(edFinanzamt->Record())->LNation_Code().trimmed() != edNation->edit->text().trimmed().toUpper()) {
            edFinanzamt->Setzen(nullptr);
            lbFANummerNeu->clear();
        }
        if (!fLaden && !edFuehrenderMwst->edit->text().trimmed().isEmpty()) {
            // The same rate code names the rate of the new nation.
            fSatzNeuAufloesen = true;
            // The flag tells vorAufloesen that this resolution comes from a change of nation, not
            // from the user. Without it, a new office would be asked to be saved in the middle of
            // the change, or would lose its rate code. The guard resets it on every way out.
            const auto zurueck = qScopeGuard([this] { fSatzNeuAufloesen = false; });
            edFuehrenderMwst->Aufloesen(false);
        }
        // Nation, office and rate are settled by now, so the rules that read them come last.
        NationSichtbarkeit();
        SteuernummerPruefen();
        OSSRegeln();
    };
    const TStammVerweis::TDef finanzamt {TFinanzamt::StaticClass(), [] { return TFormClass::Of<TfmFinanzamtB>(); },
                                         [this](const QString& t, int8_t& k, TKeyBuffer& key) {
                                             // Office numbers are searched within the nation
                                             // currently typed, so the same number can stand for
                                             // different offices in two nations.
                                             TBaseFinanzamt::MakeKeyFinanzamt_Code(k, key, edNation->edit->text().trimmed().toUpper(), t.trimmed());
                                         },
                                         [](TRecord* r) { return static_cast<TBaseFinanzamt*>(r)->LFA_Nummer(); },
                                         [](TRecord* r) { return static_cast<TBaseFinanzamt*>(r)->LBezeichnung(); }};
    edFinanzamt = new TStammVerweis(this, f, "edFinanzamt", QStringLiteral("&Finanzamt-Nr:"), "Finanzamt_ID", finanzamt, 5);
    edFinanzamt->nachAenderung = [this] {
        auto* fa = static_cast<TBaseFinanzamt*>(edFinanzamt->Record());
        // This label is more than display: SteuernummerPruefen reads the office number for the
        // checksum from it, so it must be filled before that call.
        lbFANummerNeu->setText(fa ? fa->LFA_Nummer_Neu().trimmed() : QString());
        // An office chosen from the list of every nation brings its nation with it.
        if (fa && !fLaden && int32_t(fa->fNation_ID) != Hausfinanzamt()->fNation_ID) {
            // The nation's callback is run by hand after Setzen so that rate, visible rows and OSS
            // rules follow the new nation.
            edNation->Setzen(StammRecordZuID(TNation::StaticClass(), fa->fNation_ID));
            SetDirtyData(true);
            edNation->nachAenderung();
        }
        SteuernummerPruefen();
    };
    lbFANummerNeu = new QLabel(pnClient);
    lbFANummerNeu->setObjectName(QStringLiteral("lbFANummerNeu"));
    f->addRow(QStringLiteral("Neue FA-Nummer:"), lbFANummerNeu);
    edSachbearbeiter = StammTextFeld<TMkEdit>(this, f, "Sachbearbeiter", "edSachbearbeiter", "S&achbearbeiter:", 30);
    edDurchwahl = StammTextFeld<TMkEdit>(this, f, "Durchwahl", "edDurchwahl", "&Durchwahl:", 30);
    edReferat = StammTextFeld<TMkEdit>(this, f, "Referat", "edReferat", "&Team:", 6);
    edSteuernummer = StammTextFeld<TMkEdit>(this, f, "Steuernummer", "edSteuernummer", "&Steuernummer:", 20);
    // textChanged also reacts to text set by the program, so the checksum line follows every
    // change of the field. The OSS rules wait until editing has finished, since they can make this
    // very field read-only.
    connect(edSteuernummer, &QLineEdit::textChanged, this, [this] { SteuernummerPruefen(); });
    connect(edSteuernummer, &QLineEdit::editingFinished, this, [this] { OSSRegeln(); });
    lbSteuernummer = new QLabel(pnClient);
    lbSteuernummer->setObjectName(QStringLiteral("lbSteuernummer"));
    f->addRow(QString(), lbSteuernummer);
    cbNurEUOSS = new QCheckBox(QStringLiteral("nur EU-OSS Zielland"), pnClient);
    cbNurEUOSS->setObjectName(QStringLiteral("cbNurEUOSS"));
    f->addRow(QString(), cbNurEUOSS);
    // The box has no record field of its own. Its state lives in the tax number: ticking writes
    // "EUOSS", unticking empties the number, and OSSRegeln derives the tick from that text again.
    connect(cbNurEUOSS, &QCheckBox::clicked, this, [this](bool an) {
        edSteuernummer->setText(an ? QStringLiteral("EUOSS") : QString());
        SetDirtyData(true);
        OSSRegeln();
    });
    edUIDNummer = StammTextFeld<TMkEdit>(this, f, "UID_Nummer", "edUIDNummer", "&UID Nummer:", 20, true);
    edEUOSSSteuernummer = StammTextFeld<TMkEdit>(this, f, "EUOSS_Steuernummer", "edEUOSSSteuernummer", "&EU-OSS Steuernr.:", 20);
    connect(edEUOSSSteuernummer, &QLineEdit::editingFinished, this, [this] { OSSRegeln(); });
    cbEUOSSBetriebsSt = StammHaken(this, f, "EUOSS_BetriebsSt", "cbEUOSSBetriebsSt", "EU-OSS Betriebsstätte / Abgangsland");
    // The rate lookup lists only this office's rates, so the office is stored before a rate is chosen.
    const TStammVerweis::TDef mwst {TMwstProzent::StaticClass(), [] { return TFormClass::Of<TfmMwstProzentB>(); },
                                    [this](const QString& t, int8_t& k, TKeyBuffer& key) {
                                        // The key is made of nation and code. Text that is not a
                                        // number converts to 0.
                                        TBaseMwstProzent::MakeKeyNation(k, key, edNation->edit->text().trimmed().toUpper(), t.trimmed().toInt());
                                    },
                                    [](TRecord* r) { return QString::number(static_cast<TBaseMwstProzent*>(r)->fCode); },
                                    [](TRecord* r) {
                                        return FormatCurr(QStringLiteral("0.00"), Currency(static_cast<TBaseMwstProzent*>(r)->fProzentsatz))
                                               + QStringLiteral(" %");
                                    }};
    edFuehrenderMwst = new TStammVerweis(this, f, "edFuehrenderMwst", QStringLiteral("&Führender Mwst-Proz.:"), "FuehrendMwstProz_ID", mwst, 5);
    // A typed rate needs a stored office. If the user declines to save, the text is cleared, so
    // nothing is left to resolve; a change of nation skips this through fSatzNeuAufloesen.
    edFuehrenderMwst->vorAufloesen = [this] {
        if (!fSatzNeuAufloesen && !edFuehrenderMwst->edit->text().trimmed().isEmpty() && !fuerSatzGespeichert())
            edFuehrenderMwst->edit->clear();
    };
    // Opening the list has the same condition as typing: no list unless the office is stored.
    edFuehrenderMwst->edit->onSelect = TNotifyEvent(this, this, [this](QObject*) {
        TApplication::Instance().Guard(this, [this] {
            if (fuerSatzGespeichert())
                edFuehrenderMwst->Waehlen();
        });
    });
    // Hands the office to the list before it is used, which then shows only the rates of this
    // office's nation.
    edFuehrenderMwst->edit->onInitBrowser = [this](QObject*, TFormBaseBrowse* b) {
        if (auto* liste = qobject_cast<TfmMwstProzentB*>(b))
            liste->SetFuerHausfinanzamt(Hausfinanzamt());
    };
    edKundeLieferart = StammEnumFeld(this, f, "edKundeLieferart", QStringLiteral("Führend. Lieferart &UST:"), EIDTKUUIDLieferart, lbKundeLieferart);
    edLieferantLieferart = StammEnumFeld(this, f, "edLieferantLieferart", QStringLiteral("Führend. Lieferart &VST:"), EIDTLIUIDLieferart,
                                         lbLieferantLieferart);
    f = fUVA;
    edKZ20 = freiesFeld(this, f, "edKZ20", QStringLiteral("&Bezeichnung für KZ20:"), 5);
    edKZ90ab = new TMkDateEditEx(pnClient);
    edKZ90ab->setObjectName(QStringLiteral("edKZ90ab"));
    // An empty date is allowed, so the setting can be left unset.
    edKZ90ab->SetEmptyDate(true);
    f->addRow(QStringLiteral("Negative Umsatzsteuer-Kennzeichen zur Gänze auf KZ90 ab incl.:"), edKZ90ab);
    connect(edKZ90ab, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    cbBauleistung = einstellungHaken(this, f, "cbBauleistung", QStringLiteral("Bauleistung benötigt Zahlungsfreigabe"));
    edZahllastkonto = new TStammVerweis(this, f, "edZahllastkonto", QStringLiteral("Z&ahllastkonto:"), "Sachkonto_ID", kSachkonto, 12);
    edZahllastkontoVJ = new TStammVerweis(this, f, "edZahllastkontoVJ", QStringLiteral("Z&ahllastkonto Vorjahr:"), "Sachkonto_VJ_ID",
                                          kSachkonto, 12);
    edUstZwischenkonto = new TStammVerweis(this, f, "edUstZwischenkonto", QStringLiteral("Ust &Zwischenkonto:"),
                                           "UST_Zwischenkonto_ID", kSachkonto, 12);
    edVstZwischenkonto = new TStammVerweis(this, f, "edVstZwischenkonto", QStringLiteral("Vst Z&wischenkonto:"),
                                           "VST_Zwischenkonto_ID", kSachkonto, 12);
    // Each lambda holds its own v, so the message and the clearing concern the account just
    // changed. The chamber levy account is not in this group and is not checked.
    for (TStammVerweis* v : {edZahllastkonto, edZahllastkontoVJ, edUstZwischenkonto, edVstZwischenkonto})
        v->nachAenderung = [this, v] { kontoPruefen(v); };
    cbSteuerUmbuchen = StammHaken(this, f, "UVA_Steuer_Umbuchen", "cbSteuerUmbuchen", "&Steuer auf Zahllastkonto umbuchen");
    const TStammVerweis::TDef hausbank {THausbank::StaticClass(), [] { return TFormClass::Of<TfmHausbankB>(); },
                                        [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseHausbank::MakeKeyCode(k, key, t.toInt()); },
                                        [](TRecord* r) { return QString::number(static_cast<TBaseHausbank*>(r)->fCode); },
                                        [](TRecord* r) {
                                            auto* h = static_cast<THausbank*>(r);
                                            // The bank may be missing; the text then starts with
                                            // the two blanks in front of the IBAN.
                                            TBaseBank* bank = h->LBank();
                                            return (bank ? bank->LBezeichnung_1().trimmed() : QString()) + QStringLiteral("  ")
                                                   + h->LIBANGruppiert();
                                        }};
    edRueckzahlungsbank = new TStammVerweis(this, f, "edRueckzahlungsbank", QStringLiteral("&Rückzahlungsbank:"), "Rueckzahlung_ID", hausbank, 5);
    const TStammVerweis::TDef lieferant {TLieferant::StaticClass(), [] { return TFormClass::Of<TfmLieferantB>(); },
                                         [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseLieferant::MakeKeyKtonr(k, key, t); },
                                         [](TRecord* r) { return static_cast<TBaseLieferant*>(r)->LKtonr(); },
                                         [](TRecord* r) { return static_cast<TBaseLieferant*>(r)->LAdresse_Name_1(); }, "Adresse_ID"};
    edZVLieferant = new TStammVerweis(this, f, "edZVLieferant", QStringLiteral("&FA als Lieferant:"), "ZVLieferant_ID", lieferant, 12);
    nbZVAutomatisch = new QPushButton(QStringLiteral("automatisch anlegen"), pnClient);
    nbZVAutomatisch->setObjectName(QStringLiteral("nbZVAutomatisch"));
    f->addRow(QString(), nbZVAutomatisch);
    // Automatic creation is offered only while no supplier is entered. The link to textChanged
    // makes the button follow both typing and values set by the program.
    const auto zvKnopf = [this] { nbZVAutomatisch->setEnabled(edZVLieferant->edit->isEnabled() && edZVLieferant->edit->text().trimmed().isEmpty()); };
    connect(edZVLieferant->edit, &QLineEdit::textChanged, this, zvKnopf);
    connect(nbZVAutomatisch, &QPushButton::clicked, this, [this] {
        TApplication::Instance().Guard(this, [this] {
            // Pending edits and new offices are stored first, and a refused save ends the action.
            // The stored office then receives the supplier.
            if ((dirtyData() || InsertModes.Contains(fMode)) && !CheckSaved())
                return;
            ZVAutomatisch(*Hausfinanzamt());
            edZVLieferant->Anzeigen();
            // ZVAutomatisch changes only the record in memory; marking it as changed and saving at
            // once stores the link to the new supplier.
            SetDirtyData(true);
            CheckSaved();
        });
    });
    f = fKammerumlage;
    edKammerumlageKonto = new TStammVerweis(this, f, "edKammerumlageKonto", QStringLiteral("&Kammerumlagekonto:"), "Kammerumlage_Kto_ID",
                                            kSachkonto, 12);
    edKammerumlagePromille = StammFeld<TMkNumericEdit>(this, f, "Kammerumlage_Prozent", "edKammerumlagePromille",
                                                       QStringLiteral("KU 1 - &Promille (bis 2018):"));
    cbKammerumlageBerechnen = StammHaken(this, f, "Kammerumlage_Drucken", "cbKammerumlageBerechnen", "Kammerumlage &berechnen");
    edKUBefreiungAb = StammFeld<TMkDateEditEx>(this, f, "KU_Befreiung_Ab", "edKUBefreiungAb", QStringLiteral("Befreiung ab:"));
    // Most clients are never exempt.
    edKUBefreiungAb->SetEmptyDate(true);
    f = fUVA;
    auto* bjTitel = new QLabel(QStringLiteral("Aktuelles Buchungsjahr"), pnClient);
    bjTitel->setStyleSheet(QStringLiteral("font-weight: bold"));
    f->addRow(bjTitel);
    // A changed VAT version also decides whether the box below may be ticked, hence the callback.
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
    // These boxes belong to the fiscal year's record and are not bound, so they report changes
    // themselves.
    for (QCheckBox* c : {cbUSTVereinnahmt2013, cbNichtSteuerbar})
        connect(c, &QCheckBox::clicked, this, [this] { SetDirtyData(true); });
    f = fKammerumlage;
    pnKU1 = new QWidget(pnClient);
    pnKU1->setObjectName(QStringLiteral("pnKU1"));
    auto* ku1 = new QGridLayout(pnKU1);
    ku1->setContentsMargins(0, 0, 0, 0);
    // Makes an unbound number field with four decimals. Each keystroke recomputes all five
    // effective rates, because the percentage enters every one of them.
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
    // Object names count from 1 to 5 while the arrays run from 0 to 4: index 0 belongs to
    // edSchwellenwert1, edReduzierung1 and lbKU1Satz1.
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
    f = fE1a;
    // This lambda and the next copy the pointer f as it stands now. They must be defined after the
    // switch to the E1a page, and a later change of f does not move their rows.
    const auto betrag = [this, f](const char* name, const QString& caption) {
        auto* e = new TMkNumericEdit(pnClient);
        e->setObjectName(QLatin1String(name));
        e->SetDecimalLen(2);
        connect(e, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
        f->addRow(caption, e);
        return e;
    };
    const auto haken = [this, f](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, pnClient);
        c->setObjectName(QLatin1String(name));
        connect(c, &QCheckBox::clicked, this, [this] { SetDirtyData(true); });
        f->addRow(QString(), c);
        return c;
    };
    edVorauszahlung = betrag("edVorauszahlung", QStringLiteral("Vorauszahlung:"));
    cbKammerumlagepflicht = haken("cbKammerumlagepflicht", QStringLiteral("Kammerumlagepflicht"));
    edKammerumlageSumme = betrag("edKammerumlageSumme", QStringLiteral("Kammerumlage Summe:"));
    cbEinkommensart = new QComboBox(pnClient);
    cbEinkommensart->setObjectName(QStringLiteral("cbEinkommensart"));
    // In the order of the income kinds' values.
    cbEinkommensart->addItems({QStringLiteral("Selbständige Arbeit"), QStringLiteral("Land- und Forstwirtschaft"),
                               QStringLiteral("Gewerbebetrieb")});
    // The fields of this page also belong to the fiscal year and are written by
    // jahresdatenSpeichern, so each reports its own change.
    connect(cbEinkommensart, &QComboBox::activated, this, [this] { SetDirtyData(true); });
    f->addRow(QStringLiteral("Einkommensart:"), cbEinkommensart);
    edBranchenkennzahl = new QLineEdit(pnClient);
    edBranchenkennzahl->setObjectName(QStringLiteral("edBranchenkennzahl"));
    edBranchenkennzahl->setMaxLength(10);
    connect(edBranchenkennzahl, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    f->addRow(QStringLiteral("Branchenkennzahl:"), edBranchenkennzahl);
    cbMischbetrieb = haken("cbMischbetrieb", QStringLiteral("Mischbetrieb"));
    cbWechselGewErmittlung = haken("cbWechselGewErmittlung", QStringLiteral("Wechsel der Gewinnermittlung"));
    cbBetriebVeraeussert = haken("cbBetriebVeraeussert", QStringLiteral("Betrieb veräußert"));
    cbGebaeudebeguenstig = haken("cbGebaeudebeguenstig", QStringLiteral("Gebäudebegünstigung"));
    cbEntlastungDoppelBest = haken("cbEntlastungDoppelBest", QStringLiteral("Entlastung von der Doppelbesteuerung"));
    cbUmgruendung = haken("cbUmgruendung", QStringLiteral("Umgründung"));
    edUebergangsgewinn = betrag("edUebergangsgewinn", QStringLiteral("Übergangsgewinn:"));
    edVeraesserungsgewinn = betrag("edVeraesserungsgewinn", QStringLiteral("Veräußerungsgewinn:"));
    edAuslandsgewinn = betrag("edAuslandsgewinn", QStringLiteral("Auslandsgewinn:"));
    OnBeforeDoSave = TNotifyEvent(this, this, [this](QObject*) {
        // Whether the office is new is noted before saving, for the step afterwards that writes
        // one year or all of them.
        fNeu = InsertModes.Contains(fMode);
        // FinanzOnline is sent the representative's number only in its nine-digit form.
        if (!cbStNrFONImXML->isHidden() && cbStNrFONImXML->isChecked() && NurZiffern(edStNrFON->text()).size() != 9) {
            // The test uses isHidden(), which stays false when merely another page is in front, so
            // the rule holds whichever page is open. It is true when NationSichtbarkeit has hidden
            // the row. The exception stops the save before the record is written.
            edStNrFON->setFocus();
            throw EValidationViolation(QStringLiteral("Die Steuernummer der steuerlichen Vertretung muss neunstellig sein!"));
        }
    });
    // The year records follow once the office has been saved.
    OnAfterDoSave = TNotifyEvent(this, this, [this](QObject*) { jahresdatenSpeichern(fNeu); });

    // The FinanzOnline credentials are kept scrambled: the ids are shown restored, the PIN only
    // as one "*" per character, which saving leaves as stored.
    const auto fonFeld = [&](const char* name, const QString& label, bool verdeckt) {
        auto* e = new QLineEdit(pnClient);
        e->setObjectName(QLatin1String(name));
        // 25 stored characters each.
        e->setMaxLength(ListenDruck::TTextSchluessel::KlarLaenge(25));
        if (verdeckt)
            e->setEchoMode(QLineEdit::Password);
        f->addRow(label, e);
        connect(e, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
        return e;
    };
    f = fFinanzOnline;
    edFONTeilnehmer = fonFeld("edFONTeilnehmer", QStringLiteral("Teilnehmer-Identifikation:"), false);
    edFONBenutzer = fonFeld("edFONBenutzer", QStringLiteral("WebService-Benutzer Identifikation:"), false);
    edFONPin = fonFeld("edFONPin", QStringLiteral("WebService-Benutzer PIN:"), true);
    lbFONInfo = verweis(pnClient, f, "lbFONInfo", "FinanzOnline", "WebserviceInfoLink", QStringLiteral("https://finanzonline.bmf.gv.at/"),
                        QStringLiteral("Informationen zum WebService-Benutzer"));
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
    // The two buttons map to one flag in the record, fFON_NurTest, which is handled by the refresh
    // and restore handlers.
    for (QRadioButton* rb : {rbFONTest, rbFONProduktiv})
        connect(rb, &QRadioButton::clicked, this, [this] { SetDirtyData(true); });
    f = fVertretung;
    cbStVertDrucken = StammHaken(this, f, "StVert_Drucken", "cbStVertDrucken", "Auf &UVA drucken");
    edStVertName1 = StammTextFeld<TMkEdit>(this, f, "StVert_Name1", "edStVertName1", "&Name1:", 30);
    edStVertName2 = StammTextFeld<TMkEdit>(this, f, "StVert_Name2", "edStVertName2", "Name&2:", 30);
    edStVertStrasse = StammTextFeld<TMkEdit>(this, f, "StVert_Strasse", "edStVertStrasse", "&Straße:", 30);
    edStVertNation = new TStammVerweis(this, f, "edStVertNation", QStringLiteral("Nation/Plz/&Ort:"), "StVert_Nation_ID", NationVerweis(), 3);
    edStVertPlz = StammTextFeld<TMkEdit>(this, f, "StVert_Plz", "edStVertPlz", "", 8);
    edStVertOrt = StammTextFeld<TMkEdit>(this, f, "StVert_Ort", "edStVertOrt", "", 30);
    edStVertTelefon = StammTextFeld<TMkEdit>(this, f, "StVert_Telefon", "edStVertTelefon", "&Telefon:", 30);
    nbWaehlen = WaehlenKnopf(this, f, edStVertTelefon, [this] { return edStVertName1->text().trimmed(); });
    edStVertFax = StammTextFeld<TMkEdit>(this, f, "StVert_Fax", "edStVertFax", "&Fax:", 30);
    edStNrFON = freiesFeld(this, f, "edStNrFON", QStringLiteral("F&ANr/Steuernummer:"), 20);
    cbStNrFONImXML = einstellungHaken(this, f, "cbStNrFONImXML", QStringLiteral("Steuernummer für FinanzOnline verwenden"));
    f = fFinanzOnline;
    titel(pnClient, f, QStringLiteral("Spenden:"));
    cbSpendenArt = new QComboBox(pnClient);
    cbSpendenArt->setObjectName(QStringLiteral("cbSpendenArt"));
    // The entries contain umlauts and a paragraph sign, hence the explicit conversion from UTF-8.
    for (const char* a : kSpendenArten)
        cbSpendenArt->addItem(QString::fromUtf8(a));
    f->addRow(QStringLiteral("Übermittlungsart:"), cbSpendenArt);
    connect(cbSpendenArt, &QComboBox::activated, this, [this] { SetDirtyData(true); });
    // From here on the pages are visited a second time for the remaining rows; these end up below
    // the ones added earlier.
    edVKZ = StammTextFeld<TMkEdit>(this, f, "VKZ", "edVKZ", "Verwaltungskennzeichen:", 30);
    f = fStatistik;
    // The portal's user (60 stored characters) and password (50), each as long as its scrambled form fits.
    edLSEBenutzer = freiesFeld(this, f, "edLSEBenutzer", QStringLiteral("Benutzername:"), ListenDruck::TTextSchluessel::KlarLaenge(60));
    edLSEPasswort = freiesFeld(this, f, "edLSEPasswort", QStringLiteral("Passwort:"), ListenDruck::TTextSchluessel::KlarLaenge(50), true);
    lbLSEInfo = verweis(pnClient, f, "lbLSEInfo", "LSE", "PortalLink", QStringLiteral("https://www.statistik.at/"),
                        QStringLiteral("Portal und Erhebungsinformationen"));
    f = fAllgemein;
    nbUIDProtokoll = new QPushButton(QStringLiteral("UID-Nummer Prüfprotokoll"), pnClient);
    nbUIDProtokoll->setObjectName(QStringLiteral("nbUIDProtokoll"));
    f->addRow(QString(), nbUIDProtokoll);
    nbBelegarchiv = BelegarchivButton(this);
    f->addRow(QString(), nbBelegarchiv);
    // The log is kept by the office's nation code: an office not stored yet has none.
    connect(nbUIDProtokoll, &QPushButton::clicked, this, [this] {
        // As with the supplier button, unsaved changes are stored first and a refused save opens
        // nothing.
        TApplication::Instance().Guard(this, [this] {
            if ((dirtyData() || InsertModes.Contains(fMode)) && !CheckSaved())
                return;
            UIDCheckProtokollZeigen(this, nbUIDProtokoll, *Hausfinanzamt());
        });
    });
    // Defaults of a new office: the home nation if there is one, a levy of 3 per mille, rebooking
    // to the liability account switched on, goods delivery for customers and acquisition for
    // suppliers.
    dsDataSource->onBeforeInit = TNotifyEvent(this, this, [this](QObject*) {
        auto* hf = Hausfinanzamt();
        if (auto n = VorschlagNation(false)) {
            hf->fNation_ID = static_cast<TBaseNation*>(n.get())->fID;
            hf->SNation_Code(static_cast<TBaseNation*>(n.get())->LCode().trimmed());
        }
        hf->fKammerumlage_Prozent = Currency(3);
        hf->fUVA_Steuer_Umbuchen = true;
        hf->SKunde_Lieferart_Nr(lkWarenlieferung);
        hf->SLieferant_Lieferart_Nr(llErwerb);
    });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        // Loaded with the check held back; it runs once afterwards.
        fLaden = true;
        // The base handler fills the bound fields first; what follows reads the same refreshed
        // record.
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        // These references are shown one by one. The restore handler below has the same list, and
        // a new reference must be added to both, or it would be shown and never stored, or the
        // other way round.
        for (TStammVerweis* v : {edNation, edFinanzamt, edZahllastkonto, edZahllastkontoVJ, edUstZwischenkonto, edVstZwischenkonto,
                                 edKammerumlageKonto, edFuehrenderMwst, edStVertNation, edRueckzahlungsbank, edZVLieferant})
            v->Anzeigen();
        // The label is filled directly here, because SteuernummerPruefen at the end of this
        // handler takes the office number from it.
        auto* fa = static_cast<TBaseFinanzamt*>(edFinanzamt->Record());
        lbFANummerNeu->setText(fa ? fa->LFA_Nummer_Neu().trimmed() : QString());
        const ListenDruck::TTextSchluessel k = FONSchluessel();
        auto* hf = Hausfinanzamt();
        // Anzeige gives readable text for the two IDs, while Maske gives only a placeholder for
        // the PIN. The write-back uses a matching method for each.
        edFONTeilnehmer->setText(k.Anzeige(hf->LFON_Teilnehmerkenn()));
        edFONBenutzer->setText(k.Anzeige(hf->LFON_Benutzerkennung()));
        edFONPin->setText(k.Maske(hf->LFON_PIN()));
        (hf->fFON_NurTest ? rbFONTest : rbFONProduktiv)->setChecked(true);
        const ListenDruck::TTextSchluessel lse = ListenDruck::LSESchluessel();
        edLSEBenutzer->setText(lse.Anzeige(hf->LLSE_Username()));
        edLSEPasswort->setText(lse.Maske(hf->LLSE_Password()));
        const QString spenden = hf->LSpendenUeberAart().trimmed();
        // Starts without a selection, so an unknown or empty stored value shows none. The first
        // two characters decide: a stored "SO" selects the second entry.
        cbSpendenArt->setCurrentIndex(-1);
        for (int i = 0; !spenden.isEmpty() && i < cbSpendenArt->count(); ++i)
            if (cbSpendenArt->itemText(i).left(2) == spenden)
                cbSpendenArt->setCurrentIndex(i);
        nbWaehlen->setEnabled(!edStVertTelefon->text().trimmed().isEmpty());
        // Supply kinds and year values must be in the controls before OSSRegeln and the visibility
        // rules run below.
        lieferartenZeigen();
        einstellungenZeigen();
        jahresdatenZeigen();
        // Cleared before the last three calls and not after them: SteuernummerPruefen and
        // OSSRegeln return at once while it is set.
        fLaden = false;
        NationSichtbarkeit();
        SteuernummerPruefen();
        OSSRegeln();
    });
    // Moves what is not bound into the record, in step with the refresh handler above. Client
    // settings and year values are not touched here; they live in other records and have their own
    // save steps.
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) {
        for (TStammVerweis* v : {edNation, edFinanzamt, edZahllastkonto, edZahllastkontoVJ, edUstZwischenkonto, edVstZwischenkonto,
                                 edKammerumlageKonto, edFuehrenderMwst, edStVertNation, edRueckzahlungsbank, edZVLieferant})
            v->Schreiben();
        const ListenDruck::TTextSchluessel k = FONSchluessel();
        auto* hf = Hausfinanzamt();
        // An emptied supply kind is stored as -1; other text is translated to its ID within the
        // value group of its field.
        for (auto [e, feld, base] : {std::tuple {edKundeLieferart, &hf->fKunde_Lieferart_ID, EIDTKUUIDLieferart},
                                     std::tuple {edLieferantLieferart, &hf->fLieferant_Lieferart_ID, EIDTLIUIDLieferart}})
            *feld = e->text().trimmed().isEmpty() ? -1 : StammEnumID(base, e->text());
        // Only the two-letter code is stored, which is why each entry has to begin with its code.
        hf->SSpendenUeberAart(cbSpendenArt->currentIndex() < 0 ? QString() : cbSpendenArt->currentText().left(2));
        const ListenDruck::TTextSchluessel lse = ListenDruck::LSESchluessel();
        // Each method gets the typed text together with the stored value. Aendern belongs to the
        // names shown readable, Neu to the secrets shown as a mask; exchanging them would treat a
        // mask as input.
        hf->SLSE_Username(lse.Aendern(edLSEBenutzer->text(), hf->LLSE_Username()));
        hf->SLSE_Password(lse.Neu(edLSEPasswort->text(), hf->LLSE_Password()));
        hf->SFON_Teilnehmerkenn(k.Aendern(edFONTeilnehmer->text(), hf->LFON_Teilnehmerkenn()));
        hf->SFON_Benutzerkennung(k.Aendern(edFONBenutzer->text(), hf->LFON_Benutzerkennung()));
        hf->fFON_NurTest = rbFONTest->isChecked();
        // Only asterisks: the PIN was not touched (or typed as such) and stays as stored.
        hf->SFON_PIN(k.Neu(edFONPin->text(), hf->LFON_PIN()));
    });
    // The client-wide settings go with the office's record, in its transaction.
    OnAfterSave = TNotifyEvent(this, this, [this](QObject*) { einstellungenSpeichern(); });
    // The popup menu may be missing. The action is also added to the form itself, so it does not
    // depend on the menu.
    if (pmDetail)
        pmDetail->addSeparator();
    miEUOSSCheck = new QAction(QStringLiteral("EU-OSS Check"), this);
    miEUOSSCheck->setObjectName(QStringLiteral("miEUOSSCheck"));
    // Starts hidden; OSSRegeln shows and enables it once the tax number marks the office as
    // OSS-only.
    miEUOSSCheck->setVisible(false);
    miEUOSSCheck->setEnabled(false);
    addAction(miEUOSSCheck);
    if (pmDetail)
        pmDetail->addAction(miEUOSSCheck);
    connect(miEUOSSCheck, &QAction::triggered, this, [this] {
        TApplication::Instance().Guard(this, [this] {
            // The check receives nothing but the office's ID, so edits must be stored before it
            // can take them into account.
            if ((dirtyData() || InsertModes.Contains(fMode)) && !CheckSaved())
                return;
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            // Restores the cursor even if the check throws.
            const auto fertig = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            EUOSSCheck(Hausfinanzamt()->fID);
        });
    });
    // A repair of the internal administrator: the year's automatic rebookings go to the interim accounts.
    miZwischenkonten = new QAction(QStringLiteral("UST/VST Zwischnkonto ändern akt BJ (intern)"), this);
    miZwischenkonten->setObjectName(QStringLiteral("miZwischenkonten"));
    // The flag is tested again when the action runs, so hiding the entry is not the only barrier.
    miZwischenkonten->setVisible(InternerAdmin);
    miZwischenkonten->setEnabled(InternerAdmin);
    addAction(miZwischenkonten);
    if (pmDetail)
        pmDetail->addAction(miZwischenkonten);
    connect(miZwischenkonten, &QAction::triggered, this, [this] {
        TApplication::Instance().Guard(this, [this] {
            if (!InternerAdmin || ((dirtyData() || InsertModes.Contains(fMode)) && !CheckSaved()))
                return;
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            const auto fertig = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            UVAZwischenkontenUmbuchen(Hausfinanzamt()->fID);
        });
    });
    // A new office starts at the nation, on which the office number and the rate depend; an
    // existing one starts at the person in charge.
    activeControls->activeAtNew = edNation->edit;
    activeControls->activeAtChange = edSachbearbeiter;
    resize(520, 600);
}

// The cast relies on the record class set in the constructor. The record belongs to the data
// source, so callers fetch it anew and do not keep the pointer.
THausfinanzamt* TfmHausfinanzamtD::Hausfinanzamt() const { return static_cast<THausfinanzamt*>(dsDataSource->GetDataRec()); }

// Shows the result of the checksum as a coloured line; it does not stop saving. The line stays
// empty without a number or nation, outside Austria, and for the markers "MOSS" and "EUOSS", which
// are no real tax numbers.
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
    // The office number takes part in the check. "03" becomes 3; an empty or non-numeric label
    // passes -1 instead.
    const int amt = lbFANummerNeu->text().trimmed().toInt(&zahl);
    const bool ok = CheckSteuerNummer(NurZiffern(stnr), zahl ? amt : -1);
    lbSteuernummer->setText(ok ? QStringLiteral("Prüfsumme der Steuernummer ist OK") : QStringLiteral("Prüfsumme der Steuernummer ist ungültig"));
    lbSteuernummer->setStyleSheet(ok ? QStringLiteral("color: green") : QStringLiteral("color: red"));
}

namespace {
// The chamber levy's five bands of a fiscal year: threshold and reduction fields side by side.
struct TKU1Baender {
    // Pointers to the fields, so the same table serves for reading and for writing.
    std::array<TCurrencyField*, 5> schwellen, reduzierungen;
};
// Turns the numbered fields into two arrays whose index i stands for band i + 1. The pointers lead
// into bj and are usable only as long as that record exists.
TKU1Baender ku1Baender(TBaseHausfinanzamtBJ& bj)
{
    return {{&bj.fSchwellenwert_1, &bj.fSchwellenwert_2, &bj.fSchwellenwert_3, &bj.fSchwellenwert_4, &bj.fSchwellenwert_5},
            {&bj.fReduzierung_1, &bj.fReduzierung_2, &bj.fReduzierung_3, &bj.fReduzierung_4, &bj.fReduzierung_5}};
}
} // namespace

// Pairs each check box with its field in the year's record. Showing and saving both go through
// this list, so a box added here is handled in both directions. The pointers share the lifetime of
// bj.
std::vector<std::pair<QCheckBox*, TLogical*>> TfmHausfinanzamtD::e1aHaken(TBaseHausfinanzamtBJ& bj) const
{
    return {{cbKammerumlagepflicht, &bj.fKammerumlagepflicht}, {cbMischbetrieb, &bj.fMischbetrieb},
            {cbWechselGewErmittlung, &bj.fWechselGewErmittlung}, {cbBetriebVeraeussert, &bj.fBetriebVeraeussert},
            {cbGebaeudebeguenstig, &bj.fGebaeudebeguenstig}, {cbEntlastungDoppelBest, &bj.fEntlastungDoppelBest},
            {cbUmgruendung, &bj.fUmgruendung}};
}

// The same pairing for the amounts, again used for showing and for saving.
std::vector<std::pair<TMkNumericEdit*, TCurrencyField*>> TfmHausfinanzamtD::e1aBetraege(TBaseHausfinanzamtBJ& bj) const
{
    return {{edVorauszahlung, &bj.fVorauszahlung}, {edKammerumlageSumme, &bj.fKammerumlageSumme},
            {edUebergangsgewinn, &bj.fUebergangsgewinn}, {edVeraesserungsgewinn, &bj.fVeraesserungsgewinn},
            {edAuslandsgewinn, &bj.fAuslandsgewinn}};
}

// Fills the controls of the current fiscal year from the office's year record. It runs on every
// refresh and again when the current year changes.
void TfmHausfinanzamtD::jahresdatenZeigen()
{
    TBaseHausfinanzamtBJ* bj = Hausfinanzamt()->GetAktBJDaten();
    // Remembers whose values are on screen, because saving writes to this year and not to
    // whichever is current by then. 0 stands for no current year.
    fGezeigtesJahr = AktBuchungsJahr ? int32_t(AktBuchungsJahr->fID) : 0;
    // Puts the short code into the field and the full text into the label beside it.
    for (auto [e, l, id] : {std::tuple {edUSTVersion, lbUSTVersion, int32_t(bj->fUST_Version_ID)},
                            std::tuple {edUVAArt, lbUVAArt, int32_t(bj->fUVA_Art_ID)}, std::tuple {edZMArt, lbZMArt, int32_t(bj->fZM_Art_ID)}}) {
        e->setText(StammEnumKurz(id));
        l->setText(StammEnumText(id));
    }
    cbUSTVereinnahmt2013->setChecked(bj->fUSTVereinnahmt_2013);
    cbNichtSteuerbar->setChecked(bj->fNichtSteuerbar);
    // Comes after both the version and the tick have been set: it reads the version's text and may
    // remove the tick.
    vereinnahmtFreigeben();
    edKU1Prozent->SetAsCurrency(Currency(bj->fKammerumlage_Prozent));
    const TKU1Baender b = ku1Baender(*bj);
    for (size_t i = 0; i < 5; ++i) {
        edSchwellenwert[i]->SetAsCurrency(Currency(*b.schwellen[i]));
        edReduzierung[i]->SetAsCurrency(Currency(*b.reduzierungen[i]));
    }
    // Boxes and amounts are filled from the shared pairings, so their order here does not matter.
    for (auto [c, feld] : e1aHaken(*bj))
        c->setChecked(*feld);
    for (auto [e, feld] : e1aBetraege(*bj))
        e->SetAsCurrency(Currency(*feld));
    cbEinkommensart->setCurrentIndex(int(bj->LEinkommensart_Nr()));
    edBranchenkennzahl->setText(bj->LBranchenkennzahl().trimmed());
    // The bands apply from 2019; an earlier current year keeps the per-mille rate alone.
    pnKU1->setVisible(!AktBuchungsJahr || AktBuchungsJahr->LVon_Datum().ToDate() >= QDate(2019, 1, 1));
    // The effective rates have to be computed by hand here, as the fields report typing, not
    // values set by the program.
    ku1SaetzeZeigen();
}

// Compares IDs and not texts: the typed code is translated to its ID and held against the one for
// received consideration. An unrecognised code therefore counts as not matching and locks the box.
void TfmHausfinanzamtD::vereinnahmtFreigeben()
{
    // The input-tax rule belongs to VAT on received consideration only.
    const bool vereinnahmt = StammEnumID(EIDTUstVersion, edUSTVersion->text()) == qklayout::SEnum(int32_t(uvVereinnahmt), EIDTUstVersion);
    cbUSTVereinnahmt2013->setEnabled(vereinnahmt);
    // A locked box is also unticked, so saving cannot write a tick that the chosen version does
    // not allow.
    if (!vereinnahmt)
        cbUSTVereinnahmt2013->setChecked(false);
}

// Shows the effective rate of each band. With 0.42 percent and a reduction of 10, this is 0.42 *
// 90 / 100 = 0.378, shown as "=  0.3780%" with the decimal separator of the settings.
void TfmHausfinanzamtD::ku1SaetzeZeigen()
{
    const Currency prozent = edKU1Prozent->GetAsCurrency();
    for (size_t i = 0; i < 5; ++i) {
        const Currency reduktion = edReduzierung[i]->GetAsCurrency();
        // A full reduction leaves nothing to levy, so the label is emptied instead of showing a
        // zero rate.
        if (reduktion == Currency(100)) {
            lbKU1Satz[i]->clear();
            continue;
        }
        // rate x (100 - reduction) / 100, shown with four decimals.
        const double satz = prozent.ToDouble() * (Currency(100) - reduktion).ToDouble() / 100.0;
        QString t = QString::number(satz, 'f', 4);
        // QString::number writes a point whatever the locale, so the configured separator is put
        // in afterwards.
        t.replace(u'.', FormatSettings().DecimalSeparator);
        lbKU1Satz[i]->setText(QStringLiteral("=  ") + t + u'%');
    }
}

// Writes the year values from the controls. An existing office updates only the year that was
// shown; a new one gives every fiscal year the same values.
void TfmHausfinanzamtD::jahresdatenSpeichern(bool neu)
{
    THausfinanzamt* hf = Hausfinanzamt();
    const auto schreiben = [this](TBaseHausfinanzamtBJ& bj) {
        for (auto [e, feld, base] : {std::tuple {edUSTVersion, &bj.fUST_Version_ID, EIDTUstVersion},
                                     std::tuple {edUVAArt, &bj.fUVA_Art_ID, EIDTUVAArt}, std::tuple {edZMArt, &bj.fZM_Art_ID, EIDTUVAArt}}) {
            // Text that matches no entry gives a negative ID, and the field then keeps its stored
            // value. The supply kinds in the office's record differ, since an empty text is stored
            // there as -1.
            const int32_t id = StammEnumID(base, e->text());
            if (id >= 0)
                *feld = id;
        }
        bj.fUSTVereinnahmt_2013 = cbUSTVereinnahmt2013->isChecked();
        bj.fNichtSteuerbar = cbNichtSteuerbar->isChecked();
        bj.fKammerumlage_Prozent = edKU1Prozent->GetAsCurrency();
        // Written through the same table that filled the fields, so every band returns to the
        // field it came from.
        const TKU1Baender b = ku1Baender(bj);
        for (size_t i = 0; i < 5; ++i) {
            *b.schwellen[i] = edSchwellenwert[i]->GetAsCurrency();
            *b.reduzierungen[i] = edReduzierung[i]->GetAsCurrency();
        }
        for (auto [c, feld] : e1aHaken(bj))
            *feld = c->isChecked();
        for (auto [e, feld] : e1aBetraege(bj))
            *feld = e->GetAsCurrency();
        // No selection has index -1 and is stored as the first income kind.
        bj.SEinkommensart_Nr(TEinkommensart(std::max(0, cbEinkommensart->currentIndex())));
        bj.SBranchenkennzahl(edBranchenkennzahl->text().trimmed());
        bj.GetPB()->Update();
        // Thrown from inside the transaction's body, so a failed year ends the loop and the later
        // years are not attempted.
        if (bj.GetPB()->status() != 0)
            throw Exception(QStringLiteral("Die Daten des Buchungsjahres können nicht gespeichert werden."));
    };
    // Stays empty for an existing office without a shown year; then nothing is written.
    std::vector<int32_t> jahre;
    if (!neu && fGezeigtesJahr) {
        // The year shown, also when the current year changes while the dialog asks to be saved.
        jahre.push_back(fGezeigtesJahr);
    } else if (neu) {
        // A new office takes the shown values for every fiscal year of the client.
        TBaseBuchungsjahr j;
        j.GetPB()->SetStatusFilter({4, 9});
        // The IDs are collected before the transaction starts, so no year is updated while the
        // table is still being read.
        for (j.GetPB()->First(); j.GetPB()->status() == 0; j.GetPB()->Next())
            jahre.push_back(int32_t(j.fID));
    }
    RunInTransaction([&] {
        for (int32_t jahr : jahre) {
            TBaseHausfinanzamtBJ* bj = hf->BJDaten(jahr);
            // The record handed back may belong to another year than the one asked for. Such a
            // year is skipped, so its values do not end up in the wrong record.
            if (int32_t(bj->fBuchungsjahr_ID) == jahr)
                schreiben(*bj);
        }
    });
}

// Creates a supplier for the tax office, with address and bank account, so that the VAT liability
// can be paid. The office, its bank and its account are checked before the transaction; a missing
// one throws with a message and nothing has been created by then.
void TfmHausfinanzamtD::ZVAutomatisch(THausfinanzamt& hf)
{
    auto fa = StammRecordZuID(TFinanzamt::StaticClass(), hf.fFinanzamt_ID);
    auto* amt = static_cast<TFinanzamt*>(fa.get());
    if (!amt)
        throw Exception(QStringLiteral("Es ist kein Finanzamt ausgewählt!"));
    if (!amt->fBank_ID)
        throw Exception(QStringLiteral("Es ist keine Bank im Finanzamt ausgewählt!"));
    if (amt->LBankkonto().trimmed().isEmpty())
        throw Exception(QStringLiteral("Es ist kein Bankkonto im Finanzamt hinterlegt!"));
    // The nation may be missing. The texts below then simply go without it, and the currency
    // passed is 0.
    auto n = StammRecordZuID(TBaseNation::StaticClass(), amt->fNation_ID);
    auto* nation = static_cast<TBaseNation*>(n.get());
    // Address, bank account and supplier belong together, so one transaction encloses them all.
    RunInTransaction([&] {
        TAdresse a;
        a.Init();
        // Without a known user the ID is 0.
        a.fBenutzer_ID = FibuInfo && FibuInfo->SBenutzer() ? int32_t(FibuInfo->SBenutzer()->fID) : 0;
        if (auto de = StammSpracheZuCode(QStringLiteral("D")))
            a.fSprache_ID = de->fID;
        // An office in a nation with ISO code AT gets the search code "ZAHLLASTAT", one without a
        // nation just "ZAHLLAST".
        a.SMatchcode(QStringLiteral("ZAHLLAST") + (nation ? nation->LISO_Code().trimmed() : QString()));
        a.SFirmenname_1(QStringLiteral("Zahllast Finanzamt ") + (nation ? nation->LBezeichnung().trimmed() : QString()));
        a.SFirmenname_2(amt->LBezeichnung().trimmed());
        a.fNation_ID = amt->fNation_ID;
        a.SStrasse(amt->LStrasse().trimmed());
        a.SPlz(amt->LPlz().trimmed());
        a.SOrt(amt->LOrt().trimmed());
        TAdresseBank ab;
        ab.Init();
        ab.fCode = 1;
        ab.fNation_ID = a.fNation_ID;
        ab.fBank_ID = amt->fBank_ID;
        // Kind of connection and kind of entry are copied with the account, because the account
        // text can be a number, an IBAN or a bank code and cannot be read without them.
        ab.fKontoverbindung_ID = amt->fKontoverbindung_ID;
        ab.fBankkontoeingabeart_ID = amt->fBankkontoeingabeart_ID;
        ab.SBankkonto(amt->LBankkonto());
        LieferantMitBankAnlegen(a, a.fNation_ID, nation ? int32_t(nation->fWaehrung_ID) : 0, ab);
        // The new address's ID serves as the link, matching the "Adresse_ID" named in the
        // description of edZVLieferant. It is read after the call that creates the records, and
        // the caller has to save the office.
        hf.fZVLieferant_ID = a.fID;
    });
}

// Shows both supply kinds as short code and full text. It runs while loading, before OSSRegeln may
// replace them with the fixed MOSS values.
void TfmHausfinanzamtD::lieferartenZeigen()
{
    auto* hf = Hausfinanzamt();
    for (auto [e, l, id] : {std::tuple {edKundeLieferart, lbKundeLieferart, int32_t(hf->fKunde_Lieferart_ID)},
                            std::tuple {edLieferantLieferart, lbLieferantLieferart, int32_t(hf->fLieferant_Lieferart_ID)}}) {
        e->setText(StammEnumKurz(id));
        l->setText(StammEnumText(id));
    }
}

// Shows only the rows that mean something for the chosen nation. Hiding a row does not clear its
// value, and einstellungenSpeichern still writes it.
void TfmHausfinanzamtD::NationSichtbarkeit()
{
    auto* nation = static_cast<TBaseNation*>(edNation->Record());
    // Without a nation the value is -1, which matches neither country, so all these rows are
    // hidden.
    const int zuordnung = nation ? int(nation->LInterne_Zuordnung_Nr()) : -1;
    const bool at = zuordnung == int(lrOesterreich), de = zuordnung == int(lrDeutschland);
    zeileZeigen(edKZ20, at);
    zeileZeigen(edStNrFON, at);
    zeileZeigen(cbStNrFONImXML, at);
    // This row needs both an Austrian office and the internal administrator.
    zeileZeigen(edKZ90ab, at && InternerAdmin);
    zeileZeigen(cbBauleistung, de);
}

// Derives everything about OSS from nation, office and tax number: the marker box, the menu entry,
// the lock on the tax number and the fixed supply kinds. It can be called repeatedly, since it
// marks the form as changed only when it really changes a value.
void TfmHausfinanzamtD::OSSRegeln()
{
    if (fOSSLaeuft || fLaden)
        return;
    // Setting controls below could lead back into this method; the flag ends such a nested call at
    // once, and the guard clears it on leaving.
    fOSSLaeuft = true;
    const auto fertig = qScopeGuard([this] { fOSSLaeuft = false; });
    // An ID of 0 means that the client names no own office, or that this office has not been
    // stored yet. The test below therefore requires eigenes to be different from 0, so that two
    // zeros are not taken for a match.
    const int32_t eigenes = firmenStamm ? int32_t(firmenStamm->fHausfinanzamt_ID) : 0;
    const int32_t id = Hausfinanzamt() ? int32_t(Hausfinanzamt()->fID) : 0;
    auto* nation = static_cast<TBaseNation*>(edNation->Record());
    // The own office and, while the client names none, an Austrian one are never OSS-only.
    const bool zeigen = !(eigenes != 0 && id == eigenes) && nation && !(eigenes == 0 && nation->LInterne_Zuordnung_Nr() == lrOesterreich);
    // "EUOSS" sets only oss, while "MOSS" sets both flags. For an office that cannot be OSS-only,
    // both stay false whatever the text says.
    const QString stnr = edSteuernummer->text().trimmed().toUpper();
    const bool moss = zeigen && stnr == QLatin1String("MOSS");
    const bool oss = moss || (zeigen && stnr == QLatin1String("EUOSS"));
    zeileZeigen(cbNurEUOSS, zeigen);
    cbNurEUOSS->setChecked(oss);
    miEUOSSCheck->setVisible(oss);
    miEUOSSCheck->setEnabled(oss);
    // The marker text cannot be edited by hand. The way out is the check box, whose handler
    // empties the number and calls this method again, which unlocks the field.
    edSteuernummer->setReadOnly(oss);
    for (auto [e, l, base, r] : {std::tuple {edKundeLieferart, lbKundeLieferart, EIDTKUUIDLieferart, int32_t(lkReverseCharge)},
                                 std::tuple {edLieferantLieferart, lbLieferantLieferart, EIDTLIUIDLieferart, int32_t(llEmpfaenger)}}) {
        // The mini one-stop shop covered other services only.
        e->setReadOnly(moss);
        // Only a differing value is replaced, so opening an office that already has the fixed
        // kinds does not mark it as changed. The comparison uses IDs and thus does not depend on
        // how the code was typed.
        if (moss && StammEnumID(base, e->text()) != qklayout::SEnum(r, base)) {
            e->setText(StammEnumKurz(qklayout::SEnum(r, base)));
            l->setText(StammEnumText(qklayout::SEnum(r, base)));
            SetDirtyData(true);
        }
    }
    // The separate OSS number is the reverse case: it is shown for the offices that cannot be
    // marked as OSS-only.
    zeileZeigen(edEUOSSSteuernummer, !zeigen);
    // A permanent establishment makes sense for an office that could be OSS-only but is not. An
    // EUOSS office fails the second condition, the client's own office the first.
    const bool betriebsSt = zeigen && !oss;
    zeileZeigen(cbEUOSSBetriebsSt, betriebsSt);
    // A tick that can no longer be seen is removed, and the change is reported so that it gets
    // saved.
    if (!betriebsSt && cbEUOSSBetriebsSt->isChecked()) {
        cbEUOSSBetriebsSt->setChecked(false);
        SetDirtyData(true);
    }
}

// True if a rate may be chosen now. An existing office passes at once, even with unsaved edits. A
// new one passes only if the user does not cancel and the save succeeds, so callers must stop on
// false.
bool TfmHausfinanzamtD::fuerSatzGespeichert()
{
    // The rates listed are the stored office's; a new office is stored first, as the user agrees.
    return !InsertModes.Contains(fMode) || (!QueryAbort() && CheckSaved());
}

// Reads the client-wide options from two settings records of its own, not from the program's
// shared copies. They apply to all offices, so the same values appear whichever office is open.
void TfmHausfinanzamtD::einstellungenZeigen()
{
    auto e1 = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    auto e2 = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
    edStNrFON->setText(e1->LSteuernummerFuerFinanzOnline().trimmed());
    cbStNrFONImXML->setChecked(e1->LSteuernummerFuerFinanzOnlineImXML());
    edKZ20->setText(e1->LUVA_VST_Kennzeichen().trimmed());
    edKZ90ab->SetAsDateTime(e2->LUVAGesamtsummeAufKZ90ab());
    cbBauleistung->setChecked(e2->LZahlungsfreigabeFuerBauleistungDE());
}

void TfmHausfinanzamtD::einstellungenSpeichern()
{
    // Read again, so that what this dialog does not show keeps its stored value.
    auto e1 = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    // Only the fields set below are replaced in the two freshly read records; the rest goes back
    // as it was read.
    auto e2 = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
    e1->SSteuernummerFuerFinanzOnline(edStNrFON->text().trimmed());
    e1->SSteuernummerFuerFinanzOnlineImXML(cbStNrFONImXML->isChecked());
    e1->SUVA_VST_Kennzeichen(edKZ20->text().trimmed());
    e2->SUVAGesamtsummeAufKZ90ab(edKZ90ab->GetAsDateTime());
    e2->SZahlungsfreigabeFuerBauleistungDE(cbBauleistung->isChecked());
    // Both records are updated within one transaction, and the first failed status throws, so the
    // second is not attempted after a failure of the first.
    RunInTransaction([&] {
        // The two record classes differ; the casts to the common base let one loop handle them.
        for (TMandanteinstellungen* e : {static_cast<TMandanteinstellungen*>(e1.get()), static_cast<TMandanteinstellungen*>(e2.get())}) {
            e->GetPB()->Update();
            if (e->GetPB()->status() != 0)
                throw Exception(QStringLiteral("Die Mandanteneinstellungen können nicht gespeichert werden."));
        }
    });
    // The program's copies read what was written.
    for (TMandanteinstellungen* e : {static_cast<TMandanteinstellungen*>(MandantDivEinstellung),
                                     static_cast<TMandanteinstellungen*>(MandantDivEinstellung2)})
        if (e) {
            // The shared objects are read again in place, so pointers to them held elsewhere stay
            // usable. The key has to be set before the read, and a copy that does not exist is
            // skipped.
            e->SetKey();
            e->GetPB()->SetStatusFilter({4});
            e->GetPB()->Get(5);
        }
}

void TfmHausfinanzamtD::DoOk()
{
    // Noted before the base class saves, since afterwards the form need no longer be in insert
    // mode. The notice with the remaining steps follows only for a new office, and not if the base
    // call throws.
    const bool neu = InsertModes.Contains(fMode);
    TFormCustomMerkmalDetail::DoOk();
    if (neu)
        UiServices().MessageDlg(
            QStringLiteral("Um steuerbare Buchungen auf dieses neu angelegte Hausfinanzamt buchen zu können,\r\n"
                           "müssen noch folgende Tätigkeiten ausgeführt werden:\r\n\r\n"
                           "MwSt-Prozentsätze anlegen, Code 3 für den Normalsteuersatz\r\n"
                           "MwSt-Sammelkonten anlegen\r\n"
                           "Import der Lieferarten mit \"910 Lieferart Allgemein\"\r\n\r\n"
                           "Detailiertere Informationen finden Sie auf unserer Homepage oder\r\n"
                           "kontaktieren Sie unsere Hotline."),
            mtInformation, MsgBtn(mbOK), 0);
}

// Handles the two messages around a change of the fiscal year, the request beforehand and the
// notice afterwards; other events go to the base class.
bool TfmHausfinanzamtD::event(QEvent* e)
{
    if (e->type() == QEvent::Type(FMainFibuBJ::WM_BJWECHSELANFRAGE)) {
        // The shown year's values must not be written into another year.
        bool gespeichert = true;
        TApplication::Instance().Guard(this, [&] { gespeichert = !dirtyData() || CheckSaved(); });
        // The sender reads its answer from Result. 1 allows the change; a save that was needed and
        // did not succeed refuses it, and the shown year stays current.
        static_cast<TShellMessageEvent*>(e)->Result = gespeichert ? 1 : FMainFibuBJ::BJWechselVerweigert;
        return true;
    }
    if (e->type() == QEvent::Type(FMainFibuBJ::WM_BJGEWECHSELT)) {
        TApplication::Instance().Guard(this, [this] {
            // Unlocked first, then jahresdatenZeigen loads the new year's values and locks the box
            // again if that year's VAT version calls for it.
            cbUSTVereinnahmt2013->setEnabled(true);
            // Also updates fGezeigtesJahr, so later saves go to the new year.
            jahresdatenZeigen();
            NationSichtbarkeit();
        });
        return true;
    }
    return TFormCustomMerkmalDetail::event(e);
}

// Runs after a change of the liability and interim accounts. An empty reference passes without a
// search through the collective accounts.
void TfmHausfinanzamtD::kontoPruefen(TStammVerweis* v)
{
    // The return moves the tax off the collective accounts; it can never book onto one of them.
    TRecord* k = v->Record();
    if (!k || !istMwstSammelkonto(static_cast<TBaseSachkonto*>(k)->fID))
        return;
    UiServices().MessageDlg(QStringLiteral("Das gewählte Konto darf nicht eines der MWST-Sammelkonten sein!"), mtError, MsgBtn(mbOK), 0);
    // The rejected account is removed before the focus returns, so it cannot be saved by leaving
    // the field alone.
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
    // This column and the next are both bound to the office's ID; the text callback below replaces
    // that number with name and town.
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 240, taLeftJustify, QStringLiteral("Finanzamt_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Ort"), 140, taLeftJustify, QStringLiteral("Finanzamt_ID"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        if (col != 1 && col != 2)
            return;
        // The pointer arrives as void*, so it is first taken back to TRecord* and then cast down;
        // a direct cast would ignore a possible offset between base and derived class.
        auto* hf = static_cast<TBaseHausfinanzamt*>(static_cast<TRecord*>(instance));
        // The office is loaded for each cell that is asked for. If it is not found, the cell stays
        // empty and does not show the bare ID.
        auto fa = StammRecordZuID(TBaseFinanzamt::StaticClass(), hf->fFinanzamt_ID);
        auto* f = static_cast<TBaseFinanzamt*>(fa.get());
        text = !f ? QString() : col == 1 ? f->LBezeichnung().trimmed() : f->LOrt().trimmed();
    });
    lvData->Loaded();
    BelegarchivBrowse(this);
    miSelbstbemessung = ListenBefehl(this, QStringLiteral("Selbstbemessungsabgaben"), "miSelbstbemessung", QKeySequence(),
                                     [this] { selbstbemessungZeigen(); });
    // The entry is checked each time the menu opens, since it depends on the row selected at that
    // moment.
    connect(pmCommand, &QMenu::aboutToShow, this, [this] { miSelbstbemessung->setEnabled(oesterreichGewaehlt()); });
    resize(480, 320);
}

// A list without a valid selection gives false before the record is touched, as does an office
// whose nation cannot be found.
bool TfmHausfinanzamtB::oesterreichGewaehlt()
{
    if (!ValidSelection())
        return false;
    auto n = StammRecordZuID(TBaseNation::StaticClass(), static_cast<TBaseHausfinanzamt*>(GetDataRec())->fNation_ID);
    return n && static_cast<TBaseNation*>(n.get())->LInterne_Zuordnung_Nr() == lrOesterreich;
}

void TfmHausfinanzamtB::selbstbemessungZeigen()
{
    // The levies are entered for Austrian returns only.
    if (!oesterreichGewaehlt() || !AktBuchungsJahr)
        return;
    // The office is read into a record of its own, because the dialog takes a THausfinanzamt while
    // the list is used here as TBaseHausfinanzamt. If it can no longer be read, nothing opens. It
    // is declared before the dialog and therefore outlives it.
    THausfinanzamt hf;
    hf.GetPB()->SetStatusFilter({4, 9});
    hf.SetKeyID(static_cast<TBaseHausfinanzamt*>(GetDataRec())->fID);
    hf.GetPB()->Curr();
    if (hf.GetPB()->status() != 0)
        return;
    const QDate von = AktBuchungsJahr->LVon_Datum().ToDate(), bis = AktBuchungsJahr->LBis_Datum().ToDate();
    TfmUvaSelbstbemessungD d(this);
    d.SetHausfinanzamt(&hf);
    // Months are passed as year * 100 + month. A fiscal year from July 2024 to June 2025 gives
    // 202407 and 202506, so these numbers compare in the order of time.
    d.fvonMonat = von.year() * 100 + von.month();
    d.fbisMonat = bis.year() * 100 + bis.month();
    // The dialog opens only if it could prepare its data.
    if (d.InitFormular())
        d.ShowModal();
}

bool TfmHausfinanzamtB::event(QEvent* e)
{
    if (e->type() == QEvent::Type(FMainFibuBJ::WM_BJGEWECHSELT)) {
        // Reloads the list after the current fiscal year has changed.
        TApplication::Instance().Guard(this, [this] { RefreshData(); });
        return true;
    }
    return TFormCustomBrowse::event(e);
}

// Connects the list to its menu command, its quick search and the look-ups. It must run once,
// because the hook is appended and not replaced.
void HausfinanzamtFensterInstallieren()
{
    StammListeBefehl<TfmHausfinanzamtB>("miStammdatenFirmendatenHausfinanzamt");
    // Typed search text is trimmed and put into capitals, and the list is then searched by nation
    // code.
    RegisterSpeedSelectKey(TFormClass::Of<TfmHausfinanzamtB>(),
                           [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseHausfinanzamt::MakeKeyNationCode(k, key, t.trimmed().toUpper()); });
    // The look-up is registered each time a client is opened, not just at installation.
    ShellHooks().MandantGeoeffnet.push_back([](TfmMainShared&) {
        RegisterLookUp(TBaseHausfinanzamt::StaticClass()->GetTable(), TFormClass::Of<TfmHausfinanzamtB>());
    });
}
