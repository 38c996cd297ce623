/*
 * Shows the log of VAT id checks, either for one VAT id number or for one of the client's own tax
 * offices, as a list with a detail dialog in which nothing can be edited. The two entry functions
 * at the end create the matching list as a dependent of the calling form, hand it its filter, show
 * it and give it back. The common list class restricts the sort keys to those its subclass returns
 * from Indizes() and has FesterSchluessel() fill the fixed part of the key. The filter must
 * therefore be set before the list is shown.
 */
#include "app/vat/forms/FHausfinanzamtUIDCheck.h"

#include "base/controls/MkCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/SysFormat.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlFAJahr.h"
#include "datamodel/records/DMandantKlFinanzamt.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <algorithm>

namespace {

// In this format "nn" stands for minutes, since "mm" means the month as in the date column below;
// five past two in the afternoon gives "14:05:00".
QString ZeitText(TDateTime t) { return FormatDateTime(QStringLiteral("hh:nn:ss"), t); }

// The position in the list is the result number: 0 is "Unbekannt", 1 "Gültig", 2 "Ungültig". The
// radio group of the detail takes its items from here too, so reordering would change the meaning
// in both places.
const QStringList& ErgebnisTexte()
{
    static const QStringList t {QStringLiteral("Unbekannt"), QStringLiteral("Gültig"), QStringLiteral("Ungültig")};
    return t;
}

// A result id of -1 means that no result is held and gives an empty text. A number outside the
// list, such as 3, also gives an empty text, because value() checks the range where operator[]
// would not.
QString ErgebnisText(const THausfinUIDCheck& c)
{
    return c.fErgebnis_ID == -1 ? QString() : ErgebnisTexte().value(int(c.LErgebnis_Nr()));
}

// The name of the user who ran a check (the log keeps the system user).
QString BenutzerName(int32_t id)
{
    // Id 0 stands for no user, so the read is spared.
    if (id == 0)
        return QString();
    TSBenutzer b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyID(id);
    b.GetPB()->Curr();
    // A user who cannot be read leaves the field empty instead of raising, so the check itself can
    // still be shown.
    if (b.GetPB()->status() != 0)
        return QString();
    const QString name = b.LName().trimmed();
    // Without a name, or with one of blanks alone, the login name stands in.
    return name.isEmpty() ? b.LAnmeldename().trimmed() : name;
}

// Finds the number of a key by calling its builder with blank values: the builder writes the
// number to its first argument, and the filled buffer is thrown away. This way no key number is
// written out here.
int KeyNo(void (*make)(int8_t&, TKeyBuffer&, const QString&, const QString&, TDateTime, TDateTime))
{
    int8_t k = 0;
    TKeyBuffer key {};
    make(k, key, QString(), QString(), TDateTime(), TDateTime());
    return k;
}

// The same for the builders that take the two times before the second text; the different
// signature needs its own function.
int KeyNoZeit(void (*make)(int8_t&, TKeyBuffer&, const QString&, TDateTime, TDateTime, const QString&))
{
    int8_t k = 0;
    TKeyBuffer key {};
    make(k, key, QString(), TDateTime(), TDateTime(), QString());
    return k;
}

} // namespace

// ---------------------------------------------------------------- detail

