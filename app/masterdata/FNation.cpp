/*
 * Provides the forms for nations, salutations and foreign-language texts, and the reference
 * definitions through which forms pick a nation, language or currency. References are shown after
 * a refresh and written into the record before a restore. Foreign-language texts take the longest
 * path: FremdsprachenTexteZeigen hands the kinds of text and a record ID to the browse form, which
 * limits its rows to the first kind and passes everything on to the detail form. That form edits
 * the first kind through its data source and keeps up to three more records itself, loaded by
 * language and written after the main one.
 */
#include "app/masterdata/FNation.h"

#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FWaehrung.h"

#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/services/DMandantExMerkmale.h"
#include "datamodel/records/DMandantKlTexte.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/values/TypInfo.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>

#include <climits>

namespace {

// Gives each browse form a plain function of its own, which the definitions below can take where
// the other file uses a lambda.
template <class B>
TFormClass nationBrowse()
{
    return TFormClass::Of<B>();
}

// The key is built from the code alone, without the active flag that leads key 1 of the browse
// list.
const TStammVerweis::TDef kNation {TNation::StaticClass(), nationBrowse<TfmNationB>,
                                   [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseNation::MakeKeyAlle_Nationen(k, key, t); },
                                   [](TRecord* r) { return static_cast<TBaseNation*>(r)->LCode(); },
                                   [](TRecord* r) { return static_cast<TBaseNation*>(r)->LBezeichnung(); }};
const TStammVerweis::TDef kSprache {TSprache::StaticClass(), nationBrowse<TfmSpracheB>,
                                    [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseSprache::MakeKeySprache(k, key, t); },
                                    [](TRecord* r) { return static_cast<TBaseSprache*>(r)->LSprache(); },
                                    [](TRecord* r) { return static_cast<TBaseSprache*>(r)->LBezeichnung(); }};
const TStammVerweis::TDef kWaehrung {TBaseWaehrung::StaticClass(), nationBrowse<TfmWaehrungB>,
                                     [](const QString& t, int8_t& k, TKeyBuffer& key) {
                                         // a number is the currency's code, anything else its symbol
                                         bool zahl = false;
                                         // toInt sets zahl only when the whole text is a number:
                                         // "12" searches by code, "EUR" by symbol.
                                         const int code = t.toInt(&zahl);
                                         if (zahl)
                                             TBaseWaehrung::MakeKeyCode(k, key, code);
                                         else
                                             TBaseWaehrung::MakeKeyWaehrung(k, key, t);
                                     },
                                     [](TRecord* r) { return static_cast<TBaseWaehrung*>(r)->LBezeichnung(); },
                                     [](TRecord* r) { return static_cast<TBaseWaehrung*>(r)->LBeschreibung(); }};

// Writes a language reference with the short name the record keeps beside it.
void spracheSchreiben(TRecord* sprache, TRecord* ziel)
{
    // Works through published property names, so salutations and foreign texts can share it. The
    // target class has to publish Sprache_ID, while Sprache_Sprache is skipped where it is
    // missing. A null sprache stores ID 0 and clears the short name.
    const QString kurz = sprache ? static_cast<TBaseSprache*>(sprache)->LSprache() : QString();
    SetOrdProp(TInstance(ziel), GetPublishedPropInfo(ziel->ClassType(), QStringLiteral("Sprache_ID")),
               sprache ? static_cast<TBaseSprache*>(sprache)->fID : 0);
    if (const TPropInfo* pi = GetPublishedPropInfo(ziel->ClassType(), QStringLiteral("Sprache_Sprache")))
        SetStrProp(TInstance(ziel), pi, kurz);
}

// The position in this list is the stored TLandesregel number, since nachAnzeige and vorRestore
// convert directly between the two. The order must therefore stay as it is, and a further entry
// also needs the upper limit in nachAnzeige raised.
const char* const kLandesregeln[] = {"Keine", "Österreich", "Deutschland", "Schweiz"};

} // namespace

