/*
 * Builds the detail and list windows for cost centres and cost objects and defines two
 * process-wide hooks that other code can fill. Both detail forms derive from one base whose
 * constructor creates the shared fields; the derived constructors then append their own rows to
 * the same layout. Link controls are redrawn after each refresh of the data source and write their
 * value back before a restore. Saving a cost centre with a changed allocation cost type can start
 * a recalculation through one hook, while the other supplies the customer list.
 */
#include "app/masterdata/FKostenstelle.h"

#include "app/masterdata/BelegarchivRelation.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FKostenart.h"
#include "app/masterdata/FNation.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/services/DMandantExMerkmale.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>

namespace {

// Tells a link control how to handle a hierarchy: record class, list to choose from, key for a
// typed code, texts for code and name. The casts are unchecked, so the record class named first
// must fit all the functions after it.
const TStammVerweis::TDef kHierarchie {
    TBaseHierarchie::StaticClass(), [] { return TFormClass::Of<TfmHierarchieB>(); },
    // a text that is no number looks for code 0
    [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseHierarchie::MakeKeyCode(k, key, t.trimmed().toInt()); },
    [](TRecord* r) { return QString::number(static_cast<TBaseHierarchie*>(r)->fCode); },
    [](TRecord* r) { return static_cast<TBaseHierarchie*>(r)->LBezeichnung(); }};

// Creates columns 0 to 2. Columns a form adds afterwards start at index 3, which checks of the
// column number rely on.
void koreDimensionListe(TFormBaseGeloeschtB* b, const char* tabelle)
{
    b->dsDataSource->SetDictionary(dbMandant);
    b->dsDataSource->SetRecClass(TMandantMerkmale::MBRC(QString::fromLatin1(tabelle)));
    b->lvData->AddColumn(QStringLiteral("Code"), 90, taLeftJustify, QStringLiteral("Code"), b->dsDataSource);
    b->lvData->AddColumn(QStringLiteral("Matchcode"), 110, taLeftJustify, QStringLiteral("Kurzbezeichnung"), b->dsDataSource);
    b->lvData->AddColumn(QStringLiteral("Bezeichnung"), 220, taLeftJustify, QStringLiteral("Bezeichnung"), b->dsDataSource);
}

// A customer is looked up by account number, trimmed and in upper case, so " k100 " searches for
// "K100". The list comes through a lambda, hence the hook is read when the list is needed and not
// when this constant is built.
const TStammVerweis::TDef kKunde {
    TBaseKunde::StaticClass(), [] { return KostentraegerKundenListe(); },
    [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseKunde::MakeKeyKtonr(k, key, t.trimmed().toUpper()); },
    [](TRecord* r) { return static_cast<TBaseKunde*>(r)->LKtonr().trimmed(); },
    [](TRecord* r) {
        auto a = StammRecordZuID(TAdresse::StaticClass(), static_cast<TBaseKunde*>(r)->fAdresse_ID);
        return a ? static_cast<TAdresse*>(a.get())->FirmenName() : QString();
    },
    "Adresse_ID"};

} // namespace

// The function-local static is built on first use, so the hook can be installed during start-up in
// any order. It begins empty, and calling an empty std::function throws, so it has to be tested
// before the call as Save does.
std::function<void()>& KoreSaldenAlleJahreNeu()
{
    static std::function<void()> hook;
    return hook;
}

TFormClass& KostentraegerKundenListe()
{
    static TFormClass cls;
    return cls;
}

