/*
 * Builds the dialog for editing one house bank record and keeps its controls in step with the
 * fields of that record. The constructor creates the pages and then hangs handlers on
 * dsDataSource: a refresh carries values from the record into the controls, a restore carries them
 * back, and the init handlers fill the defaults of a new record. Bound controls name their field,
 * while lookups, radio buttons and some check boxes are moved by hand in those handlers. The kind
 * of bank connection is held in the record and not in the buttons, so code that changes it must
 * write the record before it redraws the bank. The nation decides which currency and charges
 * fields may be edited, and fRefresh keeps the IBAN from being written back while a record is
 * being shown.
 */
#include "app/addresses/FHausbankD.h"

#include "app/addresses/FHausbankSeiten.h"
#include "app/masterdata/BelegarchivRelation.h"
#include "app/masterdata/FBank.h"
#include "app/masterdata/FBelegart.h"
#include "app/masterdata/FNation.h"
#include "app/masterdata/FSachkontoB.h"

#include "datamodel/services/EBankingOrdner.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsBank.h"

#include "base/controls/MkCtrls.h"
#include "base/utils/DivUtils.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/records/SSMkAccPB.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Used as hbBrowse<X> without parentheses, so a lookup definition holds a function and the form
// class is asked for when the lookup calls it.
template <class B>
TFormClass hbBrowse()
{
    return TFormClass::Of<B>();
}

// One definition serves the transfer, cheque and direct-debit account lookups, which differ in the
// ID field they are bound to. Its lambdas capture nothing, so it can live outside the dialog; the
// bank's definition needs the dialog and is built in the constructor. The static casts hold
// because the first entry names the record class the lookup works with.
const TStammVerweis::TDef kSachkonto {TBaseSachkonto::StaticClass(), hbBrowse<TfmSachkontoB>,
                                      [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseSachkonto::MakeKeyKontonummer(k, key, t); },
                                      [](TRecord* r) { return static_cast<TBaseSachkonto*>(r)->LKtonr(); },
                                      [](TRecord* r) { return static_cast<TBaseSachkonto*>(r)->LBezeichnung(); }};

} // namespace

// Static and without access to a record, so it works on a label and text passed in by the caller.
// Text made of blanks alone counts as empty and hides the label, though its text and colours are
// still set.
void TfmHausbankD::SetIBANValidationLabel(QLabel* label, const QString& iban)
{
    label->setVisible(!iban.trimmed().isEmpty());
    const TIBANCheckResult r = ValidateIBAN(iban.trimmed());
    // Results without a text of their own, such as a wrong check sum, end in the general "IBAN
    // ungültig".
    label->setText(r == ibanOk            ? QStringLiteral("IBAN gültig")
                   : r == ibanZuKurz      ? QStringLiteral("IBAN zu kurz")
                   : r == ibanZuLang      ? QStringLiteral("IBAN zu lang")
                   : r == ibanZeichenUngueltig ? QStringLiteral("IBAN enthält ungültige Zeichen")
                                          : QStringLiteral("IBAN ungültig"));
    // A valid IBAN reads as plain text; any fault stands out in the highlight colours.
    const QPalette app = QApplication::palette();
    QPalette p = label->palette();
    p.setColor(QPalette::Window, r == ibanOk ? QColor(Qt::transparent) : app.color(QPalette::Highlight));
    p.setColor(QPalette::WindowText, r == ibanOk ? app.color(QPalette::WindowText) : app.color(QPalette::HighlightedText));
    // A QLabel does not paint its window colour by default, so the highlight would stay invisible
    // without this. For a valid IBAN it is switched off again, because the same label is reused
    // for the next text.
    label->setAutoFillBackground(r != ibanOk);
    label->setPalette(p);
}