// The definitions are local to this file; these accessors let other forms, such as the one for VAT
// collective accounts, use the same ones.
const TStammVerweis::TDef& NationVerweis() { return kNation; }
const TStammVerweis::TDef& SpracheVerweis() { return kSprache; }
const TStammVerweis::TDef& WaehrungVerweis() { return kWaehrung; }

// ---------------------------------------------------------------- nation

TfmNationD::TfmNationD(QWidget* owner) : TFormBaseCode(owner)
{
    setObjectName(QStringLiteral("fmNationD"));
    setWindowTitle(QStringLiteral("Nation"));
    fCodeVorschlag = cvKeiner;
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TNation::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "&Bezeichnung:", 30, false);
    edCode = StammTextFeld<TMkEdit>(this, f, "Code", "edCode", "&Kurzbezeichnung:", 3, true);
    cbAktiv = StammHaken(this, f, "Aktiv", "cbAktiv", "&Aktiv");
    edSprache = new TStammVerweis(this, f, "edSprache", QStringLiteral("&Sprache:"), "Sprache_ID", kSprache, 3);
    edWaehrung = new TStammVerweis(this, f, "edWaehrung", QStringLiteral("&Währung:"), "Waehrung_ID", kWaehrung, 3);
    edIntLaendernummer = StammTextFeld<TMkNumericEdit>(this, f, "Int_Laendernummer", "edIntLaendernummer", "I&nt. Ländernummer:", 3, false);
    edIntLaendernummer->SetDecimalLen(0);
    edRoutingTyp = StammTextFeld<TMkEdit>(this, f, "Routing_Type", "edRoutingTyp", "&Routing Typ:", 4, true);
    edVorwahl = StammTextFeld<TMkEdit>(this, f, "Int_Telefonvorwahl", "edVorwahl", "&Vorwahl:", 6, false);
    edISOCode = StammTextFeld<TMkEdit>(this, f, "ISO_Code", "edISOCode", "&ISO Code:", 2, true);
    cbLandesregeln = new QComboBox(pnClient);
    cbLandesregeln->setObjectName(QStringLiteral("cbLandesregeln"));
    for (const char* t : kLandesregeln)
        cbLandesregeln->addItem(QString::fromUtf8(t));
    connect(cbLandesregeln, &QComboBox::activated, this, [this] { SetDirtyData(true); });
    f->addRow(QStringLiteral("&Landesregeln:"), cbLandesregeln);
    cbPlzZwingend = StammHaken(this, f, "Plz_zwingend_anlegen", "cbPlzZwingend", "&Plz zwingend");
    cbEULand = StammHaken(this, f, "EU_Land", "cbEULand", "&EU-Land");
    cbEURONation = StammHaken(this, f, "EURO_Land", "cbEURONation", "&EURO Nation");
    edMaxEuroBetrag = StammTextFeld<TMkNumericEdit>(this, f, "Max_Euro_Betrag", "edMaxEuroBetrag", "&Richtwert Europa-Zahlung (EUR):", 15, false);
    edMaxEuroBetrag->SetDecimalLen(2);
    cbLieferschwelle = StammHaken(this, f, "EU_Lieferschwelle", "cbLieferschwelle", "Lie&ferschwelle überschritten");
    nbSprachen = new QPushButton(QStringLiteral("&Sprachen..."), pnClient);
    nbSprachen->setObjectName(QStringLiteral("nbSprachen"));
    f->addRow(QString(), nbSprachen);
    connect(nbSprachen, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { nbSprachenClick(); }); });
    // Set before the new record is shown.
    dsDataSource->onBeforeInit = TNotifyEvent(this, this, [this](QObject*) { static_cast<TBaseNation*>(dsDataSource->GetDataRec())->fAktiv = true; });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, &TfmNationD::nachAnzeige);
    dsDataSource->onBeforeRestore = TNotifyEvent(this, &TfmNationD::vorRestore);
    activeControls->activeAtNew = edBezeichnung;
    activeControls->activeAtChange = edBezeichnung;
    resize(480, 560);
}