TfmHausfinanzamtUIDCheckD::TfmHausfinanzamtUIDCheckD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmHausfinanzamtUIDCheckD"));
    setWindowTitle(QStringLiteral("UID-Nummern Prüfung"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(THausfinUIDCheck::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edNation = StammTextFeld<TMkEdit>(this, f, "Nation_Code", "edNation", "Prüf-Nation:", 3);
    edUIDNummer = StammTextFeld<TMkEdit>(this, f, "UID_Nummer", "edUIDNummer", "UID Nummer:", 20);
    // This label, the time, the result group, the long text and the user are created without a
    // field name; the refresh handler below fills them.
    lbArt = new QLabel(pnClient);
    lbArt->setObjectName(QStringLiteral("lbArt"));
    f->addRow(QStringLiteral("Art:"), lbArt);
    edPruefdatum = StammFeld<TMkDateEditEx>(this, f, "Pruefdatum", "edPruefdatum", QStringLiteral("Pruefdatum:"));
    edPruefzeit = new QLineEdit(pnClient);
    edPruefzeit->setObjectName(QStringLiteral("edPruefzeit"));
    f->addRow(QStringLiteral("Pruefzeit:"), edPruefzeit);
    rgErgebnis = new TMkRadioGroup(QStringLiteral("Ergebnis:"), pnClient);
    rgErgebnis->setObjectName(QStringLiteral("rgErgebnis"));
    rgErgebnis->SetItems(ErgebnisTexte());
    rgErgebnis->SetColumns(3);
    f->addRow(rgErgebnis);
    edErgebnisKurz1 = StammTextFeld<TMkEdit>(this, f, "Ergebnis_Kurz_1", "edErgebnisKurz1", "Ergebnis Kurz 1:", 100);
    edErgebnisKurz2 = StammTextFeld<TMkEdit>(this, f, "Ergebnis_Kurz_2", "edErgebnisKurz2", "Ergebnis Kurz 2:", 100);
    edErgebnisKurz3 = StammTextFeld<TMkEdit>(this, f, "Ergebnis_Kurz_3", "edErgebnisKurz3", "Ergebnis Kurz 3:", 100);
    edErgebnisLang = new TMkMemo(pnClient);
    edErgebnisLang->setObjectName(QStringLiteral("edErgebnisLang"));
    f->addRow(QStringLiteral("Ergebnis Lang:"), edErgebnisLang);
    edBenutzer = new QLineEdit(pnClient);
    edBenutzer->setObjectName(QStringLiteral("edBenutzer"));
    f->addRow(QStringLiteral("Benutzer:"), edBenutzer);
    // A check stays as it was answered.
    for (QLineEdit* e : {static_cast<QLineEdit*>(edNation), static_cast<QLineEdit*>(edUIDNummer), static_cast<QLineEdit*>(edPruefdatum),
                         edPruefzeit, static_cast<QLineEdit*>(edErgebnisKurz1), static_cast<QLineEdit*>(edErgebnisKurz2),
                         static_cast<QLineEdit*>(edErgebnisKurz3), edBenutzer})
        e->setReadOnly(true);
    edErgebnisLang->setReadOnly(true);
    rgErgebnis->setEnabled(false);
    // The base handler is called explicitly and first, then the controls without a field name are
    // set from the record just read.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        auto* c = static_cast<THausfinUIDCheck*>(dsDataSource->GetDataRec());
        lbArt->setText(c->LLevelToText());
        edPruefzeit->setText(ZeitText(c->LPruefzeit()));
        // A missing result is passed on as -1, not as 0, which would select "Unbekannt" as if that
        // had been the answer.
        const int e = c->fErgebnis_ID == -1 ? -1 : int(c->LErgebnis_Nr());
        rgErgebnis->SetItemIndex(e);
        // Shows at most the first 4096 characters; the record keeps its full text.
        edErgebnisLang->setPlainText(c->LErgebnis_Lang().left(4096));
        edBenutzer->setText(BenutzerName(c->fBenutzer_ID));
    });
    activeControls->activeAtChange = edUIDNummer;
    resize(560, 560);
}

// Raises on every call, so a save that validates first ends with this message.
void TfmHausfinanzamtUIDCheckD::Validate()
{
    EValidationViolation::CreateAndRaise(QStringLiteral("Speichern nicht möglich!"), 0, nullptr);
}

// ---------------------------------------------------------------- browse