// The order matters: data source first, then the controls bound to it, then the pages of
// seitenAnlegen, and last the record handlers, which dereference controls from all the pages
// without a null check.
TfmHausbankD::TfmHausbankD(QWidget* owner) : TFormBaseCode(owner)
{
    setObjectName(QStringLiteral("fmHausbankD"));
    setWindowTitle(QStringLiteral("Hausbank"));
    dsDataSource->SetDictionary(dbMandant);
    // The static casts of GetDataRec() to THausbank throughout the dialog rely on this class.
    dsDataSource->SetRecClass(THausbank::StaticClass());
    fCodeVorschlag = cvTabelle;
    // The pages, with "Vorschlag" below them.
    auto* seiten = new QVBoxLayout(pnClient);
    pcSeiten = new QTabWidget(pnClient);
    pcSeiten->setObjectName(QStringLiteral("pcSeiten"));
    seiten->addWidget(pcSeiten, 1);
    pgAllgemein = new QWidget(pcSeiten);
    pgAllgemein->setObjectName(QStringLiteral("pgAllgemein"));
    pcSeiten->addTab(pgAllgemein, QStringLiteral("Allgemein"));
    auto* f = new QFormLayout(pgAllgemein);
    edCode = StammFeld<TMkNumericEdit>(this, f, "Code", "edCode", QStringLiteral("&Code:"));
    // Without decimals and with at most three characters, the largest code that can be entered is
    // 999.
    edCode->SetDecimalLen(0);
    edCode->setMaxLength(3);
    edCode->setMaximumWidth(80);
    edMatchcode = StammTextFeld<TMkEdit>(this, f, "Matchcode", "edMatchcode", "&Matchcode:", 3, true);
    edNation = new TStammVerweis(this, f, "edNation", QStringLiteral("&Nation:"), "Nation_ID", NationVerweis(), 3);
    // Left empty, the nation is the client's home nation.
    edNation->vorAufloesen = [this] {
        // Runs before the text is resolved, so the code put in here is looked up like a typed one.
        // Both the client data and its nation may be absent; the field then stays empty.
        if (edNation->edit->text().trimmed().isEmpty() && mandantInland && mandantInland->Nation())
            edNation->edit->setText(mandantInland->Nation()->Code.trimmed());
    };
    // Without a resolved nation nothing is rearranged, so a half-typed or unknown code does not
    // lock or empty the currency fields.
    edNation->nachAenderung = [this] {
        if (edNation->Record())
            nationEinrichten();
    };
    // The three button pointers are passed by reference and filled in here; the refresh handler
    // later ticks one of them. A click arrives at rbClick with the kind of connection as a number.
    BankverbindungKnoepfe(pnClient, f, QStringLiteral("Bl&z"), rbBlz, rbBIC, rbCode, [this](int kv) { rbClick(kv); });
    // The bank is looked up by the kind of connection chosen, within the house bank's nation.
    TStammVerweis::TDef bank {TBaseBank::StaticClass(), hbBrowse<TfmBankB>,
                              [this](const QString& t, int8_t& k, TKeyBuffer& key) {
                                  // Nation, kind and current bank are read when the key is built,
                                  // not when this lambda is created. That is essential for edBank,
                                  // which is still null here and is assigned after the definition
                                  // is complete. A house bank without a nation record gives an
                                  // empty nation code.
                                  auto* hb = static_cast<THausbank*>(dsDataSource->GetDataRec());
                                  auto n = StammRecordZuID(TNation::StaticClass(), hb->fNation_ID);
                                  const QString code = n ? static_cast<TBaseNation*>(n.get())->LCode() : QString();
                                  BankverbindungGetKey(kontoverbindung(), code, static_cast<TBaseBank*>(edBank->Record()), t, k, key);
                              },
                              [this](TRecord* r) {
                                  // The text shown for a bank follows the kind of connection: the
                                  // same bank appears by its sort code, its BIC or, for the
                                  // remaining kind, its number, so fCode 57 is shown as "57".
                                  auto* b = static_cast<TBaseBank*>(r);
                                  const int kv = kontoverbindung();
                                  return kv == kvBlz ? b->LBlz() : kv == kvSwift ? b->LSwiftcode() : QString::number(b->fCode);
                              },
                              [](TRecord* r) { return static_cast<TBaseBank*>(r)->LBezeichnung_1(); }};
    edBank = new TStammVerweis(this, f, "edBank", QStringLiteral("&Bank (BIC):"), "Bank_ID", bank, 15);
    StammGross(edBank->edit);
    // The bank chosen or typed brings its nation.
    edBank->nachAenderung = [this] {
        // Nothing happens without a bank, with a bank that has no nation (ID 0), or when the
        // nation shown already has the bank's ID. The last test keeps the record from being marked
        // as changed when nothing differs.
        auto* b = static_cast<TBaseBank*>(edBank->Record());
        if (!b || b->fNation_ID == 0 || (edNation->Record() && static_cast<TBaseNation*>(edNation->Record())->fID == b->fNation_ID))
            return;
        edNation->Setzen(StammRecordZuID(TNation::StaticClass(), b->fNation_ID));
        SetDirtyData(true);
    };
    edBankkonto = StammTextFeld<TMkEdit>(this, f, "Bankkonto", "edBankkonto", "Bankkontonummer:", 35);
    edIBAN = StammTextFeld<TMkEdit>(this, f, "IBAN", "edIBAN", "IBA&N:", 35, true);
    lbIBANValid = new QLabel(QStringLiteral("[IBANvalid]"), pnClient);
    lbIBANValid->setObjectName(QStringLiteral("lbIBANValid"));
    lbIBANValid->hide();
    // The grouped IBAN can be selected and copied, not typed; Tab passes it by.
    edIBANGruppiert = new QLineEdit(pnClient);
    edIBANGruppiert->setObjectName(QStringLiteral("edIBANGruppiert"));
    edIBANGruppiert->setReadOnly(true);
    edIBANGruppiert->setFocusPolicy(Qt::ClickFocus);
    auto* ib = new QWidget(pnClient);
    auto* il = new QHBoxLayout(ib);
    il->setContentsMargins(0, 0, 0, 0);
    il->addWidget(lbIBANValid);
    il->addWidget(edIBANGruppiert, 1);
    f->addRow(QString(), ib);
    // textChanged also fires when the program sets the text, so filling the field during a refresh
    // passes through here too. ibanAnzeigen tells the two cases apart by fRefresh.
    connect(edIBAN, &QLineEdit::textChanged, this, [this] { ibanAnzeigen(); });
    // An IBAN is kept without blanks.
    connect(edIBAN, &QLineEdit::editingFinished, this, [this] {
        // Blanks may be typed or pasted and are removed on leaving the field: "AT61 1904 3002 3457
        // 3201" becomes "AT611904300234573201". The setText fires textChanged, which brings the
        // shortened value into the record as well.
        if (edIBAN->text().contains(u' '))
            edIBAN->setText(edIBAN->text().remove(u' '));
    });
    edKontoWaehrung = new TStammVerweis(this, f, "edKontoWaehrung", QStringLiteral("Abrechnungs&währung:"), "Konto_Waehrung_ID",
                                        WaehrungVerweis(), 3);
    cbMehrwaehrung = new TMkCheckBox(QStringLiteral("mehrwährungs&fähig"), pnClient);
    cbMehrwaehrung->setObjectName(QStringLiteral("cbMehrwaehrung"));
    cbMehrwaehrung->Data()->SetDataSource(dsDataSource);
    cbMehrwaehrung->Data()->SetFieldName(QStringLiteral("Mehrwaehrungsfaehig"));
    f->addRow(QString(), cbMehrwaehrung);
    // clicked is emitted for the user's clicks, not for setChecked, so nationEinrichten can set
    // this box without starting mehrwaehrungKlick.
    connect(cbMehrwaehrung, &QCheckBox::clicked, this, [this] { mehrwaehrungKlick(); });
    edSpesenKonto = StammTextFeld<TMkEdit>(this, f, "Spesen_Konto", "edSpesenKonto", "&Spesenkonto:", 35);
    edSpesenWaehrung = new TStammVerweis(this, f, "edSpesenWaehrung", QStringLiteral("Spesen&währung:"), "Spesen_Waehrung_ID",
                                         WaehrungVerweis(), 3);
    edSachkonto = new TStammVerweis(this, f, "edSachkonto", QStringLiteral("Sac&hkto. Überweisung:"), "Sachkonto_ID", kSachkonto, 9);
    edScheckkonto = new TStammVerweis(this, f, "edScheckkonto", QStringLiteral("Sac&hkonto Scheck:"), "Scheckverrech_ID", kSachkonto, 9);
    edEinziehkonto =
        new TStammVerweis(this, f, "edEinziehkonto", QStringLiteral("Sac&hkonto Einzieher:"), "Einziehkonto_ID", kSachkonto, 9);
    edSEPA = StammTextFeld<TMkEdit>(this, f, "SEPA_GlaeubigerIdent", "edSEPA", "SEPA C&reditor-ID:", 35, true);
    edSEPA->setToolTip(QStringLiteral("SEPA Gläubigerident."));
    meZessionstext = new TMkMemo(pnClient);
    meZessionstext->setObjectName(QStringLiteral("meZessionstext"));
    meZessionstext->Data()->SetDataSource(dsDataSource);
    meZessionstext->Data()->SetFieldName(QStringLiteral("Zessionstext"));
    meZessionstext->setMaximumHeight(60);
    // Tab leaves the memo instead of typing a tab into the text.
    meZessionstext->setTabChangesFocus(true);
    f->addRow(QStringLiteral("Zession-/Factoringte&xt:"), meZessionstext);
    if (auto* l = qobject_cast<QLabel*>(f->labelForField(meZessionstext)))
        l->setBuddy(meZessionstext);
    cbVorschlag = new TMkCheckBox(QStringLiteral("&Vorschlag"), pnClient);
    cbVorschlag->setObjectName(QStringLiteral("cbVorschlag"));
    cbVorschlag->Data()->SetDataSource(dsDataSource);
    cbVorschlag->Data()->SetFieldName(QStringLiteral("Vorschlag"));
    // The house bank's documents in the archive, beside "Vorschlag".
    auto* unten = new QHBoxLayout;
    unten->addWidget(cbVorschlag);
    unten->addStretch(1);
    nbBelegarchiv = BelegarchivButton(this);
    unten->addWidget(nbBelegarchiv);
    seiten->addLayout(unten);
    pgBuchungstexte = new QWidget(pcSeiten);
    pgBuchungstexte->setObjectName(QStringLiteral("pgBuchungstexte"));
    pcSeiten->addTab(pgBuchungstexte, QStringLiteral("Buchungstexte"));
    auto* bt = new QFormLayout(pgBuchungstexte);
    bt->addRow(new QLabel(QStringLiteral("%Datum% und %Bezeichnung% wird beim Verbuchen durch die Werte des\n"
                                         "jeweiligen Zahlungsvorschlages ersetzt."),
                          pgBuchungstexte));
    edAutomUebText = StammTextFeld<TMkEdit>(this, bt, "Autom_Ueb_Text", "edAutomUebText", "Überweisung:", 254);
    edAutomEinzText = StammTextFeld<TMkEdit>(this, bt, "Autom_Einz_Text", "edAutomEinzText", "Einzieher:", 254);
    pgBankautomatik = new QWidget(pcSeiten);
    pgBankautomatik->setObjectName(QStringLiteral("pgBankautomatik"));
    // Inserted at index 1, so the tab stands between "Allgemein" and "Buchungstexte" although it
    // is built after both.
    pcSeiten->insertTab(1, pgBankautomatik, QStringLiteral("Bankautomatik"));
    auto* ba = new QFormLayout(pgBankautomatik);
    TStammVerweis::TDef belegart {TBelegart::StaticClass(), hbBrowse<TfmBelegartB>,
                                  [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseBelegart::MakeKeyMatchcode(k, key, t); },
                                  [](TRecord* r) { return static_cast<TBaseBelegart*>(r)->LBezeichnung(); },
                                  [](TRecord* r) { return static_cast<TBaseBelegart*>(r)->LBeschreibung(); }};
    edZEBelegart = new TStammVerweis(this, ba, "edZEBelegart", QStringLiteral("&Belegart:"), "ZE_Belegart_ID", belegart, 3);
    edZahlungseingPfad = StammTextFeld<TMkEdit>(this, ba, "ZahlungseingPfad", "edZahlungseingPfad", "Verzeichnis:", 254);
    acZahlungseingPfad = Auswahlknopf(this, edZahlungseingPfad, [this] { verzeichnisWaehlen(); });
    auto* filter = new QWidget(pgBankautomatik);
    auto* fl = new QHBoxLayout(filter);
    fl->setContentsMargins(0, 0, 0, 0);
    rbFilterDatum = new QRadioButton(QStringLiteral("Buchungsdatum"), filter);
    rbFilterBeleg = new QRadioButton(QStringLiteral("Belegnummer"), filter);
    rbFilterDatei = new QRadioButton(QStringLiteral("Gesamte Datei"), filter);
    // The buttons share one parent and so exclude each other. They are bound to no field: a click
    // has to mark the record as changed by hand, and the refresh and restore handlers translate
    // them to and from the stored number.
    for (QRadioButton* r : {rbFilterDatum, rbFilterBeleg, rbFilterDatei}) {
        fl->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this] { SetDirtyData(true); });
    }
    fl->addStretch(1);
    ba->addRow(QStringLiteral("Umsätze auswählen nach:"), filter);
    ba->addRow(QString(), new QLabel(QStringLiteral("ACHTUNG:\nUmsätze können nur mehr nach Belegnummer ausgewählt werden."), pgBankautomatik));
    // Makes one check box row. With a null field name the box stays unbound, and the caller must
    // then connect its click to SetDirtyData and carry its value itself. The caption is read as
    // UTF-8 because of the umlauts.
    auto kasten = [this, ba](const char* caption, const char* feld, const char* name) {
        auto* c = new TMkCheckBox(QString::fromUtf8(caption), pgBankautomatik);
        c->setObjectName(QString::fromLatin1(name));
        if (feld) {
            c->Data()->SetDataSource(dsDataSource);
            c->Data()->SetFieldName(QString::fromLatin1(feld));
        }
        ba->addRow(QString(), c);
        return c;
    };
    cbNurMitHausbank = kasten("Daten mit unbekannter Hausbank nicht einlesen", nullptr, "cbNurMitHausbank");
    connect(cbNurMitHausbank, &QCheckBox::clicked, this, [this] { SetDirtyData(true); });
    cbZESplit = kasten("Aufteilung auf mehrere Konten nicht als Split buchen", "ZESplitEinzelnBuchen", "cbZESplit");
    cbMitBelegarchiv = kasten("Belegarchivierung aktivieren", "MitBelegarchiv", "cbMitBelegarchiv");
    cbZEBankverb = kasten("Bankverbindung des Kunden zur Suche verwenden", "ZahlungseingBankverb", "cbZEBankverb");
    cbZECAMT = kasten("nur CAMT einlesen", "ZahlungseingCAMT", "cbZECAMT");
    cbZukuenftigeOP = kasten("Rechnungen nach Zahlungseingangsdatum berücksichtigen", nullptr, "cbZukuenftigeOP");
    connect(cbZukuenftigeOP, &QCheckBox::clicked, this, [this] { SetDirtyData(true); });
    // Stored the other way round: the record says "no returned transfers".
    cbRueckueberweisung = kasten("Rücküberweisungen automatisch berücksichtigen", nullptr, "cbRueckueberweisung");
    connect(cbRueckueberweisung, &QCheckBox::clicked, this, [this] { SetDirtyData(true); });
    connect(cbMitBelegarchiv, &QCheckBox::clicked, this, [this] { filterEinrichten(); });
    // Must come before a record is shown or initialised: the handlers below use edDatentraeger,
    // edUebVZ, edEinzVZ and cbAutoAktiv, none of which is created above this call.
    seitenAnlegen();
    // The flag goes up before the inherited step, so that text changes caused by filling the
    // controls do not write back into the record.
    dsDataSource->onBeforeRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        fRefresh = true;
        dsBeforeRefresh(s);
    });
    // Runs when the record's values have reached the bound controls. The inherited step comes
    // first, then the payment format, the connection kind, the lookups, and last the rules that
    // depend on them. Ticking a radio button here emits no clicked, so rbClick does not run and
    // the record is not marked as changed; the bank's caption is therefore set again by hand.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        formatSetzen(static_cast<THausbank*>(dsDataSource->GetDataRec())->fDatentraegerformat_ID);
        formatGeaendert();
        const int kv = kontoverbindung();
        (kv == kvBlz ? rbBlz : kv == kvSwift ? rbBIC : rbCode)->setChecked(true);
        edBank->label->setText(kv == kvBlz ? QStringLiteral("&Bank (Blz):") : kv == kvSwift ? QStringLiteral("&Bank (BIC):")
                                                                                          : QStringLiteral("&Bank (Code):"));
        // Must precede nationEinrichten, which takes the country from the record held by edNation
        // and would otherwise work with the nation shown before.
        for (TStammVerweis* v : verweise())
            v->Anzeigen();
        nationEinrichten();
        ibanAnzeigen();
        auto* hb = static_cast<THausbank*>(dsDataSource->GetDataRec());
        cbRueckueberweisung->setChecked(!hb->fBankautomKeineRueck);
        // 0 selects by posting date and 2 takes the whole file; 1 and unexpected values fall to
        // the document number and are stored as 1 at the next restore.
        const int fi = int(hb->fZahlungseingFilter);
        (fi == 0 ? rbFilterDatum : fi == 2 ? rbFilterDatei : rbFilterBeleg)->setChecked(true);
        filterEinrichten();
        nachRefresh();
    });
    // The way back from controls to record: the lookups write their IDs and the unbound controls
    // their values. A new unbound control needs a line here and its counterpart in onAfterRefresh.
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) {
        for (TStammVerweis* v : verweise())
            v->Schreiben();
        auto* hb = static_cast<THausbank*>(dsDataSource->GetDataRec());
        // Inverted like the reading side: a ticked box stores false, an unticked one true.
        hb->fBankautomKeineRueck = !cbRueckueberweisung->isChecked();
        hb->fZahlungseingFilter = rbFilterDatum->isChecked() ? 0 : rbFilterDatei->isChecked() ? 2 : 1;
        // Active automatic naming is not stored without cbAutoBKNr; the box is ticked here even if
        // the user left it empty.
        if (cbAutoAktiv->isChecked())
            cbAutoBKNr->setChecked(true);
    });
    dsDataSource->onAfterRestore = TNotifyEvent(this, this, [this](QObject*) { nachRestore(); });
    dsDataSource->onAfterWrite = TNotifyEvent(this, this, [this](QObject*) { fGeschrieben = true; });
    // The payment-text options and the client option of a new house bank.
    dsDataSource->onAfterInit = TNotifyEvent(this, this, [this](QObject*) {
        edDatentraeger->setEnabled(true);
        for (TStammVerweis* v : {edUebVZ, edEinzVZ}) {
            v->edit->setText(QStringLiteral("1"));
            v->Aufloesen(false);
        }
        cbNurMitHausbank->setChecked(true);
    });
    // A new house bank is in the client's home nation and currency.
    dsDataSource->onBeforeInit = TNotifyEvent(this, this, [this](QObject*) {
        auto* hb = static_cast<THausbank*>(dsDataSource->GetDataRec());
        if (mandantInland && mandantInland->Nation())
            hb->fNation_ID = mandantInland->Nation()->ID;
        if (mandantInland && mandantInland->Waehrung_Inland()) {
            hb->fKonto_Waehrung_ID = mandantInland->Waehrung_Inland()->ID;
            hb->fSpesen_Waehrung_ID = mandantInland->Waehrung_Inland()->ID;
        }
        hb->SDatentraegerformat_Nr(dtV3);
        hb->fBegleitzettel_Ueb = false;
        // The same kind that kontoverbindung() assumes when there is no record, and the one the
        // bank field's first caption names.
        hb->SKontoverbindung_Nr(kvSwift);
        hb->fZahlungseingCAMT = true;
        // Statements are read from the client's folder of the installation, so a first import
        // needs nothing typed; the bank postings take the client's first bank document type.
        hb->SZahlungseingPfad(EBankingOrdner::Relativ(EBankingOrdner::KontoauszugVorschlag(true)));
        // A separate record walks through the document types. The status filter must be set before
        // First(), and a status other than 0 ends the walk. The first type of kind btBank wins; if
        // none is found, the document type stays unset.
        TBelegart art;
        art.GetPB()->SetStatusFilter({4, 9});
        for (art.GetPB()->First(); art.GetPB()->status() == 0; art.GetPB()->Next())
            if (art.fArt_ID != -1 && art.LArt_Nr() == btBank) {
                hb->fZE_Belegart_ID = art.fID;
                break;
            }
    });
    activeControls->activeAtNew = edMatchcode;
    activeControls->activeAtChange = edMatchcode;
}