void TfmNationD::DoLoad()
{
    TFormBaseCode::DoLoad();
    cbLieferschwelle->setVisible(InternerAdmin);
}

void TfmNationD::nachAnzeige(QObject* sender)
{
    TFormCustomDetail::dsDataSourceAfterRefresh(sender);
    auto* n = static_cast<TBaseNation*>(dsDataSource->GetDataRec());
    // Only 0 to 3 have an entry in the list. A number outside is pulled to the nearest one, so 7
    // would show as entry 3.
    cbLandesregeln->setCurrentIndex(std::clamp(int(n->LInterne_Zuordnung_Nr()), 0, 3));
    edSprache->Anzeigen();
    edWaehrung->Anzeigen();
}

void TfmNationD::vorRestore(QObject*)
{
    auto* n = static_cast<TBaseNation*>(dsDataSource->GetDataRec());
    // The box reports -1 when nothing is selected; that is stored as 0, the first entry.
    n->SInterne_Zuordnung_Nr(TLandesregel(std::max(0, cbLandesregeln->currentIndex())));
    edSprache->Schreiben();
    edWaehrung->Schreiben();
}

void TfmNationD::nbSprachenClick()
{
    // The texts are filed under the nation's fID, so the record has to be saved before they can be
    // entered. If CheckSaved says no, nothing opens.
    if (!CheckSaved())
        return;
    TFremdsprachenTextConfig c;
    // A single kind of text, so the detail form shows just one row.
    c.items.push_back({fsNationBez, QStringLiteral("Bezeichnung:"), false});
    FremdsprachenTexteZeigen(this, nbSprachen, c, static_cast<TBaseNation*>(dsDataSource->GetDataRec())->fID);
}

TfmNationB::TfmNationB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmNationB"));
    setWindowTitle(QStringLiteral("Nationen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TNation::StaticClass());
    SetWithUnnamedIdcs(true);
    lvData->AddColumn(QStringLiteral("Code"), 50, taLeftJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("ISO-Code"), 60, taLeftJustify, QStringLiteral("ISO_Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 200, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("EU"), 40, taLeftJustify, QStringLiteral("EU_Land"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Währung"), 60, taLeftJustify, QStringLiteral("Waehrung_ID"), dsDataSource);
    // The currency column is bound to an ID, which is replaced by the currency's symbol. A
    // currency that is not found leaves the cell empty; the other columns keep the text of their
    // field.
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        if (col != 4)
            return;
        auto w = StammRecordZuID(TBaseWaehrung::StaticClass(), static_cast<TBaseNation*>(instance)->fWaehrung_ID);
        text = w ? static_cast<TBaseWaehrung*>(w.get())->LBezeichnung().trimmed() : QString();
    });
    lvData->Loaded();
    resize(520, 380);
}

void TfmNationB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    // The internal number is no order for users; the ISO codes are.
    skip = keyNo == 0;
    if (keyNo == 3)
        name = QStringLiteral("ISO-Code");
    // The default order is also the one bereichSetzen limits to active nations, so the list opens
    // without the inactive ones.
    isDefault = keyNo == 1;
}

// Ties the visible rows to the chosen order. Key 1 begins with the active flag, which is held at
// true; under any other key the key filter is cleared and inactive nations appear too. It has to
// run whenever the key may have changed, which is why SetIndex and FormShow both call it.
void TfmNationB::bereichSetzen()
{
    TTable* t = dsDataSource->RecClass()->GetTable();
    if (GetKeyNo() == 1) {
        int8_t k = 0;
        TKeyBuffer key {};
        TBaseNation::MakeKeyAktive_Nation(k, key, true, QString());
        FesterSchluesselBereich(fiStandard, t, 1, QStringLiteral("Aktiv"), key);
    } else {
        fiStandard->GetKeyFilter()->Clear();
    }
}