// The table name decides the record class, so one constructor serves both dimensions. nbSprachen
// stays null here; the derived constructors create the button, because its row comes below their
// own fields.
TfmKoreDimensionD::TfmKoreDimensionD(QWidget* owner, const char* tabelle, int fremdspracheArt)
    : TFormBaseGeloeschtD(owner), fFremdspracheArt(fremdspracheArt)
{
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TMandantMerkmale::MBRC(QString::fromLatin1(tabelle)));
    fLayout = new QFormLayout(pnClient);
    auto* f = fLayout;
    edCode = StammTextFeld<TMkEdit>(this, f, "Code", "edCode", "&Code:", 12, true);
    edMatchcode = StammTextFeld<TMkEdit>(this, f, "Kurzbezeichnung", "edMatchcode", "&Matchcode:", 15, true);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "&Bezeichnung:", 50);
    StammKurzFolgtName(edBezeichnung, edMatchcode, 15);
    edVerantwortlicher = StammTextFeld<TMkEdit>(this, f, "Verantwortlicher", "edVerantwortlicher", "&Verantwortlicher:", 30);
    edTelefon = StammTextFeld<TMkEdit>(this, f, "Telefon", "edTelefon", "&Telefon:", 30);
    edLandCode = StammTextFeld<TMkEdit>(this, f, "Land_Code", "edLandCode", "&Land Code:", 12, true);
    activeControls->activeAtNew = edCode;
    activeControls->activeAtChange = edBezeichnung;
}

void TfmKoreDimensionD::nbSprachenClick()
{
    // The foreign-language texts are opened with the record's ID, so the record must be saved
    // first; if CheckSaved answers false, nothing opens.
    if (!CheckSaved())
        return;
    TFremdsprachenTextConfig c;
    c.items.push_back({fFremdspracheArt, QStringLiteral("Bezeichnung:"), false});
    TRecord* rec = dsDataSource->GetDataRec();
    // This base doesn't know the concrete record class, so the ID is fetched by property name
    // through the type information. Each record class used here must therefore publish "ID".
    const TPropInfo* id = GetPublishedPropInfo(rec->ClassType(), QStringLiteral("ID"));
    FremdsprachenTexteZeigen(this, nbSprachen, c, int32_t(GetOrdProp(TInstance(rec), id)));
}

// ---------------------------------------------------------------- cost centres

TfmKostenstelleD::TfmKostenstelleD(QWidget* owner) : TfmKoreDimensionD(owner, "Kostenstelle", fsKstBezeichnung)
{
    setObjectName(QStringLiteral("fmKostenstelleD"));
    setWindowTitle(QStringLiteral("Kostenstelle"));
    auto* f = fLayout;
    edHierarchie = new TStammVerweis(this, f, "edHierarchie", QStringLiteral("&Hierarchie:"), "Hierarchie_ID", kHierarchie, 5);
    // ID and code of the hierarchy go into the cost centre together. A hierarchy with ID 12 and
    // code 300 stores 12 and 300; an emptied link passes null and stores 0 in both. Setting only
    // one would make the list's code and name columns disagree.
    edHierarchie->schreiben = [](TRecord* h, TRecord* ziel) {
        // the code is kept beside the link for the list's order
        auto* k = static_cast<TBaseKostenstelle*>(ziel);
        k->fHierarchie_ID = h ? static_cast<TBaseHierarchie*>(h)->fID : 0;
        k->fHierarchie_Code = h ? static_cast<TBaseHierarchie*>(h)->fCode : 0;
    };
    edUmlageKoart = new TStammVerweis(this, f, "edUmlageKoart", QStringLiteral("&Umlage-Koart.:"), "UmlageKoart_ID",
                                      StammCodeVerweis<TBaseKostenart, TfmKostenartB>(), 12);
    {
        // A null MandantDivEinstellung counts as direct allocation switched off. The field is then
        // only hidden; it still takes part in refresh and restore.
        const bool direkt = MandantDivEinstellung && MandantDivEinstellung->LKoreDirektUmbuchenAktiv();
        edUmlageKoart->label->setVisible(direkt);
        edUmlageKoart->edit->parentWidget()->setVisible(direkt);
    }
    edText1 = StammTextFeld<TMkEdit>(this, f, "Text_1", "edText1", "Zusatztext:", 100);
    if (auto* lb = qobject_cast<QLabel*>(f->labelForField(edText1)))
        lb->setText(GlbZusatzfeldBeschriftung().Beschriftung(QStringLiteral("Kostenstelle.Text_1"), lb->text()));
    edBerechtigung = StammTextFeld<TMkEdit>(this, f, "Berechtigung", "edBerechtigung", "Berechtigungen:", 100);
    nbSprachen = new QPushButton(QStringLiteral("&Sprachen..."), pnClient);
    nbSprachen->setObjectName(QStringLiteral("nbSprachen"));
    f->addRow(QString(), nbSprachen);
    connect(nbSprachen, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { nbSprachenClick(); }); });
    f->addRow(QString(), BelegarchivButton(this));
    dsDataSource->onAfterRead = TNotifyEvent(this, this, [this](QObject*) {
        FOrigUmlKoart_ID = static_cast<TBaseKostenstelle*>(dsDataSource->GetDataRec())->fUmlageKoart_ID;
    });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        edHierarchie->Anzeigen();
        edUmlageKoart->Anzeigen();
    });
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) {
        edHierarchie->Schreiben();
        edUmlageKoart->Schreiben();
    });
    resize(520, 440);
}