// The kind comes from the record, so the buttons, the caption and the bank lookup share one
// source. The const_cast is needed to reach GetDataRec() from a const method; nothing is changed
// through it. Without a record the answer is the BIC.
int TfmHausbankD::kontoverbindung() const
{
    auto* hb = static_cast<THausbank*>(const_cast<TfmHausbankD*>(this)->dsDataSource->GetDataRec());
    return hb ? int(hb->LKontoverbindung_Nr()) : int(kvSwift);
}

void TfmHausbankD::rbClick(int kv)
{
    // Must come first: edBank->Anzeigen() asks kontoverbindung() which text to show and would
    // still show the old kind. The chosen bank itself stays; going from BIC to sort code swaps the
    // displayed text.
    static_cast<THausbank*>(dsDataSource->GetDataRec())->SKontoverbindung_Nr(TKontoverbindung(kv));
    edBank->label->setText(kv == kvBlz ? QStringLiteral("&Bank (Blz):") : kv == kvSwift ? QStringLiteral("&Bank (BIC):")
                                                                                      : QStringLiteral("&Bank (Code):"));
    edBank->Anzeigen();
    SetDirtyData(true);
}

// Called for each change of the IBAN text and once after a refresh. The label and the colour of
// the grouped form come from two separate checks, ValidateIBAN on the typed text and CheckIBAN on
// the grouped one.
void TfmHausbankD::ibanAnzeigen()
{
    SetIBANValidationLabel(lbIBANValid, edIBAN->text());
    auto* hb = static_cast<THausbank*>(dsDataSource->GetDataRec());
    // Typing goes into the record at once, so the grouped form is the record's own.
    if (!fRefresh)
        hb->SIBAN(edIBAN->text());
    // Read after SIBAN, otherwise the grouped form would lag one keystroke behind the typing.
    const QString g = hb->LIBANGruppiert();
    edIBANGruppiert->setText(g);
    // Green when the outside check accepts it, red when it refuses it or there is none.
    QPalette p = edIBANGruppiert->palette();
    p.setColor(QPalette::Text, !g.isEmpty() && CheckIBAN(g) ? QColor(Qt::darkGreen) : QColor(Qt::red));
    edIBANGruppiert->setPalette(p);
}