void TfmNationB::SetIndex(int indexNo)
{
    // The base method comes first because bereichSetzen asks GetKeyNo for the key now in force.
    // The refresh comes last, so that the rows are read with the new range in place.
    TFormCustomBrowse::SetIndex(indexNo);
    bereichSetzen();
    RefreshDataFirst();
}

void TfmNationB::FormShow()
{
    // Set before the base class shows the form, so that the first rows shown already keep to the
    // range.
    bereichSetzen();
    TFormCustomBrowse::FormShow();
}

void TfmNationB::IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer)
{
    TFormCustomBrowse::IndexInfo(keyNo, startSeg, keyBuffer);
    // Under key 1 the first segment is the fixed active flag and nothing the user searches for, so
    // start segment and key buffer are adjusted to the range set in bereichSetzen.
    if (keyNo == 1)
        FesterSchluesselIndexInfo(fiStandard, 1, startSeg, keyBuffer);
}

void TfmNationB::EvalFind(QWidget* control, bool force)
{
    // Search text is put in capitals except under key 4, where it stays as typed. setText moves
    // the cursor to the end, so it is called only when something changes: "de" becomes "DE", and
    // "DE" is left alone.
    if (GetKeyNo() != 4 && edFind->text() != edFind->text().toUpper())
        edFind->setText(edFind->text().toUpper());
    TFormCustomBrowse::EvalFind(control, force);
}

// ---------------------------------------------------------------- salutation

TfmAnredeD::TfmAnredeD(QWidget* owner) : TFormBaseGeloeschtD(owner)
{
    setObjectName(QStringLiteral("fmAnredeD"));
    setWindowTitle(QStringLiteral("Anrede"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TAnrede::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edCode = StammTextFeld<TMkNumericEdit>(this, f, "Code", "edCode", "&Code:", 3, false);
    edCode->SetDecimalLen(0);
    edAnrede = StammTextFeld<TMkEdit>(this, f, "Anrede", "edAnrede", "&Anrede:", 20, false);
    edBriefanrede = StammTextFeld<TMkEdit>(this, f, "Briefanrede", "edBriefanrede", "&Briefanrede:", 50, false);
    edMatchcode = StammTextFeld<TMkEdit>(this, f, "Matchcode", "edMatchcode", "&Matchcode:", 3, true);
    edSprache = new TStammVerweis(this, f, "edSprache", QStringLiteral("&Sprache:"), "Sprache_ID", kSprache, 3);
    edSprache->schreiben = spracheSchreiben;
    // Codes are numbered per language: the first free one of the language chosen.
    edSprache->nachAenderung = [this] {
        // The choice goes into the record at once, even when no number is proposed below.
        edSprache->Schreiben();
        auto* sprache = static_cast<TBaseSprache*>(edSprache->Record());
        // An existing record keeps its code, and a code other than 0 is not replaced by a
        // proposal.
        if (mode() == dmChange || edCode->GetAsLongint() != 0 || !sprache)
            return;
        TBaseAnrede a;
        a.GetPB()->SetStatusFilter({4, 9});
        // Asking with the largest possible code brings the read to the last salutation of the
        // language. With codes 1, 2 and 5 in use the proposal is 6; the gap is not filled.
        a.SetKeyCode(sprache->LSprache(), INT32_MAX);
        a.GetPB()->Get(11);
        // For a language without salutations the read may fail or stop at a record of another
        // language, so a status of 0 is not enough and the language is compared too. In both cases
        // the numbering starts at 1.
        const bool gleich = a.GetPB()->status() == 0 && a.LSprache_Sprache().trimmed() == sprache->LSprache().trimmed();
        edCode->SetAsLongint(gleich ? a.fCode + 1 : 1);
    };
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        edSprache->Anzeigen();
    });
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) { edSprache->Schreiben(); });
    activeControls->activeAtNew = edCode;
    activeControls->activeAtChange = edAnrede;
    resize(440, 260);
}