TfmHausfinanzamtUIDCheckB::TfmHausfinanzamtUIDCheckB(QWidget* owner) : TFormFixedKeyBrowse(owner)
{
    setObjectName(QStringLiteral("fmHausfinanzamtUIDCheckB"));
    setWindowTitle(QStringLiteral("UID-Nummern Prüfprotokoll"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(THausfinUIDCheck::StaticClass());
    lvData->AddColumn(QStringLiteral("UID-Nummer"), 130, taLeftJustify, QStringLiteral("UID_Nummer"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Prüfstelle"), 140, taLeftJustify, QStringLiteral("CheckLevel"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Ergebnis"), 90, taLeftJustify, QStringLiteral("Ergebnis"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Datum"), 90, taLeftJustify, QStringLiteral("Pruefdatum"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Zeit"), 80, taLeftJustify, QStringLiteral("Pruefzeit"), dsDataSource);
    // Column 0 keeps the text it came with; the others are formatted here. The untyped pointer is
    // cast to TRecord first and then to the check class, so callers must pass a record pointer.
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        auto* c = static_cast<THausfinUIDCheck*>(static_cast<TRecord*>(instance));
        if (col == 1)
            text = c->LLevelToText();
        else if (col == 2)
            text = ErgebnisText(*c);
        else if (col == 3)
            text = FormatDateTime(QStringLiteral("dd.mm.yyyy"), c->LPruefdatum());
        else if (col == 4)
            text = ZeitText(c->LPruefzeit());
    });
    lvData->Loaded();
    // Rows come only from checks: the log is neither added to nor changed here.
    for (QPushButton* b : {nbNeu, nbVorbild, nbLoeschen})
        b->setVisible(false);
    // The actions are objects separate from the buttons, so hiding the buttons alone would leave
    // them usable.
    for (QAction* a : {miNeu, miVorbild, miLoeschen}) {
        a->setVisible(false);
        a->setEnabled(false);
    }
    resize(600, 320);
}

// A key that the subclass does not list is ignored and leaves the current range as it is.
// Otherwise the subclass fills the key buffer through the callback.
void TfmHausfinanzamtUIDCheckB::BereichSetzen(int keyNo)
{
    const std::vector<int> indizes = Indizes();
    if (std::find(indizes.begin(), indizes.end(), keyNo) == indizes.end())
        return;
    FesterBereich(THausfinUIDCheck::StaticClass()->GetTable(), keyNo, [&](TKeyBuffer& kb) { FesterSchluessel(keyNo, kb); });
}

// A key the base class skips stays skipped, even if listed. The default is set anew: the first
// entry of Indizes().
void TfmHausfinanzamtUIDCheckB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    const std::vector<int> indizes = Indizes();
    skip = skip || std::find(indizes.begin(), indizes.end(), keyNo) == indizes.end();
    isDefault = !indizes.empty() && keyNo == indizes.front();
}

// Keeps the current key if the subclass lists it, otherwise takes the first one, before the base
// class shows the form. Indizes() must not be empty here, as front() has no meaning on an empty
// vector.
void TfmHausfinanzamtUIDCheckB::FormShow()
{
    const std::vector<int> indizes = Indizes();
    const int k = std::find(indizes.begin(), indizes.end(), int(GetKeyNo())) != indizes.end() ? GetKeyNo() : indizes.front();
    SetKeyNo(int8_t(k));
    TFormFixedKeyBrowse::FormShow();
}

TfmHausfinanzamtUIDCheckAdresseUIDB::TfmHausfinanzamtUIDCheckAdresseUIDB(QWidget* owner) : TfmHausfinanzamtUIDCheckB(owner)
{
    setObjectName(QStringLiteral("fmHausfinanzamtUIDCheckAdresseUIDB"));
}

// Blanks at the ends and lower case are removed, so " atu12345678 " becomes "ATU12345678"; the key
// is built from this form.
void TfmHausfinanzamtUIDCheckAdresseUIDB::SetfuerUIDNr(const QString& uid) { FfuerUIDNr = uid.trimmed().toUpper(); }

// The order counts: the key by time comes first and is thereby the default.
std::vector<int> TfmHausfinanzamtUIDCheckAdresseUIDB::Indizes() const
{
    return {KeyNoZeit(&TBaseHausfinUIDCheck::MakeKeyUID_Nummer_Zeit), KeyNo(&TBaseHausfinUIDCheck::MakeKeyUID_Nummer_Nation)};
}