// Asks first, saves second and recalculates last, so the hook runs only once the record has been
// saved, and an exception from the base Save prevents the recalculation.
void TfmKostenstelleD::Save()
{
    // Only a changed existing record asks. With 7 remembered from the read and 9 in the record
    // this is true; a new cost centre never asks, whatever cost type it has.
    const bool geaendert = mode() == dmChange && static_cast<TBaseKostenstelle*>(dsDataSource->GetDataRec())->fUmlageKoart_ID != FOrigUmlKoart_ID;
    const bool neuRechnen = geaendert
                            && UiServices().MessageDlg(QStringLiteral("Umlage-Kostenart wurde geändert, die Kostenrechnungssalden müssen neu "
                                                                      "gerechnent werden!\r\nDies kann je nach Datenmenge sehr viel Zeit in "
                                                                      "Anspruch nehmen. Wollen Sie vortsetzen?"),
                                                       mtConfirmation, mbYesNo, 0)
                                   == mrYes;
    TfmKoreDimensionD::Save();
    // The saved value becomes the new reference, so saving again without a further change asks
    // nothing.
    FOrigUmlKoart_ID = static_cast<TBaseKostenstelle*>(dsDataSource->GetDataRec())->fUmlageKoart_ID;
    if (!neuRechnen)
        return;
    if (!KoreSaldenAlleJahreNeu())
        return NichtVerfuegbar(QStringLiteral("Kostenrechnungssalden neu rechnen"));
    KoreSaldenAlleJahreNeu()();
}

TfmKostenstelleB::TfmKostenstelleB(QWidget* owner) : TFormBaseGeloeschtB(owner)
{
    setObjectName(QStringLiteral("fmKostenstelleB"));
    setWindowTitle(QStringLiteral("Kostenstellen"));
    koreDimensionListe(this, "Kostenstelle");
    lvData->AddColumn(QStringLiteral("H-Code"), 60, taLeftJustify, QStringLiteral("Hierarchie_Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Hierarchie"), 160, taLeftJustify, QStringLiteral("Hierarchie_ID"), dsDataSource);
    // Column 4 is "Hierarchie": three columns from the helper, then the code as column 3. It is
    // bound to the ID, so the text is replaced by the hierarchy's name, or left empty if none is
    // found. A column inserted before it means changing the 4.
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        if (col != 4)
            return;
        auto h = StammRecordZuID(TBaseHierarchie::StaticClass(), static_cast<TBaseKostenstelle*>(static_cast<TRecord*>(instance))->fHierarchie_ID);
        text = h ? static_cast<TBaseHierarchie*>(h.get())->LBezeichnung().trimmed() : QString();
    });
    lvData->Loaded();
    lvData->setIndentation(0);
    BelegarchivBrowse(this);
    resize(640, 380);
}

// ---------------------------------------------------------------- cost objects