TfmAnredeB::TfmAnredeB(QWidget* owner) : TFormBaseGeloeschtB(owner)
{
    setObjectName(QStringLiteral("fmAnredeB"));
    setWindowTitle(QStringLiteral("Anreden"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TAnrede::StaticClass());
    // Shows the short name stored beside the language ID, so this list needs no lookup for each
    // row.
    lvData->AddColumn(QStringLiteral("Sprache"), 60, taLeftJustify, QStringLiteral("Sprache_Sprache"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Code"), 50, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Matchcode"), 70, taLeftJustify, QStringLiteral("Matchcode"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Anrede"), 200, taLeftJustify, QStringLiteral("Anrede"), dsDataSource);
    lvData->Loaded();
    resize(440, 340);
}

// ---------------------------------------------------------------- foreign-language texts

TfmFremdsprachenTextB::TfmFremdsprachenTextB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmFremdsprachenTextB"));
    setWindowTitle(QStringLiteral("Fremdsprachen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TFremdsprachenText::StaticClass());
    lvData->AddColumn(QStringLiteral("Sprache"), 140, taLeftJustify, QStringLiteral("Sprache_Sprache"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichung"), 260, taLeftJustify, QStringLiteral("Text"), dsDataSource);
    // Puts the language's full name in place of the stored short one. If the language is not
    // found, the short name stays in the cell.
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        if (col != 0)
            return;
        auto s = StammRecordZuID(TSprache::StaticClass(), static_cast<TBaseFremdsprachenText*>(instance)->fSprache_ID);
        if (s)
            text = static_cast<TBaseSprache*>(s.get())->LBezeichnung().trimmed();
    });
    lvData->Loaded();
    resize(460, 300);
}

// The order of the calls matters: the kind added first is the main one. It selects the rows in
// FormShow and is the text bound to the data source in the detail form.
void TfmFremdsprachenTextB::AddConfig(int art, const QString& label, bool istRTF) { fConfig.items.push_back({art, label, istRTF}); }

TFormClass TfmFremdsprachenTextB::GetDetailClass() { return TFormClass::Of<TfmFremdsprachenTextD>(); }

// The kinds and the record ID are handed over right after creation, because nachInit and DoLoad of
// the detail form already work with them.
TFormBaseDetail* TfmFremdsprachenTextB::CreateDetail()
{
    TFormBaseDetail* d = TFormCustomBrowse::CreateDetail();
    if (auto* t = qobject_cast<TfmFremdsprachenTextD*>(d))
        t->SetConfig(fConfig, fFuerTab_ID);
    return d;
}

void TfmFremdsprachenTextB::FormShow()
{
    // One row per language: the texts of the main kind of this one record.
    const auto art = TFremdsprachentextArt(fConfig.items.empty() ? 0 : fConfig.items.front().fFuerArt);
    int8_t k = 0;
    TKeyBuffer von {};
    // The call also returns in k the number of the key it built. That key becomes the list's order
    // before the range is set on it, so order and range belong together. Kind and record ID are
    // held fixed while the language varies.
    TBaseFremdsprachenText::MakeKeyArtTabIDSpracheSprache(k, von, art, fFuerTab_ID, QString());
    SetKeyNo(k);
    FesterSchluesselBereich(fiStandard, dsDataSource->RecClass()->GetTable(), k, QStringLiteral("Art"), von, 2);
    TFormCustomBrowse::FormShow();
}

TfmFremdsprachenTextD::TfmFremdsprachenTextD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmFremdsprachenTextD"));
    setWindowTitle(QStringLiteral("Fremdsprachige Bezeichnung"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TFremdsprachenText::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edSprache = new TStammVerweis(this, f, "edSprache", QStringLiteral("Sprache:"), "Sprache_ID", kSprache, 3);
    edSprache->schreiben = spracheSchreiben;
    // All four rows are built at once, since the configuration arrives only after construction;
    // zeilenLaden later shows as many as are needed.
    for (int i = 0; i < 4; ++i) {
        lbText[i] = new QLabel(QStringLiteral("Bezeichnung:"), pnClient);
        edText[i] = new TMkEdit(pnClient);
        edText[i]->setObjectName(QStringLiteral("edText%1").arg(i + 1));
        edText[i]->setMaxLength(50);
        lbText[i]->setBuddy(edText[i]);
        f->addRow(lbText[i], edText[i]);
        // textEdited reports typing only, so the setText calls in zeilenLaden do not mark the form
        // as changed.
        connect(edText[i], &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    }
    // Only the first row is bound to the record. The other three are filled by zeilenLaden and
    // read back by nachRestore.
    edText[0]->Data()->SetDataSource(dsDataSource);
    edText[0]->Data()->SetFieldName(QStringLiteral("Text"));
    // The home language is the record's own text, never a foreign one.
    edSprache->edit->onInitBrowser = [](QObject*, TFormBaseBrowse* b) {
        auto* cb = dynamic_cast<TFormCustomBrowse*>(b);
        // Without a home country, or a language for it, the list is offered in full.
        const auto inland = mandantInland ? mandantInland->Sprache() : std::nullopt;
        if (!cb || !inland)
            return;
        // The browser's earlier filter is kept and asked first, and a language it rejects stays
        // rejected. Both values are captured by copy because these locals are gone by the time the
        // filter runs.
        const auto vorher = cb->fiStandard->onFilter;
        const int32_t id = inland->ID;
        cb->fiStandard->onFilter = [vorher, id](TObject* s, TObject* instance, bool& displayIf) {
            if (vorher)
                vorher(s, instance, displayIf);
            if (auto* sp = dynamic_cast<TBaseSprache*>(instance); displayIf && sp)
                displayIf = sp->fID != id;
        };
    };
    edSprache->nachAenderung = [this] {
        // zeilenLaden takes the language from the record and not from the control, so the choice
        // has to be written first.
        edSprache->Schreiben();
        zeilenLaden();
    };
    dsDataSource->onBeforeInit = TNotifyEvent(this, &TfmFremdsprachenTextD::nachInit);
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        edSprache->Anzeigen();
    });
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) { edSprache->Schreiben(); });
    // The three steps build on each other: the main record gets its language before the restore,
    // nachRestore copies it to the further records, and nachWrite stores them.
    dsDataSource->onAfterRestore = TNotifyEvent(this, &TfmFremdsprachenTextD::nachRestore);
    dsDataSource->onAfterWrite = TNotifyEvent(this, &TfmFremdsprachenTextD::nachWrite);
    activeControls->activeAtNew = edSprache->edit;
    activeControls->activeAtChange = edText[0];
    resize(460, 240);
}

void TfmFremdsprachenTextD::SetConfig(const TFremdsprachenTextConfig& config, int32_t tabID)
{
    fConfig = config;
    fTabID = tabID;
}

void TfmFremdsprachenTextD::DoLoad()
{
    TFormCustomMerkmalDetail::DoLoad();
    // The language is part of the key by which the further texts are found, so it can be chosen
    // only while inserting; an existing text keeps its language.
    edSprache->edit->setEnabled(InsertModes.Contains(mode()));
    zeilenLaden();
}

// The form has no fields for kind and owning record, so a new text gets both from what SetConfig
// received. Without a configured kind the number is 0, the same fallback FormShow of the browse
// form uses.
void TfmFremdsprachenTextD::nachInit(QObject*)
{
    auto* t = static_cast<TBaseFremdsprachenText*>(dsDataSource->GetDataRec());
    t->SArt_Nr(TFremdsprachentextArt(fConfig.items.empty() ? 0 : fConfig.items.front().fFuerArt));
    t->fTab_ID = fTabID;
}

// Shows the rows and loads the further texts for the record's current language, at load and again
// after a change of language. Row 0 belongs to the data source, so row i uses fZeilen[i - 1]. With
// two kinds configured, rows 0 and 1 are visible and one record is loaded, while rows 2 and 3 are
// hidden and their records released.
void TfmFremdsprachenTextD::zeilenLaden()
{
    // One row shows even without a configured kind, and no more than the four that exist: 0 kinds
    // give 1 row, 6 give 4. A visible row from 1 on therefore has its entry in items, which the
    // unchecked index further down relies on.
    const int n = std::clamp(int(fConfig.items.size()), 1, 4);
    const QString sprache = static_cast<TBaseFremdsprachenText*>(dsDataSource->GetDataRec())->LSprache_Sprache();
    for (int i = 0; i < 4; ++i) {
        const bool sichtbar = i < n;
        lbText[i]->setVisible(sichtbar);
        edText[i]->setVisible(sichtbar);
        if (sichtbar && i < int(fConfig.items.size()))
            lbText[i]->setText(fConfig.items[size_t(i)].FlabelCaption);
        if (i == 0)
            continue;
        // Dropping the old record before the visibility test leaves a hidden row with none, so
        // nachWrite passes it over.
        fZeilen[i - 1].reset();
        if (!sichtbar)
            continue;
        auto z = std::make_unique<TFremdsprachenText>();
        z->GetPB()->SetStatusFilter({4});
        z->SetKeyArtTabIDSpracheSprache(TFremdsprachentextArt(fConfig.items[size_t(i)].fFuerArt), fTabID, sprache);
        z->GetPB()->Get(5);
        // There is no text of this kind in this language yet, so the row gets a new record. Init
        // comes first and the kind and owner after it, so that they stand whatever Init puts into
        // the fields.
        if (z->GetPB()->status() != 0) {
            z->Init();
            z->SArt_Nr(TFremdsprachentextArt(fConfig.items[size_t(i)].fFuerArt));
            z->fTab_ID = fTabID;
        }
        edText[i]->setText(z->LText().trimmed());
        fZeilen[i - 1] = std::move(z);
    }
}

// Carries the typed texts into the further records. zeilenLaden gives a new record only its kind
// and owner, so ID and short name of the language are taken here from the main record, which keeps
// all texts of one save in the same language.
void TfmFremdsprachenTextD::nachRestore(QObject*)
{
    auto* haupt = static_cast<TBaseFremdsprachenText*>(dsDataSource->GetDataRec());
    for (int i = 1; i < 4; ++i)
        if (auto& z = fZeilen[i - 1]) {
            z->SText(edText[i]->text());
            z->fSprache_ID = haupt->fSprache_ID;
            z->SSprache_Sprache(haupt->LSprache_Sprache());
            z->fTab_ID = fTabID;
        }
}

void TfmFremdsprachenTextD::nachWrite(QObject*)
{
    // In the main text's transaction: the further kinds of the same record and language.
    for (auto& z : fZeilen)
        if (z) {
            // A record that was read, with status 0 and an ID, is updated; the rest are inserted.
            // The text itself is not tested, so a visible row left blank is stored too.
            if (z->GetPB()->status() == 0 && z->fID != 0)
                z->GetPB()->Update();
            else
                z->GetPB()->Insert();
        }
}

// Opens the list modally and returns once it is closed. The form is created without a parent, so
// the unique_ptr owns it and deletes it at the end. The button serves for placing the window;
// without one an empty rectangle is passed.
void FremdsprachenTexteZeigen(TFormCustomDetail* form, QWidget* button, const TFremdsprachenTextConfig& config, int32_t tabID)
{
    std::unique_ptr<TfmFremdsprachenTextB> b(TFormBaseBrowse::CreateAsSelect<TfmFremdsprachenTextB>(nullptr, bsBrowse));
    // Kinds and record ID have to be set before the form is shown, because its FormShow builds key
    // and range from them.
    b->fConfig = config;
    b->fFuerTab_ID = tabID;
    b->SetTopLeftComponent(button, false);
    b->ShowModalAndBrowse(button ? QRect(button->mapToGlobal(QPoint(0, 0)), button->size()) : QRect());
    Q_UNUSED(form);
}