// Fills in just the VAT id number and leaves the other key parts blank. The number written to k is
// dropped, since keyNo has already chosen the key.
void TfmHausfinanzamtUIDCheckAdresseUIDB::FesterSchluessel(int keyNo, TKeyBuffer& key) const
{
    int8_t k = 0;
    if (keyNo == KeyNo(&TBaseHausfinUIDCheck::MakeKeyUID_Nummer_Nation))
        TBaseHausfinUIDCheck::MakeKeyUID_Nummer_Nation(k, key, FfuerUIDNr, QString(), TDateTime(), TDateTime());
    else
        TBaseHausfinUIDCheck::MakeKeyUID_Nummer_Zeit(k, key, FfuerUIDNr, TDateTime(), TDateTime(), QString());
}

TfmHausfinanzamtUIDCheckHausfinanzamtB::TfmHausfinanzamtUIDCheckHausfinanzamtB(QWidget* owner) : TfmHausfinanzamtUIDCheckB(owner)
{
    setObjectName(QStringLiteral("fmHausfinanzamtUIDCheckHausfinanzamtB"));
}

// Defined here because releasing the held copy needs the complete type of the office record.
TfmHausfinanzamtUIDCheckHausfinanzamtB::~TfmHausfinanzamtUIDCheckHausfinanzamtB() = default;

// Keeps its own copy, so the caller's record may change or go away while the list is open. A null
// pointer clears the filter, and a copy set earlier is released.
void TfmHausfinanzamtUIDCheckHausfinanzamtB::SetfuerHausfinanzamt(const TBaseHausfinanzamt* hf)
{
    FfuerHausfinanzamt.reset(hf ? static_cast<TBaseHausfinanzamt*>(const_cast<TBaseHausfinanzamt*>(hf)->CreateCopy()) : nullptr);
}

std::vector<int> TfmHausfinanzamtUIDCheckHausfinanzamtB::Indizes() const
{
    return {KeyNoZeit(&TBaseHausfinUIDCheck::MakeKeyHausfinanzamt_Zeit), KeyNo(&TBaseHausfinUIDCheck::MakeKeyHausfinanzamt_UID_Nummer)};
}

// The office is identified by its nation code alone; without an office the code is empty.
void TfmHausfinanzamtUIDCheckHausfinanzamtB::FesterSchluessel(int keyNo, TKeyBuffer& key) const
{
    const QString nation = FfuerHausfinanzamt ? FfuerHausfinanzamt->LNation_Code() : QString();
    int8_t k = 0;
    if (keyNo == KeyNo(&TBaseHausfinUIDCheck::MakeKeyHausfinanzamt_UID_Nummer))
        TBaseHausfinUIDCheck::MakeKeyHausfinanzamt_UID_Nummer(k, key, nation, QString(), TDateTime(), TDateTime());
    else
        TBaseHausfinUIDCheck::MakeKeyHausfinanzamt_Zeit(k, key, nation, TDateTime(), TDateTime(), QString());
}

namespace {

// The list is released once the show call returns, so callers must set the filter beforehand and
// not touch the list afterwards. Without a button an empty rectangle is passed as its position.
void ProtokollAnzeigen(TFormBase* von, QWidget* knopf, TfmHausfinanzamtUIDCheckB* b)
{
    b->SetTopLeftComponent(knopf, false);
    von->ShowDependentBrowser(b, knopf ? knopf->geometry() : QRect(), false, false, false);
    von->FreeDependent(b);
}

} // namespace

void UIDCheckProtokollZeigen(TFormBase* von, QWidget* knopf, const QString& uid)
{
    auto* b = static_cast<TfmHausfinanzamtUIDCheckAdresseUIDB*>(
        von->CreateDependentBrowser(TFormClass::Of<TfmHausfinanzamtUIDCheckAdresseUIDB>()));
    b->SetfuerUIDNr(uid);
    ProtokollAnzeigen(von, knopf, b);
}

void UIDCheckProtokollZeigen(TFormBase* von, QWidget* knopf, const TBaseHausfinanzamt& hf)
{
    auto* b = static_cast<TfmHausfinanzamtUIDCheckHausfinanzamtB*>(
        von->CreateDependentBrowser(TFormClass::Of<TfmHausfinanzamtUIDCheckHausfinanzamtB>()));
    b->SetfuerHausfinanzamt(&hf);
    ProtokollAnzeigen(von, knopf, b);
}