TfmKostentraegerD::TfmKostentraegerD(QWidget* owner) : TfmKoreDimensionD(owner, "Kostentraeger", fsKtrBezeichnung)
{
    setObjectName(QStringLiteral("fmKostentraegerD"));
    setWindowTitle(QStringLiteral("Kostenträger"));
    auto* f = fLayout;
    edKunde = new TStammVerweis(this, f, "edKunde", QStringLiteral("Kunde:"), "Kunde_ID", kKunde, 9);
    edBerechtigung = StammTextFeld<TMkEdit>(this, f, "Berechtigung", "edBerechtigung", "Berechtigungen:", 100);
    auto* zeile = new QWidget(pnClient);
    auto* hl = new QHBoxLayout(zeile);
    hl->setContentsMargins(0, 0, 0, 0);
    cbErledigt = new TMkCheckBox(QStringLiteral("&Erledigt am:"), zeile);
    cbErledigt->setObjectName(QStringLiteral("cbErledigt"));
    edErledigtAm = new TMkDateEdit(zeile);
    edErledigtAm->setObjectName(QStringLiteral("edErledigtAm"));
    edErledigtAm->SetEmptyDate(true);
    edErledigtAm->Data()->SetDataSource(dsDataSource);
    edErledigtAm->Data()->SetFieldName(QStringLiteral("ErledigtAm"));
    hl->addWidget(cbErledigt);
    hl->addWidget(edErledigtAm);
    hl->addStretch(1);
    f->addRow(QString(), zeile);
    // The date row is built in any case and merely hidden when the setting is off or not loaded,
    // so the handlers below can use both controls without a check.
    zeile->setVisible(MandantDivEinstellung2 && MandantDivEinstellung2->LKtrErledigtAm());
    // clicked comes from the user and not from setChecked, so filling the form from a record
    // neither marks it as changed nor proposes a date.
    connect(cbErledigt, &QCheckBox::clicked, this, [this] {
        SetDirtyData(true);
        // Checking proposes today; unchecking empties the date.
        if (cbErledigt->isChecked() && edErledigtAm->GetAsDateTime() == NullDateTime)
            edErledigtAm->SetAsDateTime(TDateTime::FromDate(UiServices().Now().date()));
        if (!cbErledigt->isChecked())
            edErledigtAm->SetAsDateTime(NullDateTime);
        erledigtRegel();
    });
    connect(edErledigtAm, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    // An emptied date takes the tick away once the field is left. setChecked sends no clicked, so
    // erledigtRegel has to be called here to lock the field.
    connect(edErledigtAm, &QLineEdit::editingFinished, this, [this] {
        if (edErledigtAm->GetAsDateTime() == NullDateTime && cbErledigt->isChecked()) {
            cbErledigt->setChecked(false);
            erledigtRegel();
        }
    });
    nbSprachen = new QPushButton(QStringLiteral("&Sprachen..."), pnClient);
    nbSprachen->setObjectName(QStringLiteral("nbSprachen"));
    f->addRow(QString(), nbSprachen);
    connect(nbSprachen, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { nbSprachenClick(); }); });
    f->addRow(QString(), BelegarchivButton(this));
    if (nbMerkmale)
        nbMerkmale->setText(QStringLiteral("&Merkm..."));
    // The tick is no stored field but derived from the date: a record with a completion date shows
    // it ticked with the date editable, one with NullDateTime unticked and locked.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        cbErledigt->setChecked(static_cast<TBaseKostentraeger*>(dsDataSource->GetDataRec())->LErledigtAm() != NullDateTime);
        erledigtRegel();
        edKunde->Anzeigen();
    });
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) { edKunde->Schreiben(); });
    resize(520, 400);
}

// The date can be edited only while the box is ticked. Code that sets the tick has to call this
// itself.
void TfmKostentraegerD::erledigtRegel() { edErledigtAm->setEnabled(cbErledigt->isChecked()); }

TfmKostentraegerB::TfmKostentraegerB(QWidget* owner) : TFormBaseGeloeschtB(owner)
{
    setObjectName(QStringLiteral("fmKostentraegerB"));
    setWindowTitle(QStringLiteral("Kostenträger"));
    koreDimensionListe(this, "Kostentraeger");
    lvData->Loaded();
    BelegarchivBrowse(this);
    resize(520, 380);
}