// The one list behind both showing and writing the lookups. A lookup left out would be neither
// filled by the refresh handler nor written by the restore handler, and each entry must exist by
// then because the loops do not test for null.
QList<TStammVerweis*> TfmHausbankD::verweise() const
{
    return {edNation, edBank, edKontoWaehrung, edSpesenWaehrung, edSachkonto, edScheckkonto, edEinziehkonto, edUebVZ, edEinzVZ,
            edZEBelegart};
}

void TfmHausbankD::mehrwaehrungKlick()
{
    // The box has already changed when clicked arrives. Ticked means no single account currency:
    // with EUR entered, the field is emptied and locked. Unticking unlocks it but does not bring
    // EUR back.
    const bool an = !cbMehrwaehrung->isChecked();
    edKontoWaehrung->edit->setEnabled(an);
    if (!an && edKontoWaehrung->Record()) {
        edKontoWaehrung->edit->clear();
        edKontoWaehrung->Setzen(nullptr);
        SetDirtyData(true);
    }
}

// Runs after a refresh and whenever a nation is resolved, so it has to give the same result when
// repeated for the same country.
void TfmHausbankD::nationEinrichten()
{
    auto* n = static_cast<TBaseNation*>(edNation->Record());
    // Without a nation the code is empty and matches no country below; the fields then keep the
    // state they had.
    const QString iso = n ? n->LISO_Code().trimmed().toUpper() : QString();
    // Empties and locks a lookup. Text and record are tested separately because typed text can
    // stand there without a resolved record.
    auto leeren = [this](TStammVerweis* v) {
        if (v->Record() || !v->edit->text().isEmpty()) {
            v->edit->clear();
            v->Setzen(nullptr);
        }
        v->edit->setEnabled(false);
    };
    // The first flag is the value, the second whether the user may change it. setChecked does not
    // start mehrwaehrungKlick, so the callers set the account currency field themselves. In view
    // mode the box stays locked whatever the country allows.
    auto mehrwaehrung = [this](bool an, bool frei) {
        cbMehrwaehrung->setChecked(an);
        static_cast<THausbank*>(dsDataSource->GetDataRec())->fMehrwaehrungsfaehig = an;
        cbMehrwaehrung->setEnabled(frei && !GetIsView());
    };
    auto spesen = [this, &leeren](bool frei) {
        if (frei) {
            edSpesenKonto->setEnabled(true);
            edSpesenWaehrung->edit->setEnabled(true);
            return;
        }
        // The text is cleared in the control and in the record, so no charges account remains
        // behind a field that can no longer be edited.
        edSpesenKonto->clear();
        static_cast<THausbank*>(dsDataSource->GetDataRec())->SSpesen_Konto(QString());
        edSpesenKonto->setEnabled(false);
        leeren(edSpesenWaehrung);
    };
    if (iso == u"AT") {
        edKontoWaehrung->edit->setEnabled(true);
        mehrwaehrung(false, true);
        spesen(true);
    } else if (iso == u"DE") {
        // Germany: one account currency that can be chosen, multi-currency off and fixed, and no
        // separate charges account or currency.
        edKontoWaehrung->edit->setEnabled(true);
        mehrwaehrung(false, false);
        spesen(false);
    } else if (iso == u"CH" || iso == u"LI" || iso == u"US") {
        // Switzerland, Liechtenstein and the USA: the account is fixed as multi-currency, so a
        // single account currency is removed and locked, and the charges fields are emptied as
        // well.
        leeren(edKontoWaehrung);
        mehrwaehrung(true, false);
        spesen(false);
    }
    // Called for every country, also for those without a branch above and for an empty code.
    zahlungsverkehrEinrichten(iso);
}

void TfmHausbankD::filterEinrichten()
{
    // With the document archive, transactions are matched by document number only.
    const bool archiv = cbMitBelegarchiv->isChecked();
    // setChecked emits no clicked, so the change has to be reported by hand. Example: filter 0
    // with the archive switched on moves to the document number, which is stored as 1. Switching
    // the archive off again frees the other two buttons but does not restore the earlier choice.
    if (archiv && !rbFilterBeleg->isChecked()) {
        rbFilterBeleg->setChecked(true);
        SetDirtyData(true);
    }
    rbFilterDatum->setEnabled(!archiv);
    rbFilterDatei->setEnabled(!archiv);
}
